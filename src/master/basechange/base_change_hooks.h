#pragma once

// The per-kind steps of a change of normative base, base prices, current prices, indices or indirect costs,
// and the retries and solutions of their conflicts, which a master class may replace. The rows of the table
// of line kinds point at them (BaseChangeSteps, line_kind_table.h); a walk hands each line to the step of
// its row. A step takes the walk's call (BaseChangeCall) and the line; a setup step the call alone.

#include "host/conflicts.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/basechange/base_change_call.h"
#include "master/basechange/change_walk_state.h"
#include "master/basechange/conflict_call.h"

#include <vector>

struct DATABASE_CHANGE_PARAMS;
struct RESOURCE_COST;
struct BASE_MACHINE;
struct BASE_MATERIAL;
struct BASE_TRANSPORT;
struct BASE_LOADUNLOAD;
struct IJobKindFactorCache;
class CProgressWnd;

class CBaseChangeHooks
{
public:
    // The change of normative base (normative_base_change.cpp): every rate is reloaded from the new base;
    // the other lines keep their resources, whose prices the price changes look up.
    /// Drops the cached labour prices that the change of prices will look up again.
    virtual HRESULT PrepareNormativeBaseChange(const BaseChangeCall& call);
    /// Reloads the line's rate by its code from the new base, keeping its quantity and identity; a rate
    /// found no time or several times leaves the line as it is and records the loader's conflicts.
    /// E_INVALIDARG for a null argument but `earlier`, E_FAIL for a line without a rate.
    virtual HRESULT ChangeNormativeBaseOfExpenseLine(const BaseChangeCall& call, IFormLine* line);
    /// Marks a rate that a change reloaded, once its quantity and identity are back: state bit 4 tells a
    /// rate whose record has no components, whose direct cost is its own (reloaded_rate.cpp).
    virtual void MarkReloadedRate(IFormLine* line);

    // The changes of base and of current prices (price_change.cpp): a rate re-prices its resources, a free
    // resource line its own; the resource lines under a rate take their prices from the rate's entries.
    /// Drops the cached labour prices that the change looks up again, unless the change of normative base
    /// did so already. E_INVALIDARG for a null argument.
    virtual HRESULT PrepareBasePriceChange(const BaseChangeCall& call);
    virtual HRESULT PrepareCurrentPriceChange(const BaseChangeCall& call);
    /// Re-prices the rate's labour, machines and materials; a rate that the change of normative base left
    /// with an open rate conflict (base prices), or reloaded at all (current prices), is left as it is.
    /// E_INVALIDARG for a null argument, E_FAIL for a line without a rate.
    virtual HRESULT ChangeBasePricesOfExpenseLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeCurrentPricesOfExpenseLine(const BaseChangeCall& call, IFormLine* line);
    /// Re-price the line's own resource, unless free lines are left alone. E_INVALIDARG for a null argument,
    /// E_FAIL for a line without data or resource record.
    virtual HRESULT ChangeBasePricesOfUnusedMaterialLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeCurrentPricesOfUnusedMaterialLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeBasePricesOfTransportLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeCurrentPricesOfTransportLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeBasePricesOfLadingLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeCurrentPricesOfLadingLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeBasePricesOfUnloadingLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeCurrentPricesOfUnloadingLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeBasePricesOfUnusedMachineLine(const BaseChangeCall& call, IFormLine* line);
    virtual HRESULT ChangeCurrentPricesOfUnusedMachineLine(const BaseChangeCall& call, IFormLine* line);

    // The price steps of one resource (resource_price_step.cpp, labour_price_step.cpp). They take the call of
    // the step that hands them the resource, with the list that receives their conflicts in place of the
    // walk's: a step appends its conflicts to `call.conflicts` without the line's identity, which the caller
    // adds; a labour step files its groups of one grade in `grades` directly. `call.earlier` is searched for
    // a conflict of the same resource, which makes the step leave it alone. `rate` is the line's rate for a
    // resource of it, null for a free resource line, whose own record `record` then is; `current` chooses
    // current prices over base prices. `update` asks for the rules of the master's kind, the marks of the
    // line and the accounted state; every caller of the module passes true. The forms without progress
    // re-price whatever they are given and read no progress sink (nor, but for labour, earlier conflicts).
    // E_INVALIDARG for a null required argument.
    virtual HRESULT ChangeLabourCostNoProgress(const BaseChangeCall& call, ConflictList* grades,
                                               SINGLE_EXPENSE* rate, IFormLine* line, LabourCost* record,
                                               int current);
    virtual HRESULT ChangeLabourCost(const BaseChangeCall& call, ConflictList* grades, SINGLE_EXPENSE* rate,
                                     IFormLine* line, LabourCost* record, int current, bool update);
    virtual HRESULT ChangeMachineCostNoProgress(const BaseChangeCall& call, SINGLE_EXPENSE* rate,
                                                IFormLine* line, EXP_MACHINE2* record, int current);
    virtual HRESULT ChangeMachineCost(const BaseChangeCall& call, SINGLE_EXPENSE* rate, IFormLine* line,
                                      EXP_MACHINE2* record, int current, bool update);
    virtual HRESULT ChangeMaterialCostNoProgress(const BaseChangeCall& call, SINGLE_EXPENSE* rate,
                                                 IFormLine* line, EXPENSE_MATERIAL* record, int current);
    virtual HRESULT ChangeMaterialCost(const BaseChangeCall& call, SINGLE_EXPENSE* rate, IFormLine* line,
                                       EXPENSE_MATERIAL* record, int current, bool update);
    virtual HRESULT ChangeTransportCostNoProgress(const BaseChangeCall& call, IFormLine* line,
                                                  EXP_MATERIAL* record, int current);
    virtual HRESULT ChangeTransportCost(const BaseChangeCall& call, IFormLine* line, EXP_MATERIAL* record,
                                        int current, bool update);
    virtual HRESULT ChangeLadingCostNoProgress(const BaseChangeCall& call, IFormLine* line,
                                               EXPENSE_MATERIAL* record, int current);
    virtual HRESULT ChangeLadingCost(const BaseChangeCall& call, IFormLine* line, EXPENSE_MATERIAL* record,
                                     int current, bool update);
    virtual HRESULT ChangeUnloadingCostNoProgress(const BaseChangeCall& call, IFormLine* line,
                                                  EXPENSE_MATERIAL* record, int current);
    virtual HRESULT ChangeUnloadingCost(const BaseChangeCall& call, IFormLine* line, EXPENSE_MATERIAL* record,
                                        int current, bool update);

    // The retries of the conflicts of a price step (resource_cost_retry.cpp), which the retry of a conflict
    // hands a line's resource to: a cost not found is picked by the user in the chosen base, several costs
    // are looked up again, and a unit that differs converts the resource's norm or quantity. A retry
    // attaches a solution that holds what it found to the conflict, and records a new unit conflict in
    // the call's results when the found cost's unit differs. `rate` is null for a free resource line; `check`
    // 0 skips the unit test and every mark of the lines. The call's caches are the frame's, which these
    // steps do not read. E_INVALIDARG for a null argument or a facade without the operation,
    // E_ABORT when the user or the base gives nothing; the line is then as it was.
    virtual HRESULT RetryLabourCostNotFound(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            LabourCost* record, IFormLine* line, int current, int check);
    virtual HRESULT RetryLabourCostChoice(const ConflictCall& call, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line, int current, int check);
    virtual HRESULT RetryLabourUnitMismatch(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            LabourCost* record, double* value, IFormLine* line, int current,
                                            int check);
    virtual HRESULT RetryMachineCostNotFound(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                             EXP_MACHINE2* record, IFormLine* line, int current, int check);
    virtual HRESULT RetryMachineCostChoice(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                           EXP_MACHINE2* record, IFormLine* line, int current, int check);
    virtual HRESULT RetryMachineUnitMismatch(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                             EXP_MACHINE2* record, double* value, IFormLine* line,
                                             int current, int check);
    virtual HRESULT RetryMaterialCostNotFound(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                              EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                              int check);
    virtual HRESULT RetryMaterialCostChoice(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                            int check);
    virtual HRESULT RetryMaterialUnitMismatch(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                              EXPENSE_MATERIAL* record, double* value, IFormLine* line,
                                              int current, int check);
    virtual HRESULT RetryTransportCostNotFound(const ConflictCall& call, EXP_MATERIAL* record,
                                               IFormLine* line, int current, int check);
    virtual HRESULT RetryTransportCostChoice(const ConflictCall& call, EXP_MATERIAL* record, IFormLine* line,
                                             int current, int check);
    virtual HRESULT RetryTransportUnitMismatch(const ConflictCall& call, EXP_MATERIAL* record,
                                               IFormLine* line, int current, int check);
    virtual HRESULT RetryLadingCostNotFound(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                            IFormLine* line, int current, int check);
    virtual HRESULT RetryLadingCostChoice(const ConflictCall& call, EXPENSE_MATERIAL* record, IFormLine* line,
                                          int current, int check);
    virtual HRESULT RetryLadingUnitMismatch(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                            IFormLine* line, int current, int check);
    virtual HRESULT RetryUnloadingCostNotFound(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                               IFormLine* line, int current, int check);
    virtual HRESULT RetryUnloadingCostChoice(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                             IFormLine* line, int current, int check);
    virtual HRESULT RetryUnloadingUnitMismatch(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                               IFormLine* line, int current, int check);

    /// Told after a price step applied or zeroed a price, with the cost it applied; `line` is the resource
    /// line that shows the resource under its rate, or the free line itself. Nothing here.
    virtual void OnLabourCostApplied(IFormLine*, const RESOURCE_COST*) {}
    virtual void OnMachineCostApplied(IFormLine*, const BASE_MACHINE*) {}
    virtual void OnMaterialCostApplied(IFormLine*, const BASE_MATERIAL*) {}
    virtual void OnTransportCostApplied(IFormLine*, const BASE_TRANSPORT*) {}
    virtual void OnLadingCostApplied(IFormLine*, const BASE_LOADUNLOAD*) {}
    virtual void OnUnloadingCostApplied(IFormLine*, const BASE_LOADUNLOAD*) {}

    // Prices outside the walks (carried_materials.cpp).
    /// Re-prices the materials that a reloaded rate kept of its old rate (data kind 1 of `kept`, by their
    /// numbers), in current prices when `current` is set, then in base prices when `base` is; the conflicts
    /// go to `conflicts` with the line's identity. Nothing for a null argument or a line without a rate.
    virtual void RepriceCarriedMaterials(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                         IFormLine* line, const std::vector<_EXTENDED_DATA>& kept,
                                         int current, int base);
    /// Gives every machinists' labour of every rate the master's average machinists' grade, and re-prices
    /// it in current prices. Nothing for a negative grade, or where the master uses no average grade.
    virtual void ApplyAverageMachinistGrade(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                            const ConflictList* earlier);

    // The selection of base indirect-cost factors: nothing to select in this master family.
    virtual HRESULT PrepareBaseIndirectFactorSelection(const BaseChangeCall&) { return S_OK; }
    virtual HRESULT SelectBaseIndirectFactorsOfExpenseLine(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectBaseIndirectFactorsOfResourceLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfResourceBackLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfLineType13(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectBaseIndirectFactorsOfUnusedMaterialLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfTransportLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfLadingLine(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectBaseIndirectFactorsOfUnloadingLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfUnusedMachineLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectBaseIndirectFactorsOfLineType14(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectBaseIndirectFactorsOfLineType15(const BaseChangeCall&, IFormLine*) { return S_OK; }

    // The selection of indices and of the norms of indirect and additional costs: nothing to select here.
    virtual HRESULT PrepareIndexAndNormSelection(const BaseChangeCall&) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfExpenseLine(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfResourceLine(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfResourceBackLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfLineType13(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfUnusedMaterialLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfTransportLine(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfLadingLine(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfUnloadingLine(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfUnusedMachineLine(const BaseChangeCall&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT SelectIndicesAndNormsOfLineType14(const BaseChangeCall&, IFormLine*) { return S_OK; }
    virtual HRESULT SelectIndicesAndNormsOfLineType15(const BaseChangeCall&, IFormLine*) { return S_OK; }

    /// Stores the position context of every line that a change may alter, while the lines are untouched.
    virtual HRESULT SavePositionContexts(DATABASE_CHANGE_PARAMS* params);

    /// What the running walk keeps for its steps: the indexes of its conflict lists, the names of bases.
    CChangeWalkState& ChangeWalkState() { return m_walk; }

protected:
    CBaseChangeHooks() = default;
    ~CBaseChangeHooks() = default;

private:
    CChangeWalkState m_walk;
};
