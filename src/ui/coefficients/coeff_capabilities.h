#pragma once

// The capability mask of the coefficients page: which of its controls, and of its sub-dialogs' controls, a
// caller lets the user work. The page hands its mask down to every sub-dialog.

/// The bits of the capability mask.
namespace CoeffCapability {
/// New, "Добавить из базы" and the loading of a template.
inline constexpr int Add = 0x1;
/// Delete, in the page's list and in the list of applied kinds.
inline constexpr int Delete = 0x2;
/// The type combo.
inline constexpr int ChangeType = 0x10;
/// The mode buttons of an indexation coefficient.
inline constexpr int IndexMode = 0x20;
/// The mode buttons of overhead and profit.
inline constexpr int ProfitMode = 0x40;
/// The mode buttons of one value or values per component.
inline constexpr int ComponentMode = 0x100;
/// Moving an entry without a record down.
inline constexpr int MoveDownEmpty = 0x200;
inline constexpr int All = 0x3FF;
} // namespace CoeffCapability
