#pragma once

// Which resource of which rate a resource line shows: the rate's line id and the resource's number. A
// detached line shows none: rate -1, number 0.

#include <windows.h>

#include <cstdint>

class CExpenseMaster;
enum class ShownResource;
struct IFormLine;

struct RESOURCE_LINK
{
    int32_t rateId = -1;
    int16_t position = 0;
};

/// The link of a resource line that shows the given resource (the resource of its kind's row); nothing for a
/// line without its resource record, or whose record is not of the size of that resource's.
bool ReadResourceLink(IFormLine* line, ShownResource shown, RESOURCE_LINK& link);
/// Detaches a resource line that shows the given resource.
void DetachResourceLine(IFormLine* line, ShownResource shown);

/// For the rebuild of resource lines: a resource line of machines or labour, resp. of materials, that has no
/// resource or shows one of `rateId` loses its data; any other is detached. E_FAIL for a line that is no
/// rate-data line.
HRESULT ClearOrDetachResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId);
HRESULT ClearOrDetachMaterialResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId);
