#pragma once

// How a request from outside fills the line made for it: a rate, a material or a machine, loaded by its code
// when the request asks for it, then given the request's fields by the mask of loaded or not loaded.

#include "platform/guid.h"

#include <cstdint>

struct IFormLine;
struct _AutoCreateAnyLineData;

/// The line kinds that requests from outside make, as offsets from the line-type base, in this order: rate,
/// material, machine and text; then a flag that this master leaves clear.
struct MAIN_LINE_KINDS
{
    int32_t iKinds[4];
    uint8_t bFlag;
};

class CBimFillHooks
{
public:
    // Each answers true when the line was filled, false (changing nothing more) when the line holds no
    // record of its kind. The quantity is always the request's.
    virtual bool FillExpenseLineFromRecord(MAIN_LINE_KINDS* kinds, IFormLine* line,
                                           _AutoCreateAnyLineData* request);
    virtual bool FillMaterialLineFromRecord(MAIN_LINE_KINDS* kinds, IFormLine* line,
                                            _AutoCreateAnyLineData* request);
    virtual bool FillResourceLineFromRecord(MAIN_LINE_KINDS* kinds, IFormLine* line,
                                            _AutoCreateAnyLineData* request);

protected:
    CBimFillHooks() = default;
    ~CBimFillHooks() = default;
};

class CExpenseMaster;

/// Keeps the master's ChooseMachines and ChooseMaterials options and switches them off while a line is made
/// and filled for a request, so that no choice is offered meanwhile; gives them back when it goes.
class CFillPropertiesGuard
{
public:
    explicit CFillPropertiesGuard(CExpenseMaster& master) : m_master(master)
    {
        SaveFillProperties();
        ClearFillProperties();
    }
    CFillPropertiesGuard(const CFillPropertiesGuard&) = delete;
    CFillPropertiesGuard& operator=(const CFillPropertiesGuard&) = delete;
    ~CFillPropertiesGuard() { RestoreFillProperties(); }

    /// Keeps both values.
    void SaveFillProperties();
    /// Sets both options to 0, machines first.
    void ClearFillProperties();
    /// Writes the kept values back, machines first; once.
    void RestoreFillProperties();

private:
    CExpenseMaster& m_master;
    int m_machines = 0;
    int m_materials = 0;
    bool m_saved = false;
};
