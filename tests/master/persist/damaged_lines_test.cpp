// Lines of a document storage that cannot be made again are lost alone, and the host's log hears of them.

#include "common/extended_data.h"
#include "devhost/settings_library.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/master_data.h"
#include "master/expense/line_kinds.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <cstddef>

namespace {

using devhost::BytesOf;
using testing::ElementsAre;
using testing::HasSubstr;

class DamagedLinesTest : public InProcessMasterTest
{
protected:
    /// The kinds of the lines of a new table that read the storage.
    std::vector<int32_t> ReopenedKinds()
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
        added.InitNew();
        EXPECT_TRUE(added.LoadFromDocument(storage.Get(), nullptr));
        auto& copy = dynamic_cast<CExpenseMaster&>(added);
        std::vector<int32_t> kinds;
        for (const LineEntry& entry : copy.Lines())
            kinds.push_back(LineKindOf(copy, entry.line.Get()));
        return kinds;
    }

    std::wstring StreamOf(int32_t id, const wchar_t* name) const
    {
        return L"Lines/" + std::to_wstring(id) + L"/" + name;
    }

    devhost::MemoryStorage storage;
};

TEST_F(DamagedLinesTest, AnUnknownTypeAndAnUnknownVariantCostTheirLinesAloneAndAreReported)
{
    Add(LT_EMPTY);
    Add(LT_EXPENSE);
    Add(LT_TOTAL);
    Add(LT_EMPTY);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::vector<int32_t> ids = LineIds(*master);
    storage.Put(StreamOf(ids[1], L"LineIndex"), BytesOf(int32_t{0x7FFFFFFF}));
    storage.Put(StreamOf(ids[2], L"Type"), BytesOf(int32_t{99}));
    host.ClearLog();

    EXPECT_THAT(ReopenedKinds(), ElementsAre(LT_EMPTY, LT_EMPTY));
    EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(L"были утеряны строки - 2.")));
}

TEST_F(DamagedLinesTest, ALoadingLineWithoutItsWholeRecordIsLostAloneAndReported)
{
    EXP_MATERIAL2 loading{};
    loading.dblPrice = 6;
    loading.fUsed = UM_LOADING;
    _EXTENDED_DATA data = MakeBlockData(loading);
    Add(LT_LOAD_UNLOAD, &data);
    Add(LT_LOAD_UNLOAD, &data);
    Add(LT_EMPTY);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::vector<int32_t> ids = LineIds(*master);
    storage.Remove(StreamOf(ids[0], L"LoadUnload"));
    storage.Stream(StreamOf(ids[1], L"LoadUnload")).resize(sizeof(int32_t) + sizeof loading - 1);
    host.ClearLog();

    EXPECT_THAT(ReopenedKinds(), ElementsAre(LT_EMPTY));
    // The cut record is a short read of its own besides.
    EXPECT_THAT(host.LogTexts(),
                ElementsAre(HasSubstr(L"были утеряны строки - 1."),
                            HasSubstr(L"Can not read 1224 bytes from stream LoadUnload. Error: "),
                            HasSubstr(L"были утеряны строки - 1.")));
}

TEST_F(DamagedLinesTest, AResourceLineWithoutItsRecordStaysAndIsReported)
{
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    Add(LT_EXPENSE, &rate);
    EXP_MATERIAL material{};
    material.dblPrice = 4;
    _EXTENDED_DATA data = MakeBlockData(material);
    Add(LT_RESOURCE, &data);
    Add(LT_EMPTY);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::vector<int32_t> ids = LineIds(*master);
    storage.Remove(StreamOf(ids[1], L"Resource"));
    // A damaged type code that names a resource line, which an empty line has no record for.
    storage.Put(StreamOf(ids[2], L"Type"), BytesOf(int32_t{20}));
    host.ClearLog();

    EXPECT_THAT(ReopenedKinds(), ElementsAre(LT_EXPENSE, LT_RESOURCE, LT_RESOURCE));
    EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(L"Can not open child stream Resource "),
                                             HasSubstr(L"Can not open child stream Resource ")));
}

TEST_F(DamagedLinesTest, LinesThatTheHostMakesNoObjectForAreLostAndReported)
{
    Add(LT_EMPTY);
    Add(LT_TOTAL);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    host.ClearLog();
    const devhost::SettingsLibrary library;
    library.Control().RefuseClass(CLSID_FormLine, E_OUTOFMEMORY);

    EXPECT_THAT(ReopenedKinds(), testing::IsEmpty());
    EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(L"были утеряны строки - 2.")));
}

TEST_F(DamagedLinesTest, LinesThatADamagedLineCountLeavesOutAreLostAndReported)
{
    Add(LT_EXPENSE);
    Add(LT_EMPTY);
    Add(LT_TOTAL);
    Add(LT_EMPTY);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    // The header counts two lines fewer than "LineIDs" lists.
    devhost::Overwrite(storage.Stream(L"MasterData"), offsetof(MASTER_DATA, iLineCount), int32_t{2});
    host.ClearLog();

    EXPECT_THAT(ReopenedKinds(), ElementsAre(LT_EXPENSE, LT_EMPTY));
    EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(L"были утеряны строки - 2.")));
}

} // namespace
