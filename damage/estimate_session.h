#pragma once

// The cost table of an estimate document read back as a user sees it.

#include "devhost/host/estimate_document.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

#include <msxml2.h>

#include <map>
#include <string>
#include <vector>

namespace damage {

using devhost::kLineTypeBase;

/// What a user sees of a line: its kind, its cells and the totals of its rate record, and, for a table whose
/// cells do not show them, the entries of its own record.
struct LineView
{
    int32_t kind = 0;
    std::map<int32_t, std::wstring> cells;
    std::vector<double> totals;
    std::vector<std::wstring> record;
    bool operator==(const LineView&) const = default;
};

/// Adds to the view of a line what the table's own records hold; may take figures out that the table derives.
using LineViewer = void (*)(IFormLine* line, LineView& view);

/// Prints a line as "kind 2: 5='...' 6='...'" for a report.
std::string Describe(const LineView& view);

/// The estimate document with what the damage program and the bench read back of its table.
class EstimateSession : public devhost::EstimateDocument
{
public:
    /// `lineTypeBase`: the line types of its tables are their kinds counted from there; `viewer`, if any,
    /// adds to the view of each line.
    explicit EstimateSession(int32_t lineTypeBase = kLineTypeBase, LineViewer viewer = nullptr)
        : m_lineTypeBase(lineTypeBase), m_viewer(viewer)
    {
    }

    /// A cost table opened as the host opens one whose own storage holds no lines: the lines come from the
    /// storage of its table. Answers what LoadFromDocument answered.
    bool OpenFromDocument(IStorage* own, IStorage* table);

    /// The lines of the table, in its order, as a user sees them.
    std::vector<LineView> Lines() const;
    std::vector<int32_t> LineIds() const;

    /// The table's element of a new exchange document, as the host's XML exchange writes it. Throws
    /// ECOMError when the export fails.
    ComPtr<IXMLDOMNode> ExportElement() const;
    /// The text of that element.
    std::wstring ExportXml() const;

private:
    int32_t m_lineTypeBase;
    LineViewer m_viewer;
};

} // namespace damage
