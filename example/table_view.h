#pragma once

// The table as the estimator reads it: a line of text for each line of the table and for each resource of
// a rate, and the estimate's totals.

#include "host/master_protocol.h"

#include <string>
#include <vector>

namespace example {

/// The text rows of the table, in its order.
std::vector<std::wstring> TableRows(CQVKMaster& table);

/// The totals of the table, by cost item, in roubles.
struct Totals
{
    double direct = 0;
    double wages = 0;
    double machines = 0;
    double materials = 0;
    /// Materials that the rates' prices leave out, such as a material line of its own: outside the direct
    /// costs unless the table is told to sum them.
    double unaccountedMaterials = 0;
    double transport = 0;
    bool operator==(const Totals&) const = default;
};

Totals TotalsOf(CQVKMaster& table);
std::vector<std::wstring> TotalRows(const Totals& totals);

} // namespace example
