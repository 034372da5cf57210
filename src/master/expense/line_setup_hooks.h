#pragma once

// The per-kind steps that bring a line's cells and its record together: a set-up step copies the record
// into the cells after a line was created, loaded or recalculated, and a synchronisation step takes the
// edited cells back into the record. The expense master changes nothing in them; a master class whose
// cells show its records gives them content.

#include <cstdint>

struct IFormLine;

class CLineSetupHooks
{
public:
    // Set-up: true when the line is ready.
    virtual bool SetupKindZeroLine(IFormLine*) { return true; }
    virtual bool SetupExpenseLine(IFormLine*) { return true; }
    virtual bool SetupTotalLine(IFormLine*) { return true; }
    virtual bool SetupSubTotalLine(IFormLine*) { return true; }
    virtual bool SetupBackTotalLine(IFormLine*) { return true; }
    virtual bool SetupFactorLine(IFormLine*) { return true; }
    virtual bool SetupFactorLineEx(IFormLine*) { return true; }
    virtual bool SetupMaterialResourceLine(IFormLine*) { return true; }
    virtual bool SetupReturnableMaterialResourceLine(IFormLine*) { return true; }
    virtual bool SetupMachineResourceLine(IFormLine*) { return true; }
    virtual bool SetupLabourResourceLine(IFormLine*) { return true; }
    virtual bool SetupMachinistLabourResourceLine(IFormLine*) { return true; }
    virtual bool SetupMaterialLine(IFormLine*) { return true; }
    virtual bool SetupTransportLine(IFormLine*) { return true; }
    virtual bool SetupTransportLine2(IFormLine*) { return true; }
    virtual bool SetupLoadingLine(IFormLine*) { return true; }
    virtual bool SetupUnloadingLine(IFormLine*) { return true; }
    virtual bool SetupMachineLine(IFormLine*) { return true; }
    /// The set-up of a section-name line: its caption from the master's section and job kinds.
    virtual bool SetupExpenseLineData(IFormLine* line);

    // Synchronisation: `column` is the edited column, or -1 for the whole line.
    virtual bool SyncExpenseLine(IFormLine*, int32_t) { return true; }
    virtual bool SyncExpenseLineV1(IFormLine*, int32_t) { return true; }
    virtual bool SyncExpenseLineV2(IFormLine*, int32_t) { return true; }
    virtual bool SyncAdditionalSumLine(IFormLine*, int32_t) { return true; }
    /// A total and a returnable total take their name from the line's caption, unless `flag` is set. False
    /// for a line without its total block.
    virtual bool SyncTotalLine(IFormLine* line, int32_t flag);
    virtual bool SyncBackTotalLine(IFormLine* line, int32_t flag);
    /// The resource lines under a rate: the record of the line goes back into the rate's resource. False
    /// for a line without a record.
    virtual bool SyncResourceLine(IFormLine* line, int32_t column);
    virtual bool SyncResourceBackLine(IFormLine* line, int32_t column);
    virtual bool SyncMachineResourceLine(IFormLine* line, int32_t column);
    virtual bool SyncLabourResourceLine(IFormLine* line, int32_t column);
    virtual bool SyncMachinistLabourResourceLine(IFormLine* line, int32_t column);
    virtual bool SyncMaterialLine(IFormLine*, int32_t) { return true; }
    virtual bool SyncMaterialLineV1(IFormLine*, int32_t) { return true; }
    virtual bool SyncTransportLine(IFormLine*, int32_t) { return true; }
    virtual bool SyncTransportLine2(IFormLine*, int32_t) { return true; }
    virtual bool SyncLoadUnloadLine(IFormLine*, int32_t) { return true; }
    virtual bool SyncLoadUnloadLine2(IFormLine*, int32_t) { return true; }
    virtual bool SyncMachineLine(IFormLine*, int32_t) { return true; }
    virtual bool SyncLineType38(IFormLine*, int32_t) { return true; }
    virtual bool SyncFactorLine(IFormLine*) { return true; }

    /// Writes a number into a field of the line; true when the line took it.
    virtual bool SetLineFieldDouble(IFormLine* line, int32_t field, double value);

protected:
    CLineSetupHooks() = default;
    ~CLineSetupHooks() = default;
};
