#pragma once

// The calculation engine: an outside component, named by class id, that computes a master's cost table
// from one item per line and a record of the master's settings, and the records they exchange.

#include "host/factor_kz.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "platform/guid.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

struct IFormLine;
struct IRoundingService;
struct IExternalPartCalculator;
struct LINE_EXTRA_DATA;
struct JOBKIND_INFO;
struct EXPRES_ITEM;
struct CALC_SETTINGS;
class CPriceCache;

/// The engine that gets CALC_SETTINGS_EX and the machinists' wages; every other engine gets CALC_SETTINGS.
inline constexpr CLSID CLSID_WageAwareCalcEngine = MakeGuid("8AA10DCB-E12A-4990-BD72-B606B2F37738");
/// The engine of a new expense master, and the one the registered cost table replaces it with.
inline constexpr CLSID CLSID_ExpenseCalcEngine = MakeGuid("56FDB99A-7514-43D2-B1B3-6A23A0D91C1C");
inline constexpr CLSID CLSID_ZevuCalcEngine = MakeGuid("750DFBC9-478F-4C90-A9D1-FCFD70A1D11A");
/// The engine a document names when it stores none.
inline constexpr CLSID CLSID_DefaultCalcEngine = MakeGuid("5384391A-5AE0-426F-90D3-725E4517E085");

/// What an item stands for (LINE_CALC_ITEM::iKind).
namespace CalcItemKind {
enum : int
{
    None = 0,
    Rate = 1,
    MaterialResource = 3,
    Total = 4,
    AdditionalSum = 5,
    Factor = 6,
    MaterialLine = 7,
    Transport = 8,
    LoadUnload = 9,
    MachineLine = 10,
    MachineResource = 11,
    LabourResource = 12,
    MachinistLabour = 13,
};
} // namespace CalcItemKind

#pragma pack(push, 1)

/// One line as the engine sees it; the items of a run lie contiguous, in line order. The texts are ANSI,
/// in task memory owned by the item: an engine that replaces one frees the old text and allocates the new
/// with CoTaskMemAlloc.
struct LINE_CALC_ITEM
{
    double dblResult;
    double dblResults1[10]; ///< 1.0 and 0.0 in turn to begin with.
    double dblResults2[20];
    char* pTexts[11]; ///< The first is the formula text of the line.
    int32_t iDefiner;
    double dblResults3[3];
    int32_t iParentLineID; ///< The rate of a resource line; -1 otherwise.
    uint8_t bPadding1[4];
    double dblFactor1; ///< 1.0 to begin with.
    double dblFactor2; ///< 1.0 to begin with.
    double dblResults4[5];
    uint32_t dwCalcFlags; ///< The line's state word (LineFlag bits).
    int32_t iReserved1;
    int32_t iIndexJobKindID;
    int32_t iIndexJobKindType;
    int32_t iIndirectJobKindID;
    int32_t iIndirectJobKindType;
    int32_t iReserved2[3];
    uint8_t bPadding2[4];
    IFormLine* pLine; ///< Holds a reference.
    _EXTENDED_DATA* pData;
    LINE_EXTRA_DATA* pExtraData;
    int32_t iKind;    ///< A CalcItemKind.
    uint8_t bRedraw;  ///< Set by the engine when the host must redraw the line.
    uint8_t bChanged; ///< Set by the engine when the item's results are to be applied.
    uint8_t bPadding3[6];
};

/// The results that the engine keeps by amount key, as one block of task memory: the count, then the
/// entries.
struct KEYED_VALUE
{
    AMOUNT_KEY key;
    double dblValue;
};

struct KEYED_VALUE_ARRAY
{
    int32_t iCount;

    KEYED_VALUE* Items() { return reinterpret_cast<KEYED_VALUE*>(this + 1); }
    const KEYED_VALUE* Items() const { return reinterpret_cast<const KEYED_VALUE*>(this + 1); }
};

/// The totals a total line keeps in its data, laid out like KEYED_VALUE_ARRAY.
struct KEYED_RECORD
{
    AMOUNT_KEY key;
    TOTAL_VALUE tvValue;
};

struct KEYED_RECORD_ARRAY
{
    int32_t iCount;

    KEYED_RECORD* Items() { return reinterpret_cast<KEYED_RECORD*>(this + 1); }
    const KEYED_RECORD* Items() const { return reinterpret_cast<const KEYED_RECORD*>(this + 1); }
};

/// The settings of the engine that knows machinists' wages. Texts are UTF-16.
struct CALC_SETTINGS_EX
{
    int32_t iFactorsOnResourceQuantity;
    int32_t iProperty216;
    int32_t iProperty217;
    int32_t iRoundUnitValues;
    double dblAverageMachinistGrade; ///< 6.0 when the master has none.
    int32_t iProperty234;
    int32_t iShowOverheadAndProfit;
    int32_t iCountFactorLines;
    int32_t iAutoLabourPrice;
    CPriceCache* pLabourPrices;
    CPriceCache* pLabourPrices2;
    int32_t iYear;
    int32_t iMonth;
    wchar_t wcCurrentPriceBase[48];
    int32_t iReserved1; ///< 2000.
    int32_t iReserved2; ///< 1.
    wchar_t wcBasePriceBase[48];
    wchar_t wcIndexCatalogue[7];
    uint8_t bPadding1[2];
    int32_t iMachinistSalaryByAverageGrade;
    const CALC_SETTINGS* pSettings; ///< The record of the same run.
    int32_t iReserved540;
    uint8_t bPadding2[4];
};

#pragma pack(pop)

static_assert(sizeof(KEYED_VALUE) == 24 && sizeof(KEYED_VALUE_ARRAY) == 4);
static_assert(sizeof(KEYED_RECORD) == 72 && sizeof(KEYED_RECORD_ARRAY) == 4);
static_assert(offsetof(LINE_CALC_ITEM, pTexts) == 248);
#ifndef _WIN64
static_assert(sizeof(LINE_CALC_ITEM) == 448 && offsetof(LINE_CALC_ITEM, iDefiner) == 292 &&
              offsetof(LINE_CALC_ITEM, iParentLineID) == 320 &&
              offsetof(LINE_CALC_ITEM, dwCalcFlags) == 384 && offsetof(LINE_CALC_ITEM, pLine) == 424 &&
              offsetof(LINE_CALC_ITEM, iKind) == 436 && offsetof(LINE_CALC_ITEM, bChanged) == 441);
static_assert(sizeof(CALC_SETTINGS_EX) == 288 && offsetof(CALC_SETTINGS_EX, wcCurrentPriceBase) == 56 &&
              offsetof(CALC_SETTINGS_EX, iReserved1) == 152 &&
              offsetof(CALC_SETTINGS_EX, wcIndexCatalogue) == 256 &&
              offsetof(CALC_SETTINGS_EX, iMachinistSalaryByAverageGrade) == 272 &&
              offsetof(CALC_SETTINGS_EX, pSettings) == 276);
#endif

/// The correction factors of the job kinds, as the settings carry a master's cache of them.
struct JOBKIND_FACTOR_CACHE_IMAGE
{
    std::vector<int32_t> jobKindIds;
    std::vector<std::vector<_FACTORKZCALC>> factors; ///< One list per id, in the same order.
};

/// The settings of every other engine, built fresh for each run. It holds containers, so only an engine
/// built with this module's library can read it.
struct CALC_SETTINGS
{
    int32_t iNumberDigits;
    int32_t iMoneyDigits;
    int32_t iSingleMoneyDigits;
    int32_t iSingleNumberDigits;
    int32_t iIndirectRateDigits;
    IRoundingService* pRounder; ///< Holds a reference.
    uint32_t dwCalcFlags;
    int32_t iCompatible36;
    int32_t iCompatible40;
    int32_t iOptionsInitialised;
    int32_t iOptionsMask;
    int32_t iOptionsValue;
    int32_t iDocumentFlags; ///< The document's flag word.
    int32_t iJobKindOptions;
    std::vector<JOBKIND_INFO> jobKinds;
    int32_t iReserved1[2];
    int32_t iDocumentVariant;
    std::vector<_FACTORKZCALC> factorsKZ;
    std::vector<_FACTORKZCALC> baseFactorsKZ;
    JOBKIND_FACTOR_CACHE_IMAGE jobKindFactors;
    JOBKIND_FACTOR_CACHE_IMAGE baseJobKindFactors;
    int32_t iReserved2[2];
    IExternalPartCalculator* pExternalPart; ///< Holds a reference.
    std::set<int32_t> reserved[2];
};

/// The engine. The master examines none of its results; it calls, in this order, SetSettings, SetLines,
/// Calculate, GetResourceTotals, GetJobKindInfo and EndCalculation.
struct ICalcEngine : IUnknown
{
    /// The items stay the caller's. The engine fills their results, may add line ids to `changes` (a task
    /// memory block that the caller frees) and must not change the item count.
    virtual HRESULT STDMETHODCALLTYPE SetLines(CountedArray<LINE_CALC_ITEM>* items, int32_t itemSize,
                                               LineIdArray* changes) = 0;
    /// `settings` is a CALC_SETTINGS or, for the wage-aware engine, a CALC_SETTINGS_EX; `size` tells which.
    virtual HRESULT STDMETHODCALLTYPE SetSettings(const void* settings, int32_t size) = 0;
    virtual HRESULT STDMETHODCALLTYPE Calculate() = 0;
    UNUSED_SLOT(6)
    /// A value of a line after the run: code 13 overhead, 14 profit. `value` keeps what the caller put there
    /// when the engine has none.
    virtual HRESULT STDMETHODCALLTYPE GetLineValue(double* value, int32_t code, int32_t lineId) = 0;
    /// Completes the entries of the master's list of job-kind pairs.
    virtual HRESULT STDMETHODCALLTYPE GetJobKindInfo(std::vector<JOBKIND_INFO>* jobKinds,
                                                     int32_t entrySize) = 0;
    /// The resource totals of the run in task memory that the caller frees, or null.
    virtual HRESULT STDMETHODCALLTYPE GetResourceTotals(KEYED_VALUE_ARRAY** totals) = 0;
    /// Writes out the engine's test log.
    virtual HRESULT STDMETHODCALLTYPE FlushLog() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndCalculation() = 0;
};
DECLARE_IID(ICalcEngine, "42F018CE-CFCE-4AA5-9242-3A6B56DD2D31")

/// The machinists' wages of the wage-aware engine.
struct ICalcEngineMachineAux : IUnknown
{
    /// Master property 110 or 150 changed while the resource method is on.
    virtual HRESULT STDMETHODCALLTYPE NotifyPriceDatesChanged() = 0;
    UNUSED_SLOT(4)
    /// One wage of a rate's machine: the rate's line id, a copy of the master's entry, the entry's code and
    /// the copy's wage. Everything is passed by pointer and stays the caller's.
    virtual HRESULT STDMETHODCALLTYPE AddMachinistWage(const int32_t* rateLineId, const EXPRES_ITEM* entry,
                                                       const wchar_t* code, const double* wage) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearMachinistWages() = 0;
};
DECLARE_IID(ICalcEngineMachineAux, "8012FF5B-88BC-4B49-8FB8-2BA9AACDCC60")

/// The engine's side of the test regime.
struct ICalcEngineTest : IUnknown
{
    UNUSED_SLOT(3)
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    /// Non-zero when the engine has output for the test host.
    virtual int32_t STDMETHODCALLTYPE HasTestOutput() = 0;
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    UNUSED_SLOT(10)
    UNUSED_SLOT(11)
    /// Seven int32 settings of the test regime; `size` is 28.
    virtual HRESULT STDMETHODCALLTYPE SetTestSettings(const int32_t* settings, int32_t size) = 0;
};
DECLARE_IID(ICalcEngineTest, "4C09266F-2487-4211-97D6-06CCBC5A4AB7")
