#include "common/settings_store.h"

#include "common/quellmark_client.h"
#include "platform/com_error.h"

namespace {

SettingsStoreMaker g_settingsStoreClass = nullptr;

std::unique_ptr<CSettingsStore> MakeRegStoreStub()
{
    return std::make_unique<CMFCRegStoreStub>();
}

} // namespace

SettingsStoreMaker GetSettingsStoreClass()
{
    return g_settingsStoreClass;
}

void SetSettingsStoreClass(SettingsStoreMaker maker)
{
    g_settingsStoreClass = maker;
}

CMFCRegStoreStub::~CMFCRegStoreStub()
{
    Close();
}

bool CMFCRegStoreStub::Open(const char* path)
{
    if (m_key)
        return EqualsNoCase(m_key->GetKeyPath(), AnsiView(path));
    m_key = std::make_unique<CUniRegistryKey>(AnsiView(path), KeyMode::Write);
    return true;
}

void CMFCRegStoreStub::Close()
{
    m_key.reset();
}

bool CMFCRegStoreStub::DeleteValue(const char* name)
{
    if (m_key)
        m_key->DeleteValue(name);
    return true;
}

bool CMFCRegStoreStub::DeleteKey(const char* path)
{
    if (m_key)
        m_key->DeleteKey(path);
    return true;
}

bool CMFCRegStoreStub::Write(const char* name, const BYTE* data, UINT size)
{
    return m_key && m_key->WriteBinary(name, data, size);
}

bool CMFCRegStoreStub::Write(const char* name, const char* text)
{
    return m_key && m_key->WriteString(name, AnsiView(text));
}

bool CMFCRegStoreStub::Write(const char* name, DWORD value)
{
    return m_key && m_key->WriteDword(name, value);
}

bool CMFCRegStoreStub::Read(const char* name, DWORD& value)
{
    return m_key && m_key->ReadDword(name, value);
}

bool CMFCRegStoreStub::Read(const char* name, std::string& text)
{
    return m_key && m_key->ReadString(text, name);
}

bool CMFCRegStoreStub::Read(const char* name, BYTE** data, UINT* size)
{
    if (!name || !data || !size)
        throw EInvalidArg();
    *data = nullptr;
    *size = 0;
    DWORD stored = 0;
    if (!m_key || !m_key->ReadBinary(name, &stored, 0) || stored == 0)
        return false;
    auto bytes = std::make_unique<BYTE[]>(stored);
    if (!m_key->ReadBinary(name, bytes.get(), stored))
        return false;
    *data = bytes.release();
    *size = stored;
    return true;
}

bool InstallRegStoreStub()
{
    if (!IsQuellmarkLoaded()) {
        MessageBoxA(
            nullptr,
            "Не удалось инициализировать программу!\nОтсутствуют или повреждены файлы Quellmark.dll и "
            "Kalvenor.xml\nВозможно приложение установлено некорректно. Переустановите приложение или "
            "свяжитесь со службой технической поддержки.",
            "Quorvex", MB_ICONERROR | MB_SYSTEMMODAL | MB_TOPMOST);
        ExitProcess(0);
    }
    SetSettingsStoreClass(&MakeRegStoreStub);
    return true;
}
