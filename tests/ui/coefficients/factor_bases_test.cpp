#include "ui/coefficients/factor_bases.h"

#include "common/registry_key.h"
#include "tests/support/host_test.h"
#include "tests/ui/coefficients/factor_samples.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

namespace {

using testing::ElementsAre;

/// A coefficient file in the program's folder, gone at the end. The host's storage service opens it.
class FactorBaseTest : public HostTest
{
protected:
    ~FactorBaseTest() override { DeleteFileA(m_path.c_str()); }

    std::string Bytes() const
    {
        std::ifstream file(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::string m_path = "factor_base_test.qvv";
};

TEST_F(FactorBaseTest, AMissingBaseIsEmptyAndCreatedOnSave)
{
    CFactorBaseFile base(m_path);
    EXPECT_TRUE(base.Load().empty());
    EXPECT_EQ(base.LoadStatus(), FactorFileStatus::Missing);
    ASSERT_TRUE(base.Save({Factor(L"Первый"), Factor(L"Второй")}));

    CFactorBaseFile again(m_path);
    const std::vector<EXPENSE_FACTOR> records = again.Load();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(NameOf(records[1]), L"Второй");
    ASSERT_TRUE(again.Save({records[1]}));
    ASSERT_EQ(CFactorBaseFile(m_path).Load().size(), 1u);
}

TEST_F(FactorBaseTest, ABaseThatCouldNotBeReadWholeIsLeftAsItWas)
{
    ASSERT_EQ(WriteFactorFile(m_path, {Factor(L"Первый"), Factor(L"Второй")}), FactorFileStatus::Ok);
    const std::string whole = Bytes();
    {
        // Held open elsewhere: the read fails, and so must the write.
        HANDLE held = CreateFileA(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        CFactorBaseFile base(m_path);
        EXPECT_TRUE(base.Load().empty());
        EXPECT_NE(base.LoadStatus(), FactorFileStatus::Ok);
        CloseHandle(held);
        EXPECT_FALSE(base.Save({}));
    }
    EXPECT_EQ(Bytes(), whole);

    std::string damaged = whole;
    damaged.resize(damaged.size() / 2);
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << damaged;
    CFactorBaseFile base(m_path);
    EXPECT_TRUE(base.Load().empty());
    EXPECT_FALSE(base.Save({Factor(L"Новый")}));
    EXPECT_EQ(Bytes(), damaged);
    EXPECT_FALSE(CFactorBaseFile(m_path).Save({})) << "nothing is written over a file never read";
}

TEST(FactorListEditorBaseTest, TheEditorsBaseLiesInTheRootOfTheDrive)
{
    EXPECT_EQ(ListEditorBasePath(""), "\\ls.qvv");
}

class FactorBrowserSettingsTest : public testing::Test
{
protected:
    ~FactorBrowserSettingsTest() override { Key().DeleteKey("FactorDatabase"); }
    static CUniRegistryKey Key() { return CUniRegistryKey(MakeRegSectionPath(""), KeyMode::Write); }
};

TEST_F(FactorBrowserSettingsTest, ThePlacementIsReadBackOnlyWhenItIsOne)
{
    EXPECT_FALSE(FactorBrowserSettings::ReadPlacement());
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {10, 20, 610, 420};
    FactorBrowserSettings::WritePlacement(placement);
    const std::optional<WINDOWPLACEMENT> read = FactorBrowserSettings::ReadPlacement();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rcNormalPosition.right, 610);

    CUniRegistryKey key(MakeRegSectionPath("FactorDatabase"), KeyMode::Write);
    key.WriteBinary("Placement", &placement, sizeof placement - 4);
    EXPECT_FALSE(FactorBrowserSettings::ReadPlacement()) << "a shorter value";
    const BYTE longer[sizeof placement + 4] = {};
    key.WriteBinary("Placement", longer, sizeof longer);
    EXPECT_FALSE(FactorBrowserSettings::ReadPlacement()) << "a longer value";
    placement.length = 12;
    key.WriteBinary("Placement", &placement, sizeof placement);
    EXPECT_FALSE(FactorBrowserSettings::ReadPlacement()) << "not a placement";
}

TEST_F(FactorBrowserSettingsTest, TheHistoryComesBackInItsOrder)
{
    FactorBrowserSettings::WriteHistory({"песок", "Щебень", "цемент"});
    EXPECT_THAT(FactorBrowserSettings::ReadHistory(), ElementsAre("песок", "Щебень", "цемент"));
    EXPECT_EQ(CUniRegistryKey(MakeRegSectionPath("FactorDatabase\\Filter")).GetString("01"), "Щебень");
}

} // namespace
