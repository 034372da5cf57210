// What the MTSN master answers where the expense master would do otherwise: the coefficient toolbar, its
// property sheet, the change notices a master class hears of, and the coefficients of a rate as the price
// base sets them.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/host/notices.h"
#include "devhost/host/values.h"
#include "devhost/reference/reference_server.h"
#include "devhost/ui/property_sheet.h"
#include "exchange/bim/bim_fill_hooks.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/mtsn/mtsn_factor_groups.h"
#include "master/mtsn/mtsn_record_tests.h"
#include "ui/coefficients/coeff_page_launcher.h"
#include "ui/coefficients/factor_list_editor.h"
#include "host/coefficient_interfaces.h"
#include "host/external_part.h"
#include "host/host_ids.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class AnswersTest : public MtsnTableTest
{
protected:
    AnswersTest() { EXPECT_EQ(master->QueryInterface(IID_IQVCoeffToolbarData, toolbar.PutVoid()), S_OK); }

    int32_t Definer(IFormLine* line)
    {
        int32_t definer = 0;
        line->GetDefiner(&definer);
        return definer;
    }

    ComPtr<IQVCoeffToolbarData> toolbar;
    devhost::ReferenceServer server;
};

TEST_F(AnswersTest, TheToolbarOpensNoPageAndKeepsTheCorrectionOfATechnicalUnitFromTheUser)
{
    const wchar_t text[] = L"";
    EXPECT_EQ(toolbar->OpenFactorsDialog(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                                         0, nullptr, 0, text, 0, 0, text, 0, text, nullptr, nullptr, 0,
                                         nullptr),
              E_NOTIMPL);

    const struct
    {
        int type;
        const wchar_t* name;
        HRESULT answer;
    } cases[] = {
        {SI_NONE, L"", S_OK},
        {SI_TIGHTNESS, L"", S_OK},
        {SI_USER_DEFINED, L"", S_OK},
        {SI_TECH_UNIT, L"Коэффициент на объём", S_OK},
        {SI_TECH_UNIT, L"Поправочный коэффициент", S_FALSE},
        {SI_INDEXING, L"", S_FALSE},
        {SI_WINTER, L"", S_FALSE},
    };
    for (const auto& each : cases) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = each.type;
        CopyText(factor.wcName, WideView(each.name));
        EXPECT_EQ(toolbar->IsUserFactorType(&factor), each.answer) << each.type << " " << ToAnsi(each.name);
    }
    EXPECT_EQ(toolbar->IsUserFactorType(nullptr), S_FALSE);
}

TEST_F(AnswersTest, OnlyRatesHaveTheToolbarsListAndLinesOfCoefficientsNoDefinerOfIt)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto material = Insert(LT_MATERIAL, 1);
    const auto factors = Insert(LT_FACTOR);
    const auto component = At(1);
    EXPECT_EQ(toolbar->IsFactorListLine(rate->GetLineID()), S_OK);
    EXPECT_EQ(toolbar->IsFactorListLine(factors->GetLineID()), S_FALSE);
    EXPECT_EQ(toolbar->IsFactorListLine(material->GetLineID()), S_FALSE);

    for (IFormLine* line : {rate.Get(), material.Get()}) {
        EXPECT_EQ(toolbar->SetLineTag(line->GetLineID(), 7), S_OK);
        int tag = 0;
        EXPECT_EQ(toolbar->GetLineTag(line->GetLineID(), &tag), S_OK);
        EXPECT_EQ(tag, 7);
    }
    for (IFormLine* line : {factors.Get(), component}) {
        const int32_t before = Definer(line);
        EXPECT_EQ(toolbar->SetLineTag(line->GetLineID(), before + 5), S_OK);
        EXPECT_EQ(Definer(line), before) << "line " << line->GetLineID();
        int tag = -1;
        EXPECT_EQ(toolbar->GetLineTag(line->GetLineID(), &tag), S_FALSE);
    }
    EXPECT_EQ(toolbar->GetLineTag(rate->GetLineID(), nullptr), E_INVALIDARG);
}

TEST_F(AnswersTest, RemovingAGroupOfARateOnTheToolbarGivesItsRowsTheNeutralMultipliers)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    ComPtr<IExpenseMasterMTSN> groups;
    ASSERT_EQ(master->QueryInterface(__uuidof(IExpenseMasterMTSN), groups.PutVoid()), S_OK);
    const std::vector<EXPENSE_FACTOR> list = {GroupFactor(L"Поправочные коэффициенты", 1.5, 1.25)};
    ASSERT_EQ(groups->ApplyLineFactors(&list, rate.Get()), 1);
    const COMPONENT_DATA* wages = FindComponentData(At(1));
    ASSERT_EQ(wages->dblCorrection, 1.5);

    std::vector<EXPENSE_FACTOR> shown;
    ASSERT_EQ(groups->GetLineFactors(rate.Get(), &shown), 1);
    int correction = -1;
    for (std::size_t index = 0; index < shown.size(); ++index)
        if (TextOf(shown[index].wcName) == L"Поправочные коэффициенты")
            correction = static_cast<int>(index);
    ASSERT_GE(correction, 0);
    EXPECT_EQ(toolbar->RemoveLineFactor(rate->GetLineID(), correction), correction);
    EXPECT_EQ(FindComponentData(At(1))->dblCorrection, 1.0);
    EXPECT_EQ(FindComponentData(At(3))->dblCorrection, 1.0) << "machinists' wages";

    // A row of the rate has no list of the toolbar's, and an index past the list removes nothing.
    EXPECT_EQ(toolbar->RemoveLineFactor(At(5)->GetLineID(), 0), -1);
    EXPECT_EQ(toolbar->RemoveLineFactor(rate->GetLineID(), 99), -1);
}

TEST_F(AnswersTest, TheSheetHasTheTablesPageAndTheLinesPagesButNoJobKinds)
{
    const int32_t total = Insert(LT_TOTAL)->GetLineID();
    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    EXPECT_EQ(master->FillPropertySheet(sheet.Get(), 0, nullptr), S_OK);
    EXPECT_THAT(sheet->Titles(), ElementsAre("Смета"));

    const ComPtr<devhost::PropertySheet> withLine = MakeCom<devhost::PropertySheet>();
    EXPECT_EQ(master->FillPropertySheet(withLine.Get(), 1, &total), S_OK);
    const std::vector<std::string> titles = withLine->Titles();
    ASSERT_GE(titles.size(), 2u) << "the line's own pages follow";
    EXPECT_EQ(titles.front(), "Смета");
    EXPECT_THAT(titles, testing::Not(testing::Contains("Виды работ")));
}

TEST_F(AnswersTest, TheCoefficientsOfARateAndOfALineOfCoefficientsAreEditedInTheListEditor)
{
    ICoeffPageLauncher* const before = GetCoeffPageLauncher();
    InstallCoefficientDialogs();
    const int32_t rate = Insert(LT_EXPENSE, 2)->GetLineID();
    const int32_t component = At(1)->GetLineID();
    const int32_t factors = Insert(LT_FACTOR)->GetLineID();

    // One rate: its own pages, then the editor of the coefficients that the master spreads over its rows.
    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(master->FillPropertySheet(sheet.Get(), 1, &rate), S_OK);
    const std::vector<std::string> titles = sheet->Titles();
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles.back(), "Коэффициенты");
    const auto* editor = dynamic_cast<const CCoefDropDownEx*>(&sheet->Page(titles.size() - 1));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsMasterMode());
    EXPECT_EQ(sheet->Flags().back(), 0);

    // The toolbar's command: the editor alone, handed over with 1; a line of coefficients gets the general
    // one.
    const ComPtr<devhost::PropertySheet> edited = MakeCom<devhost::PropertySheet>();
    EXPECT_EQ(toolbar->EditLineFactors(edited.Get(), 1, &rate, 0), S_OK);
    EXPECT_EQ(toolbar->EditLineFactors(edited.Get(), 1, &factors, 0), S_OK);
    ASSERT_EQ(edited->Titles().size(), 2u);
    EXPECT_THAT(edited->Flags(), ElementsAre(1, 1));
    const auto* general = dynamic_cast<const CCoefDropDownEx*>(&edited->Page(1));
    ASSERT_NE(general, nullptr);
    EXPECT_FALSE(general->IsMasterMode());
    EXPECT_EQ(toolbar->EditLineFactors(edited.Get(), 1, &component, 0), E_FAIL);
    EXPECT_EQ(toolbar->EditLineFactors(edited.Get(), 0, &rate, 0), E_INVALIDARG);
    EXPECT_EQ(edited->Titles().size(), 2u);
    SetCoeffPageLauncher(before);
}

/// The MTSN master with the hooks of its notices noted.
class NoticedMtsn : public CExpenseMasterMTSNNew
{
public:
    std::vector<int32_t> heard;
    int catalogueChanges = 0;
    bool recalcAfterCatalogue = false;
    int recalculations = 0;

    void OnChangeNoticeHook(IChangeNotice* notice) override { heard.push_back(notice->GetKind()); }
    void OnProperty218Changed() override { ++catalogueChanges; }
    bool NeedsRecalcAfterProperty218() override { return recalcAfterCatalogue; }
    void Recalc(LineIdArray*) override { ++recalculations; }
};

class NoticeHooksTest : public HostTest
{
protected:
    NoticeHooksTest()
    {
        const auto object = MakeCom<CMasterObject<NoticedMtsn>>();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get())).InitNew();
        table = object.Get();
        table->SetAutoRecalc(false);
    }

    devhost::NoticeRecord Notice(int32_t kind, int32_t value, int32_t formId) const
    {
        devhost::NoticeRecord notice;
        notice.kind = kind;
        notice.formId = formId;
        notice.masterId = table->GetMasterID();
        notice.value = value;
        return notice;
    }

    void Deliver(const std::vector<devhost::NoticeRecord>& notices)
    {
        table->recalculations = 0;
        table->HandleChangeNotice(MakeCom<devhost::ChangeNoticeList>(notices).Get());
    }

    NoticedMtsn* table = nullptr;
};

TEST_F(NoticeHooksTest, AMasterClassHearsTheNoticesOfItsFormAndAChangeOfTheIndexCatalogue)
{
    Deliver({Notice(Notice::FormPropertyChanged, FormProperty::IndexCatalogue, form.Id()),
             Notice(Notice::LineTouched, 0, form.Id()),
             Notice(Notice::FormPropertyChanged, FormProperty::IndexCatalogue, form.Id() + 1)});
    EXPECT_THAT(table->heard, ElementsAre(Notice::FormPropertyChanged, Notice::LineTouched))
        << "a notice of another form is not the table's";
    EXPECT_EQ(table->catalogueChanges, 1);
    EXPECT_EQ(table->recalculations, 0) << "the table calculates only on its own, and the hook asks for none";

    table->recalcAfterCatalogue = true;
    Deliver({Notice(Notice::FormPropertyChanged, FormProperty::PriceDate, form.Id())});
    EXPECT_EQ(table->catalogueChanges, 1);
    EXPECT_EQ(table->recalculations, 0);
    Deliver({Notice(Notice::FormPropertyChanged, FormProperty::IndexCatalogue, form.Id())});
    EXPECT_EQ(table->catalogueChanges, 2);
    EXPECT_EQ(table->recalculations, 1);
}

TEST_F(AnswersTest, ARatesCoefficientsAsTheBaseSetsThemEndWithItsOwn)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    // The index base indexes the code of water; a rate of that code takes its index.
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
    CopyText(GetLineExpenseRecord(rate.Get())->wcCode, WideView(devhost::sample::kWater));
    EXPENSE_FACTOR own = MakeNeutralFactor();
    own.iType = SI_USER_DEFINED;
    own.dblSal = 1.7;
    QueryCoefficientList(rate.Get())->ClearFactors();
    QueryCoefficientList(rate.Get())->AddFactor(&own);

    const FACTOR_SET_BASE base{CExpenseMasterMTSNNew::kNormsCode, 2020, 1};
    std::vector<EXPENSE_FACTOR> factors;
    ASSERT_TRUE(master->FillLineFactorSet(&factors, rate.Get(), &base));
    ASSERT_EQ(factors.size(), 10u) << "the nine kinds of the set, then the rate's own";
    EXPECT_DOUBLE_EQ(factors[1].dblSal, 4.2) << "the index of the code";
    EXPECT_EQ(factors[0].dblSal, 1.0) << "no correction";
    for (std::size_t overheadAndProfit = 4; overheadAndProfit < 8; ++overheadAndProfit)
        EXPECT_EQ(factors[overheadAndProfit].dblMachSal, 0.0) << overheadAndProfit;
    EXPECT_EQ(factors.back().dblSal, 1.7);

    EXPECT_FALSE(master->FillLineFactorSet(nullptr, rate.Get(), &base));
    EXPECT_FALSE(master->FillLineFactorSet(&factors, At(1), &base)) << "a row holds no rate";
    EXPECT_FALSE(master->FillLineFactorSet(&factors, rate.Get(), nullptr));
}

TEST_F(AnswersTest, EqualCoefficientsAreGatheredOnceWhateverTheirKind)
{
    EXPENSE_FACTOR first = MakeNeutralFactor();
    CopyText(first.wcName, WideView(L"К1"));
    EXPENSE_FACTOR sameButKind = first;
    sameButKind.iType = SI_TECH_UNIT;
    EXPENSE_FACTOR otherReason = first;
    CopyText(otherReason.wcReason, WideView(L"п. 2"));
    EXPENSE_FACTOR otherMultiplier = first;
    otherMultiplier.dblMat2 = 2.0;
    EXPENSE_FACTOR otherDefiner = first;
    otherDefiner.iDefiner = 3;

    std::vector<EXPENSE_FACTOR> sets;
    EXPECT_EQ(master->BuildLineFactorSets(
                  {first, sameButKind, otherReason, first, otherMultiplier, otherDefiner}, sets),
              4);
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[1].wcReason, std::wstring(L"п. 2"));
    EXPECT_EQ(master->BuildLineFactorSets({otherDefiner}, sets), 0);
}

TEST_F(AnswersTest, TheSmallRecordTestsOfTheMaster)
{
    SINGLE_EXPENSE rate{};
    EXPECT_TRUE(MtsnRecords::HasNoWorkersLabour(&rate)) << "no labour at all";
    _EXTENDED_DATA labour[2]{};
    CopyText(labour[0].Labour.wcCode, WideView(L"2"));
    CopyText(labour[1].Labour.wcCode, WideView(L"1"));
    rate.pLabourCosts = labour;
    rate.iLabourCount = 1;
    EXPECT_TRUE(MtsnRecords::HasNoWorkersLabour(&rate)) << "machinists' only";
    rate.iLabourCount = 2;
    EXPECT_FALSE(MtsnRecords::HasNoWorkersLabour(&rate));
    EXPECT_FALSE(MtsnRecords::HasNoWorkersLabour(nullptr));

    EXPECT_TRUE(MtsnRecords::IsSameTypeAndVariant({kBase + 2, 5, 1}, {kBase + 2, 9, 1}));
    EXPECT_FALSE(MtsnRecords::IsSameTypeAndVariant({kBase + 2, 0, 1}, {kBase + 2, 0, 2}));
    EXPECT_EQ(&master->Identity(), master);

    // A list holds a coefficient of a type or not; no list holds none.
    std::vector<EXPENSE_FACTOR> list(2, MakeNeutralFactor());
    list[1].iType = SI_OVERHEAD;
    EXPECT_TRUE(HasFactorOfKind(SI_OVERHEAD, &list));
    EXPECT_FALSE(HasFactorOfKind(SI_PROFIT, &list));
    EXPECT_FALSE(HasFactorOfKind(SI_OVERHEAD, nullptr));

    // A machine line that a request from outside makes is this master's, and the flag says so.
    MAIN_LINE_KINDS kinds{};
    master->GetMainLineKinds(kinds);
    EXPECT_THAT(kinds.iKinds, ElementsAre(LT_EXPENSE, LT_MATERIAL, LT_MACHINE_RESOURCE, LT_TEXT));
    EXPECT_EQ(kinds.bFlag, 1);
}

TEST_F(AnswersTest, TheTableLendsACalculatorOfTheExternalPartOfItsRates)
{
    ComPtr<IExternalPartCalculator> calculator;
    ASSERT_EQ(master->GetExternalPartCalculator(calculator.Put()), S_OK);
    ASSERT_TRUE(calculator);
    const auto rate = Insert(LT_EXPENSE, 2);
    // An external-part coefficient of 1.5 on the workers' wages.
    EXPENSE_FACTOR external = MakeNeutralFactor();
    external.iType = 38;
    external.dwFlags = LF_COMPONENT;
    external.dblSal = 1.5;
    ASSERT_EQ(QueryCoefficientList(rate.Get())->AddFactor(&external), S_OK);

    EXPECT_EQ(calculator->SetLine(At(1)), E_FAIL) << "only a rate, not its wages row";
    ASSERT_EQ(calculator->SetLine(rate.Get()), S_OK);
    double wages = 2.0;
    EXPECT_EQ(calculator->ApplyFactors(&wages, 1), S_OK);
    EXPECT_DOUBLE_EQ(wages, 3.0);
    double machines = 2.0;
    EXPECT_EQ(calculator->ApplyFactors(&machines, 2), S_OK);
    EXPECT_DOUBLE_EQ(machines, 2.0);
}

} // namespace
