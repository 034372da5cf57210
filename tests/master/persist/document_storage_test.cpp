#include "common/host_values.h"
#include "common/text.h"
#include "devhost/storage/memory_storage.h"
#include "host/line_kinds.h"
#include "host/master_data.h"
#include "host/module_class.h"
#include "master/expense/line_kinds.h"
#include "master/persist/line_type_codes.h"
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
    for (const auto& [kind, code] : codes)
        EXPECT_EQ(StoredKindOf(kind).typeCode, code) << kind;
    for (const int32_t nothing : {0, 19, 22, 33, 99})
        EXPECT_EQ(StoredKindOfCode(nothing), nullptr) << nothing;
    EXPECT_EQ(StoredKindOfCode(12)->kind, LT_TRANSPORT);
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
