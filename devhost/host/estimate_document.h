#pragma once

// One estimate document of the stand-in host with its form "Смета", priced from the bases of the sample
// reference data, on which cost tables of Corvant.dll are created through COM and opened from storages, as
// the host creates and opens them.

#include "devhost/host/document.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

namespace devhost {

/// The line types of the registered cost table are its line kinds counted from here.
inline constexpr int32_t kLineTypeBase = 4900;

class EstimateDocument
{
public:
    EstimateDocument();
    EstimateDocument(const EstimateDocument&) = delete;
    EstimateDocument& operator=(const EstimateDocument&) = delete;
    /// Closes the document, so that every form, master and line is let go.
    ~EstimateDocument();

    /// A new cost table created with CoCreateInstance, put on the form and prepared with InitNew.
    CQVKMaster& NewTable();
    /// A cost table opened as the host opens one from its own storage and the storage of its table.
    /// Answers what LoadFromDocument answered.
    bool OpenTable(IStorage* own, IStorage* table);
    /// The first cost table of the form.
    CQVKMaster& Table() const { return m_form.Master(0); }

    devhost::Form& Form() const { return m_form; }

private:
    ComPtr<Document> m_document;
    devhost::Form& m_form;
};

} // namespace devhost
