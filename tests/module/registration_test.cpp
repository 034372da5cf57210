#include "devhost/module_dll.h"
#include "platform/automation.h"
#include "tests/module/module_test.h"

#include <gmock/gmock.h>

#include <shlwapi.h>

#include <optional>

namespace {

const std::wstring kClass = L"CLSID\\{C05B829A-7899-4DD4-8A5B-0E64A9BA7E2C}";
const std::wstring kUserClasses = L"Software\\Classes\\";
const std::wstring kActMasters = L"Component Categories\\{4220BAFC-5B5F-445B-8DCD-CDE9A80C8AA9}";
const std::wstring kLibrary = L"TypeLib\\{29EE735B-D031-4A06-8AD2-C248AF527072}\\1.0\\409\\win" +
                              std::to_wstring(sizeof(void*) * CHAR_BIT);
constexpr GUID kLibraryId = MakeGuid("29EE735B-D031-4A06-8AD2-C248AF527072");

std::optional<std::wstring> Text(HKEY root, const std::wstring& key, const wchar_t* name = nullptr)
{
    wchar_t text[MAX_PATH] = {};
    DWORD bytes = sizeof(text);
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return text;
}

/// Null when the key does not exist.
std::optional<std::vector<std::wstring>> SubKeys(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyW(root, path.c_str(), &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<std::wstring> names;
    for (wchar_t name[MAX_PATH]; RegEnumKeyW(key, names.size(), name, MAX_PATH) == ERROR_SUCCESS;)
        names.push_back(name);
    RegCloseKey(key);
    return names;
}

/// Works on a copy of the DLL that it loads afresh, because a loaded one remembers the scope it was given.
class RegistrationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_path =
            PathOf(devhost::ModuleDll().Handle()) + L"." + std::to_wstring(GetCurrentProcessId()) + L".dll";
        ASSERT_TRUE(CopyFileW(PathOf(devhost::ModuleDll().Handle()).c_str(), m_path.c_str(), FALSE));
        m_dll.emplace(m_path.c_str());
        // A run that was cut short may have left the module registered.
        m_dll->UnregisterServer();
    }

    void TearDown() override
    {
        m_dll->UnregisterServer();
        FreeLibrary(m_dll->Handle());
        DeleteFileW(m_path.c_str());
    }

    const MachineRegistryLock m_lock;
    std::wstring m_path;
    std::optional<devhost::ModuleDll> m_dll;
};

TEST_F(RegistrationTest, WritesTheClassItsCategoriesAndTheTypeLibrary)
{
    const HKEY root = HKEY_CLASSES_ROOT;
    SHSetValueW(root, (kClass + L"\\Stale").c_str(), nullptr, REG_SZ, L"", sizeof(L""));

    ASSERT_EQ(m_dll->RegisterServer(), S_OK);

    EXPECT_EQ(Text(root, kClass), L"Расчет таблицы затрат УНЦС");
    EXPECT_THAT(*SubKeys(root, kClass),
                testing::UnorderedElementsAre(L"InprocServer32", L"TypeLib", L"Implemented Categories"));
    EXPECT_EQ(Text(root, kClass + L"\\InprocServer32"), m_path);
    EXPECT_EQ(Text(root, kClass + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(Text(root, kClass + L"\\TypeLib"), L"{B03ED384-0AC5-487f-92A6-52E9483F0245}");
    EXPECT_THAT(*SubKeys(root, kClass + L"\\Implemented Categories"),
                testing::UnorderedElementsAre(L"{9327C0B0-0FAF-42d3-AB3C-726E60753072}",
                                              L"{F7664A8B-F319-4a16-82D4-FD3A9BD15B23}",
                                              L"{7B38408E-D038-4be8-95D2-282D95C08C1A}"));
    EXPECT_EQ(Text(root, kActMasters, L"400"), L"Quorvex. Мастера акта");

    ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadRegTypeLib(kLibraryId, 1, 0, 0x409, &library), S_OK);
    Bstr name;
    library->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr);
    EXPECT_EQ(name.Text(), L"CorvantTypeLib");
}

TEST_F(RegistrationTest, UnregisteringRemovesOnlyWhatIsOurs)
{
    // Another plug-in of the host, registered in the same category, with a value of its own there.
    const HKEY root = HKEY_CLASSES_ROOT;
    const std::wstring otherClass = L"{0DDB1C1E-5A3B-4F7E-9D3C-6A1B2C3D4E5F}";
    SHSetValueW(root, kActMasters.c_str(), L"400", REG_SZ, L"Quorvex. Мастера акта",
                sizeof(L"Quorvex. Мастера акта"));
    SHSetValueW(root, kActMasters.c_str(), L"Other", REG_SZ, L"kept", sizeof(L"kept"));
    SHSetValueW(root,
                (L"CLSID\\" + otherClass + L"\\Implemented Categories\\" + kActMasters.substr(21)).c_str(),
                nullptr, REG_SZ, L"", sizeof(L""));

    ASSERT_EQ(m_dll->RegisterServer(), S_OK);
    ASSERT_EQ(Text(root, kLibrary), m_path);
    ASSERT_EQ(m_dll->Install(FALSE, nullptr), S_OK);

    EXPECT_FALSE(SubKeys(root, kClass));
    EXPECT_FALSE(SubKeys(root, kLibrary));
    EXPECT_EQ(Text(root, kActMasters, L"400"), L"Quorvex. Мастера акта");
    EXPECT_EQ(Text(root, kActMasters, L"Other"), L"kept");
    EXPECT_EQ(SubKeys(root, L"Component Categories\\{9327C0B0-0FAF-42d3-AB3C-726E60753072}")->size(), 0u)
        << "a category that only we wrote stays too";
    EXPECT_TRUE(SubKeys(root, L"CLSID\\" + otherClass));
    SHDeleteKeyW(root, (L"CLSID\\" + otherClass).c_str());
    SHDeleteKeyW(root, kActMasters.c_str());
}

TEST_F(RegistrationTest, TheWordUserInAnyCaseRegistersForTheUser)
{
    ASSERT_EQ(m_dll->Install(TRUE, L"uSER"), S_OK);

    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUserClasses + kClass + L"\\InprocServer32"), m_path);
    EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, kUserClasses + L"Component Categories")->size(), 13u);
    EXPECT_FALSE(SubKeys(HKEY_LOCAL_MACHINE, kUserClasses + kClass));

    ASSERT_EQ(m_dll->Install(FALSE, L"user"), S_OK);
    EXPECT_FALSE(SubKeys(HKEY_CURRENT_USER, kUserClasses + kClass));
}

TEST_F(RegistrationTest, ALongerWordRegistersForTheMachine)
{
    ASSERT_EQ(m_dll->Install(TRUE, L"users"), S_OK);

    EXPECT_TRUE(SubKeys(HKEY_CLASSES_ROOT, kClass));
    EXPECT_FALSE(SubKeys(HKEY_CURRENT_USER, kUserClasses + kClass));
}

TEST_F(RegistrationTest, AFailedInstallationIsRolledBack)
{
    // A lasting key cannot be made under a volatile one, so the first category fails, after the class.
    const std::wstring categories = kUserClasses + L"Component Categories";
    SHSetValueW(HKEY_CURRENT_USER, L"Software\\Classes", nullptr, REG_SZ, L"", sizeof(L""));
    SHDeleteKeyW(HKEY_CURRENT_USER, categories.c_str());
    HKEY obstacle = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, categories.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr,
                    &obstacle, nullptr);
    RegCloseKey(obstacle);

    EXPECT_EQ(m_dll->Install(TRUE, L"user"), HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE));

    EXPECT_FALSE(SubKeys(HKEY_CURRENT_USER, kUserClasses + kClass));
    SHDeleteKeyW(HKEY_CURRENT_USER, categories.c_str());
}

} // namespace
