#pragma once

// Lines that a test puts into a table as the host places them.

#include "devhost/host/form_line.h"
#include "host/line_records.h"

#include <cstdint>

struct CQVKMaster;

/// A new line of the line type (and variant) at the end of `table`, given `data` first when there is one; a
/// line that refuses the data fails the test.
ComPtr<devhost::FormLine> AddHostLine(CQVKMaster& table, int32_t type, const _EXTENDED_DATA* data = nullptr,
                                      int32_t variant = 0);
