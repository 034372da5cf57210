#include "ui/coefficients/coefficient_files.h"

#include "common/compound_file_check.h"
#include "common/quellmark_client.h"
#include "common/record_forms.h"
#include "common/registry_key.h"
#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/host_services.h"
#include "platform/wait_cursor.h"

#include <shlwapi.h>

namespace {

constexpr wchar_t kVersionStream[] = L"VERSION";
constexpr wchar_t kFactorsStream[] = L"FACTORS";

constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateMode = STGM_CREATE | kOpenMode;

/// Why opening failed, kept apart from the other failures: the user base names a refused access.
struct OpenFailure
{
    HRESULT code;
};

/// With the settings library the system opens the file; without it the host's storage service does.
ComPtr<IStorage> OpenFactorStorage(const std::string& path, bool create)
{
    const std::wstring widePath = ToWide(path);
    // The platform's storage never returns from some damaged files: a file whose structure does not hold
    // together is damaged, and nothing is created over it.
    if (!CompoundFileIsSound(widePath))
        throw OpenFailure{STG_E_DOCFILECORRUPT};
    ComPtr<IStorage> storage;
    HRESULT code = E_FAIL;
    if (IsQuellmarkLoaded()) {
        code = StgOpenStorage(widePath.c_str(), nullptr, kOpenMode, nullptr, 0, storage.Put());
        if (code != S_OK && create)
            code = StgCreateDocfile(widePath.c_str(), kCreateMode, 0, storage.Put());
    } else {
        ComPtr<IStorageFactory> factory;
        code = CreateHostObject(factory, CLSID_StorageFactory);
        if (SUCCEEDED(code) && !factory)
            code = E_NOINTERFACE;
        if (SUCCEEDED(code)) {
            code = factory->OpenStorage(widePath.c_str(), kOpenMode, storage.Put());
            if (code != S_OK && create)
                code = factory->CreateStorage(widePath.c_str(), kCreateMode, storage.Put());
        }
    }
    if (FAILED(code) || !storage)
        throw OpenFailure{FAILED(code) ? code : E_FAIL};
    return storage;
}

bool FileExists(const std::string& path)
{
    return PathFileExistsA(path.c_str()) != FALSE;
}

} // namespace

FactorFileStatus ReadFactorFile(const std::string& path, std::vector<EXPENSE_FACTOR>& factors)
{
    factors.clear();
    if (path.empty() || !FileExists(path))
        return FactorFileStatus::Missing;
    try {
        const ComPtr<IStorage> storage = OpenFactorStorage(path, /*create=*/false);
        if (CStreamReader(OpenSubStream(storage.Get(), kVersionStream)).Read<int32_t>() > kFactorFileVersion)
            return FactorFileStatus::NewerVersion;
        CStreamReader records(OpenSubStream(storage.Get(), kFactorsStream));
        factors = records.ReadCounted<EXPENSE_FACTOR>();
        return FactorFileStatus::Ok;
    } catch (const OpenFailure& failure) {
        return failure.code == E_ACCESSDENIED ? FactorFileStatus::AccessDenied : FactorFileStatus::Failed;
    } catch (const ECOMError&) {
        factors.clear();
        return FactorFileStatus::Failed;
    }
}

FactorFileStatus WriteFactorFile(const std::string& path, const std::vector<EXPENSE_FACTOR>& factors)
{
    if (path.empty())
        return FactorFileStatus::Failed;
    const CWaitCursor wait;
    try {
        const ComPtr<IStorage> storage = OpenFactorStorage(path, /*create=*/true);
        {
            CStreamWriter version(OpenOrCreateSubStream(storage.Get(), kVersionStream));
            version.Write(static_cast<int32_t>(kFactorFileVersion));
        }
        {
            CStreamWriter records(OpenOrCreateSubStream(storage.Get(), kFactorsStream));
            records.Reserve(sizeof(int32_t) + factors.size() * sizeof(EXPENSE_FACTOR));
            records.WriteCounted(factors);
        }
        ThrowIfFailed(storage->Commit(STGC_DEFAULT));
        return FactorFileStatus::Ok;
    } catch (const OpenFailure& failure) {
        return failure.code == E_ACCESSDENIED ? FactorFileStatus::AccessDenied : FactorFileStatus::Failed;
    } catch (const ECOMError&) {
        return FactorFileStatus::Failed;
    }
}

std::string UserBasePath(const std::string& folder, bool mtsn)
{
    if (folder.empty())
        return {};
    std::string path = folder;
    if (path.back() != '\\')
        path += '\\';
    return path + (mtsn ? kMtsnUserBaseFile : kUserBaseFile);
}

std::string RegistryTemplateFolder()
{
    return CUniRegistryKey(kHostSettingsKey).GetPath("TemplateFolder");
}

USER_BASE ReadUserBase(bool mtsn)
{
    USER_BASE base;
    base.path = UserBasePath(RegistryTemplateFolder(), mtsn);
    if (!base.path.empty())
        base.status = ReadFactorFile(base.path, base.factors);
    return base;
}

std::wstring UserBaseMessage(const USER_BASE& base, bool mtsn)
{
    if (base.path.empty())
        return kNoTemplateFolderMessage;
    const std::wstring file = ToWide(mtsn ? kMtsnUserBaseFile : kUserBaseFile);
    switch (base.status) {
    case FactorFileStatus::NewerVersion:
        return kNewerUserBaseMessage;
    case FactorFileStatus::AccessDenied:
        return L"Нет доступа к файлу пользовательской базы. Проверьте права доступа к файлу " + file;
    case FactorFileStatus::Failed:
        return L"Файл пользовательской базы " + file + L" повреждён или занят. Он оставлен без изменений.";
    default:
        return {};
    }
}
