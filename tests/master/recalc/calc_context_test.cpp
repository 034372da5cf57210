// The document's calculation context reaches the fields of the priced lines of a table, through the DLL as
// the host drives it.

#include "common/host_text.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_services.h"
#include "host/host_values.h"
#include "host/line_kinds.h"
#include "platform/guid.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

constexpr int32_t kBase = 4900;
constexpr int32_t kField = 1;

class CalcContextTest : public HostTest
{
protected:
    /// A line with the field that shows whether it took a context.
    ComPtr<IFormLine> Insert(int32_t kind, int32_t variant = 0)
    {
        auto line = form.InsertLine(master, -1, {kBase + kind, 0, variant});
        ComPtr<IQVCellData> field;
        ThrowIfFailed(line->GetProperty(kField, field.Put()));
        return line;
    }

    /// The context that a field of the line holds; null when it holds none.
    static ComPtr<IUnknown> ContextOf(const ComPtr<IFormLine>& line)
    {
        ComPtr<IQVCellData> field;
        if (FAILED(line->GetProperty(kField, field.Put())) || !field)
            return nullptr;
        ComPtr<IUnknown> context;
        if (const auto receiver = QueryAs<ICalcContextReceiver>(field))
            receiver->GetCalcContext(context.Put());
        return context;
    }

    static ComPtr<IUnknown> NewContext()
    {
        return QueryAs<IUnknown>(static_cast<IFormLine*>(MakeCom<devhost::FormLine>().Get()));
    }

    CQVKMaster& master = AddCostTable();
    ComPtr<ICalcContextSetup> setup = QueryAs<ICalcContextSetup>(&master);
};

TEST_F(CalcContextTest, EveryPricedLineTakesAContextThatTheHostHands)
{
    const auto context = NewContext();
    EXPECT_EQ(setup->SetLinesCalcContext(context.Get()), E_FAIL) << "a table without lines";
    EXPECT_EQ(setup->SetLinesCalcContext(nullptr), E_POINTER);

    const std::vector<ComPtr<IFormLine>> priced = {Insert(LT_EXPENSE),        Insert(LT_MATERIAL),
                                                   Insert(LT_TRANSPORT),      Insert(LT_LOAD_UNLOAD, 0),
                                                   Insert(LT_LOAD_UNLOAD, 1), Insert(LT_MACHINE)};
    const std::vector<ComPtr<IFormLine>> others = {Insert(LT_TEXT), Insert(LT_SECTION), Insert(LT_TOTAL)};

    EXPECT_EQ(setup->SetLinesCalcContext(context.Get()), S_OK);

    for (const auto& line : priced)
        EXPECT_EQ(ContextOf(line), context) << line->GetLineID();
    for (const auto& line : others)
        EXPECT_NE(ContextOf(line), context) << line->GetLineID();

    ComPtr<IUnknown> formContext;
    EXPECT_EQ(setup->GetCalcContext(formContext.Put()), S_OK);
    EXPECT_TRUE(formContext) << "the document's context of the form";
}

class CalculatorChoiceTest : public HostTest
{
protected:
    static constexpr GUID kFirst = MakeGuid("0C4E3F21-6A2B-4D8E-9F10-2B3C4D5E6F70");
    static constexpr GUID kUsual = MakeGuid("56FDB99A-7514-43D2-B1B3-6A23A0D91C1C");
    static constexpr GUID kThird = MakeGuid("7D1A2B3C-4E5F-4061-8293-A4B5C6D7E8F9");

    /// The entries of the list of property 236: key and caption.
    static std::vector<std::pair<int32_t, std::wstring>> Choices(CQVKMaster& table)
    {
        ComPtr<IQVCellData> value;
        ThrowIfFailed(table.GetProperty(Property::Calculator, value.Put()));
        const auto list = QueryAs<IQVEnumCellAssociation>(value);
        std::vector<std::pair<int32_t, std::wstring>> choices;
        for (int32_t i = 0; list && i < list->GetCount(); ++i) {
            int32_t key = -1;
            ComPtr<IHostText> caption;
            ThrowIfFailed(list->GetItem(i, &key, caption.Put(), nullptr));
            choices.emplace_back(key, HostTextW(caption.Get()));
        }
        return choices;
    }

    /// The failures the host's log holds.
    size_t Failures() const
    {
        size_t count = 0;
        for (const auto& text : host.LogTexts())
            count += text.starts_with(L"Не удалось создать модуль расчёта") ? 1 : 0;
        return count;
    }
};

TEST_F(CalculatorChoiceTest, TheTableOffersTheCalculatorsTheHostListsAndCalculatesWithTheOneChosen)
{
    host.ListClass(kFirst, L"Первый расчёт", {CATID_Calculators});
    host.ListClass(kUsual, L"Обычный расчёт", {CATID_Calculators});
    host.ListClass(kThird, L"Третий расчёт", {CATID_Calculators});
    CQVKMaster& table = AddCostTable();

    using Choice = std::pair<int32_t, std::wstring>;
    EXPECT_THAT(Choices(table), ElementsAre(Choice{0, L"Первый расчёт"}, Choice{1, L"Обычный расчёт"},
                                            Choice{2, L"Третий расчёт"}));
    EXPECT_EQ(GetMasterPropertyInt(&table, Property::Calculator), 1) << "the usual calculator, as listed";
    form.InsertLine(table, -1, {kBase + LT_TOTAL, 0, 0});
    table.Recalculate();
    EXPECT_EQ(Failures(), 0u);

    // The host has no calculator of the third class: the table says so and is not calculated.
    SetMasterPropertyInt(&table, Property::Calculator, 2);
    document->DeliverAllNotices();
    EXPECT_EQ(Failures(), 1u);

    host.ClearLog();
    SetMasterPropertyInt(&table, Property::Calculator, 1);
    document->DeliverAllNotices();
    table.Recalculate();
    EXPECT_EQ(Failures(), 0u) << "the usual calculator again";
}

TEST_F(CalculatorChoiceTest, ACalculatorTheHostDoesNotListJoinsTheListAfterTheListedOnes)
{
    host.ListClass(kFirst, L"Первый расчёт", {CATID_Calculators});
    host.ListClass(kThird, L"Третий расчёт", {CATID_Calculators});
    host.ListClass(MakeGuid("9E8D7C6B-5A49-4382-B1C0-D9E8F7A6B5C4"), L"Четвёртый расчёт",
                   {CATID_Calculators});
    host.ListClass(kUsual, L"Обычный расчёт");
    CQVKMaster& table = AddCostTable();

    using Choice = std::pair<int32_t, std::wstring>;
    EXPECT_THAT(Choices(table), ElementsAre(Choice{0, L"Первый расчёт"}, Choice{1, L"Третий расчёт"},
                                            Choice{2, L"Четвёртый расчёт"}, Choice{3, L"Обычный расчёт"}));
    EXPECT_EQ(GetMasterPropertyInt(&table, Property::Calculator), 3);
}

} // namespace
