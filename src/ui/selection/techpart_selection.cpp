#include "ui/selection/techpart_selection.h"

#include "common/numbers.h"
#include "common/text.h"
#include "master/jobkinds/factor_records.h"
#include "ui/selection/category_catalogue.h"
#include "ui/selection/coefficient_objects.h"
#include "ui/selection/coefficient_texts.h"
#include "ui/selection/kind_groups.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr char kNotForAll[] = "Коэффициент не может быть применен для всех выбранных позиций.";

constexpr unsigned kReplaceQuestion = MB_YESNO | MB_ICONINFORMATION;
constexpr unsigned kSimilarQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr unsigned kNotice = MB_OK | MB_ICONINFORMATION;
constexpr unsigned kDeleteQuestion = MB_YESNO | MB_ICONEXCLAMATION;

/// "%" splits a search into parts that must follow each other; each part is sought from where the one
/// before it was found.
bool MatchesSearch(const std::string& text, const std::string& search)
{
    if (search.find('%') == std::string::npos)
        return search.empty() || text.find(search) != std::string::npos;
    std::vector<std::string> parts;
    std::string part;
    for (const char c : search) {
        if (c == '%') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    size_t position = 0;
    for (const std::string& piece : parts) {
        position = text.find(piece, position);
        if (position == std::string::npos)
            return false;
    }
    return true;
}

} // namespace

/// One kind per coefficient: a new one of a kind asks to replace the one chosen or applied.
struct CTechpartSelection::KindGroup
{
    std::set<int> CTechpartSelection::*kinds;
    int type;
    std::initializer_list<int> categories;
    bool correction; ///< Chosen ones are sought among the positive ids.

    bool RunsIn(int category) const
    {
        return std::find(categories.begin(), categories.end(), category) != categories.end();
    }
};

namespace {

constexpr std::initializer_list<int> kNormCategories = {Category::User, Category::UserIndirect,
                                                        Category::JobKindIndirect, Category::Applied,
                                                        Category::JobKindWinter};

} // namespace

CTechpartSelection::CTechpartSelection(CSelectionWindowState& window, AskUser ask)
    : m_window(window), m_ask(std::move(ask)), m_removeMarks(window.m_pRemoveMarks),
      m_applyMarks(window.m_pApplyMarks)
{
}

std::set<int>* CTechpartSelection::KindSet(int type)
{
    switch (type) {
    case SI_INDEXING:
        return &m_setKindIndexing;
    case SI_PROFIT:
        return &m_setKindProfit;
    case SI_PROFIT_BASE:
        return &m_setKindProfitBase;
    case SI_OVERHEAD:
        return &m_setKindOverhead;
    case SI_OVERHEAD_BASE:
        return &m_setKindOverheadBase;
    case SI_MACH_SALARY_PROFIT:
        return &m_setKindMachSalaryProfit;
    case SI_MACH_SALARY_OVERHEAD:
        return &m_setKindMachSalaryOverhead;
    case SI_MACH_SALARY_PROFIT_BASE:
        return &m_setKindMachSalaryProfitBase;
    case SI_MACH_SALARY_OVERHEAD_BASE:
        return &m_setKindMachSalaryOverheadBase;
    case SI_WINTER:
        return &m_setKindWinter;
    case SI_WINTER_MATERIAL:
        return &m_setKindWinterMaterial;
    default:
        return nullptr;
    }
}

void CTechpartSelection::SetAll(std::vector<ComPtr<IQVExpCoeff>> all)
{
    m_vecAll.clear();
    m_firstOfAll.clear();
    for (ComPtr<IQVExpCoeff>& object : all)
        AppendToAll(object.Get());
}

void CTechpartSelection::AppendToAll(IQVExpCoeff* object)
{
    m_vecAll.emplace_back(object);
    if (object)
        m_firstOfAll.emplace(object->GetId(), m_vecAll.size() - 1);
}

void CTechpartSelection::SetCategory(int category, std::vector<ComPtr<IQVExpCoeff>> objects)
{
    m_nCategory = category;
    m_vecCategory = std::move(objects);
}

void CTechpartSelection::RemoveFromCategory(IQVExpCoeff* object)
{
    const auto found = std::find(m_vecCategory.begin(), m_vecCategory.end(), object);
    if (found != m_vecCategory.end())
        m_vecCategory.erase(found);
}

void CTechpartSelection::SetCommonAndPartial(std::vector<EXPENSE_FACTOR> common,
                                             std::vector<EXPENSE_FACTOR> partial)
{
    m_vecCommonFactors.Assign(common);
    m_vecPartialFactors.Assign(partial);
}

IQVExpCoeff* CTechpartSelection::FirstOfAll(int id) const
{
    const auto found = m_firstOfAll.find(id);
    return found == m_firstOfAll.end() ? nullptr : m_vecAll[found->second].Get();
}

IQVExpCoeff* CTechpartSelection::FirstShown(int id) const
{
    const auto found = m_firstShown.find(id);
    return found == m_firstShown.end() ? nullptr : m_vecShown[found->second].Get();
}

const std::vector<std::pair<int, int>>& CTechpartSelection::Twins() const
{
    static const std::vector<std::pair<int, int>> none;
    return m_catalogue ? m_catalogue->m_vecTwins : none;
}

std::vector<int> CTechpartSelection::TwinsOf(int first) const
{
    return m_catalogue ? m_catalogue->TwinsOf(first) : std::vector<int>{};
}

int CTechpartSelection::GetRowState(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[row].state : RowState::Unchecked;
}

void CTechpartSelection::SetRowState(int row, int state)
{
    if (row >= 0 && row < RowCount())
        m_rows[row].state = state;
}

void CTechpartSelection::MatchOrder(const std::vector<int>& ids)
{
    std::vector<TechpartRow> ordered;
    ordered.reserve(m_rows.size());
    std::vector<bool> taken(m_rows.size());
    for (const int id : ids)
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (!taken[i] && m_rows[i].id == id) {
                taken[i] = true;
                ordered.push_back(std::move(m_rows[i]));
                break;
            }
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!taken[i])
            ordered.push_back(std::move(m_rows[i]));
    m_rows = std::move(ordered);
}

bool CTechpartSelection::IsChosen(int id) const
{
    return id > 0 ? m_setApplied.count(id) != 0 : id < 0 && m_setAppliedNeg.count(id) != 0;
}

void CTechpartSelection::MakeChosen(int id)
{
    if (id > 0)
        m_setApplied.insert(id);
    else if (id < 0)
        m_setAppliedNeg.insert(id);
}

void CTechpartSelection::Drop(int id)
{
    m_setApplied.erase(id);
    m_setAppliedNeg.erase(id);
}

bool CTechpartSelection::IsKindOffered(IQVExpCoeff* object) const
{
    return object && m_window.m_setOfferedKinds.count(object->GetType()) != 0;
}

int CTechpartSelection::SelectedCount() const
{
    // An id chosen in both sets is one coefficient.
    std::set<int> chosen = m_setApplied;
    chosen.insert(m_setAppliedNeg.begin(), m_setAppliedNeg.end());
    return static_cast<int>(chosen.size());
}

std::string CTechpartSelection::SelectedCountText() const
{
    return "Выбрано коэффициентов: " + IntToStr(SelectedCount());
}

void CTechpartSelection::Focus()
{
    if (m_focusGrid)
        m_focusGrid();
}

// Rows.

void CTechpartSelection::RefillGrid(const std::string& searchText, bool appliedOnly)
{
    m_appliedOnly = appliedOnly;
    const std::string search = ToUpper(searchText);
    m_rows.clear();
    m_vecShown = m_vecCategory;
    m_firstShown.clear();
    for (size_t i = 0; i < m_vecShown.size(); ++i)
        if (m_vecShown[i])
            m_firstShown.emplace(m_vecShown[i]->GetId(), i);
    for (const ComPtr<IQVExpCoeff>& object : m_vecShown) {
        if (!object)
            continue;
        if (!MatchesSearch(ToUpper(FormatSearchText(m_views.Of(*object))), search))
            continue;
        const int id = object->GetId();
        if (id == 0)
            continue;
        const bool wholeSets = m_nCategory == Category::TechParts || m_nCategory == Category::Applied;
        const bool applied = wholeSets ? IsChosen(id) : m_setAppliedNeg.count(id) != 0;
        if (appliedOnly && !applied)
            continue;
        AddCoefficientRow(*object, id);
    }
}

void CTechpartSelection::AddCoefficientRow(IQVExpCoeff& object, int id)
{
    const CCoeffView& view = m_views.Of(object);
    const bool mtsn = Mtsn();
    if (!IsKindOffered(&object) && m_nCategory != Category::Applied)
        return;
    TechpartRow row;
    row.id = id;
    row.object = &object;
    row.texts = {ToAnsi(view.code), FormatCategoryText(view.type, object.GetOrigin(), ToAnsi(view.docName)),
                 ToAnsi(view.name), FormatValueText(view, mtsn), ToAnsi(view.reason)};
    int& state = row.state;
    if (m_setBlocked.count(id))
        state = RowState::Blocked;
    else if (m_setLockedApplied.count(id))
        state = RowState::LockedChecked;
    else if (m_setLockedPartial.count(id))
        state = RowState::LockedMixed;
    else {
        const bool applied = mtsn ? m_setApplied.count(id) || m_setAppliedNeg.count(id) : IsChosen(id);
        const bool partial = m_setPartial.count(id) != 0;
        const bool removed = m_setRemoved.count(id) != 0;
        if (m_appliedOnly || applied)
            state = RowState::Checked;
        else if (partial && !removed)
            state = RowState::Mixed;
        if (!m_vecRateFactors.Empty() && !removed && m_vecRateFactors.Contains(view, mtsn))
            state = RowState::Checked;
        if (m_removeMarks.Present() && m_removeMarks.FirstEqual(view, mtsn, 1)) {
            state = RowState::Unchecked;
            Drop(id);
            m_setRemoved.insert(id);
        } else if (m_applyMarks.Present() && m_applyMarks.FirstEqual(view, mtsn, 1)) {
            state = RowState::Checked;
            MakeChosen(id);
            m_setRemoved.erase(id);
        }
    }
    if (m_nCategory == Category::Applied && state == RowState::Unchecked)
        return;
    m_rows.push_back(std::move(row));
}

void CTechpartSelection::ResetRows(const std::string& searchText, bool appliedOnly)
{
    RefillGrid(searchText, appliedOnly);
    if (!m_rows.empty())
        m_currentRow = 0;
    if (m_fromPage)
        CollectCheckedRows();
}

void CTechpartSelection::ToggleAppliedOnly(bool appliedOnly)
{
    CollectCheckedRows();
    RefillGrid({}, appliedOnly);
}

void CTechpartSelection::CollectCheckedRows()
{
    for (const TechpartRow& row : m_rows) {
        if (row.state != RowState::Checked)
            continue;
        if (Mtsn()) {
            IQVExpCoeff* object = FirstOfAll(row.id);
            if (object && row.id <= 0 && object->GetType() == SI_TECH_UNIT &&
                m_views.Of(*object).name == kCorrectionName) {
                m_setApplied.insert(row.id);
                continue;
            }
        }
        MakeChosen(row.id);
    }
}

// The rules of a check.

void CTechpartSelection::WriteMarks(int id, bool applied)
{
    IQVExpCoeff* object = FirstShown(id);
    if (!object)
        return;
    const CCoeffView& view = m_views.Of(*object);
    if (MARKED_FACTOR* entry = m_removeMarks.FirstEqual(view, Mtsn()))
        entry->mark = applied ? 0 : 1;
    if (MARKED_FACTOR* entry = m_applyMarks.FirstEqual(view, Mtsn()))
        entry->mark = applied ? 1 : 0;
}

void CTechpartSelection::Uncheck(int row, bool writeState, bool plainPath)
{
    if (writeState)
        SetRowState(row, RowState::Unchecked);
    const int id = RowId(row);
    Drop(id);
    if (!plainPath)
        m_setPartial.erase(id);
    m_setRemoved.insert(id);
    for (const int second : TwinsOf(id)) {
        m_setBlocked.erase(second);
        m_setPartial.erase(second);
        if (!plainPath)
            m_setPartial.erase(id);
    }
    WriteMarks(id, false);
}

CTechpartSelection::TwinSnapshot CTechpartSelection::BlockTwins(int id)
{
    TwinSnapshot snapshot;
    const std::vector<int> seconds = TwinsOf(id);
    if (seconds.empty())
        return snapshot;
    snapshot.entries.push_back({id, {false, false, m_setPartial.count(id) != 0, false}});
    for (const int second : seconds)
        snapshot.entries.push_back({second,
                                    {m_setBlocked.count(second) != 0, m_setAppliedNeg.count(second) != 0,
                                     m_setPartial.count(second) != 0, m_setRemoved.count(second) != 0}});
    for (const int second : seconds) {
        m_setBlocked.insert(second);
        m_setAppliedNeg.erase(second);
        m_setPartial.erase(id);
        m_setPartial.erase(second);
        m_setRemoved.insert(second);
    }
    return snapshot;
}

void CTechpartSelection::Restore(const TwinSnapshot& snapshot)
{
    const auto put = [](std::set<int>& set, int id, bool present) {
        if (present)
            set.insert(id);
        else
            set.erase(id);
    };
    for (size_t i = 0; i < snapshot.entries.size(); ++i) {
        const auto& [id, was] = snapshot.entries[i];
        put(m_setPartial, id, was[2]);
        // The coefficient's own sets are its check's; only its twins get theirs back.
        if (i == 0)
            continue;
        put(m_setBlocked, id, was[0]);
        put(m_setAppliedNeg, id, was[1]);
        put(m_setRemoved, id, was[3]);
    }
}

void CTechpartSelection::Refuse(int row, int id)
{
    SetRowState(row, RowState::Unchecked);
    Drop(id);
    m_setRemoved.insert(id);
    m_ask(kNotForAll, kNotice);
    Focus();
}

void CTechpartSelection::ApplyAfterReplace(const KindGroup& group, int row, int id)
{
    std::set<int>& byId = group.correction ? m_setApplied : m_setAppliedNeg;
    const auto choose = [&](int chosen, int sign) {
        if (group.correction)
            m_setApplied.insert(chosen);
        else if (sign > 0)
            m_setApplied.insert(chosen);
        else if (sign < 0)
            m_setAppliedNeg.insert(chosen);
    };
    if (!Mtsn()) {
        choose(id, id);
        m_setRemoved.erase(id);
        return;
    }
    bool paired = false;
    for (const auto& [first, second] : Twins()) {
        if (second != id)
            continue;
        paired = true;
        SetRowState(row, RowState::Blocked);
        m_setLockedApplied.insert(first);
        choose(first, id);
        m_setRemoved.erase(first);
        byId.erase(id);
        m_setBlocked.insert(id);
        m_setRemoved.insert(id);
    }
    if (paired)
        return;
    SetRowState(row, RowState::LockedChecked);
    m_setLockedApplied.insert(id);
    choose(id, id);
    m_setRemoved.erase(id);
}

CTechpartSelection::GroupOutcome CTechpartSelection::RunGroup(const KindGroup& group, int row, int noRow,
                                                              int id)
{
    std::set<int>& kinds = this->*group.kinds;
    std::set<int>& chosen = group.correction ? m_setApplied : m_setAppliedNeg;
    if (!kinds.count(id))
        return GroupOutcome::Next;
    if (chosen.count(id))
        return GroupOutcome::Ended;
    std::optional<int> competitor;
    bool appliedKind = false;
    for (const int member : kinds) {
        if (chosen.count(member)) {
            competitor = member;
            break;
        }
        if (m_setPartial.count(member)) {
            appliedKind = true;
            break;
        }
    }
    if (!competitor && !appliedKind) {
        chosen.insert(id);
        m_setRemoved.erase(id);
        return GroupOutcome::Next;
    }
    if (competitor) {
        IQVExpCoeff* object = FirstOfAll(*competitor);
        if (!object)
            return GroupOutcome::Declined;
        const int answer = m_ask(FormatAlreadyAppliedText(m_views.Of(*object), Mtsn()), kReplaceQuestion);
        Focus();
        if (answer != IDYES) {
            SetRowState(noRow, RowState::Unchecked);
            if (noRow >= 0 && noRow < RowCount())
                for (const int second : TwinsOf(RowId(noRow)))
                    m_setBlocked.erase(second);
            return GroupOutcome::Declined;
        }
        const int replaced = *competitor;
        std::vector<int> cleared = TwinsOf(replaced);
        for (const int second : cleared)
            m_setBlocked.erase(second);
        cleared.push_back(replaced);
        for (TechpartRow& other : m_rows)
            if (std::find(cleared.begin(), cleared.end(), other.id) != cleared.end())
                other.state = RowState::Unchecked;
        Drop(replaced);
        if (Mtsn())
            m_setLockedApplied.erase(replaced);
        m_setRemoved.insert(replaced);
        // The replaced one is taken off as an uncheck would, so that no list brings it back.
        WriteMarks(replaced, false);
        SetRowState(row, RowState::Checked);
        ApplyAfterReplace(group, row, id);
        return GroupOutcome::Applied;
    }
    const bool mayRefuse = group.type == SI_INDEXING || group.type == SI_PROFIT || group.type == SI_OVERHEAD;
    if (mayRefuse && m_nCategory == Category::Applied && m_setNotForAll.count(id)) {
        Refuse(row, id);
        return GroupOutcome::Declined;
    }
    // Correction coefficients have no text of their own: they ask the general question.
    const int questionKind = group.correction ? SI_TECH_UNIT : group.type;
    const int answer = m_ask(FormatKindConflictText(questionKind), kReplaceQuestion);
    Focus();
    if (answer != IDYES) {
        SetRowState(noRow, RowState::Unchecked);
        return GroupOutcome::Declined;
    }
    for (auto member = kinds.begin(); member != kinds.end(); ++member) {
        if (!m_setPartial.count(*member))
            continue;
        m_setPartial.erase(*member);
        m_setRemoved.insert(*member);
        if (Mtsn()) {
            m_setLockedApplied.erase(*member);
            m_setLockedPartial.erase(*member);
        }
    }
    SetRowState(row, RowState::Checked);
    if (group.correction)
        m_setApplied.insert(id);
    else
        MakeChosen(id);
    m_setRemoved.erase(id);
    if (Mtsn()) {
        m_setLockedApplied.insert(id);
        SetRowState(row, RowState::LockedChecked);
    }
    return GroupOutcome::Applied;
}

/// The check of a row. `clickedRow` is the row a click named (the row itself for a toggle); the path of the
/// click decides whether the kind groups run. Answers whether the coefficient was applied.
bool CTechpartSelection::Check(int row, int clickedRow, bool categoryPath, bool fromClick)
{
    static const KindGroup kGroups[] = {
        {&CTechpartSelection::m_setKindIndexing,
         SI_INDEXING,
         {Category::User, Category::UserIndexing, Category::JobKindIndexing, Category::Applied},
         false},
        {&CTechpartSelection::m_setKindProfit, SI_PROFIT, kNormCategories, false},
        {&CTechpartSelection::m_setKindProfitBase, SI_PROFIT_BASE, kNormCategories, false},
        {&CTechpartSelection::m_setKindOverhead, SI_OVERHEAD, kNormCategories, false},
        {&CTechpartSelection::m_setKindOverheadBase, SI_OVERHEAD_BASE, kNormCategories, false},
        {&CTechpartSelection::m_setKindWinter, SI_WINTER, kNormCategories, false},
        {&CTechpartSelection::m_setKindWinterMaterial, SI_WINTER_MATERIAL, kNormCategories, false},
        {&CTechpartSelection::m_setKindMachSalaryProfit, SI_MACH_SALARY_PROFIT, kNormCategories, false},
        {&CTechpartSelection::m_setKindMachSalaryOverhead, SI_MACH_SALARY_OVERHEAD, kNormCategories, false},
        {&CTechpartSelection::m_setKindMachSalaryProfitBase, SI_MACH_SALARY_PROFIT_BASE, kNormCategories,
         false},
        {&CTechpartSelection::m_setKindMachSalaryOverheadBase, SI_MACH_SALARY_OVERHEAD_BASE, kNormCategories,
         false},
        {&CTechpartSelection::m_setKindCorrection,
         SI_TECH_UNIT,
         {Category::TechParts, Category::User, Category::Applied},
         true},
    };
    const int id = RowId(row);
    const TwinSnapshot twins = BlockTwins(id);
    // A check that does not go through leaves the twins and the page's marks as they were.
    const auto declined = [&] {
        Restore(twins);
        return false;
    };

    if (categoryPath)
        for (const KindGroup& group : kGroups) {
            if (!group.RunsIn(m_nCategory))
                continue;
            switch (RunGroup(group, row, fromClick ? clickedRow : row, id)) {
            case GroupOutcome::Next:
                continue;
            case GroupOutcome::Ended:
                return IsChosen(id);
            case GroupOutcome::Applied:
                WriteMarks(id, true);
                return true;
            case GroupOutcome::Declined:
                Restore(twins);
                return false;
            }
        }

    const auto positionsRefuse = [&] {
        if (!(m_nCategory == Category::Applied && m_window.HasManyPositions() && m_setNotForAll.count(id)))
            return false;
        for (const ComPtr<IQVExpCoeff>& object : m_vecShown)
            if (object && object->GetId() == id && IsPositionWideKind(object->GetType()))
                Refuse(row, id);
        // Another kind stays unchosen, and unchecked when the user checked it here.
        if (!fromClick)
            SetRowState(row, RowState::Unchecked);
        return true;
    };

    // The checks of the coefficient itself: the kinds the window offers and another with the same values.
    const auto itselfRefused = [&]() -> bool {
        if (GetRowState(row) != RowState::Checked || IsChosen(id))
            return false;
        IQVExpCoeff* object = FirstOfAll(id);
        if (!object)
            return false;
        if (m_nCategory == Category::Applied && (m_setNotForAll.count(id) || !IsKindOffered(object))) {
            Refuse(row, id);
            return true;
        }
        const CCoeffView& candidate = m_views.Of(*object);
        if (candidate.type != SI_NONE && candidate.type != SI_USER_DEFINED && candidate.type != SI_TECH_UNIT)
            return false;
        for (const ComPtr<IQVExpCoeff>& other : m_vecAll) {
            if (!other)
                continue;
            const int otherId = other->GetId();
            if (!IsChosen(otherId) && !m_setPartial.count(otherId))
                continue;
            if (!IsSimilarCoefficient(m_views.Of(*other), candidate))
                continue;
            const int answer = m_ask(FormatSimilarText(m_views.Of(*other)), kSimilarQuestion);
            Focus();
            if (answer == IDYES)
                return false;
            if (m_setPartial.count(id))
                SetRowState(row, RowState::Mixed);
            else {
                SetRowState(row, RowState::Unchecked);
                Drop(id);
                m_setRemoved.insert(id);
            }
            return true;
        }
        return false;
    };

    if (fromClick) {
        if (row == clickedRow && itselfRefused())
            return declined();
        if (categoryPath && positionsRefuse())
            return declined();
    } else {
        if (positionsRefuse())
            return declined();
        SetRowState(row, RowState::Checked);
        if (itselfRefused())
            return declined();
    }
    MakeChosen(id);
    m_setRemoved.erase(id);
    WriteMarks(id, true);
    return true;
}

void CTechpartSelection::ToggleRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    const int state = GetRowState(row);
    if (state == RowState::Blocked || state == RowState::LockedChecked || state == RowState::LockedMixed)
        return;
    if (state == RowState::Checked || state == RowState::Mixed)
        Uncheck(row, true, false);
    else
        Check(row, row, true, false);
    m_currentRow = row;
    UpdateSelectedCount();
}

bool CTechpartSelection::RunsGroups(int id) const
{
    return m_nCategory != Category::TechParts || (Mtsn() && FirstOfAll(id) != nullptr);
}

void CTechpartSelection::OnGridClick(int clicked)
{
    const int state = GetRowState(clicked);
    if (state == RowState::Blocked || state == RowState::LockedChecked || state == RowState::LockedMixed)
        return;
    if (m_appliedOnly) {
        for (int row = RowCount() - 1; row >= 0; --row)
            if (m_rows[row].state == RowState::Unchecked) {
                // An unchecked row is taken off before it leaves the grid, so that OK takes it off the lines.
                Uncheck(row, false, false);
                m_rows.erase(m_rows.begin() + row);
            }
    } else {
        for (int row = 0; row < RowCount(); ++row) {
            const bool categoryPath = RunsGroups(m_rows[row].id);
            switch (m_rows[row].state) {
            case RowState::Checked:
                Check(row, clicked, categoryPath, true);
                break;
            case RowState::Unchecked:
                Uncheck(row, false, !categoryPath);
                break;
            default:
                break;
            }
        }
    }
    UpdateSelectedCount();
}

void CTechpartSelection::DeleteFactor(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    const int id = RowId(row);
    IQVExpCoeff* object = FirstShown(id);
    if (!object)
        return;
    const ComPtr<IQVExpCoeff> held(object);
    const int answer = m_ask(FormatRemoveFromTemplateText(m_views.Of(*object)), kDeleteQuestion);
    if (answer != IDYES) {
        Focus();
        return;
    }
    bool categoriesChanged = false;
    if (m_catalogue) {
        const CCoeffView& view = m_views.Of(*object);
        for (const EXPENSE_FACTOR& record : m_catalogue->m_vecUserBase)
            if (IsSameCoefficient(view, ViewOf(record), Mtsn()))
                m_window.DeletedUserFactors().push_back(record);
        if (GetRowState(row) != RowState::Unchecked) {
            Focus();
            return;
        }
        categoriesChanged = m_catalogue->ForgetUserCoefficient(*object);
    }
    RemoveFromCategory(object);
    const auto shown = std::find(m_vecShown.begin(), m_vecShown.end(), object);
    if (shown != m_vecShown.end())
        m_vecShown.erase(shown);
    m_firstShown.clear();
    for (size_t i = 0; i < m_vecShown.size(); ++i)
        if (m_vecShown[i])
            m_firstShown.emplace(m_vecShown[i]->GetId(), i);
    m_rows.erase(m_rows.begin() + row);
    if (categoriesChanged) {
        m_catalogue->FillCategoryList();
        if (m_categoriesChanged)
            m_categoriesChanged();
    }
    Focus();
}
