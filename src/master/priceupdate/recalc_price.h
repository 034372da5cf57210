#pragma once

// The update run over the whole table: the job kinds of every line chosen again and their coefficients
// rebuilt, as the host's update flags ask. IRecalcPrice starts it.

#include "host/jobkind_interfaces.h"
#include "master/expense/expense_master.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

/// The bits of the update flags.
namespace RecalcFlag {
constexpr int32_t BasePrices = 0x1;
constexpr int32_t CurrentPrices = 0x2;
constexpr int32_t Indexing = 0x4;
/// The indexation job kind is looked up anew; with PreferGivenIndexing too, the one given is preferred.
constexpr int32_t SearchIndexing = 0x8;
constexpr int32_t PreferGivenIndexing = 0x10;
constexpr int32_t IndexingEvenWithout = 0x20;
constexpr int32_t KeepIndexingFlags = 0x40;
constexpr int32_t KeepIndirectFlags = 0x80;
/// The same for the indirect-cost job kind.
constexpr int32_t SearchIndirect = 0x100;
constexpr int32_t PreferGivenIndirect = 0x200;
constexpr int32_t IndirectEvenWithout = 0x400;
constexpr int32_t Indirect = 0x800;
constexpr int32_t EmptyCorrectionCaches = 0x1000;
} // namespace RecalcFlag

/// The choice bytes of a run, by their place.
namespace PriceStateByte {
enum : std::size_t
{
    ServiceAvailable = 0,
    SearchIndexing = 1,
    PreferGivenIndexing = 2,
    KeepIndexingFlags = 3,
    SearchIndirect = 4,
    PreferGivenIndirect = 5,
    KeepIndirectFlags = 6,
};
} // namespace PriceStateByte

/// What the run learns once: the service's answer and the choice bytes made of the flags.
struct RECALC_PRICE_STATE
{
    std::uint8_t bytes[7] = {};
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> baseNames;
    std::set<std::wstring> unknownBases;
};

/// The bases and periods of the run.
struct PRICE_BASE_CONTEXT
{
    std::string firstBase;
    std::string secondBase;
    int priceLevel = 2001;
    int month = 1;
    int year = 2000;
    int baseMonth = 1;
    int baseYear = 2000;
};

/// The seven bytes, all 0 when the reference service is not there.
void FillRecalcPriceState(int32_t flags, RECALC_PRICE_STATE& state);
PRICE_BASE_CONTEXT FillPriceBaseContext(CExpenseMaster& master);

/// Rebuilds a rate's job-kind coefficients; false for a line that is no rate with its interfaces.
bool ReselectRateJobKinds(CExpenseMaster& master, int32_t flags, uint32_t options, IFormLine* line,
                          const RECALC_PRICE_STATE& state, const PRICE_BASE_CONTEXT& context);
/// The same for a free resource line, whose job kinds come first from `preceding` (may be null).
bool ReselectResourceLineJobKinds(CExpenseMaster& master, int32_t flags, uint32_t options, IFormLine* line,
                                  IFormLine* preceding, const RECALC_PRICE_STATE& state,
                                  const PRICE_BASE_CONTEXT& context);

/// The master's own run over the lines of the table: the job kinds and prices of the rates and free lines,
/// without the resource lines under the rates and without progress. The answers of RecalcPrice.
HRESULT UpdateLineJobKinds(CExpenseMaster& master, int32_t flags, IUnknown* receiver);

class CRecalcPrice final : public ComPart<IRecalcPrice>
{
public:
    CRecalcPrice(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE RecalcPrice(int flags, IUnknown* receiver, int* mark) override;

private:
    CExpenseMaster& m_master;
};
