// Defaults of master properties in the user's settings, and the master's number formats.

#include "common/host_values.h"
#include "common/quellmark_client.h"
#include "common/registry_key.h"
#include "common/storage.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "master/base/standard_master.h"

#include <new>
#include <vector>

namespace {

constexpr char kCommonDefaultsSection[] = "Property";
// A stored default is read no further than this.
constexpr DWORD kLargestDefault = 0x100000;

std::string ValueName(int32_t id)
{
    return StrFormat("%d", id);
}

std::string TypeDefaultsPath(CQVKMaster& master)
{
    return MakeRegSectionPath(std::string(master.GetSettingsSection()) + "\\" + kCommonDefaultsSection);
}

ComPtr<IStream> NewMemoryStream()
{
    ComPtr<IStream> stream;
    ThrowIfFailed(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
    return stream;
}

void Rewind(IStream* stream)
{
    ThrowIfFailed(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
}

} // namespace

bool CStandardMaster::InitNew()
{
    LoadCommonDefaults();
    LoadTypeDefaults();
    return true;
}

HRESULT CStandardMaster::SaveCommonDefaultProperty(int32_t id)
{
    return SaveDefaultProperty(id, MakeRegSectionPath(kCommonDefaultsSection));
}

HRESULT CStandardMaster::SaveTypeDefaultProperty(int32_t id)
{
    return SaveDefaultProperty(id, TypeDefaultsPath(*this));
}

HRESULT CStandardMaster::SaveDefaultProperty(int32_t id, const std::string& keyPath)
{
    return ComBoundary([&] {
        ComPtr<IQVCellData> value;
        CheckResultWithErrorInfo(GetProperty(id, value.Put()), static_cast<CQVKMaster*>(this));
        const ComPtr<IStream> stream = NewMemoryStream();
        const ComPtr<IPersistStream> persist = QueryAs<IPersistStream>(value);
        if (!persist)
            throw ECOMError(E_NOINTERFACE);
        CLSID classId{};
        persist->GetClassID(&classId);
        WriteStreamExact(stream.Get(), &classId, sizeof classId);
        CheckResultWithErrorInfo(persist->Save(stream.Get(), TRUE), persist);

        STATSTG status{};
        CheckResultWithErrorInfo(stream->Stat(&status, STATFLAG_NONAME), stream);
        std::vector<BYTE> image(status.cbSize.LowPart);
        Rewind(stream.Get());
        ReadStreamExact(stream.Get(), image.data(), static_cast<ULONG>(image.size()));

        CUniRegistryKey key(keyPath, KeyMode::Write);
        if (key.IsClosed() ||
            !key.WriteBinary(ValueName(id).c_str(), image.data(), static_cast<DWORD>(image.size())))
            throw ECOMError(E_FAIL);
    });
}

HRESULT CStandardMaster::LoadCommonDefaults()
{
    return LoadDefaults(MakeRegSectionPath(kCommonDefaultsSection), PropertyFlag::CommonDefault);
}

HRESULT CStandardMaster::LoadTypeDefaults()
{
    return LoadDefaults(TypeDefaultsPath(*this), PropertyFlag::TypeDefault);
}

HRESULT CStandardMaster::LoadDefaults(const std::string& keyPath, int32_t flag)
{
    return ComBoundary([&] {
        const CUniRegistryKey key(keyPath, KeyMode::Read);
        if (key.IsClosed())
            throw ECOMError(E_ACCESSDENIED);
        TaskArray<int32_t> ids;
        CheckResultWithErrorInfo(GetPropertyIds(ids.Put()), static_cast<CQVKMaster*>(this));
        for (const int32_t id : ids) {
            int32_t flags = 0;
            if (FAILED(GetPropertyInfo(id, nullptr, &flags)) || !(flags & flag))
                continue;
            // A default that cannot be read (no room for its buffer, or a value missing or damaged) or whose
            // class is unknown leaves the property as it is; the others are still read.
            try {
                std::vector<BYTE> image(kLargestDefault);
                if (!key.ReadBinary(ValueName(id).c_str(), image.data(), kLargestDefault))
                    continue;
                const ComPtr<IStream> stream = NewMemoryStream();
                WriteStreamExact(stream.Get(), image.data(), kLargestDefault);
                Rewind(stream.Get());
                CLSID classId{};
                ReadStreamExact(stream.Get(), &classId, sizeof classId);
                ComPtr<IQVCellData> value;
                CreateHostObject(value, classId);
                if (!value)
                    continue;
                value->SetRounder(m_rounder.Get());
                const ComPtr<IPersistStream> persist = QueryAs<IPersistStream>(value);
                if (persist && SUCCEEDED(persist->Load(stream.Get())))
                    SetProperty(id, value.Get());
            } catch (const ECOMError&) {
            } catch (const std::bad_alloc&) {
            }
        }
    });
}

void CStandardMaster::LoadNumberFormats()
{
    CUniRegistryKey key(MakeRegSectionPath(GetSettingsSection()), KeyMode::Write);
    const auto digits = [&](const char* name) {
        return static_cast<int32_t>(key.GetDword(name, GetDefaultDigits(name, 2)));
    };
    const int32_t money = digits("Money");
    const int32_t number = digits("Number");
    SetPrecision(number, money);
    const int32_t singleMoney = digits("SingleMoney");
    const int32_t singleNumber = digits("SingleNumber");
    SetSinglePrecision(singleNumber, singleMoney);
    SetMasterPropertyInt(
        this, Property::BaseIndirectRateDigits,
        static_cast<int32_t>(key.GetDword("BasicIndirectRound",
                                          GetMasterPropertyInt(this, Property::BaseIndirectRateDigits))));
    SetMasterPropertyInt(
        this, Property::IndirectRateDigits,
        static_cast<int32_t>(
            key.GetDword("CurrentIndirectRound", GetMasterPropertyInt(this, Property::IndirectRateDigits))));
    if (const ComPtr<IExpenseMasterPI> priceIndex = QueryAs<IExpenseMasterPI>(static_cast<CQVKMaster*>(this)))
        priceIndex->SetPIMode(static_cast<int32_t>(key.GetDword("RoundFormulaCell", 0)));
}
