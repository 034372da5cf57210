#pragma once

// The damages done to a user coefficient base, and the case that opens each through the coefficients page of
// a rate, as a user does who stores a coefficient in the base: the page must say once that it could not, and
// leave the file as it was, or, when what is left is still a whole file, store the coefficient in it.

#include "damage/damage_cases.h"
#include "devhost/host/host.h"

#include <string>
#include <vector>

namespace damage {

/// The streams of a user coefficient base of three coefficients, as the module writes one.
Streams SampleCoefficientFile();

/// Runs one case of Place::CoefficientFile; its faults, none when it went well.
void RunCoefficientFileCase(const DamageCase& damage, bool verbose, devhost::Host& host,
                            std::vector<std::string>& faults);

} // namespace damage
