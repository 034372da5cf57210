#pragma once

// Names that arrive as text resolved in the reference databases: a job kind by its name, whether a name is
// a base model, and the name or a property of a base by its code. None throws or reports, nor publishes
// error information: what cannot be had is "not found" or an empty text.

#include "host/jobkind_record.h"

#include <string>

/// The indirect-cost job kind of that name; `selector` goes to the base as it is. With `inWholeBase` every
/// job kind of the base is listed and the first of exactly that name taken.
bool FindJobKindByName(const std::wstring& wantedName, const std::wstring& normSet, int selector,
                       JOBKIND_RECORD& out, const std::string& baseName, bool inWholeBase);
/// Whether a group of the base models has exactly this name.
bool IsBaseModelName(const std::wstring& name);
std::wstring GetBaseNameByCode(const std::wstring& code);
/// The first text that the base list gives for a text.
std::wstring GetBaseListText(const std::string& text);
/// The value of the base's property of exactly that name.
std::wstring GetBasePropertyText(const std::wstring& code, const std::wstring& propertyName);
/// Whether the base belongs to the second base model.
bool IsBaseModel2(const std::wstring& code);
