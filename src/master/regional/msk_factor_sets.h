#pragma once

// The coefficient sets of a regional rate: one record for each role that its lines take a coefficient of,
// the base norms of its overhead and profit apart, and the named records that start each.

#include "host/expense_factor.h"
#include "master/mtsn/expense_master_mtsn.h"

#include <cstdint>

/// The base norms of a rate: overhead and profit, on workers' and on machinists' wages.
struct BASE_COST_PROFIT_SET
{
    EXPENSE_FACTOR overhead;
    EXPENSE_FACTOR profit;
    EXPENSE_FACTOR machinistsOverhead;
    EXPENSE_FACTOR machinistsProfit;
};

/// Every record of the set a fresh one of its role's type: flags LF_COMPONENT, every multiplier 1.0 (0.0
/// when `zero`), no code or name.
void InitLineFactorSet(LINE_FACTOR_SET* set, bool zero);
void InitBaseCostProfitSet(BASE_COST_PROFIT_SET* set, bool zero);

/// Whether a coefficient of the type is a correction of the user's or of a technical part: 0, 15 and 16.
bool IsUserOrTechFactorType(int32_t type);

// The named records that start the roles: correction, recalculation, winter rises, current overhead and
// profit (their multipliers 0), other costs, and the base overhead and profit (0 as well).
void InitCorrectionFactor(EXPENSE_FACTOR* factor);
void InitRecalcFactor(EXPENSE_FACTOR* factor);
void InitWinterFactor(EXPENSE_FACTOR* factor);
void InitWinterMaterialsFactor(EXPENSE_FACTOR* factor);
void InitCurrentOverheadFactor(EXPENSE_FACTOR* factor);
void InitCurrentProfitFactor(EXPENSE_FACTOR* factor);
void InitCurrentMachSalaryOverheadFactor(EXPENSE_FACTOR* factor);
void InitCurrentMachSalaryProfitFactor(EXPENSE_FACTOR* factor);
void InitOtherCostsIndexFactor(EXPENSE_FACTOR* factor);
void InitBaseOverheadFactor(EXPENSE_FACTOR* factor);
void InitBaseProfitFactor(EXPENSE_FACTOR* factor);
void InitBaseMachSalaryOverheadFactor(EXPENSE_FACTOR* factor);
void InitBaseMachSalaryProfitFactor(EXPENSE_FACTOR* factor);
