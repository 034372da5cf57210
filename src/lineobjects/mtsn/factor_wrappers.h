#pragma once

// The coefficients of the MTSN masters' lines as coefficient lists (ICoefficient). A rate's list is its
// coefficients as the master spreads them over its rows: the wrapper works on a copy and gives it back to
// the master when it is let go. A material, resource or component line shows the three multipliers of its
// component, and the others line the recalculation multiplier of the rate's other costs; those wrappers
// write into the line at once. Every change of a line's coefficients tells the document (notice 16).

#include "host/host_line.h"

class CExpenseMasterMTSNNew;

namespace lineobjects {

/// A rate's or a factor line's own list; a new wrapper over the component of a material line, a material
/// or returnable-material resource line (the winter multiplier of materials) or a component line (the plain
/// winter multiplier). E_POINTER for a null output, E_INVALIDARG for a null master or line, E_NOTIMPL for
/// another kind, E_NOINTERFACE for a rate or factor line without a list.
HRESULT CreateResourceFactorWrapper(CExpenseMasterMTSNNew* master, IFormLine* line, ICoefficient** factors);
/// A factor line's own list, or a new wrapper over a rate's coefficients.
HRESULT CreateExpenseFactorWrapper(CExpenseMasterMTSNNew* master, IFormLine* line, ICoefficient** factors);
/// A new wrapper over the others line's recalculation multiplier.
HRESULT CreateOthersFactorWrapper(CExpenseMasterMTSNNew* master, IFormLine* line, ICoefficient** factors);

} // namespace lineobjects
