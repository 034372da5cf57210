// The regional master's steps of the two selections of a change of base for its rates: the base
// coefficients of overhead and profit, and the indices and norms, looked up for the rate's code in the chosen
// base. Each coefficient looked at is reported found or missing; what was found, or the neutral record where
// the user asks for it, takes the place of the rate's coefficients of that kind.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/regional_change.h"
#include "master/regional/regional_factor_groups.h"
#include "master/zevu/pi_mode_guards.h"
#include "platform/com_error.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "refdb/factor_records.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char kFoundText[] = "Для расценки \"%s - %s\" удалось найти \"%s\" в выбранной базе \"%s\"";
constexpr char kMissingText[] = "Для расценки \"%s - %s\" не удалось найти \"%s\" в выбранной базе \"%s\"";

/// The index base is asked for the coefficients of a rate at this period.
constexpr int32_t kLookupYear = 2000;
constexpr int32_t kLookupMonth = 1;

using CodeTest = bool (CExpenseMasterMsk::*)(const wchar_t*, int32_t);

/// One coefficient that a lookup looks at, in the order it looks at them.
struct LookupRow
{
    int32_t type;
    std::size_t group;
    /// Which switch selects it: the first or the second of the lookup.
    bool secondSelection;
    /// The test of its only-where option on the group's first record.
    enum class Where
    {
        Zero,
        Neutral,
        MaterialsNeutral,
        None
    } where;
    /// Null: no test of the code.
    CodeTest usedFor;
    bool keepsFlags;
    /// The winter rises have a default switch of their own.
    bool winter;
    /// Only for a rate that has the material of other costs.
    bool others;
};

using R = CExpenseMasterMsk;
using W = LookupRow::Where;

constexpr LookupRow kBaseRows[] = {
    {SI_OVERHEAD_BASE, FactorGroup::BaseOverhead, false, W::Zero, &R::UsesOverheadNorm, true, false, false},
    {SI_PROFIT_BASE, FactorGroup::BaseProfit, false, W::Zero, &R::UsesProfitNorm, true, false, false},
    {SI_MACH_SALARY_OVERHEAD_BASE, FactorGroup::BaseMachinistsOverhead, true, W::Zero,
     &R::UsesMachSalaryOverheadNorm, true, false, false},
    {SI_MACH_SALARY_PROFIT_BASE, FactorGroup::BaseMachinistsProfit, true, W::Zero,
     &R::UsesMachSalaryProfitNorm, true, false, false},
};

/// The index lookup's rows; the switches of indices and winter rises are told by the type.
constexpr LookupRow kIndexRows[] = {
    {SI_OVERHEAD, FactorGroup::Overhead, false, W::Zero, &R::UsesOverheadNorm, true, false, false},
    {SI_PROFIT, FactorGroup::Profit, false, W::Zero, &R::UsesProfitNorm, true, false, false},
    {SI_MACH_SALARY_OVERHEAD, FactorGroup::MachinistsOverhead, true, W::Zero, &R::UsesMachSalaryOverheadNorm,
     true, false, false},
    {SI_MACH_SALARY_PROFIT, FactorGroup::MachinistsProfit, true, W::Zero, &R::UsesMachSalaryProfitNorm, true,
     false, false},
    {SI_WINTER, FactorGroup::Winter, false, W::None, &R::UsesWinterRise, false, true, false},
    {SI_WINTER_MATERIAL, FactorGroup::WinterMaterials, false, W::None, &R::UsesWinterRiseOfMaterials, false,
     true, false},
    {SI_INDEXING, FactorGroup::Indexing, false, W::Neutral, &R::UsesIndexing, true, false, false},
    {SI_OTHERS, FactorGroup::Others, false, W::MaterialsNeutral, nullptr, true, false, true},
};

/// Which records an entry of the base fills: by its kind, the record and the one of machinists' wages.
struct EntryTarget
{
    int32_t kind;
    int32_t record;
    int32_t secondary;
};
constexpr EntryTarget kBaseTargets[] = {
    {SI_OVERHEAD, SI_OVERHEAD_BASE, SI_MACH_SALARY_OVERHEAD_BASE},
    {SI_PROFIT, SI_PROFIT_BASE, SI_MACH_SALARY_PROFIT_BASE},
};
constexpr EntryTarget kIndexTargets[] = {
    {SI_OVERHEAD, SI_OVERHEAD, SI_MACH_SALARY_OVERHEAD},
    {SI_PROFIT, SI_PROFIT, SI_MACH_SALARY_PROFIT},
    {SI_WINTER, SI_WINTER, -1},
    {SI_WINTER_MATERIAL, SI_WINTER_MATERIAL, -1},
    {SI_INDEXING, SI_INDEXING, -1},
    {SI_OTHERS, SI_OTHERS, -1},
};

void SetAllMultipliers(EXPENSE_FACTOR& factor, double value)
{
    for (double* multiplier : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach,
                               &factor.dblMat, &factor.dblLC, &factor.dblMachSal})
        *multiplier = value;
}

/// The working records of a lookup, by type, and which of them the base gave.
struct LookupRecords
{
    std::map<int32_t, EXPENSE_FACTOR> records;
    std::set<int32_t> found;

    void Fill(const BASE_INDEX_FACTOR& entry, const EntryTarget& target, bool indexLookup)
    {
        EXPENSE_FACTOR& record = records.at(target.record);
        EXPENSE_FACTOR* secondary = target.secondary == -1 ? nullptr : &records.at(target.secondary);
        found.insert(target.record);
        if (secondary)
            found.insert(target.secondary);
        CopyText(record.wcReason, WideView(ToWide(TextOf(entry.szName))));
        record.dwFlags = static_cast<std::uint32_t>(entry.dwFlags);
        if (secondary)
            secondary->dwFlags = record.dwFlags;
        record.dblDir = entry.dblK;
        if (entry.dwFlags & LF_DIRECT) {
            SetAllMultipliers(record, entry.dblK);
            if (secondary)
                SetAllMultipliers(*secondary, entry.dblK);
        } else {
            record.dblSal = entry.dblKSalary;
            record.dblMach = entry.dblKMachines;
            record.dblMachSal = entry.dblKMachSalary;
            record.dblMat = entry.dblKMaterials;
            record.dblLC = entry.dblKLabour;
            record.dblMachLC = entry.dblKMachLabour;
            if (secondary)
                secondary->dblDir = secondary->dblMachSal = entry.dblKMachSalary;
        }
        if (!indexLookup)
            return;
        if (record.iType == SI_WINTER) {
            record.dwFlags = (record.dwFlags & ~LF_DIRECT) | LF_COMPONENT;
            record.dblMat = 1.0;
            record.dblMat2 = 1.0;
        } else if (record.iType == SI_INDEXING && (entry.dwFlags & LF_DIRECT)) {
            const double value = record.dblDir;
            SetAllMultipliers(record, 1.0);
            record.dblMat2 = 1.0;
            record.dblDir = value;
        }
    }
};

bool PassesWhere(LookupRow::Where where, const EXPENSE_FACTOR& first)
{
    switch (where) {
    case W::Zero:
        return IsNearlyEqual(first.dblDir, 0.0);
    case W::Neutral:
        return IsNearlyEqual(first.dblSal, 1.0) && IsNearlyEqual(first.dblMach, 1.0) &&
               IsNearlyEqual(first.dblMat, 1.0);
    case W::MaterialsNeutral:
        return IsNearlyEqual(first.dblMat, 1.0);
    case W::None:
        return true;
    }
    return true;
}

ComPtr<IConflictSolution> FactorSolution(const EXPENSE_FACTOR& record)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    if (solution)
        solution->SetFactor(record.iType, &record);
    return solution;
}

/// The rate as the conflicts carry it: its record without the arrays of its resources, which stay the line's.
_EXTENDED_DATA RateCopy(const SINGLE_EXPENSE& rate)
{
    _EXTENDED_DATA copy;
    std::memset(&copy, 0, sizeof copy);
    copy.iType = RecordType::Expense;
    copy.Expense = rate;
    copy.Expense.iLabourCount = copy.Expense.iMachineCount = copy.Expense.iMaterialCount = 0;
    copy.Expense.pLabourCosts = copy.Expense.pMachines = copy.Expense.pMaterials = nullptr;
    return copy;
}

} // namespace

HRESULT CExpenseMasterMsk::SelectBaseIndirectFactorsOfExpenseLine(const BaseChangeCall& call, IFormLine* line)
{
    return ComBoundary([&] {
        if (!call.params || !call.conflicts || !call.progress || !line || !call.earlier)
            throw ECOMError(E_INVALIDARG);
        const RegionalChangeOptions options(*call.params);
        RateLookupSwitches switches{.first = options.selectBaseIndirect,
                                    .second = options.selectBaseMachIndirect,
                                    .onlyWhere = options.baseOnlyWhereZero,
                                    .keepFlags = options.baseKeepFlags,
                                    .defaultWhereMissing = options.baseDefaultWhereMissing};
        return SelectRateFactors(RateLookup::Base, switches, options.factorBaseCode, line, call.progress,
                                 call.earlier, *call.conflicts);
    });
}

HRESULT CExpenseMasterMsk::SelectIndicesAndNormsOfExpenseLine(const BaseChangeCall& call, IFormLine* line)
{
    return ComBoundary([&] {
        if (!call.params || !call.conflicts || !call.progress || !line || !call.earlier)
            throw ECOMError(E_INVALIDARG);
        const RegionalChangeOptions options(*call.params);
        RateLookupSwitches switches{.first = options.selectIndirect,
                                    .second = options.selectMachIndirect,
                                    .onlyWhere = options.indirectOnlyWhereZero,
                                    .keepFlags = options.indirectKeepFlags,
                                    .defaultWhereMissing = options.indirectDefaultWhereMissing,
                                    .index = options.selectIndex,
                                    .indexOnlyWhereNeutral = options.indexOnlyWhereNeutral,
                                    .indexKeepFlags = options.indexKeepFlags,
                                    .indexDefaultWhereMissing = options.indexDefaultWhereMissing,
                                    .winter = options.selectWinter,
                                    .winterDefaultWhereMissing = options.winterDefaultWhereMissing};
        return SelectRateFactors(RateLookup::Index, switches, options.indexBaseCode, line, call.progress,
                                 call.earlier, *call.conflicts);
    });
}

HRESULT CExpenseMasterMsk::ReportRateLookupA(IFormLine* line, const std::wstring& baseCode,
                                             ConflictList* conflicts)
{
    return ComBoundary([&] {
        if (!line || !conflicts)
            throw ECOMError(E_INVALIDARG);
        return LookUpRateFactors(RateLookup::Base, {.first = true, .second = true}, ToAnsi(baseCode), line,
                                 *conflicts);
    });
}

HRESULT CExpenseMasterMsk::ReportRateLookupB(IFormLine* line, const std::wstring& baseCode,
                                             ConflictList* conflicts)
{
    return ComBoundary([&] {
        if (!line || !conflicts)
            throw ECOMError(E_INVALIDARG);
        return LookUpRateFactors(RateLookup::Index,
                                 {.first = true, .second = true, .index = true, .winter = true},
                                 ToAnsi(baseCode), line, *conflicts);
    });
}

HRESULT CExpenseMasterMsk::SelectRateFactors(RateLookup lookup, const RateLookupSwitches& switches,
                                             const std::string& baseCode, IFormLine* line,
                                             CProgressWnd* progress, const ConflictList* earlier,
                                             ConflictList& conflicts)
{
    if (!QVEXP::GetWrapper()->GetResourceIndexingFactors)
        throw ECOMError(E_NOTIMPL);
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        throw ECOMError(E_INVALIDARG);
    progress->SetText(ToAnsi(TextOf(rate->wcCode)) + " - " + ToAnsi(TextOf(rate->wcName)));
    if (lookup == RateLookup::Base && !switches.first && !switches.second)
        return S_OK;
    // A rate that the change could not replace once is left as it is.
    static const std::set<int> rateConflicts = {ConflictKind::RateNotFound, ConflictKind::RateSeveral};
    const int32_t lineId = line->GetLineID();
    const int32_t masterId = GetMasterID();
    const int32_t formId = FormProxy().GetFormID();
    if (ChangeWalkState().Find(
            *earlier, {.kinds = &rateConflicts, .lineId = &lineId, .masterId = &masterId, .formId = &formId},
            true))
        return S_OK;
    return LookUpRateFactors(lookup, switches, baseCode, line, conflicts);
}

HRESULT CExpenseMasterMsk::LookUpRateFactors(RateLookup lookup, const RateLookupSwitches& switches,
                                             const std::string& baseCode, IFormLine* line,
                                             ConflictList& conflicts)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetResourceIndexingFactors)
        throw ECOMError(E_NOTIMPL);
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        throw ECOMError(E_INVALIDARG);
    const CPIModeGuard modeOff(PriceIndexState());
    const CRecalcSuppressGuard quiet(*this);
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    if (!list)
        throw ECOMError(E_INVALIDARG);
    const bool indexLookup = lookup == RateLookup::Index;
    if (indexLookup && !switches.first && !switches.second && !switches.index && !switches.winter)
        return S_OK;

    // The named records of the lookup's kinds, which what the base gives fills.
    const std::span<const LookupRow> rows =
        indexLookup ? std::span<const LookupRow>(kIndexRows) : std::span<const LookupRow>(kBaseRows);
    LookupRecords working;
    for (const LookupRow& row : rows)
        InitNamedFactor(row.type, working.records[row.type]);
    const std::wstring code(TextOf(rate->wcCode));
    const std::string catalogue = GetIndexCatalogueText();
    const std::wstring base = ToWide(baseCode);
    const std::vector<BASE_INDEX_FACTOR> entries =
        FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
            return facade.GetResourceIndexingFactors(ToAnsi(code).c_str(), catalogue.c_str(), kLookupYear,
                                                     kLookupMonth, base.c_str(), out);
        });
    const std::span<const EntryTarget> targets = indexLookup ? std::span<const EntryTarget>(kIndexTargets)
                                                             : std::span<const EntryTarget>(kBaseTargets);
    for (const BASE_INDEX_FACTOR& entry : entries)
        for (const EntryTarget& target : targets)
            if (target.kind == entry.iType)
                working.Fill(entry, target, indexLookup);

    CLineFactorGroups groups;
    std::vector<EXPENSE_FACTOR> unheld;
    SplitLineFactorsByKind(line, groups, &unheld);
    const bool hasOthersMaterial = HasZeroCodeMaterial2(line);
    const std::string rateCode = ToAnsi(code);
    const std::string rateName = ToAnsi(TextOf(rate->wcName));
    const std::string baseName = ChangeWalkState().BaseName(base);
    const _EXTENDED_DATA rateData = RateCopy(*rate);
    const int32_t foundKind = indexLookup ? CONFLICT_FACTOR_FOUND : CONFLICT_BASE_FACTOR_FOUND;
    const int32_t missingKind = indexLookup ? CONFLICT_FACTOR_MISSING : CONFLICT_BASE_FACTOR_MISSING;
    ConflictList collected;
    for (const LookupRow& row : rows) {
        const bool selected = row.others || row.type == SI_INDEXING ? switches.index
                              : row.winter                          ? switches.winter
                              : row.secondSelection                 ? switches.second
                                                                    : switches.first;
        if (!selected || (row.others && !hasOthersMaterial))
            continue;
        std::vector<EXPENSE_FACTOR>& group = groups.Group(row.group);
        const bool indexRow = row.type == SI_INDEXING || row.others;
        const bool onlyWhere = indexRow ? switches.indexOnlyWhereNeutral : switches.onlyWhere;
        if (row.where != W::None && onlyWhere && !group.empty() && !PassesWhere(row.where, group.front()))
            continue;
        if (row.usedFor && !(this->*row.usedFor)(code.c_str(), 0))
            continue;
        EXPENSE_FACTOR& record = working.records.at(row.type);
        const bool found = working.found.contains(row.type);
        const std::string title =
            StrFormat(found ? kFoundText : kMissingText, rateCode.c_str(), rateName.c_str(),
                      ToAnsi(TextOf(record.wcName)).c_str(), baseName.c_str());
        ComPtr<IConflictInfo> conflict =
            CreateConflictForLine(found ? foundKind : missingKind, title, row.type, rateData, "", -1, -1, -1);
        if (!conflict)
            throw ECOMError(E_OUTOFMEMORY);
        const bool keepFlags = row.keepsFlags && (indexRow ? switches.indexKeepFlags : switches.keepFlags);
        const bool defaultWhereMissing = row.winter ? switches.winterDefaultWhereMissing
                                         : indexRow ? switches.indexDefaultWhereMissing
                                                    : switches.defaultWhereMissing;
        if (found) {
            conflict->SetAttachment(FactorSolution(record).Get());
            conflict->SetSolved();
            if (!group.empty() && keepFlags)
                record.dwFlags = group.front().dwFlags;
            group.assign(1, record);
        } else if (defaultWhereMissing) {
            InitNamedFactor(row.type, record);
            group.assign(1, record);
            conflict->SetAttachment(FactorSolution(record).Get());
            conflict->SetSolved();
        }
        collected.push_back(std::move(conflict));
    }

    // The rate's list made again, group by group; a type that no group holds keeps its records after them.
    ThrowIfFailed(list->ClearFactors());
    const auto append = [&](const std::vector<EXPENSE_FACTOR>& records) {
        for (const EXPENSE_FACTOR& record : records)
            ThrowIfFailed(list->AddFactor(&record));
    };
    const bool baseGroups = FactorsKZListReserved5() == 0;
    for (std::size_t index = 0; index < CLineFactorGroups::kGroupCount; ++index) {
        const bool isBase = index == FactorGroup::BaseOverhead || index == FactorGroup::BaseProfit ||
                            index == FactorGroup::BaseMachinistsOverhead ||
                            index == FactorGroup::BaseMachinistsProfit;
        if (isBase && !baseGroups && !indexLookup)
            continue;
        if (index == FactorGroup::Others && indexLookup && !hasOthersMaterial)
            continue;
        append(groups.Group(index));
    }
    append(unheld);

    if (indexLookup || baseGroups) {
        const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
        const int32_t lineId = line->GetLineID();
        const int32_t masterId = GetMasterID();
        const int32_t formId = FormProxy().GetFormID();
        for (const ComPtr<IConflictInfo>& each : collected)
            if (ComPtr<IConflictInfo> copy =
                    CreateConflictFromSource(each.Get(), caption, lineId, masterId, formId))
                conflicts.push_back(std::move(copy));
    }
    return S_OK;
}
