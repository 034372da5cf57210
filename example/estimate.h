#pragma once

// An estimate as the host keeps one: a document of the stand-in host with its form "Смета", on which one
// cost table of Corvant.dll lives. The table is always created through COM, as the host creates it, and
// driven only through the interfaces that the host holds.

#include "devhost/host/estimate_document.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

#include <string>

namespace example {

using devhost::kLineTypeBase;

/// The grid column that shows the quantity of every line, and in which the user types it.
constexpr int32_t kQuantityColumn = 5;

class Estimate
{
public:
    /// A new, empty cost table.
    void CreateTable();
    /// Fills a new table as an estimator would, from the rates and prices of the sample base, which a running
    /// devhost::ReferenceServer serves.
    void FillFromSampleBase();
    /// Opens the table of a compound file that Save wrote. Throws ECOMError when the file is no such file.
    void Open(const std::wstring& path);
    /// Makes a new table of the one that an exchange document, written by ExportXml, holds. Throws ECOMError
    /// when the file is no such document.
    void ImportXml(const std::wstring& path);

    /// Recalculates the table and lets the document deliver the notices that the table sent meanwhile.
    void Recalculate();

    /// Writes the table into a new compound file. Throws ECOMError.
    void Save(const std::wstring& path) const;
    /// Writes the table as an exchange document. Throws ECOMError.
    void ExportXml(const std::wstring& path) const;

    CQVKMaster& Table() const { return m_document.Table(); }

private:
    devhost::EstimateDocument m_document;
};

} // namespace example
