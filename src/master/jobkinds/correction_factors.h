#pragma once

// The indirect-cost correction factors of the master: the lists of the document in which the user marks
// the corrections in use, the caches of the corrections of each job kind, their streams, and
// IFactorsKZList.

#include "host/jobkind_interfaces.h"
#include "master/expense/expense_master.h"

#include <objidl.h>

/// The stream of the correction factors that is written last: the corrections were all written when it is
/// there.
constexpr wchar_t kFactorsKZOrderedStream[] = L"FACTORS_KZ_ORDERED";

/// Each target record takes the used flag of the first source record of its name, 0 when there is none.
/// An empty source changes nothing.
void SyncFactorsKZUsedFlags(const FactorsKZ& source, FactorsKZ& target);
/// The cache of current prices takes its used flags from the document's list.
void SyncJobKindFactorCache(CExpenseMaster& master);
/// Caches the corrections of an indirect-cost job kind from the reference base, once; a failed load is
/// tried again next time. Nothing for -1.
void LoadJobKindFactorsKZ(CExpenseMaster& master, int32_t jobKindId);
bool AnyFactorKZUsed(const FactorsKZ& factors);
/// Clears every used flag and empties both caches; tells the host's log when flags were cleared while no
/// cache held anything.
void ResetFactorsKZ(CExpenseMaster& master);

/// Keeps (write) or restores (read) the used flags of the corrections for the current user, one registry key
/// per name under the sub-keys "Base" and "Current" of "KZUsingStates". Either list may be null; false when a
/// key or value could not be written. Corrections without a name are not kept.
bool PersistKZUsingStates(bool write, FactorsKZ* baseList, FactorsKZ* currentList);

/// The five streams of the correction factors side by side in `storage`. Nothing for a null storage; a
/// failure ends the sequence quietly, keeping what was done.
void SaveFactorsKZData(CExpenseMaster& master, IStorage* storage);
/// The marker that the corrections are stored in their order: always 1. Throws when it cannot be written.
void SaveFactorsKZOrdered(IStorage* storage);
/// A stored 0 clears the bit that the corrections are in their order. Throws when the marker is missing.
void LoadFactorsKZOrdered(CExpenseMaster& master, IStorage* storage);
/// Reads them back; a missing list stream ends the load there, a missing cache leaves that cache empty.
void LoadFactorsKZ(CExpenseMaster& master, IStorage* storage);

class CFactorsKZList final : public ComPart<IFactorsKZList>
{
public:
    CFactorsKZList(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE GetFactors(CountedArray<_FACTORKZCALC>* factors, int baseList) override;
    HRESULT STDMETHODCALLTYPE SetFactors(const CountedArray<_FACTORKZCALC>* factors, int baseList) override;
    int STDMETHODCALLTYPE Reserved5() override { return m_master.FactorsKZListReserved5(); }
    /// Products of the used corrections of the document that the job kind's cache holds, by id.
    int STDMETHODCALLTYPE GetJobKindCorrections(int jobKindId, double* overhead, double* profit) override;
    int STDMETHODCALLTYPE GetBaseJobKindCorrections(int jobKindId, double* overhead, double* profit) override;
    /// Products of the used corrections of the cache alone.
    int STDMETHODCALLTYPE GetCachedJobKindCorrections(int jobKindId, double* overhead,
                                                      double* profit) override;
    int STDMETHODCALLTYPE Reserved9(void*, void*, void*) override { return 0; }

private:
    CExpenseMaster& m_master;
};
