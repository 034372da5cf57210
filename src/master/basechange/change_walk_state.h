#pragma once

// What one walk of a change keeps while it runs, for the steps it hands its lines to: an index of each of
// its two conflict lists, so that a step finds the conflicts of its line or grade without reading the whole
// list, and the names of the bases its texts quote and its resources record, asked of the reference database
// once a walk.

#include "master/basechange/conflict_search.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class CChangeWalkState
{
public:
    /// As FindConflict over `list`: through the walk's index when `list` is one of the running walk's,
    /// else by reading it.
    ComPtr<IConflictInfo> Find(const ConflictList& list, const ConflictCriteria& criteria,
                               bool includeSolved);

    /// The name of the base of that code as conflict texts quote it (ReportedBaseName), asked once a walk.
    std::string BaseName(const std::wstring& code);
    /// The name that the reference database gives the base of that code (FindBaseName), asked once a walk.
    std::optional<std::wstring> FoundBaseName(const std::wstring& code);

private:
    friend class CChangeWalkScope;

    struct Walk
    {
        Walk(const ConflictList& conflicts, const ConflictList& earlier)
            : conflicts(&conflicts), earlier(&earlier), conflictIndex(conflicts), earlierIndex(earlier)
        {
        }

        const ConflictList* conflicts;
        const ConflictList* earlier;
        CConflictIndex conflictIndex;
        CConflictIndex earlierIndex;
        std::map<std::wstring, std::string> baseNames;
        std::map<std::wstring, std::optional<std::wstring>> foundNames;
    };

    std::unique_ptr<Walk> m_walk;
};

/// The lists of a walk, indexed for its steps while the scope lasts. Walks do not nest: an inner scope
/// leaves the outer walk's state as it found it.
class CChangeWalkScope
{
public:
    CChangeWalkScope(CChangeWalkState& state, const ConflictList& conflicts, const ConflictList& earlier);
    ~CChangeWalkScope();
    CChangeWalkScope(const CChangeWalkScope&) = delete;
    CChangeWalkScope& operator=(const CChangeWalkScope&) = delete;

private:
    CChangeWalkState& m_state;
    std::unique_ptr<CChangeWalkState::Walk> m_outer;
};
