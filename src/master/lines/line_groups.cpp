// The groups of lines that the expense master declares to the host: four, and a fifth where the master
// offers the positions buffer. They carry no names.

#include "common/host_text.h"
#include "host/line_kinds.h"
#include "master/base/counted_arrays.h"
#include "master/expense/expense_master.h"

namespace {

constexpr int32_t kGroupCount = 4;
constexpr int32_t kPositionsBufferGroup = 4;

} // namespace

HRESULT CExpenseMaster::GetLineGroupIds(LineIdArray* groups)
{
    if (!groups)
        return E_POINTER;
    return ComBoundary([&] {
        std::vector<int32_t> ids;
        for (int32_t group = 0; group < kGroupCount; ++group)
            ids.push_back(group);
        if (HasLineType({LineTypes().base + LT_POSITIONS_BUFFER, 0, 0}))
            ids.push_back(kPositionsBufferGroup);
        MakeCountedArrayFromVector(*groups, ids);
    });
}

HRESULT CExpenseMaster::GetLineGroupName(int32_t group, IHostText** name)
{
    if (!name)
        return E_POINTER;
    if (group > kPositionsBufferGroup)
        return E_FAIL;
    return ComBoundary([&] { *name = MakeEmptyHostText().Detach(); });
}
