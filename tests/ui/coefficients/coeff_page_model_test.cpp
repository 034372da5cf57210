// The coefficients page without its window, on the lines of a cost table of Corvant.dll: what its list
// shows for the selected lines, how entries are placed, and what OK writes into the lines.

#include "ui/coefficients/coeff_page_model.h"

#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

constexpr int kBase = 4900;

EXPENSE_FACTOR Factor(int type, const wchar_t* name, double value = 1.1, std::uint32_t flags = LF_DIRECT)
{
    EXPENSE_FACTOR factor = MakeNewEntryFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.fSingle = flags & LF_DIRECT ? 1 : 0;
    CopyText(factor.wcName, WideView(name));
    factor.dblDir = value;
    if (type == SI_OVERHEAD || type == SI_PROFIT)
        factor.dblSal = value;
    return factor;
}

std::vector<std::pair<int, std::wstring>> Listed(const std::vector<EXPENSE_FACTOR>& factors)
{
    std::vector<std::pair<int, std::wstring>> listed;
    for (const EXPENSE_FACTOR& factor : factors)
        listed.emplace_back(factor.iType, std::wstring(TextOf(factor.wcName)));
    return listed;
}

class CoeffPageModelTest : public HostTest
{
protected:
    ComPtr<IFormLine> AddRate(std::vector<EXPENSE_FACTOR> factors)
    {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"01-01-001-01"));
        CopyText(data.Expense.wcName, WideView(L"Разработка грунта"));
        EXPECT_EQ(line->SetData(&data), S_OK);
        for (const EXPENSE_FACTOR& factor : factors)
            Coefficients(line.Get())->AddFactor(&factor);
        return line;
    }

    static ComPtr<ICoefficient> Coefficients(IFormLine* line) { return QueryAs<ICoefficient>(line); }

    static std::vector<std::pair<int, std::wstring>> Listed(IFormLine* line)
    {
        std::vector<EXPENSE_FACTOR> factors;
        const ComPtr<ICoefficient> list = Coefficients(line);
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            list->GetFactor(i, &factor);
            factors.push_back(factor);
        }
        return ::Listed(factors);
    }

    /// The page of those lines, read as it opens.
    std::unique_ptr<CCoeffPageModel> Page(const std::vector<ComPtr<IFormLine>>& lines,
                                          COEFF_PAGE_SETUP setup = {})
    {
        for (const ComPtr<IFormLine>& line : lines)
            setup.lines.push_back(Coefficients(line.Get()));
        auto page = std::make_unique<CCoeffPageModel>(std::move(setup));
        page->Initialize();
        return page;
    }

    CQVKMaster& table = AddCostTable();
};

TEST_F(CoeffPageModelTest, OneLineIsEditedAsItsOwnListAndWrittenBackOnce)
{
    const ComPtr<IFormLine> rate =
        AddRate({Factor(SI_TECH_UNIT, L"Стеснённость"), Factor(SI_OVERHEAD, L"НР", 0.9, LF_FOT)});
    const auto page = Page({rate});
    EXPECT_THAT(::Listed(page->Entries()),
                ElementsAre(Pair(SI_TECH_UNIT, L"Стеснённость"), Pair(SI_OVERHEAD, L"НР")));
    EXPECT_EQ(page->RateCode(), L"01-01-001-01");
    EXPECT_EQ(page->Selected(), 0);

    page->Select(1);
    page->RemoveEntry(1);
    const int added = page->AddNewEntry(page->Count());
    CopyText(page->Entry(added)->wcName, WideView(L"Высота"));
    page->AddEntry(0, Factor(SI_INDEXING, L"Индекс", 5.2), false, true);

    const APPLY_RESULT result = page->Apply(LineState::Set);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.removedApplied);
    EXPECT_THAT(Listed(rate.Get()), ElementsAre(Pair(SI_TECH_UNIT, L"Стеснённость"), Pair(SI_NONE, L"Высота"),
                                                Pair(SI_INDEXING, L"Индекс")));
    EXPECT_NE(rate->GetCalcFlags() & LineFlag::OwnCorrections, 0u);

    Coefficients(rate.Get())->ClearFactors();
    EXPECT_FALSE(page->Apply(LineState::Clear).written) << "a second OK writes nothing";
    EXPECT_THAT(Listed(rate.Get()), IsEmpty());
}

TEST_F(CoeffPageModelTest, SeveralLinesKeepTheirOwnAndGainThePagesInWeightOrder)
{
    const ComPtr<IFormLine> first =
        AddRate({Factor(SI_NONE, L"Своя"), Factor(SI_PROFIT, L"СП", 0.5, LF_FOT)});
    const ComPtr<IFormLine> second = AddRate({Factor(SI_INDEXING, L"Индекс")});
    const ComPtr<IFormLine> third = AddRate({});
    third->SetCalcFlags(0, LineFlag::OwnCorrections);
    const auto page = Page({first, second, third});
    EXPECT_THAT(::Listed(page->Entries()), ElementsAre(Pair(SI_FAKE, L"<Список применённых коэффициентов>")));
    EXPECT_THAT(page->AppliedKinds(), ElementsAre(SI_NONE, SI_PROFIT, SI_INDEXING));
    EXPECT_TRUE(page->IsLineStateThreeWay());
    EXPECT_EQ(page->InitialLineState(), LineState::Mixed);

    page->AddNewEntry(page->Count());
    CopyText(page->Entry(page->Selected())->wcName, WideView(L"Новая"));
    EXPECT_TRUE(page->Apply(LineState::Mixed).written);
    EXPECT_THAT(Listed(first.Get()),
                ElementsAre(Pair(SI_NONE, L"Своя"), Pair(SI_NONE, L"Новая"), Pair(SI_PROFIT, L"СП")));
    EXPECT_THAT(Listed(second.Get()), ElementsAre(Pair(SI_NONE, L"Новая"), Pair(SI_INDEXING, L"Индекс")));
    EXPECT_THAT(Listed(third.Get()), ElementsAre(Pair(SI_NONE, L"Новая")));
    EXPECT_NE(third->GetCalcFlags() & LineFlag::OwnCorrections, 0u) << "a mixed state leaves each line's";
    EXPECT_EQ(first->GetCalcFlags() & LineFlag::OwnCorrections, 0u);
}

TEST_F(CoeffPageModelTest, AKindTakenAwayLeavesEveryLineAndNothingElseChanges)
{
    const ComPtr<IFormLine> lines[] = {
        AddRate({Factor(SI_NONE, L"А"), Factor(SI_INDEXING, L"И1"), Factor(SI_PROFIT, L"СП", 0.5, LF_FOT)}),
        AddRate({Factor(SI_INDEXING, L"И2")}),
        AddRate({Factor(SI_TECH_UNIT, L"Т"), Factor(SI_PROFIT, L"СП2", 0.6, LF_FOT)}),
    };
    const auto page = Page({lines[0], lines[1], lines[2]});
    page->AppliedKinds().erase(SI_INDEXING);
    page->Apply(LineState::Mixed);
    EXPECT_THAT(Listed(lines[0].Get()), ElementsAre(Pair(SI_NONE, L"А"), Pair(SI_PROFIT, L"СП")));
    EXPECT_THAT(Listed(lines[1].Get()), IsEmpty());
    EXPECT_THAT(Listed(lines[2].Get()), ElementsAre(Pair(SI_TECH_UNIT, L"Т"), Pair(SI_PROFIT, L"СП2")));
}

TEST_F(CoeffPageModelTest, OnlyOneOfSeveralLinesWithCoefficientsKeepsThemAndNeverGetsTheListsEntry)
{
    const ComPtr<IFormLine> with = AddRate({Factor(SI_NONE, L"Своя")});
    const ComPtr<IFormLine> without = AddRate({});
    const auto page = Page({with, without});
    ASSERT_TRUE(page->HoldsAppliedEntry());

    const APPLY_RESULT result = page->Apply(LineState::Mixed);
    EXPECT_FALSE(result.removedApplied);
    EXPECT_THAT(Listed(with.Get()), ElementsAre(Pair(SI_NONE, L"Своя")));
    EXPECT_THAT(Listed(without.Get()), IsEmpty());
}

TEST_F(CoeffPageModelTest, RemovingTheListsEntryReplacesWhatTheLinesHeldAndSaysSo)
{
    const ComPtr<IFormLine> first = AddRate({Factor(SI_NONE, L"Первая")});
    const ComPtr<IFormLine> second = AddRate({Factor(SI_NONE, L"Вторая")});
    const auto page = Page({first, second});
    page->RemoveEntry(0);
    page->AddEntry(0, Factor(SI_TECH_UNIT, L"Общая"), false, true);

    EXPECT_TRUE(page->Apply(LineState::Clear).removedApplied);
    EXPECT_THAT(Listed(first.Get()), ElementsAre(Pair(SI_TECH_UNIT, L"Общая")));
    EXPECT_THAT(Listed(second.Get()), ElementsAre(Pair(SI_TECH_UNIT, L"Общая")));
}

TEST_F(CoeffPageModelTest, AnotherPagesCancelLeavesTheLinesAsTheyWere)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_NONE, L"Своя")});
    const auto page = Page({rate});
    page->RemoveEntry(0);
    page->SetCancelApply(true);
    EXPECT_FALSE(page->Apply(LineState::Set).written);
    EXPECT_THAT(Listed(rate.Get()), ElementsAre(Pair(SI_NONE, L"Своя")));
    EXPECT_EQ(rate->GetCalcFlags() & LineFlag::OwnCorrections, 0u);
}

TEST_F(CoeffPageModelTest, EntriesArePlacedByTheWeightOfTheirKind)
{
    const auto page = Page({});
    page->AddEntry(-1, Factor(SI_TERRITORIAL, L"Тер"), true, false);
    page->AddEntry(-1, Factor(SI_INDEXING, L"Инд"), true, false);
    page->AddEntry(-1, Factor(SI_OVERHEAD, L"НР"), true, false);
    EXPECT_EQ(page->AddNewEntry(page->Count()), 1) << "between the territorial and the indexation";
    EXPECT_EQ(page->AddEntry(0, Factor(SI_TECH_UNIT, L"ТЧ"), false, true), 1) << "the top of its weight";
    EXPECT_EQ(page->AddEntry(-1, Factor(SI_PROFIT, L"СП"), false, false), 5);
    EXPECT_THAT(::Listed(page->Entries()),
                ElementsAre(Pair(SI_TERRITORIAL, L"Тер"), Pair(SI_TECH_UNIT, L"ТЧ"),
                            Pair(SI_NONE, L"<Новый Коэффициент>"), Pair(SI_INDEXING, L"Инд"),
                            Pair(SI_OVERHEAD, L"НР"), Pair(SI_PROFIT, L"СП")));

    page->Select(2);
    EXPECT_FALSE(page->ChangeType(SI_OVERHEAD)) << "the list holds overhead already";
    EXPECT_EQ(page->Entry(2)->iType, SI_NONE);
    EXPECT_TRUE(page->ChangeType(SI_OVERHEAD_BASE));
    EXPECT_EQ(page->Selected(), 3);
    EXPECT_THAT(::Listed(page->Entries()),
                ElementsAre(Pair(SI_TERRITORIAL, L"Тер"), Pair(SI_TECH_UNIT, L"ТЧ"),
                            Pair(SI_INDEXING, L"Инд"), Pair(SI_OVERHEAD_BASE, L"<Новый Коэффициент>"),
                            Pair(SI_OVERHEAD, L"НР"), Pair(SI_PROFIT, L"СП")));
    EXPECT_TRUE(page->ChangeType(SI_USER_DEFINED));
    EXPECT_EQ(page->Selected(), 2) << "back up below the technical part";
}

TEST_F(CoeffPageModelTest, AKindAlreadyOnTheLinesCannotBeChosenAgain)
{
    const auto page = Page({AddRate({Factor(SI_OVERHEAD, L"НР", 0.9, LF_FOT)}), AddRate({})});
    page->AddNewEntry(page->Count());
    EXPECT_FALSE(page->CanUseType(SI_OVERHEAD));
    EXPECT_TRUE(page->CanUseType(SI_PROFIT));
    EXPECT_TRUE(page->CanUseType(SI_TECH_UNIT));
}

TEST_F(CoeffPageModelTest, EqualEntriesAreEachTheirOwn)
{
    const auto page = Page({});
    const EXPENSE_FACTOR same = Factor(SI_NONE, L"Одна");
    page->AddEntry(-1, same, true, false);
    page->AddEntry(-1, same, true, false);
    CopyText(page->Entry(1)->wcReason, WideView(L"вторая"));
    page->RemoveEntry(0);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(TextOf(page->Entry(0)->wcReason), L"вторая");
}

TEST_F(CoeffPageModelTest, ATemplateBringsBackTheSameListWithoutTheListsEntry)
{
    const auto page = Page({AddRate({Factor(SI_NONE, L"А")}), AddRate({})});
    page->AddEntry(-1, Factor(SI_PROFIT, L"СП", 0.5, LF_FOT | LF_JOBKIND_INDICIAL), true, false);
    page->AddEntry(-1, Factor(SI_TECH_UNIT, L"Т1"), true, false);
    page->AddEntry(-1, Factor(SI_TECH_UNIT, L"Т2"), true, false);
    const std::vector<EXPENSE_FACTOR> saved = page->TemplateRecords();
    EXPECT_THAT(::Listed(saved),
                ElementsAre(Pair(SI_TECH_UNIT, L"Т1"), Pair(SI_TECH_UNIT, L"Т2"), Pair(SI_PROFIT, L"СП")));
    EXPECT_EQ(saved[2].dwFlags & LF_JOBKIND_INDICIAL, 0u);

    std::vector<EXPENSE_FACTOR> shuffled = {saved[2], saved[0], saved[1], MakeAppliedFactorsEntry()};
    page->LoadTemplate(shuffled);
    EXPECT_THAT(::Listed(page->Entries()),
                ElementsAre(Pair(SI_TECH_UNIT, L"Т1"), Pair(SI_TECH_UNIT, L"Т2"), Pair(SI_PROFIT, L"СП")));
    EXPECT_EQ(page->Selected(), 0);
}

TEST_F(CoeffPageModelTest, TheUserBaseGainsAnEntryOnceAndABaseNotReadWholeStaysAsItWas)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (L"corvant_page_base_" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    COEFF_PAGE_SETUP setup;
    setup.templateFolder = ToAnsi(folder.wstring());
    const auto page = Page({}, setup);
    page->AddEntry(-1, Factor(SI_TECH_UNIT, L"Т1"), true, true);

    EXPECT_EQ(page->SaveToUserBase(), FactorFileStatus::Ok) << "a missing base is created";
    EXPECT_EQ(page->SaveToUserBase(), FactorFileStatus::Ok);
    std::vector<EXPENSE_FACTOR> base;
    ASSERT_EQ(ReadFactorFile(page->UserBasePath(), base), FactorFileStatus::Ok);
    EXPECT_THAT(::Listed(base), ElementsAre(Pair(SI_TECH_UNIT, L"Т1")));

    const std::filesystem::path file = ToWide(page->UserBasePath());
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    const auto size = std::filesystem::file_size(file);
    EXPECT_EQ(page->SaveToUserBase(), FactorFileStatus::Failed);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    std::filesystem::remove_all(folder);
}

TEST_F(CoeffPageModelTest, AChangedJobKindReplacesExactlyTheEntriesThatCameFromIt)
{
    const devhost::ReferenceServer server;
    COEFF_PAGE_SETUP setup;
    setup.options = 0x8 | 0x800;
    setup.sources.indexBase = devhost::sample::kIndices2020;
    setup.sources.year = 2020;
    setup.sources.month = 1;
    const auto page = Page({AddRate({Factor(SI_NONE, L"Своя"), Factor(SI_INDEXING, L"Старый индекс", 3.0,
                                                                      LF_COMPONENT | LF_JOBKIND_INDICIAL)})},
                           setup);
    JOBKIND_RECORD earthWorks{};
    earthWorks.iID = devhost::sample::kEarthWorksId;
    earthWorks.iType = 1;
    CopyText(earthWorks.wcName, WideView(L"Земляные работы"));
    JOBKIND_RECORD none{};
    none.iID = -1;
    page->ApplyJobKinds(earthWorks, /*indexingVariant=*/true, none, false, /*indexingChanged=*/true, false);

    const std::vector<EXPENSE_FACTOR> entries = page->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(TextOf(entries[0].wcName), L"Своя");
    EXPECT_EQ(entries[1].iType, SI_INDEXING);
    EXPECT_THAT(std::wstring(TextOf(entries[1].wcName)), testing::HasSubstr(L"Земляные работы"));
    EXPECT_EQ(entries[1].dwFlags & (LF_COMPONENT | LF_DIRECT | LF_JOBKIND_INDICIAL),
              LF_COMPONENT | LF_JOBKIND_INDICIAL);
}

TEST_F(CoeffPageModelTest, ACoefficientTheWindowMarkedForRemovalLeavesTheLinesWhateverItsMark)
{
    const EXPENSE_FACTOR marked = Factor(SI_TECH_UNIT, L"Снятая");
    const ComPtr<IFormLine> first = AddRate({marked, Factor(SI_NONE, L"Своя")});
    const ComPtr<IFormLine> second = AddRate({marked});
    const auto page = Page({first, second});
    page->RemoveMarks().push_back({marked, 0});
    page->Apply(LineState::Mixed);
    EXPECT_THAT(Listed(first.Get()), ElementsAre(Pair(SI_NONE, L"Своя")));
    EXPECT_THAT(Listed(second.Get()), IsEmpty());
}

TEST_F(CoeffPageModelTest, ANewEntryIsAGeneralCoefficientOfOneAndNoBaseIsWrittenWithoutAFolder)
{
    const auto page = Page({});
    const EXPENSE_FACTOR& added = *page->Entry(page->AddNewEntry(0));
    EXPECT_EQ(added.iType, SI_NONE);
    EXPECT_EQ(added.dwFlags, LF_COMPONENT);
    EXPECT_EQ(added.dblReserved, 1.0) << "older lists depend on it";
    EXPECT_EQ(added.dblMat2, 1.0);
    EXPECT_EQ(added.fSingle, 0);
    EXPECT_EQ(page->UserBasePath(), "");
    EXPECT_EQ(page->SaveToUserBase(), FactorFileStatus::Failed);
}

} // namespace
