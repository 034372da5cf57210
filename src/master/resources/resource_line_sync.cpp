// What the master does with single resource lines outside the passes: an edited resource line taken back
// into its rate, the machinists' grade of a rate, and the records of rates that are gone forgotten.

#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/resources/resource_line.h"
#include "master/resources/resource_line_order.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ResourceLines;

void CResourceHooks::SetMachinistGrade(IFormLine* line, double grade)
{
    if (grade < 0.0 || !line)
        return;
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        _EXTENDED_DATA* data = line->GetData();
        if (!data || data->iType != RecordType::Expense)
            return;
        for (_EXTENDED_DATA& entry : Entries(data->Expense.iLabourCount, data->Expense.pLabourCosts)) {
            if (entry.iType == RecordType::Labour && IsMachinistCode(entry.Labour))
                entry.Labour.dblAverageGrade = grade;
        }
    });
}

bool CResourceHooks::IsMachineOrLabourResourceType(int32_t lineType)
{
    return static_cast<uint32_t>(MasterOf(*this).KindOf(lineType) - LT_OLD_GRADE) <= 3u;
}

void CResourceHooks::SyncHiddenResources()
{
    CExpenseMaster& master = MasterOf(*this);
    // The rate lines that the update's first pass found, when nothing may have changed them since: their
    // kind and whether each hidden entry of theirs kept its number need no second look.
    const CPassFacts* facts = CSharedOrder::FactsOf(master);
    const std::vector<KNOWN_RATE> known = facts ? facts->KnownRates() : std::vector<KNOWN_RATE>();
    // Both maps are kept by line id, in ascending order: each walks along the lines by id, and along the
    // known rates.
    const auto isRate = [&](CLineTree::AscendingFinder& lines, int32_t id) {
        const auto entry = lines.Find(id);
        return entry != master.Lines().end() && IsRateLine(master, entry->line.Get());
    };
    const auto knownAs = [&](std::vector<KNOWN_RATE>::const_iterator& next, int32_t id) -> const KNOWN_RATE* {
        while (next != known.end() && next->id < id)
            ++next;
        return next != known.end() && next->id == id ? &*next : nullptr;
    };
    HiddenResourceMap& hidden = master.ResourceState().m_mapHiddenResources;
    // When the map holds the entries of known rates alone, each with its number, there is nothing to drop.
    const auto kept =
        std::ranges::count_if(known, [](const KNOWN_RATE& rate) { return rate.hidden && rate.numbered; });
    CLineTree::AscendingFinder hiddenRates(master.Lines());
    auto nextHidden = known.begin();
    for (auto entry = static_cast<size_t>(kept) == hidden.size() ? hidden.end() : hidden.begin();
         entry != hidden.end();) {
        const KNOWN_RATE* rate = knownAs(nextHidden, entry->first);
        const bool isRateLine = rate || isRate(hiddenRates, entry->first);
        if (isRateLine && !(rate && rate->numbered))
            std::erase_if(entry->second, [](const RESOURCE_ENTRY& resource) { return resource.iID == -1; });
        entry = !isRateLine || entry->second.empty() ? hidden.erase(entry) : std::next(entry);
    }
    CLineTree::AscendingFinder machineRates(master.Lines());
    auto nextWages = known.begin();
    std::erase_if(master.ResourceState().m_lstExpRes, [&](const auto& entry) {
        return !knownAs(nextWages, entry.first) && !isRate(machineRates, entry.first);
    });
}

// Taking an edited resource line back into its rate.

namespace {

bool SyncBack(CExpenseMaster& master, IFormLine* line)
{
    if (!line)
        return false;
    const CResourceLine resource(master, line);
    const void* record = resource.Resource();
    if (!record)
        return false;
    ComPtr<IFormLine> rateLine;
    if (FAILED(master.GetLine(resource.Parent(), rateLine.Put())) || !rateLine)
        return true;
    const ComPtr<IExpenseLineData> rate = QueryExpenseLine(rateLine.Get());
    if (!rate)
        return true;
    void* shown = nullptr;
    size_t size = 0;
    const int16_t position = resource.Position();
    switch (resource.Shown()) {
    case ShownResource::Material: {
        EXPENSE_MATERIAL* material = nullptr;
        rate->GetMaterial(position, &material);
        shown = material;
        size = sizeof(EXPENSE_MATERIAL);
        break;
    }
    case ShownResource::Machine: {
        EXPENSE_MACHINE* machine = nullptr;
        rate->GetMachine(position, &machine);
        shown = machine;
        size = sizeof(EXPENSE_MACHINE);
        break;
    }
    default: {
        LabourCost* labour = nullptr;
        rate->GetLabour(position, &labour);
        shown = labour;
        size = sizeof(LabourCost);
        break;
    }
    }
    if (shown && std::memcmp(shown, record, size) != 0) {
        std::memcpy(shown, record, size);
        rate->SetChanged();
    }
    return true;
}

} // namespace

bool CLineSetupHooks::SyncResourceLine(IFormLine* line, int32_t)
{
    return SyncBack(MasterOf(*this), line);
}

bool CLineSetupHooks::SyncResourceBackLine(IFormLine* line, int32_t)
{
    return SyncBack(MasterOf(*this), line);
}

bool CLineSetupHooks::SyncMachineResourceLine(IFormLine* line, int32_t)
{
    return SyncBack(MasterOf(*this), line);
}

bool CLineSetupHooks::SyncLabourResourceLine(IFormLine* line, int32_t)
{
    return SyncBack(MasterOf(*this), line);
}

bool CLineSetupHooks::SyncMachinistLabourResourceLine(IFormLine* line, int32_t)
{
    return SyncBack(MasterOf(*this), line);
}
