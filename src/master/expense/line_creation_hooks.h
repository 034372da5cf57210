#pragma once

// The lines of the master's fixed kinds: creating the host line, and giving a new line the empty record of
// its kind. The line loaders, the exchange and the loader records use them; a master class may replace
// them for its own records.

#include <windows.h>

struct IFormLine;

class CLineCreationHooks
{
public:
    /// A new line of the kind at the end of the table, which the caller fills; E_POINTER for a null out.
    /// What creating the host line throws passes on.
    virtual HRESULT CreateAdditionalSumLine(IFormLine** line);
    virtual HRESULT CreateFactorLine(IFormLine** line);
    virtual HRESULT CreateTotalLine(IFormLine** line);
    virtual HRESULT CreateExpenseLine(IFormLine** line);
    virtual HRESULT CreateMaterialLine(IFormLine** line);
    virtual HRESULT CreateMachineLine(IFormLine** line);
    virtual HRESULT CreateTransportLine(IFormLine** line);
    virtual HRESULT CreateLoadingLine(IFormLine** line);
    virtual HRESULT CreateUnloadingLine(IFormLine** line);
    virtual HRESULT CreateTextLine(IFormLine** line);

    /// Gives the line the empty record of its kind; E_INVALIDARG for a null line.
    virtual HRESULT InitAdditionalSumLineData(IFormLine* line);
    virtual HRESULT InitFactorLineData(IFormLine* line);
    /// Also the definer 0 and an empty extra record.
    virtual HRESULT InitExpenseLineData(IFormLine* line);
    /// A total named "ИТОГО:" that includes what precedes it.
    virtual HRESULT InitTotalLineData(IFormLine* line);
    virtual HRESULT InitMaterialLineData(IFormLine* line);
    virtual HRESULT InitMachineLineData(IFormLine* line);
    virtual HRESULT InitTransportLineData(IFormLine* line);
    virtual HRESULT InitLoadingLineData(IFormLine* line);
    virtual HRESULT InitUnloadingLineData(IFormLine* line);
    /// A text line has no record.
    virtual HRESULT InitTextLineData(IFormLine* line);

    /// An auto-rate line made a plain rate line: a new rate line after it with its data, flags, number,
    /// definer, job kinds, coefficients and additional data, while the form is told of the old line, which
    /// it removes. The new line's id; -1 when the line is no auto-rate or the new line cannot be made
    /// (line_conversions.cpp).
    virtual int32_t CopyToNewExpenseLine(int32_t lineId);
    /// Moves a material of a rate out of it into a stand-alone material line after the rate's resource
    /// lines, with the quantity that the rate used. E_FAIL when the line shows no material of a rate
    /// (line_conversions.cpp).
    virtual HRESULT ExtractResourceAsMaterialLine(int32_t lineId);

    /// Gives a total line whose type-5 record lacks it the empty array of keyed records that the calculation
    /// fills, as a total read from an older document may; true when it added one (line_creation.cpp).
    virtual bool EnsureTotalIntBlock(IFormLine* line);

protected:
    CLineCreationHooks() = default;
    ~CLineCreationHooks() = default;
};
