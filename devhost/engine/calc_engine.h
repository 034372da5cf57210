#pragma once

// The stand-in calculation engine: a small, real engine that computes a cost table from the items a master
// hands it. Its rules are in docs/HOST.md.

#include "host/calc_engine.h"
#include "host/line_records.h"
#include "platform/com_object.h"

#include <map>
#include <utility>
#include <vector>

namespace devhost {

/// The engine classes it serves: the expense master's, the registered cost table's, that of a document that
/// names none, and the one that takes the machinists' wages.
inline constexpr CLSID kStandInEngineClasses[] = {CLSID_ExpenseCalcEngine, CLSID_ZevuCalcEngine,
                                                  CLSID_DefaultCalcEngine, CLSID_WageAwareCalcEngine};

class CalcEngine : public ComObject<ICalcEngine, ICalcEngineMachineAux>
{
public:
    HRESULT STDMETHODCALLTYPE SetLines(CountedArray<LINE_CALC_ITEM>* items, int32_t itemSize,
                                       LineIdArray* changes) override;
    HRESULT STDMETHODCALLTYPE SetSettings(const void* settings, int32_t size) override;
    HRESULT STDMETHODCALLTYPE Calculate() override;
    HRESULT STDMETHODCALLTYPE GetLineValue(double* value, int32_t code, int32_t lineId) override;
    HRESULT STDMETHODCALLTYPE GetJobKindInfo(std::vector<JOBKIND_INFO>* jobKinds, int32_t entrySize) override;
    HRESULT STDMETHODCALLTYPE GetResourceTotals(KEYED_VALUE_ARRAY** totals) override;
    HRESULT STDMETHODCALLTYPE FlushLog() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EndCalculation() override;

    HRESULT STDMETHODCALLTYPE NotifyPriceDatesChanged() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddMachinistWage(const int32_t* rateLineId, const EXPRES_ITEM* entry,
                                               const wchar_t* code, const double* wage) override;
    HRESULT STDMETHODCALLTYPE ClearMachinistWages() override;

    /// The machinists' wages the master handed over, by rate line id.
    const std::map<int32_t, std::vector<double>>& MachinistWages() const { return m_wages; }

private:
    struct KeyLess
    {
        bool operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const;
    };
    using Totals = std::map<AMOUNT_KEY, TOTAL_VALUE, KeyLess>;
    using Amounts = std::map<AMOUNT_KEY, double, KeyLess>;

    /// The line's seven values into the totals since the last total line and the job kinds' totals.
    void Count(const LINE_CALC_ITEM& item, const TOTAL_VALUE& value);
    /// An amount of its own type, which no total line closes.
    void CountAmount(const LINE_CALC_ITEM& item, int type, double value);
    /// Where a material's cost goes by its status; a resource line's used material is its rate's.
    /// The value into the totals, or its direct cost as an amount of `unusedType` when `unused`.
    void CountUnlessUnused(const LINE_CALC_ITEM& item, const TOTAL_VALUE& value, bool unused, int unusedType);
    void RouteMaterial(const LINE_CALC_ITEM& item, int usage, double total, bool resource);
    void RouteTransport(const LINE_CALC_ITEM& item, double total);
    void RouteLoading(const LINE_CALC_ITEM& item, double total, double wages);
    /// A machine counts by its status; one under a rate that is neither unaccounted nor of status 2 is its
    /// rate's, a machine line of such a status counts its machinists' hours alone.
    void RouteMachine(const LINE_CALC_ITEM& item, const TOTAL_VALUE& value, int usage, bool resource);
    /// Computes one item; true when a value it wrote differs from what the record held.
    bool CalculateItem(LINE_CALC_ITEM& item);
    /// True when the item's results differ from those this engine last gave its line, or it gave none.
    bool ResultsAreNew(LINE_CALC_ITEM& item);
    bool CalculateRate(LINE_CALC_ITEM& item, SINGLE_EXPENSE& rate);
    /// A resource's quantity under its rate: the rate's quantity x the resource's consumption; false, with
    /// the quantity left, for a rate not met yet in this run or a quantity that stays as it was. A resource
    /// of a rate that does not count in the totals does not count either; with `rateAlone` one counts
    /// whenever its rate does.
    bool TakeFromRate(int32_t rateLineId, double rate, double& quantity, bool rateAlone = false);
    bool CalculateMaterialRecord(LINE_CALC_ITEM& item, EXP_MATERIAL& record, bool resource);
    bool CalculateTransport(LINE_CALC_ITEM& item, EXP_MATERIAL& record);
    bool CalculateLoading(LINE_CALC_ITEM& item, EXP_MATERIAL& record);
    bool CalculateMachineRecord(LINE_CALC_ITEM& item, EXP_MACHINE2& record, bool resource);
    bool CalculateFactor(LINE_CALC_ITEM& item, SINGLE_EXPENSE& factor);
    bool CalculateTotal(LINE_CALC_ITEM& item);
    bool CalculateAdditionalSum(LINE_CALC_ITEM& item, SINGLE_EXPENSE& sum);
    double Money(double value) const;
    double Number(double value) const;

    CountedArray<LINE_CALC_ITEM> m_items{};
    LineIdArray* m_changes = nullptr;
    int32_t m_moneyDigits = 2;
    int32_t m_numberDigits = 2;
    uint32_t m_flags = 0;
    /// The lines' values since the last total line, and those that the last total line closed.
    Totals m_open;
    Totals m_closed;
    Amounts m_amounts;
    std::map<std::pair<int32_t, int32_t>, TOTAL_VALUE> m_jobKindTotals;
    std::map<int32_t, double> m_directCosts;
    /// Each rate of this run, by line id, for the resources under it: its quantity and whether it counts.
    struct RunRate
    {
        double quantity;
        bool inTotal;
    };
    std::map<int32_t, RunRate> m_rates;
    /// Whether the item being calculated counts in the totals: its line's "in total" bit, and that of the
    /// rate of a resource.
    bool m_counting = true;
    /// The unit and current cost last given to each line, by line id.
    std::map<int32_t, std::pair<double, double>> m_lastResults;
    std::map<int32_t, std::vector<double>> m_wages;
};

} // namespace devhost
