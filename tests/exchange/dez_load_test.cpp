// Rates of the host's DEZ statement, loaded by their codes from the stand-in price base into the section of
// the statement's name.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "devhost/exchange/dez_statement.h"
#include "devhost/reference/reference_server.h"
#include "exchange/arps/dez_load.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace devhost::sample;
using testing::ElementsAre;

namespace {

constexpr wchar_t kEarthworks[] = L"Земляные работы";
constexpr wchar_t kBaseName[] = L"Разработка грунта экскаватором";
constexpr int kNoteField = 4;

struct LoadedRate
{
    std::wstring code;
    std::wstring name;
    std::wstring unit;
    double quantity;
    std::wstring note;
};

class DezLoadTest : public InProcessMasterTest
{
protected:
    DezLoadTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.DefineSection(0, L"Кровля");
    }

    std::vector<LoadedRate> Rates() const
    {
        std::vector<LoadedRate> rates;
        for (const LineEntry& entry : master->Lines()) {
            const _EXTENDED_DATA* data = entry.line->GetData();
            if (master->KindOf(GetLineType(entry.line.Get())) != LT_EXPENSE || !data ||
                data->iType != RecordType::Expense)
                continue;
            const SINGLE_EXPENSE& rate = data->Expense;
            rates.push_back({rate.wcCode, rate.wcName, rate.wcUnit, rate.dblQuantity,
                             GetLinePropertyText(entry.line.Get(), kNoteField)});
        }
        return rates;
    }

    std::vector<std::wstring> SectionNames()
    {
        TaskArray<int32_t> ids;
        form.GetSectionIds(ids.Put(), 0);
        std::vector<std::wstring> names;
        for (const int32_t id : ids) {
            ComPtr<IHostSection> section;
            form.GetFormSection(id, section.Put());
            names.push_back(section->GetTextW());
        }
        return names;
    }

    devhost::ReferenceServer server;
    ComPtr<devhost::DezStatement> statement = MakeCom<devhost::DezStatement>();
};

TEST_F(DezLoadTest, StatementRatesComeLoadedIntoTheSectionOfItsName)
{
    statement->sections = {{kEarthworks,
                            {{kExcavation, 0, 1, L"+ вручную", L"м3", L"по проекту"},
                             {L"99-99", 0, 1, L"Неизвестная работа", L"шт", L""},
                             {L"01-01-002-01", 0, 2, L"Не расценка", L"", L""},
                             {kBackfill, 0, 9, L"Засыпка", L"", L""}}}};
    statement->missingTexts = {{3, "unit"}, {3, "note"}};
    const auto load = QueryAs<IAVSLoad2>(static_cast<CQVKMaster*>(master));
    ASSERT_TRUE(load);
    int section = 0;
    MessageBoxUser user({IDOK});

    ASSERT_EQ(load->Load(statement.Get(), &section, 0), S_OK);

    EXPECT_THAT(user.Texts(), ElementsAre(L"Расценка с шифром \"99-99\" не найдена в базе."));
    EXPECT_THAT(SectionNames(), ElementsAre(L"Кровля", kEarthworks));
    EXPECT_EQ(master->GetSection(), 1) << "numbered by the sections before it";
    const std::vector<LoadedRate> rates = Rates();
    ASSERT_EQ(rates.size(), 3u) << "an item of another kind makes no line";
    EXPECT_EQ(rates[0].code, kExcavation);
    EXPECT_EQ(rates[0].name, std::wstring(kBaseName) + L" вручную");
    EXPECT_EQ(rates[0].unit, L"м3");
    EXPECT_EQ(rates[0].note, L"по проекту");
    EXPECT_EQ(rates[1].code, L"99-99");
    EXPECT_EQ(rates[1].name, L"Неизвестная работа");
    EXPECT_EQ(rates[1].unit, L"шт");
    EXPECT_EQ(rates[2].code, kBackfill) << "kind 9 is a rate by its low bits";
    EXPECT_EQ(rates[2].name, L"Засыпка");
    EXPECT_EQ(rates[2].unit, L"1000 м3") << "the base's unit stays when the statement gives none";

    master->SetSection(0);
    statement->sections[0].items.resize(1);
    ASSERT_EQ(load->Load(statement.Get(), &section, 1), S_OK);
    EXPECT_THAT(SectionNames(), ElementsAre(L"Кровля", kEarthworks)) << "the section of that name is reused";
    EXPECT_EQ(master->GetSection(), 1);
    const std::vector<LoadedRate> again = Rates();
    ASSERT_EQ(again.size(), 4u);
    const auto kept = std::ranges::find(again, std::wstring(kBaseName), &LoadedRate::name);
    ASSERT_NE(kept, again.end()) << "the base's texts are kept when asked";
    EXPECT_EQ(kept->note, L"по проекту");

    statement->sections[0].name = L"земляные работы";
    ASSERT_EQ(load->Load(statement.Get(), &section, 0), S_OK);
    EXPECT_THAT(SectionNames(), ElementsAre(L"Кровля", kEarthworks, L"земляные работы"));
    EXPECT_EQ(load->Load(nullptr, &section, 0), E_POINTER);
}

TEST_F(DezLoadTest, FirstFormTakesTheQuantitiesIntoANewSectionEachTime)
{
    statement->sections = {{kEarthworks, {{kExcavation, 2.5}, {L"77-77", 4}}}};
    int section = 0;
    MessageBoxUser user({IDOK, IDOK});

    ASSERT_EQ(LoadAvsSection(*master, statement.Get(), &section), S_OK);
    ASSERT_EQ(LoadAvsSection(*master, statement.Get(), &section), S_OK);

    EXPECT_THAT(SectionNames(), ElementsAre(L"Кровля", kEarthworks, kEarthworks));
    EXPECT_EQ(master->GetSection(), 2);
    const std::vector<LoadedRate> rates = Rates();
    ASSERT_EQ(rates.size(), 4u);
    EXPECT_EQ(rates[0].name, kBaseName);
    EXPECT_EQ(rates[0].quantity, 2.5);
    EXPECT_EQ(rates[1].code, L"77-77") << "an unknown rate keeps the statement's code";
    EXPECT_EQ(rates[1].quantity, 4);

    section = 5;
    EXPECT_EQ(LoadAvsSection(*master, statement.Get(), &section), E_FAIL);
    EXPECT_EQ(LoadAvsSection(*master, nullptr, &section), E_POINTER);
}

} // namespace
