#pragma once

#include "platform/data_exchange.h"

#include <optional>
#include <string>

/// Up to 15 significant digits, with the user's decimal separator.
std::string FormatUserNumber(double value);

/// With `digits` decimals (0 to 15; others are taken as the nearest), as money is shown, and the user's
/// decimal separator.
std::string FormatUserFixed(double value, int digits);

/// The finite number that is the whole text, blanks around it apart. '.' and ',' both separate decimals.
std::optional<double> ParseUserNumber(const std::string& text);

/// Exchanges a number with an edit. On saving, the edit's separator becomes the user's, and a text that is no
/// number is refused. An untouched text leaves the value as it is, with the digits that were not shown.
void DDX_TextLocaleDouble(CDataExchange& exchange, int id, double& value);
