#include "refdb/cost_fields.h"

#include "common/numbers.h"
#include "common/text.h"

#include <cstring>
#include <span>

namespace QVEXP {

namespace {

template <class Record>
struct NumberField
{
    int id;
    double Record::*real = nullptr;
    int Record::*whole = nullptr;
    /// A zero from the base leaves the record's value.
    bool onlyWhenSet = false;
};

template <class Record>
struct TextField
{
    int id;
    std::span<wchar_t> (*field)(Record&);
};

template <auto Member, class Record>
std::span<wchar_t> FieldOf(Record& record)
{
    return record.*Member;
}

template <class Record>
struct CostFields;

template <>
struct CostFields<BASE_MATERIAL>
{
    using R = BASE_MATERIAL;
    static constexpr NumberField<R> numbers[] = {
        {ExpNumber::Price, &R::dblPrice},          {ExpNumber::Consumption, &R::dblQuantity, nullptr, true},
        {ExpNumber::BuyPrice, &R::dblBuyPrice},    {ExpNumber::Prop25, nullptr, &R::iProp25},
        {ExpNumber::Prop27, nullptr, &R::iProp27}, {ExpNumber::Prop45, &R::dblProp45},
        {ExpNumber::Prop44, &R::dblProp44},        {ExpNumber::Prop46, nullptr, &R::iProp46},
        {ExpNumber::Prop47, nullptr, &R::iProp47}, {ExpNumber::Prop48, &R::dblProp48},
    };
    static constexpr TextField<R> texts[] = {
        {ExpText::NAME, &FieldOf<&R::wcName, R>},     {ExpText::Unit, &FieldOf<&R::wcUnit, R>},
        {ExpText::CODE, &FieldOf<&R::wcCode, R>},     {ExpText::Text11, &FieldOf<&R::wcText11, R>},
        {ExpText::Text12, &FieldOf<&R::wcText12, R>},
    };
};

template <>
struct CostFields<BASE_MACHINE>
{
    using R = BASE_MACHINE;
    static constexpr NumberField<R> numbers[] = {
        {ExpNumber::Price, &R::dblPrice},
        {ExpNumber::MachinistSalary, &R::dblMachSalary},
        {ExpNumber::Prop12, &R::dblProp12},
        {ExpNumber::Prop47, nullptr, &R::iProp47},
    };
    static constexpr TextField<R> texts[] = {
        {ExpText::NAME, &FieldOf<&R::wcName, R>},
        {ExpText::Unit, &FieldOf<&R::wcUnit, R>},
        {ExpText::CODE, &FieldOf<&R::wcCode, R>},
        {ExpText::Text12, &FieldOf<&R::wcText12, R>},
    };
};

template <>
struct CostFields<BASE_TRANSPORT>
{
    using R = BASE_TRANSPORT;
    static constexpr NumberField<R> numbers[] = {
        {ExpNumber::Prop32, &R::dblProp32},
        {ExpNumber::Prop33, &R::dblProp33},
        {ExpNumber::TransportPrice, &R::dblPrice},
        {ExpNumber::Prop25, nullptr, &R::iProp25},
    };
    static constexpr TextField<R> texts[] = {
        {ExpText::NAME, &FieldOf<&R::wcName, R>},
        {ExpText::Unit, &FieldOf<&R::wcUnit, R>},
        {ExpText::CODE, &FieldOf<&R::wcCode, R>},
    };
};

template <>
struct CostFields<BASE_LOADUNLOAD>
{
    using R = BASE_LOADUNLOAD;
    static constexpr NumberField<R> numbers[] = {
        {ExpNumber::LoadPrice, &R::dblLoadPrice},
        {ExpNumber::LoadRate, &R::dblLoadRate},
        {ExpNumber::UnloadPrice, &R::dblUnloadPrice},
        {ExpNumber::UnloadRate, &R::dblUnloadRate},
    };
    static constexpr TextField<R> texts[] = {
        {ExpText::NAME, &FieldOf<&R::wcName, R>},
        {ExpText::Unit, &FieldOf<&R::wcUnit, R>},
        {ExpText::CODE, &FieldOf<&R::wcCode, R>},
    };
};

/// A labour cost as its lookups give it: neither code nor unit change.
template <>
struct CostFields<RESOURCE_COST>
{
    using R = RESOURCE_COST;
    static constexpr NumberField<R> numbers[] = {
        {ExpNumber::Grade, &R::dblGrade},
        {ExpNumber::Price, &R::dblPrice},
    };
    static constexpr TextField<R> texts[] = {
        {ExpText::NAME, &FieldOf<&R::wcName, R>},
    };
};

template <>
struct CostFields<BASE_LABOUR>
{
    using R = BASE_LABOUR;
    static constexpr NumberField<R> numbers[] = {
        {ExpNumber::Grade, &R::dblGrade},
        {ExpNumber::Price, &R::dblPrice},
    };
    static constexpr TextField<R> texts[] = {
        {ExpText::CODE, &FieldOf<&R::wcCode, R>},
        {ExpText::NAME, &FieldOf<&R::wcName, R>},
        {ExpText::Unit, &FieldOf<&R::wcUnit, R>},
    };
};

ComPtr<CInputResource> MakeInput(int kind, const wchar_t* code, const wchar_t* name, const wchar_t* unit,
                                 const wchar_t* rateCode, const wchar_t* rateName, int flags)
{
    ComPtr<CInputResource> input;
    if (FAILED(CreateInputResource(input)))
        return nullptr;
    const std::string codeText = ToAnsi(WideView(code));
    const std::string nameText = ToAnsi(WideView(name));
    const std::string unitText = flags & CostFlag::SendUnit ? ToAnsi(WideView(unit)) : std::string();
    const std::string rateCodeText = ToAnsi(WideView(rateCode));
    const std::string rateNameText = ToAnsi(WideView(rateName));
    const bool namesRate = rateCode || rateName;
    input->SetDescription(kind, codeText.c_str(), nameText.c_str(),
                          namesRate ? rateCodeText.c_str() : nullptr,
                          namesRate ? rateNameText.c_str() : nullptr, unitText.c_str());
    return input;
}

} // namespace

template <class Record>
void WriteCostFields(Record& record, IQVExpObject& resource)
{
    for (const NumberField<Record>& field : CostFields<Record>::numbers) {
        const double value = resource.GetNumber(field.id);
        if (field.whole)
            record.*field.whole = static_cast<int>(value);
        else if (!field.onlyWhenSet || !IsNearlyEqual(value, 0.0))
            record.*field.real = value;
    }
    record.iID = resource.GetId();
    for (const TextField<Record>& field : CostFields<Record>::texts)
        CopyText(field.field(record), RequiredText(resource, field.id));
}

template <class Record>
void DescribeCostFields(CExchangeValues& values, const Record& record)
{
    for (const NumberField<Record>& field : CostFields<Record>::numbers)
        values.SetNumber(field.id, field.whole ? record.*field.whole : record.*field.real);
    Record& readable = const_cast<Record&>(record);
    for (const TextField<Record>& field : CostFields<Record>::texts) {
        const std::span<wchar_t> text = field.field(readable);
        values.SetText(field.id,
                       ToAnsi(WideView(std::wstring_view(text.data(), wcsnlen(text.data(), text.size())))));
    }
}

#define QVEXP_COST_RECORD(Record)                                                                            \
    template void WriteCostFields<Record>(Record&, IQVExpObject&);                                           \
    template void DescribeCostFields<Record>(CExchangeValues&, const Record&);
QVEXP_COST_RECORD(BASE_MATERIAL)
QVEXP_COST_RECORD(BASE_MACHINE)
QVEXP_COST_RECORD(BASE_TRANSPORT)
QVEXP_COST_RECORD(BASE_LOADUNLOAD)
QVEXP_COST_RECORD(RESOURCE_COST)
QVEXP_COST_RECORD(BASE_LABOUR)
#undef QVEXP_COST_RECORD

ComPtr<CInputResource> MakeInputMaterial(const BASE_MATERIAL& material, int flags)
{
    return MakeInput(ResourceKind::Material, material.wcCode, material.wcName, material.wcUnit,
                     material.wcRateCode, material.wcRateName, flags);
}

ComPtr<CInputResource> MakeInputMachine(const BASE_MACHINE& machine, int flags)
{
    return MakeInput(ResourceKind::Machine, machine.wcCode, machine.wcName, machine.wcUnit, nullptr, nullptr,
                     flags);
}

ComPtr<CInputResource> MakeInputLabour(const RESOURCE_COST& labour, int flags)
{
    return MakeInput(ResourceKind::Labour, labour.wcCode, labour.wcName, labour.wcUnit, labour.wcRateCode,
                     labour.wcRateName, flags);
}

ComPtr<CInputResource> MakeInputTransport(const BASE_TRANSPORT& transport, int flags)
{
    return MakeInput(ResourceKind::Transport, transport.wcCode, transport.wcName, transport.wcUnit, nullptr,
                     nullptr, flags);
}

ComPtr<CInputResource> MakeInputLoadUnload(const BASE_LOADUNLOAD& loading, int flags)
{
    return MakeInput(ResourceKind::LoadUnload, loading.wcCode, loading.wcName, loading.wcUnit, nullptr,
                     nullptr, flags);
}

} // namespace QVEXP

RESOURCE_COST& InitResourceCost(RESOURCE_COST& cost, const LabourCost* labour, int month, int year,
                                const wchar_t* formText, const wchar_t* extra, const wchar_t* baseCode,
                                const SINGLE_EXPENSE* rate)
{
    std::memset(&cost, 0, sizeof cost);
    if (labour) {
        CopyText(cost.wcCode, TextOf(labour->wcCode));
        CopyText(cost.wcName, TextOf(labour->wcName));
        CopyText(cost.wcUnit, TextOf(labour->wcUnit));
        cost.dblGrade = labour->dblAverageGrade;
        cost.dblPrice = labour->dblPrice;
        cost.dblCost = labour->dblCost;
    }
    cost.iYear = year;
    cost.iMonth = month;
    if (formText)
        CopyText(cost.wcFormText, WideView(formText));
    if (extra)
        CopyText(cost.wcExtra, WideView(extra));
    if (baseCode)
        CopyText(cost.wcBaseCode, WideView(baseCode));
    if (rate) {
        CopyText(cost.wcRateCode, TextOf(rate->wcCode));
        CopyText(cost.wcRateName, TextOf(rate->wcName));
    }
    return cost;
}
