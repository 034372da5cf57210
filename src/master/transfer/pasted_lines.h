#pragma once

// How a pasted line is made a line of this master: the paste step of each kind's row. A step answers the rate
// that the lines after it belong to.

#include "host/host_line.h"
#include "master/transfer/transfer_job_kinds.h"
#include "platform/com_ptr.h"

#include <cstdint>

class CExpenseMaster;
struct ICoefficient;
struct IJobKindData;

/// One pasted line, with the job kinds and coefficients it came with and the job-kind factors taken off it.
struct PASTED_LINE
{
    const TransferJobKindContext& context;
    IFormLine* line;
    IExpenseLineData& data;
    ComPtr<IJobKindData> jobKinds;
    ComPtr<ICoefficient> coefficients;
    TakenJobKindFactors taken;
    /// The rate that the lines before it belong to; -1 for none.
    int32_t currentRate;
};

namespace PastedLines {

/// Its indices dropped, its machinists graded, its copied identity cleared, its job kinds relinked; the
/// lines after it belong to it.
int32_t Rate(CExpenseMaster& master, PASTED_LINE& pasted);
int32_t MaterialResource(CExpenseMaster& master, PASTED_LINE& pasted);
int32_t MachineResource(CExpenseMaster& master, PASTED_LINE& pasted);
/// Released when the current rate carries it, else unlinked.
int32_t LabourResource(CExpenseMaster& master, PASTED_LINE& pasted);
/// A material, transport or loading line: its copied identity cleared and its job kinds relinked.
int32_t FreeMaterialLine(CExpenseMaster& master, PASTED_LINE& pasted);
int32_t MachineLine(CExpenseMaster& master, PASTED_LINE& pasted);
/// The line stays as it came; the lines after it still belong to the current rate.
int32_t LeftAsItCame(CExpenseMaster& master, PASTED_LINE& pasted);

} // namespace PastedLines
