#include "devhost/host/services.h"

#include "devhost/host/expression.h"
#include "devhost/host/host.h"
#include "common/compound_file_check.h"
#include "host/jobkind_record.h"

namespace devhost {

double RoundingService::Round(double value, int32_t digits)
{
    return RoundDecimal(value, digits);
}

HRESULT RoundingServiceSource::GetRoundingService(int32_t, IRoundingService** service)
{
    return ComBoundary([&] {
        auto& target = Deref(service);
        target = ComPtr<IRoundingService>(m_service).Detach();
    });
}

HRESULT MessageLog::PostText(LPCWSTR text, int kind)
{
    return ComBoundary([&] {
        if (Host* host = Host::Running())
            host->Post({text ? text : L"", kind, false});
    });
}

HRESULT MessageLog::PostTextEx(LPCWSTR text, int kind)
{
    return ComBoundary([&] {
        if (Host* host = Host::Running())
            host->Post({text ? text : L"", kind, true});
    });
}

HRESULT MessageLog::PostCode(int code)
{
    return ComBoundary([&] {
        if (Host* host = Host::Running())
            host->PostCode(code);
    });
}

HRESULT ClassCatalogue::GetClassesOfCategory(REFGUID category, CountedArray<GUID>* classes)
{
    return ComBoundary([&] {
        CountedArray<GUID>& target = Deref(classes);
        target = {};
        const Host* host = Host::Running();
        const std::vector<GUID> found = host ? host->ClassesOfCategory(category) : std::vector<GUID>();
        target = TaskArray<GUID>(std::span<const GUID>(found)).Detach();
    });
}

HRESULT ClassCatalogue::GetEntry(REFCLSID classId, IClassEntry** entry)
{
    return ComBoundary([&] {
        Deref(entry) = nullptr;
        const Host* host = Host::Running();
        const std::optional<std::wstring> name = host ? host->ClassName(classId) : std::nullopt;
        if (!name)
            return REGDB_E_CLASSNOTREG;
        *entry = MakeCom<ClassEntry>(*name).Detach();
        return S_OK;
    });
}

HRESULT StreamAdapter::Wrap(IStream* base, IStream** wrapped, int32_t mode)
{
    return ComBoundary([&] {
        Deref(wrapped) = nullptr;
        if (mode != StreamAdapterMode::Read && mode != StreamAdapterMode::Write)
            return E_INVALIDARG;
        m_base = &Deref(base);
        *wrapped = ComPtr<IStream>(m_base).Detach();
        return S_OK;
    });
}

HRESULT StorageFactory::CreateStorage(const wchar_t* path, int32_t mode, IStorage** storage)
{
    if (!storage)
        return E_POINTER;
    *storage = nullptr;
    return StgCreateDocfile(path, static_cast<DWORD>(mode), 0, storage);
}

HRESULT StorageFactory::OpenStorage(const wchar_t* path, int32_t mode, IStorage** storage)
{
    if (!storage)
        return E_POINTER;
    *storage = nullptr;
    // The platform's storage never returns from some damaged files: the structure is looked at first.
    if (path && !CompoundFileIsSound(path))
        return STG_E_DOCFILECORRUPT;
    return StgOpenStorage(path, nullptr, static_cast<DWORD>(mode), nullptr, 0, storage);
}

HRESULT JobKindCache::Lookup(int32_t first, int32_t second, BSTR key, JOBKIND_RECORD* result)
{
    return ComBoundary([&] {
        JOBKIND_RECORD& target = Deref(result);
        Host* host = Host::Running();
        const JOBKIND_RECORD* kept = host ? host->KeptJobKind({first, second, key ? key : L""}) : nullptr;
        if (!kept)
            return S_FALSE;
        target = *kept;
        return S_OK;
    });
}

HRESULT JobKindCache::Store(int32_t first, int32_t second, BSTR key,
                            const CountedArray<JOBKIND_RECORD>* candidates)
{
    return ComBoundary([&] {
        Host* host = Host::Running();
        if (host && !Deref(candidates).empty())
            host->KeepJobKind({first, second, key ? key : L""}, (*candidates)[0]);
    });
}

} // namespace devhost
