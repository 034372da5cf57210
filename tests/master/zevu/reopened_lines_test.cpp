// What the estimator gets back of the lines of a registered cost table that was saved and opened again: the
// figures of each line's record, the values of its cells and the texts typed into them, formulas too.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "devhost/storage/memory_storage.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/zevu/zevu_line_types.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

// The cells of the table's lines that the user types figures into.
constexpr int32_t kQuantityCell = 4; // of machine lines
constexpr int32_t kUnitPriceCell = 5;
constexpr int32_t kTotalCell = 6;
constexpr int32_t kMaterialQuantityCell = 7; // of material, transport and loading lines

/// The figures of a line's record.
struct Figures
{
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;

    bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& figures, std::ostream* out)
{
    *out << figures.quantity << " x " << figures.unitPrice << " = " << figures.total;
}

Figures RecordOf(IFormLine* line, bool machine)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    if (!data || !data->GetRecord())
        return {-1, -1, -1};
    if (machine) {
        const auto& record = *static_cast<const EXP_MACHINE2*>(data->GetRecord());
        return {record.dblQuantity, record.dblPrice, record.dblSuperTotal};
    }
    const auto& record = *static_cast<const EXP_MATERIAL2*>(data->GetRecord());
    return {record.dblQuantity, record.dblPrice, record.dblTotal};
}

Figures ValuesOf(IFormLine* line, int32_t quantityCell)
{
    return {GetLinePropertyDouble(line, quantityCell), GetLinePropertyDouble(line, kUnitPriceCell),
            GetLinePropertyDouble(line, kTotalCell)};
}

class ReopenedLinesTest : public HostTest
{
protected:
    CQVKMaster& table = AddCostTable();
};

// Each kind of priced line, its figures typed as the user does (the host hands each text to the table to
// take into the record), is the same after the table was saved and opened on another form, and again after
// that table was recalculated: record, cell values and the typed texts. Worked by hand: 2*4 x 2,5 = 20,
// 1+2 x 1,5 = 4,5, 3*4 x 1,5 = 18, 10/2 x 0,5 = 2,5.
TEST_F(ReopenedLinesTest, EachPricedLineKeepsItsFiguresAndTypedTexts)
{
    const struct Kind
    {
        const char* name;
        int kind;
        int32_t quantityCell;
        const wchar_t* quantityText;
        const wchar_t* unitPriceText;
        Figures figures;
    } kinds[] = {
        {"material", LT_MATERIAL, kMaterialQuantityCell, L"2*4", L"2,5", {8, 2.5, 20}},
        {"machine", LT_MACHINE, kQuantityCell, L"1+2", L"1,5", {3, 1.5, 4.5}},
        {"transport", LT_TRANSPORT, kMaterialQuantityCell, L"3*4", L"1,5", {12, 1.5, 18}},
        {"loading", LT_LOAD_UNLOAD, kMaterialQuantityCell, L"10/2", L"0,5", {5, 0.5, 2.5}},
    };
    for (const Kind& kind : kinds) {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kZevuLineTypeBase + kind.kind, 0, 0});
        form.WriteField(*line.Get(), kind.quantityCell, kind.quantityText);
        form.WriteField(*line.Get(), kUnitPriceCell, kind.unitPriceText);
        document->DeliverAllNotices();
    }
    table.Recalculate();
    const devhost::MemoryStorage stored;
    ASSERT_TRUE(table.SaveToDocument(stored.Get()));

    devhost::Form& other = document->AddForm("Копия");
    CQVKMaster& copy = AddCostTable(other);
    ASSERT_TRUE(copy.LoadFromDocument(stored.Get(), nullptr));
    for (const char* stage : {"opened", "recalculated"}) {
        if (stage[0] == 'r')
            copy.Recalculate();
        const std::vector<int32_t> ids = LineIds(copy);
        ASSERT_EQ(ids.size(), std::size(kinds)) << stage;
        for (std::size_t index = 0; index < ids.size(); ++index) {
            const Kind& kind = kinds[index];
            SCOPED_TRACE(testing::Message() << kind.name << " line, " << stage);
            const ComPtr<IFormLine> line = other.Line(ids[index]);
            EXPECT_EQ(RecordOf(line.Get(), kind.kind == LT_MACHINE), kind.figures);
            EXPECT_EQ(ValuesOf(line.Get(), kind.quantityCell), kind.figures);
            EXPECT_EQ(GetLinePropertyText(line.Get(), kind.quantityCell), kind.quantityText);
            EXPECT_EQ(GetLinePropertyText(line.Get(), kUnitPriceCell), kind.unitPriceText);
        }
    }
}

} // namespace
