#pragma once

#include "master/base/property_table.h"

/// The properties of every expense master, in the order the host lists them.
CPropertyTable::Table ExpenseMasterPropertyTable();

/// The kinds of estimate cost that property 124 offers, by key.
namespace CostKind {
enum : int32_t
{
    Undefined = 0,
    Construction = 1,
    Montage = 2,
    Equipment = 3,
    Other = 4,
};
} // namespace CostKind

struct COST_KIND_CHOICE
{
    int32_t iKey;
    const wchar_t* pCaption;
};
extern const COST_KIND_CHOICE kCostKindChoices[5];
