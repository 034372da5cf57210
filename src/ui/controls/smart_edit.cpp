#include "ui/controls/smart_edit.h"

std::wstring CSmartEdit::WideText() const
{
    std::wstring text(DefaultProcW(WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
    text.resize(DefaultProcW(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    return text;
}

void CSmartEdit::SetWideText(const std::wstring& text)
{
    DefaultProcW(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT CSmartEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SETFOCUS)
        return CWindow::WindowProc(message, wParam, lParam);
    OnSetFocus(reinterpret_cast<HWND>(wParam));
    return 0;
}

void CSmartEdit::OnSetFocus(HWND previous)
{
    CWindow::WindowProc(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    m_textOnFocus = WideText();
}
