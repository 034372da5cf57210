#include "tests/master/base/base_master.h"

#include "common/host_values.h"
#include "common/stream_reader.h"
#include "common/stream_values.h"
#include "common/text.h"
#include "devhost/host/values.h"
#include "host/host_ids.h"
#include "platform/class_factory.h"

namespace {

LINE_TYPE_RECORD Type(int32_t id, bool insertAllowed, const wchar_t* name = L"")
{
    LINE_TYPE_RECORD record{};
    wcsncpy(record.wcName, name, std::size(record.wcName) - 1);
    record.key = {id, 0, 0};
    record.iInsertAllowed = insertAllowed ? 1 : 0;
    record.guidClass = MakeGuid("9B2D4F10-0000-4000-8000-000000000000");
    record.guidClass.Data2 = static_cast<WORD>(id);
    return record;
}

const LINE_TYPE_RECORD kTypes[] = {Type(TestLine::Header, true), Type(TestLine::Placeholder, true),
                                   Type(TestLine::Rate, true, L"Расценка"), Type(TestLine::Material, true),
                                   Type(TestLine::Total, false)};

COLUMN_RECORD Column(double left, double width)
{
    COLUMN_RECORD column{};
    column.pEditorClass = &CLSID_NumberValue;
    column.dblLeft = left;
    column.dblWidth = width;
    return column;
}

const COLUMN_RECORD kColumns[] = {
    Column(0, 10),
    {}, // header
    Column(0, 10),
    {}, // placeholder
    Column(0, 10),
    Column(10, 20),
    {}, // rate
    Column(0, 10.05),
    Column(10, 19),
    {}, // material
    Column(0, 30),
    {}, // total
};

const COMPATIBILITY_ENTRY kCompatibility[] = {{2, 1, 1}, {3, 1, 1}, {-1, 0, 0}};
const TYPE_LINK_ENTRY kLinks[] = {{1, {TestLine::Rate, 0, 0}}, {1, {TestLine::Material, 0, 0}}, {-1, {}}};

const EMPTY_LINE_TYPE_ENTRY kEmptyTypes[] = {
    {0, {}, 0, 0}, {0, {}, 1, EmptyLineTypeFlag::Placeholder}, {0, {}, 0, EmptyLineTypeFlag::EndOfTable}};

const PROPERTY_DESCRIPTOR kProperties[] = {
    {L"Денежное округление", Property::MoneyDigits, &CLSID_NumberValue, 0x11, nullptr},
    {L"Числовое округление", Property::NumberDigits, &CLSID_NumberValue, 0x11, nullptr},
    {L"Сметная стоимость", Property::CostKind, &CLSID_ListValue, 0x9, L"1"},
    {L"Дата привязки цен", Property::PriceDate, &CLSID_DateValue, 0x12, nullptr},
    {L"Базисная дата", Property::BaseDate, &CLSID_DateValue, 0xa, nullptr},
    {L"Включать в итог по всем разделам", Property::InTotalOfAllSections, &CLSID_BoolValue, 0x9, L"Да"},
    {L"Добавлять расценки вместе с неучтенными материалами", Property::AddWithUnusedMaterials,
     &CLSID_BoolValue, 0x1, nullptr},
    {L"Округление ставок косвенных затрат", Property::IndirectRateDigits, &CLSID_NumberValue, 0x109, L"2"},
    {L"Master Section Name", Property::SectionName, &CLSID_TextValue, 0x8, nullptr},
};

} // namespace

TestMaster::TestMaster()
{
    SetIdentity(L"TestCalculation", "Test Settings");
    CLineTypes& types = MutableLineTypes();
    types.base = TestLine::Base;
    types.typeCount = static_cast<int32_t>(std::size(kTypes));
    types.types = kTypes;
    types.columnCount = static_cast<int32_t>(std::size(kColumns));
    types.columns = kColumns;
    types.compatibility = kCompatibility;
    types.typeLinks = kLinks;
    EmptyLineTypes().SetTable(kEmptyTypes);
    MutableProperties().SetFirst(kProperties);
    InitProperties();
    SetDataVersion(0x4000001);
}

HRESULT TestMaster::GetClassID(CLSID* classId)
{
    *classId = CLSID_TestMaster;
    return S_OK;
}

int32_t TestMaster::GetLineIndexFactors(IFormLine* line, double* overhead, double* profit,
                                        double* baseOverhead, double* baseProfit)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    if (key.iTypeID != TestLine::Rate)
        return 0;
    *overhead = lineFactors[0];
    *profit = lineFactors[1];
    *baseOverhead = lineFactors[2];
    *baseProfit = lineFactors[3];
    return 1;
}

HRESULT TestMaster::OnPropertySaving(int32_t* id)
{
    if (propertySaving)
        propertySaving(*id);
    return S_OK;
}

HRESULT TestMaster::OnPropertyLoaded(int32_t* id)
{
    if (propertyLoaded)
        propertyLoaded(*id);
    return S_OK;
}

BaseMasterTest::BaseMasterTest()
{
    host.ListClass(CLSID_TestMaster, L"Тестовый расчет");
}

TestMaster& BaseMasterTest::AddMaster(devhost::Form& target)
{
    const ComPtr<TestMasterObject> object = MakeCom<TestMasterObject>();
    return static_cast<TestMaster&>(target.AddMaster(AsUnknown(object.Get())));
}

ComPtr<IFormLine> BaseMasterTest::Insert(TestMaster& master, int32_t type, int32_t before)
{
    return form.InsertLine(master, before, {type, 0, 0}, CreateMode::NoInit);
}

std::vector<int32_t> BaseMasterTest::Fill(TestMaster& master, std::vector<int32_t> types)
{
    std::vector<int32_t> ids;
    for (const int32_t type : types)
        ids.push_back(Insert(master, type)->GetLineID());
    return ids;
}

std::vector<int32_t> BaseMasterTest::Notices(int32_t kind) const
{
    std::vector<int32_t> values;
    for (const devhost::NoticeRecord& notice : document->PendingNotices()) {
        if (notice.kind == kind)
            values.push_back(notice.value);
    }
    return values;
}
