#pragma once

// The line kinds of the MTSN norms and the data blocks of their lines. Every rate line is followed by its
// result rows (components, overhead, profit, labour and the rate's total), which keep their values in the
// blocks of a type-5 record (LINE_BLOCKS). A block is known by its size, not by a tag, and the blocks are
// written to documents whole: their sizes and offsets are a stored format.

#include "host/line_records.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct IFormLine;

/// The kinds of the MTSN masters that mean another kind than in the expense master (host/line_kinds.h).
/// Kind 13 (LT_MACHINE_RESOURCE) is their machine line: they have no line of kind 20 as a machine.
enum MtsnLineKind : int
{
    /// A component of the rate above: variant 0 wages, 1 machines, 2 machinists' wages, 3 materials.
    LT_COMPONENT = 20,
    /// Overhead of the rate above: variant 0 on workers' wages, 1 on machinists' wages.
    LT_COST = 21,
    /// Profit of the rate above, with the variants of LT_COST.
    LT_PROFIT = 22,
    /// The total of the rate above, "Итого по расценке".
    LT_EXP_TOTAL = 23,
    /// Overhead and profit together; only documents bring it, the master makes none.
    LT_COST_PROFIT = 24,
};

/// The variants of a component line.
namespace ComponentVariant {
constexpr int32_t Salary = 0;
constexpr int32_t Machines = 1;
constexpr int32_t MachinistSalary = 2;
constexpr int32_t Materials = 3;
} // namespace ComponentVariant

/// The variants of an overhead or profit line.
namespace CostVariant {
constexpr int32_t Workers = 0;
constexpr int32_t Machinists = 1;
} // namespace CostVariant

#pragma pack(push, 1)

/// The block of an overhead, profit or rate-total line (its block 0), and of the labour line's block 2.
struct COST_PROFIT_DATA
{
    /// The rate line the line belongs to; -1 for none.
    int iExpenseLineID;
    std::uint8_t bUnused[4];
    /// The overhead or profit rate, or the unit value the line carries.
    double dblCoefficient;
    double dblTotal;
    wchar_t wcName[256];
};

/// The longer block of an overhead, profit or rate-total line: the values that the rate's calculation
/// leaves at 536 and 544. Lines may carry either form; the values are written only where the block has them.
struct EXP_TOTAL_DATA : COST_PROFIT_DATA
{
    double dblSecond;
    double dblLabourTotal;
};

/// One entry of the returnable materials by definer that a returnable total keeps as its block 0, in the
/// order of the definers: entry 0 holds the number of entries after it in `iDefiner`, and its amount is 0.
struct DEFINER_AMOUNT
{
    int iDefiner;
    std::uint8_t bUnused[4];
    double dblAmount;
};

#pragma pack(pop)

/// A type-5 record is the indirect form of a line's data: up to ten blocks, each held with its size.
using INDIRECT_LINE_DATA = _EXTENDED_DATA;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(COST_PROFIT_DATA) == 536 && offsetof(COST_PROFIT_DATA, dblCoefficient) == 8 &&
              offsetof(COST_PROFIT_DATA, dblTotal) == 16 && offsetof(COST_PROFIT_DATA, wcName) == 24);
static_assert(sizeof(EXP_TOTAL_DATA) == 552 && offsetof(EXP_TOTAL_DATA, dblSecond) == 536 &&
              offsetof(EXP_TOTAL_DATA, dblLabourTotal) == 544);
static_assert(sizeof(COMPONENT_DATA) == 552 && offsetof(COMPONENT_DATA, dblTotal) == 32);
static_assert(sizeof(DEFINER_AMOUNT) == 16 && offsetof(DEFINER_AMOUNT, dblAmount) == 8);
static_assert(sizeof(EXP_MATERIAL) == 1216 && sizeof(EXP_MATERIAL2) == 1224 && sizeof(EXP_MACHINE2) == 760 &&
              sizeof(TOTAL_BLOCK) == 520 && sizeof(LabourCost) == 412);
#pragma GCC diagnostic pop

/// The block sizes by which the lines' blocks are known.
namespace BlockSize {
constexpr int32_t Material = sizeof(EXP_MATERIAL);
constexpr int32_t Material2 = sizeof(EXP_MATERIAL2);
constexpr int32_t Machine = sizeof(EXP_MACHINE2);
constexpr int32_t Component = sizeof(COMPONENT_DATA);
constexpr int32_t CostProfit = sizeof(COST_PROFIT_DATA);
constexpr int32_t ExpTotal = sizeof(EXP_TOTAL_DATA);
constexpr int32_t Total = sizeof(TOTAL_BLOCK);
constexpr int32_t Labour = sizeof(LabourCost);
} // namespace BlockSize

/// The blocks of a total line of this family: the item, the header, the value, a second value and the keyed
/// records it closed (the expense master's total keeps its records in the block after the value).
namespace TotalLineBlock {
constexpr int Records = 4;
} // namespace TotalLineBlock

/// The blocks of a labour line of this family: its labour record, its component, and the block that names
/// the rate it belongs to.
namespace LabourLineBlock {
constexpr int Record = 0;
constexpr int Component = 1;
constexpr int Owner = 2;
} // namespace LabourLineBlock

/// A fresh overhead or profit block: no rate, coefficient 1.0, total 0 and no name.
void InitCostProfitData(COST_PROFIT_DATA* block);
/// A fresh component: the price, the three coefficients 1.0, the total and the name given.
COMPONENT_DATA MakeComponentData(double price, double total = 0.0, const wchar_t* name = nullptr);

/// Block `index` of a line's type-5 record when it has `size` bytes; null for a null line, a line without
/// data or with data of another type.
void* LineBlockOfSize(IFormLine* line, int32_t index, int32_t size);
/// The line's type-5 record; null for a null line or data of another type.
LINE_BLOCKS* LineBlocksOf(IFormLine* line);

// The accessors of the blocks. Each answers a pointer into the line's own data, null where the line, its
// type-5 record or the block is missing.
/// The first block among blocks 1 to 9 (block 0 is not searched) of 552 bytes.
COMPONENT_DATA* FindComponentData(IFormLine* line);
/// Block 0 when it has 536 or 552 bytes.
COST_PROFIT_DATA* FindSpecialLineData(IFormLine* line);
/// The special block when it has the longer form, 552 bytes.
EXP_TOTAL_DATA* FindExpTotalData(IFormLine* line);
/// Block 0, resp. block 1, when it has 552 bytes.
COMPONENT_DATA* FindComponentDataFirst(IFormLine* line);
COMPONENT_DATA* FindComponentDataSecond(IFormLine* line);
/// Block 0 when it has 1216 bytes, resp. 1224.
EXP_MATERIAL* FindExpMaterial(IFormLine* line);
EXP_MATERIAL2* FindExpMaterial2(IFormLine* line);

/// A block that a new type-5 record is to hold: its bytes and size; null bytes leave the index empty.
struct LineBlockSpec
{
    const void* bytes;
    int32_t size;
};
template <class Block>
LineBlockSpec BlockOf(const Block& block)
{
    return {&block, static_cast<int32_t>(sizeof block)};
}
/// Gives the line a type-5 record of copies of the blocks, index by index; throws when the line refuses it.
void SetLineBlocks(IFormLine* line, std::initializer_list<LineBlockSpec> blocks);

/// Total := price × correction × winter rise × common, in that order, in extended precision.
long double ComponentProduct(const COMPONENT_DATA& component);
