#pragma once

// What a launcher hands the selection window besides its request: the positions it works on and the lists
// of the coefficients page that the window reads and fills.

#include "host/expense_factor.h"
#include "refdb/selection_windows.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

/// The request of a selection: the facade's parameter block under the name the window knows it by.
using SELECTION_REQUEST = JOBKIND_SELECT_PARAMS;

/// One selected position (rate): its code, the code of its reference base and the coefficients it carries.
struct SELECTION_POSITION
{
    std::string rateCode;
    std::string baseCode;
    std::vector<EXPENSE_FACTOR> factors;
};

/// A coefficient with a mark: 1 asks to take it off the positions (in the list of removals) or to put it on
/// them (in the list of additions).
struct MARKED_FACTOR
{
    EXPENSE_FACTOR factor;
    int mark;
};

namespace SelectionMode {
enum : std::uint32_t
{
    Mtsn = 0x1, ///< The coefficients follow the MTSN norms.
};
} // namespace SelectionMode

/// The state of the coefficients page that the window works on. Every pointer may be null; what it points
/// to stays the page's and must outlive the window.
struct SELECTION_CONTEXT
{
    /// The coefficients that the selected positions carry, as the page lists them.
    const std::vector<EXPENSE_FACTOR>* pRateFactors;
    /// Receives the page's coefficients that the user took off.
    std::vector<EXPENSE_FACTOR>* pRemovedFactors;
    // The coefficients of the positions' job kinds.
    std::vector<EXPENSE_FACTOR>* pJobKindIndexing;
    std::vector<EXPENSE_FACTOR>* pJobKindIndirect;
    std::vector<EXPENSE_FACTOR>* pJobKindCorrection;
    /// The winter price rises of the lines; the window makes their type-9 records per component.
    std::vector<EXPENSE_FACTOR>* pJobKindWinter;
    /// The kinds applied on the page; the window takes off those that no position keeps.
    std::set<int>* pTypesPresent;
    /// The kinds that the page offers.
    const std::set<int>* pOfferedKinds;
    int iOptions;
    /// Non-zero: the positions' base is the server's current rate base, not their own codes.
    int iCategoryOption;
    std::vector<MARKED_FACTOR>* pRemoveMarks;
    std::vector<MARKED_FACTOR>* pApplyMarks;
    /// The user's coefficient base as the page read it; null lets the window read it itself.
    const std::vector<EXPENSE_FACTOR>* pUserBase;
    /// Receives the records that the user deleted from the user base; the page writes the base itself.
    std::vector<EXPENSE_FACTOR>* pDeletedUserFactors;
    std::uint32_t dwMode; ///< SelectionMode bits.
    void* pReserved;
};
