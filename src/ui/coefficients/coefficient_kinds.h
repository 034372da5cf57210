#pragma once

// What the coefficient dialogs know of the kinds of coefficients: their weights, their names in the type
// combo of each page mode, when two records are the same coefficient, how a value is shown and read back,
// and the text of an entry of the page's list. Nothing here has a window.

#include "host/expense_factor.h"

#include <initializer_list>
#include <map>
#include <string>

/// The kind that only the coefficient dialogs know: the territorial coefficient.
inline constexpr int SI_TERRITORIAL = kExternalPartFactorType;

/// Whether `type` is one of `types`.
bool IsOneOf(int type, std::initializer_list<int> types);

/// The kinds of lines the coefficients page edits.
enum class CoeffPageMode : int
{
    Rates = 1,
    FactorLines = 2,
    Resources = 3,
};

/// The weight that orders every coefficient list of the dialogs, the heavier first.
int FactorKindWeight(int type);

/// The names that the type combo offers, by code. `mtsn` is a page of the MTSN master; `baseKinds` adds the
/// kinds of base prices.
std::map<int, std::string> KindNames(CoeffPageMode mode, bool mtsn, bool baseKinds);
/// Whether the page shows the check box of the lines' state flag.
bool ShowsLineStateBox(CoeffPageMode mode, bool mtsn);

/// The name "<Новый Коэффициент>" record that a new entry of the list starts from.
EXPENSE_FACTOR MakeNewEntryFactor();
/// The pseudo-record that stands for the coefficients already applied to several lines.
EXPENSE_FACTOR MakeAppliedFactorsEntry();

/// Two records that describe the same coefficient: the same type, the multipliers that the kind uses, code,
/// name and, except in the MTSN comparison for its kinds, the reason.
bool SameFactor(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b);
/// The MTSN comparison: set once a page of the MTSN master opened the selection window, for the process.
void SetMtsnFactorComparison();
bool IsMtsnFactorComparison();

/// A multiplier as the dialogs show it: six decimals at most, the user's separator, and for a record in
/// percent form (`LF_PERCENT`) times 100 followed by "%".
std::string FormatFactorValue(double value, bool percent);
/// Reads a typed value into `value`: "." and "," are both taken as the separator. True when the text is in
/// percent form; the value is then divided by 100. A text without a number reads as 1.0. False for a null
/// `value`, which stays untouched.
bool ParseFactorValue(const std::string& text, double* value);

/// The text of an entry of the page's list: name, values and reason, one per line.
std::wstring BuildEntryText(const EXPENSE_FACTOR& factor);

/// The template of the sub-dialog that shows records of the type; 0 for the types that keep the sub-dialog
/// shown before.
int SubDialogTemplateOf(int type);

/// Whether a coefficient of kind `b` may stand where one of kind `a` stands. Not symmetric.
bool AreKindsCompatible(int a, int b);
