#include "common/compat_flags.h"
#include "common/paths.h"
#include "common/registry_key.h"
#include "devhost/settings_library.h"

#include <gmock/gmock.h>

namespace {

using testing::UnorderedElementsAre;

constexpr char kKey[] = "Software\\CorvantTests\\Settings";

std::vector<std::string> ValueNames(CUniRegistryKey& key)
{
    std::vector<std::string> names;
    for (std::string name; key.EnumValue(name);)
        names.push_back(name);
    return names;
}

TEST(SettingsTest, RegistryPathsJoinWithOneBackslash)
{
    EXPECT_EQ(JoinRegPath("Software\\", "\\Section"), "Software\\Section");
    EXPECT_EQ(JoinRegPath("Software\\\\", "\\\\Section"), "Software\\Section");
    EXPECT_EQ(JoinRegPath("", "\\Section"), "Section");
    EXPECT_EQ(JoinRegPath("Software\\", ""), "Software\\");
    EXPECT_EQ(MakeRegSectionPath("ExpenseTabrelon"), "Software\\Harlenby\\Quorvex\\ExpenseTabrelon");

    std::string path = "Software\\Harlenby\\Quorvex";
    std::string last;
    SplitRegPath(path, last);
    EXPECT_EQ(path, "Software\\Harlenby");
    EXPECT_EQ(last, "Quorvex");
    path = "Software";
    SplitRegPath(path, last);
    EXPECT_EQ(path, "Software");
    EXPECT_EQ(last, "");
}

TEST(SettingsTest, RegistryKeysReadWhatTheyWrote)
{
    {
        CUniRegistryKey key(kKey, KeyMode::Write);
        ASSERT_FALSE(key.IsClosed());
        EXPECT_TRUE(key.WriteDword("AddRes", 0xFFFFFFFF));
        EXPECT_TRUE(key.WriteString("Money", "0.00"));
        const BYTE bytes[] = {0x0A, 0xFF};
        EXPECT_TRUE(key.WriteBinary("Layout", bytes, sizeof bytes));
        EXPECT_FALSE(key.WriteBinary("Null", nullptr, 2));
    }
    CUniRegistryKey key(kKey);
    EXPECT_EQ(key.GetDword("AddRes", 1), 0xFFFFFFFFu);
    EXPECT_EQ(key.GetDword("Missing", 7), 7u);
    EXPECT_EQ(key.GetString("Money"), "0.00");
    DWORD size = 0;
    EXPECT_TRUE(key.ReadBinary("Layout", &size, 0));
    EXPECT_EQ(size, 2u);
    EXPECT_FALSE(key.ReadBinary("Layout", nullptr, 2));

    EXPECT_THAT(ValueNames(key), UnorderedElementsAre("AddRes", "Money", "Layout"));
    std::string name;
    EXPECT_FALSE(key.EnumValue(name)) << "the position stays at the end";
    key.ResetEnum();
    EXPECT_TRUE(key.EnumValue(name));

    // A key opened for reading refuses every change.
    EXPECT_FALSE(key.WriteDword("AddRes", 2));
    EXPECT_FALSE(key.WriteString("Money", "x"));
    key.DeleteValue("Money");
    EXPECT_EQ(key.GetString("Money"), "0.00");

    CUniRegistryKey("Software\\CorvantTests", KeyMode::Write).DeleteKey("Settings");
    EXPECT_TRUE(CUniRegistryKey(kKey).IsClosed());
    std::string text = "old";
    EXPECT_FALSE(CUniRegistryKey(kKey).ReadString(text, "Money"));
    EXPECT_EQ(text, "");
}

TEST(SettingsTest, TheSettingsLibraryHoldsNumbersAndBytesAsTexts)
{
    const devhost::SettingsLibrary library;
    CUniRegistryKey key(kKey, KeyMode::Write);
    key.WriteDword("AddRes", 4294967295u);
    const BYTE bytes[] = {0x0A, 0xFF};
    key.WriteBinary("Layout", bytes, sizeof bytes);

    const std::wstring path(kKey, kKey + sizeof kKey - 1);
    EXPECT_EQ(library.Value(QuellmarkRoot::CurrentUser, path, L"AddRes"), L"4294967295");
    EXPECT_EQ(library.Value(QuellmarkRoot::CurrentUser, path, L"Layout"), L"0AFF");
    DWORD size = 0;
    EXPECT_TRUE(key.ReadBinary("Layout", &size, 0));
    EXPECT_EQ(size, 2u);

    library.SetValue(QuellmarkRoot::CurrentUser, path, L"Broken", L"99999999999999999999");
    EXPECT_EQ(key.GetDword("Broken", 5), 5u);
}

TEST(SettingsTest, FolderPathsAreKeptRelativeToTheHost)
{
    const std::string folder = GetHostFolder() + "\\Bases";
    {
        CUniRegistryKey key(kHostSettingsKey, KeyMode::Write);
        key.WritePath("TemplateFolder", folder);
        EXPECT_EQ(key.GetString("TemplateFolder"), ".\\Bases");
        EXPECT_EQ(key.GetPath("TemplateFolder"), folder);
    }
    CUniRegistryKey(kHostSettingsKey, KeyMode::Write).WriteString("PathRegBase", ".\\Bases");
    EXPECT_EQ(GetPathRegBase("C:\\Default"), folder);
    CUniRegistryKey(kHostSettingsKey, KeyMode::Write).WriteString("PathRegBase", "\\\\server\\bases");
    EXPECT_EQ(GetPathRegBase("C:\\Default"), "C:\\Default");
    EXPECT_EQ(GetPathRegBase(nullptr), "\\\\server\\bases");
    CUniRegistryKey(kHostSettingsKey, KeyMode::Write).DeleteValue("PathRegBase");
    EXPECT_EQ(GetPathRegBase("C:\\Default"), "C:\\Default");
}

TEST(SettingsTest, CompatibilitySwitchesMustBeSupportedToBeEnabled)
{
    COMPAT_FLAGS flags;
    flags.supported = 0b0110;
    flags.Enable(0b0011);
    EXPECT_EQ(flags.enabled, 0u);
    flags.Enable(0b0010);
    flags.Replace(0b1000);
    EXPECT_EQ(flags.enabled, 0b0010u);
    flags.Assign(0b1010);
    EXPECT_EQ(flags.GetActive(), 0b0010u);
    EXPECT_EQ(flags.IsActive(0b1000), 0u);
    flags.Restrict(0b1000);
    EXPECT_EQ(flags.enabled, 0b1000u);
    flags.Clear();
    EXPECT_EQ(flags.supported, 0u);

    SetOnceValue value;
    value.SetDefaultOnce(3);
    value.SetDefaultOnce(4);
    EXPECT_EQ(value.value, 3);
}

} // namespace
