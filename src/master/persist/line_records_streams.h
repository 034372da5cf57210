#pragma once

// Stored forms of the line records that only the line streams keep.

#include "common/stored_form.h"
#include "host/line_records.h"

template <>
struct StoredForm<TOTAL_BLOCK> : StoredWithTexts<TOTAL_BLOCK, &TOTAL_BLOCK::wcCaption>
{
};
static_assert(sizeof(TOTAL_BLOCK) == 520);
