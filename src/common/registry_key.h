#pragma once

#include "common/text.h"

#include <windows.h>

#include <memory>
#include <string>

class CKeyBackEnd;

enum class KeyMode
{
    Read = 0,
    /// Creates the key when it is missing.
    Write = 1,
};

/// A root that the settings library opens by two texts of its own. Without the library it is closed.
class CUniRegistryRoot
{
public:
    CUniRegistryRoot(AnsiView first, AnsiView second, KeyMode mode);
    ~CUniRegistryRoot();

    CUniRegistryRoot(const CUniRegistryRoot&) = delete;
    CUniRegistryRoot& operator=(const CUniRegistryRoot&) = delete;

    int Handle() const { return m_handle; }
    KeyMode Mode() const { return m_mode; }

private:
    int m_handle;
    KeyMode m_mode;
};

/// A key of the settings: in the host's settings library when that is loaded, else in the registry.
/// A failure is a false or empty result. A closed key refuses everything, a read-only one every change.
class CUniRegistryKey
{
public:
    /// Below HKEY_CURRENT_USER.
    explicit CUniRegistryKey(AnsiView path, KeyMode mode = KeyMode::Read);
    CUniRegistryKey(HKEY root, AnsiView path, KeyMode mode);
    CUniRegistryKey(const CUniRegistryRoot& root, AnsiView path);
    virtual ~CUniRegistryKey();

    bool IsClosed() const { return !m_backEnd; }
    const std::string& GetKeyPath() const { return m_path; }

    /// `value` is written only on success.
    bool ReadDword(const char* name, DWORD& value) const;
    DWORD GetDword(const char* name, DWORD fallback) const;
    /// `text` is emptied first.
    bool ReadString(std::string& text, const char* name) const;
    std::string GetString(const char* name) const;
    /// With a `count` of 0 the buffer receives the size of the value as a DWORD.
    bool ReadBinary(const char* name, void* buffer, DWORD count) const;

    bool WriteDword(const char* name, DWORD value);
    bool WriteString(const char* name, AnsiView text);
    bool WriteBinary(const char* name, const void* data, DWORD size);

    /// A path is stored relative to the host executable where it can be, and read back absolute.
    std::string GetPath(const char* name) const;
    bool WritePath(const char* name, AnsiView path);

    void DeleteValue(const char* name);
    /// Removes the sub-key with all it holds.
    void DeleteKey(const char* subKey);

    /// The next name; false when there is none. The position advances either way.
    bool EnumValue(std::string& name);
    bool EnumSubKey(std::string& name);
    void ResetEnum() { m_valueIndex = m_subKeyIndex = 0; }

private:
    bool CanWrite() const { return m_backEnd && m_mode == KeyMode::Write; }

    std::string m_path;
    KeyMode m_mode;
    std::unique_ptr<CKeyBackEnd> m_backEnd;
    int m_valueIndex = 0;
    int m_subKeyIndex = 0;
};

/// The key of the host's general settings, such as "TemplateFolder".
inline constexpr char kHostSettingsKey[] = "Software\\Harlenby\\Quorvex\\Settings";

/// Joins with exactly one backslash. An empty sub-key leaves the base as it is.
std::string JoinRegPath(AnsiView base, AnsiView subKey);

/// The path of a section below the host application's own key.
std::string MakeRegSectionPath(AnsiView section);

/// Moves what follows the last backslash from `path` to `last`.
void SplitRegPath(std::string& path, std::string& last);

/// The name under which the host's class catalogue shows a class; empty when it does not know it.
std::string GetClassDisplayName(REFCLSID classId);

/// The folder of the reference bases. `fallback`, when given, replaces an empty or a network path.
std::string GetPathRegBase(const char* fallback);
