#include "master/zevu/zevu_amounts.h"

#include "host/amount_types.h"

double ScaleAmountToRoubles(int32_t amountType, double value)
{
    switch (amountType) {
    case AT_LABOUR_COST:
    case AT_MACH_LABOUR_COST:
    case AT_UNUSED_MACH_LABOUR_COST:
        return value;
    default:
        return amountType >= 0 && amountType <= AT_TOTAL_VALUE ? value * 1000.0 : value;
    }
}
