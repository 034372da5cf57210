// Hidden resources: what the master knows of a rate's materials and machines beyond their records, keyed by
// the resource number. The passes that keep resource lines in step keep the numbers right as resources come
// and go.

#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/resources/resource_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace ResourceLines {

namespace {

bool SameCode(const wchar_t (&a)[20], const wchar_t* b)
{
    return TextOf(a) == std::wstring_view(b, wcsnlen(b, 20));
}

/// The number of an entry that has none.
constexpr int32_t kNoNumber = -1;

bool HasEntryNumbered(const std::vector<RESOURCE_ENTRY>& entries, int32_t position)
{
    for (const RESOURCE_ENTRY& entry : entries) {
        if (entry.iID == position)
            return true;
    }
    return false;
}

/// Whether two texts of fixed arrays read alike up to their terminators. Four characters are compared at a
/// time, and a block that both texts share and that holds a terminator ends the walk; a block that differs
/// is decided character by character.
template <std::size_t N>
bool SameText(const wchar_t (&a)[N], const wchar_t (&b)[N])
{
    static_assert(sizeof(wchar_t) == 2);
    constexpr uint64_t kLow = 0x0001000100010001;
    constexpr uint64_t kHigh = 0x8000800080008000;
    std::size_t index = 0;
    for (; index + 4 <= N; index += 4) {
        uint64_t first = 0;
        uint64_t second = 0;
        std::memcpy(&first, a + index, sizeof first);
        std::memcpy(&second, b + index, sizeof second);
        if (first != second)
            break;
        // Whether any of the four characters is the terminator.
        if ((first - kLow) & ~first & kHigh)
            return true;
    }
    for (; index < N; ++index) {
        if (a[index] != b[index])
            return false;
        if (a[index] == L'\0')
            return true;
    }
    return true;
}

/// The check of the entries against one list of a rate, for a list too long to be kept aside: each entry
/// walks the list up to its resource, or up to the first resource of the kind without a number.
void CheckEntriesByWalking(std::vector<RESOURCE_ENTRY>& entries, std::span<_EXTENDED_DATA> resources,
                           int32_t kind)
{
    for (RESOURCE_ENTRY& entry : entries) {
        if (entry.iID == -1)
            continue;
        bool matched = false;
        bool stopped = false;
        for (const _EXTENDED_DATA& resource : resources) {
            // An entry of another kind in the list is no resource of it.
            if (resource.iType != kind)
                continue;
            const EXPENSE_MACHINE& record = resource.Machine;
            if (record.iPos == entry.iID) {
                if (!SameText(entry.wcCode, record.wcCode))
                    CopyText(entry.wcCode, TextOf(record.wcCode));
                matched = true;
                break;
            }
            if (record.iPos < 1) {
                stopped = true;
                break;
            }
        }
        if (!matched && !stopped && entry.iKind == kind)
            entry.iID = -1;
    }
}

} // namespace

CHiddenEntries::CHiddenEntries(CExpenseMaster& master)
    : m_map(master.ResourceState().m_mapHiddenResources), m_last(m_map.end())
{
}

std::vector<RESOURCE_ENTRY>* CHiddenEntries::Of(int32_t rateId)
{
    auto next = m_last == m_map.end() ? m_map.end() : std::next(m_last);
    m_last = next != m_map.end() && next->first == rateId ? next : m_map.find(rateId);
    return m_last == m_map.end() ? nullptr : &m_last->second;
}

const std::vector<RESOURCE_ENTRY>* CHiddenEntries::Following() const
{
    if (m_last == m_map.end())
        return nullptr;
    const auto next = std::next(m_last);
    return next == m_map.end() ? nullptr : &next->second;
}

namespace {

/// The resources of one kind of a rate that an entry may match, in list order, up to the first without a
/// number, which ends every search. Read once for all entries, since the records of a rate lie far apart.
class CCheckedList
{
public:
    /// False when the list holds more of the kind than are kept aside.
    bool Read(std::span<_EXTENDED_DATA> resources, int32_t kind)
    {
        m_kind = kind;
        for (const _EXTENDED_DATA& resource : resources) {
            if (resource.iType != kind)
                continue;
            if (m_count == kKept)
                return false;
            // Materials and machines have their number and code in the same place.
            m_kept[m_count++] = &resource.Machine;
            if (resource.Machine.iPos < 1) {
                m_stops = true;
                break;
            }
        }
        return true;
    }

    /// The entry takes the code of its resource, or loses its number when the list, of its kind, does not
    /// hold it.
    void Check(RESOURCE_ENTRY& entry) const
    {
        if (entry.iID == -1)
            return;
        for (std::size_t index = 0; index < m_count; ++index) {
            if (m_kept[index]->iPos == entry.iID) {
                if (!SameText(entry.wcCode, m_kept[index]->wcCode))
                    CopyText(entry.wcCode, TextOf(m_kept[index]->wcCode));
                return;
            }
        }
        if (!m_stops && entry.iKind == m_kind)
            entry.iID = -1;
    }

private:
    static constexpr std::size_t kKept = 32;
    int32_t m_kind = 0;
    const EXPENSE_MACHINE* m_kept[kKept];
    std::size_t m_count = 0;
    bool m_stops = false;
};

} // namespace

void CheckHiddenResources(std::vector<RESOURCE_ENTRY>* entries, const SINGLE_EXPENSE& rate)
{
    if (!entries)
        return;
    const std::span<_EXTENDED_DATA> materials = Entries(rate.iMaterialCount, rate.pMaterials);
    const std::span<_EXTENDED_DATA> machines = Entries(rate.iMachineCount, rate.pMachines);
    CCheckedList materialList;
    CCheckedList machineList;
    if (!materialList.Read(materials, RecordType::Material) ||
        !machineList.Read(machines, RecordType::Machine)) {
        CheckEntriesByWalking(*entries, materials, RecordType::Material);
        CheckEntriesByWalking(*entries, machines, RecordType::Machine);
        return;
    }
    // What one list does to an entry depends on that entry alone: each entry meets both lists in turn.
    for (RESOURCE_ENTRY& entry : *entries) {
        materialList.Check(entry);
        machineList.Check(entry);
    }
}

void NumberHiddenResources(CExpenseMaster& master, std::vector<RESOURCE_ENTRY>* entries, int32_t rateId,
                           const SINGLE_EXPENSE& rate)
{
    CResourceState& state = master.ResourceState();
    // Only entries without a number take one, and the rate's resources are read only for them: the records
    // of a large table are far apart in memory, and most rates have every entry numbered.
    const bool unnumbered = entries && HasEntryNumbered(*entries, kNoNumber);
    const auto number = [&](std::span<_EXTENDED_DATA> resources, int32_t kind) {
        if (!unnumbered)
            return;
        for (const _EXTENDED_DATA& resource : resources) {
            if (resource.iType != kind)
                continue;
            const EXPENSE_MACHINE& record = resource.Machine;
            if (HasEntryNumbered(*entries, record.iPos))
                continue;
            for (RESOURCE_ENTRY& entry : *entries) {
                if (entry.iID == kNoNumber && entry.iKind == kind &&
                    TextOf(entry.wcCode) == TextOf(record.wcCode)) {
                    entry.iID = record.iPos;
                    break;
                }
            }
        }
    };
    number(Entries(rate.iMaterialCount, rate.pMaterials), RecordType::Material);
    number(Entries(rate.iMachineCount, rate.pMachines), RecordType::Machine);

    const auto wages = state.m_lstExpRes.find(rateId);
    if (wages == state.m_lstExpRes.end() ||
        std::ranges::none_of(wages->second, [](const EXPRES_ITEM& item) { return item.iPos < 1; }))
        return;
    for (const _EXTENDED_DATA& resource : Entries(rate.iMachineCount, rate.pMachines)) {
        if (resource.iType != RecordType::Machine)
            continue;
        const EXPENSE_MACHINE& machine = resource.Machine;
        bool taken = false;
        for (const EXPRES_ITEM& item : wages->second)
            taken = taken || item.iPos == machine.iPos;
        if (taken)
            continue;
        for (EXPRES_ITEM& item : wages->second) {
            if (item.iPos < 1 && TextOf(item.wcCode) == TextOf(machine.wcCode)) {
                item.iPos = machine.iPos;
                break;
            }
        }
    }
}

void MatchHiddenResource(CExpenseMaster& master, const CResourceLine& line)
{
    if (line.Shown() == ShownResource::Labour)
        return;
    const auto found = master.ResourceState().m_mapHiddenResources.find(line.Parent());
    if (found == master.ResourceState().m_mapHiddenResources.end())
        return;
    const int16_t position = line.Position();
    for (RESOURCE_ENTRY& entry : found->second) {
        if (!SameCode(entry.wcCode, line.Code()))
            continue;
        if (entry.iID == position && entry.wcBaseCode[0] != 0) {
            const std::string baseCode = ToAnsi(TextOf(entry.wcBaseCode));
            if (GetLineBaseCode(master, line.Line()) != baseCode) {
                SetLineBaseCode(line.Line(), baseCode);
                SetLineBaseName(line.Line(), ToAnsi(TextOf(entry.wcBaseName)));
            }
        }
        if (entry.iID < 1 && !HasEntryNumbered(found->second, position))
            entry.iID = position;
    }
}

} // namespace ResourceLines
