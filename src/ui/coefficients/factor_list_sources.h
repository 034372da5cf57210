#pragma once

// Where the coefficient list editor takes its coefficients from and where it puts them back: the host's
// coefficient lists, and the reference database's coefficients of the line's rate.

#include "host/expense_factor.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "platform/com_ptr.h"

#include <string>
#include <vector>

/// The records of a list in their order; one that the list refuses is left out. Empty for null.
std::vector<EXPENSE_FACTOR> ReadFactorList(ICoefficient* list);

/// True when the list holds exactly these records, byte for byte; false for null and for a list whose
/// records cannot all be read.
bool IsSameFactorList(ICoefficient* list, const std::vector<EXPENSE_FACTOR>& records);

/// Gives every list that does not hold exactly these records these records, in order. Lists that hold them
/// already are not touched.
void WriteFactorLists(const std::vector<ComPtr<ICoefficient>>& lists,
                      const std::vector<EXPENSE_FACTOR>& records);

/// Whether the document lets its lines look up coefficients in the reference database; false without one.
bool AllowsFactorLookup(IUnknown* document);

/// The coefficients that the rate base holds for the rate of the line object, as new records of kind
/// SI_NONE per component; empty when the object is no rate or the facade cannot look them up. A failure
/// keeps the records found before it and shows nothing.
std::vector<EXPENSE_FACTOR> FindRateFactors(IUnknown* lineObject);

/// The indexation coefficients of the rate of the line object in the current index base, with their own
/// kinds and flags; empty under the same conditions.
std::vector<EXPENSE_FACTOR> FindRateIndexingFactors(IUnknown* lineObject, const std::string& normCode,
                                                    int month, int year);
