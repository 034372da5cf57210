#pragma once

// The per-kind steps of a recalculation that a master class may specialise: what each line puts into the
// engine's item before the engine runs, and what it takes back afterwards. The expense master's own
// apply steps only answer true.

#include <cstdint>

struct IFormLine;
struct LINE_CALC_ITEM;

class CLineCalcHooks
{
public:
    // Before the engine. The priced lines put the text of their transformation formula into the item's
    // first text (emptied when the master maps the kind to no field); the resource lines of machines and
    // labour name the rate they belong to.
    virtual void PrepareExpenseCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareAdditionalSumCalcItem(IFormLine*, LINE_CALC_ITEM&) {}
    virtual void PrepareMaterialResourceCalcItem(IFormLine*, LINE_CALC_ITEM&) {}
    virtual void PrepareMaterialLineCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareMachineResourceCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareLabourResourceCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareMachinistLabourCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareTransportCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    /// Loading and unloading take their formulas by the line's variant.
    virtual void PrepareLoadUnloadCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareMachineLineCalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareTransport2CalcItem(IFormLine* line, LINE_CALC_ITEM& item);
    virtual void PrepareLoadUnload2CalcItem(IFormLine* line, LINE_CALC_ITEM& item);

    // After the engine: true when the line took the results.
    virtual bool ApplyExpenseCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyTotalCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyFactorCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyMaterialResourceCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyMaterialLineCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyTransportCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyTransport2CalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyLoadUnloadCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyLoadUnload2CalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }
    virtual bool ApplyMachineLineCalcItem(IFormLine*, LINE_CALC_ITEM&) { return true; }

    // The document's calculation context, handed to the formula fields of a priced line. Each does
    // nothing for a null line or context.
    virtual void SetLoadUnloadLineCalcContext(IFormLine* line, IUnknown* context);
    virtual void SetTransportLineCalcContext(IFormLine* line, IUnknown* context);
    virtual void SetMaterialLineCalcContext(IFormLine* line, IUnknown* context);
    virtual void SetExpenseLineCalcContext(IFormLine* line, IUnknown* context);
    virtual void SetMachineLineCalcContext(IFormLine* line, IUnknown* context);

protected:
    CLineCalcHooks() = default;
    ~CLineCalcHooks() = default;
};
