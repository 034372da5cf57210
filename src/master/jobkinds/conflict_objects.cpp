#include "master/jobkinds/conflict_objects.h"

#include "common/expense_factors.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/job_kind_data.h"
#include "platform/com_object.h"
#include "refdb/cost_records.h"

#include <list>
#include <map>
#include <optional>

namespace {

/// What the objects of a change run answer to ISupportErrorInfo, which they do not offer.
template <class Interface>
HRESULT SupportsErrorInfo(REFIID iid)
{
    return iid == __uuidof(Interface) ? S_OK : S_FALSE;
}

class CConflictInfo : public ComObject<IConflictInfo>
{
public:
    CConflictInfo()
    {
        CoCreateGuid(&m_id);
        ClearJobKind(m_jobKind);
    }

    GUID STDMETHODCALLTYPE GetId() override { return m_id; }
    int STDMETHODCALLTYPE GetOwner() override { return m_owner; }
    int STDMETHODCALLTYPE GetMasterId() override { return m_masterId; }
    int STDMETHODCALLTYPE GetLineId() override { return m_lineId; }
    std::string STDMETHODCALLTYPE GetMessage() override { return m_message; }
    int STDMETHODCALLTYPE GetJobKindID() override { return m_value; }
    void STDMETHODCALLTYPE SetJobKindID(int value) override { m_value = value; }
    int STDMETHODCALLTYPE GetKind() override { return m_kind; }
    std::string STDMETHODCALLTYPE GetTitle() override { return m_title; }
    int STDMETHODCALLTYPE IsSolved() override { return m_solved; }
    void STDMETHODCALLTYPE SetSolved() override { m_solved = 1; }
    _EXTENDED_DATA* STDMETHODCALLTYPE GetLineData() override { return m_lineData ? &*m_lineData : nullptr; }
    void STDMETHODCALLTYPE SetLineData(const _EXTENDED_DATA* data) override
    {
        if (data)
            m_lineData = *data;
        else
            m_lineData.reset();
    }
    SINGLE_EXPENSE* STDMETHODCALLTYPE GetExpenseRecord() override
    {
        return m_lineData && m_lineData->iType == RecordType::Expense ? &m_lineData->Expense : nullptr;
    }
    void* STDMETHODCALLTYPE GetRecordOfKind3() override { return RecordOfKind(3); }
    void* STDMETHODCALLTYPE GetRecordOfKind2() override { return RecordOfKind(2); }
    void* STDMETHODCALLTYPE GetRecordOfKind1() override { return RecordOfKind(1); }
    void* STDMETHODCALLTYPE GetRecordOfKind6() override { return RecordOfKind(6); }
    void* STDMETHODCALLTYPE GetRecordOfKind7() override { return RecordOfKind(7); }
    void* STDMETHODCALLTYPE GetRecordOfKind8() override { return RecordOfKind(8); }
    JOBKIND_RECORD* STDMETHODCALLTYPE GetJobKind() override { return &m_jobKind; }
    std::string* STDMETHODCALLTYPE GetNote() override { return &m_note; }
    void STDMETHODCALLTYPE AddChild(IConflictInfo* child) override
    {
        if (child)
            m_children.emplace_back(child);
    }
    int STDMETHODCALLTYPE GetChildCount() override { return static_cast<int>(m_children.size()); }
    bool STDMETHODCALLTYPE GetChild(int index, IConflictInfo** child) override
    {
        if (!child || index < 0 || index >= static_cast<int>(m_children.size()))
            return false;
        *child = ComPtr<IConflictInfo>(m_children[index]).Detach();
        return true;
    }
    void STDMETHODCALLTYPE ClearChildren() override { m_children.clear(); }
    FactorKZList* STDMETHODCALLTYPE GetFactorsKZ() override { return &m_currentFactors; }
    FactorKZList* STDMETHODCALLTYPE GetBaseFactorsKZ() override { return &m_baseFactors; }
    void STDMETHODCALLTYPE SetAttachment(IUnknown* attachment) override
    {
        if (attachment != m_attachment.Get())
            m_attachment = attachment;
    }
    bool STDMETHODCALLTYPE GetAttachment(IUnknown** attachment) override
    {
        if (!attachment || !m_attachment)
            return false;
        *attachment = ComPtr<IUnknown>(m_attachment).Detach();
        return true;
    }
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) { return SupportsErrorInfo<IConflictInfo>(iid); }

    /// Takes over what a copy has of its source: all but the message and the ids.
    void InitFrom(CConflictInfo& source)
    {
        m_id = source.m_id;
        m_value = source.m_value;
        m_kind = source.m_kind;
        m_title = source.m_title;
        m_lineData = source.m_lineData;
        m_jobKind = source.m_jobKind;
        m_solved = source.m_solved;
        m_children = source.m_children;
        m_currentFactors = source.m_currentFactors;
        m_baseFactors = source.m_baseFactors;
        m_attachment = source.m_attachment;
        m_note = source.m_note;
    }

    void Describe(int kind, std::string message, std::string title = {})
    {
        m_kind = kind;
        m_message = std::move(message);
        m_title = std::move(title);
    }
    void SetIds(int lineId, int masterId, int owner)
    {
        m_lineId = lineId;
        m_masterId = masterId;
        m_owner = owner;
    }
    void SetJobKind(const JOBKIND_RECORD& jobKind) { m_jobKind = jobKind; }
    void SetNote(std::string note) { m_note = std::move(note); }

private:
    void* RecordOfKind(int type)
    {
        return m_lineData && m_lineData->iType == type ? &m_lineData->Material : nullptr;
    }

    GUID m_id{};
    int m_owner = -1;
    int m_masterId = -1;
    int m_lineId = -1;
    std::string m_message;
    int m_value = -1;
    int m_kind = 0;
    std::string m_title;
    std::optional<_EXTENDED_DATA> m_lineData;
    JOBKIND_RECORD m_jobKind;
    std::string m_note;
    int m_solved = 0;
    std::vector<ComPtr<IConflictInfo>> m_children;
    FactorKZList m_currentFactors;
    FactorKZList m_baseFactors;
    ComPtr<IUnknown> m_attachment;
};

class CConflictSolution : public ComObject<IConflictSolution>
{
public:
    void STDMETHODCALLTYPE SetFactor(int key, const EXPENSE_FACTOR* factor) override
    {
        if (factor)
            m_factors[key] = *factor;
    }
    void STDMETHODCALLTYPE SetLists(const FactorKZList* current, const FactorKZList* base) override
    {
        m_lists.emplace(current ? *current : FactorKZList(), base ? *base : FactorKZList());
    }
    void STDMETHODCALLTYPE AddPrice(int key, double price, const std::wstring& text) override
    {
        m_prices[key] = {price, text};
    }
    void STDMETHODCALLTYPE SetJobKind(const JOBKIND_RECORD* jobKind, int value, int current) override
    {
        if (jobKind)
            (current ? m_currentJobKind : m_baseJobKind) = std::pair(*jobKind, value);
    }
    void STDMETHODCALLTYPE SetDBRecord4820(const BASE_LOADUNLOAD* record) override
    {
        Keep(m_loading, record);
    }
    void STDMETHODCALLTYPE SetDBRecord4752(const BASE_TRANSPORT* record) override
    {
        Keep(m_transport, record);
    }
    void STDMETHODCALLTYPE SetDBRecord6948(const BASE_MACHINE* record) override { Keep(m_machine, record); }
    void STDMETHODCALLTYPE SetDBRecord7176(const BASE_MATERIAL* record) override { Keep(m_material, record); }
    void STDMETHODCALLTYPE SetDBRecord8736(const RESOURCE_COST* record) override { Keep(m_labour, record); }
    void STDMETHODCALLTYPE SetRate(const SINGLE_EXPENSE* rate, const std::wstring& code) override
    {
        if (!rate)
            return;
        // The solution keeps the rate's values; its resources stay with whoever owns them.
        SINGLE_EXPENSE copy = *rate;
        copy.iMaterialCount = copy.iMachineCount = copy.iLabourCount = 0;
        copy.pMaterials = copy.pMachines = copy.pLabourCosts = nullptr;
        m_rate = std::pair(copy, code);
    }
    bool STDMETHODCALLTYPE FindFactor(int key, EXPENSE_FACTOR* factor) override
    {
        const auto found = m_factors.find(key);
        if (found == m_factors.end() || !factor)
            return false;
        *factor = found->second;
        return true;
    }
    bool STDMETHODCALLTYPE GetLists(FactorKZList* current, FactorKZList* base) override
    {
        if (!m_lists)
            return false;
        if (current)
            *current = m_lists->first;
        if (base)
            *base = m_lists->second;
        return true;
    }
    bool STDMETHODCALLTYPE FindPrice(int key, double* price, std::wstring* text) override
    {
        const auto found = m_prices.find(key);
        if (found == m_prices.end())
            return false;
        if (price)
            *price = found->second.first;
        if (text)
            *text = found->second.second;
        return true;
    }
    bool STDMETHODCALLTYPE GetJobKind(JOBKIND_RECORD* jobKind, int* value, int current) override
    {
        const auto& kept = current ? m_currentJobKind : m_baseJobKind;
        if (!kept)
            return false;
        if (jobKind)
            *jobKind = kept->first;
        if (value)
            *value = kept->second;
        return true;
    }
    bool STDMETHODCALLTYPE GetDBRecord4820(BASE_LOADUNLOAD* record) override
    {
        return Give(m_loading, record);
    }
    bool STDMETHODCALLTYPE GetDBRecord4752(BASE_TRANSPORT* record) override
    {
        return Give(m_transport, record);
    }
    bool STDMETHODCALLTYPE GetDBRecord6948(BASE_MACHINE* record) override { return Give(m_machine, record); }
    bool STDMETHODCALLTYPE GetDBRecord7176(BASE_MATERIAL* record) override
    {
        return Give(m_material, record);
    }
    bool STDMETHODCALLTYPE GetDBRecord8736(RESOURCE_COST* record) override { return Give(m_labour, record); }
    bool STDMETHODCALLTYPE GetRate(SINGLE_EXPENSE* rate, std::wstring* code) override
    {
        if (!m_rate)
            return false;
        if (rate)
            *rate = m_rate->first;
        if (code)
            *code = m_rate->second;
        return true;
    }
    void STDMETHODCALLTYPE SetValue(double value) override { m_value = value; }
    double STDMETHODCALLTYPE GetValue() override { return m_value; }
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid)
    {
        return SupportsErrorInfo<IConflictSolution>(iid);
    }

private:
    template <class Record>
    static void Keep(std::optional<Record>& kept, const Record* record)
    {
        if (record)
            kept = *record;
    }
    template <class Record>
    static bool Give(const std::optional<Record>& kept, Record* record)
    {
        if (!kept || !record)
            return false;
        *record = *kept;
        return true;
    }

    std::optional<std::pair<SINGLE_EXPENSE, std::wstring>> m_rate;
    std::optional<RESOURCE_COST> m_labour;
    std::optional<BASE_MATERIAL> m_material;
    std::optional<BASE_MACHINE> m_machine;
    std::optional<BASE_TRANSPORT> m_transport;
    std::optional<BASE_LOADUNLOAD> m_loading;
    std::optional<std::pair<JOBKIND_RECORD, int>> m_currentJobKind;
    std::optional<std::pair<JOBKIND_RECORD, int>> m_baseJobKind;
    double m_value = 1.0;
    std::map<int, std::pair<double, std::wstring>> m_prices;
    std::map<int, EXPENSE_FACTOR> m_factors;
    std::optional<std::pair<FactorKZList, FactorKZList>> m_lists;
};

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

ComPtr<CConflictInfo> NewConflict(int kind, std::string message, std::string title = {})
{
    ComPtr<CConflictInfo> conflict = MakeCom<CConflictInfo>();
    conflict->Describe(kind, std::move(message), std::move(title));
    return conflict;
}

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

HRESULT CreateConflictInfo(IConflictInfo** conflict)
{
    if (!conflict)
        return E_POINTER;
    return ComBoundary([&] { *conflict = MakeCom<CConflictInfo>().Detach(); });
}

ComPtr<IConflictInfo> CreateConflictWithKind(int kind, const std::string& message)
{
    return NewConflict(kind, message);
}

ComPtr<IConflictInfo> CreateConflictWithValue(int kind, const std::string& message, int value)
{
    ComPtr<CConflictInfo> conflict = NewConflict(kind, message);
    conflict->SetJobKindID(value);
    return conflict;
}

ComPtr<IConflictInfo> CreateConflictForJobKind(int kind, const std::string& title,
                                               const JOBKIND_RECORD& jobKind)
{
    ComPtr<CConflictInfo> conflict = NewConflict(kind, {}, title);
    conflict->SetJobKind(jobKind);
    conflict->SetJobKindID(jobKind.iID);
    return conflict;
}

ComPtr<IConflictInfo> CreateConflictWithFactors(int kind, const std::string& message,
                                                const FactorKZList& current, const FactorKZList& base)
{
    ComPtr<CConflictInfo> conflict = NewConflict(kind, message);
    *conflict->GetFactorsKZ() = current;
    *conflict->GetBaseFactorsKZ() = base;
    return conflict;
}

ComPtr<IConflictInfo> CreateConflictForLine(int kind, const std::string& title, int value,
                                            const _EXTENDED_DATA& data, const std::string& message,
                                            int lineId, int masterId, int owner)
{
    ComPtr<CConflictInfo> conflict = NewConflict(kind, message, title);
    conflict->SetJobKindID(value);
    conflict->SetLineData(&data);
    conflict->SetIds(lineId, masterId, owner);
    return conflict;
}

ComPtr<IConflictInfo> CreateConflictWithNote(int kind, const std::string& title, int value,
                                             const _EXTENDED_DATA& data, const std::wstring& note)
{
    ComPtr<CConflictInfo> conflict = NewConflict(kind, {}, title);
    conflict->SetJobKindID(value);
    conflict->SetLineData(&data);
    conflict->SetNote(ToAnsi(note));
    return conflict;
}

ComPtr<IConflictInfo> CreateConflictFromSource(IConflictInfo* source, const std::string& message, int lineId,
                                               int masterId, int owner)
{
    ComPtr<CConflictInfo> conflict = MakeCom<CConflictInfo>();
    // Every conflict of a run is one of ours.
    if (source)
        conflict->InitFrom(*static_cast<CConflictInfo*>(source));
    conflict->Describe(conflict->GetKind(), message, conflict->GetTitle());
    conflict->SetIds(lineId, masterId, owner);
    return conflict;
}

ComPtr<IConflictSolution> CreateConflictSolution()
{
    return MakeCom<CConflictSolution>();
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
