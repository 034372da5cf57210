#include "master/expense/master_property_table.h"

#include "host/host_ids.h"
#include "host/host_values.h"

namespace {

constexpr const GUID* kInteger = &CLSID_NumberValue;
constexpr const GUID* kYesNo = &CLSID_BoolValue;
constexpr const GUID* kChoice = &CLSID_ListValue;
constexpr const GUID* kDate = &CLSID_DateValue;
constexpr const GUID* kText = &CLSID_TextValue;

// The flags are those of the property machinery of the base master.
constexpr PROPERTY_DESCRIPTOR kProperties[] = {
    {L"Денежное округление", Property::MoneyDigits, kInteger, 17, nullptr},
    {L"Числовое округление", Property::NumberDigits, kInteger, 17, nullptr},
    {L"Округлять единичные значения", Property::RoundUnitValues, kYesNo, 9, L"Да"},
    {L"Денежное округление единичной расценки", Property::SingleMoneyDigits, kInteger, 9, L"2"},
    {L"Числовое округление единичной расценки", Property::SingleNumberDigits, kInteger, 9, L"2"},
    {L"Добавлять расценки вместе с неучтенными материалами", Property::AddWithUnusedMaterials, kYesNo, 1,
     nullptr},
    {L"Суммировать неучтенные материалы и оборудование", Property::SumUnusedMaterials, kYesNo, 1, nullptr},
    {L"Суммировать неучтенные машины", Property::SumUnusedMachines, kYesNo, 9, nullptr},
    {L"Сметная стоимость", Property::CostKind, kChoice, 9, L"1"},
    {L"По дефектной ведомости", Property::ByDefectList, kYesNo, 8, nullptr},
    {L"Входит в обобщенную смету", Property::InSummaryEstimate, kYesNo, 8, nullptr},
    {L"LbrPriceApply", Property::LabourPriceApply, kInteger, 0, nullptr},
    {L"LastExpenseNumber", Property::LastExpenseNumber, kInteger, 8, L"0"},
    {L"Учитывать коэффициент для неучтенных материалов и оборудования", Property::FactorOnUnusedMaterials,
     kYesNo, 1, L"Нет"},
    {L"Включать в итог по всем разделам", Property::InTotalOfAllSections, kYesNo, 9, L"Да"},
    {L"ChooseMaterial", Property::ChooseMaterial, kYesNo, 8, L"Да"},
    {L"ChooseMachine", Property::ChooseMachine, kYesNo, 8, L"Да"},
    {L"Автонумерация", Property::AutoNumbering, kYesNo, 9, L"Да"},
    {L"Не нумеровать строки исключенные из печати", Property::SkipUnprintedInNumbering, kYesNo, 9, L"Нет"},
    {L"Нумеровать ресурсы отдельно от расценок", Property::NumberResourcesApart, kYesNo, 9, L"Нет"},
    {L"Дата привязки цен", Property::PriceDate, kDate, 18, nullptr},
    {L"Базисная дата", Property::BaseDate, kDate, 10, nullptr},
    {L"AutoLbrPrice", Property::AutoLabourPrice, kInteger, 8, L"1"},
    {L"Отображать разряд машинистов", Property::ShowMachinistGrade, kYesNo, 8, L"Нет"},
    {L"ChooseTransport", Property::ChooseTransport, kYesNo, 8, L"Да"},
    {L"ChooseLoadUnload", Property::ChooseLoadUnload, kYesNo, 8, L"Да"},
    {L"Master Section Name", Property::SectionName, kText, 8, nullptr},
    {L"Считать Гр.\"Всего\" как сумму округленных материалов, машин и зарплаты",
     Property::TotalFromRoundedParts, kYesNo, 8, L"Нет"},
    {L"Графа, рассчитываемая на основе других составляющих", Property::ComputedColumn, kInteger, 8, L"0"},
    {L"Использовать Kмат в строке материала", Property::MaterialFactorInMaterialLine, kYesNo, 8, L"Нет"},
    {L"Отображать НР и СП", Property::ShowOverheadAndProfit, kYesNo, 8, L"Нет"},
    {L"Применять коэффициенты к количеству ресурса", Property::FactorsOnResourceQuantity, kYesNo, 8, L"Нет"},
    {L"Учитывать строки коэффициентов(при подведении итогов по видам работ или определителям)",
     Property::CountFactorLines, kYesNo, 9, L"Да"},
    {L"MachLabourCost34", Property::MachLabourCost34, kYesNo, 8, L"Нет"},
    {L"По Комплексам работ", Property::ByWorkComplexes, kYesNo, 8, nullptr},
    {L"Расчет графы \"Всего\" на основе других составляющих с учетом косвенных затрат",
     Property::TotalWithIndirect, kYesNo, 8, L"Да"},
    {L"Расчетчик", Property::Calculator, kChoice, 8, nullptr},
    {L"Специальный расчет", Property::SpecialCalculation, kYesNo, 8, nullptr},
    {L"Создавать дополнительные строки для расценки", Property::CreateRateExtraLines, kYesNo, 8, L"Да"},
    {L"Стоимость на ед. с учетом индексации", Property::UnitCostIndexed, kYesNo, 8, L"Нет"},
    {L"Расчет зарплаты машинистов по среднему разряду труда", Property::MachinistSalaryByAverageGrade, kYesNo,
     8, L"Да"},
    {L"Округлять результат каждой итерации в DERivedirivo'e", Property::RoundEachIteration, kYesNo, 8, L"Да"},
    {L"Расшифровывать объем", Property::ExplainQuantity, kYesNo, 9, L"Да"},
    {L"Ресурсный метод расчета", Property::ResourceMethod, kYesNo, 8, L"Нет"},
    {L"Флаг округления ТСН", Property::TsnRounding, kYesNo, 8, L"Да"},
    {L"Округление ставок косвенных затрат", Property::IndirectRateDigits, kInteger, 265, L"2"},
    {L"Округление ставок косвенных затрат (базовые)", Property::BaseIndirectRateDigits, kInteger, 264, L"2"},
    {L"Использовать общие трудозатраты", Property::CommonLabourCost, kYesNo, 8, L"Нет"},
};
static_assert(std::size(kProperties) == 48);

} // namespace

CPropertyTable::Table ExpenseMasterPropertyTable()
{
    return kProperties;
}

const COST_KIND_CHOICE kCostKindChoices[5] = {
    {CostKind::Undefined, L"<неопределено>"}, {CostKind::Construction, L"строительных работ"},
    {CostKind::Montage, L"монтажных работ"},  {CostKind::Equipment, L"оборудования, мебели и инвентаря"},
    {CostKind::Other, L"прочих затрат"},
};
