// The grid's cells of the table's lines: the columns of each kind, and reading and writing their values.

#include "common/extended_data.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "devhost/host/values.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/host_values.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "platform/class_factory.h"
#include "tests/master/zevu/grid_helpers.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <functional>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

class CellsTest : public ZevuTableTest
{
protected:
    ComPtr<IFormLine> AddRate(int variant = 0)
    {
        const auto line = Insert({kZevuLineTypeBase + LT_EXPENSE, 0, variant});
        std::vector<_EXTENDED_DATA> labour(3);
        const wchar_t* codes[] = {L"1", L"2", L"1"};
        for (int i = 0; i < 3; ++i) {
            labour[i].iType = RecordType::Labour;
            std::wcscpy(labour[i].Labour.wcCode, codes[i]);
            labour[i].Labour.dblCost = i + 1;
        }
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        std::wcscpy(data.Expense.wcCode, L"ABC");
        data.Expense.dblSalary = 10;
        data.Expense.iLabourCount = 3;
        data.Expense.pLabourCosts = labour.data();
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    ComPtr<IFormLine> AddMaterialLine(int32_t kind = LT_MATERIAL)
    {
        EXP_MATERIAL2 material{};
        std::wcscpy(material.wcCode, L"M1");
        material.dblQuantity = 4;
        return AddRecordLine(kind, material);
    }

    ComPtr<IQVCellData> Read(IFormLine* line, int32_t column, HRESULT expected = S_OK)
    {
        ComPtr<IQVCellData> editor;
        EXPECT_EQ(table.GetCellValue(line, column, editor.Put()), expected) << "column " << column;
        return editor;
    }

    /// Writes the value that `edit` puts into the cell's editor.
    HRESULT Write(IFormLine* line, int32_t column, const std::function<void(IQVCellData*)>& edit)
    {
        ComPtr<IQVCellData> editor = Read(line, column);
        if (!editor)
            return E_UNEXPECTED;
        edit(editor.Get());
        return table.SetCellValue(line, column, editor.Get());
    }
    HRESULT WriteText(IFormLine* line, int32_t column, const wchar_t* text)
    {
        return Write(line, column, [&](IQVCellData* editor) { editor->SetText(text); });
    }
    HRESULT WriteNumber(IFormLine* line, int32_t column, double value)
    {
        return Write(line, column, [&](IQVCellData* editor) { editor->SetDouble(value); });
    }
    HRESULT WriteInt(IFormLine* line, int32_t column, int32_t value)
    {
        return Write(line, column, [&](IQVCellData* editor) { editor->SetInt(value); });
    }

    static SINGLE_EXPENSE& Rate(const ComPtr<IFormLine>& line) { return line->GetData()->Expense; }
    template <class Record>
    static Record& RecordOf(const ComPtr<IFormLine>& line)
    {
        return *static_cast<Record*>(line->GetData()->Blocks.pBlocks[LineBlock::Record]);
    }
};

TEST_F(CellsTest, EachKindShowsItsColumns)
{
    EXPECT_THAT(ColumnIds(table, AddRate().Get()),
                ElementsAre(0, 1, 2, 17, 18, 19, 20, 21, 22, 23, 24, 25, 5, 26, 7, 8, 9, 10, 11));
    EXPECT_EQ(ColumnIds(table, AddRate(1).Get())[0], 12);
    EXPECT_THAT(ColumnIds(table, AddMaterialLine(LT_TRANSPORT).Get()),
                ElementsAre(0, 1, 2, 3, 5, 16, 7, 8, 9, 10, 11));
    EXPECT_THAT(ColumnIds(table, AddMaterialLine().Get()), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    EXPECT_THAT(ColumnIds(table, Insert({kZevuLineTypeBase + LT_TOTAL, 0, 0}).Get()), ElementsAre(9, 10, 11));
    EXPECT_EQ(table.GetColumnInfo(28), nullptr);
    EXPECT_EQ(table.GetColumnInfo(-1), nullptr);
    ASSERT_NE(table.GetColumnInfo(10), nullptr);
    EXPECT_EQ(std::wstring(table.GetColumnInfo(7)->pCaption), L"Вид работ индексации");
}

TEST_F(CellsTest, RateCellsCompareStoreAndTellTheDocument)
{
    const auto rate = AddRate();
    const size_t before = Pending(Notice::LineChanged);

    EXPECT_EQ(WriteText(rate.Get(), 0, L"abc"), S_OK) << "the comparison is case-sensitive";
    EXPECT_EQ(WriteText(rate.Get(), 0, L"abc"), S_FALSE);
    const std::wstring longCode(60, L'x');
    EXPECT_EQ(WriteText(rate.Get(), 0, longCode.c_str()), S_OK);
    EXPECT_EQ(std::wstring(Rate(rate).wcCode), longCode.substr(0, 49));
    EXPECT_EQ(WriteText(rate.Get(), 0, longCode.c_str()), S_OK) << "the whole editor text is compared";
    EXPECT_EQ(WriteNumber(rate.Get(), 18, 10), S_FALSE);
    EXPECT_EQ(WriteNumber(rate.Get(), 18, std::nextafter(10.0, 11.0)), S_OK);
    EXPECT_EQ(WriteNumber(rate.Get(), 5, 3), S_OK);
    EXPECT_EQ(WriteNumber(rate.Get(), 5, 3), S_OK) << "the quantity is stored unconditionally";
    EXPECT_EQ(Pending(Notice::LineChanged), before + 6);

    // Both workers' entries take the value, each with its notice; a read shows the last.
    EXPECT_EQ(WriteNumber(rate.Get(), 22, 7), S_OK);
    EXPECT_EQ(Rate(rate).pLabourCosts[0].Labour.dblCost, 7.0);
    EXPECT_EQ(Rate(rate).pLabourCosts[1].Labour.dblCost, 2.0);
    EXPECT_EQ(Rate(rate).pLabourCosts[2].Labour.dblCost, 7.0);
    EXPECT_EQ(Pending(Notice::LineChanged), before + 8);
    EXPECT_EQ(Read(rate.Get(), 23)->GetDouble(), 2.0);

    rate->SetCalcFlags(0, LineFlag::DirectCostOnly);
    EXPECT_EQ(Read(rate.Get(), 26)->GetInt(), 0);
    EXPECT_EQ(WriteInt(rate.Get(), 26, 1), S_OK);
    EXPECT_EQ(rate->GetCalcFlags() & LineFlag::DirectCostOnly, 0u);
    EXPECT_EQ(WriteInt(rate.Get(), 26, 1), S_FALSE);
    EXPECT_EQ(Pending(Notice::LineChanged), before + 8) << "the flag sends no notice";

    const auto editor = Read(rate.Get(), 0);
    EXPECT_EQ(table.SetCellValue(rate.Get(), 12, editor.Get()), E_NOTIMPL) << "the read-only code";
    EXPECT_EQ(table.SetCellValue(rate.Get(), 28, editor.Get()), E_FAIL);
}

TEST_F(CellsTest, TheHostLearnsWhichCellsOfALineAreReadOnly)
{
    const auto rate = AddRate();
    // The host asks with the flags it holds for the cell, at first those of the column.
    const auto flagsOf = [&](IFormLine* line, int32_t column, int32_t held = 0x1) {
        int32_t flags = held;
        EXPECT_EQ(table.GetCellFlags(line, column, &flags), S_OK);
        return flags & 0x2;
    };
    EXPECT_EQ(flagsOf(rate.Get(), 12, 0x3), 0x2);
    EXPECT_EQ(flagsOf(rate.Get(), 18, 0x3), 0x2) << "a cell of no rule keeps what the host holds";
    EXPECT_EQ(flagsOf(rate.Get(), 17), 0x2) << "the direct cost is computed while it is recalculated";
    EXPECT_EQ(WriteInt(rate.Get(), 26, 0), S_OK);
    EXPECT_EQ(flagsOf(rate.Get(), 17, 0x3), 0);
    EXPECT_EQ(flagsOf(AddMaterialLine().Get(), 17, 0x3), 0) << "only a rate computes its direct cost";
    EXPECT_EQ(flagsOf(rate.Get(), 18), 0);

    // The options that let a line choose its job kinds make the job-kind cells editable; without them the
    // cells stay as the host holds them.
    table.Options().jobKindOptions |= SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    EXPECT_EQ(flagsOf(rate.Get(), 7, 0x3), 0);
    EXPECT_EQ(flagsOf(rate.Get(), 8, 0x3), 0);
    table.Options().jobKindOptions &= ~(SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT);
    EXPECT_EQ(flagsOf(rate.Get(), 7, 0x3), 0x2);
    EXPECT_EQ(flagsOf(rate.Get(), 7), 0);
    EXPECT_EQ(flagsOf(AddMaterialLine().Get(), 8), 0);
}

TEST_F(CellsTest, LinesWithARecordOfTheirOwnFollowTheirRules)
{
    const auto material = AddMaterialLine();
    struct Case
    {
        int32_t status;
        HRESULT result;
        int used;
        int oldIdBit;
    } cases[] = {
        {15, S_OK, UM_BACK, 1},  {14, S_OK, UM_BACK, 0},     {14, S_FALSE, UM_BACK, 0},
        {1, E_FAIL, UM_BACK, 0}, {4, S_OK, UM_EQUIPMENT, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.status);
        EXPECT_EQ(WriteInt(material.Get(), 6, each.status), each.result);
        EXPECT_EQ(RecordOf<EXP_MATERIAL2>(material).fUsed, each.used);
        EXPECT_EQ(RecordOf<EXP_MATERIAL2>(material).iOldDBID & 1, each.oldIdBit);
    }
    const auto status = Read(material.Get(), 6);
    EXPECT_EQ(status->GetInt(), 4);
    EXPECT_EQ(QueryAs<IQVEnumCellAssociation>(status)->GetCount(), 6);
    EXPECT_EQ(WriteNumber(material.Get(), 5, 9), S_OK);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(material).dblQuantity, 9.0);
    ComPtr<IQVCellData> none;
    EXPECT_EQ(table.GetCellValue(material.Get(), 13, none.Put()), E_NOTIMPL);
    EXPECT_FALSE(none);

    EXP_MACHINE2 record{};
    const auto machine = AddRecordLine(LT_MACHINE, record);
    EXPECT_EQ(WriteInt(machine.Get(), 15, 2), S_OK);
    EXPECT_EQ(WriteInt(machine.Get(), 15, 3), E_FAIL);
    EXPECT_EQ(RecordOf<EXP_MACHINE2>(machine).fUsed, 2);

    const auto transport = AddMaterialLine(LT_TRANSPORT);
    EXPECT_EQ(Read(transport.Get(), 16)->GetInt(), 0x10000) << "no option set";
    const size_t before = Pending(Notice::LineChanged);
    EXPECT_EQ(WriteInt(transport.Get(), 16, 0x1000), S_OK);
    EXPECT_EQ(transport->GetCalcFlags() & 0x11818u, 0x1000u);
    EXPECT_EQ(WriteInt(transport.Get(), 16, 0x1000), S_FALSE);
    EXPECT_EQ(WriteInt(transport.Get(), 16, 0x20), E_FAIL) << "a loading option";
    EXPECT_EQ(Pending(Notice::LineChanged), before) << "the option sends no notice";
}

/// The entries of a combo cell's list: their codes and captions, in order.
std::vector<std::pair<int32_t, std::wstring>> ListOf(IQVCellData* editor)
{
    std::vector<std::pair<int32_t, std::wstring>> entries;
    const auto list = QueryAs<IQVEnumCellAssociation>(editor);
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
        int32_t code = -1;
        IHostText* caption = nullptr;
        EXPECT_EQ(list->GetItem(i, &code, &caption, nullptr), S_OK);
        entries.emplace_back(code, TakeText(caption));
    }
    return entries;
}

TEST_F(CellsTest, EachComboCellListsItsChoicesWithTheCodesTheyStore)
{
    using Entries = std::vector<std::pair<int32_t, std::wstring>>;
    const Entries materialStatuses = {{0, L"Неучтенный"},
                                      {2, L"Неучтенный в базисных ценах"},
                                      {4, L"Оборудование (Неучтенное)"},
                                      {5, L"Оборудование (Неучтенное в базисных ценах)"},
                                      {14, L"Возвратный (Реставрационный)"},
                                      {15, L"Возвратный (Общестроительный)"}};
    Entries resourceStatuses = {{1, L"Учтенный"}};
    resourceStatuses.insert(resourceStatuses.end(), materialStatuses.begin(), materialStatuses.end());
    const Entries loadingTargets = {{0x20, L"Материалы"},
                                    {0x40, L"Итого по неучтенным материалам"},
                                    {0x4000, L"Машины и механизмы"},
                                    {0x2000, L"Итого по неучтенным машинам и механизмам"}};
    Entries loading = loadingTargets;
    loading.insert(loading.end(), {{0x80, L"Итого по погрузке"}, {0x20000, L"Основная зарплата"}});
    Entries unloading = loadingTargets;
    unloading.insert(unloading.end(), {{0x100, L"Итого по разгрузке"}, {0x20000, L"Основная зарплата"}});

    EXP_MATERIAL2 record{};
    const auto loadingLine = Insert({kZevuLineTypeBase + LT_LOAD_UNLOAD, 0, 0});
    const auto unloadingLine = Insert({kZevuLineTypeBase + LT_LOAD_UNLOAD, 0, 1});
    for (const auto& line : {loadingLine, unloadingLine}) {
        _EXTENDED_DATA data = MakeBlockData(record);
        ThrowIfFailed(line->SetData(&data));
    }
    const struct
    {
        ComPtr<IFormLine> line;
        int32_t column;
        HRESULT loaded;
        Entries entries;
    } cases[] = {
        {AddMaterialLine(), 6, S_OK, materialStatuses},
        // A rate's material without its rate loads nothing, but its list is there.
        {AddRecordLine(LT_RESOURCE, record), 6, E_FAIL, resourceStatuses},
        {AddRecordLine(LT_MACHINE, EXP_MACHINE2{}),
         15,
         S_OK,
         {{0, L"Неучтенная"}, {2, L"Неучтенная в базисных ценах"}}},
        {AddMaterialLine(LT_TRANSPORT),
         16,
         S_OK,
         {{0x8, L"Материалы"},
          {0x10, L"Итого по неучтенным материалам"},
          {0x1000, L"Машины и механизмы"},
          {0x800, L"Итого по неучтенным машинам и механизмам"},
          {0x10000, L"Итого по перевозке грузов"}}},
        {loadingLine, 16, S_OK, loading},
        {unloadingLine, 16, S_OK, unloading},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.column);
        const auto editor = Read(each.line.Get(), each.column, each.loaded);
        ASSERT_TRUE(editor);
        EXPECT_EQ(ListOf(editor.Get()), each.entries);
    }
}

TEST_F(CellsTest, ResourcesOfARateAreWrittenIntoTheLineAndTheRate)
{
    EXP_MATERIAL2 lonely{};
    const auto orphan = AddRecordLine(LT_RESOURCE, lonely);
    Read(orphan.Get(), 13, E_FAIL);

    const auto rate = Insert({kZevuLineTypeBase + LT_EXPENSE, 0, 0});
    std::vector<_EXTENDED_DATA> materials(1);
    materials[0].iType = RecordType::Material;
    materials[0].Material.iPos = 1;
    std::wcscpy(materials[0].Material.wcCode, L"M1");
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblQuantity = 10;
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = materials.data();
    ThrowIfFailed(rate->SetData(&data));
    EXP_MATERIAL2 record{};
    record.iPos = 1;
    std::wcscpy(record.wcCode, L"M1");
    const auto resource = AddRecordLine(LT_RESOURCE, record);
    const EXPENSE_MATERIAL& entry = Rate(rate).pMaterials[0].Material;

    EXPECT_EQ(WriteNumber(resource.Get(), 13, 0.5), S_OK);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(resource).dblRate, 0.5);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(resource).dblQuantity, 5.0);
    EXPECT_EQ(entry.dblRate, 0.5);
    EXPECT_EQ(WriteNumber(resource.Get(), 5, 7), S_OK);
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MATERIAL2>(resource).dblRate, 0.7);
    EXPECT_DOUBLE_EQ(entry.dblRate, 0.7);
    EXPECT_EQ(WriteText(resource.Get(), 0, L"M2"), S_OK);
    EXPECT_EQ(std::wstring(entry.wcCode), L"M2");
    EXPECT_EQ(WriteInt(resource.Get(), 6, 1), S_OK) << "a rate's material may be accounted";
    EXPECT_EQ(entry.fUsed, UM_USED);
    EXPECT_EQ(Read(resource.Get(), 6)->GetInt(), 1);
    EXPECT_EQ(QueryAs<IQVEnumCellAssociation>(Read(resource.Get(), 6))->GetCount(), 7);
}

TEST_F(CellsTest, TheMachinistsWageOfARatesMachineKeepsTheRatesListOfWagesInStep)
{
    const auto rate = AddRate();
    EXP_MACHINE2 record{};
    record.iPos = 4;
    std::wcscpy(record.wcCode, L"K-1");
    record.dblMachSalary = 7;
    const auto machine = AddRecordLine(LT_MACHINE_RESOURCE, record);
    Field(machine.Get(), LineField::ParentRate).SetInt(rate->GetLineID());
    EXPRES_ITEM item{};
    item.iPos = 4;
    std::wcscpy(item.wcCode, L"K-1");
    item.dblMachSalary = 7;
    table.ResourceState().m_lstExpRes[rate->GetLineID()] = {item};
    const EXPRES_ITEM& listed = table.ResourceState().m_lstExpRes[rate->GetLineID()][0];
    SetMasterPropertyInt(&table, Property::MachinistSalaryByAverageGrade, 0);

    EXPECT_EQ(WriteNumber(machine.Get(), 14, 7), S_FALSE);
    EXPECT_EQ(WriteNumber(machine.Get(), 14, 8.5), S_OK);
    EXPECT_EQ(RecordOf<EXP_MACHINE2>(machine).dblMachSalary, 8.5);
    EXPECT_EQ(listed.dblMachSalary, 8.5);

    // While the wages come from the average grade the list is the master's own.
    SetMasterPropertyInt(&table, Property::MachinistSalaryByAverageGrade, 1);
    EXPECT_EQ(WriteNumber(machine.Get(), 14, 9), S_OK);
    EXPECT_EQ(RecordOf<EXP_MACHINE2>(machine).dblMachSalary, 9.0);
    EXPECT_EQ(listed.dblMachSalary, 8.5);
}

TEST_F(CellsTest, AJobKindOfALineIsWrittenOnlyWhereTheOptionsAllowIt)
{
    const auto material = AddMaterialLine();
    table.Options().jobKindOptions &= ~SELECT_EXPENSE_INDICIAL;
    const auto editor = Read(material.Get(), 7);
    ASSERT_TRUE(editor);
    EXPECT_EQ(table.SetCellValue(material.Get(), 7, editor.Get()), E_FAIL);
    table.Options().jobKindOptions |= SELECT_EXPENSE_INDICIAL;
    EXPECT_EQ(table.SetCellValue(material.Get(), 7, editor.Get()), S_FALSE) << "the same job kind";

    // Without a reference base to choose from, the edit button stores nothing.
    EXPECT_EQ(table.EditCell(material.Get(), 7, editor.Get()), S_FALSE);
    const auto price = Read(material.Get(), 3);
    price->SetDouble(12.5);
    EXPECT_EQ(table.EditCell(material.Get(), 3, price.Get()), S_OK);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(material).dblPrice, 12.5);
}

TEST_F(CellsTest, ANewJobKindIsStoredAndOnlyARateTellsTheDocument)
{
    devhost::ReferenceServer server;
    table.Options().jobKindOptions |= SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    const struct
    {
        ComPtr<IFormLine> line;
        int32_t column;
        size_t notices;
    } cases[] = {
        {AddRate(), 7, 1},
        {AddRate(), 8, 1},
        {Insert({kZevuLineTypeBase + LT_MACHINE, 0, 0}), 8, 0},
        {AddMaterialLine(), 7, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "column " << each.column << " of line " << each.line->GetLineID());
        const auto write = [&](const wchar_t* name) {
            const auto editor = Read(each.line.Get(), each.column);
            const auto cell = QueryAs<IJobKindCellData>(editor);
            cell->SetJobKindID(devhost::sample::kEarthWorksId);
            cell->SetJobKindType(1);
            cell->SetJobKindName(MakeHostText(name).Get());
            return table.SetCellValue(each.line.Get(), each.column, editor.Get());
        };
        const auto stored = [&] {
            JOBKIND_RECORD kind{};
            const auto data = QueryAs<IJobKindData>(each.line);
            each.column == 7 ? data->GetIndexingJobKind(&kind) : data->GetIndirectJobKind(&kind);
            return kind.iID;
        };
        const size_t before = Pending(Notice::RateJobKindChanged);

        EXPECT_EQ(write(L"Земляные работы"), S_OK);
        EXPECT_EQ(stored(), devhost::sample::kEarthWorksId);
        EXPECT_EQ(Pending(Notice::RateJobKindChanged), before + each.notices);
        EXPECT_EQ(write(L"Земляные работы"), S_FALSE) << "the same job kind";
        EXPECT_EQ(Pending(Notice::RateJobKindChanged), before + each.notices);
        EXPECT_EQ(write(L"земляные работы"), S_OK) << "a name in other letters is another job kind";
    }
}

/// A job-kind editor whose name takes with the answer given, as one that knew the name already answers
/// S_FALSE.
class NamingJobKindCell : public devhost::CellValue
{
public:
    explicit NamingJobKindCell(HRESULT answer)
        : CellValue(devhost::ValueClass::General, true), m_answer(answer)
    {
    }
    HRESULT STDMETHODCALLTYPE SetJobKindName(IHostText* name) override
    {
        CellValue::SetJobKindName(name);
        return m_answer;
    }

private:
    HRESULT m_answer;
};

TEST_F(CellsTest, AJobKindReadIntoItsCellIsAnsweredOnlyByTheEditorsFailure)
{
    HRESULT answer = S_OK;
    host.Offer(*table.GetColumnInfo(7)->pEditorClass,
               MakeCom<ClassFactory>([&](IUnknown*, REFIID iid, void** result) {
                   return MakeCom<NamingJobKindCell>(answer)->QueryInterface(iid, result);
               }));
    for (const auto& line : {AddRate(), AddMaterialLine()}) {
        SCOPED_TRACE(testing::Message() << "line " << line->GetLineID());
        answer = S_FALSE;
        Read(line.Get(), 7, S_OK);
        answer = E_ACCESSDENIED;
        Read(line.Get(), 7, E_ACCESSDENIED);
    }
}

/// The table, whose rebuild of a rate's job-kind coefficients and assignment of a line's job kind fail.
class RefusingTable : public CExpenseTabrelon
{
public:
    HRESULT UpdateLineIndexingFactors(IFormLine*, IJobKindCellData*) override { return E_ACCESSDENIED; }
    HRESULT AssignIndirectJobKind(IFormLine*, JOBKIND_RECORD, IJobKindData*, bool) override
    {
        return E_ACCESSDENIED;
    }
};

/// A job-kind editor that cannot tell the type of its job kind.
class TypelessJobKindCell : public devhost::CellValue
{
public:
    TypelessJobKindCell() : CellValue(devhost::ValueClass::General, true) {}
    HRESULT STDMETHODCALLTYPE GetJobKindType(int32_t*) override { return E_ACCESSDENIED; }
};

TEST_F(HostTest, AJobKindThatDoesNotTakeIsAnsweredAndChangesNothing)
{
    const auto object = MakeCom<CMasterObject<RefusingTable>>();
    CQVKMaster& refusing = form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
    refusing.InitNew();
    const auto rate = form.InsertLine(refusing, -1, {kZevuLineTypeBase + LT_EXPENSE, 0, 0});
    const auto machine = form.InsertLine(refusing, -1, {kZevuLineTypeBase + LT_MACHINE, 0, 0});
    const auto before = document->PendingNotices().size();

    const auto cell = MakeCom<devhost::CellValue>(devhost::ValueClass::General, true);
    cell->SetJobKindID(12);
    cell->SetJobKindType(1);
    cell->SetJobKindName(MakeHostText(L"Земляные работы").Get());
    EXPECT_EQ(refusing.SetCellValue(rate.Get(), 7, static_cast<IJobKindCellData*>(cell.Get())),
              E_ACCESSDENIED);
    EXPECT_EQ(refusing.SetCellValue(machine.Get(), 8, static_cast<IJobKindCellData*>(cell.Get())),
              E_ACCESSDENIED);
    EXPECT_EQ(document->PendingNotices().size(), before) << "no notice of a job kind that did not take";

    // A cell that cannot be read in full is no job kind to assign.
    const auto typeless = MakeCom<TypelessJobKindCell>();
    typeless->SetJobKindID(12);
    EXPECT_EQ(refusing.SetCellValue(machine.Get(), 7, static_cast<IJobKindCellData*>(typeless.Get())),
              E_ACCESSDENIED);
    JOBKIND_RECORD kept{};
    ASSERT_EQ(QueryAs<IJobKindData>(machine)->GetIndexingJobKind(&kept), S_OK);
    EXPECT_NE(kept.iID, 12);
}

/// A line of the host that refuses a change of its flags.
class StubbornLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE SetCalcFlags(uint32_t, uint32_t) override { return E_ACCESSDENIED; }
};

/// An editor that gives no text.
class MuteCell : public devhost::CellValue
{
public:
    MuteCell() : CellValue(devhost::ValueClass::General) {}
    HRESULT STDMETHODCALLTYPE GetText(IHostText**) override { return E_ACCESSDENIED; }
};

TEST_F(CellsTest, ALineOrEditorThatRefusesIsAnsweredAndNothingIsStored)
{
    const auto transport = MakeCom<StubbornLine>();
    transport->InitLine(kZevuLineTypeBase + LT_TRANSPORT, 0, 0, 0);
    EXP_MATERIAL2 record{};
    _EXTENDED_DATA data = MakeBlockData(record);
    ThrowIfFailed(transport->SetData(&data));
    const auto option = MakeCom<devhost::CellValue>(devhost::ValueClass::General);
    option->SetInt(0x8);
    EXPECT_EQ(table.SetCellValue(transport.Get(), 16, static_cast<IQVDateCellData*>(option.Get())),
              E_ACCESSDENIED);

    const auto rate = Insert({kZevuLineTypeBase + LT_EXPENSE, 0, 0});
    std::vector<_EXTENDED_DATA> materials(1);
    materials[0].iType = RecordType::Material;
    materials[0].Material.iPos = 1;
    std::wcscpy(materials[0].Material.wcCode, L"M1");
    _EXTENDED_DATA rateData{};
    rateData.iType = RecordType::Expense;
    rateData.Expense.iMaterialCount = 1;
    rateData.Expense.pMaterials = materials.data();
    ThrowIfFailed(rate->SetData(&rateData));
    EXP_MATERIAL2 shown{};
    shown.iPos = 1;
    std::wcscpy(shown.wcCode, L"M1");
    const auto resource = AddRecordLine(LT_RESOURCE, shown);
    const size_t before = Pending(Notice::LineChanged);
    const auto mute = MakeCom<MuteCell>();
    EXPECT_EQ(table.SetCellValue(resource.Get(), 0, static_cast<IQVDateCellData*>(mute.Get())),
              E_ACCESSDENIED);
    EXPECT_EQ(std::wstring(RecordOf<EXP_MATERIAL2>(resource).wcCode), L"M1");
    EXPECT_EQ(Pending(Notice::LineChanged), before);
}

TEST_F(CellsTest, AStoredComponentThatIsANumberIsRoundedOnlyWhenAskedTo)
{
    const auto rate = AddRate();
    Rate(rate).dblSalary = 10.4567;
    table.RoundRateComponent(rate.Get(), 1, "12,5", 0, 2, 0x10000);
    EXPECT_EQ(Rate(rate).dblSalary, 10.4567) << "mode 0";
    table.RoundRateComponent(rate.Get(), 1, "12,5", 1, 2, 0);
    EXPECT_EQ(Rate(rate).dblSalary, 10.4567) << "not asked for";
    table.RoundRateComponent(rate.Get(), 1, "12,5", 1, 2, 0x10000);
    EXPECT_DOUBLE_EQ(Rate(rate).dblSalary, 10.46);
    table.RoundRateComponent(rate.Get(), 1, "a+b", 1, 0, 0x10000);
    EXPECT_DOUBLE_EQ(Rate(rate).dblSalary, 10.46) << "a formula";
    EXPECT_EQ(table.GetDefaultDigits("Money", 2), 2);
}

TEST_F(CellsTest, AMachineIsFoundOnlyUnderItsOwnRate)
{
    const auto first = AddRate();
    // A text line among the rate's lines does not end them.
    Insert({kZevuLineTypeBase + LT_TEXT, 0, 0});
    EXP_MACHINE2 shown{};
    std::wcscpy(shown.wcCode, L"K1");
    shown.iPos = 1;
    shown.dblRate = 0.5;
    const auto line = AddRecordLine(LT_MACHINE_RESOURCE, shown);
    const auto second = AddRate();
    EXP_MACHINE2 later = shown;
    std::wcscpy(later.wcCode, L"K2");
    AddRecordLine(LT_MACHINE_RESOURCE, later);

    EXPENSE_MACHINE machine{};
    std::wcscpy(machine.wcCode, L"K1");
    machine.iPos = 1;
    machine.dblRate = 0.5;
    EXP_MACHINE2* found = nullptr;
    ASSERT_TRUE(table.FindMachineResourceLine(first->GetLineID(), machine, &found));
    EXPECT_EQ(found, &RecordOf<EXP_MACHINE2>(line));
    std::wcscpy(machine.wcCode, L"K2");
    found = nullptr;
    EXPECT_FALSE(table.FindMachineResourceLine(first->GetLineID(), machine, &found)) << "under the next rate";
    EXPECT_TRUE(table.FindMachineResourceLine(second->GetLineID(), machine, &found));

    // A line whose record is shorter than a full machine record is not handed out as one.
    const auto third = AddRate();
    EXPENSE_MACHINE older{};
    std::wcscpy(older.wcCode, L"K3");
    older.iPos = 1;
    older.dblRate = 0.5;
    AddRecordLine(LT_MACHINE_RESOURCE, older);
    std::wcscpy(machine.wcCode, L"K3");
    found = nullptr;
    EXPECT_FALSE(table.FindMachineResourceLine(third->GetLineID(), machine, &found));
    EXPECT_EQ(found, nullptr);

    // A material line ends the lines of the rate above it.
    const auto fourth = AddRate();
    AddMaterialLine();
    std::wcscpy(later.wcCode, L"K4");
    AddRecordLine(LT_MACHINE_RESOURCE, later);
    std::wcscpy(machine.wcCode, L"K4");
    EXPECT_FALSE(table.FindMachineResourceLine(fourth->GetLineID(), machine, &found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(CellsTest, AMachineSearchPassesOverLinesOtherThanARateOrAFreeResourceAndStopsAtThose)
{
    const auto rate = AddRate();
    AddMaterialLine(LT_RESOURCE);
    Insert({kZevuLineTypeBase + LT_TEXT, 0, 0});
    EXP_MACHINE2 shown{};
    std::wcscpy(shown.wcCode, L"K1");
    shown.iPos = 2;
    const auto line = AddRecordLine(LT_MACHINE_RESOURCE, shown);
    EXPENSE_MACHINE machine{};
    std::wcscpy(machine.wcCode, L"K1");
    machine.iPos = 2;
    EXP_MACHINE2* found = nullptr;
    ASSERT_TRUE(table.FindMachineResourceLine(rate->GetLineID(), machine, &found)) << "past a text line";
    EXPECT_EQ(found, &RecordOf<EXP_MACHINE2>(line));

    // Names compare as the code page shows them: a name that went through it still finds its line.
    std::wcscpy(RecordOf<EXP_MACHINE2>(line).wcName, L"Кран \u4E00");
    std::wcscpy(machine.wcName, L"Кран ?");
    found = nullptr;
    ASSERT_TRUE(table.FindMachineResourceLine(rate->GetLineID(), machine, &found)) << "in the code page";
    EXPECT_EQ(found, &RecordOf<EXP_MACHINE2>(line));
    std::wcscpy(machine.wcName, L"Кран");
    EXPECT_FALSE(table.FindMachineResourceLine(rate->GetLineID(), machine, &found)) << "another name";
    machine.wcName[0] = L'\0';

    const auto next = AddRate();
    AddMaterialLine();
    AddRecordLine(LT_MACHINE_RESOURCE, shown);
    found = nullptr;
    EXPECT_FALSE(table.FindMachineResourceLine(next->GetLineID(), machine, &found)) << "past a free material";
    EXPECT_EQ(found, nullptr);
}

} // namespace
