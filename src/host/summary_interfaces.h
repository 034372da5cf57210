#pragma once

#include "platform/guid.h"
#include "platform/task_memory.h"

/// A master of another estimate whose lines a summary estimate gathers.
struct CHILD_MASTER_REF
{
    int iDocumentItem; ///< The document item that holds the master.
    int iMasterID;
};

/// Comparing masters and gathering child estimates into a summary one.
struct IResumptiveExpenseMaster : IUnknown
{
    /// The relative kinds (3 a total, 5 a factor line) and ids of the total and factor lines, in line order.
    virtual HRESULT STDMETHODCALLTYPE GetTotalAndFactorLines(CountedArray<int>* kinds,
                                                             CountedArray<int>* ids) = 0;
    /// S_OK when this master's totals and factor lines match those that `other` listed, S_FALSE when not.
    virtual HRESULT STDMETHODCALLTYPE CompareTotalAndFactorLines(IUnknown* other,
                                                                 const CountedArray<int>* kinds,
                                                                 const CountedArray<int>* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareSettings(IUnknown* other) = 0;
    /// Bit 0 of `flags` merges the children's positions into this table, else takes their snapshots.
    virtual HRESULT STDMETHODCALLTYPE CollectChildData(int flags,
                                                       const CountedArray<CHILD_MASTER_REF>* children) = 0;
};
DECLARE_IID(IResumptiveExpenseMaster, "1A82DFF4-9599-4178-BE6D-B91372B114A3")

/// A form whose masters a summary estimate reads; only whether a form answers it is asked.
struct IHostEstimateForm : IUnknown
{
};
DECLARE_IID(IHostEstimateForm, "DD6EFA61-7B29-4EBC-AA5E-CEE3A96700F2")

/// A master of the host that a summary reads through a copy of it, saved and loaded again.
struct IHostCopiedMaster : IUnknown
{
    UNUSED_SLOT(3)
    /// Readies the master to be saved for the copy; what it answers is not used.
    virtual HRESULT STDMETHODCALLTYPE PrepareCopy() = 0;
};
DECLARE_IID(IHostCopiedMaster, "FD24B0CB-C539-4DD7-BA18-447B075DFDF2")
