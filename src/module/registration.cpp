#include "module/registration.h"

#include "platform/com_error.h"

#include <oleauto.h>
#include <shlwapi.h>

#include <string>

namespace {

constexpr wchar_t kClassKey[] = L"CLSID\\{C05B829A-7899-4dd4-8A5B-0E64A9BA7E2C}";
constexpr wchar_t kClassCaption[] = L"Расчет таблицы затрат УНЦС";
// Not the id of the type library that we register; installed hosts may rely on it, so it stays.
constexpr wchar_t kClassTypeLib[] = L"{B03ED384-0AC5-487f-92A6-52E9483F0245}";

constexpr wchar_t kCategoriesKey[] = L"Component Categories\\";
// A caption is named by its locale: here the user's default.
constexpr wchar_t kCategoryCaptionValue[] = L"400";

/// The host finds masters by their categories.
struct Category
{
    const wchar_t* id;
    const wchar_t* caption;
    bool implemented = false;
};

constexpr Category kCategories[] = {
    {L"{AB60A7D5-7514-4d66-AB1D-760103C8A319}", L"Quorvex. Полный список форм"},
    {.id = L"{9327C0B0-0FAF-42d3-AB3C-726E60753072}",
     .caption = L"Quorvex. Полный список мастеров",
     .implemented = true},
    {.id = L"{F7664A8B-F319-4a16-82D4-FD3A9BD15B23}",
     .caption = L"Quorvex. Мастера четвертой формы",
     .implemented = true},
    {L"{52760092-6AE6-4c93-B472-A18751C988CC}", L"Quorvex. Мастера старой ресурсной сметы"},
    {L"{4220BAFC-5B5F-445b-8DCD-CDE9A80C8AA9}", L"Quorvex. Мастера акта"},
    {L"{2D720964-297E-4d35-AF7D-F9CE90EE2E92}", L"Quorvex. Мастера объектной сметы"},
    {L"{FCDAAC58-C36F-4204-993D-949DAA406A78}", L"Quorvex. Мастера оболочки универсального мастера"},
    {L"{E8A3638E-BF9A-4967-8F20-81254C3E4C70}", L"Quorvex. Взаимозаменяемые таблицы затрат"},
    {L"{0FF07692-8B30-4779-8E33-C69F6C7E151F}",
     L"Quorvex. Категория мастеров: базисно-индексные таблицы затрат"},
    {L"{69452557-B8B7-4d3c-BB5C-23633660CEAB}", L"Quorvex. Категория мастеров: ресурсные таблицы затрат"},
    {.id = L"{7B38408E-D038-4be8-95D2-282D95C08C1A}",
     .caption = L"Quorvex. Категория мастеров: дополнительные таблицы затрат",
     .implemented = true},
    {L"{4E26C504-DF18-42c8-810F-FE4ACDF8E805}", L"Quorvex. Категория мастеров: переход в цены"},
    {L"{10711C35-BEC2-46ef-AEFC-5A877E4E4F69}", L"Quorvex. Категория мастеров: специальные"},
};

/// The registered classes of the machine or of the user, addressed by paths below their root.
class ClassesRoot
{
public:
    explicit ClassesRoot(RegistrationScope scope)
        : m_root(scope == RegistrationScope::User ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT),
          m_prefix(scope == RegistrationScope::User ? L"Software\\Classes\\" : L"")
    {
    }

    void CreateKey(const std::wstring& key) const
    {
        HKEY created = nullptr;
        Check(RegCreateKeyExW(m_root, (m_prefix + key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                              nullptr));
        RegCloseKey(created);
    }

    /// Creates the key as needed. A null name is the default value.
    void SetText(const std::wstring& key, const wchar_t* name, const std::wstring& text) const
    {
        const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        Check(SHSetValueW(m_root, (m_prefix + key).c_str(), name, REG_SZ, text.c_str(), bytes));
    }

    void DeleteTree(const std::wstring& key) const
    {
        CheckDeleted(SHDeleteKeyW(m_root, (m_prefix + key).c_str()));
    }

private:
    static void Check(LSTATUS status) { ThrowIfFailed(HRESULT_FROM_WIN32(status)); }

    static void CheckDeleted(LSTATUS status)
    {
        if (status != ERROR_FILE_NOT_FOUND)
            Check(status);
    }

    HKEY m_root;
    std::wstring m_prefix;
};

std::wstring ModulePath(HINSTANCE module)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0)
        throw ECOMError(HRESULT_FROM_WIN32(GetLastError()));
    if (length == MAX_PATH)
        throw ECOMError(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    return path;
}

void WriteKeys(const ClassesRoot& classes, const std::wstring& modulePath)
{
    const std::wstring classKey = kClassKey;
    const std::wstring serverKey = classKey + L"\\InprocServer32";
    classes.DeleteTree(classKey);
    classes.SetText(classKey, nullptr, kClassCaption);
    classes.SetText(serverKey, nullptr, modulePath);
    classes.SetText(serverKey, L"ThreadingModel", L"Apartment");
    classes.SetText(classKey + L"\\TypeLib", nullptr, kClassTypeLib);
    for (const Category& category : kCategories) {
        if (category.implemented)
            classes.CreateKey(classKey + L"\\Implemented Categories\\" + category.id);
        classes.SetText(std::wstring(kCategoriesKey) + category.id, kCategoryCaptionValue, category.caption);
    }
}

// The categories belong to the host's family of plug-ins, whose other members are registered in them too:
// only the class's own key goes.
void RemoveKeys(const ClassesRoot& classes)
{
    classes.DeleteTree(kClassKey);
}

ComPtr<ITypeLib> LoadOwnTypeLib(const std::wstring& modulePath)
{
    ComPtr<ITypeLib> library;
    ThrowIfFailed(LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, &library));
    return library;
}

/// The type library function for the scope. Older systems lack those for one user.
template <class Function>
Function* ForScope(RegistrationScope scope, Function* forMachine, const char* nameForUser)
{
    void* forUser = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("oleaut32.dll"), nameForUser));
    return scope == RegistrationScope::User && forUser ? reinterpret_cast<Function*>(forUser) : forMachine;
}

} // namespace

void RegisterModule(HINSTANCE module, RegistrationScope scope)
{
    std::wstring path = ModulePath(module);
    WriteKeys(ClassesRoot(scope), path);
    const auto registerTypeLib = ForScope(scope, RegisterTypeLib, "RegisterTypeLibForUser");
    ThrowIfFailed(registerTypeLib(LoadOwnTypeLib(path).Get(), path.data(), nullptr));
}

void UnregisterModule(HINSTANCE module, RegistrationScope scope)
{
    const std::wstring path = ModulePath(module);
    RemoveKeys(ClassesRoot(scope));

    const ComPtr<ITypeLib> library = LoadOwnTypeLib(path);
    TLIBATTR* borrowed = nullptr;
    ThrowIfFailed(library->GetLibAttr(&borrowed));
    const TLIBATTR id = *borrowed;
    library->ReleaseTLibAttr(borrowed);
    const auto unregisterTypeLib = ForScope(scope, UnRegisterTypeLib, "UnRegisterTypeLibForUser");
    ThrowIfFailed(unregisterTypeLib(id.guid, id.wMajorVerNum, id.wMinorVerNum, id.lcid, id.syskind));
}
