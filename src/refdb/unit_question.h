#pragma once

// The question that follows a resource whose unit changed: whether to recalculate its quantity, by a factor
// that the server knows.

#include "common/text.h"
#include "host/reference_server.h"

#include <string>

namespace QVEXP {

/// The texts of a resource that the question shows.
struct UnitChange
{
    std::string oldCode, oldName, oldUnit;
    std::string newCode, newName, newUnit;

    /// "Исходные данные: ... Новые данные: ...", which the server shows beside its factor.
    std::string Description() const;
};

/// Asks in a box captioned "СНБ" when the units differ other than in case, and on Yes divides `quantity` by
/// the server's factor. Failures of the server pass.
void AskUnitChange(IQVExpServer& server, const UnitChange& change, double& quantity);

/// The same for a resource record before and after a lookup.
template <class Record>
void AskUnitChange(IQVExpServer& server, const Record& before, Record& after)
{
    UnitChange change;
    change.oldCode = ToAnsi(before.wcCode);
    change.oldName = ToAnsi(before.wcName);
    change.oldUnit = ToAnsi(before.wcUnit);
    change.newCode = ToAnsi(after.wcCode);
    change.newName = ToAnsi(after.wcName);
    change.newUnit = ToAnsi(after.wcUnit);
    AskUnitChange(server, change, after.dblQuantity);
}

/// Divides the quantity by the factor that the server gives for the change; false when it gives none.
bool ApplyUnitFactor(IQVExpServer& server, const UnitChange& change, double& quantity);

/// The question of a unit change, with both units as given.
std::string UnitQuestionText(const std::string& oldUnit, const std::string& newUnit);

} // namespace QVEXP
