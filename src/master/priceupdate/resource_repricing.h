#pragma once

// Prices of resources looked up again in the reference price bases during the update run: machines,
// transport, loading and unloading one line at a time; materials collected first, each distinct one asked for
// once at the end of the run.

#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/priceupdate/recalc_price.h"
#include "refdb/cost_records.h"

#include <deque>
#include <map>
#include <vector>

/// One distinct material of the run and where it is used.
struct JOBKIND_RESOURCE_ITEM
{
    BASE_MATERIAL request;
    std::vector<int32_t> lineIds;
    /// The records to update, inside the lines' data; no line comes or goes during the run.
    std::vector<EXPENSE_MATERIAL*> records;
};

/// The materials of one price group in the order they were first met, found by their request.
class CResourceItems
{
public:
    void Add(const BASE_MATERIAL& request, int32_t lineId, EXPENSE_MATERIAL* record);
    std::deque<JOBKIND_RESOURCE_ITEM>& Items() { return m_items; }

private:
    struct Before
    {
        bool operator()(const BASE_MATERIAL* a, const BASE_MATERIAL* b) const;
    };
    std::deque<JOBKIND_RESOURCE_ITEM> m_items;
    std::map<const BASE_MATERIAL*, size_t, Before> m_index;
};

/// The materials kept in base prices, and those kept in current prices.
struct JOBKIND_UPDATE_STATE
{
    CResourceItems basePrices;
    CResourceItems currentPrices;
};

/// Update flags of the re-pricing.
namespace RecalcFlag {
constexpr int32_t ZeroWhenNotFound = 0x2000;
constexpr int32_t MarkWhenNotFound = 0x4000;
constexpr int32_t RefreshBaseNames = 0x8000;
} // namespace RecalcFlag

/// 0 for the masters whose prices are current prices (kinds 1, 2, 4 and 5).
int32_t UsesBasePriceBase(CExpenseMaster& master);

// Each answers false only without the line's data.
bool RepriceMachineResource(CExpenseMaster& master, int32_t flags, IFormLine* line,
                            const PRICE_BASE_CONTEXT& context, const int* mark);
bool CollectRateMaterials(int32_t lineId, SINGLE_EXPENSE& rate, JOBKIND_UPDATE_STATE& state);
bool RepriceRateMachines(CExpenseMaster& master, int32_t flags, SINGLE_EXPENSE& rate,
                         const PRICE_BASE_CONTEXT& context);
bool CollectMaterial(int32_t lineId, IFormLine* line, JOBKIND_UPDATE_STATE& state);
bool RepriceMachineLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                        const PRICE_BASE_CONTEXT& context, const int* mark);
bool RepriceLoadingLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                        const PRICE_BASE_CONTEXT& context, const int* mark);
bool RepriceUnloadingLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                          const PRICE_BASE_CONTEXT& context, const int* mark);
bool RepriceTransportLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                          const PRICE_BASE_CONTEXT& context, const int* mark);
/// Brings the base code and name of a line up to date with the reference databases; each base is asked for
/// once a run, an unknown one not again. False when the line has no code or the base is unknown.
bool RefreshLineBaseCodeName(IFormLine* line, RECALC_PRICE_STATE& state);
/// Asks once for each collected material and updates every record and line that uses it.
bool RepriceCollectedMaterials(CExpenseMaster& master, int32_t flags, const PRICE_BASE_CONTEXT& context,
                               JOBKIND_UPDATE_STATE& state, const int* mark);
