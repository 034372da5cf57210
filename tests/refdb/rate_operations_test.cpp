#include "tests/refdb/facade_fixture.h"

#include "common/text.h"
#include "platform/task_memory.h"
#include "refdb/facade_results.h"
#include "tests/support/message_boxes.h"

#include <span>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

std::wstring Text(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring(L"<null>");
}

template <class Entry>
std::vector<int> Positions(std::span<const _EXTENDED_DATA> entries, Entry _EXTENDED_DATA::*member)
{
    std::vector<int> positions;
    for (const _EXTENDED_DATA& entry : entries)
        positions.push_back((entry.*member).iPos);
    return positions;
}

class RateTest : public FacadeTest
{
protected:
    struct Found
    {
        ExpenseRecordPtr record;
        int status = -1;
        int count = -1;
        std::wstring baseCode;
        std::wstring workType;
        int rateId = 0;
        int variant = -1;
    };

    Found ByCode(const std::wstring& code, const std::wstring& bases = L"", int flags = 0)
    {
        Found found;
        TaskPtr<wchar_t> baseCode;
        TaskPtr<wchar_t> workType;
        found.record.reset(facade.GetExpenseByCode(code.c_str(), &found.variant, bases.c_str(),
                                                   baseCode.Put(), &found.status, flags, &found.count,
                                                   workType.Put(), &found.rateId));
        found.baseCode = std::wstring(WideView(baseCode.Get()));
        found.workType = std::wstring(WideView(workType.Get()));
        return found;
    }

    static std::span<const _EXTENDED_DATA> Materials(const _EXTENDED_DATA& record)
    {
        return {record.Expense.pMaterials, static_cast<size_t>(record.Expense.iMaterialCount)};
    }
};

TEST_F(RateTest, ATypedCodeGivesTheRateWithItsPricedResources)
{
    const Found found = ByCode(kExcavation);
    ASSERT_TRUE(found.record);
    EXPECT_EQ(found.status, RateSearchStatus::Found);
    EXPECT_EQ(found.count, 1);
    EXPECT_EQ(found.baseCode, kRates2020);
    EXPECT_EQ(found.workType, L"Механизированные работы");
    EXPECT_EQ(found.rateId, kExcavationId);

    const SINGLE_EXPENSE& rate = found.record->Expense;
    EXPECT_EQ(found.record->iType, RecordType::Expense);
    EXPECT_EQ(std::wstring(rate.wcCode), kExcavation);
    EXPECT_EQ(std::wstring(rate.wcName), L"Разработка грунта экскаватором");
    EXPECT_EQ(std::wstring(rate.wcUnit), L"1000 м3");
    EXPECT_DOUBLE_EQ(rate.dblDirectCost, 5000.0);
    EXPECT_DOUBLE_EQ(rate.dblSalary, 800.0);
    EXPECT_DOUBLE_EQ(rate.dblUnitScale, 1000.0);
    EXPECT_EQ(rate.iYear, 2020);

    ASSERT_EQ(rate.iMaterialCount, 2);
    ASSERT_EQ(rate.iMachineCount, 1);
    ASSERT_EQ(rate.iLabourCount, 2);
    EXPECT_THAT(Positions(Materials(*found.record), &_EXTENDED_DATA::Material), ElementsAre(0, 1));
    EXPECT_EQ(rate.pMachines[0].Machine.iPos, 2);
    EXPECT_EQ(rate.pLabourCosts[0].Labour.iPos, 3);
    EXPECT_EQ(rate.pLabourCosts[1].Labour.iPos, 4);

    const EXPENSE_MATERIAL& water = rate.pMaterials[0].Material;
    EXPECT_EQ(rate.pMaterials[0].iType, RecordType::Material);
    EXPECT_EQ(std::wstring(water.wcCode), kWater);
    EXPECT_DOUBLE_EQ(water.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(water.dblRate, 1.2);
    EXPECT_EQ(water.iOldDBID, kRateWaterId);
    EXPECT_EQ(water.fUsed, 1) << "a material accounted in the rate";
    EXPECT_EQ(rate.pMachines[0].iType, RecordType::Machine);
    EXPECT_DOUBLE_EQ(rate.pMachines[0].Machine.dblRate, 2.6);
    const LabourCost& worker = rate.pLabourCosts[0].Labour;
    EXPECT_EQ(std::wstring(worker.wcCode), kWorker);
    EXPECT_DOUBLE_EQ(worker.dblAverageGrade, 3.0);
    EXPECT_DOUBLE_EQ(worker.dblCost, 12.5);
}

TEST_F(RateTest, TheSearchReportsEachOutcomeOfTheServer)
{
    const std::wstring both = std::wstring(kRates2020) + L"," + kRates2024;

    const Found several = ByCode(kExcavation, both);
    EXPECT_EQ(several.status, RateSearchStatus::Ambiguous);
    EXPECT_EQ(several.count, 2);
    EXPECT_FALSE(several.record);

    const Found other = ByCode(kConcrete, both);
    EXPECT_EQ(other.status, RateSearchStatus::Found);
    EXPECT_EQ(other.baseCode, kRates2024) << "the base of the rate's owner";

    const Found missing = ByCode(L"99-99-999-99");
    EXPECT_EQ(missing.status, RateSearchStatus::NotFound);
    EXPECT_FALSE(missing.record);

    server.script.declineRateSearch = true;
    const Found declined = ByCode(kExcavation);
    EXPECT_EQ(declined.status, RateSearchStatus::Declined);
    EXPECT_FALSE(declined.record);
    EXPECT_TRUE(declined.baseCode.empty()) << "nothing is handed out without a record";
}

TEST_F(RateTest, TheModuleCanWalkTheBasesItself)
{
    const std::wstring both = std::wstring(kPrices2020) + L"," + kRates2020 + L"," + kRates2024;
    const Found found = ByCode(kConcrete, both, QVEXP::kSearchBaseByBase);
    EXPECT_EQ(found.status, RateSearchStatus::Found);
    EXPECT_EQ(found.baseCode, kRates2024);
    EXPECT_THAT(server.CallNames(), testing::Not(testing::Contains("FindExpenses")));

    const Found current = ByCode(kBackfill, L"", QVEXP::kSearchBaseByBase);
    EXPECT_EQ(current.status, RateSearchStatus::Found);
    EXPECT_EQ(current.baseCode, kRates2020);

    const Found none = ByCode(kConcrete, L"", QVEXP::kSearchBaseByBase);
    EXPECT_EQ(none.status, RateSearchStatus::NotFound) << "a search in the current base finds nothing there";
}

TEST_F(RateTest, WithoutAServerNoRateIsReported)
{
    // The caller's values must not survive as a false "found".
    server.Withdraw();
    Found found;
    found.status = RateSearchStatus::Found;
    found.count = 5;
    found.record.reset(facade.GetExpenseByCode(kExcavation, nullptr, L"", nullptr, &found.status, 0,
                                               &found.count, nullptr, nullptr));
    EXPECT_FALSE(found.record);
    EXPECT_EQ(found.status, RateSearchStatus::NotFound);
    EXPECT_EQ(found.count, 0);
}

TEST_F(RateTest, AFailureOfTheRateGivesNoRecordAndNoStatus)
{
    Fail("GetResources");
    const Found found = ByCode(kExcavation);
    EXPECT_FALSE(found.record);
    EXPECT_EQ(found.status, RateSearchStatus::NotFound);
    EXPECT_EQ(found.rateId, 0);
}

TEST_F(RateTest, WithoutARateBaseTheUserIsTold)
{
    server.data.current[BaseKind::Rates] = kPrices2020Id;
    MessageBoxUser user({IDOK});
    const Found found = ByCode(kExcavation, L"", QVEXP::kSearchBaseByBase);
    EXPECT_FALSE(found.record);
    EXPECT_EQ(found.status, RateSearchStatus::NotFound);
    EXPECT_THAT(user.Texts(),
                ElementsAre(L"Не выбрана ни одна база расценок.\nДобавление расценок невозможно!"));
}

TEST_F(RateTest, ResourcesThatGiveNoEntryAreLeftOutOfTheRecord)
{
    devhost::RefRate& rate = Base(kRates2020Id).rates[kExcavation];
    devhost::RefItem odd = rate.resources[0][0];
    odd.kind = 9;
    rate.resources[0].insert(rate.resources[0].begin(), odd);

    const Found found = ByCode(kExcavation);
    ASSERT_TRUE(found.record);
    ASSERT_EQ(found.record->Expense.iMaterialCount, 2);
    // The odd one kept its number all the same.
    EXPECT_THAT(Positions(Materials(*found.record), &_EXTENDED_DATA::Material), ElementsAre(1, 2));
    for (const _EXTENDED_DATA& entry : Materials(*found.record))
        EXPECT_EQ(entry.iType, RecordType::Material);
    EXPECT_EQ(found.record->Expense.pMachines[0].Machine.iPos, 3);
}

TEST_F(RateTest, LongTextsAreCutToTheirFields)
{
    devhost::RefRate rate = Base(kRates2020Id).rates[kExcavation];
    const std::wstring code(60, L'7');
    rate.item.Text(ExpText::CODE, code).Text(ExpText::NAME, std::wstring(600, L'Ж'));
    rate.resources[0].clear();
    rate.resources[1].clear();
    rate.resources[2].clear();
    Base(kRates2020Id).rates[code] = rate;

    const Found found = ByCode(code);
    ASSERT_TRUE(found.record);
    EXPECT_EQ(std::wstring(found.record->Expense.wcCode), code.substr(0, 49));
    EXPECT_EQ(std::wstring(found.record->Expense.wcName), std::wstring(511, L'Ж'));
    EXPECT_EQ(found.record->Expense.pMaterials, nullptr);
    EXPECT_EQ(found.record->Expense.iLabourCount, 0);
}

TEST_F(RateTest, TheUserPicksSeveralRatesAndLearnsWhereEachCameFrom)
{
    server.script.chosenRates = {{kExcavation, kBackfill, kExcavation}, {}};
    int count = 0;
    CExpenseRefList references;
    _EXTENDED_DATA** chosen = facade.GetExpenses(0, 0, 0, &count, &references);
    const std::vector<ExpenseRecordPtr> records = TakeExpenseRecords(chosen, count);
    ASSERT_EQ(count, 3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(std::wstring(records[1]->Expense.wcCode), kBackfill);
    ASSERT_EQ(references.uCount, 3u);
    EXPECT_EQ(Text(references.ppwcBaseCodes[2]), kRates2020);
    EXPECT_EQ(Text(references.ppwcTexts[0]), L"Механизированные работы");
    EXPECT_THAT(std::vector<int>(references.piValues, references.piValues + 3), ElementsAre(101, 102, 101));

    TaskPtr<wchar_t> firstBase;
    _EXTENDED_DATA** none = facade.SelectExpenses(0, 0, 0, &count, firstBase.Put());
    EXPECT_NE(none, nullptr) << "an empty choice is still a block to free";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(firstBase.Get(), nullptr);
    TakeExpenseRecords(none, count);
}

TEST_F(RateTest, ARateOfABasePosition)
{
    BASE_POSITION position{};
    position.iBaseID = kRates2020Id;
    position.iExpenseID = kExcavationId;
    TaskPtr<wchar_t> baseCode;
    int rateId = 0;
    const ExpenseRecordPtr record(facade.GetExpenseByID(&position, 0, baseCode.Put(), nullptr, &rateId));
    ASSERT_TRUE(record);
    EXPECT_EQ(std::wstring(baseCode.Get()), kRates2020);
    EXPECT_EQ(rateId, kExcavationId);

    IQVExpExpense* rate = nullptr;
    EXPECT_EQ(facade.GetExpenseData(&position, 0, &rate), 1);
    ASSERT_NE(rate, nullptr);
    AdoptCom(rate);

    // A rate that the base lacks is not handed out, and not reported as one.
    position.iExpenseID = 999;
    EXPECT_EQ(facade.GetExpenseData(&position, 0, &rate), 0);
    EXPECT_EQ(rate, nullptr);
    EXPECT_EQ(facade.GetExpenseByID(&position, 0, nullptr, nullptr, nullptr), nullptr);
    position.iBaseID = 77;
    EXPECT_EQ(facade.GetExpenseByID(&position, 0, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(RateTest, TextsOfARate)
{
    TaskPtr<wchar_t> text;
    EXPECT_EQ(facade.GetExpenseText2(0, text.Put(), L""), 0);
    EXPECT_EQ(server.Created(), 0);
    EXPECT_EQ(facade.GetExpenseText2(kExcavationId, text.Put(), L""), 1);
    EXPECT_EQ(std::wstring(text.Get()), L"Земляные работы");
    BASE_POSITION position{};
    position.iBaseID = kRates2020Id;
    position.iExpenseID = kExcavationId;
    EXPECT_EQ(facade.GetExpenseText(&position, text.Put()), 1);
    EXPECT_EQ(std::wstring(text.Get()), L"Механизированные работы");
    position.iExpenseID = 999;
    EXPECT_EQ(facade.GetExpenseText(&position, text.Put()), 0);
    EXPECT_EQ(text.Get(), nullptr);
}

TEST_F(RateTest, TheCurrentBaseIsAskedWhetherItHoldsARecord)
{
    const ExpenseRecordPtr excavation = ByCode(kExcavation).record;
    ASSERT_TRUE(excavation);
    const int rateId = kExcavationId;
    EXPECT_EQ(facade.FindExpenseInBase(excavation.get(), 0, 0, 0, "работы", &rateId), 1);
    CopyText(excavation->Expense.wcCode, WideView(kConcrete));
    EXPECT_EQ(facade.FindExpenseInBase(excavation.get(), 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(facade.FindExpenseInBase(nullptr, 0, 0, 0, nullptr, nullptr), 0);
}

TEST(ExpenseRefListTest, EntriesAreMadeSetAndFreedTogether)
{
    CExpenseRefList list;
    EXPECT_FALSE(list.Allocate(0, false));
    ASSERT_TRUE(list.Allocate(1, false));
    EXPECT_FALSE(list.Allocate(3, false)) << "a filled list is kept";
    EXPECT_EQ(list.uCount, 1u);
    EXPECT_EQ(list.SetItem(1, L"РБ", L"текст", 5), 0);
    EXPECT_EQ(list.SetItem(0, L"", L"текст", 5), 2);
    EXPECT_EQ(list.ppwcBaseCodes[0], nullptr);
    EXPECT_EQ(list.SetItem(0, L"РБ", L"текст", 6), 3);
    EXPECT_EQ(list.piValues[0], 6);
    EXPECT_TRUE(list.Allocate(3, true));
    EXPECT_EQ(list.uCount, 3u);
    EXPECT_EQ(list.Free(), 3u);
    EXPECT_EQ(list.Free(), 0u);
}

TEST(FreeExpenseTest, FreesARecordWithItsArraysAndIgnoresNull)
{
    EXPECT_EQ(QVEXP::FreeExpense(nullptr), 1);
    auto* record = static_cast<_EXTENDED_DATA*>(AllocateTaskMemory(1, sizeof(_EXTENDED_DATA)));
    record->iType = RecordType::Expense;
    record->Expense.iMaterialCount = 1;
    record->Expense.pMaterials = static_cast<_EXTENDED_DATA*>(AllocateTaskMemory(1, sizeof(_EXTENDED_DATA)));
    EXPECT_EQ(QVEXP::FreeExpense(record), 1);
}

} // namespace
