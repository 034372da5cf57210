#include "master/basechange/conflict_search.h"

#include "master/basechange/conflict_objects.h"

#include "host/host_document.h"

bool ConflictCriteria::Matches(IConflictInfo& conflict) const
{
    if (kinds && !kinds->contains(conflict.GetKind()))
        return false;
    if ((lineId && conflict.GetLineId() != *lineId) || (masterId && conflict.GetMasterId() != *masterId) ||
        (formId && conflict.GetOwner() != *formId) || (value && conflict.GetJobKindID() != *value))
        return false;
    if (dataKind) {
        const _EXTENDED_DATA* data = conflict.GetLineData();
        if (data && data->iType != *dataKind)
            return false;
    }
    return true;
}

namespace {

/// The answer of a search at the last match: nothing when it is solved and solved ones are not wanted.
ComPtr<IConflictInfo> Answer(const ComPtr<IConflictInfo>& match, bool includeSolved)
{
    if (!includeSolved && match->IsSolved())
        return nullptr;
    return match;
}

} // namespace

ComPtr<IConflictInfo> FindConflict(const ConflictList& conflicts, const ConflictCriteria& criteria,
                                   bool includeSolved)
{
    if (criteria.IsEmpty())
        return nullptr;
    for (auto conflict = conflicts.rbegin(); conflict != conflicts.rend(); ++conflict)
        if (*conflict && criteria.Matches(**conflict))
            return Answer(*conflict, includeSolved);
    return nullptr;
}

bool SelectConflicts(ConflictList& result, const ConflictList& conflicts, const ConflictCriteria& criteria,
                     bool includeSolved)
{
    for (auto conflict = conflicts.rbegin(); conflict != conflicts.rend(); ++conflict)
        if (*conflict && criteria.Matches(**conflict) && (includeSolved || !(*conflict)->IsSolved()))
            result.push_back(*conflict);
    return !result.empty();
}

bool SelectConflictsOfTree(ConflictList& result, const ConflictList& conflicts,
                           const ConflictCriteria& criteria, bool includeSolved)
{
    SelectConflicts(result, conflicts, criteria, includeSolved);
    for (auto conflict = conflicts.rbegin(); conflict != conflicts.rend(); ++conflict) {
        ConflictList children;
        CollectChildConflicts(conflict->Get(), nullptr, children);
        SelectConflicts(result, children, criteria, includeSolved);
    }
    return !result.empty();
}

void CollectChildConflicts(IConflictInfo* conflict, const std::set<int>* kinds, ConflictList& result)
{
    if (!conflict)
        return;
    const int count = conflict->GetChildCount();
    for (int i = 0; i < count; ++i) {
        ComPtr<IConflictInfo> child;
        if (conflict->GetChild(i, child.Put()) && child && (!kinds || kinds->contains(child->GetKind())))
            result.push_back(std::move(child));
    }
}

void CConflictIndex::CatchUp()
{
    if (m_conflicts.size() < m_indexed) {
        m_byLine.clear();
        m_byValue.clear();
        m_indexed = 0;
    }
    for (; m_indexed < m_conflicts.size(); ++m_indexed)
        if (const ComPtr<IConflictInfo>& conflict = m_conflicts[m_indexed]) {
            m_byLine[conflict->GetLineId()].push_back(m_indexed);
            m_byValue[conflict->GetJobKindID()].push_back(m_indexed);
        }
}

ComPtr<IConflictInfo> CConflictIndex::Find(const ConflictCriteria& criteria, bool includeSolved)
{
    if (criteria.IsEmpty())
        return nullptr;
    if (!criteria.lineId && !criteria.value)
        return FindConflict(m_conflicts, criteria, includeSolved);
    CatchUp();
    const auto& index = criteria.lineId ? m_byLine : m_byValue;
    const auto found = index.find(criteria.lineId ? *criteria.lineId : *criteria.value);
    if (found == index.end())
        return nullptr;
    // The conflicts of that line or value are the only ones that can match; the last of them decides, as in
    // the whole list.
    for (auto position = found->second.rbegin(); position != found->second.rend(); ++position) {
        const ComPtr<IConflictInfo>& conflict = m_conflicts[*position];
        if (criteria.Matches(*conflict.Get()))
            return Answer(conflict, includeSolved);
    }
    return nullptr;
}

ComPtr<IConflictSolution> MakeRateSolution(const SINGLE_EXPENSE& rate, const std::wstring& code)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->SetRate(&rate, code);
    return solution;
}

ComPtr<IConflictSolution> MakeJobKindSolution(const JOBKIND_RECORD& jobKind, int mode, int side)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->SetJobKind(&jobKind, mode, side);
    return solution;
}

ComPtr<IConflictSolution> MakeResourceCostSolution(const RESOURCE_COST& cost)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->SetDBRecord8736(&cost);
    return solution;
}

ComPtr<IConflictSolution> CreateFactorsKZSolution(const FactorKZList& current, const FactorKZList& base)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->SetLists(&current, &base);
    return solution;
}

ComPtr<IConflictSolution> QueryConflictSolution(IConflictInfo* conflict)
{
    ComPtr<IUnknown> attachment;
    if (!conflict || !conflict->GetAttachment(attachment.Put()))
        return nullptr;
    return QueryAs<IConflictSolution>(attachment.Get());
}

ComPtr<IUnknown> ResolveConflictOwner(IUnknown* document, IConflictInfo* conflict)
{
    const ComPtr<IHostDocument> host = QueryAs<IHostDocument>(document);
    if (!host || !conflict)
        return nullptr;
    ComPtr<IHostForm> form;
    if (FAILED(host->GetDocumentForm(conflict->GetOwner(), form.Put())) || !form)
        return nullptr;
    ComPtr<IUnknown> master;
    if (FAILED(form->GetFormMaster(conflict->GetMasterId(), master.Put())))
        return nullptr;
    return master;
}
