#pragma once

// The caption of a master's section: the numbered title that the form asks for, the section's name without
// the placeholders of missing job kinds, and the move of the master into the section of a name.

#include <optional>
#include <string>

class CExpenseMaster;
struct IHostForm;

/// The numbered title of the master's section and the section's name; false when the form gives the master
/// no section. The title is empty unless the form numbers its sections. Its format is the user's: the number
/// goes in where it says "%d", never through printf, so that no format can read what it was not given; a
/// format that had to be made safe is stored back.
bool ReadSectionCaption(CExpenseMaster& master, std::string& title, std::wstring& name);

/// What parts the two job kinds in a section name.
inline constexpr wchar_t kJobKindSeparator[] = L"; ";

/// The job kinds that a section name holds: "indexation; indirect costs".
struct SectionJobKinds
{
    std::wstring indexation;
    /// Empty where the name ends in the separator.
    std::wstring indirect;
};

/// The two job kinds of a section name, split at its last ";"; none for a name without one.
std::optional<SectionJobKinds> SplitSectionName(const std::wstring& name);

/// Without the placeholders of missing job kinds, and then without their separators.
std::wstring WithoutNoJobKind(const std::wstring& text);

/// Moves the master into the section of that name, which the form adds when it lacks it.
void MoveToSection(CExpenseMaster& master, IHostForm* form, const std::wstring& name);
