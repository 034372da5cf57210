#include "common/host_text.h"
#include "common/host_values.h"
#include "common/registry_key.h"
#include "devhost/storage/memory_storage.h"
#include "host/calc_engine.h"
#include "host/expense_master.h"
#include "host/line_records.h"
#include "host/price_index.h"
#include "master/expense/master_object.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/zevu/expense_tabrelon.h"
#include "master/zevu/line_fields.h"
#include "master/zevu/pi_mode_guards.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

constexpr char kSection[] = "ExpenseTabrelon";

class PriceIndexTest : public HostTest
{
protected:
    void TearDown() override
    {
        CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write).DeleteKey(kSection);
        HostTest::TearDown();
    }

    static void StoreRoundFormulaCell(DWORD value)
    {
        CUniRegistryKey(MakeRegSectionPath(kSection), KeyMode::Write).WriteDword("RoundFormulaCell", value);
    }

    /// The table built in this process, so that its state can be looked into.
    CExpenseTabrelon& AddTable()
    {
        const auto object = MakeCom<CMasterObject<CExpenseTabrelon>>();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        object->InitNew();
        return *object;
    }

    static ComPtr<IExpenseMasterPI> PI(CQVKMaster& master) { return QueryAs<IExpenseMasterPI>(&master); }

    static std::wstring OptionalText(CExpenseTabrelon& table, int32_t line, int32_t field)
    {
        ComPtr<IHostText> text;
        const HRESULT result = table.PriceIndexState().GetOptionalText(line, field, text.Put());
        return result == S_OK ? HostTextW(text.Get()) : L"<" + std::to_wstring(result) + L">";
    }
};

TEST_F(PriceIndexTest, TakesTheModeFromTheSettings)
{
    StoreRoundFormulaCell(5);
    CQVKMaster& master = AddCostTable();
    const auto pi = PI(master);
    ASSERT_TRUE(pi);
    EXPECT_EQ(pi->GetPIMode(), 1);

    pi->SetPIMode(7);
    EXPECT_EQ(pi->GetPIMode(), 1);
    pi->SetPIMode(0);
    EXPECT_EQ(pi->GetPIMode(), 0);
}

TEST_F(PriceIndexTest, WithoutTheSettingTheModeIsOff)
{
    CQVKMaster& master = AddCostTable();
    EXPECT_EQ(PI(master)->GetPIMode(), 0);
}

TEST_F(PriceIndexTest, GuardsRestoreModeAndCounterAlsoWhenTheWorkThrows)
{
    CExpenseTabrelon& table = AddTable();
    CPriceIndexState& state = table.PriceIndexState();
    state.m_bRoundFormulaCell = true;

    auto nestedWork = [&] {
        const COuterPIModeGuard outer(state);
        const CPIModeGuard mode(state);
        const CRecalcSuppressGuard quiet(table);
        EXPECT_EQ(state.m_pOuterPIScope, &outer);
        {
            const COuterPIModeGuard innerOuter(state);
            const CPIModeGuard innerMode(state);
            const CRecalcSuppressGuard innerQuiet(table);
            EXPECT_EQ(table.RecalcState().m_nRecalcLock, 2);
            EXPECT_FALSE(state.m_bRoundFormulaCell);
            EXPECT_EQ(state.m_pOuterPIScope, &outer);
            EXPECT_TRUE(state.m_pOuterPIScope->SavedMode());
        }
        EXPECT_EQ(table.RecalcState().m_nRecalcLock, 1);
        EXPECT_FALSE(state.m_bRoundFormulaCell);
        throw std::runtime_error("the work failed");
    };
    EXPECT_THROW(nestedWork(), std::runtime_error);

    EXPECT_TRUE(state.m_bRoundFormulaCell);
    EXPECT_EQ(table.RecalcState().m_nRecalcLock, 0);
    EXPECT_EQ(state.m_pOuterPIScope, nullptr);
}

TEST_F(PriceIndexTest, NewLinesArePreparedWithTheModeOffAndLeaveItAsItWas)
{
    CExpenseTabrelon& table = AddTable();
    table.PriceIndexState().m_bRoundFormulaCell = true;

    form.InsertLine(table, -1, {4902, 0, 0});

    EXPECT_TRUE(table.PriceIndexState().m_bRoundFormulaCell);
    EXPECT_EQ(table.RecalcState().m_nRecalcLock, 0);
}

TEST_F(PriceIndexTest, FilesOptionalTextsPerLineAndField)
{
    CExpenseTabrelon& table = AddTable();
    const int32_t rate = form.InsertLine(table, -1, {4902, 0, 0})->GetLineID();
    CPriceIndexState& state = table.PriceIndexState();
    state.SetOptionalText(rate, 5, L"Цед=2,5");

    EXPECT_EQ(OptionalText(table, rate, 5), L"Цед=2,5");
    EXPECT_EQ(OptionalText(table, rate, 6), L"<" + std::to_wstring(E_FAIL) + L">");
    EXPECT_EQ(OptionalText(table, rate + 1, 5), L"<" + std::to_wstring(E_FAIL) + L">");
    EXPECT_EQ(state.GetOptionalText(rate, 5, nullptr), E_POINTER);

    // A locked table keeps the texts of the lines it lets go; an unlocked one forgets them.
    table.LockLines();
    table.DeleteLine(rate);
    EXPECT_EQ(OptionalText(table, rate, 5), L"Цед=2,5");
    table.UnlockLines();
    table.DeleteLine(rate);
    EXPECT_EQ(OptionalText(table, rate, 5), L"<" + std::to_wstring(E_FAIL) + L">");
}

TEST_F(PriceIndexTest, HandsOutTheUnitPricesOfRatesOnly)
{
    CQVKMaster& master = AddCostTable();
    const ComPtr<IFormLine> rate = form.InsertLine(master, -1, {4902, 0, 0});
    const ComPtr<IFormLine> text = form.InsertLine(master, -1, {4907, 0, 0});
    _EXTENDED_DATA data{};
    if (const _EXTENDED_DATA* held = rate->GetData())
        data = *held;
    data.iType = RecordType::Expense;
    data.Expense.dblSalary = 1.5;
    data.Expense.dblMachines = 2.5;
    data.Expense.dblMachSalary = 3.5;
    data.Expense.dblMaterials = 4.5;
    data.Expense.dblDirectCost = 99.0;
    ASSERT_EQ(rate->SetData(&data), S_OK);
    const auto pi = PI(master);

    SINGLE_EXPENSE values{};
    values.dblDirectCost = -1.0;
    ASSERT_EQ(pi->GetLineValues(rate.Get(), &values), S_OK);
    EXPECT_EQ(values.dblSalary, 1.5);
    EXPECT_EQ(values.dblMachines, 2.5);
    EXPECT_EQ(values.dblMachSalary, 3.5);
    EXPECT_EQ(values.dblMaterials, 4.5);
    EXPECT_EQ(values.dblDirectCost, -1.0);

    SINGLE_EXPENSE untouched{};
    untouched.dblSalary = -1.0;
    EXPECT_EQ(pi->GetLineValues(text.Get(), &untouched), E_FAIL);
    EXPECT_EQ(pi->GetLineValues(nullptr, &untouched), E_FAIL);
    EXPECT_EQ(untouched.dblSalary, -1.0);
}

} // namespace

namespace {

/// The table, counting the results its rates take from the engine.
class ApplyCountingTable : public CExpenseTabrelon
{
public:
    bool ApplyExpenseCalcItem(IFormLine* line, LINE_CALC_ITEM& item) override
    {
        ++applied;
        return CExpenseTabrelon::ApplyExpenseCalcItem(line, item);
    }
    bool SetupExpenseLine(IFormLine* line) override
    {
        setupModes.push_back(PIMode());
        setupInOuterScope.push_back(PriceIndexState().m_pOuterPIScope != nullptr);
        return CExpenseTabrelon::SetupExpenseLine(line);
    }
    /// Shows the wages of a rate doubled while the PI mode is on.
    void PrepareExpenseCalcItem(IFormLine* line, LINE_CALC_ITEM& item) override
    {
        CExpenseTabrelon::PrepareExpenseCalcItem(line, item);
        if (PIMode())
            item.dblResults4[0] *= 2;
    }

    HRESULT MapLineType(int32_t kind, int32_t* field) override
    {
        mappedQuietly.push_back(IsWritingQuietly());
        return CExpenseTabrelon::MapLineType(kind, field);
    }

    HRESULT LookupIndexJobKinds(const std::wstring& text, int32_t month, int32_t year,
                                JOBKIND_RECORD*) override
    {
        lookups.push_back(text + L" " + std::to_wstring(month) + L"." + std::to_wstring(year));
        return S_OK;
    }
    HRESULT LookupIndirectJobKinds(const std::wstring& text, int32_t year, JOBKIND_RECORD*) override
    {
        lookups.push_back(L"'" + text + L"' " + std::to_wstring(year));
        return S_FALSE;
    }

    int applied = 0;
    std::vector<std::wstring> lookups;
    std::vector<bool> setupModes;
    std::vector<bool> setupInOuterScope;
    std::vector<bool> mappedQuietly;
};

class PriceIndexRecalcTest : public HostTest
{
protected:
    PriceIndexRecalcTest()
    {
        const auto object = MakeCom<CMasterObject<ApplyCountingTable>>();
        table = object.Get();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        table->InitNew();
        const ComPtr<IFormLine> rate = form.InsertLine(*table, -1, {4902, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblDirectCost = 2.0;
        data.Expense.dblQuantity = 3.0;
        rate->SetData(&data);
        table->applied = 0;
    }

    ApplyCountingTable* table = nullptr;
};

TEST_F(PriceIndexRecalcTest, AChangedModeRecalculatesTheTableOnce)
{
    const auto pi = QueryAs<IExpenseMasterPI>(static_cast<CQVKMaster*>(table));
    pi->SetPIMode(0);
    EXPECT_EQ(table->applied, 0);
    pi->SetPIMode(5);
    EXPECT_EQ(table->applied, 1);
    pi->SetPIMode(7);
    EXPECT_EQ(table->applied, 1);
}

TEST_F(PriceIndexRecalcTest, AnswersTheSmallOperationsThatForwardToOthers)
{
    table->ForwardRecalculate();
    EXPECT_EQ(table->applied, 1) << "one recalculation";

    EXPECT_EQ(table->Reserved875(), 1);
    EXPECT_EQ(table->CExpenseMaster::Reserved875(), 0) << "the expense master's own answer";

    EXPECT_EQ(table->GetJobKindModuleValue(), 8770u) << "a new table's job-kind options";
    table->Configure(0);
    EXPECT_EQ(table->GetJobKindModuleValue(), 0x101u);

    form.SetProperty(218, devhost::ValueClass::Text, L"Зона 1");
    form.SetProperty(283, devhost::ValueClass::Text, L"НР 2020");
    JOBKIND_RECORD found{};
    EXPECT_EQ(table->ApplyLineValue(&found), S_OK);
    EXPECT_EQ(table->ApplyLineValueEx(&found), S_FALSE);
    EXPECT_THAT(table->lookups, testing::ElementsAre(L"Зона 1 1.2000", L"'' 2000"))
        << "the registered class has no catalogue of indirect costs and takes the norms of 2000";
}

TEST_F(PriceIndexRecalcTest, NothingIsRecalculatedWhileSuppressed)
{
    {
        const CRecalcSuppressGuard quiet(*table);
        table->Recalculate();
        table->Recalc(nullptr);
        table->InvokeRecalculate();
        EXPECT_EQ(table->applied, 0);
    }
    table->Recalculate();
    EXPECT_EQ(table->applied, 1);
    table->InvokeRecalculate();
    EXPECT_EQ(table->applied, 3) << "a request to recalculate at once recalculates twice";
}

TEST_F(PriceIndexRecalcTest, ARateWhoseResourcesChangedSetsItselfUpAgainWithTheModeOffWhenItAsked)
{
    const int32_t rate = LineIds(*table).at(0);
    table->SetPIMode(1);
    LabourCost labour{};
    wcscpy(labour.wcCode, L"1-100-20");
    labour.dblPrice = 10.0;

    table->setupModes.clear();
    ASSERT_GT(table->AddExpenseLabour(rate, &labour, -1, false, nullptr), 0);
    ASSERT_TRUE(table->DeleteExpenseLabour(rate, 1, false));
    EXPECT_TRUE(table->setupModes.empty()) << "the base alone";

    ASSERT_GT(table->AddExpenseLabour(rate, &labour, -1, true, nullptr), 0);
    ASSERT_FALSE(table->setupModes.empty());
    EXPECT_FALSE(table->setupModes.back());
    EXPECT_TRUE(table->PIMode());
    EXPECT_EQ(table->RecalcState().m_nRecalcLock, 0);
}

TEST_F(PriceIndexRecalcTest, ImportedLinesArriveWithTheModeOffUnderTheOutermostScope)
{
    const int32_t rate = LineIds(*table).at(0);
    const devhost::MemoryStorage transfer;
    ASSERT_TRUE(table->SaveToDocument(transfer.Get()));
    table->SetPIMode(1);
    table->setupModes.clear();
    table->setupInOuterScope.clear();

    EXPECT_EQ(table->LoadExchangeData(rate, transfer.Get(), 0, nullptr), S_OK);

    ASSERT_FALSE(table->setupModes.empty()) << "the imported rate is set up";
    EXPECT_THAT(table->setupModes, testing::Each(false));
    EXPECT_THAT(table->setupInOuterScope, testing::Each(true)) << "its prices follow the mode outside";
    EXPECT_TRUE(table->PIMode());
    EXPECT_EQ(table->PriceIndexState().m_pOuterPIScope, nullptr);
    EXPECT_EQ(table->RecalcState().m_nRecalcLock, 0);
}

TEST_F(PriceIndexRecalcTest, ACopiedAutoRateTakesTheTextsOfItsFields)
{
    const ComPtr<IFormLine> automatic = form.InsertLine(*table, -1, {4902, 0, 1});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    wcscpy(data.Expense.wcCode, L"01-01-001-01");
    ASSERT_EQ(automatic->SetData(&data), S_OK);
    SetLinePropertyText(automatic.Get(), 8, L"Под наименованием");
    SetLinePropertyText(automatic.Get(), 2, L"Разработка грунта");

    const int32_t id = table->CopyToNewExpenseLine(automatic->GetLineID());

    ASSERT_NE(id, -1);
    ComPtr<IFormLine> copy;
    ASSERT_EQ(table->GetLine(id, copy.Put()), S_OK);
    EXPECT_EQ(GetLinePropertyText(copy.Get(), 8), L"Под наименованием") << "a field the record does not keep";
    EXPECT_EQ(GetLinePropertyText(copy.Get(), 2), L"Разработка грунта");
    EXPECT_EQ(table->CopyToNewExpenseLine(-5), -1);
}

TEST_F(PriceIndexRecalcTest, FormulaFieldsAreEmptiedWithoutTheLinesTakingThemBack)
{
    const ComPtr<IFormLine> rate = form.InsertLine(*table, -1, {4902, 0, 0});
    SetCellText(rate.Get(), 4, "2*3");
    table->mappedQuietly.clear();

    EXPECT_EQ(QueryAs<IExpMastersActCorrection>(static_cast<CQVKMaster*>(table))->ClearFormulaFields(), S_OK);

    // The formula goes, the quantity that the cell shows stays.
    ComPtr<IQVCellData> cell;
    ASSERT_EQ(rate->GetProperty(4, cell.Put()), S_OK);
    ComPtr<IHostText> formula;
    ASSERT_EQ(QueryAs<IFieldValue>(cell)->GetSecondValue(formula.Put()), S_OK);
    EXPECT_EQ(HostTextW(formula.Get()), L"");
    EXPECT_EQ(GetLinePropertyDouble(rate.Get(), 4), 6.0);
    EXPECT_THAT(table->mappedQuietly, testing::Each(true));
    EXPECT_FALSE(table->mappedQuietly.empty());
    EXPECT_FALSE(table->IsWritingQuietly());
}

TEST_F(PriceIndexRecalcTest, UnitPricesArePreparedWhereTheDocumentAsksUnderTheOutermostMode)
{
    const ComPtr<IFormLine> rate = form.InsertLine(*table, -1, {4902, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblSalary = 1.5;
    data.Expense.dblMaterials = 4.5;
    ASSERT_EQ(rate->SetData(&data), S_OK);
    table->SetPIMode(1);
    const auto values = [&] {
        SINGLE_EXPENSE out{};
        EXPECT_EQ(table->GetLineValues(rate.Get(), &out), S_OK);
        return out;
    };

    EXPECT_EQ(values().dblSalary, 1.5) << "stored values as they are";
    table->SetCompatibility40(table->Compatibility40() | 0x10000);
    EXPECT_EQ(values().dblSalary, 3.0);
    EXPECT_EQ(values().dblMaterials, 4.5);
    {
        // Inside an operation that runs with the mode off, the mode of the outside counts.
        const COuterPIModeGuard outer(table->PriceIndexState());
        const CPIModeGuard off(table->PriceIndexState());
        EXPECT_EQ(values().dblSalary, 3.0);
        EXPECT_FALSE(table->PIMode());
    }
    table->SetPIMode(0);
    EXPECT_EQ(values().dblSalary, 1.5);
}

} // namespace
