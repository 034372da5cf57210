#pragma once

// The services that the module creates from the host by class id.

#include "host/host_document.h"
#include "host/host_services.h"
#include "host/message_log.h"
#include "platform/com_object.h"

#include <string>

namespace devhost {

/// Rounds half away from zero, as on paper.
class RoundingService : public ComObject<IRoundingService>
{
public:
    double STDMETHODCALLTYPE Round(double value, int32_t digits) override;
};

/// Hands out one rounding service of its own, for every kind.
class RoundingServiceSource : public ComObject<IRoundingServiceSource>
{
public:
    HRESULT STDMETHODCALLTYPE GetRoundingService(int32_t kind, IRoundingService** service) override;

private:
    ComPtr<IRoundingService> m_service = MakeCom<RoundingService>();
};

/// Writes into the log of the running Host; without one the text is dropped.
class MessageLog : public ComObject<IMessageLog>
{
public:
    HRESULT STDMETHODCALLTYPE PostText(LPCWSTR text, int kind) override;
    HRESULT STDMETHODCALLTYPE PostTextEx(LPCWSTR text, int kind) override;
    HRESULT STDMETHODCALLTYPE PostCode(int code) override;
};

class ClassEntry : public ComObject<IClassEntry>
{
public:
    explicit ClassEntry(std::wstring name) : m_name(std::move(name)) {}

    const wchar_t* STDMETHODCALLTYPE GetDisplayName() override { return m_name.c_str(); }

private:
    std::wstring m_name;
};

/// The classes that the running Host lists.
class ClassCatalogue : public ComObject<IClassCatalogue>
{
public:
    HRESULT STDMETHODCALLTYPE GetClassesOfCategory(REFGUID category, CountedArray<GUID>* classes) override;
    HRESULT STDMETHODCALLTYPE GetEntry(REFCLSID classId, IClassEntry** entry) override;
};

/// Adds no framing of its own: what is written through it is what the base stream holds.
class StreamAdapter : public ComObject<IStreamAdapter>
{
public:
    HRESULT STDMETHODCALLTYPE Wrap(IStream* base, IStream** wrapped, int32_t mode) override;

private:
    ComPtr<IStream> m_base;
};

/// The shared data of a master's lines, which this host does not use: a stream of one marker word.
template <class Interface>
class LineSharedData : public ComObject<Interface>
{
public:
    static constexpr uint32_t kMarker = 0x44534C43; // "CLSD"

    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override
    {
        uint32_t marker = 0;
        ULONG done = 0;
        if (!stream)
            return E_POINTER;
        const HRESULT code = stream->Read(&marker, sizeof marker, &done);
        if (FAILED(code))
            return code;
        return done == sizeof marker && marker == kMarker ? S_OK : E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE Save(IStream* stream) override
    {
        return stream ? stream->Write(&kMarker, sizeof kMarker, nullptr) : E_POINTER;
    }
};

using LinePropertyTree = LineSharedData<ILinePropertyTree>;
using LineCache = LineSharedData<ILineCache>;

/// Watches a master's loading, as the host does, and counts what it saw. It can make one BeforeLineLoad and
/// one AfterLineInsert call fail.
class LoadWatch : public ComObject<IMasterLoadEvents>
{
public:
    int propertiesLoaded = 0;
    int linesLoaded = 0;
    int linesInserted = 0;
    /// The number of the BeforeLineLoad call (from 1) that answers E_FAIL; 0 for none.
    int refusedLine = 0;
    /// The same for AfterLineInsert.
    int refusedInsert = 0;

    HRESULT STDMETHODCALLTYPE BeforePropertyLoad(CQVKMaster*, IQVCellData*, IStream*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AfterPropertyLoad(CQVKMaster*, IQVCellData*, IStream*) override
    {
        ++propertiesLoaded;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BeforeLineLoad(CQVKMaster*, IFormLine*, IStream*, ILineCache*) override
    {
        return ++m_lineCalls == refusedLine ? E_FAIL : S_OK;
    }
    HRESULT STDMETHODCALLTYPE AfterLineLoad(CQVKMaster*, IFormLine*, IStream*, ILineCache*) override
    {
        ++linesLoaded;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AfterLineInsert(CQVKMaster*, IFormLine*, IStream*, ILineCache*) override
    {
        return ++linesInserted == refusedInsert ? E_FAIL : S_OK;
    }

private:
    int m_lineCalls = 0;
};

/// Compound files on disk: opening and creating them is its job.
class StorageFactory : public ComObject<IStorageFactory>
{
public:
    HRESULT STDMETHODCALLTYPE CreateStorage(const wchar_t* path, int32_t mode, IStorage** storage) override;
    HRESULT STDMETHODCALLTYPE OpenStorage(const wchar_t* path, int32_t mode, IStorage** storage) override;
};

/// Keeps, in the running Host, the first candidate stored for each lookup.
class JobKindCache : public ComObject<IJobKindCache>
{
public:
    HRESULT STDMETHODCALLTYPE Lookup(int32_t first, int32_t second, BSTR key,
                                     JOBKIND_RECORD* result) override;
    HRESULT STDMETHODCALLTYPE Store(int32_t first, int32_t second, BSTR key,
                                    const CountedArray<JOBKIND_RECORD>* candidates) override;
};

} // namespace devhost
