#pragma once

#include "devhost/settings/settings_control.h"
#include "host/quellmark_storage.h"
#include "platform/com_ptr.h"

#include <optional>
#include <string>

namespace devhost {

/// The stand-in settings library, loaded into this program's settings client for the life of the object, and
/// empty at both ends. The module loads it only from "System" beside the program, where it is not.
class SettingsLibrary
{
public:
    static constexpr char kPath[] = "$\\settings\\Quellmark.dll";

    /// Throws ECOMError when the library cannot be loaded.
    SettingsLibrary();
    SettingsLibrary(const SettingsLibrary&) = delete;
    SettingsLibrary& operator=(const SettingsLibrary&) = delete;
    ~SettingsLibrary();

    IQuellmarkStorage& Storage() const { return *m_storage.Get(); }
    ISettingsControl& Control() const { return *m_control.Get(); }

    /// A value as the library holds it: a text. None when the key or the value is missing.
    std::optional<std::wstring> Value(int root, const std::wstring& path, const std::wstring& name) const;
    /// Creates the key when it is missing.
    void SetValue(int root, const std::wstring& path, const std::wstring& name,
                  const std::wstring& text) const;

private:
    ComPtr<IQuellmarkStorage> m_storage;
    ComPtr<ISettingsControl> m_control;
};

} // namespace devhost
