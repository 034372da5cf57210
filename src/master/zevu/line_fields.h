#pragma once

// Reading and writing the fields of host lines for the price-index master: digit counts that honour the PI
// mode, texts and numbers of fields, optional texts, and the short notes of a rate line ("База: ...",
// "V=...", "Цед=..." and the names of its job kinds). Texts are in the thread's ANSI code page. None of these
// fails on a null line or a missing field: it does nothing, or answers as it says.

#include <cstdint>
#include <string>

class CExpenseMasterPI;
struct IFormLine;

/// Sets up every rate line again, with the PI mode off.
void SetupAllExpenseLines(CExpenseMasterPI& master);
/// Files an optional text of a line's field.
void SetPriceIndexText(CExpenseMasterPI& master, int32_t lineId, int32_t field, const std::string& text);
/// Writes the field's shown text back (quietly; "0" when it shows none) and files the note as its optional
/// text.
void RefreshCellTextAndNote(CExpenseMasterPI& master, IFormLine* line, int32_t field,
                            const std::string& note);
/// Takes the field's number into `target` when it differs, and tells the document.
void SyncCellNumber(CExpenseMasterPI& master, double& target, IFormLine* line, int32_t field);
/// The same for a field that shows a percentage of `target`.
void SyncCellPercent(CExpenseMasterPI& master, double& target, IFormLine* line, int32_t field);
/// The field's first value as text, and whether its first state holds; false with `text` unchanged when the
/// field gives no value.
bool GetCellText(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& text);
/// The field's second value as text, when its second state holds.
void GetCellTextChecked(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& text);
/// Puts "V=<field text>" in front of the note when the table explains quantities.
void FormatVolumeNote(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& note);
void SetCellText(IFormLine* line, int32_t field, const std::string& text);
/// Writes a number as the field's text unless it shows the same once rounded, or the field refuses numbers
/// in the PI mode.
void SetCellValue(CExpenseMasterPI& master, IFormLine* line, int32_t field, double value);
void CopyCellValue(IFormLine* line, int32_t field);
void ClearCellText(IFormLine* line, int32_t field);
/// Hands the field the digit count of GetCellDigits; answers it.
int32_t UpdateCells(CExpenseMasterPI& master, IFormLine* line, int32_t field, int32_t digits);
/// `digits` when the field shows a value in its first state and the PI mode is on; else -1.
int32_t GetCellDigits(CExpenseMasterPI& master, IFormLine* line, int32_t field, int32_t digits);
/// Writes a number quietly; a formula field that still shows "0" also gets it as its formula text.
void SetLineNumber(CExpenseMasterPI& master, IFormLine* line, int32_t field, double value);
/// Puts "База: <base name>" in front of the note when the document names bases.
void FormatBaseNote(CExpenseMasterPI& master, std::string& note, IFormLine* line);
/// The note of a rate's volume and unit price, with its job kinds and its base.
std::string FormatPriceNote(CExpenseMasterPI& master, IFormLine* line, int32_t volumeField,
                            int32_t priceField);
void BuildLineNote(CExpenseMasterPI& master, IFormLine* line, int32_t fieldA, int32_t fieldB);
/// Adds the names of the line's job kinds that the options show; false when they show none.
bool GetLineJobKindText(CExpenseMasterPI& master, std::string* text, IFormLine* line);
/// Removes one ";" from the end.
void TrimTrailingSemicolon(std::string& text);
