// The categories of the selection window: the rows of the list and what choosing one shows in the
// technical-part pane. The lists are built in category_builders.cpp and category_initialise.cpp.

#include "ui/selection/category_catalogue.h"

#include "common/text.h"
#include "ui/selection/kind_groups.h"

#include <algorithm>

namespace {

/// In the MTSN norms the value of overhead and profit is their wages' multiplier.
EXPENSE_FACTOR Swapped(EXPENSE_FACTOR record, bool mtsn)
{
    if (mtsn && IsKindIn(record.iType, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}))
        record.dblDir = record.dblSal;
    return record;
}

void Erase(CoeffList& list, IQVExpCoeff* object)
{
    const auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end())
        list.erase(found);
}

} // namespace

CCategoryCatalogue::CCategoryCatalogue(CSelectionWindowState& window, CTechpartSelection* techparts)
    : m_window(window), m_techparts(techparts)
{
    if (techparts)
        techparts->SetCatalogue(this);
}

std::vector<int> CCategoryCatalogue::TwinsOf(int first) const
{
    const auto found = m_twinIndex.find(first);
    return found == m_twinIndex.end() ? std::vector<int>{} : found->second;
}

void CCategoryCatalogue::IndexTwins()
{
    m_twinIndex.clear();
    for (const auto& [first, second] : m_vecTwins)
        m_twinIndex[first].push_back(second);
}

ComPtr<IQVExpCoeff> CCategoryCatalogue::Build(const EXPENSE_FACTOR& record, int origin, bool swapped)
{
    ComPtr<IQVExpCoeff> object;
    const EXPENSE_FACTOR copy = swapped ? Swapped(record, Mtsn()) : record;
    if (FAILED(BuildCoefficientObject(copy, object.Put(), origin, 0, m_ids)))
        return nullptr;
    return object;
}

void CCategoryCatalogue::Register(IQVExpCoeff& object, int type, std::span<const int> types)
{
    if (!m_techparts || !IsKindIn(type, types))
        return;
    if (std::set<int>* kinds = m_techparts->KindSet(type))
        kinds->insert(object.GetId());
}

void CCategoryCatalogue::LoadUserBase(std::vector<EXPENSE_FACTOR>& records)
{
    if (m_readUserBase)
        m_readUserBase(records, Mtsn());
}

void CCategoryCatalogue::FillCategoryList()
{
    using namespace CategoryCaption;
    m_rows.clear();
    m_rows.emplace_back(kTechParts);
    for (const std::string& docName : m_setDocNames)
        m_rows.push_back("   " + docName);
    if (m_bShowIndexing)
        m_rows.emplace_back(kJobKindIndexing);
    if (m_bShowIndirect)
        m_rows.emplace_back(kJobKindIndirect);
    if (m_bShowCorrection)
        m_rows.emplace_back(kJobKindCorrections);
    if (m_bShowKzu)
        m_rows.emplace_back(kJobKindWinter);
    m_rows.emplace_back(kUser);
    if (m_bShowUserIndexing && (m_bySubGroups & kUserHasIndexing))
        m_rows.emplace_back(kUserIndexing);
    if (m_bShowUserIndirect && (m_bySubGroups & kUserHasIndirect))
        m_rows.emplace_back(kUserIndirect);
    if (m_bShowUserCurrentCorr && (m_bySubGroups & kUserHasCurrentCorrections))
        m_rows.emplace_back(kUserCurrentCorrections);
    if (m_bShowUserBaseCorr && (m_bySubGroups & kUserHasBaseCorrections))
        m_rows.emplace_back(kUserBaseCorrections);
    m_rows.emplace_back(kApplied);
    m_selectedRow = -1;
    if (m_bFirstFill) {
        m_bFirstFill = false;
        OnCategoryChanged(kTechParts);
    }
}

void CCategoryCatalogue::Refresh()
{
    if (m_refresh)
        m_refresh();
}

void CCategoryCatalogue::ShowCategory(int category, CoeffList objects, std::string title)
{
    m_gridTitle = std::move(title);
    m_techparts->SetCategory(category, std::move(objects));
    Refresh();
}

void CCategoryCatalogue::OnCategoryChanged(const std::string& caption)
{
    using namespace CategoryCaption;
    const auto row = std::find(m_rows.begin(), m_rows.end(), caption);
    m_selectedRow = row == m_rows.end() ? -1 : static_cast<int>(row - m_rows.begin());
    if (!m_techparts)
        return;
    const auto concat = [](const CoeffList& a, const CoeffList& b) {
        CoeffList both = a;
        both.insert(both.end(), b.begin(), b.end());
        return both;
    };
    if (caption == kTechParts)
        ShowCategory(Category::TechParts, m_lstTechPart, kTechParts);
    else if (caption == kJobKindIndexing)
        ShowCategory(Category::JobKindIndexing, m_lstIndexing, kJobKindIndexing);
    else if (caption == kJobKindIndirect)
        ShowCategory(Category::JobKindIndirect, m_lstIndirect, kJobKindIndirect);
    else if (caption == kJobKindCorrections)
        ShowCategory(Category::JobKindCorrections, m_lstCorrection, kJobKindCorrections);
    else if (caption == kJobKindWinter)
        ShowCategory(Category::JobKindWinter, concat(m_lstKzu1, m_lstKzu2), "КЗУ");
    else if (caption == kUser)
        ChooseUser();
    else if (caption == kUserIndexing)
        ShowCategory(Category::UserIndexing, m_lstUserIndexing, "Индексация");
    else if (caption == kUserIndirect)
        ShowCategory(Category::UserIndirect, m_lstUserIndirect, "Косвенные затраты");
    else if (caption == kUserCurrentCorrections)
        ShowCategory(Category::UserCurrentCorrections, m_lstUserCurrentCorr, "Текущие поправки");
    else if (caption == kUserBaseCorrections)
        ShowCategory(Category::UserBaseCorrections, m_lstUserBaseCorr, "Базисные поправки");
    else if (caption == kApplied)
        ChooseApplied();
    else {
        CoeffList documents;
        for (const ComPtr<IQVExpCoeff>& coefficient : m_lstTechPart)
            if (coefficient && "   " + ToAnsi(m_views.Of(*coefficient).docName) == caption)
                documents.push_back(coefficient);
        ShowCategory(Category::TechParts, std::move(documents), caption);
    }
}

void CCategoryCatalogue::ChooseUser()
{
    m_gridTitle = CategoryCaption::kUser;
    if (m_bySubGroups == 0) {
        m_techparts->SetCategory(Category::User, {});
        if (m_bFirstUserVisit) {
            for (const ComPtr<IQVExpCoeff>& user : m_lstUser) {
                if (!m_techparts->IsKindOffered(user.Get()))
                    continue;
                switch (user->GetType()) {
                case SI_INDEXING:
                    m_bySubGroups |= kUserHasIndexing;
                    break;
                // The indirect-cost sub-group is known by its profit and user-defined coefficients.
                case SI_PROFIT:
                case SI_USER_DEFINED:
                    m_bySubGroups |= kUserHasIndirect;
                    break;
                case SI_PROFIT_CORRECTION:
                case SI_OVERHEAD_CORRECTION:
                    m_bySubGroups |= kUserHasCurrentCorrections;
                    break;
                case SI_PROFIT_BASE_CORRECTION:
                case SI_OVERHEAD_BASE_CORRECTION:
                    m_bySubGroups |= kUserHasBaseCorrections;
                    break;
                default:
                    break;
                }
            }
            m_bySubGroupsSaved = m_bySubGroups;
            m_bFirstUserVisit = false;
        }
        m_techparts->SetCategory(Category::User, m_lstUser);
        if (m_bySubGroups == 0) {
            m_bySubGroups = m_bySubGroupsSaved;
            if (m_bySubGroups == 0)
                Refresh();
        }
    }
    if (m_bySubGroups != 0 && !m_choosing) {
        m_choosing = true;
        FillCategoryList();
        const auto row = std::find(m_rows.begin(), m_rows.end(), CategoryCaption::kUser);
        m_selectedRow = static_cast<int>(row - m_rows.begin());
        m_techparts->SetCategory(Category::User, m_lstUser);
        Refresh();
        m_choosing = false;
    }
}

void CCategoryCatalogue::ChooseApplied()
{
    CTechpartSelection& pane = *m_techparts;
    m_gridTitle = CategoryCaption::kApplied;
    m_lstApplied.clear();
    const auto appliedOrPartial = [&](int id) {
        return pane.m_setAppliedNeg.count(id) || pane.m_setPartial.count(id);
    };
    for (const ComPtr<IQVExpCoeff>& coefficient : m_lstTechPart)
        if (pane.m_setApplied.count(coefficient->GetId()) || pane.m_setPartial.count(coefficient->GetId()))
            m_lstApplied.push_back(coefficient);
    for (const ComPtr<IQVExpCoeff>& coefficient : m_lstAppliedOwn)
        if (pane.m_setAppliedNeg.count(coefficient->GetId()))
            m_lstApplied.push_back(coefficient);
    for (const CoeffList* list :
         {&m_lstAppliedDb, &m_lstIndexing, &m_lstIndirect, &m_lstCorrection, &m_lstKzu1, &m_lstKzu2})
        for (const ComPtr<IQVExpCoeff>& coefficient : *list)
            if (appliedOrPartial(coefficient->GetId()))
                m_lstApplied.push_back(coefficient);
    // A user coefficient whose twin of the base is applied stands aside for it.
    std::map<int, std::vector<int>> twinsOfUser;
    for (const auto& [first, second] : m_vecTwins)
        twinsOfUser[second].push_back(first);
    for (const ComPtr<IQVExpCoeff>& user : m_lstUser) {
        const int id = user->GetId();
        for (const int first : twinsOfUser[id]) {
            if (!pane.m_setApplied.count(first) && !pane.m_setAppliedNeg.count(first) &&
                !pane.m_setPartial.count(first))
                continue;
            pane.m_setBlocked.insert(id);
            if (Mtsn())
                pane.m_setApplied.erase(id);
            pane.m_setAppliedNeg.erase(id);
            pane.m_setPartial.erase(id);
            pane.m_setRemoved.insert(id);
        }
        const bool applied = Mtsn() ? pane.m_setApplied.count(id) || pane.m_setAppliedNeg.count(id)
                                    : pane.m_setAppliedNeg.count(id) != 0;
        if (applied || pane.m_setPartial.count(id))
            m_lstApplied.push_back(user);
    }
    pane.SetCategory(Category::Applied, m_lstApplied);
    Refresh();
}

bool CCategoryCatalogue::ForgetUserCoefficient(IQVExpCoeff& object)
{
    Erase(m_lstUser, &object);
    const int type = object.GetType();
    CoeffList* group = nullptr;
    bool* shown = nullptr;
    if (type == SI_INDEXING) {
        group = &m_lstUserIndexing;
        shown = &m_bShowUserIndexing;
    } else if (IsKindIn(type, kIndirectKinds)) {
        // Every kind that the sub-group received leaves it again, those of the machinists' wages too.
        group = &m_lstUserIndirect;
        shown = &m_bShowUserIndirect;
    } else if (type == SI_PROFIT_CORRECTION || type == SI_OVERHEAD_CORRECTION) {
        group = &m_lstUserCurrentCorr;
        shown = &m_bShowUserCurrentCorr;
    } else if (type == SI_OVERHEAD_BASE_CORRECTION || type == SI_PROFIT_BASE_CORRECTION) {
        group = &m_lstUserBaseCorr;
        shown = &m_bShowUserBaseCorr;
    }
    if (!group)
        return false;
    const auto found = std::find(group->begin(), group->end(), &object);
    if (found == group->end())
        return false;
    const bool last = group->size() == 1;
    group->erase(found);
    if (!last)
        return false;
    *shown = false;
    return true;
}
