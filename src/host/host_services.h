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

/// Opens and creates compound files for the module, the host's way.
struct IStorageFactory : IUnknown
{
    /// `mode` is an STGM word. The storage comes with a reference.
    virtual HRESULT STDMETHODCALLTYPE CreateStorage(const wchar_t* path, int32_t mode,
                                                    IStorage** storage) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStorage(const wchar_t* path, int32_t mode, IStorage** storage) = 0;
};
DECLARE_IID(IStorageFactory, "D48A8B00-D1A4-11D4-8852-0050044AA744")

inline constexpr CLSID CLSID_StorageFactory = MakeGuid("9E0499F0-984C-11D4-87FA-0050044AA744");

struct JOBKIND_RECORD;

/// Keeps the job kinds that the reference databases gave for a key, so that a lookup need not ask again.
struct IJobKindCache : IUnknown
{
    /// The job kind kept for (first, second, key) into `result`; a failure code when nothing is kept.
    virtual HRESULT STDMETHODCALLTYPE Lookup(int32_t first, int32_t second, BSTR key,
                                             JOBKIND_RECORD* result) = 0;
    /// Keeps the candidates found elsewhere for the same arguments; they stay the caller's.
    virtual HRESULT STDMETHODCALLTYPE Store(int32_t first, int32_t second, BSTR key,
                                            const CountedArray<JOBKIND_RECORD>* candidates) = 0;
};
DECLARE_IID(IJobKindCache, "C553015E-738C-4694-9ADB-9465723F0DF9")

inline constexpr CLSID CLSID_JobKindCache = MakeGuid("7FBB8D81-8751-4A98-9D2E-D8ACB54D5011");

/// The host's expression object: checks a number text or a formula and evaluates it in a calculation
/// context.
struct IExpressionParser : IUnknown
{
    /// The calculation context of the form; the object keeps a reference.
    virtual HRESULT STDMETHODCALLTYPE SetCalcContext(IUnknown* context) = 0;
    /// Evaluates the text it holds; a failure code when it cannot.
    virtual HRESULT STDMETHODCALLTYPE Evaluate() = 0;
    UNUSED_SLOT(5)
    /// Takes the text, with "." as the decimal separator; S_OK when it accepts it.
    virtual HRESULT STDMETHODCALLTYPE SetText(BSTR text) = 0;
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    /// S_OK when the text is a number. `strict` is 1, or 0 for masters that keep the old behaviour.
    virtual HRESULT STDMETHODCALLTYPE Check(int32_t strict) = 0;
    /// The value object that the evaluated text gives for a column, with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetResult(int32_t column, IQVCellData** value) = 0;
};
DECLARE_IID(IExpressionParser, "9A5C6355-7D37-4EF7-9E8B-272AB897CD80")

inline constexpr CLSID CLSID_ExpressionParser = MakeGuid("A17E6BD4-775E-11D4-A1D0-005004806C81");

/// Offered by a form and by the document: the job kinds of the section and of job-kind groups.
struct IJobKindGroups : IUnknown
{
    /// The section's indirect-cost job kind.
    virtual HRESULT STDMETHODCALLTYPE SetIndirectJobKind(int32_t jobKindId) = 0;
    /// The names of a group's job kinds, with a reference; an empty list when it has none.
    virtual HRESULT STDMETHODCALLTYPE GetGroupJobKindNames(int32_t groupId, IEnumString** names) = 0;
};
DECLARE_IID(IJobKindGroups, "7DE4ABEB-54E0-4CCF-A456-0C44811CAF26")

/// Offered by some forms: conditions of a line that the form decides.
struct IFormLineConditions : IUnknown
{
    /// Where the walk over the document's items starts (IHostDocument::GetNextItemIndex).
    virtual int32_t STDMETHODCALLTYPE GetFirstItemIndex() = 0;
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    /// Each answers 0 when its condition holds for the line.
    virtual int32_t STDMETHODCALLTYPE GetCondition1(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE GetCondition2(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE GetCondition3(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE GetCondition4(IFormLine* line) = 0;
};
DECLARE_IID(IFormLineConditions, "60880D7E-6828-493A-9D11-FA0AD588F9F8")

/// What a rate replacement reports per line (IRateReplacementLog::AddEntry).
namespace ReplacementReport {
enum : int
{
    CodeNotFound = 0,
    Replaced = 1,
    Cancelled = 2,
    NotARate = 3,
};
} // namespace ReplacementReport

/// The host's report of a rate replacement.
struct IRateReplacementLog : IUnknown
{
    /// `kind` is a ReplacementReport.
    virtual HRESULT STDMETHODCALLTYPE AddEntry(int32_t lineId, const wchar_t* text, int32_t kind) = 0;
    /// 0 when the user asked to stop.
    virtual int32_t STDMETHODCALLTYPE IsRunning() = 0;
    /// The user decided to go on after all.
    virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
};
DECLARE_IID(IRateReplacementLog, "32F730F6-8546-4F6D-AFA1-BAFC9BE93610")
