#pragma once

// The calculation object of the MTSN master for one rate line at a time: the line's interfaces and record,
// its definer and job kinds, the products of its coefficients per cost component, and the labour hours of
// the rate recomputed from its labour entries. Bind starts every binding afresh, so one object serves line
// after line.

#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_records.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <vector>

/// Which of the coefficients folded once per line have been met in one sequence of ApplyFactor calls.
struct MTSN_SEEN_FACTORS
{
    int32_t iIndexing = 0;
    int32_t iOverhead = 0;
    int32_t iProfit = 0;

    void Clear() { *this = {}; }
};

/// Bit of the option word of Bind: the machinists' labour per unit is the last machinists' entry (else the
/// sum of them), and a rate without one takes its machinists' labour factor times its machinists' wages.
constexpr uint32_t kMachinistLabourPerUnitOption = 0x20000;

class CMTSNLineCalc
{
public:
    CMTSNLineCalc() { Reset(); }

    /// Lets go of the line and its interfaces and makes every value neutral: no job kinds, both sets a fresh
    /// coefficient, both products 1.0, no labour.
    void Reset();
    /// Binds the rate line. With list mode 0 the line's own coefficient list is folded in, with any other
    /// mode the records of `factors` (which may be null). A line without its data, coefficient list or job
    /// kinds, or without a rate record, leaves the object unbound.
    void Bind(IFormLine* line, int listMode, const std::vector<EXPENSE_FACTOR>* factors, uint32_t options);
    /// Folds one coefficient into the sets and products; false for a correction coefficient (types 30 to
    /// 33), which changes nothing, and for a null `seen`.
    bool ApplyFactor(const EXPENSE_FACTOR& factor, MTSN_SEEN_FACTORS* seen);
    /// The bound rate's quantity, 0 while unbound.
    double GetQuantity() const { return m_expense ? m_expense->dblQuantity : 0.0; }

    bool IsBound() const { return m_bound; }

    SINGLE_EXPENSE* m_expense = nullptr;
    ComPtr<IExpenseLineData> m_lineData;
    ComPtr<ICoefficient> m_coefficients;
    ComPtr<IJobKindData> m_jobKinds;
    ComPtr<IFormLine> m_line;
    int32_t m_definer = 0;
    JOBKIND_RECORD m_indexingJobKind{};
    JOBKIND_RECORD m_indirectJobKind{};
    uint32_t m_lineFlags = 0;
    /// The products of the line's indexation coefficient, per multiplier.
    EXPENSE_FACTOR m_indexSet{};
    /// The products of the line's other coefficients, per multiplier.
    EXPENSE_FACTOR m_componentSet{};
    /// The general multipliers of the line's overhead and of its profit coefficient.
    double m_overheadProduct = 1.0;
    double m_profitProduct = 1.0;
    /// The workers' labour hours of the whole rate and the machinists' labour hours per unit.
    double m_workersLabour = 0.0;
    double m_machinistsLabourPerUnit = 0.0;
    bool m_workersLabourFound = false;
    bool m_machinistsLabourFound = false;

private:
    void FoldLabour(uint32_t options);

    bool m_bound = false;
};
