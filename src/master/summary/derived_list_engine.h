#pragma once

// The engine of the lists that a master derives from the lines of another form: gather the source lines into
// items of equal position, match the master's lines to them, give unmatched lines a second chance by code,
// make new lines of the items left and hand the lines left to the form. A list is a policy of the engine: it
// walks its source and says which source lines it takes as which kind, and its settings say what a line
// that takes an item takes with it.
//
// Items are bucketed by kind and code, so that looking an item up costs only the few items of one code and
// a whole run is linear in the lines; a matched item is marked, never erased, so the first-met order holds.

#include "master/summary/gathered_positions.h"
#include "master/summary/line_snapshot.h"
#include "master/summary/snapshot_compare.h"

#include <string>
#include <vector>

class CExpenseMaster;
struct IExpenseMaster;

/// The code of an item's record: of its rate for kind 0, of its resource record otherwise; empty without one.
std::wstring ItemCode(const _EXTENDED_DATA* data, int kind);
/// Where an item's or line's record keeps its quantity; null when the data has no record of the kind.
double* ItemQuantity(_EXTENDED_DATA* data, int kind);

/// The kinds of line before which no new line of a list goes (the rows' keptBeforeListLines): rates, their
/// material resources, texts, sections and the table's headers.
bool IsListLineKind(CExpenseMaster& master, int32_t kind);

/// What sets one list apart from the other where the engine's steps are the same.
struct DERIVED_LIST_SETTINGS
{
    /// Rates are one item only with equal coefficient lists, definers and state bits, and lines take the
    /// item's coefficients and definer.
    bool compareFactors = false;
    /// Source lines are one item only with exactly equal names (else a trailing parenthesised part is cut).
    bool exactGatherNames = false;
    /// Items of every kind keep their source line's coefficient list, not only rates.
    bool factorsOfEveryKind = false;
    /// Source lines without a code are gathered too.
    bool takeEmptyCodes = false;
    /// New lines go where the host says, when it names a line.
    bool hostInsertPoint = false;
    /// A line that takes an item takes its annotated name, its state bits, its additional data and its plain
    /// name as the change text; a re-paired rate is set up again.
    bool refreshTakenLines = false;
    /// In the second chance a resource code in square brackets pairs with the same code without them.
    bool bracketedCodes = false;
    /// A line paired again by its code takes the item's record through its line data, keeping its own
    /// identity, in place of every byte of it.
    bool keepOwnIdentity = false;
};

class CDerivedList
{
public:
    virtual ~CDerivedList() = default;

    /// Gathers the source; then matches, re-pairs and creates the master's lines, and, when every source
    /// master could be read, hands the lines left to the form for removal.
    void Run();

protected:
    CDerivedList(CExpenseMaster& master, const DERIVED_LIST_SETTINGS& settings);

    /// Walks the source and hands each line it takes to GatherLine; false when a source master could not be
    /// fetched or walked.
    virtual bool Gather() = 0;
    /// Whether a new line is made for the item, of that key.
    virtual bool MakesLineFor(const DERIVED_LIST_ITEM& item, const LINE_TYPE_KEY& key);
    /// What a new rate takes from its source master before its data.
    virtual void PrepareNewRate(const DERIVED_LIST_ITEM& item, IFormLine& line);

    /// Merges the source line into the item of its position, or starts a new one, numbered `number`.
    void GatherLine(IFormLine& line, int kind, const std::wstring& number);

    CExpenseMaster& m_master;
    DERIVED_LIST_SETTINGS m_settings;
    /// Coefficients of the base-price overhead and profit types count in comparisons and copies.
    bool m_allTypes = false;

private:
    DERIVED_LIST_ITEM* Find(const DefectExpCodeAndNameCompare2& same);
    DERIVED_LIST_ITEM* FindByCode(int kind, const std::wstring& code);
    void Annotate();
    void Match(IFormLine& line, DERIVED_LIST_ITEM& item);
    void SecondChance(int32_t id, int kind, std::vector<int32_t>& removals);
    void Create(DERIVED_LIST_ITEM& item, int32_t anchor, bool alternative);
    void TakeRecord(IFormLine& line, const DERIVED_LIST_ITEM& item);
    void CopyFactors(IFormLine& line, const DERIVED_LIST_ITEM& item);
    void GiveJobKinds(IFormLine& line, const DERIVED_LIST_ITEM& item);
    void SetResourceFlags(IFormLine& line, int kind);
    /// The state bits, additional data and change text that a line takes when the list refreshes it.
    void Refresh(IFormLine& line, const DERIVED_LIST_ITEM& item);

    CGatheredPositions<DERIVED_LIST_ITEM> m_items;
};
