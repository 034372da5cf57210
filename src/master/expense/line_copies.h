#pragma once

// What one host line hands to another when a line is copied.

struct IFormLine;

/// Every numbered field of the source into the field of the same id of the destination: a field that holds
/// an object hands it over, any other is assigned. Fields the destination lacks are passed over.
void CopyLineProperties(IFormLine* source, IFormLine* destination);
