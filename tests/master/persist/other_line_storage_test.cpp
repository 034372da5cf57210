#include "common/copy_context.h"
#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/text.h"
#include "devhost/storage/memory_storage.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using devhost::BytesOf;
using devhost::MemoryStorage;

class OtherLineStorageTest : public InProcessMasterTest
{
protected:
    /// Saves the master, lets `edit` change the stored line of `id`, and loads a copy.
    template <class Edit>
    CExpenseMaster& RoundTrip(int32_t id, Edit edit, ICopyContext* copy = nullptr)
    {
        EXPECT_TRUE(master->SaveToDocument(storage.Get()));
        edit(L"Lines/" + std::to_wstring(id) + L"/");
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
        added.InitNew();
        EXPECT_TRUE(added.LoadFromDocument(storage.Get(), copy));
        return dynamic_cast<CExpenseMaster&>(added);
    }

    static IFormLine* Only(CExpenseMaster& of, int32_t kind)
    {
        for (const LineEntry& entry : of.Lines())
            if (LineKindOf(of, entry.line.Get()) == kind)
                return entry.line.Get();
        return nullptr;
    }

    template <class Record>
    static Record* RecordOf(IFormLine* line)
    {
        _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
        return data && data->iType == RecordType::Blocks ? static_cast<Record*>(data->Blocks.pBlocks[0])
                                                         : nullptr;
    }

    MemoryStorage storage;
};

TEST_F(OtherLineStorageTest, AMaterialLineIsKnownByItsNewIdAndAReturnableOneKeepsItsKind)
{
    for (const uint8_t status : {uint8_t{UM_UNUSED}, uint8_t{UM_BACK}}) {
        EXP_MATERIAL2 material{};
        CopyText(material.wcCode, WideView(L"101-0782"));
        material.fUsed = status;
        material.iOldDBID = 77; // odd: the second returnable kind
        material.dblRate = 3.0;
        material.liExpenceLineID = 12;
        material.dblPrice = 10.0;
        const _EXTENDED_DATA data = MakeBlockData(material);
        const int32_t id = Add(LT_MATERIAL, &data, 2)->GetLineID();
        CExpenseMaster& copy = RoundTrip(id, [&](const std::wstring& path) {
            storage.Put(path + L"Component", BytesOf(1.0, 2.0, 3.0, 4.0));
        });
        IFormLine* line = Only(copy, LT_MATERIAL);
        ASSERT_NE(line, nullptr);
        const auto* loaded = RecordOf<EXP_MATERIAL2>(line);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(GetLineIndex(line), 1);
        EXPECT_EQ(loaded->dblRate, 1.0);
        EXPECT_EQ(loaded->liExpenceLineID, -1);
        EXPECT_EQ(loaded->dblPrice, 60.0);
        if (status == UM_BACK)
            EXPECT_EQ(loaded->iOldDBID & 1, 1);
        else
            EXPECT_EQ(loaded->iOldDBID, -line->GetLineID());
        master->DeleteLine(id);
    }
}

TEST_F(OtherLineStorageTest, TransportKeepsItsOptionBitsAndLoadingItsRecordWithoutADefiner)
{
    EXP_MATERIAL2 transport{};
    transport.dblQuantity = 4.0;
    const _EXTENDED_DATA transportData = MakeBlockData(transport);
    const ComPtr<devhost::FormLine> line = Add(LT_TRANSPORT, &transportData);
    line->SetCalcFlags(0xFFFFFFFF, 0x30005);
    EXP_MATERIAL2 loading{};
    loading.dblQuantity = 9.0;
    const _EXTENDED_DATA loadingData = MakeBlockData(loading);
    const int32_t loadingId = Add(LT_LOAD_UNLOAD, &loadingData, 1)->GetLineID();

    CExpenseMaster& copy =
        RoundTrip(loadingId, [&](const std::wstring& path) { storage.Remove(path + L"Definer"); });
    IFormLine* restored = Only(copy, LT_TRANSPORT);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetCalcFlags() & 0x30005, 0x30005u);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(restored)->dblQuantity, 4.0);
    IFormLine* restoredLoading = Only(copy, LT_LOAD_UNLOAD);
    ASSERT_NE(restoredLoading, nullptr);
    EXPECT_EQ(GetLineIndex(restoredLoading), 1);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(restoredLoading)->dblQuantity, 9.0);
}

TEST_F(OtherLineStorageTest, ACopiedTransportLineWhoseFlagsAreMissingStillGetsAnIdentityOfItsOwn)
{
    constexpr GUID kStored = {0x0B0B0B0B, 0x5555, 0x6666, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXP_MATERIAL2 transport{};
    transport.dblQuantity = 4.0;
    transport.wcIDFlag = IdentityMarker::First;
    transport.guidID = kStored;
    const _EXTENDED_DATA data = MakeBlockData(transport);
    const int32_t id = Add(LT_TRANSPORT, &data)->GetLineID();
    const auto clone = MakeCom<CCopyContext>();
    CExpenseMaster& copy = RoundTrip(
        id, [&](const std::wstring& path) { storage.Stream(path + L"Transport").resize(sizeof transport); },
        clone.Get());
    const auto* loaded = RecordOf<EXP_MATERIAL2>(Only(copy, LT_TRANSPORT));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->dblQuantity, 4.0);
    EXPECT_NE(loaded->guidID, kStored);
}

TEST_F(OtherLineStorageTest, AShortRecordOfAFactorLineLeavesNoStoredBytesAsResources)
{
    _EXTENDED_DATA factor{};
    factor.iType = RecordType::Expense;
    CopyText(factor.Expense.wcCode, WideView(L"К-1"));
    const int32_t id = Add(LT_FACTOR, &factor)->GetLineID();
    CExpenseMaster& copy = RoundTrip(id, [&](const std::wstring& path) {
        devhost::Bytes& record = storage.Stream(path + L"SE");
        std::fill(record.begin() + 1628, record.begin() + 1652, 0xCD);
        record.resize(1700);
    });
    IFormLine* line = Only(copy, LT_FACTOR);
    ASSERT_NE(line, nullptr);
    const SINGLE_EXPENSE& loaded = line->GetData()->Expense;
    EXPECT_EQ(loaded.iMaterialCount, 0);
    EXPECT_EQ(loaded.pMaterials, nullptr);
    EXPECT_EQ(loaded.iLabourCount, 0);
}

} // namespace

namespace {

TEST_F(OtherLineStorageTest, WritersOfTotalsAndResourcesWriteNothingWithoutTheirBlock)
{
    devhost::MemoryStorage sub;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    const ComPtr<devhost::FormLine> total = Add(LT_TOTAL, &data);
    EXPECT_FALSE(master->SaveTotalLine(sub.Get(), total.Get(), nullptr));
    EXPECT_FALSE(master->SaveSubTotalLine(sub.Get(), total.Get(), nullptr));
    EXPECT_FALSE(master->SaveBackTotalLine(sub.Get(), total.Get(), nullptr));
    // A block shorter than the record.
    uint8_t shortBlock[16] = {};
    data.Blocks.pBlocks[LineBlock::Total] = shortBlock;
    data.Blocks.cbBlocks[LineBlock::Total] = sizeof shortBlock;
    const ComPtr<devhost::FormLine> cut = Add(LT_TOTAL, &data);
    EXPECT_FALSE(master->SaveTotalLine(sub.Get(), cut.Get(), nullptr));
    const ComPtr<devhost::FormLine> resource = Add(LT_RESOURCE);
    EXPECT_FALSE(master->SaveResourceLine(sub.Get(), resource.Get(), nullptr));
    EXPECT_FALSE(master->SaveResourceLine(sub.Get(), nullptr, nullptr));
    EXPECT_TRUE(sub.Names().empty());
}

} // namespace

namespace {

TEST_F(OtherLineStorageTest, AResourceLineStoredWithUnendedTextsComesBackWithThemEnded)
{
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    Add(LT_EXPENSE, &rate);
    EXP_MATERIAL material{};
    std::fill(std::begin(material.wcCode), std::end(material.wcCode), L'Ж');
    std::fill(std::begin(material.wcName), std::end(material.wcName), L'Ж');
    std::fill(std::begin(material.wcUnit), std::end(material.wcUnit), L'Ж');
    const _EXTENDED_DATA data = MakeBlockData(material);
    const int32_t id = Add(LT_RESOURCE, &data)->GetLineID();
    CExpenseMaster& copy = RoundTrip(id, [](const std::wstring&) {});
    const auto* loaded = RecordOf<EXP_MATERIAL>(Only(copy, LT_RESOURCE));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::wstring(TextOf(loaded->wcCode)), std::wstring(19, L'Ж'));
    EXPECT_EQ(std::wstring(TextOf(loaded->wcName)), std::wstring(255, L'Ж'));
    EXPECT_EQ(std::wstring(TextOf(loaded->wcUnit)), std::wstring(48, L'Ж'));
}

TEST_F(OtherLineStorageTest, AReturnableMaterialKeepsTheKindBitItWasStoredWithWhateverItsNewId)
{
    // Minus the new id has one parity or the other: of the two stored bits, one differs from it.
    for (const int32_t stored : {76, 77}) {
        EXP_MATERIAL2 material{};
        material.fUsed = UM_BACK;
        material.iOldDBID = stored;
        const _EXTENDED_DATA data = MakeBlockData(material);
        const int32_t id = Add(LT_MATERIAL, &data)->GetLineID();
        CExpenseMaster& copy = RoundTrip(id, [](const std::wstring&) {});
        IFormLine* line = Only(copy, LT_MATERIAL);
        ASSERT_NE(line, nullptr);
        const int32_t newId = line->GetLineID();
        const auto* loaded = RecordOf<EXP_MATERIAL2>(line);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->iOldDBID & 1, stored & 1) << "stored " << stored << ", new id " << newId;
        EXPECT_EQ(loaded->iOldDBID & ~1, (-newId) & ~1) << "stored " << stored << ", new id " << newId;
        master->DeleteLine(id);
    }
}

} // namespace

namespace {

/// The registered table, counting how often each kind of total is set up.
class SetupCountingTable : public CExpenseTabrelon
{
public:
    bool SetupTotalLine(IFormLine* line) override
    {
        ++setups[LT_TOTAL];
        return CExpenseTabrelon::SetupTotalLine(line);
    }
    bool SetupBackTotalLine(IFormLine* line) override
    {
        ++setups[LT_BACK_TOTAL];
        return CExpenseTabrelon::SetupBackTotalLine(line);
    }

    std::map<int32_t, int> setups;
};

TEST_F(OtherLineStorageTest, ATotalIsSetUpAfterItsBlockWhetherTheBlockWasReadOrNot)
{
    struct Kind
    {
        int32_t kind;
        const wchar_t* stream;
    };
    // The registered table has no sub-totals.
    for (const Kind& k : {Kind{LT_TOTAL, L"Total"}, Kind{LT_BACK_TOTAL, L"BackTotal"}}) {
        const int32_t id = form.InsertLine(*master, -1, {kBase + k.kind, 0, 0})->GetLineID();
        ASSERT_TRUE(master->SaveToDocument(storage.Get()));
        const std::wstring path = L"Lines/" + std::to_wstring(id) + L"/" + k.stream;
        const devhost::Bytes whole = storage.Stream(path);
        std::map<std::string, int> setups;
        for (const char* damage : {"none", "missing", "cut"}) {
            MemoryStorage damaged = storage.Clone();
            if (damage == std::string("missing"))
                damaged.Remove(path);
            else if (damage == std::string("cut"))
                damaged.Put(path, devhost::Bytes(whole.begin(), whole.begin() + 100));
            const auto object = MakeCom<CMasterObject<SetupCountingTable>>();
            document->AddForm("Копия").AddMaster(static_cast<CQVKMaster*>(object.Get()));
            object->InitNew();
            ASSERT_TRUE(object->LoadFromDocument(damaged.Get(), nullptr));
            setups[damage] = object->setups[k.kind];
        }
        // The line is set up when it is made, and again once its stream has been read or not.
        EXPECT_EQ(setups["none"], 2) << ToAnsi(k.stream);
        EXPECT_EQ(setups["missing"], 2) << ToAnsi(k.stream);
        EXPECT_EQ(setups["cut"], 2) << ToAnsi(k.stream);
        master->DeleteLine(id);
    }
}

} // namespace
