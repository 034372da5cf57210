// Saving, opening, copying and pasting a table do work in proportion to its lines: a walk over the table
// inside the work for each line would do the square of them. The work is counted, not timed, so that a busy
// machine cannot hide a walk: the calls that the module makes to the host's lines and to the storage.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "devhost/storage/memory_storage.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "platform/class_factory.h"
#include "tests/master/persist/sample_rate.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

constexpr int32_t kBase = 4900;
constexpr int kSmall = 100;
constexpr int kLarge = 8 * kSmall;

/// How often the host's lines were asked what they are or what they hold, since the count was last cleared.
long g_lineCalls = 0;

/// A line of the host that counts the questions by which anything finds its way through a table: a walk
/// over the lines asks at least one of them of every line it passes.
class CountingLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE GetLineType(LINE_TYPE_KEY* key) override
    {
        ++g_lineCalls;
        return FormLine::GetLineType(key);
    }
    int32_t STDMETHODCALLTYPE GetLineID() override
    {
        ++g_lineCalls;
        return FormLine::GetLineID();
    }
    _EXTENDED_DATA* STDMETHODCALLTYPE GetData() override
    {
        ++g_lineCalls;
        return FormLine::GetData();
    }
    uint32_t STDMETHODCALLTYPE GetCalcFlags() override
    {
        ++g_lineCalls;
        return FormLine::GetCalcFlags();
    }
    SINGLE_EXPENSE* STDMETHODCALLTYPE GetExpense() override
    {
        ++g_lineCalls;
        return FormLine::GetExpense();
    }
    void* STDMETHODCALLTYPE GetRecord() override
    {
        ++g_lineCalls;
        return FormLine::GetRecord();
    }
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override
    {
        ++g_lineCalls;
        return FormLine::GetProperty(id, value);
    }
};

/// The work of one save or load: calls to the host's lines, and to the storage and its streams.
struct Work
{
    long lineCalls;
    long storageCalls;
};

class StorageGrowthTest : public HostTest
{
protected:
    StorageGrowthTest()
    {
        host.Offer(CLSID_FormLine, MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
                       return CreateComInstance<CountingLine>(outer, iid, result);
                   }));
        SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    }

    /// A rate of two materials, a coefficient, a hidden resource and a machinist's wage, followed by a
    /// resource line and a material line, at the end of a table.
    static void AddRate(CQVKMaster& master, devhost::Form& on)
    {
        const auto rate = InsertSampleRate(on, master, 2, 0);
        KeepSampleRateResources(master, rate->GetLineID());
        // The reader of a resource line looks back for its rate.
        on.InsertLine(master, -1, {kBase + LT_RESOURCE, 0, 0});
        on.InsertLine(master, -1, {kBase + LT_MATERIAL, 0, 0});
    }

    void GrowTo(int rates)
    {
        for (; added < rates; ++added)
            AddRate(table, form);
    }

    /// The work of saving the table at `rates` rates, and of opening what was saved in a new table.
    std::pair<Work, Work> WorkAt(int rates)
    {
        GrowTo(rates);
        devhost::MemoryStorage storage;
        g_lineCalls = 0;
        EXPECT_TRUE(table.SaveToDocument(storage.Get()));
        const Work save{g_lineCalls, storage.CallCount()};

        CQVKMaster& copy = AddCostTable(document->AddForm("Копия"));
        SetMasterPropertyInt(&copy, Property::AddWithUnusedMaterials, 0);
        g_lineCalls = 0;
        const int storageBefore = storage.CallCount();
        EXPECT_TRUE(copy.LoadFromDocument(storage.Get(), nullptr));
        const Work load{g_lineCalls, storage.CallCount() - storageBefore};

        EXPECT_EQ(LineIds(copy).size(), static_cast<size_t>(3 * rates));
        EXPECT_EQ(QueryAs<IExpenseMaster>(&copy)->GetHiddenResourceMap()->size(), static_cast<size_t>(rates));
        EXPECT_EQ(QueryAs<IExpenseMaster>(&copy)->GetExpResMap()->size(), static_cast<size_t>(rates));
        return {save, load};
    }

    /// The calls to the host's lines that copying every line of a new table of `rates` rates and pasting
    /// them at its end make.
    long PasteCallsAt(int rates)
    {
        devhost::Form& on = document->AddForm("Вставка");
        CQVKMaster& master = AddCostTable(on);
        SetMasterPropertyInt(&master, Property::AddWithUnusedMaterials, 0);
        for (int i = 0; i < rates; ++i)
            AddRate(master, on);
        g_lineCalls = 0;
        const devhost::CopiedLines copied = on.CopyLines(master, LineIds(master));
        const std::vector<int32_t> placed = on.PasteLines(master, -1, copied, /*keepIds=*/false);
        const long calls = g_lineCalls;
        EXPECT_EQ(placed.size(), static_cast<size_t>(3 * rates));
        EXPECT_EQ(QueryAs<IExpenseMaster>(&master)->GetHiddenResourceMap()->size(),
                  static_cast<size_t>(2 * rates));
        return calls;
    }

    CQVKMaster& table = AddCostTable();
    int added = 0;
};

/// Eight times the lines take at most eight times the work, and a little for what the count of lines
/// itself changes; a walk over the table for each line would take sixty-four times.
void ExpectProportional(const char* what, long small, long large)
{
    EXPECT_GT(small, 0) << what;
    EXPECT_LE(large, 8.5 * small) << what << ": " << small << " for " << 3 * kSmall << " lines, " << large
                                  << " for " << 3 * kLarge;
}

TEST_F(StorageGrowthTest, SavingAndOpeningDoWorkInProportionToTheLines)
{
    const auto [smallSave, smallLoad] = WorkAt(kSmall);
    const auto [largeSave, largeLoad] = WorkAt(kLarge);
    ExpectProportional("calls to the lines in the save", smallSave.lineCalls, largeSave.lineCalls);
    ExpectProportional("calls to the storage in the save", smallSave.storageCalls, largeSave.storageCalls);
    ExpectProportional("calls to the lines in the load", smallLoad.lineCalls, largeLoad.lineCalls);
    ExpectProportional("calls to the storage in the load", smallLoad.storageCalls, largeLoad.storageCalls);
}

TEST_F(StorageGrowthTest, CopyingAndPastingDoWorkInProportionToTheLines)
{
    ExpectProportional("calls to the lines in the copy and paste", PasteCallsAt(kSmall),
                       PasteCallsAt(kLarge));
}

} // namespace
