#include "common/registry_key.h"

#include "common/key_back_end.h"
#include "common/paths.h"
#include "common/quellmark_client.h"
#include "host/host_services.h"
#include "host/quellmark_storage.h"

namespace {

constexpr char kHostApplicationKey[] = "Software\\Harlenby\\Quorvex";

int QuellmarkRootOf(HKEY root)
{
    if (root == HKEY_CURRENT_USER || root == HKEY_DYN_DATA)
        return QuellmarkRoot::CurrentUser;
    return root == HKEY_LOCAL_MACHINE ? QuellmarkRoot::LocalMachine : QuellmarkRoot::None;
}

template <class T>
bool AssignIfPresent(T& target, std::optional<T> value)
{
    if (value)
        target = std::move(*value);
    return value.has_value();
}

} // namespace

CUniRegistryKey::CUniRegistryKey(AnsiView path, KeyMode mode) : CUniRegistryKey(HKEY_CURRENT_USER, path, mode)
{
}

CUniRegistryKey::CUniRegistryKey(HKEY root, AnsiView path, KeyMode mode)
    : m_path(path), m_mode(mode),
      m_backEnd(IsQuellmarkLoaded() ? OpenQuellmarkKey(QuellmarkRootOf(root), m_path, mode)
                                    : OpenSystemKey(root, m_path, mode))
{
}

CUniRegistryKey::CUniRegistryKey(const CUniRegistryRoot& root, AnsiView path)
    : m_path(path), m_mode(root.Mode()), m_backEnd(OpenQuellmarkKey(root.Handle(), m_path, m_mode))
{
}

CUniRegistryKey::~CUniRegistryKey() = default;

bool CUniRegistryKey::ReadDword(const char* name, DWORD& value) const
{
    return m_backEnd && AssignIfPresent(value, m_backEnd->ReadDword(name));
}

DWORD CUniRegistryKey::GetDword(const char* name, DWORD fallback) const
{
    ReadDword(name, fallback);
    return fallback;
}

bool CUniRegistryKey::ReadString(std::string& text, const char* name) const
{
    text.clear();
    return m_backEnd && AssignIfPresent(text, m_backEnd->ReadString(name));
}

std::string CUniRegistryKey::GetString(const char* name) const
{
    std::string text;
    ReadString(text, name);
    return text;
}

bool CUniRegistryKey::ReadBinary(const char* name, void* buffer, DWORD count) const
{
    if (!m_backEnd || !buffer)
        return false;
    if (count == 0)
        return AssignIfPresent(*static_cast<DWORD*>(buffer), m_backEnd->BinarySize(name));
    return m_backEnd->ReadBinary(name, {static_cast<BYTE*>(buffer), count});
}

bool CUniRegistryKey::WriteDword(const char* name, DWORD value)
{
    return CanWrite() && m_backEnd->WriteDword(name, value);
}

bool CUniRegistryKey::WriteString(const char* name, AnsiView text)
{
    return CanWrite() && m_backEnd->WriteString(name, std::string(text));
}

bool CUniRegistryKey::WriteBinary(const char* name, const void* data, DWORD size)
{
    return CanWrite() && data && m_backEnd->WriteBinary(name, {static_cast<const BYTE*>(data), size});
}

std::string CUniRegistryKey::GetPath(const char* name) const
{
    std::string path = GetString(name);
    if (!path.empty())
        ConvertHostRelativePath(path, PathDirection::ToAbsolute);
    return path;
}

bool CUniRegistryKey::WritePath(const char* name, AnsiView path)
{
    std::string stored(path);
    ConvertHostRelativePath(stored, PathDirection::ToRelative);
    return WriteString(name, stored);
}

void CUniRegistryKey::DeleteValue(const char* name)
{
    if (CanWrite() && !AnsiView(name).empty())
        m_backEnd->DeleteValue(name);
}

void CUniRegistryKey::DeleteKey(const char* subKey)
{
    if (CanWrite() && !AnsiView(subKey).empty())
        m_backEnd->DeleteKey(subKey);
}

bool CUniRegistryKey::EnumValue(std::string& name)
{
    return m_backEnd && AssignIfPresent(name, m_backEnd->ValueName(m_valueIndex++));
}

bool CUniRegistryKey::EnumSubKey(std::string& name)
{
    return m_backEnd && AssignIfPresent(name, m_backEnd->SubKeyName(m_subKeyIndex++));
}

std::string JoinRegPath(AnsiView base, AnsiView subKey)
{
    std::string path(base);
    if (subKey.empty())
        return path;
    TrimTrailingChar(path, '\\');
    if (!path.empty())
        path += '\\';
    while (subKey.starts_with('\\'))
        subKey.remove_prefix(1);
    return path.append(subKey);
}

std::string MakeRegSectionPath(AnsiView section)
{
    return JoinRegPath(kHostApplicationKey, section);
}

void SplitRegPath(std::string& path, std::string& last)
{
    last.clear();
    const std::size_t separator = path.rfind('\\');
    if (separator == std::string::npos)
        return;
    last = path.substr(separator + 1);
    path.resize(separator);
}

std::string GetPathRegBase(const char* fallback)
{
    const std::string path = CUniRegistryKey(kHostSettingsKey).GetPath("PathRegBase");
    const bool unusable = path.empty() || path.starts_with("\\\\");
    return unusable && fallback ? fallback : path;
}

std::string GetClassDisplayName(REFCLSID classId)
{
    const auto catalogue = CreateHostObject<IClassCatalogue>(CLSID_ClassCatalogue);
    ComPtr<IClassEntry> entry;
    if (catalogue)
        catalogue->GetEntry(classId, entry.Put());
    return entry ? ToAnsi(entry->GetDisplayName()) : std::string();
}
