#pragma once

// Reading and writing the fields of host lines for the price-index master: digit counts that honour the PI
// mode, texts and numbers of fields, and optional texts; and the set-up of every rate line again. Texts are
// in the thread's ANSI code page. None of these fails on a null line or a missing field: it does nothing, or
// answers as it says.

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
