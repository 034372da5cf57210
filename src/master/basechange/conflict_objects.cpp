#include "master/basechange/conflict_objects.h"

#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "platform/com_object.h"
#include "refdb/cost_records.h"

#include <map>
#include <memory>
#include <optional>

namespace {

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
            (current ? m_currentJobKind : m_baseJobKind) =
                std::make_unique<std::pair<JOBKIND_RECORD, int>>(*jobKind, value);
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
        m_rate = std::make_unique<std::pair<SINGLE_EXPENSE, std::wstring>>(copy, code);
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
    // A solution holds one of its records, seldom two: each is kept apart, so that the conflicts of a
    // change over a large table do not each carry room for all of them.
    template <class Record>
    using Kept = std::unique_ptr<Record>;

    template <class Record>
    static void Keep(Kept<Record>& kept, const Record* record)
    {
        if (record)
            kept = std::make_unique<Record>(*record);
    }
    template <class Record>
    static bool Give(const Kept<Record>& kept, Record* record)
    {
        if (!kept || !record)
            return false;
        *record = *kept;
        return true;
    }

    Kept<std::pair<SINGLE_EXPENSE, std::wstring>> m_rate;
    Kept<RESOURCE_COST> m_labour;
    Kept<BASE_MATERIAL> m_material;
    Kept<BASE_MACHINE> m_machine;
    Kept<BASE_TRANSPORT> m_transport;
    Kept<BASE_LOADUNLOAD> m_loading;
    Kept<std::pair<JOBKIND_RECORD, int>> m_currentJobKind;
    Kept<std::pair<JOBKIND_RECORD, int>> m_baseJobKind;
    double m_value = 1.0;
    std::map<int, std::pair<double, std::wstring>> m_prices;
    std::map<int, EXPENSE_FACTOR> m_factors;
    std::optional<std::pair<FactorKZList, FactorKZList>> m_lists;
};

ComPtr<CConflictInfo> NewConflict(int kind, std::string message, std::string title = {})
{
    ComPtr<CConflictInfo> conflict = MakeCom<CConflictInfo>();
    conflict->Describe(kind, std::move(message), std::move(title));
    return conflict;
}
} // namespace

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

ComPtr<IConflictInfo> CreateConflictWithFactors(int kind, const std::string& title,
                                                const FactorKZList& current, const FactorKZList& base)
{
    ComPtr<CConflictInfo> conflict = NewConflict(kind, {}, title);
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
