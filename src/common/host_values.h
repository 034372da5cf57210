#pragma once

// One-line reads and writes of the host's value objects: master properties, form properties and line
// fields by id. Every host object may be null, and no host failure throws: getters give their default (0,
// 0.0, an empty text, the nil GUID) and setters false or nothing.

#include "common/text.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

#include <string>

/// The value objects themselves, with a reference; null when absent.
ComPtr<IQVCellData> GetMasterProperty(CQVKMaster* master, int id);
ComPtr<IQVCellData> GetFormProperty(IHostForm* form, int id);
ComPtr<IQVCellData> GetLineProperty(IFormLine* line, int id);

// Value objects. Text setters count any success, the others only S_OK.
int GetValueInt(IQVCellData* value);
double GetValueDouble(IQVCellData* value);
/// GetDoubleAt of the value.
double GetCellDoubleAt(IQVCellData* value, int index);
std::wstring GetValueObjectText(IQVCellData* value);
bool SetValueText(IQVCellData* value, const wchar_t* text);
bool SetValueTextW(IQVCellData* value, std::wstring text);
bool SetValueDouble(IQVCellData* value, double number);
bool SetValueInt(IQVCellData* value, int number);
bool SetValueHostText(IQVCellData* value, ComPtr<IHostText> text);

// Master properties. A change is made on a clone that is handed back through SetProperty, so that the
// master tells the document; nothing is stored when the master has no value for the id.
int GetMasterPropertyInt(CQVKMaster* master, int id);
void SetMasterPropertyInt(CQVKMaster* master, int id, int value);
std::string GetMasterPropertyText(CQVKMaster* master, int id);
void SetMasterPropertyText(CQVKMaster* master, int id, const std::wstring& text);
/// False, with 1 and 1900, when the value is no date. Either output may be null.
bool GetMasterPropertyMonthYear(CQVKMaster* master, int id, int* month, int* year);
/// Takes the master out of a summary estimate: Property::InSummaryEstimate becomes 0 when it is set. An
/// unset one is not stored again.
void ClearProperty180(CQVKMaster* master);

// Form properties.
int GetFormPropertyInt(IHostForm* form, int id);
/// A text in braces is read as a GUID; any other value by its integer from the numbered GUIDs.
GUID GetFormPropertyGuid(IHostForm* form, int id);
bool GetFormPropertyMonthYear(IHostForm* form, int id, int* month, int* year);

// Line fields.
int GetLinePropertyInt(IFormLine* line, int id);
double GetLinePropertyDouble(IFormLine* line, int id);
std::wstring GetLinePropertyText(IFormLine* line, int id);
/// Whether the field's text is `text`, compared where the host keeps it; a missing field or text counts as
/// empty, as GetLinePropertyText reads it.
bool LinePropertyTextIs(IFormLine* line, int id, std::wstring_view text);
bool SetLinePropertyText(IFormLine* line, int id, const wchar_t* text);
bool SetLinePropertyTextW(IFormLine* line, int id, std::wstring text);
bool SetLinePropertyHostText(IFormLine* line, int id, ComPtr<IHostText> text);
bool SetLinePropertyDouble(IFormLine* line, int id, double value);

/// The id of the line after `position` of the enumerator; -1 when there is none or the position is null.
int GetLineSubItemInt(IEnumLines* lines, LinePosition position);

/// Whether a line is printed; 1 for null or for an object that is no line.
int GetLinePrintFlag(IUnknown* object);
void SetLinePrintFlag(IUnknown* object, int flag);

/// Bit 0 of the line's state word; a null line counts as set.
bool IsLineStateBit0Set(IFormLine* line);
void SetLineStateBit0(IFormLine* line, bool on);

/// Copies the field into the record's text when it differs, cut to fit; true when it did. The master
/// then tells the document.
bool CopyLineTextIfChanged(std::span<wchar_t> stored, IFormLine* line, int id);
/// The same for a number, which differs only beyond the relative tolerance of IsNearlyEqual.
bool CopyLineDoubleIfChanged(double& stored, IFormLine* line, int id);
