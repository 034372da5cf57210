// The positions buffer of the stand-in reference database inserted into the table as the host asks for it:
// through a pseudo line of its own type.

#include "devhost/host/form_line.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/reference_objects.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int32_t kTypeBase = 4900;

class PositionsBufferTest : public HostTest
{
protected:
    PositionsBufferTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    /// What the host does with the buffer: it puts the pseudo line of the buffer before `before` and has the
    /// master initialise it.
    void InsertBuffer(int32_t before = -1)
    {
        const auto pseudo = MakeCom<devhost::FormLine>();
        pseudo->InitLine(kTypeBase + LT_POSITIONS_BUFFER, 0, 0, -1);
        ASSERT_EQ(form.SiteOf(master).AddLine(before, pseudo.Get(), CreateMode::Interactive), S_OK);
        EXPECT_EQ(pseudo->GetData(), nullptr) << "the pseudo line takes nothing";
        master.DeleteLine(pseudo->GetLineID());
    }

    /// The line types of the table in its order.
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const int32_t id : LineIds(master)) {
            ComPtr<IFormLine> line;
            master.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            types.push_back(key.iTypeID - kTypeBase);
        }
        return types;
    }

    static devhost::BufferedPosition Rate(const wchar_t* code) { return {kRates2020Id, true, code}; }
    static devhost::BufferedPosition Resource(int id, int kind = -1)
    {
        return {kPrices2020Id, false, {}, id, kind};
    }

    devhost::ReferenceServer server;
    CQVKMaster& master = AddCostTable();
};

TEST_F(PositionsBufferTest, EveryEntryBecomesALineBeforeThePseudoLineAndTheBufferIsEmptied)
{
    const auto last = form.InsertLine(master, -1, {kTypeBase + LT_TEXT, 0, 0});
    server.data.buffer = {Rate(kExcavation),      Resource(kWaterId),   Resource(kExcavatorId),
                          Resource(kTransportId), Resource(kLoadingId), Resource(kWaterId, 9)};

    InsertBuffer(last->GetLineID());

    EXPECT_THAT(Types(),
                ElementsAre(LT_EXPENSE, LT_MATERIAL, LT_MACHINE, LT_TRANSPORT, LT_LOAD_UNLOAD, LT_TEXT))
        << "an entry of a kind the table does not know is passed over";
    EXPECT_THAT(server.data.buffer, IsEmpty());
}

TEST_F(PositionsBufferTest, WhatCannotBecomeALineStaysInTheBufferWhenTheUserSaysSo)
{
    server.data.buffer = {Rate(kExcavation), Resource(kWorkerId)};
    {
        const MessageBoxUser user({IDNO});
        InsertBuffer();
        EXPECT_THAT(user.Shown(), ElementsAre(Field(&ShownMessageBox::text,
                                                    HasSubstr(L"Некоторые записи из буфера позиций не были "
                                                              L"добавлены.\nПроизвести очистку буфера?"))));
    }
    EXPECT_THAT(Types(), ElementsAre(LT_EXPENSE)) << "labour makes no line, the rate's line stays";
    EXPECT_EQ(server.data.buffer.size(), 2u);

    const MessageBoxUser user({IDYES});
    InsertBuffer();
    EXPECT_THAT(server.data.buffer, IsEmpty());
}

TEST_F(PositionsBufferTest, ABufferThatCannotBeReadIsNotEmptied)
{
    server.data.buffer = {Rate(kExcavation)};
    server.script.failures[devhost::kEnumResetCall] = E_FAIL;
    {
        const MessageBoxUser user({IDYES});
        InsertBuffer();
    }
    EXPECT_THAT(Types(), IsEmpty());
    EXPECT_EQ(server.data.buffer.size(), 1u) << "no entry was read";

    server.script.failures.clear();
    server.data.buffer.clear();
    InsertBuffer();
    EXPECT_THAT(server.CallNames(), testing::Not(testing::Contains("RemovePositions")))
        << "an empty buffer is left alone";
}

TEST_F(PositionsBufferTest, AServerThatAnswersPastTheEndOfTheBufferEndsTheWalk)
{
    server.data.buffer = {Rate(kExcavation)};
    server.script.answerPastTheEnd = true;

    InsertBuffer();
    EXPECT_THAT(Types(), ElementsAre(LT_EXPENSE));
    EXPECT_EQ(std::ranges::count(server.Calls(), std::string(devhost::kEnumPastEndCall) + "(GetPositions)"),
              1);
    EXPECT_THAT(server.data.buffer, IsEmpty()) << "every entry was read";
}

} // namespace
