// What the host sees of a cost table through the module as it loads it: the columns and cells of every kind
// of line, the conditions of its lines, the line objects and their enumerators, and the rates of IExpenses;
// objects that it keeps after the table went; and the module, free to go once all of them are let go.

#include "common/extended_data.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "devhost/module_dll.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/external_part.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_values.h"
#include "host/line_kinds.h"
#include "host/line_objects.h"
#include "host/oledb_output.h"
#include "master/zevu/zevu_line_types.h"
#include "tests/master/zevu/grid_helpers.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <map>
#include <variant>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

_EXTENDED_DATA Entry(int type, const wchar_t* code, int position, double rate, int used = UM_USED)
{
    _EXTENDED_DATA entry{};
    entry.iType = type;
    if (type == RecordType::Labour) {
        std::wcscpy(entry.Labour.wcCode, code);
        entry.Labour.iPos = static_cast<int16_t>(position);
        entry.Labour.dblCost = rate;
        entry.Labour.dblPrice = 7.5;
    } else {
        // A machine's fields lie where a material's do.
        std::wcscpy(entry.Material.wcCode, code);
        std::wcscpy(entry.Material.wcName, code);
        entry.Material.iPos = static_cast<int16_t>(position);
        entry.Material.dblRate = rate;
        entry.Material.dblPrice = 10;
        if (type == RecordType::Material)
            entry.Material.fUsed = static_cast<uint8_t>(used);
    }
    return entry;
}

/// A mixed table, line by line as the host shows it.
class HostViewTest : public HostTest
{
protected:
    HostViewTest()
    {
        rate = AddRate(L"Е1-1", 2,
                       {Entry(RecordType::Material, L"M-1", 5, 1.1, UM_UNUSED),
                        Entry(RecordType::Material, L"M-2", 6, 2.0, UM_USED)},
                       {Entry(RecordType::Machine, L"K-1", 4, 0.2)},
                       {Entry(RecordType::Labour, L"1", 1, 1.5), Entry(RecordType::Labour, L"NR", 2, 9),
                        Entry(RecordType::Labour, L"2", 3, 0.5)});
        EXP_MATERIAL2 shownMaterial{};
        std::wcscpy(shownMaterial.wcCode, L"M-1");
        shownMaterial.iPos = 5;
        shownMaterial.liExpenceLineID = rate->GetLineID();
        shownMaterial.dblRate = 1.1;
        shownMaterial.dblQuantity = 2.2;
        shownMaterial.fUsed = UM_UNUSED;
        materialOfRate = AddRecordLine(LT_RESOURCE, 0, shownMaterial);
        EXP_MACHINE2 shownMachine{};
        std::wcscpy(shownMachine.wcCode, L"K-1");
        shownMachine.iPos = 4;
        shownMachine.dblRate = 0.2;
        shownMachine.dblPrice = 10;
        shownMachine.dblMachSalary = 7;
        machineOfRate = AddRecordLine(LT_MACHINE_RESOURCE, 0, shownMachine);
        static_cast<devhost::FormLine*>(machineOfRate.Get())
            ->Field(LineField::ParentRate)
            .SetInt(rate->GetLineID());

        materialLine = AddMaterialLine(LT_MATERIAL, 0, L"П-1", UM_UNUSED_BASE);
        EXP_MACHINE2 machine{};
        std::wcscpy(machine.wcCode, L"К-2");
        machine.fUsed = UM_UNUSED_BASE;
        machine.dblQuantity = 3;
        machineLine = AddRecordLine(LT_MACHINE, 0, machine);
        transport = AddMaterialLine(LT_TRANSPORT, 0, L"ТР-1", UM_USED);
        loading = AddMaterialLine(LT_LOAD_UNLOAD, 0, L"ПГ-1", UM_USED);
        unloading = AddMaterialLine(LT_LOAD_UNLOAD, 1, L"РГ-1", UM_USED);
        materialRate = AddRate(L"Б-1", 1, {}, {}, {});
        materialRate->GetData()->Expense.dblSalary = 0;
        materialRate->GetData()->Expense.dblMachines = 0;
        materialRate->GetData()->Expense.dblMachSalary = 0;
        factorLine = Insert(LT_FACTOR, 0);
        total = Insert(LT_TOTAL, 0);
    }

    ComPtr<IFormLine> Insert(int kind, int variant)
    {
        return form.InsertLine(table, -1, {kZevuLineTypeBase + kind, 0, variant});
    }

    ComPtr<IFormLine> AddRate(const wchar_t* code, double quantity, std::vector<_EXTENDED_DATA> materials,
                              std::vector<_EXTENDED_DATA> machines, std::vector<_EXTENDED_DATA> labour)
    {
        const auto line = Insert(LT_EXPENSE, 0);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        SINGLE_EXPENSE& record = data.Expense;
        std::wcscpy(record.wcCode, code);
        std::wcscpy(record.wcName, L"Кладка");
        std::wcscpy(record.wcUnit, L"м3");
        record.dblDirectCost = 100;
        record.dblSalary = 20;
        record.dblMachines = 30;
        record.dblMachSalary = 4;
        record.dblMaterials = 150;
        record.dblMachLabourFactor = 1;
        record.dblQuantity = quantity;
        record.iMaterialCount = static_cast<int>(materials.size());
        record.pMaterials = materials.empty() ? nullptr : materials.data();
        record.iMachineCount = static_cast<int>(machines.size());
        record.pMachines = machines.empty() ? nullptr : machines.data();
        record.iLabourCount = static_cast<int>(labour.size());
        record.pLabourCosts = labour.empty() ? nullptr : labour.data();
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    template <class Record>
    ComPtr<IFormLine> AddRecordLine(int kind, int variant, Record record)
    {
        const auto line = Insert(kind, variant);
        _EXTENDED_DATA data = MakeBlockData(record);
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    ComPtr<IFormLine> AddMaterialLine(int kind, int variant, const wchar_t* code, int used)
    {
        EXP_MATERIAL2 material{};
        std::wcscpy(material.wcCode, code);
        material.fUsed = static_cast<uint8_t>(used);
        material.dblQuantity = 3;
        material.dblRate = 2.5;
        return AddRecordLine(kind, variant, material);
    }

    ComPtr<IExpenseMaster> Model() { return QueryAs<IExpenseMaster>(&table); }

    size_t Pending(int32_t kind) const
    {
        size_t count = 0;
        for (const devhost::NoticeRecord& notice : document->PendingNotices())
            count += notice.kind == kind;
        return count;
    }

    std::vector<int> States(IFormLine* line, std::vector<GUID> commands)
    {
        const auto list = MakeCom<StateList>(std::move(commands));
        EXPECT_EQ(table.FilterLineCommands(line, list.Get()), S_OK);
        return list->States();
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<IFormLine> rate, materialOfRate, machineOfRate, materialLine, machineLine, transport, loading,
        unloading, materialRate, factorLine, total;
};

TEST_F(HostViewTest, EachKindOfLineShowsItsColumnsAndReadsEachOfThem)
{
    const struct
    {
        IFormLine* line;
        std::vector<int32_t> columns;
    } cases[] = {
        {rate.Get(), {0, 1, 2, 17, 18, 19, 20, 21, 22, 23, 24, 25, 5, 26, 7, 8, 9, 10, 11}},
        {materialOfRate.Get(), {0, 1, 2, 3, 4, 13, 5, 6, 9, 10, 11}},
        {machineOfRate.Get(), {0, 1, 2, 3, 14, 13, 9, 10, 11}},
        {materialLine.Get(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {machineLine.Get(), {0, 1, 2, 3, 14, 5, 15, 7, 8, 9, 10, 11}},
        {transport.Get(), {0, 1, 2, 3, 5, 16, 7, 8, 9, 10, 11}},
        {loading.Get(), {0, 1, 2, 3, 5, 27, 16, 7, 8, 9, 10, 11}},
        {unloading.Get(), {0, 1, 2, 3, 5, 27, 16, 7, 8, 9, 10, 11}},
        {factorLine.Get(), {9, 10, 11}},
        {total.Get(), {9, 10, 11}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.line->GetLineID());
        EXPECT_THAT(ColumnIds(table, each.line), ElementsAreArray(each.columns));
        for (const int32_t column : each.columns) {
            ComPtr<IQVCellData> editor;
            EXPECT_EQ(table.GetCellValue(each.line, column, editor.Put()), S_OK) << "column " << column;
            EXPECT_TRUE(editor);
        }
    }
    EXPECT_EQ(ColumnIds(table, Insert(LT_EXPENSE, 1).Get())[0], 12)
        << "an automatic rate shows its code read-only";
}

/// A value typed into a cell: a text, a number, a list code or check state, or a job kind.
struct JobKind
{
    int32_t id;
    int32_t type;
    const wchar_t* name;
};
using Typed = std::variant<const wchar_t*, double, int32_t, JobKind>;

TEST_F(HostViewTest, EveryCellIsReadWrittenAndWrittenAgainWithItsAnswerAndNotice)
{
    const auto type = [](IQVCellData* editor, const Typed& value) {
        if (const auto* text = std::get_if<const wchar_t*>(&value))
            editor->SetText(*text);
        else if (const auto* number = std::get_if<double>(&value))
            editor->SetDouble(*number);
        else if (const auto* code = std::get_if<int32_t>(&value))
            editor->SetInt(*code);
        else {
            const JobKind& jobKind = std::get<JobKind>(value);
            const auto cell = QueryAs<IJobKindCellData>(editor);
            ASSERT_TRUE(cell);
            cell->SetJobKindID(jobKind.id);
            cell->SetJobKindType(jobKind.type);
            cell->SetJobKindName(MakeHostText(jobKind.name).Get());
        }
    };
    const auto shown = [](IQVCellData* editor, const Typed& value) {
        if (std::holds_alternative<const wchar_t*>(value)) {
            IHostText* text = nullptr;
            editor->GetText(&text);
            return TakeText(text) == std::get<const wchar_t*>(value);
        }
        if (const auto* number = std::get_if<double>(&value))
            return editor->GetDouble() == *number;
        if (const auto* code = std::get_if<int32_t>(&value))
            return editor->GetInt() == *code;
        int32_t id = 0;
        QueryAs<IJobKindCellData>(editor)->GetJobKindID(&id);
        return id == std::get<JobKind>(value).id;
    };

    // Each value differs from the line's: the first write stores it, the second meets it stored.
    const JobKind earthworks{12, 1, L"Земляные работы"};
    const struct Case
    {
        IFormLine* line;
        int32_t column;
        Typed value;
        HRESULT again;      ///< The answer to the second write of the same value.
        int changes;        ///< The notices of a changed line the two writes send.
        int jobKindChanges; ///< And those of a rate's changed job kind.
    } cases[] = {
        {rate.Get(), 0, L"Е1-2", S_FALSE, 1, 0},
        {rate.Get(), 1, L"Кладка стен", S_FALSE, 1, 0},
        {rate.Get(), 2, L"м2", S_FALSE, 1, 0},
        {rate.Get(), 17, 101.0, S_FALSE, 1, 0},
        {rate.Get(), 18, 21.0, S_FALSE, 1, 0},
        {rate.Get(), 19, 31.0, S_FALSE, 1, 0},
        {rate.Get(), 20, 5.0, S_FALSE, 1, 0},
        {rate.Get(), 21, 151.0, S_FALSE, 1, 0},
        {rate.Get(), 22, 1.75, S_OK, 1, 0}, // the labour hours of every entry of the code
        {rate.Get(), 23, 0.75, S_OK, 1, 0},
        {rate.Get(), 24, 1.2, S_FALSE, 1, 0},
        {rate.Get(), 25, L"Кладка и расшивка швов", S_FALSE, 0, 0},
        {rate.Get(), 5, 3.0, S_OK, 2, 0}, // the quantity is stored whatever it was
        {rate.Get(), 26, int32_t{0}, S_FALSE, 0, 0},
        {rate.Get(), 7, earthworks, S_FALSE, 0, 1},
        {rate.Get(), 8, earthworks, S_FALSE, 0, 1},
        {materialOfRate.Get(), 0, L"M-9", S_FALSE, 1, 0},
        {materialOfRate.Get(), 1, L"Цемент", S_FALSE, 1, 0},
        {materialOfRate.Get(), 2, L"т", S_FALSE, 1, 0},
        {materialOfRate.Get(), 3, 11.0, S_FALSE, 1, 0},
        {materialOfRate.Get(), 4, 12.0, S_FALSE, 1, 0},
        {materialOfRate.Get(), 13, 0.5, S_FALSE, 1, 0},
        {materialOfRate.Get(), 5, 7.0, S_FALSE, 1, 0},
        {materialOfRate.Get(), 6, int32_t{1}, S_FALSE, 1, 0},
        {machineOfRate.Get(), 0, L"K-9", S_FALSE, 1, 0},
        {machineOfRate.Get(), 1, L"Кран", S_FALSE, 1, 0},
        {machineOfRate.Get(), 2, L"маш.-ч", S_FALSE, 1, 0},
        {machineOfRate.Get(), 3, 81.0, S_FALSE, 1, 0},
        {machineOfRate.Get(), 13, 0.3, S_FALSE, 1, 0},
        {machineOfRate.Get(), 14, 8.0, S_FALSE, 1, 0},
        {materialLine.Get(), 0, L"П-2", S_FALSE, 1, 0},
        {materialLine.Get(), 1, L"Песок", S_FALSE, 1, 0},
        {materialLine.Get(), 2, L"м3", S_FALSE, 1, 0},
        {materialLine.Get(), 3, 45.5, S_FALSE, 1, 0},
        {materialLine.Get(), 4, 40.0, S_FALSE, 1, 0},
        {materialLine.Get(), 5, 4.0, S_FALSE, 1, 0},
        {materialLine.Get(), 6, int32_t{15}, S_FALSE, 1, 0},
        {materialLine.Get(), 7, earthworks, S_FALSE, 0, 0},
        {materialLine.Get(), 8, earthworks, S_FALSE, 0, 0},
        {machineLine.Get(), 0, L"К-3", S_FALSE, 1, 0},
        {machineLine.Get(), 1, L"Экскаватор", S_FALSE, 1, 0},
        {machineLine.Get(), 2, L"маш.-ч", S_FALSE, 1, 0},
        {machineLine.Get(), 3, 90.0, S_FALSE, 1, 0},
        {machineLine.Get(), 14, 6.0, S_FALSE, 1, 0},
        {machineLine.Get(), 5, 4.0, S_FALSE, 1, 0},
        {machineLine.Get(), 15, int32_t{0}, S_FALSE, 1, 0},
        {machineLine.Get(), 8, earthworks, S_FALSE, 0, 0},
        {transport.Get(), 0, L"ТР-2", S_FALSE, 1, 0},
        {transport.Get(), 3, 5.0, S_FALSE, 1, 0},
        {transport.Get(), 5, 4.0, S_OK, 2, 0},
        {transport.Get(), 16, int32_t{0x8}, S_FALSE, 0, 0},
        {transport.Get(), 7, earthworks, S_FALSE, 0, 0},
        {loading.Get(), 5, 4.0, S_OK, 2, 0},
        {loading.Get(), 27, 1.5, S_FALSE, 1, 0},
        {loading.Get(), 16, int32_t{0x20}, S_FALSE, 0, 0},
        {unloading.Get(), 2, L"т", S_FALSE, 1, 0},
        {unloading.Get(), 27, 1.5, S_FALSE, 1, 0},
        {unloading.Get(), 16, int32_t{0x4000}, S_FALSE, 0, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "line " << each.line->GetLineID() << ", column " << each.column);
        const size_t changes = Pending(Notice::LineChanged);
        const size_t jobKindChanges = Pending(Notice::RateJobKindChanged);
        for (const HRESULT expected : {S_OK, each.again}) {
            ComPtr<IQVCellData> editor;
            ASSERT_EQ(table.GetCellValue(each.line, each.column, editor.Put()), S_OK);
            type(editor.Get(), each.value);
            EXPECT_EQ(table.SetCellValue(each.line, each.column, editor.Get()), expected);
        }
        ComPtr<IQVCellData> reread;
        ASSERT_EQ(table.GetCellValue(each.line, each.column, reread.Put()), S_OK);
        EXPECT_TRUE(shown(reread.Get(), each.value)) << "the line shows what was written";
        EXPECT_EQ(Pending(Notice::LineChanged) - changes, static_cast<size_t>(each.changes));
        EXPECT_EQ(Pending(Notice::RateJobKindChanged) - jobKindChanges,
                  static_cast<size_t>(each.jobKindChanges));
    }

    // Both places of a rate's resource took the writes.
    const SINGLE_EXPENSE& record = rate->GetData()->Expense;
    EXPECT_EQ(std::wstring(record.pMaterials[0].Material.wcCode), L"M-9");
    EXPECT_EQ(record.pMaterials[0].Material.fUsed, UM_USED);
    EXPECT_DOUBLE_EQ(record.pMaterials[0].Material.dblRate, 7.0 / 3.0) << "the quantity 7 of a rate of 3";
    EXPECT_EQ(record.pMachines[0].Machine.dblPrice, 81.0);
    EXPECT_EQ(record.pLabourCosts[1].Labour.dblCost, 9.0) << "labour of another code stays";
}

TEST_F(HostViewTest, CellsThatTheLineDoesNotTakeAnswerAsTheyMust)
{
    ComPtr<IQVCellData> editor;
    ASSERT_EQ(table.GetCellValue(rate.Get(), 12, editor.Put()), S_OK);
    const struct
    {
        IFormLine* line;
        int32_t column;
        Typed value;
        HRESULT result;
    } cases[] = {
        {rate.Get(), 12, L"X", E_NOTIMPL},            // the code shown read-only is not written
        {rate.Get(), 28, L"X", E_FAIL},               // no such column
        {materialLine.Get(), 13, 1.0, E_NOTIMPL},     // a column the line does not show
        {materialLine.Get(), 6, int32_t{1}, E_FAIL},  // a rate's material only is accounted
        {machineLine.Get(), 15, int32_t{3}, E_FAIL},  // not a machine status
        {transport.Get(), 16, int32_t{0x20}, E_FAIL}, // an option of loading
        {loading.Get(), 16, int32_t{0x100}, E_FAIL},  // the unloading total
        {unloading.Get(), 16, int32_t{0x80}, E_FAIL}, // the loading total
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "line " << each.line->GetLineID() << ", column " << each.column);
        // Any editor will do: the cells read only its value.
        ComPtr<IQVCellData> cell;
        ASSERT_EQ(table.GetCellValue(transport.Get(), 3, cell.Put()), S_OK);
        if (const auto* code = std::get_if<int32_t>(&each.value))
            cell->SetInt(*code);
        else if (const auto* number = std::get_if<double>(&each.value))
            cell->SetDouble(*number);
        else
            cell->SetText(std::get<const wchar_t*>(each.value));
        EXPECT_EQ(table.SetCellValue(each.line, each.column, cell.Get()), each.result);
    }
    ComPtr<IQVCellData> none;
    EXPECT_EQ(table.GetCellValue(materialLine.Get(), 13, none.Put()), E_NOTIMPL);
    EXPECT_FALSE(none) << "no editor for a cell the line does not show";
    EXPECT_EQ(table.SetCellValue(nullptr, 0, editor.Get()), E_INVALIDARG);

    // The edit button of a job kind finds no base to choose from here, and stores nothing; of any other
    // column it writes the cell.
    ComPtr<IQVCellData> jobKind;
    ASSERT_EQ(table.GetCellValue(rate.Get(), 7, jobKind.Put()), S_OK);
    EXPECT_EQ(table.EditCell(rate.Get(), 7, jobKind.Get()), S_FALSE);
    ComPtr<IQVCellData> price;
    ASSERT_EQ(table.GetCellValue(transport.Get(), 3, price.Put()), S_OK);
    price->SetDouble(17.5);
    EXPECT_EQ(table.EditCell(transport.Get(), 3, price.Get()), S_OK);
    ComPtr<IQVCellData> reread;
    ASSERT_EQ(table.GetCellValue(transport.Get(), 3, reread.Put()), S_OK);
    EXPECT_EQ(reread->GetDouble(), 17.5);
}

TEST_F(HostViewTest, TheConditionsOfEachLineAreItsOwn)
{
    const GUID rateKind = MakeGuid("663AF74D-3749-4EA1-98DA-604343C7074A");
    const GUID materialKind = MakeGuid("299E6F0A-FEDB-4179-ACE4-E74A4D94F87B");
    const GUID machineKind = MakeGuid("2A25B3DA-4881-48A1-93B8-54A40861E9B5");
    const GUID loadingKind = MakeGuid("A0848D70-4144-47F3-945A-23AE07E4E996");
    const GUID resourceOfRate = MakeGuid("D749C219-2585-4DA1-8DAD-EDA0154741AA");
    const GUID factorKind = MakeGuid("96630076-8104-4938-85BA-6B312C7ED78C");
    const GUID totalKind = MakeGuid("AD9A0C7C-0FE2-4454-A21B-6F514B8E7A1E");
    const GUID unused = MakeGuid("DA8DA40A-61B9-4E58-AA1D-D4D869FE223E");
    const GUID unusedBase = MakeGuid("90401BBD-7CD2-464A-80BE-EE10AB4D6C42");
    const GUID machineUnusedBase = MakeGuid("CED1D119-9E5C-4813-BD9A-8791879C1238");
    const GUID transportTotal = MakeGuid("147E97EB-4755-4BB6-B119-28891E56F9CB");
    const GUID loadingTotal = MakeGuid("26AFC313-21A8-43FF-8964-DDF36AD4F884");
    const GUID noIndexingJobKind = MakeGuid("2D651B0E-5D7B-48CE-9E0D-F681CEC37758");
    const GUID zeroPrice = MakeGuid("7EE16001-4530-4D57-A888-110FB74831A5");
    const GUID noPackageCode = MakeGuid("D3B13312-9BE0-4E00-94E5-6356E3E1A96D");
    const GUID packageCode = MakeGuid("50DE1F15-27CD-4E22-914B-189C97872EAB");
    const GUID unknown = MakeGuid("11111111-2222-3333-4444-555555555555");
    static_cast<devhost::FormLine*>(loading.Get())->SetCalcFlags(0, 0x80);

    const std::vector<GUID> asked = {
        rateKind,          materialKind, machineKind,   loadingKind,       resourceOfRate, factorKind,
        totalKind,         unused,       unusedBase,    machineUnusedBase, transportTotal, loadingTotal,
        noIndexingJobKind, zeroPrice,    noPackageCode, packageCode,       unknown,        rateKind};
    const struct
    {
        IFormLine* line;
        std::vector<int> states;
    } cases[] = {
        // A rate without an indexation job kind while the options do not allow none; its price is 100.
        {rate.Get(), {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, 1, 0, -1, 1}},
        // A rate's material, whose price the master finds in its line's fields: none here.
        {materialOfRate.Get(), {-1, -1, -1, -1, 1, -1, -1, 1, -1, -1, -1, -1, -1, 1, 1, 0, -1, -1}},
        // A material of base prices, whose price is 0.
        {materialLine.Get(), {-1, 1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1, 1, 1, 1, 0, -1, -1}},
        {machineLine.Get(), {-1, -1, 1, -1, -1, -1, -1, -1, -1, 1, -1, -1, 1, 1, 1, 0, -1, -1}},
        // A new transport line goes into the total of transport, as the options say by default.
        {transport.Get(), {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, 1, 1, 1, 0, -1, -1}},
        {loading.Get(), {-1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 0, -1, -1}},
        {factorLine.Get(), {-1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 0, -1, -1}},
        {total.Get(), {-1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, 1, 0, -1, -1}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.line->GetLineID());
        EXPECT_THAT(States(each.line, asked), ElementsAreArray(each.states));
    }
    EXPECT_EQ(table.FilterLineCommands(rate.Get(), nullptr), E_INVALIDARG);
}

/// A material line whose record ends before the block that holds it does: what lies past the record is not
/// the line's.
class CutRecordLine : public devhost::FormLine
{
public:
    void* STDMETHODCALLTYPE GetRecord() override { return &block; }
    int32_t STDMETHODCALLTYPE GetRecordSize() override { return size; }

    EXP_MATERIAL2 block{};
    int32_t size = 0;
};

TEST_F(HostViewTest, AStatusIsAnsweredOnlyFromARecordThatHoldsIt)
{
    const GUID materialKind = MakeGuid("299E6F0A-FEDB-4179-ACE4-E74A4D94F87B");
    const GUID unused = MakeGuid("DA8DA40A-61B9-4E58-AA1D-D4D869FE223E");
    const GUID unusedBase = MakeGuid("90401BBD-7CD2-464A-80BE-EE10AB4D6C42");
    const GUID returnableOfNoBase = MakeGuid("657273E4-4168-4E5B-A1B7-E5C5DC7FFC4D");
    const auto line = MakeCom<CutRecordLine>();
    line->InitLine(kZevuLineTypeBase + LT_MATERIAL, 0, 0, 0);
    const std::vector<GUID> asked = {unused, unusedBase, returnableOfNoBase};

    // The oldest material lines hold the 681 bytes of a rate's material, the status their last.
    line->size = sizeof(EXPENSE_MATERIAL);
    line->block.fUsed = UM_UNUSED;
    EXPECT_THAT(States(line.Get(), asked), ElementsAre(1, -1, -1));
    line->block.fUsed = UM_BACK;
    EXPECT_THAT(States(line.Get(), asked), ElementsAre(-1, -1, 1));

    // A damaged one that ends before its status has none, whatever follows it.
    line->size = sizeof(EXPENSE_MATERIAL) - 1;
    EXPECT_THAT(States(line.Get(), asked), ElementsAre(-1, -1, -1));
    line->block.fUsed = UM_UNUSED;
    EXPECT_THAT(States(line.Get(), asked), ElementsAre(-1, -1, -1));
    EXPECT_THAT(States(line.Get(), {materialKind}), ElementsAre(1)) << "it is a material line all the same";
}

/// The codes an enumerator hands out until it stops, and the answers with which it stops.
template <class Enumerator, class Item>
std::pair<std::vector<std::wstring>, std::vector<HRESULT>> Walk(Enumerator* enumerator)
{
    std::vector<std::wstring> codes;
    for (;;) {
        ComPtr<Item> item;
        const HRESULT result = enumerator->Next(item.Put());
        if (result != S_OK) {
            EXPECT_FALSE(item);
            ComPtr<Item> again;
            return {codes, {result, enumerator->Next(again.Put())}};
        }
        IHostText* code = nullptr;
        if (const auto common = QueryAs<IExpDataCommon>(item))
            common->GetCode(&code);
        codes.push_back(TakeText(code));
    }
}

/// The interfaces of `wanted` that an object answers.
std::vector<std::string> Answered(IUnknown* object)
{
    const std::pair<const char*, IID> interfaces[] = {
        {"ISingleExpense", __uuidof(ISingleExpense)},
        {"IExpMaterial", __uuidof(IExpMaterial)},
        {"IExpMachine", __uuidof(IExpMachine)},
        {"IExpLabourCost", __uuidof(IExpLabourCost)},
        {"IExpTransportLoadUnLoad", __uuidof(IExpTransportLoadUnLoad)},
        {"IExpFactor", __uuidof(IExpFactor)},
        {"IExpResourceData", __uuidof(IExpResourceData)},
        {"IExpDataCommon", __uuidof(IExpDataCommon)},
        {"IExpDataLine", __uuidof(IExpDataLine)},
        {"ILineObject", IID_ILineObject},
        {"IEnumExpMaterials", __uuidof(IEnumExpMaterials)},
    };
    std::vector<std::string> names;
    for (const auto& [name, iid] : interfaces) {
        ComPtr<IUnknown> answer;
        if (SUCCEEDED(object->QueryInterface(iid, answer.PutVoid())))
            names.emplace_back(name);
    }
    return names;
}

TEST_F(HostViewTest, EveryEnumeratorWalksTheMixedTableAndEveryObjectAnswersItsInterfaces)
{
    const auto model = Model();
    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(model->EnumMaterials(materials.Put()), S_OK);
    const std::vector<HRESULT> ended = {E_FAIL, E_FAIL};
    EXPECT_EQ((Walk<IEnumExpMaterials, IExpMaterial>(materials.Get())),
              std::make_pair(std::vector<std::wstring>{L"M-1", L"M-2", L"П-1", L"Б-1"}, ended))
        << "the rate of materials only shows as one material";
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    ComPtr<IEnumExpMaterials> accounted;
    ASSERT_EQ(model->EnumMaterials(accounted.Put()), S_OK);
    EXPECT_EQ((Walk<IEnumExpMaterials, IExpMaterial>(accounted.Get()).first),
              (std::vector<std::wstring>{L"M-2", L"П-1", L"Б-1"}))
        << "without the unaccounted materials of rates";
    ASSERT_EQ(materials->Reset(), S_OK);
    EXPECT_EQ((Walk<IEnumExpMaterials, IExpMaterial>(materials.Get()).first.size()), 4u)
        << "an enumerator keeps the flags it was made with";

    ComPtr<IEnumExpMachines> machines;
    ASSERT_EQ(model->EnumMachines(machines.Put()), S_OK);
    EXPECT_EQ((Walk<IEnumExpMachines, IExpMachine>(machines.Get())),
              std::make_pair(std::vector<std::wstring>{L"K-1", L"К-2"}, ended));
    ComPtr<IEnumExpenses> rates;
    ASSERT_EQ(model->EnumExpenses(rates.Put()), S_OK);
    EXPECT_EQ((Walk<IEnumExpenses, ISingleExpense>(rates.Get())),
              std::make_pair(std::vector<std::wstring>{L"Е1-1", L"Б-1"}, ended));

    // One object for every line that has one, each answering the interfaces of its class.
    ComPtr<IEnumExpDataLines> lines;
    ASSERT_EQ(model->EnumExpDataLines(lines.Put()), S_OK);
    const std::vector<std::string> rateInterfaces = {"ISingleExpense", "IExpDataCommon", "IExpDataLine",
                                                     "ILineObject"};
    const std::vector<std::string> resourceInterfaces = {"IExpResourceData", "IExpDataCommon", "IExpDataLine",
                                                         "ILineObject"};
    const std::vector<std::string> lineInterfaces = {"IExpDataCommon", "IExpDataLine", "ILineObject"};
    const auto with = [](const char* own, std::vector<std::string> names) {
        names.insert(names.begin(), own);
        return names;
    };
    const struct
    {
        IFormLine* line;
        std::vector<std::string> interfaces;
    } expected[] = {
        {rate.Get(), rateInterfaces},
        {materialOfRate.Get(), with("IExpMaterial", resourceInterfaces)},
        {machineOfRate.Get(), with("IExpMachine", resourceInterfaces)},
        {materialLine.Get(), with("IExpMaterial", lineInterfaces)},
        {machineLine.Get(), with("IExpMachine", lineInterfaces)},
        {transport.Get(), with("IExpTransportLoadUnLoad", lineInterfaces)},
        {loading.Get(), with("IExpTransportLoadUnLoad", lineInterfaces)},
        {unloading.Get(), with("IExpTransportLoadUnLoad", lineInterfaces)},
        {materialRate.Get(), rateInterfaces},
        {factorLine.Get(), {"IExpFactor", "IExpDataLine", "ILineObject"}},
    };
    for (const auto& each : expected) {
        SCOPED_TRACE(each.line->GetLineID());
        ComPtr<IExpDataLine> object;
        ASSERT_EQ(lines->Next(object.Put()), S_OK);
        EXPECT_EQ(object->GetLineID(), each.line->GetLineID());
        EXPECT_EQ(Answered(object.Get()), each.interfaces);
    }
    ComPtr<IExpDataLine> beyond;
    EXPECT_EQ(lines->Next(beyond.Put()), E_FAIL) << "a total has no object";
    EXPECT_EQ(Answered(lines.Get()), std::vector<std::string>{}) << "an enumerator answers only its own";
    EXPECT_EQ(Answered(materials.Get()), std::vector<std::string>{"IEnumExpMaterials"});

    // The rate's own enumerators: its materials, its machines and its labour but for "NR" and "SP".
    ComPtr<ISingleExpense> first;
    ASSERT_EQ(rates->Reset(), S_OK);
    ASSERT_EQ(rates->Next(first.Put()), S_OK);
    ComPtr<IEnumExpMaterials> ofRate;
    ASSERT_EQ(first->EnumMaterials(ofRate.Put()), S_OK);
    EXPECT_EQ((Walk<IEnumExpMaterials, IExpMaterial>(ofRate.Get())),
              std::make_pair(std::vector<std::wstring>{L"M-2"}, std::vector<HRESULT>{E_FAIL, S_FALSE}))
        << "the flags of the master as they are when it is made";
    ComPtr<IEnumExpMachines> machinesOfRate;
    ASSERT_EQ(first->EnumMachines(machinesOfRate.Put()), S_OK);
    EXPECT_EQ((Walk<IEnumExpMachines, IExpMachine>(machinesOfRate.Get())),
              std::make_pair(std::vector<std::wstring>{L"K-1"}, std::vector<HRESULT>{E_FAIL, S_FALSE}));
    ComPtr<IEnumExpLabourCosts> labour;
    ASSERT_EQ(first->EnumLabourCosts(labour.Put()), S_OK);
    ComPtr<IExpLabourCost> workers;
    ASSERT_EQ(labour->Next(workers.Put()), S_OK);
    EXPECT_EQ(Answered(workers.Get()),
              (std::vector<std::string>{"IExpLabourCost", "IExpDataCommon", "IExpDataLine"}))
        << "labour of the rate's own array wraps no line";
    EXPECT_EQ(workers->GetLineID(), -1);
    double price = 0;
    EXPECT_EQ(workers->GetPrice(&price), S_OK);
    EXPECT_EQ(price, 7.5) << "the price of its own record";
    EXPECT_EQ((Walk<IEnumExpLabourCosts, IExpLabourCost>(labour.Get())),
              std::make_pair(std::vector<std::wstring>{L"2"}, std::vector<HRESULT>{S_FALSE, S_FALSE}));

    ComPtr<ISingleExpense> second;
    ASSERT_EQ(rates->Next(second.Put()), S_OK);
    ComPtr<IEnumExpMaterials> single2;
    ASSERT_EQ(second->EnumMaterials(single2.Put()), S_OK);
    ComPtr<IExpMaterial> whole;
    ASSERT_EQ(single2->Next(whole.Put()), S_OK);
    EXPECT_EQ(Answered(whole.Get()), with("IExpMaterial", lineInterfaces));
    ComPtr<IExpMaterial> more;
    EXPECT_EQ(single2->Next(more.Put()), S_FALSE);
}

TEST_F(HostViewTest, EachObjectHandsOutTheExternalPartCalculatorOfItsOwnRate)
{
    // The first rate's external part takes materials to 1.5 times; the rate of materials only has none.
    EXPENSE_FACTOR externalPart{};
    externalPart.cbSize = sizeof(externalPart);
    externalPart.iType = kExternalPartFactorType;
    externalPart.dwFlags = LF_COMPONENT;
    externalPart.dblMachLC = externalPart.dblDir = externalPart.dblSal = externalPart.dblMach =
        externalPart.dblLC = externalPart.dblMachSal = externalPart.dblMat2 = 1.0;
    externalPart.dblMat = 1.5;
    ThrowIfFailed(QueryAs<ICoefficient>(rate)->AddFactor(&externalPart));
    ComPtr<IExpDataLine> made;
    ASSERT_EQ(Model()->CreateExpDataLine(rate.Get(), made.Put()), S_OK);
    const auto first = QueryAs<ISingleExpense>(made);
    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(first->EnumMaterials(materials.Put()), S_OK);
    ComPtr<IExpMaterial> material;
    ASSERT_EQ(materials->Next(material.Put()), S_OK);
    ComPtr<IEnumExpMachines> machines;
    ASSERT_EQ(first->EnumMachines(machines.Put()), S_OK);
    ComPtr<IExpMachine> machine;
    ASSERT_EQ(machines->Next(machine.Put()), S_OK);
    made = nullptr;
    ASSERT_EQ(Model()->CreateExpDataLine(materialRate.Get(), made.Put()), S_OK);
    const auto second = QueryAs<ISingleExpense>(made);
    ASSERT_EQ(second->EnumMaterials(materials.Put()), S_OK);
    ComPtr<IExpMaterial> single;
    ASSERT_EQ(materials->Next(single.Put()), S_OK);

    // 10 on materials, asked of objects of the first rate after those of the second were made: 15, and 10.
    const auto applied = [](auto* object) {
        ComPtr<IExternalPartCalculator> calculator;
        EXPECT_EQ(object->GetExternalPartCalculator(calculator.Put()), S_OK);
        double value = 10;
        if (calculator)
            calculator->ApplyFactors(&value, SI_MATERIAL);
        return value;
    };
    EXPECT_EQ(applied(first.Get()), 15.0);
    EXPECT_EQ(applied(single.Get()), 10.0);
    EXPECT_EQ(applied(material.Get()), 15.0);
    EXPECT_EQ(applied(second.Get()), 10.0);
    EXPECT_EQ(applied(machine.Get()), 15.0);
    EXPECT_EQ(first->GetExternalPartCalculator(nullptr), S_OK);
}

TEST_F(HostViewTest, TheRatesOfIExpensesAreReadWithTheirResourcesLabourFirst)
{
    materialRate->SetData(nullptr); // a rate line without its record is no rate to show
    const auto model = QueryAs<IExpenses>(&table);
    ASSERT_TRUE(model);
    ComPtr<IEnumUnknown> rates;
    ASSERT_EQ(model->GetExpenses(rates.Put()), S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(rates->Next(1, object.Put(), nullptr), S_OK);
    ComPtr<IUnknown> none;
    EXPECT_EQ(rates->Next(1, none.Put(), nullptr), S_FALSE);
    const auto expense = QueryAs<IExpense>(object);
    ASSERT_TRUE(expense);

    BSTR text = nullptr;
    ASSERT_EQ(expense->GetUnit(&text), S_OK);
    EXPECT_STREQ(text, L"м3");
    SysFreeString(text);
    double quantity = 0;
    EXPECT_EQ(expense->GetQuantity(&quantity), S_OK);
    EXPECT_EQ(quantity, 2.0);
    ComPtr<IUnknown> unanswered;
    EXPECT_EQ(expense->Reserved13(unanswered.Put()), E_NOINTERFACE);
    EXPECT_FALSE(unanswered);
    EXPECT_EQ(expense->Reserved3(nullptr), E_NOTIMPL);

    ComPtr<IResources> resources;
    ASSERT_EQ(expense->GetResources(resources.Put()), S_OK);
    int count = 0;
    ASSERT_EQ(resources->GetCount(&count), S_OK);
    ASSERT_EQ(count, 6);
    std::vector<std::pair<std::wstring, int>> seen;
    for (int i = 0; i < count; ++i) {
        ComPtr<IResource> resource;
        ASSERT_EQ(resources->GetItem(i, resource.Put()), S_OK);
        BSTR code = nullptr;
        int kind = 0;
        resource->GetCode(&code);
        resource->GetKind(&kind);
        seen.emplace_back(code, kind);
        SysFreeString(code);
        EXPECT_FALSE(QueryAs<ISomeResource>(resource)) << "a resource answers only its own interface";
    }
    EXPECT_THAT(seen,
                ElementsAre(std::make_pair(L"1", 1), std::make_pair(L"NR", 1), std::make_pair(L"2", 1),
                            std::make_pair(L"K-1", 2), std::make_pair(L"M-1", 3), std::make_pair(L"M-2", 3)));
    ComPtr<IResource> outside;
    EXPECT_EQ(resources->GetItem(6, outside.Put()), E_INVALIDARG);
    EXPECT_EQ(resources->GetItem(-1, outside.Put()), E_INVALIDARG);

    ComPtr<IMaterials> materials;
    ASSERT_EQ(expense->GetMaterials(materials.Put()), S_OK);
    ComPtr<IMaterial> unusedMaterial;
    ComPtr<IMaterial> usedMaterial;
    ASSERT_EQ(materials->GetItem(0, unusedMaterial.Put()), S_OK);
    ASSERT_EQ(materials->GetItem(1, usedMaterial.Put()), S_OK);
    VARIANT_BOOL used = VARIANT_TRUE;
    EXPECT_EQ(unusedMaterial->GetUsed(&used), S_OK);
    EXPECT_EQ(used, VARIANT_FALSE);
    EXPECT_EQ(usedMaterial->GetUsed(&used), S_OK);
    EXPECT_EQ(used, VARIANT_TRUE);
    EXPECT_TRUE(QueryAs<ISomeResource>(usedMaterial)) << "a material answers the common interface";
    double norm = 0;
    EXPECT_EQ(usedMaterial->GetRate(&norm), S_OK);
    EXPECT_EQ(norm, 2.0);
}

TEST_F(HostViewTest, ObjectsKeptAfterTheTableWentFailCleanlyAndTheModuleMayGoOnceTheyAreLetGo)
{
    auto model = Model();
    ComPtr<IEnumExpenses> rates;
    ASSERT_EQ(model->EnumExpenses(rates.Put()), S_OK);
    ComPtr<ISingleExpense> kept;
    ASSERT_EQ(rates->Next(kept.Put()), S_OK);
    ComPtr<IEnumExpMaterials> materialsOfRate;
    ASSERT_EQ(kept->EnumMaterials(materialsOfRate.Put()), S_OK);
    ComPtr<IExpMaterial> material;
    ASSERT_EQ(materialsOfRate->Next(material.Put()), S_OK);
    ComPtr<IEnumExpMachines> machines;
    ASSERT_EQ(model->EnumMachines(machines.Put()), S_OK);
    ComPtr<IExpMachine> machine;
    ASSERT_EQ(machines->Next(machine.Put()), S_OK);
    ComPtr<IExpDataLine> lineObject;
    ASSERT_EQ(model->CreateExpDataLine(transport.Get(), lineObject.Put()), S_OK);
    auto expenses = QueryAs<IExpenses>(&table);
    ComPtr<IEnumUnknown> expenseRates;
    ASSERT_EQ(expenses->GetExpenses(expenseRates.Put()), S_OK);
    ComPtr<IUnknown> expenseObject;
    ASSERT_EQ(expenseRates->Next(1, expenseObject.Put(), nullptr), S_OK);
    auto expense = QueryAs<IExpense>(expenseObject);
    ComPtr<IResources> resources;
    ASSERT_EQ(expense->GetResources(resources.Put()), S_OK);
    ComPtr<IResource> resource;
    ASSERT_EQ(resources->GetItem(4, resource.Put()), S_OK);
    const devhost::ModuleDll dll;
    EXPECT_EQ(table.GetExternalPartCalculator(nullptr), S_OK) << "the objects' calculator, asked for nowhere";

    // The host closes the document: the table lets go of its lines and of the form, and the lines of their
    // records.
    for (IFormLine* line : {rate.Get(), transport.Get()})
        line->SetData(nullptr);
    document->Close();
    rate = materialOfRate = machineOfRate = materialLine = machineLine = transport = loading = unloading =
        materialRate = factorLine = total = nullptr;

    IHostText* text = nullptr;
    EXPECT_EQ(kept->GetCode(&text), E_FAIL);
    EXPECT_EQ(kept->GetMaterialCount(), 0);
    EXPECT_EQ(kept->GetSalary(), 0.0);
    EXPECT_EQ(material->GetCode(&text), E_FAIL);
    EXPECT_EQ(material->GetTotalQuantity(), 0.0);
    EXPECT_EQ(machine->GetCode(&text), E_FAIL);
    double value = 0;
    EXPECT_EQ(machine->GetMachSalary(&value), E_FAIL);
    EXPECT_EQ(QueryAs<IExpTransportLoadUnLoad>(lineObject)->GetRate(&value), E_FAIL);
    EXPECT_EQ(text, nullptr);
    ComPtr<IExpMaterial> later;
    EXPECT_EQ(materialsOfRate->Next(later.Put()), E_FAIL);
    // The walk goes on over the lines it was made with; the line that still holds its record answers.
    ComPtr<IExpMachine> nextMachine;
    ASSERT_EQ(machines->Next(nextMachine.Put()), S_OK);
    EXPECT_EQ(nextMachine->GetTotalQuantity(), 3.0);
    BSTR code = nullptr;
    EXPECT_EQ(resource->GetCode(&code), E_FAIL);
    EXPECT_EQ(code, nullptr);
    EXPECT_EQ(expense->GetQuantity(&value), E_FAIL);
    ComPtr<IEnumUnknown> none;
    ASSERT_EQ(expenses->GetExpenses(none.Put()), S_OK);
    ComPtr<IUnknown> nothing;
    EXPECT_EQ(none->Next(1, nothing.Put(), nullptr), S_FALSE);
    EXPECT_EQ(dll.CanUnloadNow(), S_FALSE) << "the objects keep the module";

    kept = nullptr;
    materialsOfRate = nullptr;
    material = nullptr;
    machines = nullptr;
    machine = nullptr;
    nextMachine = nullptr;
    lineObject = nullptr;
    rates = nullptr;
    resource = nullptr;
    resources = nullptr;
    expense = nullptr;
    expenseObject = nullptr;
    expenseRates = nullptr;
    none = nullptr;
    EXPECT_EQ(dll.CanUnloadNow(), S_FALSE) << "the table itself is held here";
    model = nullptr;
    expenses = nullptr;
    EXPECT_EQ(dll.CanUnloadNow(), S_OK);
}

} // namespace
