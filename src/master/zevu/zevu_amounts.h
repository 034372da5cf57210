#pragma once

#include <cstdint>

/// The table keeps its money in thousand roubles and hands amounts out in roubles: a money amount times
/// 1000. Labour hours (types 6, 7 and 29) and types outside 0 to 45 pass unchanged.
double ScaleAmountToRoubles(int32_t amountType, double value);
