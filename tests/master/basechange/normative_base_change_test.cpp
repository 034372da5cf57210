// The change of normative base over a table, driven as a host drives it, on the stand-in reference
// database: the rates found in the new base are reloaded and keep what the estimate gave them, the others
// stay as they were and come back as conflicts.

#include "tests/master/basechange/change_driver.h"

#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/resources/machinist_wages.h"
#include "tests/support/facade_stand_in.h"

#include <gmock/gmock.h>

#include <map>
#include <string>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;

constexpr GUID kIdentity = {0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};

class NormativeBaseChangeTest : public ChangeDriverTest<>
{
protected:
    NormativeBaseChangeTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2024);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
        params.fChangeNormativeBase = 1;
        // The stand-in server knows the search pattern of a code only as a code of its own.
        for (const int base : {kRates2020Id, kRates2024Id}) {
            devhost::RefBase& rates = *server.data.BaseById(base);
            for (const wchar_t* code : {kExcavation, kBackfill})
                if (rates.rates.count(code))
                    rates.rates[L"~" + std::wstring(code)] = rates.rates[code];
        }
    }

    /// A rate line as an estimate holds it: its code, quantity and identity, no resources.
    ComPtr<devhost::FormLine> AddRate(const wchar_t* code, double quantity)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        CopyText(data.Expense.wcName, WideView(L"Старая расценка"));
        data.Expense.dblQuantity = quantity;
        data.Expense.wcIDFlag = IdentityMarker::First;
        data.Expense.guidID = kIdentity;
        return Add(LT_EXPENSE, &data);
    }

    static const SINGLE_EXPENSE& Rate(const ComPtr<devhost::FormLine>& line)
    {
        return line->GetData()->Expense;
    }
    static std::wstring Name(const ComPtr<devhost::FormLine>& line)
    {
        return std::wstring(TextOf(Rate(line).wcName));
    }

    HRESULT Change() { return change->ChangeNormativeBase(&params, &conflicts, &progress, &earlier); }

    devhost::ReferenceServer server;
};

TEST_F(NormativeBaseChangeTest, ARateFoundIsReloadedAndOneMissingIsAConflict)
{
    const auto excavation = AddRate(kExcavation, 2.5);
    const auto backfill = AddRate(kBackfill, 4.0);
    Add(LT_TOTAL);

    EXPECT_EQ(Change(), S_OK);

    const SINGLE_EXPENSE& reloaded = Rate(excavation);
    EXPECT_NE(Name(excavation), L"Старая расценка");
    EXPECT_EQ(reloaded.iMaterialCount, 1) << "the 2024 base's rate";
    EXPECT_EQ(reloaded.iMachineCount, 1);
    EXPECT_EQ(reloaded.iLabourCount, 1);
    EXPECT_EQ(reloaded.dblQuantity, 2.5);
    EXPECT_EQ(reloaded.wcIDFlag, IdentityMarker::First);
    EXPECT_TRUE(IsEqualGUID(reloaded.guidID, kIdentity));
    EXPECT_EQ(GetLineItemBaseCode(excavation.Get()), ToAnsi(kRates2024));
    // Where each material and machine of the new rate was priced, not only the first of them.
    EXPECT_EQ(table->ResourceState().m_mapHiddenResources[excavation->GetLineID()].size(), 2u);

    EXPECT_EQ(Name(backfill), L"Старая расценка");
    EXPECT_EQ(Rate(backfill).iMaterialCount, 0);
    std::vector<std::pair<int, int>> seen;
    for (const ComPtr<IConflictInfo>& conflict : conflicts)
        if (!conflict->IsSolved())
            seen.emplace_back(conflict->GetKind(), conflict->GetLineId());
    EXPECT_THAT(seen, ElementsAre(std::pair{2, backfill->GetLineID()}));
    EXPECT_TRUE(params.HasLine(AsUnknown(excavation.Get())));
    EXPECT_TRUE(params.HasLine(AsUnknown(backfill.Get())));

    EXPECT_EQ(progress.calls.front(), "title: Смена сметно-нормативной базы");
    EXPECT_EQ(progress.calls[1], "range: 3 by 1");
    EXPECT_EQ(progress.calls[2], "text: 01-01-001-01 - Старая расценка");
    EXPECT_EQ(progress.calls.back(), "step 1");
}

TEST_F(NormativeBaseChangeTest, AReloadedRateLosesItsTechPartCoefficientsAndKeepsItsNameOnlyWhenAsked)
{
    struct Case
    {
        int keepTechPart;
        int keepName;
        size_t techPart;
        bool oldName;
    };
    for (const Case c : {Case{0, 1, 0, true}, Case{1, 0, 2, false}}) {
        SCOPED_TRACE(c.keepTechPart);
        params.fKeepTechPartFactors = c.keepTechPart;
        params.fKeepNameOfSameCode = c.keepName;
        const auto rate = AddRate(kExcavation, 2.5);
        const auto coefficients = QueryAs<ICoefficient>(static_cast<IFormLine*>(rate.Get()));
        for (const int type : {SI_TECH_UNIT, SI_USER_DEFINED, SI_TECH_UNIT}) {
            EXPENSE_FACTOR factor{};
            factor.cbSize = sizeof factor;
            factor.iType = type;
            coefficients->AddFactor(&factor);
        }
        // Marked as a rate of a direct cost alone, and with a machinists' wage of a machine it no longer has.
        rate->SetCalcFlags(0, LineFlag::DirectCostOnly);
        EXPRES_ITEM stale{};
        stale.iPos = 99;
        table->ResourceState().m_lstExpRes[rate->GetLineID()] = {stale};

        ASSERT_EQ(Change(), S_OK);

        size_t techPart = 0;
        bool user = false;
        for (int32_t i = 0; i < coefficients->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            ASSERT_EQ(coefficients->GetFactor(i, &factor), S_OK);
            techPart += factor.iType == SI_TECH_UNIT;
            user |= factor.iType == SI_USER_DEFINED;
        }
        EXPECT_EQ(techPart, c.techPart);
        EXPECT_TRUE(user) << "other coefficients stay";
        // The code of the new rate is the old one: the name is the estimate's only with the switch.
        EXPECT_STREQ(Rate(rate).wcCode, kExcavation);
        EXPECT_EQ(Name(rate) == L"Старая расценка", c.oldName);
        EXPECT_EQ(rate->GetCalcFlags() & LineFlag::DirectCostOnly, 0u) << "the new rate has its components";
        EXPRES_ITEM item{};
        EXPECT_FALSE(GetExpResItemByPos(table->ResourceState().m_lstExpRes[rate->GetLineID()], 99, &item));
        conflicts.clear();
    }
}

TEST_F(NormativeBaseChangeTest, ARateFoundInTwoBasesIsLeftAsItWas)
{
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text,
                     std::wstring(kRates2020) + L"," + kRates2024);
    const auto excavation = AddRate(kExcavation, 2.5);

    EXPECT_EQ(Change(), S_OK);

    EXPECT_EQ(Name(excavation), L"Старая расценка");
    ASSERT_FALSE(conflicts.empty());
    EXPECT_EQ(conflicts.back()->GetKind(), 3);
    EXPECT_EQ(conflicts.back()->GetLineId(), excavation->GetLineID());
}

TEST_F(NormativeBaseChangeTest, ARateOfASkippedBaseIsOnlyNamed)
{
    const auto excavation = AddRate(kExcavation, 2.5);
    SetLineItemBaseCode(excavation.Get(), "Своя база");
    params.setSkippedBaseCodes.insert("Своя база");

    EXPECT_EQ(Change(), S_OK);

    EXPECT_EQ(Name(excavation), L"Старая расценка");
    EXPECT_FALSE(params.HasLine(AsUnknown(excavation.Get())));
    EXPECT_TRUE(conflicts.empty());
    EXPECT_THAT(progress.calls, ElementsAre("title: Смена сметно-нормативной базы", "range: 1 by 1",
                                            "text: 01-01-001-01 - Старая расценка", "step 1"));
}

TEST_F(NormativeBaseChangeTest, SwitchedOffTheChangeNamesItselfAndTouchesNothing)
{
    params.fChangeNormativeBase = 0;
    const auto excavation = AddRate(kExcavation, 2.5);

    EXPECT_EQ(Change(), S_OK);

    EXPECT_THAT(progress.calls, ElementsAre("title: Смена сметно-нормативной базы"));
    EXPECT_EQ(Name(excavation), L"Старая расценка");
}

TEST_F(NormativeBaseChangeTest, ACancelKeepsTheRatesReloadedAndLeavesTheOthers)
{
    const auto first = AddRate(kExcavation, 1.0);
    const auto second = AddRate(kExcavation, 2.0);
    // Asked before the title, then before each line: the third question comes before the second rate.
    progress.cancelAt = 3;

    EXPECT_EQ(Change(), E_ABORT);

    EXPECT_NE(Name(first), L"Старая расценка");
    EXPECT_EQ(Name(second), L"Старая расценка");
    EXPECT_EQ(Rate(second).dblQuantity, 2.0);
}

/// The bases whose names a change asked for, by code, and the entry that answers them.
std::map<std::wstring, int> askedBaseNames;
decltype(QVEXP::CQVExpWrapperNew::GetBaseInfo) answerBaseInfo = nullptr;

int CountedBaseInfo(FACADE_REQUEST* request)
{
    ++askedBaseNames[request->wcCode];
    return answerBaseInfo(request);
}

TEST_F(NormativeBaseChangeTest, TheNameOfEachBaseIsAskedOnceAWalk)
{
    for (int i = 0; i < 3; ++i)
        AddRate(kExcavation, 1.0 + i);
    FacadeStandIn facade;
    answerBaseInfo = facade->GetBaseInfo;
    facade->GetBaseInfo = &CountedBaseInfo;
    askedBaseNames.clear();

    EXPECT_EQ(Change(), S_OK);

    // The loader quotes the rate base and the price bases of its lookups, and records where each resource
    // was priced, for every rate: each name is the walk's after the first rate asked for it.
    EXPECT_FALSE(askedBaseNames.empty());
    for (const auto& [code, times] : askedBaseNames)
        EXPECT_EQ(times, 1) << ToAnsi(code);
}

} // namespace
