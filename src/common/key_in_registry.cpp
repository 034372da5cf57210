#include "common/key_back_end.h"

#include <shlwapi.h>

namespace {

/// The type of a value is not checked on reading.
class CSystemKey final : public CKeyBackEnd
{
public:
    explicit CSystemKey(HKEY key) : m_key(key) {}
    ~CSystemKey() override { RegCloseKey(m_key); }

    CSystemKey(const CSystemKey&) = delete;
    CSystemKey& operator=(const CSystemKey&) = delete;

    std::optional<DWORD> ReadDword(const char* name) const override
    {
        DWORD value = 0;
        return Query(name, &value, sizeof value) ? std::optional(value) : std::nullopt;
    }

    std::optional<std::string> ReadString(const char* name) const override
    {
        const std::optional<DWORD> size = BinarySize(name);
        std::string text(size.value_or(0), '\0');
        if (!size || !Query(name, text.data(), *size))
            return std::nullopt;
        return text.substr(0, text.find('\0'));
    }

    std::optional<DWORD> BinarySize(const char* name) const override { return Query(name, nullptr, 0); }

    bool ReadBinary(const char* name, std::span<BYTE> buffer) const override
    {
        return Query(name, buffer.data(), buffer.size()).has_value();
    }

    bool WriteDword(const char* name, DWORD value) override
    {
        return Set(name, REG_DWORD, &value, sizeof value);
    }

    bool WriteString(const char* name, const std::string& text) override
    {
        return Set(name, REG_SZ, text.c_str(), text.size() + 1);
    }

    bool WriteBinary(const char* name, std::span<const BYTE> bytes) override
    {
        return Set(name, REG_BINARY, bytes.data(), bytes.size());
    }

    void DeleteValue(const char* name) override { RegDeleteValueA(m_key, name); }
    void DeleteKey(const char* subKey) override { SHDeleteKeyA(m_key, subKey); }

    std::optional<std::string> ValueName(int index) const override
    {
        char name[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        if (RegEnumValueA(m_key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return std::nullopt;
        return name;
    }

    std::optional<std::string> SubKeyName(int index) const override
    {
        char name[MAX_PATH] = {};
        if (RegEnumKeyA(m_key, index, name, MAX_PATH) != ERROR_SUCCESS)
            return std::nullopt;
        return name;
    }

private:
    /// The size of the value; nothing when it is missing or longer than the buffer.
    std::optional<DWORD> Query(const char* name, void* buffer, std::size_t capacity) const
    {
        DWORD size = static_cast<DWORD>(capacity);
        if (RegQueryValueExA(m_key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return size;
    }

    bool Set(const char* name, DWORD type, const void* data, std::size_t size)
    {
        return RegSetValueExA(m_key, name, 0, type, static_cast<const BYTE*>(data),
                              static_cast<DWORD>(size)) == ERROR_SUCCESS;
    }

    HKEY m_key;
};

} // namespace

std::unique_ptr<CKeyBackEnd> OpenSystemKey(HKEY root, const std::string& path, KeyMode mode)
{
    HKEY key = nullptr;
    const bool created =
        mode == KeyMode::Write && RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                  &key, nullptr) == ERROR_SUCCESS;
    // A key that may not be written can still be read.
    if (!created && RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<CSystemKey>(key);
}
