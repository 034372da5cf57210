#pragma once

// What the enumerators of every family of line objects share: the walk over a master's lines, and over the
// materials of one rate.

#include "host/expense_master.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "lineobjects/line_object_base.h"

namespace lineobjects {

inline ComPtr<IExternalPartCalculator> ExternalPartCalculatorOf(IExpenseMaster* model)
{
    ComPtr<IExternalPartCalculator> calculator;
    if (const auto master = QueryAs<CQVKMaster>(model, IID_CQVKMaster))
        master->GetExternalPartCalculator(calculator.Put());
    return calculator;
}

/// Statuses 0, 2, 3, 4 and 5: a material that the rate's cost leaves out.
inline bool IsUnaccountedStatus(int status)
{
    return status == UM_UNUSED || status == UM_UNUSED_BASE || status == UM_BACK || status == UM_EQUIPMENT ||
           status == UM_EQUIPMENT_BASE;
}

/// A rate without materials that has a materials cost and no other: it is shown as one material.
inline bool IsRateOfMaterialsOnly(const SINGLE_EXPENSE& rate)
{
    return rate.iMaterialCount == 0 && rate.dblMaterials != 0 && rate.dblSalary == 0 &&
           rate.dblMachines == 0 && rate.dblMachSalary == 0;
}

/// The 4-bit resource mark in bits 24 to 27 of a material's or machine's database id; 0 for none. The
/// master that sets the marks says what they stand for.
inline int ResourceMarkOf(int oldDbId)
{
    return static_cast<int>((static_cast<unsigned>(oldDbId) >> 24) & 0xFu);
}

/// `oldDbId` with its mark replaced by the low four bits of `mark`, the other bits as they were.
inline int WithResourceMark(int oldDbId, int mark)
{
    const unsigned kept = static_cast<unsigned>(oldDbId) & ~(0xFu << 24);
    return static_cast<int>(kept | ((static_cast<unsigned>(mark) & 0xFu) << 24));
}

inline int LineTypeOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    if (line)
        line->GetLineType(&key);
    return key.iTypeID;
}

/// The lines of a master, one after another from its snapshot, which the master keeps while its lines stay.
class LineWalk
{
public:
    explicit LineWalk(IExpenseMaster* model)
    {
        if (const auto master = QueryAs<CQVKMaster>(model, IID_CQVKMaster))
            master->GetLines(m_lines.Put());
    }

    bool HasLines() const { return static_cast<bool>(m_lines); }
    void Reset() { m_started = false; }

    /// The next line, or null when there are no more.
    ComPtr<IFormLine> Next()
    {
        ComPtr<IFormLine> line;
        if (!m_lines)
            return line;
        const HRESULT result = m_started ? m_lines->Next(m_position, line.Put(), &m_position)
                                         : m_lines->First(line.Put(), &m_position);
        m_started = true;
        return result == S_OK ? line : nullptr;
    }

private:
    ComPtr<IEnumLines> m_lines;
    LinePosition m_position = nullptr;
    bool m_started = false;
};

/// Where a walk over the materials of a rate stands: -1 outside, else the index of the current entry.
struct MaterialWalk
{
    /// Moves to the next material to show: every one with `all`, else the accounted ones; with `skipMarked`
    /// never one of resource mark 1. Answers true when the rate is to be shown as one material.
    static bool Advance(IFormLine* rateLine, bool all, int* index, bool skipMarked = false);

    static bool IsAccountedEntry(IFormLine* rateLine, int index);
};

} // namespace lineobjects
