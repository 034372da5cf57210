#pragma once

#include "master/base/property_table.h"

/// The properties of every expense master, in the order the host lists them.
CPropertyTable::Table ExpenseMasterPropertyTable();

/// The kinds of estimate cost that property 124 offers, by key.
struct COST_KIND_CHOICE
{
    int32_t iKey;
    const wchar_t* pCaption;
};
extern const COST_KIND_CHOICE kCostKindChoices[5];
