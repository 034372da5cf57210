#pragma once

// The per-kind initialisers of new lines, which the dispatch of InitNewLine calls while the recalculation
// lock is raised. Each takes the host line and answers true when the line is ready, false for a null line.
// A master class overrides those of its own kinds.

#include <cstdint>

struct IFormLine;
struct BASE_POSITION;

class CLineInitHooks
{
public:
    /// A table header needs nothing.
    virtual bool InitNewLineBase0(IFormLine*) { return true; }
    /// The row of column numbers: each of its fields gets its 1-based place.
    virtual bool RenumberItems(IFormLine* line);
    virtual bool InitNewTotalLine(IFormLine* line);
    virtual bool InitNewSubTotalLine(IFormLine* line);
    virtual bool InitNewBackTotalLine(IFormLine* line);
    virtual bool InitNewAdditionalSumLine(IFormLine* line);
    /// The caption from the master's section; true also for a null line.
    virtual bool InitNewSectionLine(IFormLine* line);
    /// Lines of the rates of a bill of quantities carry no data.
    virtual bool InitNewLineBase10(IFormLine* line) { return line != nullptr; }

    /// The data of an empty line of coefficients, without the designer: an empty rate record and one
    /// coefficient "Строка коэффициентов" whose multipliers are all 0. Nothing for a null line.
    virtual void InitFactorLineRecord(IFormLine* line);

    /// Which resources of a rate get resource lines of their own. A resource entry is a kind tag (1 material,
    /// 2 machine, 3 labour) followed by the resource's record.
    virtual bool NeedsResourceLine(const void* entry);
    virtual bool NeedsLabourResourceLine(const void*) { return false; }
    virtual bool NeedsMachineResourceLine(const void*) { return false; }
    /// Unaccounted materials in base prices always; with "AddRes" also unaccounted, returnable and equipment.
    virtual bool NeedsMaterialResourceLine(const void* material);

protected:
    CLineInitHooks() = default;
    ~CLineInitHooks() = default;
};
