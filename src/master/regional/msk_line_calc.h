#pragma once

// What the regional master's calculation knows of the rate it computes: the rate's interfaces and record,
// its job kinds and state flags, the products of its coefficients sorted into five roles, the sums of its
// overhead and profit norms and the labour per unit of its workers and machinists. A rate step binds it;
// the lines after the rate read it. Bind starts every binding afresh, so one object serves rate after rate.

#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_records.h"
#include "platform/com_ptr.h"

#include <cstdint>

class CMskLineCalc
{
public:
    /// The indices of the summed norms: overhead, profit, their base norms, and the same on machinists'
    /// wages.
    enum Norm
    {
        Overhead,
        Profit,
        BaseOverhead,
        BaseProfit,
        MachinistsOverhead,
        MachinistsProfit,
        BaseMachinistsOverhead,
        BaseMachinistsProfit,
        NormCount,
    };

    /// Bound to `line` when it is a rate with its interfaces, else unbound.
    explicit CMskLineCalc(IFormLine* line = nullptr);
    ~CMskLineCalc() { Reset(); }
    CMskLineCalc(const CMskLineCalc&) = delete;
    CMskLineCalc& operator=(const CMskLineCalc&) = delete;

    /// Lets the line and its interfaces go and makes every value neutral.
    void Reset();
    /// Binds a rate line; a line without a rate record, coefficient list, job kinds or line data leaves the
    /// context unbound. Sets the rate's labour totals from its labour entries.
    void Bind(IFormLine* line);

    bool IsBound() const { return m_bound; }
    /// The bound rate's quantity; 0 without a rate.
    double GetQuantity() const { return m_rate ? m_rate->dblQuantity : 0.0; }
    SINGLE_EXPENSE* Rate() const { return m_rate; }
    IFormLine* Line() const { return m_line.Get(); }
    ICoefficient* Coefficients() const { return m_coefficients.Get(); }
    int32_t Definer() const { return m_definer; }
    const JOBKIND_RECORD& IndexingJobKind() const { return m_indexingJobKind; }
    const JOBKIND_RECORD& IndirectJobKind() const { return m_indirectJobKind; }
    uint32_t Flags() const { return m_flags; }
    /// State bit 0x1: the rate counts in the totals; bit 0x4: it keeps its own direct cost.
    bool Counts() const { return (m_flags & 0x1) != 0; }
    bool KeepsOwnDirectCost() const { return (m_flags & 0x4) != 0; }

    const EXPENSE_FACTOR& Indexing() const { return m_indexing; }
    const EXPENSE_FACTOR& Regional() const { return m_regional; }
    const EXPENSE_FACTOR& Correction() const { return m_correction; }
    const EXPENSE_FACTOR& Winter() const { return m_winter; }
    const EXPENSE_FACTOR& OtherCosts() const { return m_otherCosts; }
    /// The sum of К of the bound coefficients of a norm, and how many there were.
    double NormSum(Norm norm) const { return m_normSums[norm]; }
    int32_t NormCountOf(Norm norm) const { return m_normCounts[norm]; }
    double WorkersLabourPerUnit() const { return m_workersLabour; }
    double MachinistsLabourPerUnit() const { return m_machinistsLabour; }
    bool HasWorkersLabour() const { return m_hasWorkersLabour; }
    bool HasMachinistsLabour() const { return m_hasMachinistsLabour; }

private:
    void Fold(const EXPENSE_FACTOR& factor);
    void FoldLabour();

    SINGLE_EXPENSE* m_rate = nullptr;
    ComPtr<IExpenseLineData> m_lineData;
    ComPtr<ICoefficient> m_coefficients;
    ComPtr<IJobKindData> m_jobKinds;
    ComPtr<IFormLine> m_line;
    int32_t m_definer = 0;
    JOBKIND_RECORD m_indexingJobKind{};
    JOBKIND_RECORD m_indirectJobKind{};
    uint32_t m_flags = 0;
    EXPENSE_FACTOR m_indexing{};
    EXPENSE_FACTOR m_regional{};
    EXPENSE_FACTOR m_correction{};
    EXPENSE_FACTOR m_winter{};
    EXPENSE_FACTOR m_otherCosts{};
    double m_normSums[NormCount]{};
    double m_workersLabour = 0.0;
    double m_machinistsLabour = 0.0;
    bool m_bound = false;
    int32_t m_normCounts[NormCount]{};
    bool m_hasWorkersLabour = false;
    bool m_hasMachinistsLabour = false;
};

/// Stores a number on the context's line under the key, for the host; nothing without a line.
void SetLineKeyedDouble(const CMskLineCalc& context, const GUID& key, double value);
