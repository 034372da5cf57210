#pragma once

// The records of a master's calculation settings that a recalculation hands to the calculation engine.

#include "host/calc_engine.h"

class CExpenseMaster;

/// Releases what a settings record holds: its two sets, the external-part calculator, the two job-kind
/// factor images, the three lists and the rounding service, in that order. The record stays usable.
void DestroyCalcSettings(CALC_SETTINGS& settings);

/// The settings of one run, with the references they hold released when it ends.
struct CCalcSettingsRecords
{
    CALC_SETTINGS settings{};
    CALC_SETTINGS_EX extended{};

    CCalcSettingsRecords() = default;
    CCalcSettingsRecords(const CCalcSettingsRecords&) = delete;
    CCalcSettingsRecords& operator=(const CCalcSettingsRecords&) = delete;
    ~CCalcSettingsRecords() { DestroyCalcSettings(settings); }
};

/// Fills the settings record from the master and, when `wantExtended`, the extended record too. False,
/// filling nothing, for a null settings record or a wanted extended record that is null.
bool FillCalcSettings(CExpenseMaster& master, CALC_SETTINGS* settings, CALC_SETTINGS_EX* extended,
                      bool wantExtended);
