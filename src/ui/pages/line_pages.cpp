#include "ui/pages/line_pages.h"

#include "common/host_records.h"
#include "common/host_values.h"
#include "host/job_kind_data.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "master/expense/line_kinds.h"
#include "master/expense/master_property_table.h"
#include "master/lines/resource_record.h"
#include "ui/number_field.h"

namespace {

template <class Record>
void AddTexts(std::vector<ShownValue>& rows, const Record& record)
{
    rows.push_back(RecordTextRow("Шифр", TextOf(record.wcCode)));
    rows.push_back(RecordTextRow("Наименование", TextOf(record.wcName)));
    rows.push_back(RecordTextRow("Единица измерения", TextOf(record.wcUnit)));
}

} // namespace

CLinePropValuesPage::CLinePropValuesPage(std::string title, CQVKMaster* master, std::vector<int> lineIds,
                                         std::optional<uint32_t> jobKindOptions)
    : CValuesPage(std::move(title), {PageCategory::Line, GUID_NULL, kUntitledPage}), m_master(master),
      m_lineIds(std::move(lineIds)), m_jobKindOptions(jobKindOptions)
{
}

std::vector<ShownValue> CLinePropValuesPage::Values() const
{
    std::vector<ShownValue> rows = LineValues(m_master.Get(), m_lineIds);
    const ComPtr<IFormLine> line = FirstLine();
    if (!m_jobKindOptions || !line)
        return rows;
    const auto jobKinds = QueryAs<IJobKindData>(line);
    JOBKIND_RECORD jobKind = NoJobKind();
    if (jobKinds && !(*m_jobKindOptions & SELECT_NONE_INDICIAL) &&
        SUCCEEDED(jobKinds->GetIndexingJobKind(&jobKind)))
        rows.push_back(RecordTextRow("Вид работ для индексации", TextOf(jobKind.wcName)));
    jobKind = NoJobKind();
    if (jobKinds && !(*m_jobKindOptions & SELECT_NONE_INDIRECT) &&
        SUCCEEDED(jobKinds->GetIndirectJobKind(&jobKind)))
        rows.push_back(RecordTextRow("Вид работ для накладных расходов", TextOf(jobKind.wcName)));
    return rows;
}

ComPtr<IFormLine> CLinePropValuesPage::FirstLine() const
{
    ComPtr<IFormLine> line;
    if (m_master && !m_lineIds.empty())
        m_master->GetLine(m_lineIds.front(), line.Put());
    return line;
}

std::vector<ShownValue> LineValues(CQVKMaster* master, const std::vector<int>& lineIds)
{
    std::vector<ShownValue> rows;
    ComPtr<IFormLine> line;
    if (!master || lineIds.empty() || FAILED(master->GetLine(lineIds.front(), line.Put())) || !line)
        return rows;
    if (lineIds.size() > 1)
        rows.push_back({"Выбрано строк", std::to_string(lineIds.size())});
    const _EXTENDED_DATA* data = line->GetData();
    if (data && data->iType == RecordType::Expense) {
        AddTexts(rows, data->Expense);
        rows.push_back({"Количество", FormatUserNumber(data->Expense.dblQuantity)});
        rows.push_back({"Прямые затраты на единицу", FormatUserNumber(data->Expense.dblDirectCost)});
        rows.push_back({"Прямые затраты", FormatUserNumber(data->Expense.dblDirectTotal)});
        return rows;
    }
    if (const TOTAL_ITEM* total = GetLineTotalItem(line.Get())) {
        if (const TOTAL_BLOCK* block = GetLineTotalBlock(line.Get()))
            rows.push_back(RecordTextRow("Наименование", TextOf(block->wcCaption)));
        const TOTAL_VALUE& values = total->tvValues;
        // Sums of money with the table's digits of money, as the grid shows them.
        int32_t numberDigits = 2;
        int32_t moneyDigits = 2;
        master->GetPrecision(&numberDigits, &moneyDigits);
        const auto money = [&](double value) { return FormatUserFixed(value, moneyDigits); };
        rows.push_back({"Прямые затраты", money(values.dblDir)});
        rows.push_back({"Заработная плата рабочих", money(values.dblSal)});
        rows.push_back({"Эксплуатация машин", money(values.dblMach)});
        rows.push_back({"Заработная плата машинистов", money(values.dblMachSal)});
        rows.push_back({"Материалы", money(values.dblMat)});
        rows.push_back({"Трудозатраты рабочих", FormatUserNumber(values.dblLC)});
        rows.push_back({"Трудозатраты машинистов", FormatUserNumber(values.dblMachLC)});
        return rows;
    }
    const ComPtr<IExpenseLineData> resources = QueryAs<IExpenseLineData>(line);
    const CResourceRecord record(resources.Get());
    if (const EXP_MATERIAL* material = record.As<EXP_MATERIAL>()) {
        AddTexts(rows, *material);
        rows.push_back({"Количество", FormatUserNumber(material->dblQuantity)});
        rows.push_back({"Цена", FormatUserNumber(material->dblPrice)});
        rows.push_back({"Стоимость", FormatUserNumber(material->dblTotal)});
    } else if (const EXPENSE_MACHINE* machine = record.As<EXPENSE_MACHINE>()) {
        AddTexts(rows, *machine);
        rows.push_back({"Расход", FormatUserNumber(machine->dblRate)});
        // A line's record that holds the quantity and the cost shows them as a material's does.
        const EXP_MACHINE2* line = record.As<EXP_MACHINE2>();
        if (line)
            rows.push_back({"Количество", FormatUserNumber(line->dblQuantity)});
        rows.push_back({"Цена", FormatUserNumber(machine->dblPrice)});
        if (line)
            rows.push_back({"Стоимость", FormatUserNumber(line->dblTotal)});
    }
    return rows;
}

std::vector<ShownValue> CExpensePropPage::Values() const
{
    std::vector<ShownValue> rows = CLinePropValuesPage::Values();
    const ComPtr<IFormLine> line = FirstLine();
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Expense)
        return rows;
    const SINGLE_EXPENSE& rate = data->Expense;
    const auto add = [&](const char* kind, const auto& resource, double amount) {
        rows.push_back(RecordTextRow(StrFormat("%s %s", kind, ToAnsi(TextOf(resource.wcCode))),
                                     std::wstring(TextOf(resource.wcName)) + L": " +
                                         ToWide(FormatUserNumber(amount)) + L" " +
                                         std::wstring(TextOf(resource.wcUnit))));
    };
    for (int i = 0; rate.pMaterials && i < rate.iMaterialCount; ++i)
        add("Материал", rate.pMaterials[i].Material, rate.pMaterials[i].Material.dblRate);
    for (int i = 0; rate.pMachines && i < rate.iMachineCount; ++i)
        add("Машина", rate.pMachines[i].Machine, rate.pMachines[i].Machine.dblRate);
    for (int i = 0; rate.pLabourCosts && i < rate.iLabourCount; ++i)
        add("Трудозатраты", rate.pLabourCosts[i].Labour, rate.pLabourCosts[i].Labour.dblCost);
    return rows;
}

CMasterPropPage::CMasterPropPage(CQVKMaster* master, IHostForm*)
    : CValuesPage("Смета", {PageCategory::Calculation, GUID_NULL, kUntitledPage}), m_master(master)
{
}

std::vector<ShownValue> CMasterPropPage::Values() const
{
    return MasterValues(m_master.Get());
}

CMasterPropDlg::CMasterPropDlg(CQVKMaster* master, IExpenseMaster*)
    : CValuesPage("Смета", {PageCategory::Calculation, GUID_NULL, kUntitledPage}), m_master(master)
{
}

std::vector<ShownValue> CMasterPropDlg::Values() const
{
    return MasterValues(m_master.Get());
}

std::vector<ShownValue> MasterValues(CQVKMaster* master)
{
    std::vector<ShownValue> rows;
    if (!master)
        return rows;
    // As the host shows them: the table's own keys stay out.
    for (const PROPERTY_DESCRIPTOR& property : ExpenseMasterPropertyTable()) {
        int32_t flags = 0;
        ComPtr<IQVCellData> value;
        if (SUCCEEDED(master->GetPropertyInfo(property.iID, nullptr, &flags)) &&
            (flags & PropertyFlag::Shown) && SUCCEEDED(master->GetProperty(property.iID, value.Put())) &&
            value)
            rows.push_back({ToAnsi(WideView(property.pName)), ToAnsi(GetValueObjectText(value.Get()))});
    }
    return rows;
}

CWorkTypePage::CWorkTypePage(CQVKMaster* master)
    : CValuesPage("Виды работ", {PageCategory::Calculation, GUID_NULL, kUntitledPage}), m_master(master)
{
}

std::vector<ShownValue> CWorkTypePage::Values() const
{
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    if (const auto jobKinds = QueryAs<IJobKindData>(m_master)) {
        jobKinds->GetIndexingJobKind(&indexing);
        jobKinds->GetIndirectJobKind(&indirect);
    }
    return {{"Вид работ для индексации", ToAnsi(TextOf(indexing.wcName))},
            {"Вид работ для накладных расходов", ToAnsi(TextOf(indirect.wcName))}};
}
