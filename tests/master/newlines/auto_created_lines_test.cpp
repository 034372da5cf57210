// Lines that an importer asks for one request at a time.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "host/exchange_objects.h"
#include "host/host_ids.h"
#include "master/newlines/auto_created_lines.h"
#include "master/expense/line_kinds.h"
#include "master/newlines/line_request_ex.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/error_of.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

#include <functional>
#include <iterator>

namespace {

class AutoCreatedLinesTest : public InProcessMasterTest
{
protected:
    _AutoCreateAnyLineData Request(int kind)
    {
        _AutoCreateAnyLineData request{};
        request.iKind = kind;
        request.iBeforeLineID = -1;
        request.pName = name.Get();
        request.dblQuantity = 5.0;
        request.iFieldsUnloaded = AutoCreateField::Name;
        return request;
    }

    ComPtr<IHostText> name = MakeHostText(L"Песок");
};

TEST_F(AutoCreatedLinesTest, AMaterialIsMadeBeforeTheFirstTotalAndFilledFromTheRequest)
{
    const auto text = Add(LT_TEXT);
    const auto total = Add(LT_TOTAL);
    Add(LT_TOTAL);
    _AutoCreateAnyLineData request = Request(AutoCreateKind::Material);
    int id = -1;

    ASSERT_EQ(AutoCreateAnyLine(*master, &id, &request), S_OK);

    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[1], id);
    EXPECT_EQ(ids[2], total->GetLineID());
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(id, line.Put()), S_OK);
    EXPECT_EQ(LineKindOf(*master, line.Get()), LT_MATERIAL);
    const auto& material = *static_cast<const EXP_MATERIAL2*>(QueryExpenseLine(line.Get())->GetRecord());
    EXPECT_STREQ(material.wcName, L"Песок");
    EXPECT_DOUBLE_EQ(material.dblQuantity, 5.0);
    EXPECT_EQ(ids[0], text->GetLineID());
}

TEST_F(AutoCreatedLinesTest, ATextLineGoesAtTheEndOfATableWithoutTotal)
{
    Add(LT_TEXT);
    _AutoCreateAnyLineData request = Request(AutoCreateKind::Text);
    int id = -1;
    ASSERT_EQ(AutoCreateAnyLine(*master, &id, &request), S_OK);
    EXPECT_EQ(master->Lines().Ids().back(), id);
}

TEST_F(AutoCreatedLinesTest, WhatCannotBeMadeLeavesNoLine)
{
    _AutoCreateAnyLineData request = Request(2);
    int id = -1;
    EXPECT_EQ(AutoCreateAnyLine(*master, &id, &request), E_NOTIMPL);
    EXPECT_EQ(AutoCreateAnyLine(*master, &id, nullptr), E_POINTER);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(master->Lines().size(), 0u);

    CMasterExcelImport import(dynamic_cast<ComRoot&>(*master), *master);
    // An extended request is not for the spreadsheet's entry point.
    CAutoCreateAnyLineDataExRef extended;
    ASSERT_TRUE(extended.Create());
    request = *extended.Request();
    request.iKind = AutoCreateKind::Text;
    EXPECT_EQ(import.AutoCreateAnyLine(&id, &request), E_NOTIMPL);
    EXPECT_EQ(master->Lines().size(), 0u);

    // A line that the host refuses is a failure, not a line without an id, and the caller reads this
    // failure's error information, not an earlier one's.
    form.SiteOf(*master).RefuseLineAt(1);
    request = Request(AutoCreateKind::Material);
    ErrorToHResult(ECOMError(E_ABORT, L"Прежняя ошибка"));
    EXPECT_EQ(import.AutoCreateAnyLine(&id, &request), E_FAIL);
    EXPECT_EQ(ThreadErrorText(), EFail().Description());
    EXPECT_EQ(id, -1);
    EXPECT_EQ(master->Lines().size(), 0u);
}

/// The first total as a walk from the top finds it.
int32_t WalkedFirstTotal(const CExpenseMaster& master)
{
    for (const LineEntry& entry : master.Lines())
        if (LineKindOf(master, entry.line.Get()) == LT_TOTAL)
            return entry.id;
    return -1;
}

/// The last total as a walk back from the end finds it.
int32_t WalkedLastTotal(const CExpenseMaster& master)
{
    int32_t last = -1;
    for (const LineEntry& entry : master.Lines())
        if (LineKindOf(master, entry.line.Get()) == LT_TOTAL)
            last = entry.id;
    return last;
}

TEST_F(AutoCreatedLinesTest, TheFirstAndTheLastTotalStayRightWhateverHappensToTheTable)
{
    // The table: text, total A, text, total B.
    struct Table
    {
        ComPtr<devhost::FormLine> text, a, middle, b;
    };
    struct Case
    {
        const char* what;
        std::function<void(CExpenseMaster&, Table&)> change;
    };
    const auto place = [](CExpenseMaster& master, int32_t before, int kind) {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + kind, 0, 0, -1);
        master.AddLine(before, line.Get(), 0);
        return line;
    };
    const Case cases[] = {
        {"a text before the first total", [&](auto& m, Table& t) { place(m, t.a->GetLineID(), LT_TEXT); }},
        {"a text at the top", [&](auto& m, Table& t) { place(m, t.text->GetLineID(), LT_TEXT); }},
        {"a text at the end", [&](auto& m, Table&) { place(m, -1, LT_TEXT); }},
        {"a total before the first total", [&](auto& m, Table& t) { place(m, t.a->GetLineID(), LT_TOTAL); }},
        {"a total at the top", [&](auto& m, Table& t) { place(m, t.text->GetLineID(), LT_TOTAL); }},
        {"a total between the two", [&](auto& m, Table& t) { place(m, t.b->GetLineID(), LT_TOTAL); }},
        {"a total at the end", [&](auto& m, Table&) { place(m, -1, LT_TOTAL); }},
        {"a total just after the last one",
         [&](auto& m, Table&) {
             const auto after = place(m, -1, LT_TEXT);
             place(m, after->GetLineID(), LT_TOTAL);
         }},
        {"a total well after the last one",
         [&](auto& m, Table&) {
             place(m, -1, LT_TEXT);
             place(m, place(m, -1, LT_TEXT)->GetLineID(), LT_TOTAL);
         }},
        {"a total at the top of a table that ends in text",
         [&](auto& m, Table& t) {
             place(m, -1, LT_TEXT);
             place(m, t.text->GetLineID(), LT_TOTAL);
         }},
        {"the first total removed", [](auto& m, Table& t) { m.DeleteLine(t.a->GetLineID()); }},
        {"the other total removed", [](auto& m, Table& t) { m.DeleteLine(t.b->GetLineID()); }},
        {"a text removed", [](auto& m, Table& t) { m.DeleteLine(t.text->GetLineID()); }},
        {"both totals removed",
         [](auto& m, Table& t) {
             m.DeleteLine(t.a->GetLineID());
             m.DeleteLine(t.b->GetLineID());
         }},
        {"all removed, then a total",
         [&](auto& m, Table&) {
             m.DeleteLine(-1);
             place(m, -1, LT_TEXT);
             place(m, -1, LT_TOTAL);
         }},
        {"the first total moved to the end", [](auto& m, Table& t) { m.MoveLine(t.a->GetLineID(), -1, 0); }},
        {"the other total moved to the top",
         [](auto& m, Table& t) { m.MoveLine(t.b->GetLineID(), t.text->GetLineID(), 0); }},
        {"a text moved below the totals", [](auto& m, Table& t) { m.MoveLine(t.text->GetLineID(), -1, 0); }},
        {"the lines put in another order",
         [](auto& m, Table& t) {
             const int32_t ids[] = {t.middle->GetLineID(), t.b->GetLineID()};
             const LineIdArray order{2, const_cast<int32_t*>(ids)};
             m.MoveLines(&order);
         }},
        {"the first total renumbered",
         [](auto& m, Table& t) { EXPECT_EQ(m.ChangeLineId(t.a->GetLineID(), 9000), S_OK); }},
        {"the first total made a text by the host",
         [](auto&, Table& t) { t.a->InitLine(kBase + LT_TEXT, 0, 0, -1); }},
        {"the last total made a text by the host",
         [](auto&, Table& t) { t.b->InitLine(kBase + LT_TEXT, 0, 0, -1); }},
        {"a total placed among lines the host added first",
         [&](auto& m, Table& t) {
             place(m, t.a->GetLineID(), LT_TEXT);
             const auto last = place(m, t.a->GetLineID(), LT_TEXT);
             place(m, last->GetLineID(), LT_TOTAL);
         }},
    };
    for (const Case& c : cases) {
        master->DeleteLine(-1);
        Table table{Add(LT_TEXT), Add(LT_TOTAL), Add(LT_TEXT), Add(LT_TOTAL)};
        ASSERT_EQ(FirstTotalLineId(*master), table.a->GetLineID()) << c.what;
        ASSERT_EQ(LastTotalLineId(*master), table.b->GetLineID()) << c.what;
        c.change(*master, table);
        EXPECT_EQ(FirstTotalLineId(*master), WalkedFirstTotal(*master)) << c.what;
        EXPECT_EQ(LastTotalLineId(*master), WalkedLastTotal(*master)) << c.what;
        // Asked again, as an import asks once for each line it makes.
        EXPECT_EQ(FirstTotalLineId(*master), WalkedFirstTotal(*master)) << c.what;
        EXPECT_EQ(LastTotalLineId(*master), WalkedLastTotal(*master)) << c.what;
    }

    master->DeleteLine(-1);
    Add(LT_TEXT);
    EXPECT_EQ(FirstTotalLineId(*master), -1) << "a table without totals";
    EXPECT_EQ(LastTotalLineId(*master), -1) << "a table without totals";
    const auto total = Add(LT_TOTAL);
    EXPECT_EQ(FirstTotalLineId(*master), total->GetLineID()) << "its first total, placed at the end";
    EXPECT_EQ(LastTotalLineId(*master), total->GetLineID()) << "its last total, placed at the end";
}

TEST_F(AutoCreatedLinesTest, AnImportTakesTimeInProportionToTheLinesItMakes)
{
    const auto timeOf = [&](int count) {
        master->DeleteLine(-1);
        Add(LT_TEXT);
        const auto total = Add(LT_TOTAL);
        Add(LT_TOTAL);
        _AutoCreateAnyLineData request = Request(AutoCreateKind::Text);
        const double start = ThreadSeconds();
        for (int i = 0; i < count; ++i) {
            int id = -1;
            EXPECT_EQ(AutoCreateAnyLine(*master, &id, &request), S_OK);
        }
        const double seconds = ThreadSeconds() - start;
        EXPECT_EQ(master->Lines().size(), static_cast<size_t>(count) + 3);
        EXPECT_EQ(FirstTotalLineId(*master), total->GetLineID());
        EXPECT_EQ(std::prev(master->Lines().Find(total->GetLineID()))->id, master->Lines().Ids()[count])
            << "each new line just before the first total";
        return seconds;
    };
    const double small = timeOf(1000);
    const double large = timeOf(8000);
    EXPECT_LT(large, 16 * (small + ThreadClockStep()) + 0.05)
        << small << " s for 1000 lines, " << large << " s for 8000";
}

} // namespace
