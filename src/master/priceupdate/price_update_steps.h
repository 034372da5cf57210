#pragma once

// The update of prices and job kinds walks the lines and hands each to the price-update step of its kind's
// row. A step answers whether the line was of its kind and had what the step works on.

#include <cstdint>

class CExpenseMaster;
struct IExpenseMaster;
struct IFormLine;
struct JOBKIND_UPDATE_STATE;
struct LineEntry;
struct PRICE_BASE_CONTEXT;
struct RECALC_PRICE_STATE;

namespace QVEXP {
class CQVExpWrapperNew;
} // namespace QVEXP

namespace PriceUpdates {

/// How a run walks the lines: the host's run visits the resource lines under rates too and reports its
/// progress; the master's own run does neither and re-prices free lines only for the job-kind bits.
struct LineWalk
{
    bool resourceLines;
    int32_t freeLineMask;
    int32_t machineLineMask;
};

/// What every step of the walk works with.
struct LineStep
{
    CExpenseMaster& master;
    const LineWalk& walk;
    const QVEXP::CQVExpWrapperNew& facade;
    /// The master's line model; null when the master answers none.
    IExpenseMaster* model;
    int32_t flags;
    uint32_t options;
    const PRICE_BASE_CONTEXT& context;
    RECALC_PRICE_STATE& state;
    JOBKIND_UPDATE_STATE& update;
    const int* mark;
    /// The nearest line above that carries job kinds.
    IFormLine* preceding;
};

bool Rate(LineStep& step, const LineEntry& entry);
/// The resource lines under a rate, in the host's run only.
bool MaterialResource(LineStep& step, const LineEntry& entry);
bool ReturnedMaterialResource(LineStep& step, const LineEntry& entry);
bool MachineResource(LineStep& step, const LineEntry& entry);
bool AdditionalSum(LineStep& step, const LineEntry& entry);
bool Factor(LineStep& step, const LineEntry& entry);
bool MaterialLine(LineStep& step, const LineEntry& entry);
/// Transport and loading lines for the run's flags of free lines, when the facade prices them.
bool Transport(LineStep& step, const LineEntry& entry);
/// A loading or an unloading line, as the line model tells them apart.
bool LoadUnload(LineStep& step, const LineEntry& entry);
/// Machine lines for the run's flags of machine lines, when the facade prices them.
bool Machine(LineStep& step, const LineEntry& entry);

} // namespace PriceUpdates
