#pragma once

// The masters of the statement forms of a document (work volumes, defects, materials sources), from which
// an estimate's master derives its lines. They are the host's; the module only asks them about their own
// lines. Each question answers non-zero for yes.

#include "platform/guid.h"
#include "platform/task_memory.h"

#include <cstdint>

struct IFormLine;
struct RESOURCE_ENTRY;

/// Only its presence is asked: a master that offers it lists work volumes.
struct IWorkVolumeMaster : IUnknown
{
};
DECLARE_IID(IWorkVolumeMaster, "DCCC0E7C-7D6B-4B0C-B34F-D3D629631644")

struct IDefectMaster : IUnknown
{
    /// Lines of this line-type id are rates.
    virtual int32_t STDMETHODCALLTYPE IsRateType(int32_t typeId) = 0;
    virtual int32_t STDMETHODCALLTYPE IsMaterialLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsMachineLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsTransportLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsLoadingLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsUnloadingLine(IFormLine* line) = 0;
    /// The line's field 0 becomes the current row number.
    virtual int32_t STDMETHODCALLTYPE IsNumberingLine(IFormLine* line) = 0;
    /// The hidden resources the master keeps for one of its lines, in task memory that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetHiddenResources(int32_t lineId,
                                                         CountedArray<RESOURCE_ENTRY>* entries) = 0;
};
DECLARE_IID(IDefectMaster, "A9D56D04-88E5-46D2-BE70-9CE8B0C9B5AC")

struct IMaterialsSourceMaster : IUnknown
{
    /// The line opens a section.
    virtual int32_t STDMETHODCALLTYPE IsSectionLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsRateType(int32_t typeId) = 0;
    virtual int32_t STDMETHODCALLTYPE IsMaterialLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsMachineLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsTransportLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsLoadingLine(IFormLine* line) = 0;
    virtual int32_t STDMETHODCALLTYPE IsUnloadingLine(IFormLine* line) = 0;
};
DECLARE_IID(IMaterialsSourceMaster, "3CD5072D-5FA0-43C1-8E1A-EF34E3CA402F")

// The type identifiers of the statement forms (IHostForm::GetFormType).
inline constexpr GUID kWorkVolumeFormType = MakeGuid("B854B234-E82B-4765-AB93-E60ABE5E3153");
inline constexpr GUID kDefectFormType = MakeGuid("FDE7E155-3D05-4CDA-B138-BB653FC2A39F");
inline constexpr GUID kMaterialsSourceFormType = MakeGuid("3DA323F4-E6C7-4203-93E2-50AB2E5873E1");

/// A list object of the host that keeps rows per master.
struct IHostList : IUnknown
{
    /// The position of a master in the list; -1 when it has none.
    virtual int32_t STDMETHODCALLTYPE GetMasterPosition(int32_t masterId) = 0;
    /// The rows of a key at a position, in task memory that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetRows(int32_t key, int32_t position, CountedArray<int32_t>* rows) = 0;
};
DECLARE_IID(IHostList, "C6BF842D-6673-4525-9252-2C16248697C0")
