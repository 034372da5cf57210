#pragma once

#include "common/registry_key.h"

#include <optional>

/// An open key in one of the two stores behind CUniRegistryKey, which checks the mode and the arguments.
class CKeyBackEnd
{
public:
    virtual ~CKeyBackEnd() = default;

    virtual std::optional<DWORD> ReadDword(const char* name) const = 0;
    virtual std::optional<std::string> ReadString(const char* name) const = 0;
    virtual std::optional<DWORD> BinarySize(const char* name) const = 0;
    virtual bool ReadBinary(const char* name, std::span<BYTE> buffer) const = 0;

    virtual bool WriteDword(const char* name, DWORD value) = 0;
    virtual bool WriteString(const char* name, const std::string& text) = 0;
    virtual bool WriteBinary(const char* name, std::span<const BYTE> bytes) = 0;

    virtual void DeleteValue(const char* name) = 0;
    virtual void DeleteKey(const char* subKey) = 0;

    virtual std::optional<std::string> ValueName(int index) const = 0;
    virtual std::optional<std::string> SubKeyName(int index) const = 0;
};

/// Null when the key cannot be opened.
std::unique_ptr<CKeyBackEnd> OpenSystemKey(HKEY root, const std::string& path, KeyMode mode);
std::unique_ptr<CKeyBackEnd> OpenQuellmarkKey(int root, const std::string& path, KeyMode mode);
