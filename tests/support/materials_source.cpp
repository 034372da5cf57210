#include "tests/support/materials_source.h"

namespace {

int32_t Is(IFormLine* line, int type)
{
    LINE_TYPE_KEY key{};
    return line && SUCCEEDED(line->GetLineType(&key)) && key.iTypeID == type;
}

} // namespace

HRESULT MaterialsSourceBase::GetLines(IEnumLines** lines)
{
    return refuseWalk ? E_FAIL : CStandardMaster::GetLines(lines);
}

int32_t MaterialsSourceMaster::IsSectionLine(IFormLine* line)
{
    return Is(line, MaterialsSourceType::Section);
}

int32_t MaterialsSourceMaster::IsRateType(int32_t type)
{
    return type == MaterialsSourceType::Rate;
}

int32_t MaterialsSourceMaster::IsMaterialLine(IFormLine* line)
{
    return Is(line, MaterialsSourceType::Material);
}

int32_t MaterialsSourceMaster::IsTransportLine(IFormLine* line)
{
    return Is(line, MaterialsSourceType::Transport);
}

int32_t MaterialsSourceMaster::IsLoadingLine(IFormLine* line)
{
    return Is(line, MaterialsSourceType::Loading);
}

int32_t MaterialsSourceMaster::IsMachineLine(IFormLine* line)
{
    return Is(line, MaterialsSourceType::Machine);
}

int32_t MaterialsSourceMaster::IsUnloadingLine(IFormLine* line)
{
    return Is(line, MaterialsSourceType::Unloading);
}
