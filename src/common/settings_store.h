#pragma once

// The application's store of settings, and one over the module's own keys that can take its place, so that
// the framework's own settings go where the module's go: to the host's settings library.

#include "common/registry_key.h"

#include <memory>
#include <string>

/// What an application's settings store does, in the framework's order.
class CSettingsStore
{
public:
    virtual ~CSettingsStore() = default;

    virtual bool CreateKey(const char* path) = 0;
    virtual bool Open(const char* path) = 0;
    virtual void Close() = 0;
    virtual bool DeleteValue(const char* name) = 0;
    virtual bool DeleteKey(const char* path) = 0;
    virtual bool Write(const char* name, const BYTE* data, UINT size) = 0;
    virtual bool Write(const char* name, const char* text) = 0;
    virtual bool Write(const char* name, DWORD value) = 0;
    virtual bool Read(const char* name, DWORD& value) = 0;
    virtual bool Read(const char* name, std::string& text) = 0;
    /// `data` receives a new[] block that the caller deletes, `size` its bytes.
    virtual bool Read(const char* name, BYTE** data, UINT* size) = 0;
};

/// Makes the application's settings store; null while the application keeps its own.
using SettingsStoreMaker = std::unique_ptr<CSettingsStore> (*)();
SettingsStoreMaker GetSettingsStoreClass();
void SetSettingsStoreClass(SettingsStoreMaker maker);

/// A settings store over one CUniRegistryKey below HKEY_CURRENT_USER, opened for writing.
class CMFCRegStoreStub : public CSettingsStore
{
public:
    ~CMFCRegStoreStub() override;

    bool CreateKey(const char* path) override { return Open(path); }
    /// With a key open, only whether it is that key (ignoring case); else opens it.
    bool Open(const char* path) override;
    void Close() override;
    bool DeleteValue(const char* name) override;
    bool DeleteKey(const char* path) override;
    bool Write(const char* name, const BYTE* data, UINT size) override;
    bool Write(const char* name, const char* text) override;
    bool Write(const char* name, DWORD value) override;
    bool Read(const char* name, DWORD& value) override;
    bool Read(const char* name, std::string& text) override;
    /// Throws EInvalidArg for a null argument.
    bool Read(const char* name, BYTE** data, UINT* size) override;

private:
    std::unique_ptr<CUniRegistryKey> m_key;
};

/// Has the application keep its settings in a CMFCRegStoreStub. Without the host's settings library the
/// installation is broken: the user is told so and the process ends.
bool InstallRegStoreStub();
