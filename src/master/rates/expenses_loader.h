#pragma once

// The rate loader: fetches rates from the reference rate bases (by id, by code, from a record the caller
// holds, or from the user's selection) and prices their resources from the cost bases of the estimate, all
// in its constructor. A line operation builds one, reads its results and destroys it:
//
//     const CExpensesLoader loader({.m_pMaster = &master, .m_strCode = L"01-01-001-01"});
//     if (_EXTENDED_DATA* rate = loader.LastRecord())
//         ...
//
// The records are priced in place. Those the facade handed out stay the loader's; a given record stays the
// caller's. With the parameters of a change of normative base the loader also reports how each lookup went,
// as conflicts: those of the rate and its resources in Conflicts(), those of labour grades, once for the
// whole estimate, in the caller's lists.

#include "host/conflicts.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "platform/com_ptr.h"
#include "refdb/rate_records.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct CQVKMaster;
class CChangeWalkState;
class CPriceCache;
struct IFormLine;
struct _EXTENDED_DATA;
struct DATABASE_CHANGE_PARAMS;

/// What the caller asks the loader for, by name and in this order. The source is the first of: a rate id, a
/// given record, a code, the user's selection (an empty code).
struct CExpensesLoaderOptions
{
    /// Nothing is fetched without a master; its form, properties, precision and rounding are used.
    ComPtr<CQVKMaster> m_pMaster;
    /// Machines at current prices, material and machine prices zeroed before their lookup.
    bool m_bResourceChangeMode = false;
    /// Copied into every material and machine cost query.
    std::wstring m_strLookupText;
    /// Materials are looked up in the base-price base at the base-price date.
    bool m_bMaterialsAtBasePrices = false;
    /// 0/0: read from the master's base date, resp. price date.
    int32_t m_nBaseYear = 0;
    int32_t m_nBaseMonth = 0;
    int32_t m_nCurrentYear = 0;
    int32_t m_nCurrentMonth = 0;
    /// The rate bases to search, "," between their codes; empty: the form's. After the fetch, the base of
    /// the first rate.
    std::wstring m_strBaseCode;
    /// A rate record the caller holds; not owned.
    _EXTENDED_DATA* m_pGivenRecord = nullptr;
    std::wstring m_strCode;
    int32_t m_nRateId = 0;
    /// The reference base that holds the rate of `m_nRateId`.
    int32_t m_nRateBaseId = 0;
    /// Stop after the search when the rate found has the code `m_strCompareCode`.
    bool m_bSkipIfSameCode = false;
    std::wstring m_strCompareCode;
    /// With change parameters: every resource gets position number 0.
    bool m_bNoPositionNumbers = false;
    bool m_bReserved = false;
    /// The parameters of a base change; not owned.
    const DATABASE_CHANGE_PARAMS* m_pChangeParams = nullptr;
    /// Accounted materials (any status but 0) are looked up too.
    bool m_bLookUpAccountedMaterials = false;
    std::wstring m_strRateName;
    bool m_bRetry = false;
    bool m_bNoCode = false;
    /// Resources are recorded, not priced.
    bool m_bHiddenMode = false;
    std::wstring m_strDisplayCode;
    /// The first position number of the resources.
    int32_t m_nFirstPosition = 1;
    /// The grade given to the machinists' labour; negative: none.
    double m_dblAverageMachinistGrade = -1.0;
    /// The master's labour prices; not owned, may be null.
    CPriceCache* m_pPriceCache = nullptr;
    /// The line whose rate is replaced, may be null.
    ComPtr<IFormLine> m_pLine;
    /// The labour conflicts of the whole estimate: those of earlier rates, searched first, and those made by
    /// this loader. Both stay the caller's; either may be null.
    const ConflictList* m_pKnownEstimateConflicts = nullptr;
    ConflictList* m_pNewEstimateConflicts = nullptr;
    /// The walk of a change that loads rate after rate, which finds the conflicts of those lists through its
    /// indexes; null: the lists are read. Not owned.
    CChangeWalkState* m_pWalk = nullptr;
};

class CExpensesLoader
{
public:
    /// Fetches nothing.
    CExpensesLoader() = default;
    /// Fetches and prices at once; never throws.
    explicit CExpensesLoader(CExpensesLoaderOptions options);
    CExpensesLoader(const CExpensesLoader&) = delete;
    CExpensesLoader& operator=(const CExpensesLoader&) = delete;
    virtual ~CExpensesLoader();

    /// Prices the resources of fetched rate `index` by the options, with the dates and the precision that the
    /// fetch settled; nothing for an index beyond them.
    virtual void Load(int32_t index);

    /// The fetched rates: one entry per rate, a record may be null.
    size_t Count() const { return m_ppRecords.size(); }
    _EXTENDED_DATA* Record(size_t index) const;
    _EXTENDED_DATA* LastRecord() const { return m_ppRecords.empty() ? nullptr : Record(Count() - 1); }
    /// The base code, the work type and the id that the reference database gave for rate `index`.
    std::wstring BaseCode(size_t index) const;
    std::wstring WorkType(size_t index) const;
    int32_t RateId(size_t index) const;
    int32_t Variant() const { return m_nVariant; }

    /// 1 before a search by code; 0 and 2 mean that no rate was found.
    int32_t SearchStatus() const { return m_nSearchStatus; }
    /// The search found the rate being replaced and stopped.
    bool SameCode() const { return m_bSameCode; }
    int32_t MatchCount() const { return m_nMatchCount; }
    /// The machinists' wages of the machines of each rate, rate by rate.
    const std::vector<std::vector<EXPRES_ITEM>>& MachinistWages() const { return m_vecExpResItems; }
    /// Where the price of every material and machine of each rate came from, rate by rate.
    const std::vector<std::vector<HIDDEN_RESOURCE_ENTRY>>& ResourceSources() const
    {
        return m_vecResourceSources;
    }
    const CExpensesLoaderOptions& Options() const { return m_options; }
    /// With change parameters: the conflict of the rate search and those of the rates' resources, in the
    /// order they arose.
    const ConflictList& Conflicts() const { return m_vecConflicts; }

private:
    /// A fetched rate's record, may be null: one that the facade handed out, which goes back to it with the
    /// loader, or the caller's given one, which stays the caller's.
    using CFetchedRecord = std::variant<ExpenseRecordPtr, _EXTENDED_DATA*>;

    void Fetch();
    void FetchById();
    void FetchByCode(const std::wstring& baseList);
    void FetchSelection();
    void ReportRateSearch(const std::wstring& baseList);
    std::wstring RateBaseList() const;
    /// Makes the record, which the facade handed out, the one fetched rate.
    void HoldRecord(ExpenseRecordPtr record);

    std::vector<std::vector<EXPRES_ITEM>> m_vecExpResItems;
    std::vector<std::vector<HIDDEN_RESOURCE_ENTRY>> m_vecResourceSources;
    CExpenseRefList m_refList;
    CExpensesLoaderOptions m_options;
    /// The records, one per entry of the reference list.
    std::vector<CFetchedRecord> m_ppRecords;
    int32_t m_nVariant = 0;
    /// The master's number digits, which the machinists' labour of a rate is rounded to.
    int32_t m_nNumberDigits = 2;
    int32_t m_nSearchStatus = 1;
    bool m_bSameCode = false;
    int32_t m_nMatchCount = 0;
    ConflictList m_vecConflicts;
    bool m_bMaterialsNotSelected = false;
};
