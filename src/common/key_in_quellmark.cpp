#include "common/key_back_end.h"
#include "common/quellmark_client.h"
#include "host/quellmark_storage.h"
#include "platform/automation.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr std::size_t kDigitsPerByte = 2;

Bstr ToBstr(AnsiView text)
{
    return Bstr(ToWide(text));
}

std::optional<std::string> TextIfSucceeded(HRESULT code, const Bstr& text)
{
    return SUCCEEDED(code) ? std::optional(ToAnsi(text.View())) : std::nullopt;
}

/// The library holds every value as a text: numbers in decimal, bytes in hexadecimal.
class CQuellmarkKey final : public CKeyBackEnd
{
public:
    CQuellmarkKey(IQuellmarkStorage* storage, int root, Bstr path)
        : m_storage(storage), m_root(root), m_path(std::move(path))
    {
    }

    std::optional<DWORD> ReadDword(const char* name) const override
    {
        const std::optional<std::string> text = ReadString(name);
        if (!text)
            return std::nullopt;
        errno = 0;
        const DWORD value = std::strtoul(text->c_str(), nullptr, 10);
        return errno == 0 ? std::optional(value) : std::nullopt;
    }

    std::optional<std::string> ReadString(const char* name) const override
    {
        Bstr text;
        return TextIfSucceeded(m_storage->GetValue(text.Put(), m_root, m_path.Get(), ToBstr(name).Get()),
                               text);
    }

    std::optional<DWORD> BinarySize(const char* name) const override
    {
        const DWORD size = static_cast<DWORD>(ReadString(name).value_or("").size() / kDigitsPerByte);
        return size > 0 ? std::optional(size) : std::nullopt;
    }

    bool ReadBinary(const char* name, std::span<BYTE> buffer) const override
    {
        const std::string text = ReadString(name).value_or("");
        const std::size_t count = std::min(buffer.size(), text.size() / kDigitsPerByte);
        errno = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const long byte =
                std::strtol(text.substr(i * kDigitsPerByte, kDigitsPerByte).c_str(), nullptr, 16);
            if (errno != 0)
                return false;
            buffer[i] = static_cast<BYTE>(byte);
        }
        return count > 0;
    }

    bool WriteDword(const char* name, DWORD value) override
    {
        return WriteString(name, StrFormat("%u", value));
    }

    bool WriteString(const char* name, const std::string& text) override
    {
        return SUCCEEDED(m_storage->SetValue(m_root, m_path.Get(), ToBstr(name).Get(), ToBstr(text).Get()));
    }

    bool WriteBinary(const char* name, std::span<const BYTE> bytes) override
    {
        std::string text;
        for (const BYTE byte : bytes)
            text += StrFormat("%02X", byte);
        return WriteString(name, text);
    }

    void DeleteValue(const char* name) override
    {
        m_storage->DeleteValue(m_root, m_path.Get(), ToBstr(name).Get());
    }

    void DeleteKey(const char* subKey) override
    {
        m_storage->DeleteKey(m_root, m_path.Get(), ToBstr(subKey).Get());
    }

    std::optional<std::string> ValueName(int index) const override
    {
        Bstr name;
        return TextIfSucceeded(m_storage->EnumValueName(name.Put(), m_root, m_path.Get(), index), name);
    }

    std::optional<std::string> SubKeyName(int index) const override
    {
        Bstr name;
        return TextIfSucceeded(m_storage->EnumSubKeyName(name.Put(), m_root, m_path.Get(), index), name);
    }

private:
    ComPtr<IQuellmarkStorage> m_storage;
    int m_root;
    Bstr m_path;
};

} // namespace

std::unique_ptr<CKeyBackEnd> OpenQuellmarkKey(int root, const std::string& path, KeyMode mode)
{
    IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage();
    if (!storage || root == QuellmarkRoot::None)
        return nullptr;
    Bstr widePath = ToBstr(path);
    if (mode == KeyMode::Write)
        storage->OpenKey(root, widePath.Get(), TRUE);
    if (FAILED(storage->OpenKey(root, widePath.Get(), FALSE)))
        return nullptr;
    return std::make_unique<CQuellmarkKey>(storage, root, std::move(widePath));
}

CUniRegistryRoot::CUniRegistryRoot(AnsiView first, AnsiView second, KeyMode mode) : m_mode(mode)
{
    QUELLMARK_ROOT root{QuellmarkRoot::None, static_cast<int>(mode)};
    if (IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage())
        storage->OpenRootKey(&root, ToBstr(second).Get(), ToBstr(first).Get(), mode == KeyMode::Read);
    m_handle = root.handle;
}

CUniRegistryRoot::~CUniRegistryRoot()
{
    if (IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage())
        storage->CloseRootKey(m_handle);
}
