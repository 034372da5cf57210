#pragma once

// The per-kind steps of a change of normative base, base prices, current prices, indices or indirect costs,
// and the retries and solutions of their conflicts, which a master class may replace. The rows of the table
// of line kinds point at them (BaseChangeSteps, line_kind_table.h); a walk hands each line to the step of
// its row. A step takes the change's parameters, the vector that receives its conflicts, the progress sink,
// the line and the conflicts of the walks before it; a setup step the same without the line.

#include "host/conflicts.h"
#include "host/host_line.h"

struct DATABASE_CHANGE_PARAMS;
class CProgressWnd;

class CBaseChangeHooks
{
public:
    // The change of normative base (normative_base_change.cpp): every rate is reloaded from the new base;
    // the other lines keep their resources, whose prices the price changes look up.
    /// Drops the cached labour prices that the change of prices will look up again.
    virtual HRESULT PrepareNormativeBaseChange(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                               CProgressWnd* progress, const ConflictList* earlier);
    /// Reloads the line's rate by its code from the new base, keeping its quantity and identity; a rate
    /// found no time or several times leaves the line as it is and records the loader's conflicts.
    /// E_INVALIDARG for a null argument but `earlier`, E_FAIL for a line without a rate.
    virtual HRESULT ChangeNormativeBaseOfExpenseLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                     CProgressWnd* progress, IFormLine* line,
                                                     const ConflictList* earlier);

    // The selection of base indirect-cost factors: nothing to select in this master family.
    virtual HRESULT PrepareBaseIndirectFactorSelection(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                       const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfExpenseLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                           CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfResourceLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                            CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfResourceBackLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                                CProgressWnd*, IFormLine*,
                                                                const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfLineType13(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                          CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                                  CProgressWnd*, IFormLine*,
                                                                  const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfTransportLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                             CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfLadingLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                          CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfUnloadingLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                             CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfUnusedMachineLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                                 CProgressWnd*, IFormLine*,
                                                                 const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfLineType14(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                          CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfLineType15(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                          CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }

    // The selection of indices and of the norms of indirect and additional costs: nothing to select here.
    virtual HRESULT PrepareIndexAndNormSelection(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                 const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfExpenseLine(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                       IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfResourceLine(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                        IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfResourceBackLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                            CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfLineType13(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                      IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                              CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfTransportLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                         CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfLadingLine(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                      IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfUnloadingLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                         CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfUnusedMachineLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                             CProgressWnd*, IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfLineType14(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                      IFormLine*, const ConflictList*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfLineType15(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                      IFormLine*, const ConflictList*)
    {
        return S_OK;
    }

    /// Stores the position context of every line that a change may alter, while the lines are untouched.
    virtual HRESULT SavePositionContexts(DATABASE_CHANGE_PARAMS* params);

protected:
    CBaseChangeHooks() = default;
    ~CBaseChangeHooks() = default;
};
