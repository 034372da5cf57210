#pragma once

// The property pages of the selected lines by the kind of the first: the pages step of each kind's row. The
// lines are at least one, and their ids can be opened.

#include <vector>

class CExpenseMaster;
struct IHostPropertySheet;

namespace LinePages {

/// One rate: its rate and expense pages; nothing for several.
void RateOwnPages(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
/// One rate: its rate and expense pages; every rate: the coefficients page.
void Rate(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
/// The first total's page, unless the master is of kind 4.
void Total(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
void AdditionalSum(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
void Factor(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
/// Material resources, returned materials and material lines.
void Material(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
void MachineResource(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
/// One transport line only.
void Transport(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
/// Only when every line that can be opened is of the first one's kind.
void LoadUnload(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
void Machine(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);

} // namespace LinePages
