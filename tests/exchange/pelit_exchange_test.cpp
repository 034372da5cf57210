#include "devhost/exchange/sync_id_map.h"
#include "devhost/host/form_line.h"
#include "host/exchange_interfaces.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "platform/automation.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <msxml2.h>

#include <cwchar>

using testing::ElementsAre;

namespace {

constexpr int kBase = 4900;
constexpr CLSID kDomDocument30 = MakeGuid("F5078F32-C551-11D3-89B9-0000F81FE221");

class PelitExchangeTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();
    ComPtr<devhost::SyncIdMap> context = MakeCom<devhost::SyncIdMap>();

    void AddLine(CQVKMaster& to, int kind, const _EXTENDED_DATA* data)
    {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + kind, 0, 0, -1);
        if (data) {
            EXPECT_EQ(line->SetData(data), S_OK);
        }
        to.AddLine(-1, line.Get(), 0);
    }

    std::vector<int> Kinds(CQVKMaster& of)
    {
        std::vector<int> kinds;
        for (const int32_t id : LineIds(of)) {
            ComPtr<IFormLine> line;
            of.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            kinds.push_back(key.iTypeID - kBase);
        }
        return kinds;
    }
};

} // namespace

TEST_F(PelitExchangeTest, TableTravelsThroughTheHostsDocument)
{
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    std::wcscpy(rate.Expense.wcCode, L"01-01-001");
    rate.Expense.dblQuantity = 2;
    AddLine(master, LT_EXPENSE, &rate);
    EXP_MATERIAL2 material{};
    std::wcscpy(material.wcCode, L"101-1");
    _EXTENDED_DATA block{};
    block.iType = RecordType::Blocks;
    block.Blocks.pBlocks[LineBlock::Record] = &material;
    block.Blocks.cbBlocks[LineBlock::Record] = sizeof material;
    AddLine(master, LT_MATERIAL, &block);

    ComPtr<IXMLDOMDocument> document;
    ASSERT_EQ(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                               document.PutVoid()),
              S_OK);
    ComPtr<IXMLDOMElement> parent;
    document->createElement(Bstr(L"Exchange").Get(), parent.Put());
    const auto exchange = QueryAs<IPelitExchange>(&master);
    ASSERT_TRUE(exchange);
    ASSERT_EQ(exchange->Export(parent.Get(), document.Get(), context.Get()), S_OK);
    EXPECT_EQ(exchange->Export(parent.Get(), nullptr, context.Get()), E_INVALIDARG);

    ComPtr<IXMLDOMNode> table;
    parent->selectSingleNode(Bstr(L"ExpenseTable").Get(), table.Put());
    ASSERT_TRUE(table);
    CQVKMaster& copy = AddCostTable();
    const auto into = QueryAs<IPelitExchange>(&copy);
    EXPECT_EQ(into->Import(nullptr, context.Get()), E_INVALIDARG);
    ASSERT_EQ(into->Import(table.Get(), context.Get()), S_OK);

    const std::vector<int> kinds = Kinds(copy);
    ASSERT_GE(kinds.size(), 6u);
    EXPECT_THAT(
        std::vector<int>(kinds.end() - 6, kinds.end()),
        ElementsAre(LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER, LT_EXPENSE, LT_MATERIAL, LT_EMPTY));
}
