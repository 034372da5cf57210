#pragma once

#include <string>

/// Adds a position number to a text of numbers and ranges: "5-7" and 8 give "5-8", "5-8" and 10 give
/// "5-8, 10".
void AppendNumberToRangeText(std::string& list, const std::string& number);
