#pragma once

// What one host line hands to another when a line is copied.

struct IFormLine;
struct IUnknown;

/// Every numbered field of the source into the field of the same id of the destination: a field that holds
/// an object hands it over, any other is assigned. Fields the destination lacks are passed over.
void CopyLineProperties(IFormLine* source, IFormLine* destination);

/// Gives the destination the source's cell attributes and line value. Nothing happens when either is no
/// line, or when the source's attributes cannot be read: the destination then stays as it was.
void CopyLineCellAttributes(IUnknown* source, IUnknown* destination);
