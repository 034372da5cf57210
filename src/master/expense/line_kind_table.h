#pragma once

// What differs by line kind: one row a kind, in one table per master class. A row names the kind, its stored
// form, and the steps that the master's operations hand a line of that kind to; an operation finds the row of
// its line and calls the row's step, and never asks the kind itself. docs/ARCHITECTURE.md says how a master
// class adds a kind or replaces a step.
//
// A step is a member of the master where the master has a named operation for it: most point at the kind's
// named virtual operation (InitNewTotalLine, SetupMaterialLine, ...), so that a master class that overrides
// the operation has replaced the step. Where it has none, a step is a function of its subject (the pages, the
// pasting, the upgrades, the price update), or a member of the walk that hands it the lines (the regional
// upkeep of the lines of rates). A master class that adds a kind points the steps of its row at
// its own operations and functions.

#include "host/conflicts.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "master/persist/line_type_codes.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CExpenseMaster;
struct CoefficientListing;
struct CoefficientChange;
struct ICoefficient;
struct IFormLine;
struct BASE_POSITION;
struct LINE_CALC_ITEM;
struct IHostPropertySheet;
struct PASTED_LINE;
struct LINE_UPGRADE;
struct LineEntry;
struct DATABASE_CHANGE_PARAMS;
struct JobKindChangeRun;
struct BaseChangeCall;
class CProgressWnd;
namespace PriceUpdates {
struct LineStep;
} // namespace PriceUpdates

using CreateLineStep = HRESULT (CExpenseMaster::*)(IFormLine**);
using EmptyRecordStep = HRESULT (CExpenseMaster::*)(IFormLine*);
using InitLineStep = bool (CExpenseMaster::*)(IFormLine*);
using FillFromBaseStep = bool (CExpenseMaster::*)(IFormLine*, const BASE_POSITION*);
using PrepareCalcStep = void (CExpenseMaster::*)(IFormLine*, LINE_CALC_ITEM&);
using ApplyCalcStep = bool (CExpenseMaster::*)(IFormLine*, LINE_CALC_ITEM&);
using SetupLineStep = bool (CExpenseMaster::*)(IFormLine*);
using SyncLineStep = bool (CExpenseMaster::*)(IFormLine*, int32_t);
using CalcContextStep = void (CExpenseMaster::*)(IFormLine*, IUnknown*);
/// Reads a line of the kind that a transfer between tables brings, at a position; answers its id, or -1.
using TransferReadStep = int32_t (CExpenseMaster::*)(IStorage*, int32_t, int32_t*, ICopyContext*);
/// Adds the property pages of the selected lines (at least one) of the kind to the sheet.
using LinePagesStep = void (*)(CExpenseMaster& master, IHostPropertySheet* sheet,
                               const std::vector<int>& ids);
/// Makes a pasted line a line of this master; answers the rate that the lines after it belong to.
using PasteLineStep = int32_t (*)(CExpenseMaster& master, PASTED_LINE& pasted);
/// Upgrades a line of a document that an older version stored.
using UpgradeLineStep = void (*)(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line);
/// Updates the prices and job kinds of a line (master/priceupdate/price_update_steps.h); true when the line
/// had what the step works on.
using PriceUpdateStep = bool (*)(PriceUpdates::LineStep& step, const LineEntry& entry);

/// A step of a change of normative base, prices or selections (master/basechange/base_change_hooks.h): the
/// walk's call, then the line.
using BaseChangeStep = HRESULT (CExpenseMaster::*)(const BaseChangeCall&, IFormLine*);

/// A step of a change of indices or indirect costs (master/basechange/job_kind_change.h): it calls the
/// kind's named operation with what the walk carries for every line.
using JobKindChangeStep = HRESULT (*)(CExpenseMaster& master, const JobKindChangeRun& run, IFormLine* line);

/// What each walk of a change does with a line of the kind; null: nothing (S_OK).
struct BaseChangeSteps
{
    BaseChangeStep normativeBase = nullptr;
    BaseChangeStep basePrices = nullptr;
    BaseChangeStep currentPrices = nullptr;
    BaseChangeStep baseIndirectFactors = nullptr;
    BaseChangeStep indicesAndNorms = nullptr;
    JobKindChangeStep indices = nullptr;
    JobKindChangeStep indirectCosts = nullptr;
    /// The type code under which a change's conflict carries the record of a free line of the kind: 1 a
    /// material, 2 a machine, 6 a transport, 7 a loading and 8 an unloading line; 0: no free line.
    int32_t freeRecordType = 0;
};

/// Which multiplier of a coefficient a line's formula of coefficients takes (the regional master's
/// special lines and rows): none, the labour hours, the wages, the machine operation, the machinists'
/// wages or the materials.
enum class FormulaMultiplier
{
    None,
    Labour,
    Wages,
    Machines,
    MachinistsWages,
    Materials,
};

/// The steps of one variant of a kind (the third field of the line-type key).
struct LineVariantSteps
{
    /// A new line of the kind and variant at the end of the table; null: no operation makes one by itself.
    CreateLineStep create = nullptr;
    /// Gives a line the empty record of its kind; null: the kind has none of its own.
    EmptyRecordStep emptyRecord = nullptr;
    /// InitNewLine; null: the line keeps what the host gave it (true).
    InitLineStep init = nullptr;
    /// InitNewLineFromBase; null: a base position gives the line nothing (true).
    FillFromBaseStep fillFromBase = nullptr;
    /// SyncLine: takes what the host changed of the line (a column, or -1 for the whole line) into its
    /// record; null: syncWhole, or nothing to take.
    SyncLineStep sync = nullptr;
    /// A synchronisation that takes the line whole, whatever changed.
    SetupLineStep syncWhole = nullptr;
    /// The "type" of the line's Position in the XML exchange; null: the line has none. A Position read back
    /// is made by the creator of the first kind and variant that names its type.
    const wchar_t* xmlPosition = nullptr;
    /// The multiplier that the formula of the line's coefficients takes; None: the line has no such formula.
    FormulaMultiplier formulaMultiplier = FormulaMultiplier::None;
};

/// How the recalculation numbers a line of the kind.
enum class Numbering
{
    None,
    /// The next position number.
    Position,
    /// The number of the resource under its rate.
    Resource,
    /// As a resource, marked as returned.
    ReturnableResource,
    /// A position number while the numbering is automatic, marked for a returned material; a material line
    /// without its record drops out of the run.
    MaterialLine,
};

/// What the recalculation does with a line of the kind.
struct LineCalcSteps
{
    /// Whether the line hands the engine an item; a kind without one (sections, texts, sub-totals) is only
    /// set up.
    bool hasItem = false;
    /// The item's kind, as the engine knows it (CalcItemKind).
    int32_t itemKind = 0;
    /// Whether the item takes the line's own job kinds; else those of the master.
    bool keepsJobKinds = false;
    Numbering numbering = Numbering::None;
    /// Whether the line's record holds a machinists' wage that an engine which takes them must be told of.
    bool carriesMachinistWage = false;
    /// Fills what is the kind's own in the item before the engine runs; null: the item holds only what every
    /// item takes of its line (its data, definer, flags and job kinds).
    PrepareCalcStep prepare = nullptr;
    /// Writes the engine's results into the line; applied only to items that the engine calculated. Null: no
    /// result is written back into the line.
    ApplyCalcStep apply = nullptr;
    /// After apply, and for the lines without an item; null: nothing to set up.
    SetupLineStep setup = nullptr;
    /// Hands a line that the table takes the document's calculation context, for its formula fields; null:
    /// the kind has no formula fields.
    CalcContextStep context = nullptr;
};

/// Lists a line's coefficients for the host, each split into its cost components (IExpCoeff::GetAllFactors).
using ListCoefficientsStep = void (*)(CExpenseMaster& master, CoefficientListing& listing,
                                      const LineEntry& entry, ICoefficient& coefficients);
/// Takes away the components of a line's coefficients that the user unticked (IExpCoeff::ChangeFactors).
using ChangeCoefficientsStep = void (*)(CExpenseMaster& master, const CoefficientChange& change,
                                        const LineEntry& entry, ICoefficient& coefficients);

/// What the coefficients page edits of the lines of a kind, and so which coefficients it offers them.
enum class CoefficientPage
{
    /// A rate's coefficients; also the page of a kind that has no coefficients of its own.
    Rate,
    /// A line of coefficients.
    FactorLine,
    /// The coefficients of a resource: a material under its rate, a material line or a machine line.
    Resource,
};

/// What the host's list of all coefficients does with the coefficients of a line of the kind
/// (master/jobkinds/expense_coefficients.h); the line answers ICoefficient. Null steps: the kind's lines show
/// none, and theirs stay as they are.
struct LineCoefficientSteps
{
    ListCoefficientsStep list = nullptr;
    ChangeCoefficientsStep change = nullptr;
    CoefficientPage page = CoefficientPage::Rate;
};

/// The record in which a line of the kind keeps its identity and its own quantity: a copied line gets a new
/// identity, and the lines of zero quantity are found by it.
enum class IdentityRecord
{
    None,
    /// The rate record.
    Rate,
    /// The material record of block 0, or the longer record that extends it (transport and loading).
    Material,
    /// The machine record of block 0.
    Machine,
};

/// The groups of line types that the host offers after the positions buffer's (GetLineTypesOfGroup), in
/// their order; the line types of no group make the last group, of all other types.
enum class LineGroup
{
    None,
    Rates,
    /// The material lines.
    Materials,
    /// The machine line with the transport and loading lines.
    MachinesAndCarriage,
};

/// Where the line types of a kind stand in the groups of line types.
struct LineGroupPlace
{
    LineGroup group = LineGroup::None;
    /// The kind's place in its group: a group lists its kinds from the lowest place up.
    int32_t place = 0;
    /// The variants of the kind that the group lists: 0 up to this count.
    int32_t variants = 1;
};

/// The resource of its rate that a resource line under the rate shows.
enum class ShownResource
{
    None,
    /// A material, returned or not: an EXP_MATERIAL that names its rate.
    Material,
    /// A machine: an EXPENSE_MACHINE.
    Machine,
    /// Workers' or machinists' labour: a LabourCost.
    Labour,
};

struct FACTOR_GROUPS;
class CMTSNLineCalc;
struct MTSN_RATE_TOTALS;
/// The calculation of a row of a rate in the masters that compute the rows themselves: the line, the
/// calculation object bound to its rate and what the rows of the rate gathered so far; 1 when it wrote.
using RateRowCalcStep = int32_t (CExpenseMaster::*)(IFormLine*, CMTSNLineCalc*, MTSN_RATE_TOTALS*);
/// Moves the multipliers of a rate's coefficient groups into a row of the rate (`write`), or takes them back
/// from it, in the masters whose rates spread their coefficients over the rows that follow them (the MTSN
/// masters).
using FactorGroupStep = void (*)(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write);

/// Where a new line of the kind may go in the masters whose rates are followed by rows of their own: by the
/// kinds of the line at the insertion point and of the line before it (bit k of a set: kind k).
struct InsertionRule
{
    enum class Mode
    {
        /// No line of the kind is inserted.
        Never,
        /// By the neighbours, as the fields say.
        ByNeighbours,
        /// By the expense master's rules of the block under a rate.
        AsExpenseMaster,
    };
    Mode mode = Mode::Never;
    /// The kinds the line at the insertion point may be of; 0: any.
    uint64_t atPoint = 0;
    /// The kinds the line before it may be of; 0: any.
    uint64_t before = 0;
    /// Also right after the materials component of a rate.
    bool afterMaterialsComponent = false;
    /// Either neighbour's kind is enough.
    bool eitherNeighbour = false;
    /// Only while the rows of the rate above hold none of the kind and variant.
    bool oncePerRate = false;
    /// The kinds the line at the insertion point may not be of; 0: none refused.
    uint64_t notAtPoint = 0;
    /// The variant of the rate above that refuses the line; -1: none.
    int32_t refusedRateVariant = -1;
    /// The variant of the new line that is refused; -1: none.
    int32_t refusedVariant = -1;
};

/// The set of kinds of an InsertionRule.
constexpr uint64_t KindSet(std::initializer_list<int32_t> kinds)
{
    uint64_t set = 0;
    for (const int32_t kind : kinds)
        set |= uint64_t{1} << kind;
    return set;
}

/// Where a row of a rate keeps the id of its rate, which RenumberLines writes anew.
enum class RateLink
{
    /// The line names no rate: the lines after it belong to none.
    None,
    /// The material record of block 0, and the overhead and profit block where the line has one.
    MaterialRecord,
    /// The overhead and profit block of block 0.
    SpecialBlock,
    /// The overhead and profit block of block 2 (the labour of a rate).
    LabourOwner,
};

/// What the walk that links new resource lines to their rate does at a line of the kind.
enum class ResourceWalk
{
    /// The rate's resource lines end here.
    Ends,
    /// A material under the rate: linked when new.
    Material,
    /// The rate's labour: the place after which the next material goes.
    Labour,
    /// A row of the rate, passed over.
    PassesOver,
};

class CMskLineCalc;
struct CKeyedTotals;
/// A step of the regional masters' calculation: the line, the calculation context bound to the rate above it
/// (or unbound) and the keyed totals of the pass; 1 when it ran.
using KeyedCalcStep = int32_t (CExpenseMaster::*)(IFormLine*, CMskLineCalc*, CKeyedTotals*);

class CRateLineSync;
/// A step of the regional masters' upkeep of the lines of their rates (master/regional/msk_rate_lines.cpp): a
/// member of that walk over the lines, called with the index of the line in the walk.
using RateLineUpkeepStep = void (CRateLineSync::*)(std::size_t index);
/// The regional masters' test of a special line, called with the line of its rate: whether the rate has the
/// resource that the line shows.
using SpecialLineTest = bool (CExpenseMaster::*)(IFormLine* rateLine);

/// Writes a line's dump of the test regime into the master's test log, with the dump option word; true when
/// it wrote.
using LineDumpStep = bool (CExpenseMaster::*)(IFormLine*, int32_t);

/// How the masters whose transfers read every kind on its own take a line of the kind from a transfer storage
/// (IExpMasterExchangeData::ReadExchangeLines); what they refuse, they store with no type code and no data.
enum class ExchangeRead
{
    Refused,
    /// Through the kind's reader.
    Reader,
    /// A line with no data of its own; a section's caption is its set-up's, a text's its stream's.
    Plain,
};

/// The coefficient of its rate that deleting a row of overhead or profit takes away: the first record of
/// one of two types.
struct RowDeletion
{
    static constexpr int32_t kNoType = -1;
    int32_t firstType = kNoType;
    int32_t secondType = kNoType;
    /// Only its multiplier of machinists' wages; else its general one and that of workers' wages.
    bool machinistsWages = false;
};

/// What the masters whose rates are followed by rows of their own (components, overhead, profit, labour and
/// the rate's total) do with a row of the kind. The expense master has no such rows: all null.
struct RateRowSteps
{
    /// The row's part in the rate's coefficient groups; null: it takes none.
    FactorGroupStep factorGroups = nullptr;
    /// The line's calculation, run for every line before the lines are set up; null: none.
    RateRowCalcStep calc = nullptr;
    /// A row that may stand first among the rows of a rate, where its material resource lines end: a
    /// component, and in the regional masters the wages with overhead and profit.
    bool opensRows = false;
    /// The rate's total: the last of the rows of a rate.
    bool closesRows = false;
    /// A row of the rate above it that shows none of its resources: the passes over resource lines pass it
    /// over, within the block of the rate.
    bool rowOfRate = false;
    /// A line that any other may be merged with (AreLinesCompatible): totals, additional sums, coefficients
    /// and the rate's total.
    bool takesAnyLine = false;
    InsertionRule insertion;
    RateLink link = RateLink::None;
    /// Whether the line names its rate only while it holds its component as its second block besides the
    /// material record (`link`): the wages and the machines with overhead and profit of the regional masters.
    bool linkNeedsComponent = false;
    ResourceWalk resourceWalk = ResourceWalk::Ends;
    RowDeletion deletion;
    ExchangeRead exchange = ExchangeRead::Refused;
    /// A row that a transfer into the regional masters leaves where it finds it: the rows of overhead and
    /// profit travel with their rate's block, whose reader does not make them anew.
    bool leftInTransfer = false;
    /// The dump of the line in the test regime, in place of the expense master's; null: that one.
    LineDumpStep dump = nullptr;
    /// The name that the test regime's dump of a special line gives it after its id (DumpUniversalLine,
    /// DumpSpecialResourceLine of the MTSN master); null: the dump's own name of an unknown special line.
    const wchar_t* dumpCaption = nullptr;
    /// The regional masters' calculation of the line in their pass over the lines, with the calculation
    /// context of the rate above and the pass's keyed totals; null: none.
    KeyedCalcStep keyedCalc = nullptr;
    /// Whether `keyedCalc` runs only while the context is bound to a rate.
    bool keyedCalcNeedsRate = false;
    /// What runs after `keyedCalc` (a set-up hook of the kind); null: nothing.
    SetupLineStep afterKeyedCalc = nullptr;
    /// ITuneExpenseMsk: starts the line again from quantity 0 and runs its set-up; null: the line is left
    /// alone.
    SetupLineStep tune = nullptr;
    /// Whether the tuning of all lines takes the kind too, besides the tuning of one line.
    bool tunedWithAll = false;
    /// What the regional masters' upkeep of the lines of their rates does with the line; null: nothing.
    RateLineUpkeepStep upkeep = nullptr;
    /// A special line of the regional masters that shows a resource of its rate: the upkeep and the load
    /// take the line away when this test of its rate fails. Null: the line shows no resource, and is kept.
    SpecialLineTest specialLineTest = nullptr;
    /// IsLineTypeAllowed refuses an existing line of the kind: the rows and special lines of a rate in the
    /// regional masters.
    bool refusedAsExisting = false;
    /// A line that a copied rate above it takes along (GetLinesToCopy of the regional masters).
    bool copiedWithRate = false;
};

/// The variants a row tells apart; a kind whose variants all take the same steps lists one.
constexpr int32_t kMaxLineVariants = 5;

/// Everything that differs by line kind.
struct LineKindRow
{
    /// The LT_* kind: the line-type id less the master's line-type base. kUnknownKind for no row.
    int32_t kind = kUnknownKind;
    /// A kind that the master knows only while it numbers transport and loading lines apart
    /// (UsesAlternativeLineTypes); elsewhere its lines are of no known kind.
    bool alternative = false;
    /// A table header or sub-header: it marks the group of the lines of its table (IsGroupMarkLine).
    bool marksGroup = false;
    /// A line in the group of the lines of a rate's coefficients (GetGroupsOfLine): rates and coefficients.
    bool inFactorGroup = false;
    /// The group of line types that lists the kind's types.
    LineGroupPlace lineGroup;
    /// A line before which no new line of a derived list goes: rates, their material resources, texts,
    /// sections and the table's headers.
    bool keptBeforeListLines = false;
    /// A line of the closing part of the table (totals, sub-totals, additional sums, coefficients, empty
    /// lines): lines that arrive from another table go before the first of them (FindTotalLineId).
    bool closesTable = false;
    /// A section name or a table's sub-header: it heads the lines after it, and a new line that goes after it
    /// goes among them (FindInsertPosition).
    bool headsLines = false;
    /// A line by which two tables compare (IResumptiveMaster): the totals and the lines of coefficients,
    /// which make what the table sums up of its positions.
    bool comparedWithOtherTable = false;
    IdentityRecord identity = IdentityRecord::None;
    /// The block in which a total line keeps the keyed records it closed (a KEYED_RECORD_ARRAY), which the
    /// amount table, the field texts and the export read (LoadTotalLineAmounts); -1: the kind keeps none.
    int32_t keyedRecordsBlock = -1;

    // The block of lines under a rate.
    ShownResource resource = ShownResource::None;
    /// The line belongs to the rate above it: the resource lines and the old grade line.
    bool inRateBlock = false;
    /// No resource line of the rate above is looked for after the line: the priced lines and the totals.
    bool endsResourceSearch = false;
    /// Transport and loading lines, which may choose their indirect-cost job kind by their own code.
    bool carriage = false;
    /// The place of a resource line in the block under its rate, which keeps the resources in the order
    /// workers' labour (1), machinists' labour (2), machines (3), materials (4); 0 for a line of no block.
    int32_t blockPlace = 0;

    // The stored form: the type code of the line's "Type" stream (StoredTypeCode, 0: none) and the writer
    // and reader of the kind's streams (null: none of its own, or written elsewhere).
    int32_t typeCode = 0;
    LineWriter writer = nullptr;
    LineReader reader = nullptr;
    /// The reader takes the line's stored number: the priced lines of a record of their own.
    bool readerTakesNumber = false;
    /// The readers of a resource line that a transfer between tables brings, called with no number: within
    /// the block of a rate (null: `reader`), and outside one (null: the one within).
    TransferReadStep transferReader = nullptr;
    TransferReadStep loneTransferReader = nullptr;

    LineCalcSteps calc;
    LineCoefficientSteps coefficients;
    /// The property pages of the selected lines (AddLinePropertyPages); null: the kind has none.
    LinePagesStep pages = nullptr;
    /// AttachPastedLines (master/transfer/pasted_lines.h); null: the lines after it belong to no rate.
    PasteLineStep paste = nullptr;
    /// UpgradeLoadedLines (master/persist/line_upgrades.h); null: nothing to upgrade.
    UpgradeLineStep upgrade = nullptr;
    /// The update of prices and job kinds (RecalcPrice); null: the kind has no prices of its own.
    PriceUpdateStep priceUpdate = nullptr;
    /// The steps of a change (BaseChangeSteps): `change[0]` for a line of variant 0, `change[1]` for the
    /// others. They differ for the loading kind only, whose other variants unload.
    std::array<BaseChangeSteps, 2> change{};
    RateRowSteps rateRow;

    /// variants[v] holds the steps of variant v; a variant past the last listed, or below 0, takes the last.
    int32_t variantCount = 1;
    std::array<LineVariantSteps, kMaxLineVariants> variants{};

    const BaseChangeSteps& ChangeSteps(int32_t variant) const { return change[variant == 0 ? 0 : 1]; }

    const LineVariantSteps& Variant(int32_t variant) const
    {
        return variants[variant >= 0 && variant < variantCount ? variant : variantCount - 1];
    }
};

/// A master class's rows, indexed by kind: a look-up is one bounds check and an index.
class CLineKindTable
{
public:
    /// Past the highest kind of any master class.
    static constexpr int32_t kKindLimit = 48;

    /// The row of a kind; the empty row for a kind without one.
    const LineKindRow& Row(int32_t kind) const
    {
        return kind >= 0 && kind < kKindLimit ? m_rows[kind] : m_none;
    }
    /// The row as a dispatch of this master treats the kind: the empty row for an alternative kind when the
    /// master does not number that way.
    const LineKindRow& DispatchRow(int32_t kind, bool alternative) const
    {
        const LineKindRow& row = Row(kind);
        return row.alternative && !alternative ? m_none : row;
    }
    /// The row of the lowest kind stored under a type code; null for 0 and for a code that no kind is stored
    /// with. Several kinds share a code: the alternative transport and loading kinds come back as their
    /// plain ones.
    const LineKindRow* RowOfStoredCode(int32_t typeCode) const;

    /// Puts a row in place of the kind's row: a master class adds a kind, or replaces one whole.
    void Set(const LineKindRow& row);
    /// The row of a kind that the table has, for a master class to replace some of its steps.
    LineKindRow& Edit(int32_t kind);

private:
    std::array<LineKindRow, kKindLimit> m_rows{};
    LineKindRow m_none{};
};

/// A line priced by a record of its own (a rate, a material, machine, transport or loading line): it closes
/// the lines under the rate above it.
inline bool IsPricedByItsOwnRecord(const LineKindRow& row)
{
    return row.identity != IdentityRecord::None;
}

/// The expense master's table, which every master class starts from.
const CLineKindTable& ExpenseLineKinds();

/// The row of a line's kind in its master, as a dispatch treats it (DispatchRow); the empty row for a null
/// line.
const LineKindRow& LineKindRowOf(CExpenseMaster& master, IFormLine* line);
/// The steps of the line's kind and variant.
const LineVariantSteps& LineVariantStepsOf(CExpenseMaster& master, IFormLine* line);

/// A kind without data of its own, whose line the loaders make themselves: the table's header and
/// subheader, empty lines and the line of special rates.
bool IsPlainKind(const LineKindRow& row);
