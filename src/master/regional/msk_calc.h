#pragma once

// The regional calculation: one pass over the lines in table order, each line computed by the step of its
// kind with the context of the rate above it, every amount gathered by key into the keyed totals that the
// total lines close. The master's steps are its operations, which a master class may override; each hands
// its line to the pass.

#include "host/amount_types.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_line_calc.h"
#include "platform/guid.h"

#include <cstdint>

struct CKeyedTotals;

namespace MskCalc {

// The switches of the calculation in the master's two compatibility words and its option word.
/// COMPATIBLE_36: materials, machines and transport round their totals; unaccounted ones count before the
/// common multiplier.
constexpr uint32_t kRounded36 = 0x80000000u;
/// COMPATIBLE_36: the lines that stand on their own key no job kinds.
constexpr int32_t kJobKindKeysOff36 = 0x400;
/// COMPATIBLE_36: an unaccounted machine still counts its machinists' labour.
constexpr int32_t kMachinistsLabour36 = 0x100;
/// COMPATIBLE_40: material and machine lines may round before the common multiplier.
constexpr int32_t kRoundEachStep40 = 0x2;
/// COMPATIBLE_40: unaccounted materials and equipment are counted without the common multiplier.
constexpr int32_t kUnusedWithoutCommon40 = 0x400000;
/// The option word: loading and unloading lines count no machinists' wages.
constexpr uint32_t kLadingWithoutWages = 0x100000;
/// The job-kind part of a key that stands for every job kind, and for none.
constexpr int32_t kAllJobKinds = -2;
constexpr int32_t kNoJobKind = -1;
/// The rate line's property that multiplies the direct cost a rate keeps of its own.
constexpr int32_t kOwnDirectFactorProperty = 99;

/// An amount before the last (common) multiplier and the line's total after it, both rounded.
struct Priced
{
    double beforeCommon;
    double total;
};

/// What tells the universal wages line from the universal machines line: the component of the rate whose
/// price, multipliers and total the line takes, and which wages of the rate it gives the lines after it.
struct UniversalLine
{
    /// The variant of that component (ComponentVariant).
    int32_t component;
    /// The line's total and its amount before the common multiplier become the workers' wages, whose unit
    /// value takes the line's multipliers one after the other.
    bool givesWorkersWages;
    /// The machinists' wages within the machines follow, priced with the line's multipliers.
    bool givesMachinistsWages;
};

/// The universal wages line, and the universal machines line.
inline constexpr UniversalLine kSalaryUniversalLine{
    .component = ComponentVariant::Salary, .givesWorkersWages = true, .givesMachinistsWages = false};
inline constexpr UniversalLine kMachinesUniversalLine{
    .component = ComponentVariant::Machines, .givesWorkersWages = false, .givesMachinistsWages = true};

/// What tells the overhead line from the profit line: the master's hook of its coefficients, the norms that
/// the rate's coefficients sum to in their place, the type under which its amount is gathered, and the named
/// values of its current and base totals that it leaves on its line for the host.
struct IndirectLine
{
    int32_t (CExpenseMasterMsk::*hook)(IFormLine* line, double* current, double* base);
    CMskLineCalc::Norm norm;
    CMskLineCalc::Norm baseNorm;
    int32_t amountType;
    GUID totalValue;
    GUID baseTotalValue;
};

/// The overhead line, and the profit line.
inline constexpr IndirectLine kOverheadLine{.hook = &CExpenseMasterMsk::CostLineCalcHook,
                                            .norm = CMskLineCalc::Overhead,
                                            .baseNorm = CMskLineCalc::BaseOverhead,
                                            .amountType = AT_OVERHEAD,
                                            .totalValue = MakeGuid("A5ED5409-88C8-499A-A3A3-105E3470AB3E"),
                                            .baseTotalValue =
                                                MakeGuid("467071B9-4A11-4235-86F3-56C513001B55")};
inline constexpr IndirectLine kProfitLine{.hook = &CExpenseMasterMsk::ProfitLineCalcHook,
                                          .norm = CMskLineCalc::Profit,
                                          .baseNorm = CMskLineCalc::BaseProfit,
                                          .amountType = AT_PROFIT,
                                          .totalValue = MakeGuid("3634EF30-FBD5-4A8D-960A-36C8FEC54FDD"),
                                          .baseTotalValue = MakeGuid("E46ECC73-60FB-4FDD-9C1A-994791B0EDFE")};

/// How a line that stands on its own is keyed (msk_calc_lines.cpp).
struct LineKeying;

/// The key of the rate of the context: its definer and job kinds, and the amount type.
AMOUNT_KEY ContextKey(const CMskLineCalc& rate, int32_t type);
/// The amount times the common multiplier: rounded before it is multiplied when `roundEachStep`, else
/// rounded once; the amount before it rounded too.
Priced Price(CExpenseMasterMsk& master, double amount, double common, bool roundEachStep);
/// The amount, which holds no common multiplier, as the total, and its share before that multiplier (0 for
/// a multiplier of 0): taken from the rounded total when `roundFirst`, else from the amount itself.
Priced PriceWithoutCommon(CExpenseMasterMsk& master, double amount, double common, bool roundFirst);

} // namespace MskCalc

/// Whether all seven values are nearly 0.
bool IsTotalValueZero(const TOTAL_VALUE& value);

/// The regional calculation on the context of a rate and the keyed totals that it carries from line to line:
/// the pass, and its steps, which the master's steps call with the context and totals they were given. Every
/// step answers 1 when it ran, 0 for a missing argument or block or, where it needs one, an unbound context;
/// the steps of the lines that stand on their own need no context.
class CMskCalcPass
{
public:
    CMskCalcPass(CExpenseMasterMsk& master, CMskLineCalc* rate, CKeyedTotals* totals)
        : m_master(master), m_rate(rate), m_totals(totals)
    {
    }

    /// The whole pass over the master's lines, on the fresh context and empty totals it was made with: the
    /// totals take the table's options, each line goes to the master's step of its kind (rateRow.keyedCalc),
    /// and what the total lines closed becomes the amounts of the table.
    void Run();

    // The rate and the lines of its block (msk_calc.cpp).
    /// Binds the context, gives the rate its direct cost and its values to the lines under it.
    int32_t Rate(IFormLine* line);
    /// A component of the rate of `variant` (ComponentVariant) with its multipliers; on no line, with the
    /// winter rise of the rate's set in place of the line's.
    int32_t Component(IFormLine* line, int32_t variant);
    int32_t ComputeComponent(int32_t variant);
    /// Wages, resp. machine operation, with overhead and profit: the line as a component of the rate.
    int32_t Universal(IFormLine* line, const MskCalc::UniversalLine& kind);
    int32_t ComputeUniversal(const MskCalc::UniversalLine& kind);
    /// The rate's other costs: the norm of its material of the line's code, for the rate's quantity.
    int32_t Others(IFormLine* line);
    /// A material, resp. returnable material, under the rate.
    int32_t MaterialResource(IFormLine* line);
    int32_t ResourceBack(IFormLine* line);
    /// The workers' labour of the rate, from its line or from the context.
    int32_t Labour(IFormLine* line);
    int32_t ComputeLabour();
    /// Overhead, resp. profit, on the wages of the line's variant; on no line, on the workers' wages with the
    /// norms that the rate's coefficients sum to.
    int32_t Indirect(IFormLine* line, const MskCalc::IndirectLine& kind);
    int32_t ComputeIndirect(const MskCalc::IndirectLine& kind);
    /// Overhead and profit on the machinists' wages.
    int32_t CostProfit(IFormLine* line);
    int32_t ComputeCostProfit();
    /// The rate's total: its direct cost with everything the lines under it added.
    int32_t ExpenseTotal(IFormLine* line);

    // The lines that stand on their own, keyed by themselves, and the lines that close a group
    // (msk_calc_lines.cpp).
    int32_t MaterialLine(IFormLine* line);
    int32_t MachineLine(IFormLine* line);
    int32_t Transport(IFormLine* line);
    int32_t LoadUnload(IFormLine* line);
    int32_t AdditionalSum(IFormLine* line);
    int32_t FactorLine(IFormLine* line);
    /// Closes the open totals (with those closed before, when the total says so) into the line's keyed
    /// records and its value.
    int32_t Total(IFormLine* line);
    /// The returned materials of the table so far, packed into the line.
    int32_t BackTotal(IFormLine* line);

private:
    /// The current and base overhead and profit of an overhead-and-profit line.
    struct IndirectNorms
    {
        double overhead;
        double baseOverhead;
        double profit;
        double baseProfit;
    };

    /// The price, rate total, rate values and keyed amounts of a component, on its block or on a block of
    /// no line.
    void PriceComponent(COMPONENT_DATA& component, int32_t variant);
    void PriceUniversal(EXP_MATERIAL& material, COMPONENT_DATA& component,
                        const MskCalc::UniversalLine& kind);
    /// Overhead or profit on the wages of `variant` (CostVariant), at the current and base coefficients;
    /// answers the base total.
    double PriceIndirect(COST_PROFIT_DATA& block, int32_t variant, double current, double base,
                         const MskCalc::IndirectLine& kind);
    /// Overhead and profit on machinists' wages; `line` (or null) has its second hook asked. Answers the
    /// base total.
    double PriceCostProfit(COST_PROFIT_DATA& block, IndirectNorms norms, IFormLine* line);
    /// Whether the pass has its totals and the context of a bound rate.
    bool HasBoundRate() const;
    /// The key of a line that stands on its own: its definer and its effective job kinds, or every job kind
    /// where `keying` says so and the table keys no job kinds.
    AMOUNT_KEY LineKey(IFormLine* line, int32_t type, const MskCalc::LineKeying& keying);
    /// Rounds to the master's number digits.
    double RoundNumber(double value);

    CExpenseMasterMsk& m_master;
    CMskLineCalc* m_rate;
    CKeyedTotals* m_totals;
};
