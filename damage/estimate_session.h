#pragma once

// One estimate document of the stand-in host with its form "Смета", on which cost tables of Corvant.dll are
// created through COM, opened from storages and read back as a user sees them.

#include "devhost/host/document.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

#include <map>
#include <string>
#include <vector>

namespace damage {

/// The type numbers of the module's lines begin here.
inline constexpr int32_t kLineTypeBase = 4900;

/// What a user sees of a line: its kind, its cells and the totals of its rate record.
struct LineView
{
    int32_t kind = 0;
    std::map<int32_t, std::wstring> cells;
    std::vector<double> totals;
    bool operator==(const LineView&) const = default;
};

/// Prints a line as "kind 2: 5='...' 6='...'" for a report.
std::string Describe(const LineView& view);

class EstimateSession
{
public:
    EstimateSession();
    EstimateSession(const EstimateSession&) = delete;
    EstimateSession& operator=(const EstimateSession&) = delete;
    /// Closes the document, so that every form, master and line is let go.
    ~EstimateSession();

    /// A new cost table created with CoCreateInstance, put on the form and prepared with InitNew.
    CQVKMaster& NewTable();
    /// A cost table opened as the host opens one from its own storage and the storage of its table.
    /// Answers what LoadFromDocument answered.
    bool OpenTable(IStorage* own, IStorage* table);
    /// A cost table opened as the host opens one whose own storage holds no lines: the lines come from the
    /// storage of its table. Answers what LoadFromDocument answered.
    bool OpenFromDocument(IStorage* own, IStorage* table);
    CQVKMaster& Table() const { return m_form.Master(0); }

    /// The lines of the table, in its order, as a user sees them.
    std::vector<LineView> Lines() const;
    std::vector<int32_t> LineIds() const;

    /// The table written as the host's XML exchange document writes it: the text of its element.
    /// Throws ECOMError when the export fails.
    std::wstring ExportXml() const;

    devhost::Form& Form() const { return m_form; }

private:
    ComPtr<devhost::Document> m_document;
    devhost::Form& m_form;
};

} // namespace damage
