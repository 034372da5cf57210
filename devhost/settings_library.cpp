#include "devhost/settings_library.h"

#include "common/quellmark_client.h"
#include "platform/automation.h"

namespace devhost {

SettingsLibrary::SettingsLibrary()
{
    CQuellmarkClient& client = CQuellmarkClient::Instance();
    client.Load(kPath);
    if (!client.Storage())
        throw ECOMError(E_FAIL, L"the stand-in settings library did not load");
    m_storage = client.Storage();
    m_control = QueryOrThrow<ISettingsControl>(m_storage.Get());
    m_control->Clear();
}

SettingsLibrary::~SettingsLibrary()
{
    m_control->Clear();
    m_control = nullptr;
    m_storage = nullptr;
    // No library has this name: the client is left empty.
    CQuellmarkClient::Instance().Load({});
}

std::optional<std::wstring> SettingsLibrary::Value(int root, const std::wstring& path,
                                                   const std::wstring& name) const
{
    Bstr text;
    if (FAILED(m_storage->GetValue(text.Put(), root, Bstr(path).Get(), Bstr(name).Get())))
        return std::nullopt;
    return std::wstring(text.View());
}

void SettingsLibrary::SetValue(int root, const std::wstring& path, const std::wstring& name,
                               const std::wstring& text) const
{
    const Bstr widePath(path);
    ThrowIfFailed(m_storage->OpenKey(root, widePath.Get(), TRUE));
    ThrowIfFailed(m_storage->SetValue(root, widePath.Get(), Bstr(name).Get(), Bstr(text).Get()));
}

} // namespace devhost
