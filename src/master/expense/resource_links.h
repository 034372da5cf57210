#pragma once

// Which resource of which rate a resource line shows: the rate's line id and the resource's number. A
// detached line shows none: rate -1, number 0.

#include <windows.h>

#include <cstdint>

class CExpenseMaster;
struct IFormLine;

struct RESOURCE_LINK
{
    int32_t rateId = -1;
    int16_t position = 0;
};

/// The link of a resource line of the given kind; nothing for a line without its resource record, or whose
/// record is not of the size of its kind.
bool ReadResourceLink(IFormLine* line, int32_t kind, RESOURCE_LINK& link);
/// Detaches a resource line of the given kind.
void DetachResourceLine(IFormLine* line, int32_t kind);

/// For the rebuild of resource lines: a resource line of machines or labour, resp. of materials, that has no
/// resource or shows one of `rateId` loses its data; any other is detached. E_FAIL for a line that is no
/// rate-data line.
HRESULT ClearOrDetachResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId);
HRESULT ClearOrDetachMaterialResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId);
