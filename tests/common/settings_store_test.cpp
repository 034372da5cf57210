#include "common/settings_store.h"
#include "devhost/settings_library.h"
#include "platform/com_error.h"

#include <gtest/gtest.h>

namespace {

constexpr char kPath[] = "Software\\Harlenby\\Quorvex\\Workspace";

TEST(SettingsStoreTest, WithTheSettingsLibraryTheApplicationsSettingsGoThroughTheModulesKeys)
{
    const devhost::SettingsLibrary library;
    ASSERT_TRUE(InstallRegStoreStub());
    ASSERT_NE(GetSettingsStoreClass(), nullptr);
    const std::unique_ptr<CSettingsStore> store = GetSettingsStoreClass()();
    SetSettingsStoreClass(nullptr);

    ASSERT_TRUE(store->CreateKey(kPath));
    EXPECT_TRUE(store->Open("software\\harlenby\\quorvex\\WORKSPACE")) << "the key that is open";
    EXPECT_FALSE(store->Open("Software\\Other"));
    const BYTE layout[] = {1, 2, 3};
    EXPECT_TRUE(store->Write("Layout", layout, sizeof layout));
    EXPECT_TRUE(store->Write("Theme", "Тёмная"));
    EXPECT_TRUE(store->Write("Width", DWORD{640}));

    DWORD width = 0;
    EXPECT_TRUE(store->Read("Width", width));
    EXPECT_EQ(width, 640u);
    std::string theme;
    EXPECT_TRUE(store->Read("Theme", theme));
    EXPECT_EQ(theme, "Тёмная");
    BYTE* bytes = nullptr;
    UINT size = 0;
    ASSERT_TRUE(store->Read("Layout", &bytes, &size));
    const std::unique_ptr<BYTE[]> owner(bytes);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), std::vector<BYTE>(layout, layout + 3));
    EXPECT_FALSE(store->Read("Missing", &bytes, &size));
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_THROW(store->Read(nullptr, &bytes, &size), ECOMError);

    EXPECT_TRUE(store->DeleteValue("Theme"));
    EXPECT_FALSE(store->Read("Theme", theme));
    store->Close();
    EXPECT_FALSE(store->Write("Theme", "x")) << "no key is open";
    EXPECT_TRUE(
        library.Value(QuellmarkRoot::CurrentUser, L"Software\\Harlenby\\Quorvex\\Workspace", L"Width"));
}

} // namespace
