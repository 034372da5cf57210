#pragma once

#include "platform/guid.h"

/// The one class that the host can create from this module: the cost table.
inline constexpr CLSID CLSID_ExpenseTabrelon = MakeGuid("C05B829A-7899-4DD4-8A5B-0E64A9BA7E2C");
