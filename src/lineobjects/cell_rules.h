#pragma once

// What the cell operations of the grid share: what each is given, the kinds of line that show cells of their
// own, the records they accept, and the operations that live beside the table of cells.

#include "common/host_text.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"

#include <string_view>

namespace cells {

/// The grid's columns that the cell operations single out.
namespace Column {
enum : int32_t
{
    IndexingJobKind = 7,
    IndirectJobKind = 8,
    /// A rate's direct cost.
    DirectCost = 17,
};
} // namespace Column

/// The kinds of line that show cells of their own, in the order in which they are recognised.
enum class CellKind
{
    None,
    Material,
    ResourceMaterial,
    Machine,
    ResourceMachine,
    Transport,
    Loading,
    Unloading,
    Rate,
};

/// What a cell operation is given.
struct Cell
{
    CExpenseMaster& master;
    IFormLine* line;
    IQVCellData* editor;
    bool write;

    void Changed() const { master.NotifyDocument(Notice::LineChanged, line, 0); }
};

using CellOperation = HRESULT (*)(const Cell& cell);

/// A resource's text goes into the editor as a new text object.
inline HRESULT LoadAsTextObject(IQVCellData* editor, std::wstring_view text)
{
    const ComPtr<IHostText> made = MakeHostText(text);
    return made ? editor->SetFromText(made.Get()) : E_FAIL;
}

// Lines with a resource record of their own.

/// The record sizes that an operation accepts.
enum RecordSizes : unsigned
{
    AnyMaterial = 1,  ///< 681, 1216, 1224
    LongMaterial = 2, ///< 1216, 1224
    FullMaterial = 4, ///< 1224
    AnyMachine = 8,   ///< 672, 680, 696, 760
    FullMachine = 16, ///< 760
};

inline bool Accepts(unsigned sizes, int size)
{
    return ((sizes & AnyMaterial) && (size == 681 || size == 1216 || size == 1224)) ||
           ((sizes & LongMaterial) && (size == 1216 || size == 1224)) ||
           ((sizes & FullMaterial) && size == 1224) ||
           ((sizes & AnyMachine) && (size == 672 || size == 680 || size == 696 || size == 760)) ||
           ((sizes & FullMachine) && size == 760);
}

/// The line's own record, when it is of an accepted size.
template <class Record>
Record* BlockRecord(const Cell& cell, unsigned sizes)
{
    _EXTENDED_DATA* data = cell.line->GetData();
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        !Accepts(sizes, data->Blocks.cbBlocks[LineBlock::Record]))
        return nullptr;
    return static_cast<Record*>(data->Blocks.pBlocks[LineBlock::Record]);
}

/// The list codes of a material's status: its own status, or one of these for the two returnable kinds,
/// which bit 0 of the stored id tells apart.
namespace StatusListCode {
constexpr int ReturnableRestoration = 14;
constexpr int ReturnableCommon = 15;
} // namespace StatusListCode

inline int StatusCode(int used, int oldId)
{
    using namespace StatusListCode;
    return used == UM_BACK ? ((oldId & 1) ? ReturnableCommon : ReturnableRestoration) : used;
}

/// Gives a material the status of a list code.
inline void ApplyStatusCode(EXPENSE_MATERIAL& material, int code)
{
    using namespace StatusListCode;
    if (code == ReturnableRestoration || code == ReturnableCommon) {
        material.fUsed = UM_BACK;
        material.iOldDBID = code == ReturnableCommon ? (material.iOldDBID | 1) : (material.iOldDBID & ~1);
    } else {
        material.fUsed = static_cast<uint8_t>(code);
    }
}

// The cells of a rate's material and machine lines.
HRESULT CellResMaterialCode(const Cell& cell);
HRESULT CellResMaterialName(const Cell& cell);
HRESULT CellResMaterialUnit(const Cell& cell);
HRESULT CellResMaterialPrice(const Cell& cell);
HRESULT CellResMaterialBuyPrice(const Cell& cell);
HRESULT CellResMaterialQuantity(const Cell& cell);
HRESULT CellResMaterialStatus(const Cell& cell);
HRESULT CellResMaterialRate(const Cell& cell);
HRESULT CellResMachineCode(const Cell& cell);
HRESULT CellResMachineName(const Cell& cell);
HRESULT CellResMachineUnit(const Cell& cell);
HRESULT CellResMachinePrice(const Cell& cell);
HRESULT CellResMachineRate(const Cell& cell);
HRESULT CellResMachineSalary(const Cell& cell);

// The job-kind cells: a rate's, and those of the other lines that show job kinds.
HRESULT CellRateIndexingJobKind(const Cell& cell);
HRESULT CellRateIndirectJobKind(const Cell& cell);
HRESULT CellIndexingJobKind(const Cell& cell);
HRESULT CellIndirectJobKind(const Cell& cell);

} // namespace cells
