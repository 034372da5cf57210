#pragma once

// Services of the host that the master creates by class id: the stream adapter, line property tree and line
// cache through which the master's lines store themselves, the class catalogue, and the sink that watches a
// master's loading.

#include "host/host_values.h"
#include "host/master_protocol.h"
#include "platform/guid.h"

#include <objidl.h>

#include <cstdint>

struct IFormLine;

namespace StreamAdapterMode {
enum : int
{
    Read = 1,
    Write = 2,
};
} // namespace StreamAdapterMode

/// Puts the host's own framing around a stream.
struct IStreamAdapter : IUnknown
{
    /// A stream through which `base` is read or written (a StreamAdapterMode), with a reference. The
    /// adapter keeps a reference to `base`.
    virtual HRESULT STDMETHODCALLTYPE Wrap(IStream* base, IStream** wrapped, int32_t mode) = 0;
};
DECLARE_IID(IStreamAdapter, "F684DA57-2769-43B9-AF05-75C1DF36C749")

inline constexpr CLSID CLSID_StreamAdapter = MakeGuid("62474950-7071-44E6-B8D7-A798EE94EC2B");

/// The properties that the lines of a master share when they store themselves.
struct ILinePropertyTree : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Load(IStream* stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(IStream* stream) = 0;
};
DECLARE_IID(ILinePropertyTree, "FD2AD4E0-7AF1-4244-8B97-FF6DE23417A4")

inline constexpr CLSID CLSID_LinePropertyTree = MakeGuid("549C6DB1-0BCE-4E63-BE2D-B26A5100C184");

/// Data that the lines of a master share when they store themselves; its stream is the host's.
struct ILineCache : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Load(IStream* stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(IStream* stream) = 0;
};
DECLARE_IID(ILineCache, "63994312-A39A-4E1B-8F5D-E13F6A08FE89")

inline constexpr CLSID CLSID_LineCache = MakeGuid("888DE0CE-97E9-438F-8F33-1CA581F16501");

/// Watches a master while it loads. A failure code of a Before or After call stops the load of that item.
struct IMasterLoadEvents : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE BeforePropertyLoad(CQVKMaster* master, IQVCellData* value,
                                                         IStream* stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE AfterPropertyLoad(CQVKMaster* master, IQVCellData* value,
                                                        IStream* stream) = 0;
    /// The cache is null for lines of the old packed layout.
    virtual HRESULT STDMETHODCALLTYPE BeforeLineLoad(CQVKMaster* master, IFormLine* line, IStream* stream,
                                                     ILineCache* cache) = 0;
    virtual HRESULT STDMETHODCALLTYPE AfterLineLoad(CQVKMaster* master, IFormLine* line, IStream* stream,
                                                    ILineCache* cache) = 0;
    /// After the site took the line.
    virtual HRESULT STDMETHODCALLTYPE AfterLineInsert(CQVKMaster* master, IFormLine* line, IStream* stream,
                                                      ILineCache* cache) = 0;
};
DECLARE_IID(IMasterLoadEvents, "AD7AEC4E-AE39-4A52-8A89-D19ED06D47DC")

/// A class the catalogue knows.
struct IClassEntry : IUnknown
{
    UNUSED_SLOT(3)
    /// The class's display name, owned by the entry; never null.
    virtual const wchar_t* STDMETHODCALLTYPE GetDisplayName() = 0;
};
DECLARE_IID(IClassEntry, "559004FB-6928-45E0-A7AC-EB9CE61C0FF9")

/// The host's catalogue of the classes it knows: masters, calculators and the like.
struct IClassCatalogue : IUnknown
{
    /// The classes of a component category, in the catalogue's order, in task memory that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetClassesOfCategory(REFGUID category, CountedArray<GUID>* classes) = 0;
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    /// The entry of a class, with a reference; a failure code or null when the catalogue does not know it.
    virtual HRESULT STDMETHODCALLTYPE GetEntry(REFCLSID classId, IClassEntry** entry) = 0;
};
DECLARE_IID(IClassCatalogue, "5D5F9AE0-CCD0-46B0-8235-DFF48E7F6335")

inline constexpr CLSID CLSID_ClassCatalogue = MakeGuid("82EAED49-6F69-45BC-B1E2-8C949AE8F83F");

/// The component category of the calculator classes a master may choose.
inline constexpr GUID CATID_Calculators = MakeGuid("5DCE3B0B-31E1-47EC-B3DE-7FDC75E53393");
