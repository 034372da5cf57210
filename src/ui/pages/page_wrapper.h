#pragma once

#include "common/dialog_help.h"
#include "host/property_page.h"
#include "platform/com_ptr.h"

/// A modal dialog around one property page, of which it holds a reference. DoModal answers IDOK once the page
/// was applied, and throws ECOMError when the page cannot be created.
class CDlgPropBaseWrapper : public CDialogHelp
{
public:
    CDlgPropBaseWrapper(std::string caption, IDlgPropBase* page, HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_caption;
    ComPtr<IDlgPropBase> m_page;
};
