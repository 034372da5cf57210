#pragma once

// The per-kind initialisers of new lines, which the dispatch of InitNewLine calls while the recalculation
// lock is raised. Each takes the host line and answers true when the line is ready, false for a null line.
// A master class overrides those of its own kinds.

#include <cstddef>
#include <cstdint>
#include <string>

struct IFormLine;
struct BASE_POSITION;
struct _EXTENDED_DATA;
class CExpensesLoader;
struct CExpensesLoaderOptions;
struct IQVExpObject;

/// How FillExpenseLineFromCode loads a rate.
namespace RateCodeFlag {
enum : uint32_t
{
    Quiet = 0x1,           ///< No message when nothing is found.
    Reload = 0x2,          ///< Reload even when the code did not change.
    KeepTechFactors = 0x4, ///< Keep the technical-part coefficients instead of resetting the list.
    KeepQuantity = 0x8,
};
} // namespace RateCodeFlag

class CLineInitHooks
{
public:
    /// A table header needs nothing.
    virtual bool InitNewLineBase0(IFormLine*) { return true; }
    /// The row of column numbers: each of its fields gets its 1-based place.
    virtual bool RenumberItems(IFormLine* line);
    virtual bool InitNewTotalLine(IFormLine* line);
    virtual bool InitNewSubTotalLine(IFormLine* line);
    virtual bool InitNewBackTotalLine(IFormLine* line);
    /// Also the job kinds that the options give a free line.
    virtual bool InitNewAdditionalSumLine(IFormLine* line);
    /// One coefficient of the line's variant, a total line made before it, then the line's designer: its
    /// answer, false when the user cancelled (both lines stay).
    virtual bool InitNewFactorLine(IFormLine* line);
    /// The caption from the master's section; true also for a null line.
    virtual bool InitNewSectionLine(IFormLine* line);
    /// Lines of the rates of a bill of quantities carry no data.
    virtual bool InitNewLineBase10(IFormLine* line) { return line != nullptr; }

    // Rate lines. The selection of a new rate line of variant 0 may bring several rates: all but the last
    // go into new lines before it.
    virtual bool InitNewExpenseLine(IFormLine* line);
    virtual bool InitNewEmptyExpenseLine(IFormLine* line);
    /// An empty rate with workers' and machinists' labour.
    virtual bool InitNewExpenseLineWithLabour(IFormLine* line);
    /// The rate at the base position; false, the line unchanged, when it cannot be had.
    virtual bool FillExpenseLineFromBase(IFormLine* line, const BASE_POSITION* position);
    /// Puts the rate of that code into the line. `flags` are RateCodeFlag bits; `status`, when given,
    /// receives the search status (0 and 2: not found). An empty code empties the rate.
    virtual bool FillExpenseLineFromCode(IFormLine* line, const wchar_t* code, int32_t loaderNumber,
                                         int32_t* status, bool loaderByte, const wchar_t* baseText,
                                         uint32_t flags);
    /// Puts rate `index` of the loader into the line, with its base code and work type. The line's definer
    /// is the id that the reference database gave the rate; `value` goes to the set-up of its job kinds: the
    /// item id of the base position the rate came from, else 0.
    virtual bool ApplyLoadedRate(IFormLine* line, const CExpensesLoader& loader, size_t index, int32_t value);
    /// Gives the line a rate record and the definer, a coefficient when it has none, its flags, extra data
    /// and job kinds, which are set up with `value` (a base position's item id, or 0); false for anything
    /// but a rate record, and when a step fails.
    virtual bool SetExpenseLineData(IFormLine* line, const _EXTENDED_DATA* data, int32_t definer,
                                    int32_t value);
    /// Whether the base of base prices is the base of current prices too, so that a rate the user picks, or
    /// one of a base position, takes the current prices of its materials from it: not in this master.
    virtual bool HasSamePriceBases() { return false; }
    /// The loader of a new rate line: what `request` asks for, with the master's resource change mode, its
    /// lookup text and its answer of HasSamePriceBases.
    CExpensesLoaderOptions RateLoaderOptions(CExpensesLoaderOptions request);
    /// Keeps the hidden resources and machinists' wages of the loader's rate `index` for the line of that
    /// id.
    void KeepLoadedRateLists(const CExpensesLoader& loader, std::size_t index, int32_t lineId);

    // Lines that show one resource. A resource line under a rate takes the rate's item id and is not
    // initialised (false) without a rate above it; a stand-alone line may start from an item that the user
    // picks in the reference database, and otherwise keeps its default record.
    virtual bool InitNewResourceLine(IFormLine* line);
    virtual bool InitNewResourceBackLine(IFormLine* line);
    virtual bool InitNewMachineResourceLine(IFormLine* line);
    virtual bool InitNewLabourResourceLine(IFormLine* line);
    virtual bool InitNewMachinistLabourResourceLine(IFormLine* line);
    virtual bool InitNewMaterialLine(IFormLine* line);
    virtual bool InitNewMachineLine(IFormLine* line);
    virtual bool InitNewTransportLine(IFormLine* line);
    virtual bool InitNewTransportLine2(IFormLine* line);
    virtual bool InitNewLoadUnloadLine(IFormLine* line);
    virtual bool InitNewLoadUnloadLine2(IFormLine* line);

    /// The resource at a base position that the host hands over (`request`); false, the line unchanged,
    /// when the facade cannot choose it or the user gives up.
    virtual bool FillResourceLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillResourceBackLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillMachineResourceLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillLabourResourceLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillMachinistLabourResourceLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillMaterialLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillTransportLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillTransportLine2FromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillLoadUnloadLineFromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillLoadUnloadLine2FromBase(IFormLine* line, const BASE_POSITION* request);
    virtual bool FillMachineLineFromBase(IFormLine* line, const BASE_POSITION* request);

    /// Puts the material of that code (brackets around it are dropped) into a material line, looked up in
    /// the price base `baseName` at that period; `caption` names the price level. False when the code did
    /// not change or the line holds no material; a code not found keeps the line's quantity and empties
    /// the rest.
    virtual bool FillMaterialLineFromCode(IFormLine* line, const wchar_t* code, int32_t month, int32_t year,
                                          const wchar_t* baseName, const wchar_t* caption);
    /// As above, at the base price level for materials priced in base prices, else at the current one.
    virtual bool FillMaterialLineFromText(IFormLine* line, const wchar_t* code);

    // Lines from the records of the reference database's positions buffer, each before the line
    // `beforeId` (-1: at the end). True when the line was made; a failure throws ECOMError (E_FAIL when
    // the line may not stand there or cannot be made). The record's own failures throw with its error
    // information.
    virtual bool InsertExpenseLineFromRecord(int32_t beforeId, IQVExpObject* record);
    /// A material line at the record's price, with a norm of 1 whatever the record's is.
    virtual bool InsertMaterialLineFromRecord(int32_t beforeId, IQVExpObject* record);
    virtual bool InsertMachineLineFromRecord(int32_t beforeId, IQVExpObject* record);
    virtual bool InsertTransportLineFromRecord(int32_t beforeId, IQVExpObject* record);
    /// A loading line, or an unloading line when the record is of that variant.
    virtual bool InsertLoadUnloadLineFromRecord(int32_t beforeId, IQVExpObject* record);
    /// Makes a line of every record of the positions buffer before the pseudo line through which the host
    /// asks for them, and empties the buffer; when some could not be made, only if the user agrees. The
    /// pseudo line itself takes nothing: always false.
    virtual bool InsertPositionsBufferLines(IFormLine* line);

    /// The data of an empty line of coefficients, without the designer: an empty rate record and one
    /// coefficient "Строка коэффициентов" whose multipliers are all 0. Nothing for a null line.
    virtual void InitFactorLineRecord(IFormLine* line);

    /// Which resources of a rate get resource lines of their own. A resource entry is a kind tag (1 material,
    /// 2 machine, 3 labour) followed by the resource's record.
    virtual bool NeedsResourceLine(const void* entry);
    virtual bool NeedsLabourResourceLine(const void*) { return false; }
    virtual bool NeedsMachineResourceLine(const void*) { return false; }
    /// Unaccounted materials in base prices always; with "AddRes" also unaccounted, returnable and equipment.
    virtual bool NeedsMaterialResourceLine(const void* material);

    /// The part of a rate's code that a new empty rate line starts with. It looks for the first decimal digit
    /// of the code and answers the empty text whatever it found.
    virtual std::string TextFromFirstDigit(std::string code) const;

protected:
    CLineInitHooks() = default;
    ~CLineInitHooks() = default;

    /// What TextFromFirstDigit gave for the code of the last rate put into a line by code; a new empty rate
    /// line starts with it as its code. It lives with the master and is not stored.
    std::string m_strCodePrefix;
};
