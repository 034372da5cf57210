#pragma once

// ICmltSpecificCalc of a master: the values that the form maps onto line fields, read and written for the
// line objects, and the machinists' wages of a rate's machines.

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

/// The category under which the form maps a line's fields: 1 rate, 2 material line, 3 machine line, 4
/// transport, 5 loading, 6 unloading, 7 material resource line, 10 machine resource line, 11 workers' and 12
/// machinists' labour; 0 for every other line.
int32_t LineCategoryOf(CExpenseMaster& master, IFormLine* line);

class CSpecificCalc final : public ComPart<ICmltSpecificCalc>
{
public:
    CSpecificCalc(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// The master class's answer.
    HRESULT STDMETHODCALLTYPE GetComponentFactors(double* correction, double* winter, double* common,
                                                  IFormLine* line) override
    {
        return m_master.GetComponentFactors(correction, winter, common, line);
    }
    /// The mapped field of the line's category and `column` as a number. When the category maps to no
    /// field, `value` is -1 and the answer the mapping's.
    HRESULT STDMETHODCALLTYPE GetMappedValue(double* value, IFormLine* line, int column) override;
    /// The master class's answer.
    HRESULT STDMETHODCALLTYPE GetMappedValueEx(double* value, IFormLine* line, int column) override
    {
        return m_master.GetMappedValueEx(value, line, column);
    }
    /// The master class's answer.
    HRESULT STDMETHODCALLTYPE GetMappedTypeValue(double* value, IFormLine* line) override
    {
        return m_master.GetMappedTypeValue(value, line);
    }
    HRESULT STDMETHODCALLTYPE GetCalcValue(double*, IFormLine*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved6(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCalcValue7(double*, IFormLine*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMachinistWage(double* wage, int rateLineId, LPCWSTR code,
                                               int position) override;
    /// E_NOTIMPL while the lines are locked.
    HRESULT STDMETHODCALLTYPE SetMachinistWage(int rateLineId, LPCWSTR code, int position,
                                               double wage) override;
    HRESULT STDMETHODCALLTYPE SetMappedValue(IFormLine* line, int number, double value) override;
    HRESULT STDMETHODCALLTYPE SetMachineMappedValue(IFormLine* line, int number, double value) override;

private:
    CExpenseMaster& m_master;
};
