#include "devhost/host/services.h"

#include "devhost/host/expression.h"
#include "devhost/host/host.h"

namespace devhost {

double RoundingService::Round(double value, int32_t digits)
{
    return RoundDecimal(value, digits);
}

HRESULT RoundingServiceSource::GetRoundingService(int32_t, IRoundingService** service)
{
    return ComBoundary([&] { Deref(service) = ComPtr<IRoundingService>(m_service).Detach(); });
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

} // namespace devhost
