#pragma once

// What the tests of a change of normative base need of a host: a master class that offers the change, and
// a progress sink that records what it is told and cancels when asked to.

#include "devhost/host/form_line.h"
#include "host/database_change.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_call.h"
#include "master/expense/master_object.h"
#include "tests/support/changing_table.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"

#include <string>
#include <vector>

/// Records every call as a text: "title: ...", "range: n", "text: ...", "step". It cancels from the
/// `cancelAt`-th question on (counted from 1), or never with 0.
class RecordingProgress final : public CProgressWnd
{
public:
    void SetTitle(std::string title) override { calls.push_back("title: " + title); }
    void SetCaption(std::string caption) override { calls.push_back("caption: " + caption); }
    void SetText(std::string text) override { calls.push_back("text: " + text); }
    void SetRange(int32_t count, int32_t step) override
    {
        calls.push_back("range: " + std::to_string(count) + " by " + std::to_string(step));
    }
    void Step(int32_t count) override { calls.push_back("step " + std::to_string(count)); }
    int32_t IsCancelled() override { return cancelAt != 0 && ++questions >= cancelAt; }

    int cancelAt = 0;
    int questions = 0;
    std::vector<std::string> calls;
};

/// Makes the calls of a test's retries and solutions from its change's parameters, progress sink and earlier
/// conflicts; a step records into the list it is given.
struct ConflictCallMaker
{
    DATABASE_CHANGE_PARAMS& params;
    CProgressWnd& progress;
    const ConflictList& earlier;

    ConflictCall Retrying(IConflictInfo* conflict, ConflictList& results) const
    {
        return RetryCall({.params = &params,
                          .conflict = conflict,
                          .progress = &progress,
                          .results = &results,
                          .earlier = &earlier});
    }
    ConflictCall Applying(IConflictInfo* conflict, IConflictSolution* solution, ConflictList& results) const
    {
        return ApplyCall({.params = &params,
                          .conflict = conflict,
                          .solution = solution,
                          .results = &results,
                          .earlier = &earlier});
    }
};

/// A host that drives a change over one table of ChangingTable on the form.
template <class Table = ChangingTable>
class ChangeDriverTest : public HostTest
{
protected:
    static constexpr int32_t kBase = Table::kLineTypeBase;

    ChangeDriverTest()
    {
        const auto object = MakeCom<CMasterObject<Table>>();
        table = object.Get();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        table->InitNew();
        change = QueryOrThrow<IDatabaseChange>(static_cast<CQVKMaster*>(table));
    }

    /// A line as the host places it at the end, with its data when given.
    ComPtr<devhost::FormLine> Add(int32_t kind, const _EXTENDED_DATA* data = nullptr, int32_t variant = 0)
    {
        auto line = AddHostLine(*table, kBase + kind, data, variant);
        return line;
    }

    Table* table = nullptr;
    ComPtr<IDatabaseChange> change;
    DATABASE_CHANGE_PARAMS params{AsUnknown(document.Get())};
    ConflictList conflicts;
    ConflictList earlier;
    RecordingProgress progress;
    const ConflictCallMaker calls{params, progress, earlier};
};
