#pragma once

// Finding the conflicts of a change again, and the solutions that are attached to them.

#include "host/conflicts.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>

struct RESOURCE_COST;
struct SINGLE_EXPENSE;
struct JOBKIND_RECORD;

/// What a conflict must have to be found. A null criterion is no criterion; the form id is the conflict's
/// owner, and a data kind is matched by a conflict without line data too.
struct ConflictCriteria
{
    const std::set<int>* kinds = nullptr;
    const int* lineId = nullptr;
    const int* masterId = nullptr;
    const int* formId = nullptr;
    const int* value = nullptr;
    const int* dataKind = nullptr;

    bool IsEmpty() const { return !kinds && !lineId && !masterId && !formId && !value && !dataKind; }
    bool Matches(IConflictInfo& conflict) const;
};

/// The last conflict that matches, or null: also when that one is solved and solved ones are not wanted,
/// whatever matches before it. Null without any criterion.
ComPtr<IConflictInfo> FindConflict(const ConflictList& conflicts, const ConflictCriteria& criteria,
                                   bool includeSolved);

/// Appends the matches from the last to the first; answers whether `result` holds any conflict now.
bool SelectConflicts(ConflictList& result, const ConflictList& conflicts, const ConflictCriteria& criteria,
                     bool includeSolved);

/// The same over the top conflicts and then the children of each, from the last to the first.
bool SelectConflictsOfTree(ConflictList& result, const ConflictList& conflicts,
                           const ConflictCriteria& criteria, bool includeSolved);

/// Appends the children of the conflict (may be null), of the kinds given or all.
void CollectChildConflicts(IConflictInfo* conflict, const std::set<int>* kinds, ConflictList& result);

/// The conflicts of a growing list by their lines and by their values, so that a walk over many lines finds
/// each line's conflict, or the group of a labour grade, without reading the whole list. It follows a list
/// that conflicts are only appended to; one that shrank is read again.
class CConflictIndex
{
public:
    explicit CConflictIndex(const ConflictList& conflicts) : m_conflicts(conflicts) {}

    /// As FindConflict over the list.
    ComPtr<IConflictInfo> Find(const ConflictCriteria& criteria, bool includeSolved);

private:
    void CatchUp();

    const ConflictList& m_conflicts;
    size_t m_indexed = 0;
    std::map<int, std::vector<size_t>> m_byLine;
    std::map<int, std::vector<size_t>> m_byValue;
};

ComPtr<IConflictSolution> MakeRateSolution(const SINGLE_EXPENSE& rate, const std::wstring& code);
/// `side` 1 is the indexation job kind, 0 that of indirect costs.
ComPtr<IConflictSolution> MakeJobKindSolution(const JOBKIND_RECORD& jobKind, int mode, int side);
ComPtr<IConflictSolution> MakeResourceCostSolution(const RESOURCE_COST& cost);
/// A solution that holds the correction-factor lists of current and of base prices.
ComPtr<IConflictSolution> CreateFactorsKZSolution(const FactorKZList& current, const FactorKZList& base);

/// The solution attached to the conflict; null when it has none.
ComPtr<IConflictSolution> QueryConflictSolution(IConflictInfo* conflict);
/// The master that recorded the conflict, found in the host document by the conflict's form and master
/// ids; null when the document has no such form or master.
ComPtr<IUnknown> ResolveConflictOwner(IUnknown* document, IConflictInfo* conflict);
