#pragma once

#include "common/dialog_help.h"
#include "host/host_line.h"
#include "platform/com_ptr.h"

#include <string>

/// How many characters the resource dialogs take of a resource's texts; the records hold one more.
namespace ResourceTextLimit {
inline constexpr int Code = 19;
inline constexpr int Name = 255;
/// A material's or machine's record holds 48 characters of unit: a unit of that length, as the reference
/// databases give it, comes back whole from an edit.
inline constexpr int Unit = 48;
inline constexpr int BaseCode = 99;
inline constexpr int BaseName = 99;
} // namespace ResourceTextLimit

/// The code of the rate that a line holds; empty for a line without a rate record or for null.
std::string RateCodeOf(IFormLine* line);

/// The dialog's caption: what it does to which resource, and of which rate when the code is known.
std::string ResourceDialogCaption(const char* action, const std::string& rateCode);

/// What the material and the machine dialog have in common: the resource's texts, its rate of use and its
/// price, and the price base it comes from. The caller sets the members before DoModal and reads them after
/// IDOK.
class CNewResource : public CDialogHelp
{
public:
    std::string m_strCode;
    std::string m_strName;
    std::string m_strUnit;
    std::string m_strBaseCode;
    std::string m_strBaseName;
    double m_dblRate = 0.0;
    double m_dblPrice = 0.0;
    /// The record's own code, name and unit, where the caller has them: a character that the code page lacks
    /// then shows as it is, while the narrow texts above, as the dialog reads them back, hold '?' for it.
    std::wstring m_wideCode;
    std::wstring m_wideName;
    std::wstring m_wideUnit;

protected:
    /// `rateLine` is the rate whose resource this is; either may be null.
    CNewResource(UINT templateId, CQVKMaster* master, IFormLine* rateLine, HWND parent);

    /// The caption, as ResourceDialogCaption makes it.
    virtual std::string Caption() const = 0;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

    CQVKMaster* Master() const { return m_master.Get(); }
    IFormLine* RateLine() const { return m_rateLine.Get(); }

private:
    ComPtr<CQVKMaster> m_master;
    ComPtr<IFormLine> m_rateLine;
};
