#pragma once

// Null-safe helpers around host lines, forms and value objects: the GUID-keyed items of a line, the
// formats of its cells, form properties as texts and paths, display formats of dates and the rounding of a
// master. Failures give an empty text, 0, false or no change.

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

/// The labour hours of the rate's labour entry of that code ("P", "A", "prevP"...); false when there is
/// none.
bool GetNamedValue(const SINGLE_EXPENSE* rate, const wchar_t* name, double& value);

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

/// Has the form add a section of that name, and makes the section of that name the master's; false when the
/// form lists none.
bool SelectFormItemByName(IHostForm* form, CQVKMaster* target, AnsiView name);

/// Entries of the form's lists: all of the first list, and those of the second that are defined.
int CountFormListEntries(IHostForm* form);
bool IsFormListEmpty(IHostForm* form);
int CountDefinedFormEntries(IHostForm* form);
bool HasNoDefinedFormEntries(IHostForm* form);

/// Gives a date value its display format; false for a value that is no date.
bool SetValueDisplayFormat(IQVCellData* value, WideView format);
bool SetValueDisplayFormatA(IQVCellData* value, AnsiView format);
/// The date's text in the format, computed on a clone; without a format its own text. Empty for a value
/// that is no date.
std::wstring GetValueTextInFormat(IQVCellData* value, const wchar_t* format);

/// The value rounded by the master's rounding service; unchanged without one.
double RoundByMaster(CQVKMaster* master, double value, int digits);

/// Takes the cost of `rate` × `price`, rounded to the master's unit money digits, from the materials and
/// the direct cost of the line's rate, or adds it. Nothing happens for a line that holds no rate, nor in
/// price-index mode when the amount is too small to change the materials as that mode shows them.
void ReducePositionAmounts(CQVKMaster* master, IExpenseLineData* line, double rate, double price);
void IncreasePositionAmounts(CQVKMaster* master, IExpenseLineData* line, double rate, double price);
