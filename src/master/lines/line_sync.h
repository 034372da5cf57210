#pragma once

// Taking what the user typed into a line's field back into the line's record. Each tells the document once
// about a value that changed, and not at all about one that stayed.

#include <cstdint>
#include <span>

class CExpenseMaster;
struct IFormLine;

/// Copies the field's text into the record's buffer when it differs, cut to fit; true when it did.
bool SyncLineText(CExpenseMaster& master, std::span<wchar_t> stored, IFormLine* line, int32_t field);
/// The same for a number, which differs only beyond the relative tolerance of IsNearlyEqual.
bool SyncLineDouble(CExpenseMaster& master, double& stored, IFormLine* line, int32_t field);
