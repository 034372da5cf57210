// A cost table that follows the defect statement of its document, through the DLL.

#include "common/extended_data.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "host/expense_master.h"
#include "host/factor_kz.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/resource_entry.h"
#include "host/statement_masters.h"
#include "master/base/standard_master.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <utility>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int kBase = 4900;
constexpr int kStatementRate = 2;
constexpr int kStatementMaterial = 11;
/// The document notice that the master took the statement's correction factors.
constexpr int32_t kFactorsTakenNotice = 38;
constexpr wchar_t kEarthworks[] = L"Земляные работы";

class DefectStatement : public CStandardMaster
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLines(IEnumLines** lines) override
    {
        return refuseWalk ? E_FAIL : CStandardMaster::GetLines(lines);
    }

    bool refuseWalk = false;
    HiddenResourceMap hidden;
};

/// The master of a defect statement whose rates are its lines of one type.
class DefectStatementObject final
    : public ComExtend<ComRoot, WithIids<DefectStatement, IID_CQVKMaster>, IDefectMaster>
{
public:
    int32_t STDMETHODCALLTYPE IsRateType(int32_t type) override { return type == kStatementRate; }
    int32_t STDMETHODCALLTYPE IsMaterialLine(IFormLine* line) override
    {
        LINE_TYPE_KEY key{};
        return line && SUCCEEDED(line->GetLineType(&key)) && key.iTypeID == kStatementMaterial;
    }
    int32_t STDMETHODCALLTYPE IsMachineLine(IFormLine*) override { return 0; }
    int32_t STDMETHODCALLTYPE IsTransportLine(IFormLine*) override { return 0; }
    int32_t STDMETHODCALLTYPE IsLoadingLine(IFormLine*) override { return 0; }
    int32_t STDMETHODCALLTYPE IsUnloadingLine(IFormLine*) override { return 0; }
    int32_t STDMETHODCALLTYPE IsNumberingLine(IFormLine* line) override
    {
        LINE_TYPE_KEY key{};
        return line && SUCCEEDED(line->GetLineType(&key)) && key.iTypeID == kStatementRate;
    }
    HRESULT STDMETHODCALLTYPE GetHiddenResources(int32_t lineId,
                                                 CountedArray<RESOURCE_ENTRY>* entries) override
    {
        const auto found = hidden.find(lineId);
        *entries = found == hidden.end() ? CountedArray<RESOURCE_ENTRY>{}
                                         : TaskArray<RESOURCE_ENTRY>{found->second}.Detach();
        return S_OK;
    }
};

/// A statement master that offers correction factors but cannot give them.
class UnreadableFactors final
    : public ComExtend<ComRoot, WithIids<DefectStatement, IID_CQVKMaster>, IFactorsKZList>
{
public:
    HRESULT STDMETHODCALLTYPE GetFactors(CountedArray<_FACTORKZCALC>*, int) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetFactors(const CountedArray<_FACTORKZCALC>*, int) override { return E_FAIL; }
    int STDMETHODCALLTYPE Reserved5() override { return 1; }
    int STDMETHODCALLTYPE GetJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE GetBaseJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE GetCachedJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE Reserved9(void*, void*, void*) override { return 0; }
};

class DefectListTest : public HostTest
{
protected:
    DefectListTest()
    {
        form.SetGroup(form.Id());
        form.DefineSection(1, kEarthworks);
        statement.SetGroup(form.Id());
        statementMaster = MakeCom<DefectStatementObject>();
        statement.AddMaster(static_cast<CQVKMaster*>(statementMaster.Get()));
        table.SetSection(1);
        SetMasterPropertyInt(&table, Property::ByDefectList, 1);
        table.SetAutoRecalc(true);
    }

    ComPtr<IFormLine> AddRate(const wchar_t* number, const wchar_t* code, double quantity,
                              const wchar_t* section = kEarthworks)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, code);
        CopyText(data.Expense.wcName, L"Разработка грунта");
        CopyText(data.Expense.wcUnit, L"м3");
        data.Expense.dblQuantity = quantity;
        auto line = AddHostLine(*statementMaster, kStatementRate, &data);
        SetLinePropertyText(line.Get(), 0, number);
        SetLinePropertyText(line.Get(), 105, section);
        return line;
    }

    ComPtr<IFormLine> AddMaterial(const wchar_t* number, double quantity, double price)
    {
        EXP_MATERIAL2 record{};
        CopyText(record.wcCode, L"408-0122");
        CopyText(record.wcName, L"Песок");
        CopyText(record.wcUnit, L"м3");
        record.dblQuantity = quantity;
        record.dblPrice = price;
        _EXTENDED_DATA data = MakeBlockData(record);
        auto line = AddHostLine(*statementMaster, kStatementMaterial, &data);
        SetLinePropertyText(line.Get(), 0, number);
        SetLinePropertyText(line.Get(), 105, kEarthworks);
        return line;
    }

    /// The table's lines of the kind, in table order.
    std::vector<ComPtr<IFormLine>> OwnLines(int kind)
    {
        std::vector<ComPtr<IFormLine>> lines;
        for (const int32_t id : LineIds(table)) {
            ComPtr<IFormLine> line;
            table.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            if (key.iTypeID == kBase + kind)
                lines.push_back(std::move(line));
        }
        return lines;
    }

    /// The table's first line of the kind; null when it has none.
    ComPtr<IFormLine> OwnLine(int kind)
    {
        std::vector<ComPtr<IFormLine>> lines = OwnLines(kind);
        return lines.empty() ? nullptr : std::move(lines.front());
    }

    static EXP_MATERIAL2& MaterialOf(IFormLine& line)
    {
        return *static_cast<EXP_MATERIAL2*>(line.GetData()->Blocks.pBlocks[LineBlock::Record]);
    }

    void Touch(IFormLine& line)
    {
        statement.WriteField(line, 0, GetLinePropertyText(&line, 0));
        document->DeliverAllNotices();
    }

    struct Rate
    {
        std::wstring name;
        double quantity;
        bool operator==(const Rate&) const = default;
    };

    std::vector<Rate> Rates()
    {
        std::vector<Rate> rates;
        for (const SINGLE_EXPENSE* rate : RateRecords(table, kBase))
            rates.push_back({rate->wcName, rate->dblQuantity});
        return rates;
    }

    static SINGLE_EXPENSE& RateOf(IFormLine& line) { return line.GetData()->Expense; }

    CQVKMaster& table = AddCostTable();
    devhost::Form& statement = document->AddForm("Дефектная ведомость", kDefectFormType);
    ComPtr<DefectStatementObject> statementMaster;
};

} // namespace

TEST_F(DefectListTest, RatesFollowTheStatementOfTheirSection)
{
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);
    const auto more = AddRate(L"3", L"E01-01-001", 5.5);
    AddRate(L"4", L"E12-01-001", 7.0, L"Кровля");

    Touch(*dig.Get());
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"Разработка грунта (1/10 + 3/5.5)", 15.5}));
    const std::vector<int32_t> ids = LineIds(table);

    // A new quantity is matched by identity: the line takes the new sum and name, and keeps its place.
    RateOf(*more.Get()).dblQuantity = 6.0;
    Touch(*dig.Get());
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"Разработка грунта (1/10 + 3/6)", 16.0}));
    EXPECT_EQ(LineIds(table), ids);

    statement.WriteField(*dig.Get(), 105, L"Кровля");
    statement.WriteField(*more.Get(), 105, L"Кровля");
    document->DeliverAllNotices();
    EXPECT_THAT(Rates(), IsEmpty());
    const std::vector<int32_t> removed = form.RemovedLines();
    EXPECT_FALSE(removed.empty());
    Touch(*dig.Get());
    EXPECT_EQ(form.RemovedLines(), removed);
}

TEST_F(DefectListTest, ANewRateTakesTheHiddenResourcesOfItsStatementLine)
{
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);
    RESOURCE_ENTRY entry{};
    entry.iID = 31;
    statementMaster->hidden[dig->GetLineID()] = {entry};

    Touch(*dig.Get());
    ASSERT_EQ(Rates().size(), 1u);
    const HiddenResourceMap& hidden = *QueryAs<IExpenseMaster>(&table)->GetHiddenResourceMap();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden.begin()->second.at(0).iID, 31);
}

TEST_F(DefectListTest, AStatementThatCannotBeReadRemovesNothing)
{
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);
    Touch(*dig.Get());
    ASSERT_EQ(Rates().size(), 1u);

    statementMaster->refuseWalk = true;
    Touch(*dig.Get());
    EXPECT_EQ(Rates().size(), 1u);
    EXPECT_THAT(form.RemovedLines(), IsEmpty());
}

TEST_F(DefectListTest, LinesHandResourcesAndPricesBackAndARepeatedRunChangesNothing)
{
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);
    const auto sand = AddMaterial(L"2", 2.0, 10.0);
    const GUID key = MakeGuid("8D0C8F21-4B6E-4C55-9F0B-2E5A7C1D3B40");
    const ComPtr<IHostText> note = MakeHostTextA("примечание");
    ASSERT_EQ(dig->SetAdditionalData(key, note.Get()), S_OK);

    Touch(*dig.Get());
    const ComPtr<IFormLine> rate = OwnLine(LT_EXPENSE);
    const ComPtr<IFormLine> material = OwnLine(LT_MATERIAL);
    ASSERT_TRUE(rate && material);
    EXPECT_STREQ(RateOf(*rate.Get()).wcName, L"Разработка грунта (1/10)");
    EXPECT_STREQ(MaterialOf(*material.Get()).wcName, L"Песок (2/2)");
    // The new rate takes what the statement line keeps beside its data.
    ComPtr<IUnknown> carried;
    ASSERT_EQ(rate->GetAdditionalData(key, carried.Put()), S_OK);
    EXPECT_EQ(carried.Get(), AsUnknown(note.Get()));

    // The table's line gets a resource and a price of its own; the next run writes them into the statement.
    _EXTENDED_DATA labour{};
    labour.iType = RecordType::Labour;
    CopyText(labour.Labour.wcCode, L"1");
    _EXTENDED_DATA withLabour = *rate->GetData();
    withLabour.Expense.iLabourCount = 1;
    withLabour.Expense.pLabourCosts = &labour;
    withLabour.Expense.iMaterialCount = 0;
    withLabour.Expense.pMaterials = nullptr;
    withLabour.Expense.iMachineCount = 0;
    withLabour.Expense.pMachines = nullptr;
    ASSERT_EQ(rate->SetData(&withLabour), S_OK);
    MaterialOf(*material.Get()).dblPrice = 12.5;
    MaterialOf(*sand.Get()).dblQuantity = 3.0;
    const std::vector<int32_t> ids = LineIds(table);
    Touch(*dig.Get());
    ASSERT_EQ(RateOf(*dig.Get()).iLabourCount, 1);
    EXPECT_STREQ(RateOf(*dig.Get()).pLabourCosts[0].Labour.wcCode, L"1");
    EXPECT_EQ(MaterialOf(*sand.Get()).dblPrice, 12.5);
    EXPECT_EQ(MaterialOf(*material.Get()).dblQuantity, 3.0);
    EXPECT_STREQ(MaterialOf(*material.Get()).wcName, L"Песок (2/3)");
    EXPECT_EQ(LineIds(table), ids);

    // Nothing changed since: nothing moves, nothing leaves.
    const std::vector<int32_t> removed = form.RemovedLines();
    Touch(*dig.Get());
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_EQ(form.RemovedLines(), removed);
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"Разработка грунта (1/10)", 10.0}));
    EXPECT_EQ(MaterialOf(*material.Get()).dblQuantity, 3.0);
}

TEST_F(DefectListTest, ALineTheHostRefusesIsPassedOverUntilTheNextRun)
{
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);
    RESOURCE_ENTRY entry{};
    entry.iID = 31;
    statementMaster->hidden[dig->GetLineID()] = {entry};
    AddMaterial(L"2", 2.0, 10.0);
    form.SiteOf(table).RefuseLineAt(1);
    statement.WriteField(*dig.Get(), 0, L"1");
    document->DeliverNotices();
    EXPECT_FALSE(OwnLine(LT_EXPENSE));
    EXPECT_TRUE(OwnLine(LT_MATERIAL));
    // The list went on with no line the host refused: the notices of what it set up name lines of the table.
    EXPECT_THAT(PendingNoticesOfUnplacedLines(), IsEmpty());
    // The refused rate's hidden resources are filed under no line.
    const HiddenResourceMap& hidden = *QueryAs<IExpenseMaster>(&table)->GetHiddenResourceMap();
    EXPECT_THAT(hidden, IsEmpty());

    document->DeliverAllNotices();
    const ComPtr<IFormLine> rate = OwnLine(LT_EXPENSE);
    ASSERT_TRUE(rate);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden.begin()->first, rate->GetLineID());
}

TEST_F(DefectListTest, TheStatementsCorrectionFactorsAreTakenOnceTheyDiffer)
{
    // The first statement master that offers correction factors lends them.
    CQVKMaster& lender = AddCostTable(statement);
    _FACTORKZCALC factor{};
    factor.iID = 7;
    factor.dblOverhead = 0.9;
    factor.dblProfit = 0.8;
    factor.fUsed = 1;
    CopyText(factor.wcCorrectFactor, L"Стеснённые условия");
    const TaskArray<_FACTORKZCALC> factors{std::vector<_FACTORKZCALC>{factor}};
    ASSERT_EQ(QueryAs<IFactorsKZList>(&lender)->SetFactors(&factors, 0), S_OK);
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);

    const auto factorNotices = [&] {
        return std::ranges::count(document->PendingNotices(), kFactorsTakenNotice,
                                  &devhost::NoticeRecord::kind);
    };
    statement.WriteField(*dig.Get(), 0, L"1");
    document->DeliverNotices();
    EXPECT_EQ(factorNotices(), 1);
    TaskArray<_FACTORKZCALC> taken;
    ASSERT_EQ(QueryAs<IFactorsKZList>(&table)->GetFactors(taken.Put(), 0), S_OK);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].iID, 7);
    EXPECT_STREQ(taken[0].wcCorrectFactor, L"Стеснённые условия");
    document->DeliverAllNotices();

    // Equal lists are not taken again and tell nothing.
    statement.WriteField(*dig.Get(), 0, L"1");
    document->DeliverNotices();
    EXPECT_EQ(factorNotices(), 0);
}

TEST_F(DefectListTest, CorrectionFactorsTheStatementCannotGiveChangeNothingAndTellNothing)
{
    // The first master that offers correction factors cannot give them: the comparison takes its lists for
    // different ones on every run, and each notice that they were taken would start the next run.
    const auto unreadable = MakeCom<UnreadableFactors>();
    statement.AddMaster(static_cast<CQVKMaster*>(unreadable.Get()));
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);
    for (int run = 0; run < 2; ++run) {
        statement.WriteField(*dig.Get(), 0, L"1");
        document->DeliverNotices();
        EXPECT_EQ(
            std::ranges::count(document->PendingNotices(), kFactorsTakenNotice, &devhost::NoticeRecord::kind),
            0);
        document->DeliverAllNotices();
    }
    EXPECT_THAT(Rates(), ElementsAre(Rate{L"Разработка грунта (1/10)", 10.0}));
}

TEST_F(DefectListTest, ABracketedCodePairsWithTheFirstItemOfTheSameCodeWithoutBrackets)
{
    const auto sand = AddMaterial(L"1", 2.0, 10.0);
    Touch(*sand.Get());
    const ComPtr<IFormLine> own = OwnLine(LT_MATERIAL);
    ASSERT_TRUE(own);

    // The table's line now shows its code in brackets; a later statement line carries that code as it is.
    CopyText(MaterialOf(*own.Get()).wcCode, L"[408-0122]");
    const auto gravel = AddMaterial(L"2", 1.0, 10.0);
    CopyText(MaterialOf(*gravel.Get()).wcCode, L"[408-0122]");
    CopyText(MaterialOf(*gravel.Get()).wcName, L"Щебень");
    Touch(*sand.Get());

    std::vector<std::wstring> names;
    for (const ComPtr<IFormLine>& line : OwnLines(LT_MATERIAL))
        names.push_back(MaterialOf(*line.Get()).wcName);
    EXPECT_STREQ(MaterialOf(*own.Get()).wcName, L"Песок (1/2)");
    EXPECT_THAT(names, testing::UnorderedElementsAre(L"Песок (1/2)", L"Щебень (2/1)"));
    EXPECT_STREQ(MaterialOf(*own.Get()).wcCode, L"408-0122");
    EXPECT_THAT(form.RemovedLines(), IsEmpty());
}

TEST_F(DefectListTest, ACodeInTwoPairsOfBracketsPairsWithTheItemThatHasOnePairLessOnEachSide)
{
    const auto sand = AddMaterial(L"1", 2.0, 10.0);
    Touch(*sand.Get());
    const ComPtr<IFormLine> own = OwnLine(LT_MATERIAL);
    ASSERT_TRUE(own);

    // One bracket comes off each side of both codes: "[[408-0122]]" is "[408-0122]" here, not "408-0122".
    CopyText(MaterialOf(*own.Get()).wcCode, L"[[408-0122]]");
    const auto gravel = AddMaterial(L"2", 1.0, 10.0);
    CopyText(MaterialOf(*gravel.Get()).wcCode, L"[[408-0122]]");
    CopyText(MaterialOf(*gravel.Get()).wcName, L"Щебень");
    Touch(*sand.Get());

    EXPECT_STREQ(MaterialOf(*own.Get()).wcName, L"Щебень (2/1)");
    EXPECT_STREQ(MaterialOf(*own.Get()).wcCode, L"[[408-0122]]");
    EXPECT_THAT(form.RemovedLines(), IsEmpty());
}

TEST_F(DefectListTest, ALinePairedAgainByItsCodeKeepsItsOwnIdentity)
{
    // The statement's lines are replaced by lines of the same codes under other names: the table's lines are
    // paired with them by their codes and take their records, but stay the lines they were.
    const GUID first = MakeGuid("3F2C1A7E-0B5D-4E8F-9A61-7C2D4B9E1F03");
    const GUID second = MakeGuid("A4E7B2C9-6D13-4F0A-8B5E-2C9D7A1E6F48");
    const auto mark = [](std::uint16_t& marker, GUID& guid, const GUID& value) {
        marker = IdentityMarker::First;
        guid = value;
    };
    const auto dig = AddRate(L"1", L"E01-01-001", 10.0);
    const auto sand = AddMaterial(L"2", 2.0, 10.0);
    mark(RateOf(*dig.Get()).wcIDFlag, RateOf(*dig.Get()).guidID, first);
    mark(MaterialOf(*sand.Get()).wcIDFlag, MaterialOf(*sand.Get()).guidID, first);
    Touch(*dig.Get());
    const ComPtr<IFormLine> rate = OwnLine(LT_EXPENSE);
    const ComPtr<IFormLine> material = OwnLine(LT_MATERIAL);
    ASSERT_TRUE(rate && material);
    const GUID rateIdentity = RateOf(*rate.Get()).guidID;
    const GUID materialIdentity = MaterialOf(*material.Get()).guidID;

    statementMaster->DeleteLine(dig->GetLineID());
    statementMaster->DeleteLine(sand->GetLineID());
    const auto excavation = AddRate(L"1", L"E01-01-001", 12.0);
    CopyText(RateOf(*excavation.Get()).wcName, L"Разработка грунта экскаватором");
    const auto gravel = AddMaterial(L"2", 3.0, 11.0);
    CopyText(MaterialOf(*gravel.Get()).wcName, L"Песок речной");
    mark(RateOf(*excavation.Get()).wcIDFlag, RateOf(*excavation.Get()).guidID, second);
    mark(MaterialOf(*gravel.Get()).wcIDFlag, MaterialOf(*gravel.Get()).guidID, second);
    const std::vector<int32_t> ids = LineIds(table);
    Touch(*excavation.Get());

    EXPECT_EQ(LineIds(table), ids);
    EXPECT_STREQ(RateOf(*rate.Get()).wcName, L"Разработка грунта экскаватором (1/12)");
    EXPECT_EQ(RateOf(*rate.Get()).dblQuantity, 12.0);
    EXPECT_EQ(RateOf(*rate.Get()).guidID, rateIdentity);
    EXPECT_STREQ(MaterialOf(*material.Get()).wcName, L"Песок речной (2/3)");
    EXPECT_EQ(MaterialOf(*material.Get()).dblPrice, 11.0);
    EXPECT_EQ(MaterialOf(*material.Get()).guidID, materialIdentity);
}

TEST_F(DefectListTest, NamesAreComparedInTheBasesCodePageWhateverTheThreadsLocale)
{
    // Two positions of one code whose names are as long as each other: in the thread's code page of an
    // English locale both would read as question marks.
    const auto fine = AddMaterial(L"1", 2.0, 10.0);
    const auto river = AddMaterial(L"2", 3.0, 10.0);
    CopyText(MaterialOf(*fine.Get()).wcName, L"Песок мелкий");
    CopyText(MaterialOf(*river.Get()).wcName, L"Песок речной");
    struct ThreadLocale
    {
        LCID kept = GetThreadLocale();
        ThreadLocale()
        {
            SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
        }
        ~ThreadLocale() { SetThreadLocale(kept); }
    } english;

    Touch(*fine.Get());
    std::vector<std::wstring> names;
    for (const ComPtr<IFormLine>& line : OwnLines(LT_MATERIAL))
        names.push_back(MaterialOf(*line.Get()).wcName);
    EXPECT_THAT(names, ElementsAre(L"Песок мелкий (1/2)", L"Песок речной (2/3)"));
}
