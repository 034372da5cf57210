#pragma once

// The coefficients that a selection of rate and coefficient lines has in common, for the coefficients page
// of the selection: those of the rate's base, those its job kinds bring and the corrections of indirect
// costs, each list kept only as far as every line of the selection shares it.

#include "host/expense_factor.h"
#include "master/expense/expense_master.h"

#include <span>
#include <vector>

struct FACTOR_LIST_PAIR
{
    std::vector<EXPENSE_FACTOR> first;
    std::vector<EXPENSE_FACTOR> second;
};

struct SELECTION_FACTORS
{
    std::vector<EXPENSE_FACTOR> base;
    std::vector<EXPENSE_FACTOR> indexing;
    std::vector<EXPENSE_FACTOR> indirect;
    std::vector<EXPENSE_FACTOR> corrections;
    std::vector<EXPENSE_FACTOR> correctionFactors;
    /// The coefficient lists of the selected rate and coefficient lines, the first line's first.
    std::vector<ComPtr<ICoefficient>> lines;
    /// The first line's lists and those of the further lines.
    FACTOR_LIST_PAIR indexingPair;
    FACTOR_LIST_PAIR indirectPair;
    /// The first line's indirect-cost coefficients and the further lines' corrections for base prices.
    FACTOR_LIST_PAIR thirdPair;
    FACTOR_LIST_PAIR correctionFactorPair;
};

/// Gathers the coefficient data of the lines of these ids; with `allLines` each list is cut to what the
/// further lines share with the first.
void CollectSelectionFactors(CExpenseMaster& master, std::span<const int32_t> ids, bool allLines,
                             SELECTION_FACTORS& out);
