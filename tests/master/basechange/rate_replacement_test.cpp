// Rates replaced by those of the same codes in another normative base, with the report per line.

#include "master/basechange/rate_replacement.h"

#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/host_services.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/facade_stand_in.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::HasSubstr;

struct Entry
{
    int32_t lineId;
    std::wstring text;
    int32_t kind;
};

/// The host's report: what it was told, and a stop button pressed once when asked.
class ReplacementLog : public ComObject<IRateReplacementLog>
{
public:
    HRESULT STDMETHODCALLTYPE AddEntry(int32_t lineId, const wchar_t* text, int32_t kind) override
    {
        entries.push_back({lineId, text, kind});
        return S_OK;
    }
    int32_t STDMETHODCALLTYPE IsRunning() override { return stopPressed ? 0 : 1; }
    HRESULT STDMETHODCALLTYPE Resume() override
    {
        stopPressed = false;
        ++resumed;
        return S_OK;
    }

    std::vector<Entry> entries;
    bool stopPressed = false;
    int resumed = 0;
};

class RateReplacementTest : public InProcessMasterTest
{
protected:
    RateReplacementTest()
    {
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        // The new base knows its rates by the pattern of their old codes.
        devhost::RefBase& target = *server.data.BaseById(kRates2024Id);
        target.rates[L"~01-01-001-01"] = target.rates[kExcavation];
    }

    ComPtr<devhost::FormLine> AddRate(const wchar_t* code, double quantity = 1.0)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        data.Expense.dblQuantity = quantity;
        return Add(LT_EXPENSE, &data, 1);
    }

    HRESULT Replace(std::vector<int> ids, std::vector<LPCWSTR> skipped = {})
    {
        LPCWSTR base = kRates2024;
        const CountedArray<int> lines{static_cast<int32_t>(ids.size()), ids.data()};
        const CountedArray<LPCWSTR> skip{static_cast<int32_t>(skipped.size()), skipped.data()};
        const CountedArray<LPCWSTR> target{1, &base};
        return QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master))
            ->ReplaceRatesFromBase(&lines, &skip, &target, log.Get());
    }

    static std::vector<int> Kinds(const std::vector<Entry>& entries)
    {
        std::vector<int> kinds;
        for (const Entry& entry : entries)
            kinds.push_back(entry.kind);
        return kinds;
    }

    devhost::ReferenceServer server;
    ComPtr<ReplacementLog> log = MakeCom<ReplacementLog>();
};

TEST(RateCodePatternTest, DropsTheCapitalsOfTheCollection)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"ФЕР01-01-001-01", L"~01-01-001-01"},
        {L"Е1-1-1", L"~1-1-1"},
        {L"АБВ", L""},
        {L"12-3", L"~12-3"},
        {L"х5", L"х5"},
        {L"", L""},
    };
    for (const auto& [code, pattern] : cases)
        EXPECT_EQ(MakeRateCodePattern(code), pattern) << ToAnsi(WideView(code));
    EXPECT_EQ(MakeRateCodePattern(nullptr), L"");
}

TEST_F(RateReplacementTest, AMixedListIsReplacedAndReportedLineByLine)
{
    const auto replaced = AddRate(L"ФЕР01-01-001-01", 7.0);
    EXPENSE_FACTOR user{};
    user.cbSize = sizeof user;
    user.iType = SI_USER_DEFINED;
    QueryAs<ICoefficient>(static_cast<IFormLine*>(replaced.Get()))->AddFactor(&user);
    const auto text = Add(LT_TEXT);
    const auto capitals = AddRate(L"АБВ");
    const auto ownPattern = AddRate(L"х5");
    const auto restricted = AddRate(L"ФЕР01-01-002-01");
    SetLineItemBaseCode(restricted.Get(), "ОГРАНИЧЕНА");
    const uint32_t options = master->Options().jobKindOptions;

    ASSERT_EQ(Replace({replaced->GetLineID(), text->GetLineID(), capitals->GetLineID(),
                       ownPattern->GetLineID(), restricted->GetLineID()},
                      {L"ОГРАНИЧЕНА"}),
              S_OK);

    const SINGLE_EXPENSE& rate = replaced->GetData()->Expense;
    EXPECT_STREQ(rate.wcCode, kExcavation);
    EXPECT_EQ(rate.dblQuantity, 7.0) << "the estimator's quantity";
    const auto coefficients = QueryAs<ICoefficient>(static_cast<IFormLine*>(replaced.Get()));
    ASSERT_EQ(coefficients->GetCount(), 1) << "the user's coefficient, and no neutral one";
    EXPENSE_FACTOR kept{};
    coefficients->GetFactor(0, &kept);
    EXPECT_EQ(kept.iType, SI_USER_DEFINED);
    EXPECT_STREQ(capitals->GetData()->Expense.wcCode, L"АБВ") << "a code of capitals names no rate";
    EXPECT_EQ(master->Options().jobKindOptions, options);

    EXPECT_THAT(Kinds(log->entries), ElementsAre(1, 3, 0, 0, 1));
    EXPECT_THAT(log->entries[0].text, HasSubstr(L"ФЕР01-01-001-01 -> 01-01-001-01 (Раздел №1, позиция"));
    EXPECT_EQ(log->entries[1].text, L"");
    EXPECT_THAT(log->entries[2].text,
                HasSubstr(L"АБВ -> замена не произведена (код заменяемой расценки не найден"));
    EXPECT_THAT(log->entries[3].text, HasSubstr(L"х5 -> замена не произведена"))
        << "looked up, and not found";
    EXPECT_EQ(log->entries[4].text,
              L"ФЕР01-01-002-01 -> расценка пропущена из-за ограничения на базу: база неизвестна");
}

TEST_F(RateReplacementTest, ACodeThatIsItsOwnPatternIsLookedUpAsItStands)
{
    devhost::RefBase& target = *server.data.BaseById(kRates2024Id);
    target.rates[L"х5"] = target.rates[kExcavation];
    const auto rate = AddRate(L"х5", 4.0);

    ASSERT_EQ(Replace({rate->GetLineID()}), S_OK);

    EXPECT_EQ(rate->GetData()->Expense.dblSalary, 950.0) << "the rate of the other base";
    EXPECT_EQ(rate->GetData()->Expense.dblQuantity, 4.0);
    EXPECT_THAT(Kinds(log->entries), ElementsAre(1));
    EXPECT_THAT(log->entries[0].text, HasSubstr(L"х5 -> 01-01-001-01 (Раздел №1, позиция"));
}

TEST_F(RateReplacementTest, WithoutAServerNothingIsReportedAsReplaced)
{
    const auto rate = AddRate(L"ФЕР01-01-001-01", 3.0);
    server.Withdraw();
    ASSERT_EQ(Replace({rate->GetLineID()}), S_OK);
    EXPECT_THAT(Kinds(log->entries), ElementsAre(0));
    EXPECT_STREQ(rate->GetData()->Expense.wcCode, L"ФЕР01-01-001-01");
    EXPECT_EQ(rate->GetData()->Expense.dblQuantity, 3.0);

    // A facade without the search by code never answers: the loader's status still reads as found.
    FacadeStandIn facade;
    facade->GetExpenseByCode = nullptr;
    log->entries.clear();
    const HRESULT result = Replace({rate->GetLineID()});
    ASSERT_EQ(result, S_OK);
    EXPECT_THAT(Kinds(log->entries), ElementsAre(0));
    EXPECT_THAT(log->entries[0].text, HasSubstr(L"ФЕР01-01-001-01 -> замена не произведена"));
}

TEST_F(RateReplacementTest, TheUserMayStopOrGoOn)
{
    const auto first = AddRate(L"ФЕР01-01-001-01");
    const auto second = AddRate(L"ФЕР01-01-001-01");
    const uint32_t options = master->Options().jobKindOptions;
    {
        MessageBoxUser user;
        user.Then(IDNO);
        log->stopPressed = true;
        ASSERT_EQ(Replace({first->GetLineID()}), S_OK);
        EXPECT_EQ(log->resumed, 1);
        EXPECT_THAT(Kinds(log->entries), ElementsAre(1));
    }
    MessageBoxUser user;
    user.Then(IDYES);
    log->stopPressed = true;
    EXPECT_EQ(Replace({second->GetLineID()}), E_ABORT);
    EXPECT_STREQ(second->GetData()->Expense.wcCode, L"ФЕР01-01-001-01");
    EXPECT_EQ(master->Options().jobKindOptions, options);
    EXPECT_EQ(Replace({}), S_OK);
}

/// The same through Corvant.dll, as the host asks for it: the lines are the host's, the master is the
/// module's.
class RateReplacementThroughTheModuleTest : public HostTest
{
protected:
    static constexpr int32_t kTypeBase = 4900;

    RateReplacementThroughTheModuleTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        devhost::RefBase& target = *server.data.BaseById(kRates2024Id);
        target.rates[L"~01-01-001-01"] = target.rates[kExcavation];
    }

    /// A rate line as a stored document brings it: its code and quantity, nothing loaded.
    ComPtr<IFormLine> AddRate(const wchar_t* code, double quantity)
    {
        const auto line = form.InsertLine(master, -1, {kTypeBase + LT_EXPENSE, 0, 1});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        data.Expense.dblQuantity = quantity;
        EXPECT_EQ(line->SetData(&data), S_OK);
        return line;
    }

    HRESULT Replace(std::vector<int> ids, const std::wstring& targetBase = kRates2024)
    {
        LPCWSTR base = targetBase.c_str();
        const CountedArray<int> lines{static_cast<int32_t>(ids.size()), ids.data()};
        const CountedArray<LPCWSTR> skip{0, nullptr};
        const CountedArray<LPCWSTR> target{1, &base};
        return QueryAs<IExpenseMaster>(&master)->ReplaceRatesFromBase(&lines, &skip, &target, log.Get());
    }

    devhost::ReferenceServer server;
    CQVKMaster& master = AddCostTable();
    ComPtr<ReplacementLog> log = MakeCom<ReplacementLog>();
};

TEST_F(RateReplacementThroughTheModuleTest, AMixedListIsReplacedFromTheOtherBaseAndReported)
{
    const auto rate = AddRate(L"ФЕР01-01-001-01", 7.0);
    const auto text = form.InsertLine(master, -1, {kTypeBase + LT_TEXT, 0, 0});
    const auto capitals = AddRate(L"АБВ", 2.0);

    ASSERT_EQ(Replace({rate->GetLineID(), text->GetLineID(), capitals->GetLineID()}), S_OK);

    ASSERT_EQ(log->entries.size(), 3u);
    EXPECT_EQ(log->entries[0].kind, 1);
    EXPECT_THAT(log->entries[0].text, HasSubstr(L"ФЕР01-01-001-01 -> 01-01-001-01 (Раздел №1, позиция"));
    EXPECT_EQ(log->entries[1].lineId, text->GetLineID());
    EXPECT_EQ(log->entries[1].kind, 3);
    EXPECT_EQ(log->entries[2].kind, 0);
    EXPECT_THAT(log->entries[2].text,
                HasSubstr(L"АБВ -> замена не произведена (код заменяемой расценки не найден в СНБ)"));

    const SINGLE_EXPENSE& replaced = rate->GetData()->Expense;
    EXPECT_STREQ(replaced.wcCode, kExcavation);
    EXPECT_EQ(replaced.dblSalary, 950.0) << "the rate of the other base";
    ASSERT_EQ(replaced.iMaterialCount, 1);
    EXPECT_DOUBLE_EQ(replaced.pMaterials[0].Material.dblPrice, 3.1);
    EXPECT_EQ(replaced.dblQuantity, 7.0);
    EXPECT_EQ(ToWide(GetLineItemBaseCode(rate.Get())), kRates2024);
    EXPECT_STREQ(capitals->GetData()->Expense.wcCode, L"АБВ");
}

TEST_F(RateReplacementThroughTheModuleTest, ACodeThatSeveralBasesHoldIsNotReported)
{
    // Both bases of the target list hold the pattern: the search answers with two matches and no rate, a
    // status that is neither "not found" nor "cancelled", and that has no entry of its own.
    devhost::RefBase& older = *server.data.BaseById(kRates2020Id);
    older.rates[L"~01-01-001-01"] = older.rates[kExcavation];
    const auto rate = AddRate(L"ФЕР01-01-001-01", 7.0);
    const auto capitals = AddRate(L"АБВ", 2.0);

    ASSERT_EQ(
        Replace({rate->GetLineID(), capitals->GetLineID()}, std::wstring(kRates2020) + L"," + kRates2024),
        S_OK);

    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].lineId, capitals->GetLineID());
    EXPECT_EQ(log->entries[0].kind, 0);
    EXPECT_STREQ(rate->GetData()->Expense.wcCode, L"ФЕР01-01-001-01");
    EXPECT_EQ(rate->GetData()->Expense.dblQuantity, 7.0);
}

TEST_F(RateReplacementThroughTheModuleTest, AServerMissingFailingOrGivingHalfARateLeavesTheLineAndSaysSo)
{
    const auto rate = AddRate(L"ФЕР01-01-001-01", 7.0);
    const auto unchanged = [&] {
        const SINGLE_EXPENSE& kept = rate->GetData()->Expense;
        return std::wstring(kept.wcCode) == L"ФЕР01-01-001-01" && kept.dblQuantity == 7.0 &&
               kept.iMaterialCount == 0;
    };
    const std::function<void()> breakages[] = {
        [&] { server.script.failures["FindExpenses"] = E_FAIL; },
        [&] { server.script.failures["GetResources"] = E_FAIL; },
        [&] { server.Withdraw(); },
    };
    for (const auto& breakage : breakages) {
        server.script.failures.clear();
        log->entries.clear();
        breakage();
        ASSERT_EQ(Replace({rate->GetLineID()}), S_OK);
        ASSERT_EQ(log->entries.size(), 1u);
        EXPECT_EQ(log->entries[0].kind, 0);
        EXPECT_THAT(log->entries[0].text, HasSubstr(L"замена не произведена"));
        EXPECT_TRUE(unchanged());
    }
}

} // namespace
