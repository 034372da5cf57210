#pragma once

// The debug names of the coefficient kinds and of the summary-value codes.

#include <string>

/// "SI_SALARY (1)" and so on; "NO_TYPE" for a code outside the list.
std::wstring GetSummaryItemName(int code);

/// "AT_DIRECT(1)" and so on; "AT_UNKNOWN_TYPE(-1)" for a code outside the list. False only for a null
/// output.
bool GetLineTypeDebugName(std::string* name, int code);
