#pragma once

// The resources of rate lines: adding, deleting, changing and refreshing the materials, machines and labour
// that a rate keeps in its record. Each change that its caller asks about may put a question to the user
// and then correct the rate's unit costs for the change, so that they keep matching its resources. A master
// class may wrap them; the defaults live in rate_resources.cpp.

#include <windows.h>

#include <cstdint>
#include <set>

struct _EXTENDED_DATA;
struct EXPENSE_MATERIAL;
struct EXPENSE_MACHINE;
struct EXP_MACHINE2;
struct IFormLine;
struct IMaterialTemplate;
struct LabourCost;

class CResourceHooks
{
public:
    // Materials. `index` is the place in the rate's list (-1: at the end); a position is the resource's
    // number within its rate. The `reserved` arguments are not read.
    /// The position of the new material, -1 on failure.
    virtual int32_t AddExpenseMaterial(int32_t rateId, const EXPENSE_MATERIAL* material, int32_t index,
                                       bool ask, void* reserved);
    virtual bool DeleteExpenseMaterial(int32_t rateId, int32_t position, bool ask);
    virtual void DeleteAllExpenseMaterials(int32_t rateId, bool ask);
    /// Puts `material` in place of the rate's material of its position; `source`, when given, lends it its
    /// price when its accountedness changes.
    virtual bool ChangeExpenseMaterial(int32_t rateId, EXPENSE_MATERIAL* material,
                                       const EXPENSE_MATERIAL* source, bool ask, bool force, void* reserved);
    virtual bool ChangeExpenseMaterialByIndex(int32_t rateId, EXPENSE_MATERIAL* material, bool ask,
                                              bool force, void* reserved);
    /// Copies the rate's material into the resource line that shows it (-1: the line's own position); the
    /// position, -1 when the line or the material is missing.
    virtual int32_t RefreshMaterialResourceLine(int32_t rateId, int32_t lineId, int32_t position);

    // Machines.
    virtual int32_t AddExpenseMachine(int32_t rateId, const EXPENSE_MACHINE* machine, int32_t index, bool ask,
                                      void* reserved);
    virtual bool DeleteExpenseMachine(int32_t rateId, int32_t position, bool ask);
    virtual void DeleteAllExpenseMachines(int32_t rateId, bool ask);
    /// Reads (store false) or stores the machinists' wage of one machine of a rate; `code` is ANSI.
    virtual void UpdateLineResourceEntry(int32_t rateId, int32_t position, const char* code, double* value,
                                         bool store);
    virtual bool ChangeExpenseMachine(int32_t rateId, const EXP_MACHINE2* machine, bool ask);
    virtual int32_t RefreshMachineResourceLine(int32_t rateId, int32_t lineId, int32_t position);

    // Labour: no questions and no corrections.
    virtual int32_t AddExpenseLabour(int32_t rateId, const LabourCost* labour, int32_t index, bool ask,
                                     void* reserved);
    virtual bool DeleteExpenseLabour(int32_t rateId, int32_t position, bool ask);
    virtual void DeleteAllExpenseLabour(int32_t rateId, bool ask);
    virtual bool ChangeExpenseLabour(int32_t rateId, const LabourCost* labour, bool ask);
    virtual int32_t RefreshLabourResourceLine(int32_t rateId, int32_t lineId, int32_t position);

    // The resource lines under rates (resource_lines.cpp). A resource line shows one resource of the rate
    // above it; these keep lines and resources in step in both directions. The passes of one update share
    // what the first learnt of each rate (resource_line_order.h): an override of a pass that changes a line,
    // a rate, its resources or its hidden entries must first forget it (`CPassFacts::Disturb`), as each step
    // of the passes here does, or the passes after it trust what no longer holds.
    /// The three passes over the whole table, then the pruning of the master's resource records.
    virtual void UpdateResourceLines();
    /// Removes the resource lines that no longer belong to the rate above them, folding into it those that
    /// need no line of their own.
    virtual void SyncResourceLines();
    /// Makes new resource lines resources of the rate above them.
    virtual void AttachResourceLines();
    /// Inserts the lines of the resources that need one and have none.
    virtual void RebuildResourceLines();
    /// The line of a rate's resource entry before `beforeId` (-1: at the end), unless the entry needs none or
    /// the rate already shows it.
    virtual void InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId);
    // What a master class adds to the passes; nothing here.
    /// The variant of a new machine resource line.
    virtual int32_t GetMachineResourceLineVariant() { return 0; }
    virtual void OnResourceLineInserted(int32_t, const _EXTENDED_DATA*, int32_t, IFormLine*) {}
    /// A linked machine resource line that its machine no longer needs, before it goes.
    virtual void OnMachineResourceLineDropped(IFormLine*) {}
    /// Whether rates keep the machinists' wages of their machine lines themselves.
    virtual bool HasRateMachineAux() { return false; }
    virtual void OnMachineResourceLineCreated(IFormLine*) {}
    virtual void RefreshRateMachineAux(IFormLine*) {}
    /// The same three passes over the lines below one rate.
    virtual void UpdateExpenseResourceLines(IFormLine* line);
    virtual void RefreshExpenseResourceLines(IFormLine* rateLine);
    virtual void AddResourcesFromResourceLines(IFormLine* rateLine);
    virtual void CreateMissingResourceLines(IFormLine* rateLine);
    /// Gives the machinists' labour of a rate line the grade; nothing for a negative grade.
    virtual void SetMachinistGrade(IFormLine* line, double grade);
    /// Kinds 12 to 15: the old grade line, machine and labour resource lines.
    virtual bool IsMachineOrLabourResourceType(int32_t lineType);
    /// Drops the hidden resources and machinists' wages of lines that are gone or no rates, and the hidden
    /// resources that are not attached.
    virtual void SyncHiddenResources();

    // Material templates and the replacement of materials by them (material_replacement.cpp).
    /// A template of the material that the line shows (for a rate line its material of that number); S_OK
    /// with none when the line shows none.
    virtual HRESULT CreateMaterialTemplate(IFormLine* line, int32_t position, IMaterialTemplate** result);
    /// Whether the template was made by a master of this master's flavour.
    virtual bool IsMaterialTemplateCompatible(IMaterialTemplate* materialTemplate);
    /// Same code exactly, a number of the set (when given), and a status the template accepts. `kind` is
    /// not read here.
    virtual bool MatchesMaterialTemplate(const EXPENSE_MATERIAL* material,
                                         IMaterialTemplate* materialTemplate, int32_t kind,
                                         const std::set<int32_t>* positions);
    virtual HRESULT ReplaceExpenseMaterial(IFormLine* rateLine, int32_t position,
                                           IMaterialTemplate* materialTemplate);
    virtual HRESULT OnExpenseMaterialReplaced(IFormLine*, int32_t, IMaterialTemplate*) { return E_NOTIMPL; }
    /// Asks once per template whether rates are to be recalculated, then moves the rate's costs from the
    /// old material to the new one.
    virtual HRESULT RecalcRateAfterMaterialReplace(IFormLine* rateLine, const EXPENSE_MATERIAL* old,
                                                   const EXPENSE_MATERIAL* replaced,
                                                   IMaterialTemplate* materialTemplate);
    virtual HRESULT ReplaceMaterialLine(IFormLine* rateLine, IFormLine* resourceLine,
                                        IMaterialTemplate* materialTemplate);
    virtual HRESULT ReplaceLineMaterialRecord(IFormLine* line, IMaterialTemplate* materialTemplate);
    virtual HRESULT FillMaterialFromTemplate(EXPENSE_MATERIAL* material, IMaterialTemplate* materialTemplate);

protected:
    CResourceHooks() = default;
    ~CResourceHooks() = default;
};
