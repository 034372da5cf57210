#pragma once

// The engine of the lists that a master derives from the lines of another form: gather the source lines into
// items of equal position, match the master's lines to them, give unmatched lines a second chance by code,
// make new lines of the items left and hand the lines left to the form. A list supplies only which source
// lines it takes and where they go.
//
// Items are bucketed by kind and code, so that looking an item up costs only the few items of one code and
// a whole run is linear in the lines; a matched item is marked, never erased, so the first-met order holds.

#include "master/summary/line_snapshot.h"
#include "master/summary/snapshot_compare.h"
#include "host/expense_master.h"
#include "host/master_protocol.h"

#include <string>
#include <unordered_map>
#include <vector>

class CExpenseMaster;

class CDerivedItems
{
public:
    /// The first item not yet taken that the predicate finds the same position; null when none.
    DERIVED_LIST_ITEM* Find(const DefectExpCodeAndNameCompare2& same);
    /// The first item not yet taken of the kind with exactly that code; null when none.
    DERIVED_LIST_ITEM* FindByCode(int kind, const std::wstring& code);
    DERIVED_LIST_ITEM& Add(DERIVED_LIST_ITEM item);
    void Take(DERIVED_LIST_ITEM& item) { m_taken[Index(item)] = true; }
    bool IsTaken(const DERIVED_LIST_ITEM& item) const { return m_taken[Index(item)]; }

    std::vector<DERIVED_LIST_ITEM>& Items() { return m_items; }

private:
    std::size_t Index(const DERIVED_LIST_ITEM& item) const
    {
        return static_cast<std::size_t>(&item - m_items.data());
    }
    static std::wstring Key(int kind, const std::wstring& code)
    {
        return std::to_wstring(kind) + L'|' + code;
    }

    std::vector<DERIVED_LIST_ITEM> m_items;
    std::vector<bool> m_taken;
    std::unordered_map<std::wstring, std::vector<std::size_t>> m_buckets;
};

/// The code of an item's record: of its rate for kind 0, of its resource record otherwise; empty without one.
std::wstring ItemCode(const _EXTENDED_DATA* data, int kind);
/// Where an item's or line's record keeps its quantity; null when the data has no record of the kind.
double* ItemQuantity(_EXTENDED_DATA* data, int kind);
/// The name field of the record of the kind, with its size in characters; null without a record.
wchar_t* ItemName(_EXTENDED_DATA* data, int kind, std::size_t* size);

/// The identity test of a line (or a source line) of the kind against the items. Null data gives a predicate
/// that finds nothing.
DefectExpCodeAndNameCompare2 MakeItemPredicate(IFormLine& line, int kind, bool compareFactors, bool allTypes,
                                               bool exactNames);

/// An item made from its first source line.
DERIVED_LIST_ITEM MakeDerivedItem(IFormLine& line, int kind, std::wstring annotation, bool withFactors);

/// Appends " (annotation)" to the name of every item, cut to the field of its record.
void AnnotateItems(std::vector<DERIVED_LIST_ITEM>& items);

// What both lists do to the master's lines.

/// The kind of one of the master's own lines; -1 for a line of no listed kind.
int OwnItemKindOf(IExpenseMaster& model, IFormLine& line);
/// The byte size of the resource record of a kind.
std::size_t ItemRecordSize(int kind);
/// The kinds before which no new line goes: rates, their resources, texts, sections and the headers.
bool IsListLineKind(int32_t kind);
/// The line-type key of a new line of the kind; `alternative` for the masters that number transport and
/// loading lines apart.
LINE_TYPE_KEY ItemLineKey(CExpenseMaster& master, int kind, bool alternative);
/// Gives the line the item's two job kinds with their coefficients, from the item's source line.
void GiveItemJobKinds(CExpenseMaster& master, IFormLine& line, const DERIVED_LIST_ITEM& item);
/// Copies the item's coefficients into the line when they differ, and its definer.
void CopyItemFactors(IFormLine& line, const DERIVED_LIST_ITEM& item, bool allTypes);
/// Makes the three resource arrays of `to` those of `from`.
void WriteResourcesBack(const SINGLE_EXPENSE& from, SINGLE_EXPENSE& to);
/// The state bits a re-paired or new loading (or unloading) line takes from the master's setting.
uint32_t LoadingLineFlags(CExpenseMaster& master, int kind);
/// The set-up hook of a new line of the kind.
void SetupItemLine(CExpenseMaster& master, IFormLine& line, int kind, bool alternative);
/// Tells the document that a new line has no job kind of either kind.
void NotifyMissingJobKinds(CExpenseMaster& master, IFormLine& line, const DERIVED_LIST_ITEM& item);
