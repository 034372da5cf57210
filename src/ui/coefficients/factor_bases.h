#pragma once

// The coefficient files that the list editor and the coefficient database browser keep as their bases, and
// the browser's settings. A base that exists but could not be read whole (newer, damaged, locked) is never
// written over: the records it holds would be lost.

#include "host/expense_factor.h"
#include "ui/coefficients/coefficient_files.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

/// One coefficient file read at the start and written back at the end.
class CFactorBaseFile
{
public:
    explicit CFactorBaseFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    /// The records of the file; none unless it was read whole.
    std::vector<EXPENSE_FACTOR> Load();
    FactorFileStatus LoadStatus() const { return m_status; }
    /// Writes the records when the file was read whole or does not exist yet; false when it did not.
    bool Save(const std::vector<EXPENSE_FACTOR>& records) const;

private:
    std::string m_path;
    /// Until Load nothing is known of the file, so nothing may be written over it.
    FactorFileStatus m_status = FactorFileStatus::Failed;
};

/// The list editor's own base in its folder. The editor's folder is empty, so the file lies in the root of
/// the current drive, and every list editor shares it.
std::string ListEditorBasePath(const std::string& folder);

/// The settings of the coefficient database browser, under the host application's settings.
namespace FactorBrowserSettings {
/// The window's placement as the browser left it; nothing when none is kept, or when the value kept is not
/// a placement.
std::optional<WINDOWPLACEMENT> ReadPlacement();
void WritePlacement(const WINDOWPLACEMENT& placement);
/// The filters typed last, newest first.
std::vector<std::string> ReadHistory();
void WriteHistory(const std::vector<std::string>& items);
} // namespace FactorBrowserSettings
