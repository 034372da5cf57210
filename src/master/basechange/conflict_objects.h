#pragma once

// The conflicts of a change of normative base, with their children, and the solutions the user chose. Each
// factory answers the new object with one reference, or null when it cannot be made.

#include "host/conflicts.h"
#include "host/factor_kz.h"
#include "host/host_line.h"
#include "host/line_records.h"

#include <string>

/// What the objects of a change run answer to ISupportErrorInfo, which they do not offer.
template <class Interface>
HRESULT SupportsErrorInfo(REFIID iid)
{
    return iid == __uuidof(Interface) ? S_OK : S_FALSE;
}

/// An empty conflict in `*conflict`; E_POINTER for a null out, E_OUTOFMEMORY when none can be made.
HRESULT CreateConflictInfo(IConflictInfo** conflict);

/// The ids of the master, form and line stay -1 unless a factory says otherwise.
ComPtr<IConflictInfo> CreateConflictWithKind(int kind, const std::string& message);
ComPtr<IConflictInfo> CreateConflictWithValue(int kind, const std::string& message, int value);
/// The value is the job kind's id.
ComPtr<IConflictInfo> CreateConflictForJobKind(int kind, const std::string& title,
                                               const JOBKIND_RECORD& jobKind);
/// The report text is the title, as of a job-kind conflict.
ComPtr<IConflictInfo> CreateConflictWithFactors(int kind, const std::string& title,
                                                const FactorKZList& current, const FactorKZList& base);
ComPtr<IConflictInfo> CreateConflictForLine(int kind, const std::string& title, int value,
                                            const _EXTENDED_DATA& data, const std::string& message,
                                            int lineId, int masterId, int owner);
ComPtr<IConflictInfo> CreateConflictWithNote(int kind, const std::string& title, int value,
                                             const _EXTENDED_DATA& data, const std::wstring& note);
/// A copy of the source (its id too) under the given message and ids; without a source only those.
ComPtr<IConflictInfo> CreateConflictFromSource(IConflictInfo* source, const std::string& message, int lineId,
                                               int masterId, int owner);

ComPtr<IConflictSolution> CreateConflictSolution();
