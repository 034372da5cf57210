#pragma once

// The master of an estimate on the materials source form of a document, made of the module's master base,
// whose lines' kinds are told by their type ids: the source that a materials list follows.

#include "host/statement_masters.h"
#include "master/base/standard_master.h"
#include "platform/com_object.h"

namespace MaterialsSourceType {
inline constexpr int Section = 1;
inline constexpr int Rate = 2;
inline constexpr int Material = 11;
inline constexpr int Transport = 18;
inline constexpr int Loading = 19;
inline constexpr int Machine = 20;
inline constexpr int Unloading = 22;
} // namespace MaterialsSourceType

class MaterialsSourceBase : public CStandardMaster
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLines(IEnumLines** lines) override;

    /// While set, the source cannot be walked.
    bool refuseWalk = false;
};

class MaterialsSourceMaster final
    : public ComExtend<ComRoot, WithIids<MaterialsSourceBase, IID_CQVKMaster>, IMaterialsSourceMaster>
{
public:
    int32_t STDMETHODCALLTYPE IsSectionLine(IFormLine* line) override;
    int32_t STDMETHODCALLTYPE IsRateType(int32_t type) override;
    int32_t STDMETHODCALLTYPE IsMaterialLine(IFormLine* line) override;
    int32_t STDMETHODCALLTYPE IsMachineLine(IFormLine* line) override;
    int32_t STDMETHODCALLTYPE IsTransportLine(IFormLine* line) override;
    int32_t STDMETHODCALLTYPE IsLoadingLine(IFormLine* line) override;
    int32_t STDMETHODCALLTYPE IsUnloadingLine(IFormLine* line) override;
};
