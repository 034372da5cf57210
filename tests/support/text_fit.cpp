#include "tests/support/text_fit.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

int InkWidth(HDC reference, HFONT font, const std::wstring& text, UINT format)
{
    constexpr int kLead = 8;
    RECT measured{0, 0, 0, 0};
    const HDC dc = CreateCompatibleDC(reference);
    const HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    const int width = measured.right - measured.left + 2 * kLead;
    const int height = measured.bottom - measured.top + 2;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT area{kLead, 1, width, height};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_NOCLIP);
    GdiFlush();
    int right = kLead;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = right; x < width; ++x)
            if ((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF)
                right = x + 1;
    SelectObject(dc, previousBitmap);
    DeleteObject(bitmap);
    if (previousFont)
        SelectObject(dc, previousFont);
    DeleteDC(dc);
    return right - kLead;
}

namespace {

/// How a control draws its text: DrawText's format, and the room that its client area leaves for it.
struct TextRoom
{
    UINT format;
    RECT room;
};

std::optional<TextRoom> StaticRoom(HWND control, RECT client)
{
    const DWORD style = GetWindowLongW(control, GWL_STYLE);
    UINT format = 0;
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
        format = DT_EXPANDTABS | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        format = DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        format = DT_EXPANDTABS;
        break;
    default: // pictures, frames and owner-drawn ones
        return std::nullopt;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE)
        format |= DT_SINGLELINE;
    if (style & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    return TextRoom{format, client};
}

std::optional<TextRoom> ButtonRoom(HWND control, HDC dc, RECT client)
{
    const DWORD style = GetWindowLongW(control, GWL_STYLE);
    RECT room = client;
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        // The caption sits in the frame's top line, seven pixels in from either end.
        InflateRect(&room, -7, 0);
        return TextRoom{DT_SINGLELINE, room};
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        break;
    default:
        return std::nullopt;
    }
    // The box takes thirteen pixels at 96 dpi and is parted from the text by half a digit, as the system
    // draws it.
    const int box = MulDiv(12, GetDeviceCaps(dc, LOGPIXELSX), 96) + 1;
    INT digit = 0;
    GetCharWidth32W(dc, L'0', L'0', &digit);
    room.left += box + digit / 2;
    return TextRoom{(style & BS_MULTILINE) ? UINT{DT_WORDBREAK} : UINT{DT_SINGLELINE}, room};
}

std::string Narrow(const std::wstring& text)
{
    std::string bytes(text.size() * 4, '\0');
    bytes.resize(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    return bytes;
}

std::wstring TextOf(HWND control)
{
    std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
    text.resize(GetWindowTextW(control, text.data(), static_cast<int>(text.size())));
    return text;
}

/// What is cut of the control's text, or nothing.
std::optional<std::string> CutText(HWND control)
{
    if (!(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE))
        return std::nullopt;
    const std::wstring text = TextOf(control);
    if (text.empty())
        return std::nullopt;
    wchar_t className[32] = {};
    GetClassNameW(control, className, static_cast<int>(std::size(className)));
    RECT client{};
    GetClientRect(control, &client);

    const HDC dc = GetDC(control);
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    std::optional<TextRoom> room;
    if (lstrcmpiW(className, L"Static") == 0)
        room = StaticRoom(control, client);
    else if (lstrcmpiW(className, L"Button") == 0)
        room = ButtonRoom(control, dc, client);
    RECT needed{};
    int ink = 0;
    if (room) {
        needed = {0, 0, room->room.right - room->room.left, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, room->format | DT_CALCRECT);
        if (room->format & DT_SINGLELINE)
            ink = InkWidth(dc, static_cast<HFONT>(font), text, room->format);
    }
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(control, dc);

    if (!room)
        return std::nullopt;
    int width = room->room.right - room->room.left;
    const int height = room->room.bottom - room->room.top;
    // A greyed button draws its caption into a picture as wide as the caption measures, and shows nothing of
    // the ink that reaches past that, however wide the button.
    const bool greyed = lstrcmpiW(className, L"Button") == 0 && !IsWindowEnabled(control);
    if (greyed && (room->format & DT_SINGLELINE))
        width = std::min<int>(width, needed.right - needed.left);
    needed.right = std::max<LONG>(needed.right, needed.left + ink);
    if (needed.right - needed.left <= width && needed.bottom - needed.top <= height)
        return std::nullopt;
    return "control " + std::to_string(GetDlgCtrlID(control)) + " \"" + Narrow(text) + "\" needs " +
           std::to_string(needed.right - needed.left) + " x " + std::to_string(needed.bottom - needed.top) +
           " pixels and has " + std::to_string(width) + " x " + std::to_string(height);
}

} // namespace

std::vector<std::string> CutTexts(HWND window)
{
    std::vector<std::string> cut;
    // Every descendant, the controls of pages within a sheet too.
    EnumChildWindows(
        window,
        [](HWND control, LPARAM found) CALLBACK -> BOOL {
            if (std::optional<std::string> text = CutText(control))
                reinterpret_cast<std::vector<std::string>*>(found)->push_back(std::move(*text));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&cut));
    return cut;
}

namespace {

/// What a list view draws of a cell beside its text: a margin at either end.
constexpr int kCellPadding = 12;

std::wstring CellText(HWND listView, int row, int column)
{
    wchar_t text[512] = {};
    if (row < 0) {
        LVCOLUMNW caption{};
        caption.mask = LVCF_TEXT;
        caption.pszText = text;
        caption.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(listView, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&caption));
        return text;
    }
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(listView, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

/// A caption that the header draws itself it draws in a rectangle as wide as the caption measures: the ink
/// that a glyph puts past that width is cut, however wide the column.
std::optional<std::string> CutCaption(HWND header, int column)
{
    wchar_t text[512] = {};
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    if (!SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item)) ||
        (item.fmt & HDF_OWNERDRAW) || !(item.fmt & HDF_STRING) || !*text)
        return std::nullopt;
    const HDC dc = GetDC(header);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT measured{};
    DrawTextW(dc, text, -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    const int ink = InkWidth(dc, font, text, DT_SINGLELINE);
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(header, dc);
    if (ink <= measured.right - measured.left)
        return std::nullopt;
    return "caption of column " + std::to_string(column) + " \"" + Narrow(text) + "\" draws " +
           std::to_string(ink) + " pixels where the header leaves it " +
           std::to_string(measured.right - measured.left);
}

} // namespace

std::vector<std::string> CutCells(HWND listView)
{
    std::vector<std::string> cut;
    const HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int rows = static_cast<int>(SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0));
    const HDC dc = GetDC(listView);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(listView, WM_GETFONT, 0, 0));
    for (int column = 0; column < columns; ++column) {
        if (std::optional<std::string> caption = CutCaption(header, column))
            cut.push_back(std::move(*caption));
        const int width = static_cast<int>(SendMessageW(listView, LVM_GETCOLUMNWIDTH, column, 0));
        for (int row = -1; row < rows; ++row) {
            const std::wstring text = CellText(listView, row, column);
            // A glyph's ink may reach past the measured width, and the cell cuts it.
            const int measured = static_cast<int>(
                SendMessageW(listView, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
            const int needed = std::max(measured, InkWidth(dc, font, text, DT_SINGLELINE)) + kCellPadding;
            if (!text.empty() && needed > width)
                cut.push_back("row " + std::to_string(row) + " column " + std::to_string(column) + " \"" +
                              Narrow(text) + "\" needs " + std::to_string(needed) + " pixels and has " +
                              std::to_string(width));
        }
    }
    ReleaseDC(listView, dc);
    return cut;
}

std::vector<std::string> CutDrawnCells(HWND window, const std::vector<DrawnCell>& cells)
{
    std::vector<std::string> cut;
    const HDC dc = GetDC(window);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    for (const DrawnCell& cell : cells) {
        if (cell.text.empty())
            continue;
        const int width = cell.room.right - cell.room.left;
        const int height = cell.room.bottom - cell.room.top;
        const UINT format = cell.format & ~(DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
        RECT needed{0, 0, width, 0};
        DrawTextW(dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &needed, format | DT_CALCRECT);
        if (format & DT_SINGLELINE)
            needed.right = std::max<LONG>(needed.right, InkWidth(dc, font, cell.text, format));
        if ((needed.right <= width && needed.bottom <= height) || cell.tip == cell.text)
            continue;
        cut.push_back("row " + std::to_string(cell.row) + " column " + std::to_string(cell.column) + " \"" +
                      Narrow(cell.text) + "\" needs " + std::to_string(needed.right) + " x " +
                      std::to_string(needed.bottom) + " pixels and has " + std::to_string(width) + " x " +
                      std::to_string(height) +
                      (cell.tip.empty() ? ", without a tip" : ", and its tip differs"));
    }
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return cut;
}
