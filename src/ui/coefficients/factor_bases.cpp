#include "ui/coefficients/factor_bases.h"

#include "common/registry_key.h"
#include "common/text.h"
#include "platform/wait_cursor.h"
#include "ui/coefficients/factor_browser_model.h"

namespace {

constexpr char kBrowserKey[] = "FactorDatabase";
constexpr char kPlacementValue[] = "Placement";
constexpr char kFilterKey[] = "FactorDatabase\\Filter";

std::string HistoryValueName(size_t index)
{
    return StrFormat("%02d", static_cast<int>(index));
}

} // namespace

std::vector<EXPENSE_FACTOR> CFactorBaseFile::Load()
{
    std::vector<EXPENSE_FACTOR> records;
    m_status = ReadFactorFile(m_path, records);
    return records;
}

bool CFactorBaseFile::Save(const std::vector<EXPENSE_FACTOR>& records) const
{
    if (!MayRewriteBase(m_status))
        return false;
    const CWaitCursor wait;
    return WriteFactorFile(m_path, records) == FactorFileStatus::Ok;
}

std::string ListEditorBasePath(const std::string& folder)
{
    return folder + "\\" + kListEditorBaseFile;
}

namespace FactorBrowserSettings {

std::optional<WINDOWPLACEMENT> ReadPlacement()
{
    const CUniRegistryKey key(MakeRegSectionPath(kBrowserKey));
    DWORD size = 0;
    WINDOWPLACEMENT placement{};
    // A value of another size is no placement of ours: a shorter one would leave part of it unread.
    if (!key.ReadBinary(kPlacementValue, &size, 0) || size != sizeof placement ||
        !key.ReadBinary(kPlacementValue, &placement, sizeof placement) ||
        placement.length != sizeof placement)
        return std::nullopt;
    return placement;
}

void WritePlacement(const WINDOWPLACEMENT& placement)
{
    CUniRegistryKey(MakeRegSectionPath(kBrowserKey), KeyMode::Write)
        .WriteBinary(kPlacementValue, &placement, sizeof placement);
}

std::vector<std::string> ReadHistory()
{
    const CUniRegistryKey key(MakeRegSectionPath(kFilterKey));
    std::vector<std::string> items;
    for (size_t i = 0; i < CFilterHistory::kFilterHistorySize; ++i) {
        std::string item = key.GetString(HistoryValueName(i).c_str());
        if (!item.empty())
            items.push_back(std::move(item));
    }
    return items;
}

void WriteHistory(const std::vector<std::string>& items)
{
    CUniRegistryKey key(MakeRegSectionPath(kFilterKey), KeyMode::Write);
    for (size_t i = 0; i < items.size() && i < CFilterHistory::kFilterHistorySize; ++i)
        key.WriteString(HistoryValueName(i).c_str(), items[i]);
}

} // namespace FactorBrowserSettings
