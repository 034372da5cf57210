#pragma once

// The pages of the MTSN master's rates and lines of coefficients: their coefficients are edited in the
// coefficient list editor, a rate's as the master spreads them over its rows.

#include <vector>

class CExpenseMaster;
struct IHostPropertySheet;

namespace MtsnPages {

/// One rate: its rate and expense pages; then the list editor of the first rate's coefficients.
void Rate(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);
/// The list editor of the first line's coefficients.
void Factor(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids);

} // namespace MtsnPages
