#pragma once

// What the lines of a document that an older version stored are upgraded to, line by line in table order: the
// upgrade step of each kind's row.

#include "host/host_line.h"
#include "platform/com_ptr.h"

#include <cstdint>

class CExpenseMaster;

/// The walk of the upgrade over the lines.
struct LINE_UPGRADE
{
    /// The version that stored the document.
    uint32_t stored = 0;
    /// Stored before 4.0.0: the job kinds of the lines move to their present form.
    bool old = false;
    /// What the rates of documents before 3.5.8 held of job kinds, for the master's own job kinds.
    int32_t* counters = nullptr;
    /// The line data of the last rate that went through the upgrade of its resources.
    ComPtr<IExpenseLineData> lastRate;
    /// The nearest rate above the line: the rates stay as they are, and every line made anew takes the place
    /// of the old one.
    IFormLine* rateAbove = nullptr;
    /// A line was made anew: the table is recalculated afterwards.
    bool recreated = false;
};

namespace LineUpgrades {

void Rate(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
void Total(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
void Factor(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
void MaterialResource(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
/// Made anew before 3.5.6, but in masters of kinds 1, 3 and 6; the job kinds of the rate above before 3.5.8.
void MaterialLine(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
void ReturnedMaterialResource(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
/// Transport and loading lines: in the total before 3.5.8, made anew before 3.5.6.
void CarriageLine(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
/// Only the job kinds, for a document stored before 4.0.0.
void JobKinds(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);

} // namespace LineUpgrades
