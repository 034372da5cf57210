#include "common/host_text.h"
#include "common/host_values.h"
#include "devhost/host/values.h"
#include "common/text.h"
#include "devhost/storage/memory_storage.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "host/master_data.h"
#include "host/module_class.h"
#include "master/expense/line_kinds.h"
#include "master/persist/document_parts.h"
#include "master/expense/line_kind_table.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;
using testing::ElementsAre;
using testing::IsEmpty;

TOTAL_BLOCK* TotalOf(IFormLine* line)
{
    _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Blocks)
        return nullptr;
    return static_cast<TOTAL_BLOCK*>(data->Blocks.pBlocks[LineBlock::Total]);
}

class DocumentStorageTest : public InProcessMasterTest
{
protected:
    CExpenseMaster& Reopen(IStorage* storage, bool* loaded = nullptr)
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
        added.InitNew();
        const bool answer = added.LoadFromDocument(storage, nullptr);
        if (loaded)
            *loaded = answer;
        return dynamic_cast<CExpenseMaster&>(added);
    }

    std::vector<int32_t> Kinds(CExpenseMaster& of)
    {
        std::vector<int32_t> kinds;
        for (const LineEntry& entry : of.Lines())
            kinds.push_back(LineKindOf(of, entry.line.Get()));
        return kinds;
    }

    MemoryStorage storage;
};

TEST_F(DocumentStorageTest, TheTypeCodesAreTheirOwnNumbering)
{
    const std::pair<int32_t, int32_t> codes[] = {
        {LT_EXPENSE, 1},      {LT_TOTAL, 4},     {LT_ADDITIONAL_SUM, 3},
        {LT_FACTOR, 2},       {LT_RESOURCE, 20}, {LT_TEXT, 10},
        {LT_SECTION, 7},      {LT_MATERIAL, 9},  {LT_TRANSPORT_ALTERNATIVE, 12},
        {LT_LOAD_UNLOAD, 13}, {LT_MACHINE, 15},  {LT_SUBTOTAL, 32},
        {LT_BACK_TOTAL, 14},  {LT_OLD_GRADE, 0}, {30, 0}};
    const CLineKindTable& kinds = master->LineKinds();
    for (const auto& [kind, code] : codes)
        EXPECT_EQ(kinds.Row(kind).typeCode, code) << kind;
    for (const int32_t nothing : {0, 99})
        EXPECT_EQ(kinds.RowOfStoredCode(nothing), nullptr) << nothing;
    // Their rate brings them back.
    for (const int32_t restoringNothing : {19, 22, 33})
        EXPECT_EQ(kinds.RowOfStoredCode(restoringNothing)->reader, nullptr) << restoringNothing;
    EXPECT_EQ(kinds.RowOfStoredCode(12)->kind, LT_TRANSPORT);
}

TEST_F(DocumentStorageTest, LinesWithoutRecordsComeBackAsNewLinesWithTheirFlags)
{
    const ComPtr<devhost::FormLine> total = Add(LT_TOTAL);
    master->InitNewLine(total.Get());
    ASSERT_NE(TotalOf(total.Get()), nullptr);
    CopyText(TotalOf(total.Get())->wcCaption, WideView(L"Итого по смете"));
    const ComPtr<devhost::FormLine> text = Add(LT_TEXT);
    SetLinePropertyText(text.Get(), 0, L"Примечание");
    const ComPtr<devhost::FormLine> empty = Add(LT_TEXT);
    SetLinePrintFlag(static_cast<IFormLine*>(empty.Get()), 0);
    Add(LT_EMPTY);
    const std::vector<int32_t> ids = LineIds(*master);

    ASSERT_TRUE(master->SaveToDocument(storage.Get()));

    const Bytes header = storage.Stream(L"MasterData");
    ASSERT_EQ(header.size(), 244u);
    EXPECT_EQ(devhost::ValueAt<CLSID>(header, 0), CLSID_ExpenseTabrelon);
    EXPECT_EQ(devhost::ValueAt<int32_t>(header, 24), 4);
    EXPECT_EQ(storage.Stream(L"LineIDs"), BytesOf(ids[0], ids[1], ids[2], ids[3]));
    const std::wstring first = L"Lines/" + std::to_wstring(ids[0]);
    EXPECT_EQ(storage.Stream(first + L"/Type"), BytesOf(4));
    EXPECT_EQ(storage.Stream(first + L"/Total").size(), 520u);
    EXPECT_EQ(storage.Stream(L"Lines/" + std::to_wstring(ids[1]) + L"/Text"),
              BytesOf(1, 10, u'П', u'р', u'и', u'м', u'е', u'ч', u'а', u'н', u'и', u'е'));
    EXPECT_EQ(storage.Stream(L"Lines/" + std::to_wstring(ids[2]) + L"/Text"), BytesOf(1, 0));
    EXPECT_EQ(storage.Stream(L"Lines/" + std::to_wstring(ids[2]) + L"/Print"), BytesOf(0));
    EXPECT_EQ(storage.Stream(L"Lines/" + std::to_wstring(ids[3]) + L"/Type"), BytesOf(8));
    EXPECT_EQ(storage.Stream(L"HiddenResource/HiddenResourceMaterialMap"), BytesOf(0));

    bool loaded = false;
    CExpenseMaster& copy = Reopen(storage.Get(), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(Kinds(copy), ElementsAre(LT_TOTAL, LT_TEXT, LT_TEXT, LT_EMPTY));
    const std::vector<int32_t> newIds = LineIds(copy);
    ComPtr<IFormLine> line;
    ASSERT_EQ(copy.GetLine(newIds[0], line.Put()), S_OK);
    EXPECT_EQ(std::wstring(TextOf(TotalOf(line.Get())->wcCaption)), L"Итого по смете");
    ASSERT_EQ(copy.GetLine(newIds[1], line.Put()), S_OK);
    EXPECT_EQ(GetLinePropertyText(line.Get(), 0), L"Примечание");
    ASSERT_EQ(copy.GetLine(newIds[2], line.Put()), S_OK);
    EXPECT_EQ(GetLinePrintFlag(line.Get()), 0);
}

TEST_F(DocumentStorageTest, AFailingElementEndsTheSaveWithFalse)
{
    Add(LT_TOTAL);
    storage.FailOnElement(L"LineNumeration");
    EXPECT_FALSE(master->SaveToDocument(storage.Get()));
    EXPECT_TRUE(storage.Has(L"LineIDs"));
    EXPECT_FALSE(storage.Has(L"Lines"));
}

TEST_F(DocumentStorageTest, FailedCorrectionFactorsLeaveTheTableWrittenButAnswerFalse)
{
    Add(LT_TOTAL);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    storage.FailOnElement(L"BaseFactors KZ Calc");
    EXPECT_FALSE(master->SaveToDocument(storage.Get()));
    EXPECT_FALSE(storage.Has(L"FACTORS_KZ_ORDERED"));
    EXPECT_TRUE(storage.Has(L"Lines/" + std::to_wstring(LineIds(*master)[0]) + L"/Type"));
    EXPECT_TRUE(storage.Has(L"HiddenResource/HiddenResourceMaterialMap"));
}

TEST_F(DocumentStorageTest, ADamagedLineCostsOnlyItself)
{
    Add(LT_EMPTY);
    Add(LT_TOTAL);
    Add(LT_EMPTY);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::vector<int32_t> ids = LineIds(*master);
    storage.Remove(L"Lines/" + std::to_wstring(ids[1]) + L"/Type");
    storage.Put(L"Lines/" + std::to_wstring(ids[2]) + L"/Type", BytesOf(22));

    bool loaded = false;
    CExpenseMaster& copy = Reopen(storage.Get(), &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_THAT(Kinds(copy), ElementsAre(LT_EMPTY));
}

TEST_F(DocumentStorageTest, ALineCountBeyondTheListFailsTheLoadWithoutLines)
{
    Add(LT_EMPTY);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    devhost::Overwrite(storage.Stream(L"MasterData"), 24, int32_t{0x7FFFFFFF});
    bool loaded = true;
    CExpenseMaster& copy = Reopen(storage.Get(), &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_THAT(Kinds(copy), IsEmpty());

    MemoryStorage empty;
    EXPECT_FALSE(master->LoadFromDocument(empty.Get(), nullptr));
    EXPECT_FALSE(master->LoadFromDocument(nullptr, nullptr));
    EXPECT_FALSE(master->SaveToDocument(nullptr));
}

} // namespace

namespace {

constexpr GUID kFirstKey = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kSecondKey = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};
constexpr GUID kUnknownClass = {0x0BADC1A5, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 1}};

class AdditionalDataTest : public DocumentStorageTest
{
protected:
    ComPtr<IQVCellData> Number(int value)
    {
        const auto made = devhost::MakeValue(devhost::ValueClass::Number);
        ComPtr<IQVCellData> number;
        made->QueryInterface(IID_IQVCellData, number.PutVoid());
        SetValueInt(number.Get(), value);
        return number;
    }

    static ComPtr<IUnknown> ItemOf(IFormLine* line, const GUID& key)
    {
        ComPtr<IUnknown> item;
        line->GetAdditionalData(key, item.Put());
        return item;
    }
};

TEST_F(AdditionalDataTest, ItemsThatStoreThemselvesComeBackAndOthersAreDropped)
{
    const ComPtr<devhost::FormLine> line = Add(LT_TOTAL);
    master->InitNewLine(line.Get());
    line->SetAdditionalData(kFirstKey, Number(42).Get());
    line->SetAdditionalData(kSecondKey, MakeHostText(L"без записи").Get());
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));

    const Bytes stored = storage.Stream(L"Lines/" + std::to_wstring(line->GetLineID()) + L"/AssignedData");
    EXPECT_EQ(devhost::ValueAt<int32_t>(stored), 2);
    EXPECT_EQ(devhost::ValueAt<GUID>(stored, 4), kFirstKey);
    EXPECT_EQ(stored[20], 1);
    EXPECT_EQ(Bytes(stored.end() - 17, stored.end()), BytesOf(kSecondKey, uint8_t{0}));

    CExpenseMaster& copy = Reopen(storage.Get());
    ASSERT_EQ(copy.Lines().size(), 1u);
    IFormLine* loaded = copy.Lines().begin()->line.Get();
    const auto value = QueryAs<IQVCellData>(ItemOf(loaded, kFirstKey).Get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(GetValueInt(value.Get()), 42);
    EXPECT_EQ(ItemOf(loaded, kSecondKey), nullptr);
}

TEST_F(AdditionalDataTest, AnItemThatCannotBeMadeEndsTheStreamWithAMessage)
{
    const ComPtr<devhost::FormLine> source = Add(LT_EMPTY);
    source->SetAdditionalData(kFirstKey, Number(7).Get());
    ComPtr<IStream> stream = devhost::CreateMemoryStream();
    ASSERT_EQ(master->SaveLineAdditionalData(source.Get(), stream.Get()), S_OK);
    Bytes bytes = devhost::ContentOf(stream.Get());
    // A second item of an unknown class, whose data looks like a third item.
    devhost::Overwrite(bytes, 0, int32_t{3});
    devhost::Append(bytes,
                    BytesOf(kSecondKey, uint8_t{1}, kUnknownClass, kFirstKey, uint8_t{1}, kUnknownClass));

    const ComPtr<devhost::FormLine> target = Add(LT_EMPTY);
    target->SetAdditionalData(kSecondKey, MakeHostText(L"прежнее").Get());
    host.ClearLog();
    EXPECT_EQ(master->LoadLineAdditionalData(target.Get(), devhost::CreateMemoryStream(bytes).Get()), S_OK);
    EXPECT_EQ(GetValueInt(QueryAs<IQVCellData>(ItemOf(target.Get(), kFirstKey).Get()).Get()), 7);
    EXPECT_EQ(ItemOf(target.Get(), kSecondKey), nullptr);
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text,
              L"Не удалось загрузить дополнительные данные {0BADC1A5-0000-0000-0000-000000000001}");
    EXPECT_EQ(host.Log()[0].kind, 2);
}

TEST_F(AdditionalDataTest, AnEmptyTextLineKeepsItsItems)
{
    const ComPtr<devhost::FormLine> text = Add(LT_TEXT);
    text->SetAdditionalData(kFirstKey, Number(5).Get());
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    EXPECT_EQ(storage.Stream(L"Lines/" + std::to_wstring(text->GetLineID()) + L"/Text"), BytesOf(1, 0));

    CExpenseMaster& copy = Reopen(storage.Get());
    ASSERT_EQ(copy.Lines().size(), 1u);
    IFormLine* loaded = copy.Lines().begin()->line.Get();
    EXPECT_EQ(GetLinePropertyText(loaded, 0), L"");
    EXPECT_EQ(GetValueInt(QueryAs<IQVCellData>(ItemOf(loaded, kFirstKey).Get()).Get()), 5);
}

TEST_F(AdditionalDataTest, LinesWithoutDataOfTheirOwnKeepTheirItems)
{
    // A line that the load makes anew, as a section or a line of no data, still reads what was stored
    // with it.
    const ComPtr<devhost::FormLine> empty = Add(LT_EMPTY);
    empty->SetAdditionalData(kFirstKey, Number(3).Get());
    const ComPtr<devhost::FormLine> section = Add(LT_SECTION);
    section->SetAdditionalData(kFirstKey, Number(4).Get());
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));

    CExpenseMaster& copy = Reopen(storage.Get());
    ASSERT_EQ(Kinds(copy), (std::vector<int32_t>{LT_EMPTY, LT_SECTION}));
    const std::vector<IFormLine*> lines(copy.Lines().Ordered().begin(), copy.Lines().Ordered().end());
    EXPECT_EQ(GetValueInt(QueryAs<IQVCellData>(ItemOf(lines[0], kFirstKey).Get()).Get()), 3);
    EXPECT_EQ(GetValueInt(QueryAs<IQVCellData>(ItemOf(lines[1], kFirstKey).Get()).Get()), 4);
}

TEST_F(AdditionalDataTest, ACopySharesTheItems)
{
    const ComPtr<devhost::FormLine> source = Add(LT_EMPTY);
    const ComPtr<devhost::FormLine> target = Add(LT_EMPTY);
    const auto number = Number(1);
    source->SetAdditionalData(kFirstKey, number.Get());
    target->SetAdditionalData(kSecondKey, Number(2).Get());
    ASSERT_EQ(master->CopyLineAdditionalData(source.Get(), target.Get()), S_OK);
    EXPECT_EQ(ItemOf(target.Get(), kFirstKey), ItemOf(source.Get(), kFirstKey));
    EXPECT_EQ(ItemOf(target.Get(), kSecondKey), nullptr);
    EXPECT_EQ(master->CopyLineAdditionalData(nullptr, target.Get()), E_INVALIDARG);
}

} // namespace

namespace {

TEST_F(DocumentStorageTest, EveryFailingCallThatCostsTheSaveSomethingMakesItAnswerFalse)
{
    // Every storage call counts, the commits of the line storages among them; a failing call that changes
    // nothing written (the removal of an element that is not there) may pass, and so may the rate's own
    // copy of its hidden resources, which the table's map holds too.
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    const int32_t rateId = Add(LT_EXPENSE, &rate)->GetLineID();
    // Without resource lines the table keeps the machinists' wages of its rates too.
    master->Options().addResources = false;
    EXPRES_ITEM wage{};
    wage.iPos = 1;
    wage.dblMachSalary = 12.5;
    master->ResourceState().m_lstExpRes = {{rateId, {wage}}};
    const auto total = Add(LT_TOTAL);
    master->InitNewLine(total.Get());
    SetLinePropertyText(Add(LT_TEXT).Get(), 0, L"Примечание");
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const MemoryStorage counted;
    const int before = counted.CallCount();
    ASSERT_TRUE(master->SaveToDocument(counted.Get()));
    const int calls = counted.CallCount() - before;
    const std::map<std::wstring, Bytes> sound = counted.Streams();
    ASSERT_TRUE(sound.contains(L"ExpenseMachineAux"));
    int costly = 0;
    for (int call = 1; call <= calls; ++call) {
        const MemoryStorage failing;
        failing.FailAtCall(call);
        const bool saved = master->SaveToDocument(failing.Get());
        failing.StopFailing();
        std::map<std::wstring, Bytes> written = failing.Streams();
        for (const auto& [path, bytes] : sound)
            if (path.starts_with(L"Lines/") && path.ends_with(L"/HiddenResource/HiddenResourceMaterialMap"))
                written.try_emplace(path, bytes);
        if (written != sound) {
            ++costly;
            EXPECT_FALSE(saved) << "call " << call;
        }
    }
    EXPECT_GT(costly, calls / 2);
}

} // namespace

namespace {

TEST_F(DocumentStorageTest, AnEmptyTextLineKeepsItsDesign)
{
    const ComPtr<devhost::FormLine> empty = Add(LT_TEXT);
    empty->SetCellShort(0, 17);
    empty->SetCellAttribute1(0, 0x00FF00);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    ASSERT_EQ(storage.Stream(L"Lines/" + std::to_wstring(empty->GetLineID()) + L"/Text"), BytesOf(1, 0));

    CExpenseMaster& copy = Reopen(storage.Get());
    ASSERT_EQ(copy.Lines().size(), 1u);
    IFormLine* loaded = copy.Lines().begin()->line.Get();
    int16_t word = 0;
    int32_t colour = 0;
    loaded->GetCellShort(0, &word);
    loaded->GetCellAttribute1(0, &colour);
    EXPECT_EQ(word, 17);
    EXPECT_EQ(colour, 0x00FF00);
}

} // namespace

namespace {

TEST(StoredKindTest, EveryStoredCodeNamesItsKindAndOnlyLinesWithoutDataArePlain)
{
    const std::pair<int32_t, int32_t> codes[] = {
        {19, LT_LABOUR_RESOURCE}, {22, LT_MACHINE_RESOURCE}, {33, LT_MACHINIST_LABOUR_RESOURCE},
        {12, LT_TRANSPORT},       {13, LT_LOAD_UNLOAD},      {10, LT_TEXT},
        {7, LT_SECTION},          {5, LT_TABLE_HEADER},      {11, LT_SPEC_RATES}};
    const CLineKindTable& kinds = ExpenseLineKinds();
    for (const auto& [code, kind] : codes) {
        ASSERT_NE(kinds.RowOfStoredCode(code), nullptr) << code;
        EXPECT_EQ(kinds.RowOfStoredCode(code)->kind, kind) << code;
    }
    for (const int32_t nothing : {0, 16, 17, 99, -1})
        EXPECT_EQ(kinds.RowOfStoredCode(nothing), nullptr) << nothing;
    std::vector<int32_t> plain;
    for (int32_t code = 0; code < 40; ++code)
        if (const LineKindRow* stored = kinds.RowOfStoredCode(code); stored && IsPlainKind(*stored))
            plain.push_back(code);
    EXPECT_THAT(plain, ElementsAre(5, 6, 8, 11));
}

TEST(ElementNameTest, ALineIsStoredUnderItsIdInDecimal)
{
    const std::pair<int32_t, const wchar_t*> names[] = {{0, L"0"},
                                                        {7, L"7"},
                                                        {10, L"10"},
                                                        {90210, L"90210"},
                                                        {-1, L"-1"},
                                                        {-305, L"-305"},
                                                        {INT32_MAX, L"2147483647"},
                                                        {INT32_MIN, L"-2147483648"}};
    for (const auto& [id, name] : names)
        EXPECT_STREQ(DocumentParts::NameOf(id).c_str(), name) << id;
}

} // namespace
