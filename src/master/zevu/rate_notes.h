#pragma once

// The short notes of a rate line of the price-index master: "База: ...", "V=...", "Цед=..." and the names
// of its job kinds. Texts are in the thread's ANSI code page. None of these fails on a null line or a missing
// field: it does nothing, or answers as it says.

#include <cstdint>
#include <string>

class CExpenseMasterPI;
struct IFormLine;

/// Puts "V=<field text>" in front of the note when the table explains quantities.
void FormatVolumeNote(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& note);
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
