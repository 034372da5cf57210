#include "ui/pages/zevu_rate_page.h"

#include "common/host_text.h"
#include "common/rate_amounts.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/zevu/norm_values.h"
#include "platform/message_box.h"
#include "ui/number_field.h"
#include "ui/resource_ids.h"

namespace {

constexpr char kUnitTooLong[] = "Строка единицы измерения должна быть не больше %d знаков.\n"
                                "Если она больше то в результате будет обрезана.";

/// The variant of a rate line that was made as an auto-rate.
constexpr int32_t kAutoRateVariant = 1;

double NamedValueOr(const SINGLE_EXPENSE& rate, const wchar_t* name, double fallback)
{
    double value = fallback;
    return GetNamedValue(&rate, name, value) ? value : fallback;
}

} // namespace

CExpensePageZEVU::CExpensePageZEVU(CExpenseMaster& master, int count, const int* lineIds)
    : CDlgPropBase("Расценка", {PageCategory::Cell, GUID_NULL, kUntitledPage}, IDD_RATE_PAGE),
      m_master(&master)
{
    if (count == 1 && lineIds)
        master.GetLine(lineIds[0], m_line.Put());
}

CExpensePageZEVU::~CExpensePageZEVU() = default;

SINGLE_EXPENSE* CExpensePageZEVU::Rate() const
{
    return m_line && m_master ? GetLineExpenseRecord(m_line.Get()) : nullptr;
}

bool CExpensePageZEVU::OnInitDialog()
{
    CDlgPropBase::OnInitDialog();
    const SINGLE_EXPENSE* rate = Rate();
    if (!rate)
        return false;
    m_code = ToAnsi(TextOf(rate->wcCode));
    const LINE_TYPE_KEY key = LineKeyOf(m_line.Get());
    const bool autoRate = IsRateLine(*m_master, m_line.Get()) && key.iKey == kAutoRateVariant;
    Item(IDC_RATE_CONVERT).Enable(autoRate);
    m_convert = false;
    m_unit = ToAnsi(TextOf(rate->wcUnit));
    m_indicator = NamedValueOr(*rate, NormValue::Indicator, rate->dblDirectCost);
    m_parameter = NamedValueOr(*rate, NormValue::Parameter, 0.0);
    m_prevIndicator = NamedValueOr(*rate, NormValue::PrevIndicator, 0.0);
    m_prevParameter = NamedValueOr(*rate, NormValue::PrevParameter, 0.0);
    m_nextIndicator = NamedValueOr(*rate, NormValue::NextIndicator, 0.0);
    m_nextParameter = NamedValueOr(*rate, NormValue::NextParameter, 0.0);
    ComPtr<IHostText> note;
    const bool hasNote = SUCCEEDED(m_line->GetWorkTypeText(note.Put()));
    m_note = hasNote ? HostTextA(note.Get()) : std::string();
    UpdateData(false);
    // The characters that the code page lacks show as the line has them.
    ShowWideText(Item(IDC_RATE_CODE), TextOf(rate->wcCode));
    ShowWideText(Item(IDC_RATE_UNIT), TextOf(rate->wcUnit));
    if (hasNote)
        ShowWideText(Item(IDC_RATE_NOTE), HostTextW(note.Get()));
    return true;
}

void CExpensePageZEVU::DoDataExchange(CDataExchange& exchange)
{
    DDX_Text(exchange, IDC_RATE_CODE, m_code);
    DDX_Check(exchange, IDC_RATE_CONVERT, m_convert);
    DDX_Text(exchange, IDC_RATE_UNIT, m_unit);
    DDX_TextLocaleDouble(exchange, IDC_RATE_P, m_indicator);
    DDX_TextLocaleDouble(exchange, IDC_RATE_A, m_parameter);
    DDX_TextLocaleDouble(exchange, IDC_RATE_PREV_P, m_prevIndicator);
    DDX_TextLocaleDouble(exchange, IDC_RATE_PREV_A, m_prevParameter);
    DDX_TextLocaleDouble(exchange, IDC_RATE_NEXT_P, m_nextIndicator);
    DDX_TextLocaleDouble(exchange, IDC_RATE_NEXT_A, m_nextParameter);
    DDX_Text(exchange, IDC_RATE_NOTE, m_note);
}

void CExpensePageZEVU::OnOK()
{
    SINGLE_EXPENSE* rate = Rate();
    if (!rate)
        return;
    // A refused number leaves the values read before it in the members: applying them would store half an
    // edit, so nothing is applied and the user corrects the field.
    if (!UpdateData(true)) {
        RefuseApply();
        return;
    }
    if (FitRateUnit(m_unit))
        ShowMessageBox(StrFormat(kUnitTooLong, kRateUnitLimitShown), MB_OK);
    TakeShownText(rate->wcUnit, m_unit);
    SetNamedValue(rate, NormValue::Indicator, m_indicator);
    SetNamedValue(rate, NormValue::Parameter, m_parameter);
    SetNamedValue(rate, NormValue::PrevIndicator, m_prevIndicator);
    SetNamedValue(rate, NormValue::PrevParameter, m_prevParameter);
    SetNamedValue(rate, NormValue::NextIndicator, m_nextIndicator);
    SetNamedValue(rate, NormValue::NextParameter, m_nextParameter);
    // A work content left as it was shown goes back as the line had it, with its characters that the code
    // page lacks.
    ComPtr<IHostText> shown;
    const bool kept =
        SUCCEEDED(m_line->GetWorkTypeText(shown.Put())) && shown && HostTextA(shown.Get()) == m_note;
    m_line->SetWorkTypeText((kept ? MakeHostText(HostTextW(shown.Get())) : MakeHostTextA(m_note)).Get());
    m_master->NotifyDocument(Notice::LineChanged, m_line.Get(), 0);
}

bool CExpensePageZEVU::SetNamedValue(SINGLE_EXPENSE* rate, const wchar_t* name, double value)
{
    return SetNormValue(rate, m_line.Get(), name, value);
}

BOOL CExpensePageZEVU::CanClose()
{
    // The sheet closes whatever happens here: a conversion that fails leaves the auto-rate line as it was.
    try {
        if (m_line && m_master && m_hWnd && Item(IDC_RATE_CONVERT).IsChecked())
            m_master->CopyToNewExpenseLine(m_line->GetLineID());
    } catch (...) {
        ShowCurrentException();
    }
    return TRUE;
}
