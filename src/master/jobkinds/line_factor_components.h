#pragma once

// Setting single multipliers of the first coefficient of a type on a line. Nothing happens when the line,
// its list or a coefficient of that type is missing.

#include <cstdint>

class CExpenseMaster;

struct FACTOR_COMPONENTS
{
    const double* direct = nullptr;
    const double* wages = nullptr;
    const double* machinistWages = nullptr;
    const double* machines = nullptr;
    const double* materials = nullptr;
    const double* labour = nullptr;
    const double* machinistLabour = nullptr;
    const double* materials2 = nullptr;
};

void SetLineFactorComponents(CExpenseMaster& master, int32_t lineId, int type,
                             const FACTOR_COMPONENTS& values);
void SetLineFactorDirect(CExpenseMaster& master, int32_t lineId, int type, double value);
void SetLineFactorWage(CExpenseMaster& master, int32_t lineId, int type, double value);
void SetLineFactorMachWage(CExpenseMaster& master, int32_t lineId, int type, double value);
/// Workers' and machinists' wages alike.
void SetLineFactorWageFund(CExpenseMaster& master, int32_t lineId, int type, double value);
void SetLineFactorMachines(CExpenseMaster& master, int32_t lineId, int type, double value);
void SetLineFactorMaterial(CExpenseMaster& master, int32_t lineId, int type, double value);
void SetLineFactorLabour(CExpenseMaster& master, int32_t lineId, int type, double value);
void SetLineFactorMachLabour(CExpenseMaster& master, int32_t lineId, int type, double value);
void SetLineFactorMaterial2(CExpenseMaster& master, int32_t lineId, int type, double value);
