#pragma once

// Clearing, copying and ordering the records that the master shares with the host and its own storage.
// None of these throws; texts that do not fit are cut.

#include "host/exchange_objects.h"
#include "host/expense_factor.h"
#include "host/factor_kz.h"
#include "host/jobkind_record.h"
#include "host/line_extra_data.h"
#include "host/machine_aux.h"
#include "host/line_records.h"
#include "host/resource_entry.h"
#include "platform/task_memory.h"

#include <oleauto.h>

#include <string>
#include <vector>

/// The name of the job kind "none", which section names also show where a job kind is missing.
inline constexpr wchar_t kNoJobKindName[] = L"<Нет вида работ>";

/// Makes the record "no job kind": id -1, type 1, the name kNoJobKindName and zeros.
void ClearJobKind(JOBKIND_RECORD& record);
JOBKIND_RECORD NoJobKind();

/// Both records named "<нет>" and zero otherwise, with the header pointing at them.
void ClearLineExtraData(LINE_EXTRA_DATA& block);
/// Sets only the header's sizes and pointers; answers the first record.
SUBCONTRACTOR_DATA* InitLineExtraDataHeader(LINE_EXTRA_DATA& block);
/// Clears `target`, then copies the records that `source` points to, when it points to both. The source's
/// records may lie elsewhere than in its block.
void AssignLineExtraData(LINE_EXTRA_DATA& target, const LINE_EXTRA_DATA& source);

/// Id -1 and zeros.
void ClearResourceEntry(RESOURCE_ENTRY& entry);
void ClearMachineAux(EXPRES_ITEM& entry);

/// A coefficient record that changes nothing: size 801, every multiplier 1.0, zeros otherwise.
EXPENSE_FACTOR MakeNeutralFactor();

/// `count` new records of 801 zero bytes each, or fewer records.
void ResizeFactorVector(std::vector<EXPENSE_FACTOR>& factors, std::size_t count);

/// `count` null pointers in task memory. Throws EMemory.
void AllocCountedPtrArray(CountedArray<BSTR>& array, std::uint32_t count);
/// Frees every string and the array, which becomes null; the count stays.
void FreeBstrArray(CountedArray<BSTR>& array);

/// Takes code, unit, name, norm and price of an exchanged resource into a resource of a rate, cut to fit;
/// the other fields stay.
void FillResourceEntryFromResource(const ARPS_RESOURCE& source, EXPENSE_MACHINE& target);
void FillResourceEntryFromResource(const ARPS_RESOURCE& source, EXPENSE_MATERIAL& target);

/// Free the strings of an exchanged record and leave them null.
void ReleaseExchangeRecord(ARPS_POSITION& record);
void ReleaseExchangeRecord(ARPS_RESOURCE& record);
void ReleaseExchangeRecord(ARPS_FACTOR_ROW& record);
void ReleaseExchangeRecord(ARPS_SECTION& record);

/// Orders correction factors by their names, compared as unsigned 16-bit units.
struct FactorKzLess
{
    bool operator()(const _FACTORKZCALC& a, const _FACTORKZCALC& b) const;
    bool operator()(const _FACTORKZCALC* a, const _FACTORKZCALC* b) const { return (*this)(*a, *b); }
};

/// A group of the derived work-volume list: rows of one code, name and unit, summed. The texts are the cells'
/// own, wide, so that a name that the code page cannot show reaches the rate as it was.
struct FACTOR_GROUP_ENTRY
{
    std::wstring strCode;
    std::wstring strName;
    std::wstring strUnit;
    std::wstring strAnnotation; ///< The source rows as "number/quantity", joined by " + ".
    double dblQuantity = 0;
    std::uint8_t fManual = 0; ///< Some of its rows came in by hand.
    EXPENSE_FACTOR factor{};  ///< That of the first row.
    int32_t iDefiner = 0;     ///< That of the first row.

    void Assign(const FACTOR_GROUP_ENTRY& other) { *this = other; }
};
