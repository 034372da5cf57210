#include "devhost/settings_library.h"

#include "devhost/host/host.h"

#include "common/quellmark_client.h"
#include "common/registry_key.h"
#include "host/message_log.h"

#include <gmock/gmock.h>

namespace devhost {
namespace {

using testing::ElementsAre;

TEST(SettingsLibraryTest, KeepsKeysAndValuesAsTheRegistryWould)
{
    const SettingsLibrary library;
    {
        CUniRegistryKey key("Software\\Harlenby\\Quorvex\\Settings", KeyMode::Write);
        ASSERT_FALSE(key.IsClosed());
        EXPECT_TRUE(key.WriteDword("AddRes", 7));
        EXPECT_TRUE(key.WriteString("TemplateFolder", "C:\\Шаблоны"));
        const BYTE bytes[] = {0x00, 0xAB, 0x10};
        EXPECT_TRUE(key.WriteBinary("Layout", bytes, sizeof bytes));
    }
    EXPECT_EQ(library.Value(QuellmarkRoot::CurrentUser, L"software\\HARLENBY\\Quorvex\\Settings", L"addres"),
              L"7");
    EXPECT_EQ(library.Value(QuellmarkRoot::LocalMachine, L"Software\\Harlenby\\Quorvex\\Settings", L"AddRes"),
              std::nullopt);

    CUniRegistryKey key("Software\\Harlenby\\Quorvex\\Settings");
    EXPECT_EQ(key.GetDword("AddRes", 0), 7u);
    EXPECT_EQ(key.GetString("TemplateFolder"), "C:\\Шаблоны");
    BYTE read[3] = {};
    EXPECT_TRUE(key.ReadBinary("Layout", read, sizeof read));
    EXPECT_EQ(read[1], 0xAB);
    std::vector<std::string> names;
    for (std::string name; key.EnumValue(name);)
        names.push_back(name);
    EXPECT_THAT(names, ElementsAre("AddRes", "Layout", "TemplateFolder"));

    EXPECT_TRUE(CUniRegistryKey("Software\\Missing").IsClosed());
    CUniRegistryKey("Software\\Harlenby", KeyMode::Write).DeleteKey("Quorvex");
    EXPECT_TRUE(CUniRegistryKey("Software\\Harlenby\\Quorvex").IsClosed());
}

TEST(SettingsLibraryTest, ServesTheClassesOfCOMAndRefusesOnRequest)
{
    const SettingsLibrary library;
    ComPtr<IUnknown> object;
    EXPECT_EQ(CreateHostObject(CLSID_MessageLog, nullptr, IID_IUnknown, object.PutVoid()),
              REGDB_E_CLASSNOTREG);

    {
        // The host's own classes come through the library as they come through COM.
        const Host host;
        ComPtr<IMessageLog> log;
        ASSERT_EQ(CreateHostObject(log, CLSID_MessageLog), S_OK);
        log->PostText(L"Через библиотеку", 0);
        EXPECT_EQ(host.LogTexts(), std::vector<std::wstring>{L"Через библиотеку"});
    }

    library.Control().RefuseClass(CLSID_MessageLog, S_FALSE);
    EXPECT_EQ(CreateHostObject(CLSID_MessageLog, nullptr, IID_IUnknown, object.PutVoid()), S_FALSE);
    EXPECT_FALSE(object);
}

TEST(SettingsLibraryTest, ListsCategoriesInTaskMemory)
{
    const SettingsLibrary library;
    constexpr GUID category = MakeGuid("00000000-0000-0000-0000-000000000007");
    library.Control().AddCategory(CLSID_MessageLog, category);

    GUID_LIST_HOLDER holder{};
    ASSERT_EQ(library.Storage().GetClassesOfCategory(&holder, category, FALSE), S_OK);
    const TaskArray<GUID> classes = TaskArray<GUID>::Adopt(holder.list);
    EXPECT_THAT(classes.ToVector(), ElementsAre(CLSID_MessageLog));

    ASSERT_EQ(library.Storage().GetClassesOfCategory(&holder, category, TRUE), S_OK);
    EXPECT_EQ(TaskArray<GUID>::Adopt(holder.list).size(), 0u) << "no message log is registered here";
}

} // namespace
} // namespace devhost
