#pragma once

// The position numbers of a table, handed out line by line as a recalculation walks it: priced lines get
// the next number, the resource lines of a rate "position.resource", with "В" after a returnable material.
// The number is written into the line's caption field only when it differs, so that a second walk changes
// nothing.

#include <cstdint>
#include <optional>
#include <string>

struct IFormLine;
class CExpenseMaster;
class CNumberText;

class CPositionNumberer
{
public:
    /// Reads the master's numbering options: automatic numbering, resources numbered apart, and no
    /// numbers for lines that are not printed. Where the document numbers on across the cost tables of a
    /// form, the count starts from the last number of the cost table before this one.
    explicit CPositionNumberer(CExpenseMaster& master);

    /// The line about to be numbered; a section line starts no new count, the numbering runs on.
    void SetSection(IFormLine* line);
    /// Gives the current line the next position number; answers it, or 0 when the line keeps its own.
    int32_t NumberLine(bool returnable = false);
    /// Gives the current resource line its number within the position before it; answers the text
    /// written, empty when the line keeps its own.
    std::wstring FormatNumber(bool returnable);

    /// The number that the current line was found to show when it was numbered, so that it need not be read
    /// again; null when the line was not numbered or was given a new number, which the host may show
    /// otherwise than it was written.
    const std::wstring* Shown() const { return m_shown ? &*m_shown : nullptr; }

    /// The last position number handed out.
    int32_t Current() const { return m_position; }
    bool IsAutomatic() const { return m_automatic; }

private:
    bool Skips() const;
    void Write(CNumberText& text);

    IFormLine* m_line = nullptr;
    bool m_automatic;
    bool m_resourcesApart;
    bool m_skipUnprinted;
    int32_t m_position = 0;
    int32_t m_resource = 0;
    std::optional<std::wstring> m_shown;
};
