// What the technical-part pane hands back when the window closes with OK.

#include "master/jobkinds/factor_records.h"
#include "ui/selection/category_catalogue.h"
#include "ui/selection/coefficient_objects.h"
#include "ui/selection/techpart_selection.h"

#include <algorithm>
#include <unordered_set>

namespace {

int Weight(IQVExpCoeff& object)
{
    return GetFactorKindBit(object.GetType());
}

} // namespace

void CTechpartSelection::ApplySelection()
{
    const bool mtsn = Mtsn();
    m_vecResult.clear();
    m_removeMarks.Refresh();
    m_applyMarks.Refresh();

    // A chosen user coefficient comes back as the base's coefficient it stands for.
    if (!mtsn)
        for (const auto& [first, second] : Twins())
            for (std::set<int>* chosen : {&m_setApplied, &m_setAppliedNeg})
                if (chosen->count(second)) {
                    MakeChosen(first);
                    m_setRemoved.erase(first);
                    m_setRemoved.erase(second);
                    Drop(second);
                }

    std::vector<ComPtr<IQVExpCoeff>> applied;
    for (const ComPtr<IQVExpCoeff>& object : m_vecAll) {
        if (!object)
            continue;
        const int id = object->GetId();
        const bool chosen = mtsn ? m_setApplied.count(id) || m_setAppliedNeg.count(id) : IsChosen(id);
        if (chosen)
            applied.push_back(object);
    }
    for (const ComPtr<IQVExpCoeff>& object : applied)
        if (!m_vecRateFactors.Contains(m_views.Of(*object), mtsn))
            m_vecResult.push_back(object);

    std::vector<ComPtr<IQVExpCoeff>> removed;
    for (const ComPtr<IQVExpCoeff>& object : m_vecAll) {
        if (!object)
            continue;
        const int id = object->GetId();
        if (!m_setRemoved.count(id))
            continue;
        if (m_setBlocked.count(id))
            m_setRemoved.erase(id);
        else
            removed.push_back(object);
    }
    const CCoeffListIndex removedIndex(removed, m_views);

    std::set<int> keptKinds;
    for (size_t p = 0; p < m_vecRateFactors.Size(); ++p) {
        const EXPENSE_FACTOR& rateFactor = m_vecRateFactors.Records()[p];
        if (rateFactor.iType != SI_FAKE) {
            if (m_window.m_pRemovedFactors && removedIndex.Any(m_vecRateFactors.View(p), mtsn))
                m_window.m_pRemovedFactors->push_back(rateFactor);
            continue;
        }
        for (const ComPtr<IQVExpCoeff>& object : removed) {
            const CCoeffView& view = m_views.Of(*object);
            for (const size_t c : m_vecCommonFactors.Index().Candidates(view))
                if (IsSameCoefficient(view, m_vecCommonFactors.View(c), mtsn))
                    m_removeMarks.AddUnlessPresent(m_vecCommonFactors.Records()[c], 1, mtsn);
        }
        if (!m_window.m_pPositionFactors)
            continue;
        // The partial records taken off or chosen again, once for each object that says so.
        std::vector<size_t> partialTaken;
        const CCoeffListIndex allIndex(m_vecAll, m_views);
        for (size_t r = 0; r < m_vecPartialFactors.Size(); ++r)
            for (const size_t i : allIndex.PositionsOf(m_vecPartialFactors.View(r), mtsn)) {
                const int id = m_vecAll[i]->GetId();
                if (m_setApplied.count(id) || m_setAppliedNeg.count(id) || m_setRemoved.count(id))
                    partialTaken.push_back(r);
            }
        CCoeffIndex partialTakenIndex;
        for (size_t t = 0; t < partialTaken.size(); ++t)
            partialTakenIndex.Add(t, m_vecPartialFactors.View(partialTaken[t]));

        for (const SELECTION_POSITION& position : *m_window.m_pPositionFactors) {
            const CRecordList own(position.factors);
            std::vector<bool> dropped(own.Size());
            const auto dropFirstEqual = [&](const CCoeffView& view) -> std::optional<size_t> {
                for (const size_t i : own.Index().Candidates(view))
                    if (!dropped[i] && IsSameCoefficient(own.View(i), view, mtsn)) {
                        dropped[i] = true;
                        return i;
                    }
                return std::nullopt;
            };
            // Only the entries that share a key with one of the position's records can take one of them.
            for (const size_t m : m_removeMarks.CandidatesFor(own))
                dropFirstEqual(m_removeMarks.View(m));
            if (!m_vecPartialFactors.Empty()) {
                std::vector<size_t> takes;
                for (size_t i = 0; i < own.Size(); ++i)
                    for (const size_t t : partialTakenIndex.Candidates(own.View(i)))
                        takes.push_back(t);
                std::sort(takes.begin(), takes.end());
                takes.erase(std::unique(takes.begin(), takes.end()), takes.end());
                for (const size_t t : takes)
                    if (const std::optional<size_t> i =
                            dropFirstEqual(m_vecPartialFactors.View(partialTaken[t])))
                        m_removeMarks.AddUnlessPresent(own.Records()[*i], 1, mtsn);
            }
            for (size_t i = 0; i < own.Size(); ++i)
                if (!dropped[i])
                    keptKinds.insert(own.Records()[i].iType);
        }
    }

    if (m_window.m_pTypesPresent) {
        // A kind that the user took off on the page stays off: the window only takes away.
        std::set<int> present;
        for (const int kind : *m_window.m_pTypesPresent)
            if (keptKinds.count(kind))
                present.insert(kind);
        *m_window.m_pTypesPresent = std::move(present);
    }

    const CCoeffListIndex resultIndex(m_vecResult, m_views);
    if (std::vector<MARKED_FACTOR>* list = m_removeMarks.List()) {
        const size_t count = list->size();
        for (size_t e = 0; e < count; ++e)
            if (resultIndex.Any(m_removeMarks.View(e), mtsn))
                m_applyMarks.Append({(*list)[e].factor, 1});
    }

    if (m_window.m_pRemovedFactors && !m_window.m_pRemovedFactors->empty() && m_pageNotice)
        m_pageNotice();

    if (m_vecRateFactors.Empty())
        m_vecResult = applied;

    if (!m_vecCommonFactors.Empty()) {
        // Each object goes into the result once, whichever way it is kept.
        std::vector<ComPtr<IQVExpCoeff>> kept;
        std::unordered_set<IQVExpCoeff*> taken;
        for (const ComPtr<IQVExpCoeff>& object : m_vecResult)
            if (!m_vecCommonFactors.Contains(m_views.Of(*object), mtsn) && taken.insert(object.Get()).second)
                kept.push_back(object);
        if (std::vector<MARKED_FACTOR>* list = m_removeMarks.List()) {
            const CCoeffListIndex index(m_vecResult, m_views);
            for (size_t e = 0; e < list->size(); ++e) {
                if ((*list)[e].mark != 0)
                    continue;
                const std::vector<size_t> equal = index.PositionsOf(m_removeMarks.View(e), mtsn);
                if (!equal.empty() && taken.insert(m_vecResult[equal.front()].Get()).second)
                    kept.push_back(m_vecResult[equal.front()]);
            }
        }
        m_vecResult = std::move(kept);
    }

    std::stable_sort(
        m_vecResult.begin(), m_vecResult.end(),
        [](const ComPtr<IQVExpCoeff>& a, const ComPtr<IQVExpCoeff>& b) { return Weight(*a) > Weight(*b); });
    if (std::vector<MARKED_FACTOR>* list = m_applyMarks.List()) {
        std::stable_sort(list->begin(), list->end(), [](const MARKED_FACTOR& a, const MARKED_FACTOR& b) {
            return GetFactorKindBit(a.factor.iType) > GetFactorKindBit(b.factor.iType);
        });
        m_applyMarks.Refresh();
    }

    ComPtr<IEnumUnknown> enumerator;
    CreateCoeffEnumerator(enumerator, m_vecResult);
    m_pResultEnum = enumerator;
}
