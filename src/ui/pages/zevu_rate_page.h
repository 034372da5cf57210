#pragma once

#include "common/property_page.h"
#include "platform/com_ptr.h"

#include <string>

class CExpenseMaster;
struct IFormLine;
struct SINGLE_EXPENSE;

/// The page "Расценка" of one rate line of the table: its unit, its work content and its six norm values,
/// and, for an auto-rate line, the offer to make it a plain rate line. Every opening reads the line's record
/// afresh; applying writes into that record and tells the document once.
class CExpensePageZEVU : public CDlgPropBase
{
public:
    /// The page has a line only when exactly one id is given and the master knows it.
    CExpensePageZEVU(CExpenseMaster& master, int count, const int* lineIds);
    ~CExpensePageZEVU() override;

    /// Puts a plain rate line in place of an auto-rate line when the user ticked the offer. Always 1.
    STDMETHODIMP_(BOOL) CanClose() override;

    /// The norm value of that name in the record; see SetNormValue. False without a line.
    bool SetNamedValue(SINGLE_EXPENSE* rate, const wchar_t* name, double value);

protected:
    /// False when the page has no rate line: its controls then stay empty.
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
    /// Applies nothing when a number was refused, and the apply answers false: the user sees the field again.
    void OnOK() override;

private:
    /// The record of the page's rate line; null without a line or for another kind of record.
    SINGLE_EXPENSE* Rate() const;

    ComPtr<CExpenseMaster> m_master;
    ComPtr<IFormLine> m_line;
    std::string m_code;
    bool m_convert = false;
    std::string m_unit;
    double m_indicator = 0.0;
    double m_parameter = 0.0;
    double m_prevIndicator = 0.0;
    double m_prevParameter = 0.0;
    double m_nextIndicator = 0.0;
    double m_nextParameter = 0.0;
    std::string m_note;
};
