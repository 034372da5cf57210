#pragma once

// The data record of a line and the records it holds. These bytes are a file and transfer format: they are
// written raw into the per-line streams of documents, copied into snapshots and handed to the host, the
// reference-database server and the calculation engine. Texts are UTF-16, terminated inside their arrays.
//
// Only SINGLE_EXPENSE and the indirect block of _EXTENDED_DATA hold pointers; their sizes below are those of
// the 32-bit build. SINGLE_EXPENSE is stored through its StoredForm (common/record_forms.h), which writes
// the pointers as zero and never reads them.

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct _EXTENDED_DATA;

/// The status of a material or machine of a rate (`fUsed`).
enum MaterialUsage : int
{
    UM_UNUSED = 0,
    UM_USED = 1,
    UM_UNUSED_BASE = 2,
    UM_BACK = 3, ///< A returnable material.
    UM_EQUIPMENT = 4,
    UM_EQUIPMENT_BASE = 5,
    UM_TRANSPORT = 6,
    UM_LOADING = 7,
    UM_UNLOADING = 8,
    UM_EQUIPMENT_USED = 9,
    UM_RESOURCE_BACK = 10,
    UM_DEBRIS_MASS = 12,
    UM_GROUND_SOIL = 13,
};

/// The identity markers of rate, material and machine records (`wcIDFlag`); 0 means no identity.
namespace IdentityMarker {
constexpr std::uint16_t None = 0;
constexpr std::uint16_t First = 0xABCD;
constexpr std::uint16_t Second = 0xDCBA;
} // namespace IdentityMarker

#pragma pack(push, 1)

/// The seven cost components: five money values, then two of labour hours.
struct TOTAL_VALUE
{
    double dblDir;     ///< Direct cost.
    double dblSal;     ///< Workers' wages.
    double dblMach;    ///< Machine operation.
    double dblMachSal; ///< Machinists' wages.
    double dblMat;     ///< Materials.
    double dblLC;      ///< Workers' labour hours.
    double dblMachLC;  ///< Machinists' labour hours.
};

/// A machine of a rate.
struct EXPENSE_MACHINE
{
    int iOldDBID; ///< The resource's database id.
    wchar_t wcCode[20];
    wchar_t wcName[256];
    wchar_t wcUnit[49];
    std::int16_t iPos; ///< The resource's number within its rate.
    double dblPrice;   ///< The estimate price.
    double dblRate;    ///< Consumption per unit of the rate.
};

/// A material of a rate: a machine's fields, then the wholesale price and the status.
struct EXPENSE_MATERIAL
{
    /// The database id; a stand-alone material line keeps minus its own line id, a new empty one 1.
    int iOldDBID;
    wchar_t wcCode[20];
    wchar_t wcName[256];
    wchar_t wcUnit[49];
    std::int16_t iPos;
    double dblPrice;
    double dblRate;
    double dblBuyPrice;
    std::uint8_t fUsed; ///< A MaterialUsage.
};

/// The labour of a rate: workers' labour under code "1", machinists' under code "2".
struct LabourCost
{
    wchar_t wcCode[20];
    wchar_t wcName[128];
    wchar_t wcUnit[45];
    double dblPrice;
    std::int16_t iPos;
    double dblCost; ///< Labour hours per unit of the rate.
    double dblAverageGrade;
};

/// The codes of a rate's two kinds of labour.
inline constexpr wchar_t kWorkersLabourCode[] = L"1";
inline constexpr wchar_t kMachinistsLabourCode[] = L"2";

/// The record of a material resource line shown under a rate.
struct EXP_MATERIAL : EXPENSE_MATERIAL
{
    std::uint8_t bPadding[3];
    /// The rate line that the material belongs to, -1 for none; for a transport line its transport kind.
    int liExpenceLineID;
    double dblQuantity;
    double dblTotal;
    std::uint8_t bReserved[494]; ///< Zero in a new line; carried unchanged.
    std::uint16_t wcIDFlag;      ///< An IdentityMarker.
    GUID guidID;
};

/// The record of a stand-alone material, transport, loading or unloading line.
struct EXP_MATERIAL2 : EXP_MATERIAL
{
    double dblReserved;
};

struct EXP_MACHINE : EXPENSE_MACHINE
{
    double dblTotal;
};

/// The record of a machine line and of a machine resource line.
struct EXP_MACHINE2 : EXP_MACHINE
{
    double dblQuantity;
    double dblMachSalary;     ///< Machinists' wages per unit.
    double dblMachLabourCost; ///< Machinists' labour hours per unit.
    double dblPriceTotal;
    double dblMachSalaryTotal;
    double dblMachLabourCostTotal;
    double dblSuperTotal;
    int fUsed; ///< A MaterialUsage; four bytes here.
    std::uint16_t wcIDFlag;
    std::uint8_t bPadding[2];
    GUID guidID;
};

/// Bits of TOTAL_BLOCK::dwTotalFlags.
namespace TotalFlag {
constexpr std::uint32_t IncludePrevious = 0x2;
constexpr std::uint32_t ByDefiner = 0x4;
constexpr std::uint32_t ByCorresponding = 0x10;
} // namespace TotalFlag

/// The stored record of a total, sub-total or returnable total.
struct TOTAL_BLOCK
{
    int iDefiner;
    std::uint32_t dwTotalFlags; ///< TotalFlag bits.
    wchar_t wcCaption[256];
};

/// A total's values as the calculation leaves them.
struct TOTAL_ITEM
{
    int iTag;
    std::uint8_t bPadding[4];
    TOTAL_VALUE tvValues;
};

/// The prices of a material line that was built from a price-base record (its block 1): the unit price and
/// the coefficients that the price was taken with, and the value they give.
struct COMPONENT_DATA
{
    double dblPrice;
    double dblCorrection; ///< 1.0 unless corrected.
    double dblWinterRise; ///< 1.0 unless corrected.
    double dblCommon;     ///< 1.0 unless corrected.
    double dblTotal;
    wchar_t wcName[256];
};

/// A rate: its texts, unit prices, quantity, totals, identity and resources.
struct SINGLE_EXPENSE
{
    wchar_t wcCode[50];
    wchar_t wcName[512];
    wchar_t wcText[128]; ///< The short name.
    wchar_t wcUnit[50];
    double dblUnitScale;
    double dblDirectCost; ///< Per unit, as are the next four.
    double dblSalary;
    double dblMachines;
    double dblMachSalary;
    double dblMaterials;
    int iYear; ///< The price level.
    double dblGarbage;
    std::uint8_t bReserved[62]; ///< Zero in a new line; carried unchanged.
    std::uint16_t wcIDFlag;     ///< An IdentityMarker; `guidID` means something only when it is set.
    GUID guidID;
    double dblMachLabourFactor;
    // Task-memory arrays owned by the record, of _EXTENDED_DATA entries of type 1, 2 and 3. A rate keeps no
    // workers' labour hours per unit: they are the `dblCost` of its labour entries other than code "2".
    int iMaterialCount;
    _EXTENDED_DATA* pMaterials;
    int iMachineCount;
    _EXTENDED_DATA* pMachines;
    int iLabourCount;
    _EXTENDED_DATA* pLabourCosts;
    double dblQuantity;
    double dblDirectTotal;
    double dblSalaryTotal;
    double dblMachinesTotal;
    double dblMachSalaryTotal;
    double dblMaterialsTotal;
    double dblMachLabourCost; ///< Machinists' labour hours per unit.
    double dblLabourCostTotal;
    double dblMachLabourCostTotal;
};

/// What `_EXTENDED_DATA::iType` says its union holds.
namespace RecordType {
constexpr int Material = 1;
constexpr int Machine = 2;
constexpr int Labour = 3;
constexpr int Expense = 4; ///< Rates, additional sums and factor lines.
constexpr int Blocks = 5;  ///< Every other line kind that has data.
} // namespace RecordType

/// The blocks of a type-5 record, each held separately with its size.
struct LINE_BLOCKS
{
    int iReserved[2];
    void* pBlocks[10]; ///< Task memory owned by the record; null when unused.
    int cbBlocks[10];  ///< 0 when unused.
};

/// Which block of LINE_BLOCKS holds what.
namespace LineBlock {
constexpr int Count = 10;
constexpr int Record = 0; ///< The record of a material, machine, transport, loading or resource line.
constexpr int Prices = 1; ///< The COMPONENT_DATA of a material line built from a price-base record.
constexpr int TotalItem = 0;
constexpr int Total = 1; ///< The TOTAL_BLOCK of a total, sub-total or returnable total; the one stored.
constexpr int TotalValues = 2;
constexpr int TotalRecords = 3;
} // namespace LineBlock

/// The data record of one line. Whatever it points to is task memory that it owns: copy one with
/// CloneExtendedData and release it with FreeExtendedData (common/extended_data.h).
struct _EXTENDED_DATA
{
    int iType; ///< A RecordType; the rest of a record beyond its member is zero.
    union
    {
        EXPENSE_MATERIAL Material;
        EXPENSE_MACHINE Machine;
        LabourCost Labour;
        SINGLE_EXPENSE Expense;
        LINE_BLOCKS Blocks;
    };
};

#pragma pack(pop)

// Base classes with members make these no standard-layout types, for which offsetof is only conditionally
// supported; GCC computes it right for single non-virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

static_assert(sizeof(COMPONENT_DATA) == 552 && offsetof(COMPONENT_DATA, dblCommon) == 24 &&
              offsetof(COMPONENT_DATA, wcName) == 40);
static_assert(sizeof(TOTAL_VALUE) == 56 && offsetof(TOTAL_VALUE, dblMachLC) == 48);
static_assert(sizeof(EXPENSE_MACHINE) == 672 && offsetof(EXPENSE_MACHINE, wcName) == 44 &&
              offsetof(EXPENSE_MACHINE, wcUnit) == 556 && offsetof(EXPENSE_MACHINE, iPos) == 654 &&
              offsetof(EXPENSE_MACHINE, dblPrice) == 656 && offsetof(EXPENSE_MACHINE, dblRate) == 664);
static_assert(sizeof(EXPENSE_MATERIAL) == 681 && offsetof(EXPENSE_MATERIAL, iPos) == 654 &&
              offsetof(EXPENSE_MATERIAL, dblRate) == 664 && offsetof(EXPENSE_MATERIAL, dblBuyPrice) == 672 &&
              offsetof(EXPENSE_MATERIAL, fUsed) == 680);
static_assert(sizeof(LabourCost) == 412 && offsetof(LabourCost, wcName) == 40 &&
              offsetof(LabourCost, wcUnit) == 296 && offsetof(LabourCost, dblPrice) == 386 &&
              offsetof(LabourCost, iPos) == 394 && offsetof(LabourCost, dblCost) == 396 &&
              offsetof(LabourCost, dblAverageGrade) == 404);
static_assert(sizeof(EXP_MATERIAL) == 1216 && offsetof(EXP_MATERIAL, liExpenceLineID) == 684 &&
              offsetof(EXP_MATERIAL, dblQuantity) == 688 && offsetof(EXP_MATERIAL, dblTotal) == 696 &&
              offsetof(EXP_MATERIAL, bReserved) == 704 && offsetof(EXP_MATERIAL, wcIDFlag) == 1198 &&
              offsetof(EXP_MATERIAL, guidID) == 1200);
static_assert(sizeof(EXP_MATERIAL2) == 1224 && offsetof(EXP_MATERIAL2, dblReserved) == 1216);
static_assert(sizeof(EXP_MACHINE) == 680 && offsetof(EXP_MACHINE, dblTotal) == 672);
static_assert(sizeof(EXP_MACHINE2) == 760 && offsetof(EXP_MACHINE2, dblQuantity) == 680 &&
              offsetof(EXP_MACHINE2, dblMachSalary) == 688 && offsetof(EXP_MACHINE2, dblSuperTotal) == 728 &&
              offsetof(EXP_MACHINE2, fUsed) == 736 && offsetof(EXP_MACHINE2, wcIDFlag) == 740 &&
              offsetof(EXP_MACHINE2, guidID) == 744);
static_assert(sizeof(TOTAL_BLOCK) == 520 && offsetof(TOTAL_BLOCK, wcCaption) == 8);
static_assert(sizeof(TOTAL_ITEM) == 64 && offsetof(TOTAL_ITEM, tvValues) == 8);

#pragma GCC diagnostic pop

// The fields before the resource arrays lie alike in both builds.
static_assert(offsetof(SINGLE_EXPENSE, wcName) == 100 && offsetof(SINGLE_EXPENSE, wcText) == 1124 &&
              offsetof(SINGLE_EXPENSE, wcUnit) == 1380 && offsetof(SINGLE_EXPENSE, dblUnitScale) == 1480 &&
              offsetof(SINGLE_EXPENSE, dblDirectCost) == 1488 && offsetof(SINGLE_EXPENSE, iYear) == 1528 &&
              offsetof(SINGLE_EXPENSE, dblGarbage) == 1532 && offsetof(SINGLE_EXPENSE, bReserved) == 1540 &&
              offsetof(SINGLE_EXPENSE, wcIDFlag) == 1602 && offsetof(SINGLE_EXPENSE, guidID) == 1604 &&
              offsetof(SINGLE_EXPENSE, dblMachLabourFactor) == 1620 &&
              offsetof(SINGLE_EXPENSE, iMaterialCount) == 1628);
static_assert(sizeof(void*) != 4 ||
              (sizeof(SINGLE_EXPENSE) == 1724 && offsetof(SINGLE_EXPENSE, pMaterials) == 1632 &&
               offsetof(SINGLE_EXPENSE, iMachineCount) == 1636 &&
               offsetof(SINGLE_EXPENSE, pLabourCosts) == 1648 &&
               offsetof(SINGLE_EXPENSE, dblQuantity) == 1652 &&
               offsetof(SINGLE_EXPENSE, dblMachLabourCost) == 1700 &&
               offsetof(SINGLE_EXPENSE, dblMachLabourCostTotal) == 1716));
static_assert(sizeof(void*) != 4 ||
              (sizeof(_EXTENDED_DATA) == 1728 && offsetof(_EXTENDED_DATA, Expense) == 4 &&
               offsetof(_EXTENDED_DATA, Blocks.pBlocks) == 12 &&
               offsetof(_EXTENDED_DATA, Blocks.cbBlocks) == 52));
static_assert(offsetof(_EXTENDED_DATA, Material) == 4);

/// The 16-bit word in the last two reserved bytes of a rate or material record, just before its identity
/// marker; it goes with the identity. A machine record keeps none.
template <class Record>
std::uint16_t* WordBeforeIdentityMarker(Record& record)
{
    return reinterpret_cast<std::uint16_t*>(record.bReserved + sizeof record.bReserved -
                                            sizeof(std::uint16_t));
}
