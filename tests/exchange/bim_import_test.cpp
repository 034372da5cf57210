// Lines for the elements of a building model, made by an outside driver through the cost table of the DLL,
// and their bindings as the XML exchange shows them.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/host/form_line.h"
#include "devhost/reference/reference_server.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "platform/automation.h"
#include "refdb/base_operations.h"
#include "refdb/facade.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <msxml2.h>

using namespace devhost::sample;
using testing::ElementsAre;

namespace {

constexpr int kBase = 4900;
/// The fields that the table maps its rate and material lines to.
constexpr int kRateField = 4;
constexpr int kMaterialField = 7;

class BimImportTest : public HostTest
{
protected:
    BimImportTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
    }

    ComPtr<IFormLine> Line(int32_t id)
    {
        ComPtr<IFormLine> line;
        master.GetLine(id, line.Put());
        return line;
    }

    int Kind(int32_t id) { return GetLineType(Line(id).Get()) - kBase; }

    /// The attributes of the exported Position of a line.
    std::vector<std::wstring> Binding(int32_t id)
    {
        const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
        ComPtr<IXMLDOMElement> parent;
        document->createElement(Bstr(L"Exchange").Get(), parent.Put());
        const auto context = MakeCom<devhost::SyncIdMap>();
        EXPECT_EQ(QueryAs<IPelitExchange>(&master)->Export(parent.Get(), document.Get(), context.Get()),
                  S_OK);
        ComPtr<IXMLDOMNode> position;
        parent->selectSingleNode(
            Bstr(L"ExpenseTable/Positions/Position[@id='" + std::to_wstring(id) + L"']").Get(),
            position.Put());
        std::vector<std::wstring> values;
        const auto element = QueryAs<IXMLDOMElement>(position.Get(), IID_IXMLDOMElement);
        for (const wchar_t* name : {L"modelguid", L"ifcguid", L"binding"}) {
            Variant value;
            if (element && element->getAttribute(Bstr(name).Get(), value.Put()) == S_OK)
                values.push_back(value.bstrVal);
            else
                values.push_back(L"-");
        }
        return values;
    }

    devhost::ReferenceServer server;
    CQVKMaster& master = AddCostTable();
    ComPtr<IBIMImportMaster> bim = QueryAs<IBIMImportMaster>(&master);
};

TEST_F(BimImportTest, ElementLinesGoBeforeTheTotalWithTheirBindingsInTheDocument)
{
    const auto total = form.InsertLine(master, -1, {kBase + LT_TOTAL, 0, 0});
    ASSERT_TRUE(bim);
    const BIM_BINDING wall = {L"{MODEL-1}", L"2O2Fr$t4X7Zf8NOew3FLOH", L"Стена 1"};
    int name = -1;
    ASSERT_EQ(bim->CreateElementNameLine(L"Стена наружная", &wall, &name), S_OK);
    int rate = -1;
    ASSERT_EQ(bim->CreateAutoRate(MakeHostText(kExcavation).Get(), MakeHostText(L"Выемка под стену").Get(),
                                  MakeHostText(L"м3").Get(), &wall, &rate),
              S_OK);
    int unknown = -1;
    const BIM_BINDING noIfc = {L"{MODEL-1}", nullptr, L"Стена 2"};
    ASSERT_EQ(bim->CreateAutoRate(MakeHostText(L"99-99").Get(), MakeHostText(L"Кладка").Get(),
                                  MakeHostText(L"м3").Get(), &noIfc, &unknown),
              S_OK)
        << "an unknown code is no failure, and no message";
    int material = -1;
    ASSERT_EQ(bim->CreateMaterialByCode(MakeHostText(kWater).Get(), MakeHostText(L"Вода").Get(),
                                        MakeHostText(L"м3").Get(), nullptr, &material),
              E_POINTER)
        << "the line is made, its id handed out, and the missing binding reported";

    const std::vector<int32_t> ids = LineIds(master);
    const auto at = [&](int32_t id) { return std::ranges::find(ids, id) - ids.begin(); };
    EXPECT_LT(at(material), at(total->GetLineID()));
    EXPECT_LT(at(name), at(rate));
    EXPECT_EQ(Kind(name), LT_TEXT);
    EXPECT_EQ(Kind(rate), LT_EXPENSE);
    EXPECT_EQ(Kind(material), LT_MATERIAL);
    EXPECT_EQ(GetLinePropertyText(Line(name).Get(), 0), L"Стена наружная");

    const _EXTENDED_DATA* loaded = Line(rate)->GetData();
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->Expense.wcCode, kExcavation);
    EXPECT_EQ(GetLinePropertyText(Line(rate).Get(), kRateField), L"Выемка под стену");
    const _EXTENDED_DATA* kept = Line(unknown)->GetData();
    EXPECT_STREQ(kept->Expense.wcCode, L"99-99");
    EXPECT_STREQ(kept->Expense.wcUnit, L"м3");

    EXPECT_THAT(Binding(rate), ElementsAre(L"{MODEL-1}", L"2O2Fr$t4X7Zf8NOew3FLOH", L"Стена 1"));
    EXPECT_THAT(Binding(unknown), ElementsAre(L"{MODEL-1}", L"-", L"Стена 2"));
    EXPECT_THAT(Binding(material), ElementsAre(L"-", L"-", L"-"));
    EXPECT_EQ(GetLinePropertyText(Line(material).Get(), kMaterialField), L"Вода");

    EXPECT_EQ(
        bim->CreateAutoRate(nullptr, MakeHostText(L"x").Get(), MakeHostText(L"x").Get(), &wall, nullptr),
        E_INVALIDARG);
    EXPECT_EQ(bim->SetLineFieldText(Line(name).Get(), MakeHostText(L"x").Get()), E_NOTIMPL)
        << "a text line maps to no field";
    EXPECT_EQ(bim->SetLineBinding(nullptr, &wall), E_POINTER);
}

} // namespace

namespace {

TEST_F(BimImportTest, DriverWritesIntoTheFieldOfTheLinesKind)
{
    ASSERT_TRUE(bim);
    int rate = -1;
    const BIM_BINDING none = {};
    ASSERT_EQ(bim->CreateAutoRate(MakeHostText(L"99-99").Get(), MakeHostText(L"Кладка").Get(),
                                  MakeHostText(L"м3").Get(), &none, &rate),
              S_OK);
    const ComPtr<IFormLine> line = Line(rate);

    ComPtr<IQVCellData> field;
    ASSERT_EQ(line->GetProperty(kRateField, field.Put()), S_OK);
    const auto state = QueryAs<IQVCellState>(field);
    ASSERT_TRUE(state);
    state->SetFlag(0);
    EXPECT_EQ(bim->SetLineFieldString(line.Get(), MakeHostText(L"Стена 1").Get()), S_OK);
    EXPECT_EQ(GetLinePropertyText(line.Get(), kRateField), L"Стена 1");
    EXPECT_EQ(state->GetFlag(), 1) << "a field whose state was off is switched on after the write";

    ComPtr<IQVCellData> value;
    ASSERT_EQ(field->Clone(value.Put()), S_OK);
    value->SetText(L"Стена 2");
    EXPECT_EQ(bim->SetLineMappedValue(line.Get(), value.Get()), S_OK);
    EXPECT_EQ(GetLinePropertyText(line.Get(), kRateField), L"Стена 2");
    EXPECT_EQ(bim->SetLineFieldValue(MakeHostText(L"Стена 3").Get(), line.Get()), S_OK);
    EXPECT_EQ(GetLinePropertyText(line.Get(), kRateField), L"Стена 3");

    EXPECT_EQ(bim->SetLineFieldText(line.Get(), MakeHostText(L"").Get()), S_OK);
    EXPECT_EQ(GetLinePropertyText(line.Get(), kRateField), L"Стена 3") << "an empty text writes nothing";
    EXPECT_EQ(bim->SetLineMappedValue(line.Get(), MakeHostText(L"не значение").Get()), S_FALSE);
    EXPECT_EQ(bim->SetLineMappedValue(line.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(bim->SetLineFieldValue(nullptr, line.Get()), E_INVALIDARG);
    EXPECT_EQ(bim->SetLineFieldString(nullptr, MakeHostText(L"x").Get()), E_INVALIDARG);
}

} // namespace

namespace {

TEST_F(BimImportTest, AutomaticRateLeavesTheMaterialSelectionAsItWas)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    ASSERT_TRUE(facade.GetSelectionMat);
    facade.GetSelectionMat(1);
    const BIM_BINDING none = {};
    ASSERT_EQ(bim->CreateAutoRate(MakeHostText(kExcavation).Get(), MakeHostText(L"Выемка").Get(),
                                  MakeHostText(L"м3").Get(), &none, nullptr),
              S_OK);
    EXPECT_EQ(facade.GetSelectionMat(QVEXP::kReadSelectionMat), 1);
}

} // namespace
