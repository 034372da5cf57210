#pragma once

// A material picked somewhere in the estimate, to be put in place of the matching materials of other
// masters: its texts, prices, status and the price base it came from, and which statuses it may replace.

#include "host/resource_access.h"
#include "platform/com_ptr.h"

#include <cstdint>

struct EXPENSE_MATERIAL;

/// Whether a material of `status` may be replaced by a template made from a material of `sourceStatus`:
/// accounted and returnable materials only by their own kind, unaccounted materials and equipment in
/// current or base prices by each other.
bool AcceptsMaterialStatus(uint8_t sourceStatus, uint8_t status);

/// What a new template describes. Texts may be null.
struct MATERIAL_TEMPLATE_SOURCE
{
    const EXPENSE_MATERIAL* material = nullptr;
    IHostText* baseCode = nullptr;
    bool hasBlockValue = false;
    double blockValue = 0.0;
    const JOBKIND_RECORD* indexingJobKind = nullptr;
    const JOBKIND_RECORD* indirectJobKind = nullptr;
    int mode = 2;
    int sourceKind = 2;
};

/// A new template; null when its texts cannot be made.
ComPtr<IMaterialTemplate> MakeMaterialTemplate(const MATERIAL_TEMPLATE_SOURCE& source);
