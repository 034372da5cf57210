#include "ui/coefficients/coeff_page_model.h"

#include "common/line_items.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_records.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"

#include <algorithm>

namespace {

constexpr int kUserWeight = 1024;

/// The kinds of which a list holds one coefficient at most.
bool IsUniqueKind(int type)
{
    return IsOneOf(type, {SI_OVERHEAD, SI_PROFIT, SI_INDEXING}) ||
           (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_OTHERS);
}

/// The line's coefficients; a record the line does not hand out is skipped.
std::vector<EXPENSE_FACTOR> FactorsOfLine(ICoefficient& line)
{
    std::vector<EXPENSE_FACTOR> factors;
    const int32_t count = line.GetCount();
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (SUCCEEDED(line.GetFactor(index, &factor)))
            factors.push_back(factor);
    }
    return factors;
}

bool HasStateFlag(ICoefficient& line)
{
    const ComPtr<IFormLine> formLine = QueryAs<IFormLine>(&line);
    return formLine && (formLine->GetCalcFlags() & LineFlag::OwnCorrections) != 0;
}

/// The record with its application mode replaced.
EXPENSE_FACTOR WithMode(EXPENSE_FACTOR factor, std::uint32_t replaced, std::uint32_t mode,
                        std::uint32_t source)
{
    factor.dwFlags = (factor.dwFlags & ~replaced) | mode | source;
    return factor;
}

} // namespace

CCoeffPageModel::CCoeffPageModel(COEFF_PAGE_SETUP setup) : m_setup(std::move(setup))
{
    if (!m_setup.lines.empty() && m_setup.lines.front())
        m_capabilities = m_setup.lines.front()->GetCapabilities();
    m_capabilities = (m_capabilities | m_setup.capabilitiesAdded) & ~m_setup.capabilitiesRemoved;
    m_kindNames = ::KindNames(m_setup.mode, m_setup.mtsnMaster != nullptr, OffersBaseKinds());
}

CCoeffPageModel::~CCoeffPageModel() = default;

bool CCoeffPageModel::OffersBaseKinds() const
{
    return m_setup.baseSource && m_setup.baseSource->Reserved5() == 0;
}

void CCoeffPageModel::Initialize()
{
    m_entries.clear();
    m_selected = -1;
    std::vector<ComPtr<ICoefficient>>& lines = m_setup.lines;
    if (lines.size() == 1 && lines.front()) {
        ICoefficient& line = *lines.front().Get();
        for (const EXPENSE_FACTOR& factor : FactorsOfLine(line))
            AddEntry(-1, factor, /*append=*/true, /*select=*/true);
        m_lineState = HasStateFlag(line) ? LineState::Set : LineState::Clear;
        const ComPtr<IFormLine> formLine = QueryAs<IFormLine>(&line);
        m_rateBaseCode = GetLineItemBaseCode(formLine.Get());
        if (const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(&line))
            if (const SINGLE_EXPENSE* rate = data->GetExpense()) {
                m_rateCode = TextOf(rate->wcCode);
                m_rateName = TextOf(rate->wcName);
            }
    } else {
        int withState = 0;
        bool anyFactor = false;
        for (const ComPtr<ICoefficient>& line : lines) {
            for (const EXPENSE_FACTOR& factor : FactorsOfLine(*line.Get())) {
                m_appliedKinds.insert(factor.iType);
                anyFactor = true;
            }
            withState += HasStateFlag(*line.Get()) ? 1 : 0;
        }
        if (!lines.empty() && withState == static_cast<int>(lines.size()))
            m_lineState = LineState::Set;
        else if (!lines.empty() && withState == 0)
            m_lineState = LineState::Clear;
        else {
            m_lineState = LineState::Mixed;
            m_lineStateThreeWay = true;
        }
        if (anyFactor)
            AddEntry(0, MakeAppliedFactorsEntry(), /*append=*/false, /*select=*/true);
    }
    Select(m_entries.empty() ? -1 : 0);
}

EXPENSE_FACTOR* CCoeffPageModel::Entry(int index) const
{
    return index >= 0 && index < Count() ? m_entries[index].get() : nullptr;
}

std::vector<EXPENSE_FACTOR> CCoeffPageModel::Entries() const
{
    std::vector<EXPENSE_FACTOR> records;
    records.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        records.push_back(*entry);
    return records;
}

bool CCoeffPageModel::HoldsAppliedEntry() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->iType == SI_FAKE; });
}

int CCoeffPageModel::WeightAt(int index) const
{
    return FactorKindWeight(m_entries[index]->iType);
}

int CCoeffPageModel::InsertAt(int index, std::unique_ptr<EXPENSE_FACTOR> factor, bool select)
{
    index = std::clamp(index, 0, Count());
    m_entries.insert(m_entries.begin() + index, std::move(factor));
    if (select)
        m_selected = index;
    else if (m_selected >= index)
        ++m_selected;
    return index;
}

int CCoeffPageModel::AddEntry(int index, const EXPENSE_FACTOR& factor, bool append, bool select, bool atIndex)
{
    const int weight = FactorKindWeight(factor.iType);
    const auto endOfWeight = [&] {
        int position = 0;
        while (position < Count() && WeightAt(position) >= weight)
            ++position;
        return position;
    };
    int position = 0;
    if (append) {
        position = endOfWeight();
    } else if (factor.iType == SI_TECH_UNIT) {
        position = std::clamp(index, 0, Count());
        while (position > 0 && WeightAt(position - 1) < kUserWeight)
            --position;
        while (position < Count() && WeightAt(position) > kUserWeight)
            ++position;
    } else if (atIndex) {
        position = index;
    } else if (m_selected >= 0 && WeightAt(m_selected) == weight) {
        position = m_selected;
    } else {
        position = endOfWeight();
    }
    return InsertAt(position, std::make_unique<EXPENSE_FACTOR>(factor), select);
}

int CCoeffPageModel::AddNewEntry(int index)
{
    int position = std::clamp(index, 0, Count());
    while (position > 0 && WeightAt(position - 1) < kUserWeight)
        --position;
    while (position < Count() && WeightAt(position) > kUserWeight)
        ++position;
    return InsertAt(position, std::make_unique<EXPENSE_FACTOR>(MakeNewEntryFactor()), /*select=*/true);
}

void CCoeffPageModel::RemoveEntry(int index)
{
    const EXPENSE_FACTOR* removed = Entry(index);
    if (!removed)
        return;
    const auto mark = [&](std::vector<MARKED_FACTOR>& marks, int value) {
        const auto found = std::find_if(marks.begin(), marks.end(), [&](const MARKED_FACTOR& m) {
            return SameFactor(m.factor, *removed);
        });
        if (found != marks.end())
            found->mark = value;
    };
    mark(m_removeMarks, 1);
    mark(m_applyMarks, 0);
    m_entries.erase(m_entries.begin() + index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

void CCoeffPageModel::RemoveTakenOut(const std::vector<EXPENSE_FACTOR>& takenOut)
{
    for (const EXPENSE_FACTOR& factor : takenOut) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const auto& entry) { return SameFactor(*entry, factor); });
        if (found == m_entries.end())
            continue;
        const int index = static_cast<int>(found - m_entries.begin());
        m_entries.erase(found);
        if (m_selected == index)
            m_selected = -1;
        else if (m_selected > index)
            --m_selected;
    }
}

void CCoeffPageModel::MoveEntry(int from, int to)
{
    if (!Entry(from) || !Entry(to))
        return;
    std::swap(m_entries[from], m_entries[to]);
    if (m_selected == from)
        m_selected = to;
    else if (m_selected == to)
        m_selected = from;
}

bool CCoeffPageModel::CanUseType(int type) const
{
    if (!IsUniqueKind(type))
        return true;
    const int self = m_selected >= 0 ? m_selected : 0;
    for (int index = 0; index < Count(); ++index)
        if (index != self && m_entries[index]->iType == type)
            return false;
    return !m_appliedKinds.contains(type);
}

bool CCoeffPageModel::ChangeType(int type)
{
    EXPENSE_FACTOR* entry = Entry(m_selected);
    if (!entry || entry->iType == SI_FAKE || !CanUseType(type))
        return false;
    entry->iType = type;
    const int weight = FactorKindWeight(type);
    const int index = m_selected;
    int target = index;
    if (index > 0 && WeightAt(index - 1) < weight) {
        while (target > 0 && WeightAt(target - 1) < weight)
            --target;
    } else if (index + 1 < Count() && WeightAt(index + 1) > weight) {
        while (target + 1 < Count() && WeightAt(target + 1) > weight)
            ++target;
    }
    if (target != index) {
        std::unique_ptr<EXPENSE_FACTOR> moved = std::move(m_entries[index]);
        m_entries.erase(m_entries.begin() + index);
        m_selected = -1;
        InsertAt(target, std::move(moved), /*select=*/true);
    }
    return true;
}

std::vector<EXPENSE_FACTOR> CCoeffPageModel::TemplateRecords() const
{
    std::vector<EXPENSE_FACTOR> records;
    for (const auto& entry : m_entries)
        if (entry->iType != SI_FAKE) {
            records.push_back(*entry);
            records.back().dwFlags &= ~LF_JOBKIND_INDICIAL;
        }
    return records;
}

void CCoeffPageModel::LoadTemplate(const std::vector<EXPENSE_FACTOR>& records)
{
    m_entries.clear();
    m_selected = -1;
    std::vector<EXPENSE_FACTOR> ordered;
    // The entry of the coefficients applied to several lines is the page's own, never a template's.
    std::copy_if(records.begin(), records.end(), std::back_inserter(ordered),
                 [](const EXPENSE_FACTOR& f) { return f.iType != SI_FAKE; });
    SortFactorsByKind(ordered);
    for (const EXPENSE_FACTOR& factor : ordered)
        AddEntry(-1, factor, /*append=*/true, /*select=*/false);
    Select(m_entries.empty() ? -1 : 0);
}

std::string CCoeffPageModel::UserBasePath() const
{
    return ::UserBasePath(m_setup.templateFolder, IsMtsn());
}

FactorFileStatus CCoeffPageModel::SaveToUserBase()
{
    const EXPENSE_FACTOR* entry = Entry(m_selected);
    const std::string path = UserBasePath();
    if (!entry || path.empty())
        return FactorFileStatus::Failed;
    std::vector<EXPENSE_FACTOR> base;
    const FactorFileStatus read = ReadFactorFile(path, base);
    if (!MayRewriteBase(read))
        return read;
    if (std::none_of(base.begin(), base.end(),
                     [&](const EXPENSE_FACTOR& f) { return SameFactor(f, *entry); }))
        base.push_back(*entry);
    return WriteFactorFile(path, base);
}

bool CCoeffPageModel::FirstLineHasState() const
{
    return !m_setup.lines.empty() && m_setup.lines.front() && HasStateFlag(*m_setup.lines.front().Get());
}

void CCoeffPageModel::ReloadJobKindLists(bool indexingChanged, bool indirectChanged)
{
    const JobKindSources& sources = m_setup.sources;
    if (indexingChanged) {
        m_setup.indexing.clear();
        if (!LoadJobKindIndexingFactors(sources.priceZone, sources.year, sources.month,
                                        m_setup.indexingJobKind, m_setup.indexing, sources.indexBase))
            m_setup.indexing.clear();
    }
    if (!indirectChanged)
        return;
    const bool state = FirstLineHasState();
    m_setup.indirectNorms.clear();
    if (!state) {
        m_setup.indirectCorrections.clear();
        m_setup.correctionFactors.clear();
    }
    if (!m_setup.baseSource)
        return;
    const bool baseKinds = OffersBaseKinds();
    const JOBKIND_RECORD& jobKind = m_setup.indirectJobKind;
    if (!LoadJobKindIndirectNorms(sources.normSet, sources.normYear, jobKind, m_setup.indirectNorms,
                                  baseKinds, sources.indirectBase))
        m_setup.indirectNorms.clear();
    if (state)
        return;
    const CJobKindUsedFactors current(m_setup.currentCorrections);
    if (!LoadJobKindIndirectCorrections(sources.normSet, sources.normYear, jobKind,
                                        m_setup.indirectCorrections, current.Empty() ? nullptr : &current,
                                        false, sources.indirectBase))
        m_setup.indirectCorrections.clear();
    if (!LoadJobKindCorrectionFactors(sources.normSet, sources.normYear, jobKind.iID,
                                      m_setup.correctionFactors, sources.indirectBase, baseKinds))
        m_setup.correctionFactors.clear();
    if (baseKinds) {
        const CJobKindUsedFactors base(m_setup.baseCorrections);
        std::vector<EXPENSE_FACTOR> baseCorrections;
        if (LoadJobKindIndirectCorrections(sources.normSet, sources.normYear, jobKind, baseCorrections,
                                           base.Empty() ? nullptr : &base, true, sources.indirectBase))
            m_setup.indirectCorrections.insert(m_setup.indirectCorrections.end(), baseCorrections.begin(),
                                               baseCorrections.end());
    }
}

void CCoeffPageModel::RemoveWhere(std::uint32_t flag)
{
    std::erase_if(m_entries, [&](const auto& entry) { return (entry->dwFlags & flag) != 0; });
    m_selected = -1;
}

void CCoeffPageModel::ApplyJobKinds(const JOBKIND_RECORD& indexing, bool indexingVariant,
                                    const JOBKIND_RECORD& indirect, bool indirectVariant,
                                    bool indexingChanged, bool indirectChanged)
{
    m_setup.indexingJobKind = indexing;
    m_setup.indirectJobKind = indirect;
    ReloadJobKindLists(indexingChanged, indirectChanged);
    m_selected = -1;
    if (indexingChanged)
        RemoveWhere(LF_JOBKIND_INDICIAL);
    if (indirectChanged)
        RemoveWhere(LF_JOBKIND_INDIRECT);

    const std::uint32_t options = m_setup.options;
    const bool indexRecords = (options & USE_INDICIAL) != 0;
    const bool indirectRecords = (options & USE_JOBKIND_INDIRECT) != 0;
    constexpr std::uint32_t kModes = LF_COMPONENT | LF_DIRECT | LF_FOT;
    const auto add = [&](const EXPENSE_FACTOR& factor) { AddEntry(-1, factor, false, /*select=*/true); };
    if (indexingChanged)
        for (auto it = m_setup.indexing.rbegin(); it != m_setup.indexing.rend(); ++it) {
            if (indexRecords && it->iType == SI_INDEXING)
                add(WithMode(*it, LF_COMPONENT | LF_DIRECT, indexingVariant ? LF_COMPONENT : LF_DIRECT,
                             LF_JOBKIND_INDICIAL));
            else if (indirectRecords &&
                     IsOneOf(it->iType, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}))
                add(WithMode(*it, kModes, indexingVariant ? LF_FOT : LF_DIRECT, LF_JOBKIND_INDICIAL));
        }
    if (indirectChanged) {
        std::vector<EXPENSE_FACTOR> norms = m_setup.indirectNorms;
        std::stable_sort(norms.begin(), norms.end(),
                         [](const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b) { return a.iType > b.iType; });
        for (auto it = norms.rbegin(); it != norms.rend(); ++it)
            if (indirectRecords &&
                IsOneOf(it->iType, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}))
                add(WithMode(*it, kModes, indirectVariant ? LF_FOT : LF_DIRECT, LF_JOBKIND_INDIRECT));
        const std::vector<EXPENSE_FACTOR>& corrections = m_setup.indirectCorrections;
        for (auto it = corrections.rbegin(); it != corrections.rend(); ++it)
            if (indirectRecords && it->iType >= SI_PROFIT_CORRECTION &&
                it->iType <= SI_PROFIT_BASE_CORRECTION)
                add(WithMode(*it, 0, 0, LF_JOBKIND_INDIRECT));
    }
    Select(m_entries.empty() ? -1 : 0);
}

bool CCoeffPageModel::WillRemoveApplied() const
{
    return WillRemoveApplied(m_setup.lines);
}

bool CCoeffPageModel::WillRemoveApplied(const std::vector<ComPtr<ICoefficient>>& lines) const
{
    const auto withFactors = std::count_if(lines.begin(), lines.end(),
                                           [](const auto& line) { return line && line->GetCount() > 0; });
    return withFactors >= 2 && !HoldsAppliedEntry();
}

APPLY_RESULT CCoeffPageModel::Apply(LineState state)
{
    APPLY_RESULT result;
    std::vector<ComPtr<ICoefficient>> lines = std::move(m_setup.lines);
    m_setup.lines.clear();
    // The lines keep their own coefficients whenever the list stands for them; the entry that stands for
    // them never reaches a line.
    const bool keep = HoldsAppliedEntry();
    result.removedApplied = WillRemoveApplied(lines);
    if (m_cancelApply)
        return result;
    std::vector<EXPENSE_FACTOR> records;
    for (const auto& entry : m_entries)
        if (entry->iType != SI_FAKE)
            records.push_back(*entry);

    for (const ComPtr<ICoefficient>& line : lines) {
        if (!line)
            continue;
        if (state != LineState::Mixed)
            if (const ComPtr<IFormLine> formLine = QueryAs<IFormLine>(line.Get()))
                formLine->SetCalcFlags(LineFlag::OwnCorrections,
                                       state == LineState::Set ? uint32_t{LineFlag::OwnCorrections} : 0u);
        if (lines.size() == 1)
            if (const ComPtr<IJobKindData> jobKinds = QueryAs<IJobKindData>(line.Get())) {
                jobKinds->ClearIndexingFactors();
                jobKinds->SetIndexingJobKind(&m_setup.indexingJobKind);
                for (const EXPENSE_FACTOR& factor : m_setup.indexing)
                    jobKinds->AddIndexingFactor(&factor);
                jobKinds->ClearIndirectFactors();
                jobKinds->SetIndirectJobKind(&m_setup.indirectJobKind);
                for (const EXPENSE_FACTOR& factor : m_setup.indirectNorms)
                    jobKinds->AddIndirectFactor(&factor);
                if (const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line.Get()))
                    data->SetChanged();
            }
        std::vector<EXPENSE_FACTOR> written;
        if (keep) {
            for (const EXPENSE_FACTOR& own : FactorsOfLine(*line.Get()))
                if (m_appliedKinds.contains(own.iType) &&
                    std::none_of(m_removeMarks.begin(), m_removeMarks.end(),
                                 [&](const MARKED_FACTOR& m) { return SameFactor(m.factor, own); }))
                    written.push_back(own);
            written.insert(written.end(), records.begin(), records.end());
            SortFactorsByKind(written);
        } else {
            written = records;
        }
        line->ClearFactors();
        for (const EXPENSE_FACTOR& factor : written)
            line->AddFactor(&factor);
    }
    result.written = !lines.empty();
    return result;
}
