#pragma once

// How the selection window writes a coefficient: the category and value cells of its row, the text that
// its search looks into, and the questions asked when one is checked or deleted. Narrow texts in the
// thread's ANSI code page.

#include "ui/selection/coefficient_identity.h"

#include <string>

/// The "Категория" cell: the kind's text, with " ВР" for a job kind's coefficient and " Польз." for one of
/// the user's base. `docName` is the technical part's document.
std::string FormatCategoryText(int type, int origin, const std::string& docName);

/// The "Значения" cell: label, number and "; " for each value that the kind shows.
std::string FormatValueText(const CCoeffView& view, bool mtsn);

/// The name, the values and the reason, in which a search looks.
std::string FormatSearchText(const CCoeffView& view);

/// Asked when a kind already applied on the positions is checked anew.
std::string FormatKindConflictText(int type);
/// Asked when another coefficient of the kind is chosen already.
std::string FormatAlreadyAppliedText(const CCoeffView& chosen, bool mtsn);
/// Asked when a coefficient with the same values is chosen already.
std::string FormatSimilarText(const CCoeffView& chosen);
/// Asked before a coefficient leaves the user's base.
std::string FormatRemoveFromTemplateText(const CCoeffView& coefficient);
