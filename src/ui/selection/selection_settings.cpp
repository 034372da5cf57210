#include "ui/selection/selection_settings.h"

#include "common/numbers.h"
#include "common/registry_key.h"
#include "common/text.h"

#include <algorithm>

namespace {

constexpr char kLeft[] = "JobkindAndTechpartsLeft";
constexpr char kRight[] = "JobkindAndTechpartsMaterialRight";
constexpr char kTop[] = "JobkindAndTechpartsMaterialTop";
constexpr char kBottom[] = "JobkindAndTechpartsMaterialBottom";
constexpr char kMaximized[] = "Maximized";
constexpr char kSortColumn[] = "SortColumn";
constexpr char kSortDirection[] = "SortDir";
constexpr char kInvisible[] = "Invisible";
constexpr char kFlags[] = "Flags";
constexpr char kCheckColumnKey[] = "ЧекБокс";
/// The grid keeps its cache as it is when its options are set.
constexpr DWORD kNoCacheRefill = 0x400;

CUniRegistryKey OpenKey(KeyMode mode)
{
    return CUniRegistryKey(MakeRegSectionPath(kSelectionSettingsKey), mode);
}

LONG Dword(const CUniRegistryKey& key, const char* name, LONG fallback)
{
    return static_cast<LONG>(key.GetDword(name, static_cast<DWORD>(fallback)));
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

} // namespace

RECT StoredWindowRect(const RECT& fallback, const RECT& workArea, bool fit)
{
    const CUniRegistryKey key = OpenKey(KeyMode::Write);
    RECT rect = {Dword(key, kLeft, fallback.left), Dword(key, kTop, fallback.top),
                 Dword(key, kRight, fallback.right), Dword(key, kBottom, fallback.bottom)};
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    if (rect.right == rect.left)
        rect.right = rect.left + (fallback.right - fallback.left);
    if (rect.bottom == rect.top)
        rect.bottom = rect.top + (fallback.bottom - fallback.top);
    if (fit && rect.right - rect.left > workArea.right - workArea.left) {
        rect.left = workArea.left;
        rect.right = workArea.right;
    }
    if (fit && rect.bottom - rect.top > workArea.bottom - workArea.top) {
        rect.top = workArea.top;
        rect.bottom = workArea.bottom;
    }
    const auto shift = [](LONG& low, LONG& high, LONG by) {
        low += by;
        high += by;
    };
    if (rect.left < workArea.left)
        shift(rect.left, rect.right, workArea.left - rect.left);
    if (rect.right > workArea.right)
        shift(rect.left, rect.right, workArea.right - rect.right);
    if (rect.top < workArea.top)
        shift(rect.top, rect.bottom, workArea.top - rect.top);
    if (rect.bottom > workArea.bottom)
        shift(rect.top, rect.bottom, workArea.bottom - rect.bottom);
    return rect;
}

void StoreWindowRect(const RECT& rect)
{
    CUniRegistryKey key = OpenKey(KeyMode::Write);
    key.WriteDword(kLeft, static_cast<DWORD>(rect.left));
    key.WriteDword(kRight, static_cast<DWORD>(rect.right));
    key.WriteDword(kTop, static_cast<DWORD>(rect.top));
    key.WriteDword(kBottom, static_cast<DWORD>(rect.bottom));
}

bool StoredMaximized()
{
    return OpenKey(KeyMode::Write).GetDword(kMaximized, 0) != 0;
}

void StoreMaximized(bool maximized)
{
    OpenKey(KeyMode::Write).WriteDword(kMaximized, maximized ? 1 : 0);
}

int StoredBarPosition(const char* name, int fallback)
{
    return static_cast<int>(OpenKey(KeyMode::Read).GetDword(name, static_cast<DWORD>(fallback)));
}

void StoreBarPosition(const char* name, int position)
{
    OpenKey(KeyMode::Write).WriteDword(name, static_cast<DWORD>(position));
}

std::string ColumnKeyName(const GridColumnState& column)
{
    return column.title.empty() ? kCheckColumnKey : column.title;
}

GridState RestoreGridState(GridState state)
{
    const CUniRegistryKey key = OpenKey(KeyMode::Read);
    const std::vector<std::string> hidden = Split(key.GetString(kInvisible), '|');
    std::vector<std::string> stored;
    bool anyStored = false;
    for (size_t i = 0; i < state.columns.size(); ++i) {
        GridColumnState& column = state.columns[i];
        column.width = Dword(key, ColumnKeyName(column).c_str(), column.width);
        stored.push_back(key.GetString(IntToStr(static_cast<long>(i)).c_str()));
        anyStored = anyStored || !stored.back().empty();
        column.visible =
            std::find(hidden.begin(), hidden.end(), column.title) == hidden.end() || column.title.empty();
    }
    if (anyStored)
        for (size_t position = 0; position < stored.size(); ++position) {
            const auto found =
                std::find_if(state.columns.begin(), state.columns.end(),
                             [&](const GridColumnState& c) { return ColumnKeyName(c) == stored[position]; });
            if (found == state.columns.end())
                continue;
            const size_t from = static_cast<size_t>(found - state.columns.begin());
            if (from != position) {
                GridColumnState moved = *found;
                state.columns.erase(found);
                state.columns.insert(state.columns.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(position, state.columns.size())),
                                     moved);
            }
        }
    state.sortAscending = key.GetDword(kSortDirection, 1) != 0;
    state.sortColumn = Dword(key, kSortColumn, state.sortColumn);
    state.flags = key.GetDword(kFlags, state.flags) | kNoCacheRefill;
    return state;
}

void SaveGridState(const GridState& state)
{
    CUniRegistryKey key = OpenKey(KeyMode::Write);
    std::string hidden;
    for (size_t i = 0; i < state.columns.size(); ++i) {
        const GridColumnState& column = state.columns[i];
        key.WriteDword(ColumnKeyName(column).c_str(), static_cast<DWORD>(column.width));
        key.WriteString(IntToStr(static_cast<long>(i)).c_str(), ColumnKeyName(column));
        if (!column.visible)
            hidden += (hidden.empty() ? "" : "|") + column.title;
    }
    key.WriteDword(kSortColumn, static_cast<DWORD>(state.sortColumn));
    key.WriteDword(kSortDirection, state.sortAscending ? 1 : 0);
    key.WriteString(kInvisible, hidden);
    key.WriteDword(kFlags, state.flags);
}

bool IsSameUserFactor(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b)
{
    if (a.iType != b.iType)
        return false;
    for (const double EXPENSE_FACTOR::*value :
         {&EXPENSE_FACTOR::dblDir, &EXPENSE_FACTOR::dblLC, &EXPENSE_FACTOR::dblMach,
          &EXPENSE_FACTOR::dblMachLC, &EXPENSE_FACTOR::dblMachSal, &EXPENSE_FACTOR::dblMat,
          &EXPENSE_FACTOR::dblSal, &EXPENSE_FACTOR::dblReserved})
        if (!IsNearlyEqual(a.*value, b.*value))
            return false;
    return TextOf(a.wcCode) == TextOf(b.wcCode) && TextOf(a.wcName) == TextOf(b.wcName) &&
           TextOf(a.wcReason) == TextOf(b.wcReason);
}

void RemoveDeletedUserFactors(std::vector<EXPENSE_FACTOR>& base, const std::vector<EXPENSE_FACTOR>& deleted)
{
    for (const EXPENSE_FACTOR& record : deleted) {
        const auto found = std::find_if(base.begin(), base.end(), [&](const EXPENSE_FACTOR& kept) {
            return IsSameUserFactor(kept, record);
        });
        if (found != base.end())
            base.erase(found);
    }
}
