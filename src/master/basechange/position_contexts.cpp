#include "master/basechange/position_contexts.h"

#include "common/expense_factors.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/job_kind_data.h"
#include "master/basechange/conflict_objects.h"
#include "platform/com_object.h"
#include "refdb/cost_records.h"

#include <list>
#include <map>

namespace {

/// A blank record into which a list copies one of its coefficients.
EXPENSE_FACTOR BlankFactor()
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof(EXPENSE_FACTOR);
    factor.dwFlags = 1;
    SetFactorMultipliersToOne(&factor);
    return factor;
}

std::vector<EXPENSE_FACTOR> ReadFactors(IFactorCollection& collection, bool basePrices)
{
    std::vector<EXPENSE_FACTOR> factors;
    const int count = collection.GetCount();
    for (int i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = BlankFactor();
        if (SUCCEEDED(collection.GetItem(i, &factor)) && IsCollectedFactorType(factor.iType, basePrices))
            factors.push_back(factor);
    }
    return factors;
}

class CFactorCollection : public ComObject<IFactorCollection>
{
public:
    CFactorCollection(std::vector<EXPENSE_FACTOR> factors, bool basePrices)
        : m_factors(std::move(factors)), m_basePrices(basePrices)
    {
    }

    int STDMETHODCALLTYPE GetCount() override { return static_cast<int>(m_factors.size()); }
    HRESULT STDMETHODCALLTYPE GetItem(int index, EXPENSE_FACTOR* factor) override
    {
        if (index < 0 || index >= static_cast<int>(m_factors.size()))
            return E_INVALIDARG;
        if (!factor)
            return E_POINTER;
        *factor = m_factors[index];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsSameAs(IFactorCollection* other) override
    {
        if (!other)
            return S_FALSE;
        if (IsSameObject(other, static_cast<IFactorCollection*>(this)))
            return S_OK;
        std::list<EXPENSE_FACTOR> theirs;
        for (const EXPENSE_FACTOR& factor : ReadFactors(*other, m_basePrices))
            theirs.push_back(factor);
        if (theirs.size() != m_factors.size())
            return S_FALSE;
        for (const EXPENSE_FACTOR& mine : m_factors) {
            const auto match = std::find_if(theirs.begin(), theirs.end(), [&](const EXPENSE_FACTOR& factor) {
                return IsSameFactor(mine, factor);
            });
            if (match == theirs.end())
                return S_FALSE;
            theirs.erase(match);
        }
        return S_OK;
    }
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid)
    {
        return SupportsErrorInfo<IFactorCollection>(iid);
    }

    /// The collection that every line without coefficients shares; the process keeps it.
    static CFactorCollection* MakeShared()
    {
        CFactorCollection* shared = MakeCom<CFactorCollection>(std::vector<EXPENSE_FACTOR>(), false).Detach();
        shared->GiveUpModuleLock();
        return shared;
    }

private:
    std::vector<EXPENSE_FACTOR> m_factors;
    int m_basePrices;
};

ComPtr<IFactorCollection> SharedEmptyCollection()
{
    struct Holder
    {
        ComPtr<CFactorCollection> collection = AdoptCom(CFactorCollection::MakeShared());
    };
    static const Holder holder;
    return ComPtr<IFactorCollection>(holder.collection.Get());
}

bool SameJobKind(const JOBKIND_RECORD& a, const JOBKIND_RECORD& b)
{
    return a.iID == b.iID && TextOf(a.wcName) == TextOf(b.wcName);
}

class CConflictInfoPositionContext : public ComObject<IConflictInfoPositionContext>
{
public:
    CConflictInfoPositionContext() : m_factors(SharedEmptyCollection())
    {
        ClearJobKind(m_indexing);
        ClearJobKind(m_indirect);
    }

    HRESULT STDMETHODCALLTYPE GetIndexingJobKind(JOBKIND_RECORD* jobKind) override
    {
        return Give(m_indexing, jobKind);
    }
    HRESULT STDMETHODCALLTYPE GetIndirectJobKind(JOBKIND_RECORD* jobKind) override
    {
        return Give(m_indirect, jobKind);
    }
    int STDMETHODCALLTYPE GetId() override { return m_id; }
    HRESULT STDMETHODCALLTYPE GetFactors(IFactorCollection** factors) override
    {
        if (!factors)
            return E_POINTER;
        *factors = ComPtr<IFactorCollection>(m_factors).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsSameAs(IConflictInfoPositionContext* other, int compareFactors) override
    {
        if (!other)
            return S_FALSE;
        if (IsSameObject(other, static_cast<IConflictInfoPositionContext*>(this)))
            return S_OK;
        JOBKIND_RECORD indexing{};
        JOBKIND_RECORD indirect{};
        if (other->GetId() != m_id || FAILED(other->GetIndexingJobKind(&indexing)) ||
            FAILED(other->GetIndirectJobKind(&indirect)) || !SameJobKind(indexing, m_indexing) ||
            !SameJobKind(indirect, m_indirect))
            return S_FALSE;
        if (!compareFactors)
            return S_OK;
        ComPtr<IFactorCollection> theirs;
        other->GetFactors(theirs.Put());
        return m_factors->IsSameAs(theirs.Get());
    }
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid)
    {
        return SupportsErrorInfo<IConflictInfoPositionContext>(iid);
    }

    int m_id = -1;
    ComPtr<IFactorCollection> m_factors;
    JOBKIND_RECORD m_indexing;
    JOBKIND_RECORD m_indirect;

private:
    static HRESULT Give(const JOBKIND_RECORD& kept, JOBKIND_RECORD* jobKind)
    {
        if (!jobKind)
            return E_POINTER;
        *jobKind = kept;
        return S_OK;
    }
};

class CConflictInfoPositionContextStorage : public ComObject<IConflictInfoPositionContextStorage>
{
public:
    HRESULT STDMETHODCALLTYPE Put(int documentId, int masterId, int lineId, IUnknown* context) override
    {
        m_contexts[documentId][masterId][lineId] = context;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Get(int documentId, int masterId, int lineId, IUnknown** context) override
    {
        if (!context)
            return E_POINTER;
        const auto document = m_contexts.find(documentId);
        if (document == m_contexts.end())
            return S_FALSE;
        const auto master = document->second.find(masterId);
        if (master == document->second.end())
            return S_FALSE;
        const auto line = master->second.find(lineId);
        if (line == master->second.end())
            return S_FALSE;
        *context = ComPtr<IUnknown>(line->second).Detach();
        return S_OK;
    }
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid)
    {
        return SupportsErrorInfo<IConflictInfoPositionContextStorage>(iid);
    }

private:
    std::map<int, std::map<int, std::map<int, ComPtr<IUnknown>>>> m_contexts;
};

class CJobKindReplacementCacheObject : public ComObject<IJobKindReplacementCache>
{
public:
    HRESULT STDMETHODCALLTYPE SetReplacement(const JOBKIND_RECORD* replaced,
                                             const JOBKIND_RECORD* replacement) override
    {
        if (!replaced || !replacement)
            return E_INVALIDARG;
        m_replacements[replaced->iID] = {*replaced, *replacement};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetReplacement(const JOBKIND_RECORD* replaced,
                                             JOBKIND_RECORD* replacement) override
    {
        if (!replaced || !replacement)
            return E_INVALIDARG;
        const auto found = m_replacements.find(replaced->iID);
        if (found == m_replacements.end())
            return S_FALSE;
        *replacement = found->second.second;
        return S_OK;
    }
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid)
    {
        return SupportsErrorInfo<IJobKindReplacementCache>(iid);
    }

private:
    std::map<int, std::pair<JOBKIND_RECORD, JOBKIND_RECORD>> m_replacements;
};

class CJobKindFactorCacheObject : public ComObject<IJobKindFactorCache>
{
public:
    HRESULT STDMETHODCALLTYPE SetFactors(const JOBKIND_RECORD* jobKind, const FactorList* factors) override
    {
        if (!jobKind || !factors)
            return E_INVALIDARG;
        m_factors[jobKind->iID] = {*jobKind, *factors};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFactors(const JOBKIND_RECORD* jobKind, FactorList* factors) override
    {
        if (!jobKind || !factors)
            return E_INVALIDARG;
        const auto found = m_factors.find(jobKind->iID);
        if (found == m_factors.end())
            return S_FALSE;
        *factors = found->second.second;
        return S_OK;
    }
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid)
    {
        return SupportsErrorInfo<IJobKindFactorCache>(iid);
    }

private:
    std::map<int, std::pair<JOBKIND_RECORD, FactorList>> m_factors;
};
} // namespace

bool IsCollectedFactorType(int type, bool basePrices)
{
    if (type < SI_OVERHEAD_BASE || type > SI_MACH_SALARY_PROFIT_BASE_CORRECTION)
        return true;
    switch (type) {
    case SI_OTHERS:
    case SI_PROFIT_CORRECTION:
    case SI_OVERHEAD_CORRECTION:
    case SI_MACH_SALARY_OVERHEAD_CORRECTION:
    case SI_MACH_SALARY_PROFIT_CORRECTION:
        return true;
    default:
        return basePrices;
    }
}

ComPtr<IFactorCollection> MakeFactorCollection(ICoefficient* factors, bool basePrices)
{
    if (!factors || factors->GetCount() <= 0)
        return SharedEmptyCollection();
    std::vector<EXPENSE_FACTOR> collected;
    const int count = factors->GetCount();
    for (int i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = BlankFactor();
        if (SUCCEEDED(factors->GetFactor(i, &factor)) && IsCollectedFactorType(factor.iType, basePrices))
            collected.push_back(factor);
    }
    return MakeCom<CFactorCollection>(std::move(collected), basePrices);
}

ComPtr<IConflictInfoPositionContext> CreatePositionContext(IUnknown* line, bool basePrices)
{
    ComPtr<CConflictInfoPositionContext> context = MakeCom<CConflictInfoPositionContext>();
    if (const auto formLine = QueryAs<IFormLine>(line))
        context->m_id = formLine->GetLineID();
    if (const auto factors = QueryAs<ICoefficient>(line))
        context->m_factors = MakeFactorCollection(factors.Get(), basePrices);
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        jobKinds->GetIndexingJobKind(&context->m_indexing);
        jobKinds->GetIndirectJobKind(&context->m_indirect);
    }
    return context;
}

ComPtr<IConflictInfoPositionContextStorage> CreatePositionContextStorage()
{
    return MakeCom<CConflictInfoPositionContextStorage>();
}

ComPtr<IJobKindReplacementCache> CreateReplacementCache()
{
    return MakeCom<CJobKindReplacementCacheObject>();
}

ComPtr<IJobKindFactorCache> CreateJobKindFactorCache()
{
    return MakeCom<CJobKindFactorCacheObject>();
}
