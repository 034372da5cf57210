// The document's calculation context reaches the fields of the priced lines of a table, through the DLL as
// the host drives it.

#include "devhost/host/form_line.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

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

} // namespace
