#pragma once

// The way into the small dialog in which the user types a coefficient of a resource that a change of base
// did not find. Tests play the user through a launcher of their own.

#include <cstdint>

class IManualFactorLauncher
{
public:
    virtual ~IManualFactorLauncher() = default;
    /// Runs the dialog modally for a coefficient of the type (SI_ codes); true, with the value typed, when
    /// the user confirmed it.
    virtual bool Run(int32_t type, double& value) = 0;
};

/// Installs the launcher, which stays the caller's, and answers the former one; without one the dialog runs.
IManualFactorLauncher* SetManualFactorLauncher(IManualFactorLauncher* launcher);

/// The value of a coefficient of the type, through the launcher installed, else through the dialog, which
/// opens with 0. The caller has made the resource library current. False when the user cancelled.
bool AskManualFactor(int32_t type, double& value);
