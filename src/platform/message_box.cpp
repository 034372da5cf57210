#include "platform/message_box.h"

namespace {

template <typename Char>
std::basic_string<Char> ApplicationName(DWORD(WINAPI* getModuleFileName)(HMODULE, Char*, DWORD))
{
    Char path[MAX_PATH] = {};
    getModuleFileName(nullptr, path, MAX_PATH - 1);
    std::basic_string<Char> name = path;
    name.erase(0, name.rfind(Char('\\')) + 1);
    return name.substr(0, name.rfind(Char('.')));
}

UINT WithDefaultIcon(UINT style)
{
    if (style & MB_ICONMASK)
        return style;
    const UINT buttons = style & MB_TYPEMASK;
    return style | (buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? MB_ICONQUESTION : MB_ICONEXCLAMATION);
}

} // namespace

int ShowMessageBox(const std::string& text, UINT style)
{
    return ShowMessageBox(text, ApplicationName(GetModuleFileNameA), WithDefaultIcon(style));
}

int ShowMessageBox(const std::wstring& text, UINT style)
{
    return ShowMessageBox(text, ApplicationName(GetModuleFileNameW), WithDefaultIcon(style));
}

int ShowMessageBox(const std::string& text, const std::string& caption, UINT style)
{
    return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), style);
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style)
{
    return MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), style);
}
