#pragma once

// The lines that a master takes over from the statement forms of its document: the rates of a work-volume
// statement, the lines of a defect statement and the positions of the estimate a materials list follows.
// Each runs on the change notices of its source form; a master class may wrap them. The defaults live in
// the files of master/summary.

#include <set>
#include <string>

class CDerivedListHooks
{
public:
    virtual ~CDerivedListHooks() = default;

    /// The rates follow the rows of the work-volume statement that belong to the master's section.
    virtual void RebuildDefectList();
    /// The lines follow the lines of the defect statement that belong to the master's section.
    virtual void UpdateDefectList();
    /// The lines follow the positions of the estimate that the materials list is made from.
    virtual void RebuildMaterialsList();
};

struct CDerivedListState
{
    /// Codes that a rate, set up with them, showed changed: their rows are kept apart from then on. For the
    /// master's life; not stored.
    std::set<std::wstring> rejectedCodes;
};
