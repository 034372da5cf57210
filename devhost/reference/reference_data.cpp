#include "devhost/reference/reference_data.h"

#include "host/expense_factor.h"
#include "host/reference_objects.h"
#include "host/reference_server.h"

#include <algorithm>

namespace devhost {

std::wstring RefItem::Code() const
{
    const auto found = texts.find(ExpText::CODE);
    return found == texts.end() ? std::wstring() : found->second;
}

RefItem& RefItem::Number(int number, double value)
{
    numbers[number] = value;
    return *this;
}

RefItem& RefItem::Text(int text, std::wstring value)
{
    texts[text] = std::move(value);
    return *this;
}

const std::wstring* RefBase::Property(const std::string& name) const
{
    for (const auto& [key, value] : properties)
        if (key == name)
            return &value;
    return nullptr;
}

const RefRate* RefBase::RateById(int rateId) const
{
    for (const auto& [code, rate] : rates)
        if (rate.item.id == rateId)
            return &rate;
    return nullptr;
}

const RefItem* RefBase::RateResourceById(int resourceId, int kind) const
{
    for (const auto& [code, rate] : rates)
        for (const auto& list : rate.resources)
            for (const RefItem& resource : list)
                if (resource.id == resourceId && (kind < 0 || resource.kind == kind))
                    return &resource;
    return nullptr;
}

RefBase* ReferenceData::BaseById(int id)
{
    const auto found =
        std::find_if(bases.begin(), bases.end(), [&](const RefBase& base) { return base.id == id; });
    return found == bases.end() ? nullptr : &*found;
}

RefBase* ReferenceData::BaseByCode(const std::wstring& code)
{
    const auto found =
        std::find_if(bases.begin(), bases.end(), [&](const RefBase& base) { return base.code == code; });
    return found == bases.end() ? nullptr : &*found;
}

RefBase* ReferenceData::CurrentBase(int kind)
{
    const auto found = current.find(kind);
    return found == current.end() ? nullptr : BaseById(found->second);
}

namespace {

SYSTEMTIME Date(int year, int month)
{
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = 1;
    return date;
}

RefBase MakeBase(int id, int kind, std::wstring code, std::wstring name, std::wstring group, int year)
{
    RefBase base;
    base.id = id;
    base.kind = kind;
    base.code = std::move(code);
    base.name = std::move(name);
    base.group = std::move(group);
    base.date = Date(year, 1);
    base.properties = {
        {"REGIONNAME", L"Область"}, {"PRICELEVEL", std::to_wstring(year) + L"/1"}, {"BASEMODEL", L"2"}};
    return base;
}

RefItem Resource(int id, int kind, std::wstring code, std::wstring name, std::wstring unit, double price)
{
    RefItem item;
    item.id = id;
    item.kind = kind;
    item.Text(ExpText::CODE, std::move(code))
        .Text(ExpText::NAME, std::move(name))
        .Text(ExpText::Unit, std::move(unit));
    item.Number(ExpNumber::Price, price);
    return item;
}

RefItem Water(int id, double price, double rate)
{
    return Resource(id, ResourceKind::Material, sample::kWater, L"Вода", L"м3", price)
        .Number(ExpNumber::Consumption, rate)
        .Number(ExpNumber::BuyPrice, price * 0.9)
        .Text(ExpText::Text11, L"ГОСТ 23732")
        .Text(ExpText::Text12, L"Вода техническая");
}

RefItem Forgings(int id, double price, double rate)
{
    return Resource(id, ResourceKind::Material, sample::kForgings, L"Поковки из квадратных заготовок", L"т",
                    price)
        .Number(ExpNumber::Consumption, rate)
        .Text(ExpText::Text11, L"ГОСТ 8479")
        .Text(ExpText::Text12, L"Поковки");
}

RefItem Excavator(int id, double price, double rate)
{
    return Resource(id, ResourceKind::Machine, sample::kExcavator, L"Экскаватор одноковшовый", L"маш.-ч",
                    price)
        .Number(ExpNumber::Consumption, rate)
        .Number(ExpNumber::MachinistSalary, price * 0.3)
        .Text(ExpText::Text12, L"Экскаваторы");
}

RefItem Worker(int id, double price, double hours)
{
    return Resource(id, ResourceKind::Labour, sample::kWorker, L"Рабочий среднего разряда 3", L"чел.-ч",
                    price)
        .Number(ExpNumber::Grade, 3.0)
        .Number(ExpNumber::LabourHours, hours);
}

RefItem Machinists(int id, double hours)
{
    return Resource(id, ResourceKind::Labour, L"2", L"Затраты труда машинистов", L"чел.-ч", 0.0)
        .Number(ExpNumber::LabourHours, hours);
}

RefRate Rate(int id, std::wstring code, std::wstring name, std::wstring unit, double salary, double machines,
             double materials)
{
    RefRate rate;
    rate.item.id = id;
    // A rate names itself by its code also as an entry of the positions buffer.
    rate.item.Text(ExpText::RateCode, code);
    rate.item.Text(ExpText::CODE, std::move(code))
        .Text(ExpText::NAME, std::move(name))
        .Text(ExpText::Unit, std::move(unit));
    rate.item.Text(ExpText::ShortName, L"Земляные работы")
        .Text(ExpText::WorkType, L"Механизированные работы");
    rate.item.Number(ExpNumber::DirectCost, salary + machines + materials)
        .Number(ExpNumber::Salary, salary)
        .Number(ExpNumber::Machines, machines)
        .Number(ExpNumber::MachSalary, machines * 0.1)
        .Number(ExpNumber::Materials, materials)
        .Number(ExpNumber::UnitScale, 1000.0)
        .Number(ExpNumber::Variant, 0)
        .Number(ExpNumber::RateId, id);
    return rate;
}

RefBase Prices(int id, std::wstring code, int year, double scale)
{
    RefBase base = MakeBase(id, BaseKind::Prices, std::move(code), L"Сметные цены " + std::to_wstring(year),
                            L"Сметные цены", year);
    for (RefItem item :
         {Water(sample::kWaterId, 2.5 * scale, 0.0), Forgings(sample::kForgingsId, 7000 * scale, 0.0),
          Excavator(sample::kExcavatorId, 1500 * scale, 0.0), Worker(sample::kWorkerId, 10 * scale, 0.0)})
        base.resources[item.id] = item;
    RefItem transport = Resource(sample::kTransportId, ResourceKind::Transport, sample::kTransport,
                                 L"Перевозка грузов I класса", L"т", 0.0);
    transport.Number(ExpNumber::TransportPrice, 15 * scale).Number(ExpNumber::Prop25, 1);
    base.resources[transport.id] = transport;
    RefItem loading = Resource(sample::kLoadingId, ResourceKind::LoadUnload, sample::kLoading,
                               L"Погрузка и разгрузка", L"т", 0.0);
    loading.Number(ExpNumber::LoadPrice, 3.5 * scale).Number(ExpNumber::UnloadPrice, 2.1 * scale);
    base.resources[loading.id] = loading;
    return base;
}

} // namespace

RefItem RefFactor(int id, int type, std::wstring code, std::wstring name, double k)
{
    RefItem item;
    item.id = id;
    item.kind = type;
    item.flags = 1;
    item.Text(ExpText::CODE, std::move(code)).Text(ExpText::NAME, std::move(name));
    item.Text(ExpText::REFERENCE, L"п. 3.1").Text(ExpText::DOCNAME, L"Методика 2020");
    for (int number = ExpNumber::FDIRECTCOST; number <= ExpNumber::FMATRATE; ++number)
        item.Number(number, k);
    return item;
}

ReferenceData ReferenceData::Sample()
{
    ReferenceData data;

    RefBase rates2020 = MakeBase(sample::kRates2020Id, BaseKind::Rates, sample::kRates2020,
                                 L"Сметные нормы 2020", L"Сметные нормы", 2020);
    RefRate excavation = Rate(sample::kExcavationId, sample::kExcavation, L"Разработка грунта экскаватором",
                              L"1000 м3", 800, 3900, 300);
    excavation.resources[0] = {Water(sample::kRateWaterId, 2.5, 1.2), Forgings(1002, 7000, 0.01)};
    excavation.resources[1] = {Excavator(1003, 1500, 2.6)};
    excavation.resources[2] = {Worker(1004, 10, 12.5), Machinists(1005, 2.6)};
    excavation.factors = {RefFactor(1, SI_TIGHTNESS, L"1.1", L"Стесненные условия", 1.15),
                          RefFactor(2, SI_WINTER, L"1.2", L"Зимнее удорожание", 1.05)};
    rates2020.rates[excavation.item.Code()] = excavation;
    RefRate backfill = Rate(102, sample::kBackfill, L"Засыпка траншей бульдозером", L"1000 м3", 200, 900, 30);
    backfill.resources[0] = {Water(1011, 2.5, 0.5)};
    backfill.resources[2] = {Worker(1012, 10, 3.0)};
    rates2020.rates[backfill.item.Code()] = backfill;
    data.bases.push_back(std::move(rates2020));

    RefBase rates2024 = MakeBase(sample::kRates2024Id, BaseKind::Rates, sample::kRates2024,
                                 L"Сметные нормы 2024", L"Сметные нормы", 2024);
    RefRate excavation24 =
        Rate(201, sample::kExcavation, L"Разработка грунта экскаватором", L"1000 м3", 950, 4400, 350);
    excavation24.resources[0] = {Water(2001, 3.1, 1.1)};
    excavation24.resources[1] = {Excavator(2003, 1800, 2.4)};
    excavation24.resources[2] = {Worker(2004, 12, 12.0)};
    rates2024.rates[excavation24.item.Code()] = excavation24;
    RefRate concrete =
        Rate(202, sample::kConcrete, L"Устройство бетонной подготовки", L"100 м3", 5000, 600, 80000);
    concrete.resources[0] = {Forgings(2011, 8000, 0.2)};
    concrete.resources[2] = {Worker(2012, 12, 180)};
    rates2024.rates[concrete.item.Code()] = concrete;
    data.bases.push_back(std::move(rates2024));

    data.bases.push_back(Prices(sample::kPrices2020Id, sample::kPrices2020, 2020, 1.0));
    data.bases.push_back(Prices(sample::kPrices2024Id, sample::kPrices2024, 2024, 1.2));

    RefBase indices = MakeBase(sample::kIndices2020Id, BaseKind::Indices, sample::kIndices2020,
                               L"Индексы 2020", L"Индексы", 2020);
    RefJobKind earthWorks;
    earthWorks.item.id = sample::kEarthWorksId;
    earthWorks.item.kind = 1;
    earthWorks.item.Text(ExpText::CODE, L"01").Text(ExpText::NAME, L"Земляные работы");
    earthWorks.factors = {RefFactor(11, SI_INDEXING, L"И-01", L"Индекс к заработной плате", 7.5)};
    earthWorks.rateCodes = {sample::kExcavation, sample::kBackfill};
    earthWorks.resourceNames = {L"Вода"};
    earthWorks.subEntries = {L"01|Разработка грунта", L"02|Засыпка"};
    indices.jobKinds[earthWorks.item.id] = earthWorks;
    RefJobKind concreteWorks;
    concreteWorks.item.id = 52;
    concreteWorks.item.kind = 1;
    concreteWorks.item.Text(ExpText::CODE, L"06").Text(ExpText::NAME, L"Бетонные работы");
    concreteWorks.rateCodes = {sample::kConcrete};
    indices.jobKinds[concreteWorks.item.id] = concreteWorks;
    indices.resourceFactors[sample::kWater] = {RefFactor(12, SI_INDEXING, L"И-101", L"Индекс к воде", 4.2)};
    data.bases.push_back(std::move(indices));

    RefBase indirect = MakeBase(sample::kIndirect2020Id, BaseKind::Indirect, sample::kIndirect2020,
                                L"Накладные расходы и прибыль 2020", L"Косвенные затраты", 2020);
    RefJobKind mechanised;
    mechanised.item.id = sample::kMechanisedEarthWorksId;
    mechanised.item.kind = 2;
    mechanised.item.Text(ExpText::CODE, L"1")
        .Text(ExpText::NAME, L"Земляные работы, выполняемые механизированным способом");
    mechanised.rateCodes = {sample::kExcavation};
    mechanised.resourceNames = {sample::kWater};
    mechanised.subEntries = {L"01|Механизированная разработка"};
    RefItem overhead = RefFactor(21, SI_OVERHEAD, L"НР", L"Накладные расходы", 0.0);
    overhead.Number(ExpNumber::FSALARY, 95.0);
    RefItem profit = RefFactor(22, SI_PROFIT, L"СП", L"Сметная прибыль", 0.0);
    profit.Number(ExpNumber::FSALARY, 50.0);
    mechanised.norms = {overhead, profit};
    RefItem overheadCorrection =
        RefFactor(31, SI_OVERHEAD_CORRECTION, L"К-НР", L"Районы Крайнего Севера", 1.0);
    overheadCorrection.Number(ExpNumber::OverheadCorrection, 0.9);
    RefItem profitCorrection = RefFactor(32, SI_PROFIT_CORRECTION, L"К-СП", L"Районы Крайнего Севера", 1.0);
    profitCorrection.Number(ExpNumber::ProfitCorrection, 0.8);
    mechanised.corrections = {overheadCorrection, profitCorrection};
    indirect.jobKinds[mechanised.item.id] = mechanised;
    indirect.corrections = {overheadCorrection, profitCorrection};
    data.bases.push_back(std::move(indirect));

    RefBase parts = MakeBase(sample::kTechPartsId, BaseKind::TechParts, sample::kTechParts,
                             L"Общие положения", L"Технические части", 2020);
    parts.partType = -1;
    data.bases.push_back(std::move(parts));

    data.current = {{BaseKind::Rates, sample::kRates2020Id},
                    {BaseKind::Prices, sample::kPrices2020Id},
                    {BaseKind::Indices, sample::kIndices2020Id},
                    {BaseKind::Indirect, sample::kIndirect2020Id},
                    {BaseKind::TechParts, sample::kTechPartsId}};
    return data;
}

} // namespace devhost
