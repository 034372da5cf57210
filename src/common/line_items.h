#pragma once

// Null-safe helpers around host lines and forms: the numbered fields and the GUID-keyed items of a line, the
// formats of its cells, form properties as texts and paths, and the rounding of a master. Failures give an
// empty text, 0, false or no change.

#include "common/text.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "host/master_protocol.h"

#include <string>

bool SetLinePropertyInt(IFormLine* line, int id, int value);
/// Gives the fields first - 1 to last - 1 the numbers first to last.
void SetLinePropertyIntSequence(IFormLine* line, int first, int last);
/// A text field is read as the number it holds, without parentheses and with either decimal separator.
/// E_POINTER for a null line or output, E_FAIL when the line has no such field.
HRESULT GetLinePropertyNumber(double* value, IFormLine* line, int id);

// The items that a line keeps under the keys of LineItem.
std::string GetLineItemBaseCode(IFormLine* line);
std::string GetLineItemPackageCode(IFormLine* line);
std::string GetLineItemBaseName(IFormLine* line);
std::string GetLineItemDbText(IFormLine* line);
/// False, with `text` untouched, when the line has no such item.
bool GetLineItemChangeText(IFormLine* line, std::string& text);
int GetLineItemInt(IFormLine* line);

void SetLineItemBaseCode(IFormLine* line, AnsiView text);
void SetLineItemPackageCode(IFormLine* line, AnsiView text);
void SetLineItemBaseName(IFormLine* line, AnsiView text);
void SetLineItemDbText(IFormLine* line, AnsiView text);
void SetLineItemChangeText(IFormLine* line, AnsiView text);
void SetLineItemInt(IFormLine* line, int value);

/// Sets the first or the second attribute of every cell of the line.
void PropagateLineValue(IUnknown* line, int value);
void PropagateLineValue2(IUnknown* line, int value);
/// Copies the format of every cell; false when a line is missing or a call fails, which stops the copy.
bool CopyLineCellFormats(IUnknown* source, IUnknown* target);

std::string GetFormPropertyText(IHostForm* form, int id);
/// Stores a changed clone of the property's value; nothing when the form has no such value.
void SetFormPropertyText(IHostForm* form, int id, AnsiView text);
/// Kept relative to the host executable, read back absolute.
std::string GetFormPropertyPath(IHostForm* form, int id);
void SetFormPropertyPath(IHostForm* form, int id, AnsiView path);

/// The value rounded by the master's rounding service; unchanged without one.
double RoundByMaster(CQVKMaster* master, double value, int digits);
