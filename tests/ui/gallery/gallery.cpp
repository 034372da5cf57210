#include "tests/ui/gallery/gallery.h"

#include "common/text.h"
#include "tests/support/grid_fit.h"
#include "tests/support/text_fit.h"
#include "tests/support/window_picture.h"
#include "ui/coefficients/coeff_page_launcher.h"
#include "ui/controls/cool_grid.h"
#include "ui/controls/multi_line_list_box.h"
#include "ui/controls/tip_list_ctrl.h"
#include "ui/selection/selection_window.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

/// The window and every window within it.
std::vector<HWND> WindowsOf(HWND root)
{
    std::vector<HWND> windows{root};
    EnumChildWindows(
        root,
        [](HWND child, LPARAM found) {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool IsOfClass(HWND window, const wchar_t* name)
{
    wchar_t className[64] = {};
    GetClassNameW(window, className, static_cast<int>(std::size(className)));
    return _wcsicmp(className, name) == 0;
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ListViewText(HWND list, int row, int column)
{
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::wstring HeaderText(HWND header, int column)
{
    wchar_t text[512] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::wstring TabText(HWND tabs, int tab)
{
    wchar_t text[512] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
    return text;
}

/// The items of a list box or a combo box that keeps their strings.
std::vector<std::wstring> ListItems(HWND list, UINT count, UINT length, UINT get)
{
    std::vector<std::wstring> items;
    const auto rows = static_cast<int>(SendMessageW(list, count, 0, 0));
    for (int row = 0; row < rows; ++row) {
        const auto size = SendMessageW(list, length, static_cast<WPARAM>(row), 0);
        if (size < 0)
            continue;
        std::wstring text(static_cast<size_t>(size) + 1, L'\0');
        text.resize(static_cast<size_t>(std::max<LRESULT>(
            0, SendMessageW(list, get, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data())))));
        items.push_back(text);
    }
    return items;
}

/// Every text that the window shows of its own, beside its caption.
std::vector<std::wstring> TextsOf(HWND window)
{
    std::vector<std::wstring> texts{WindowText(window)};
    const DWORD style = GetWindowLongW(window, GWL_STYLE);
    if (IsOfClass(window, WC_LISTVIEWW)) {
        const HWND header = reinterpret_cast<HWND>(SendMessageW(window, LVM_GETHEADER, 0, 0));
        const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
        const auto rows = static_cast<int>(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < std::max(columns, 1); ++column)
                texts.push_back(ListViewText(window, row, column));
    } else if (IsOfClass(window, WC_HEADERW)) {
        const auto columns = static_cast<int>(SendMessageW(window, HDM_GETITEMCOUNT, 0, 0));
        for (int column = 0; column < columns; ++column)
            texts.push_back(HeaderText(window, column));
    } else if (IsOfClass(window, WC_TABCONTROLW)) {
        const auto tabs = static_cast<int>(SendMessageW(window, TCM_GETITEMCOUNT, 0, 0));
        for (int tab = 0; tab < tabs; ++tab)
            texts.push_back(TabText(window, tab));
    } else if (IsOfClass(window, L"ComboBox") &&
               (!(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS))) {
        for (std::wstring& item : ListItems(window, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT))
            texts.push_back(std::move(item));
    } else if (IsOfClass(window, L"ListBox") &&
               (!(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS))) {
        for (std::wstring& item : ListItems(window, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT))
            texts.push_back(std::move(item));
    }
    if (auto* list = dynamic_cast<CMultiLineVSListBox*>(CWindow::FromHandle(window)))
        for (int row = 0; row < list->GetCount(); ++row)
            texts.push_back(list->GetItemTextW(row));
    if (auto* grid = dynamic_cast<CCoolGrid*>(CWindow::FromHandle(window))) {
        for (int column = 0; column < grid->Header().GetColumnCount(); ++column) {
            texts.push_back(ToWide(grid->Header().GetColumn(column)->GetCaption()));
            for (int row = 0; row < grid->GetRowCount(); ++row) {
                std::wstring text;
                grid->GetCellText(row, column, text);
                texts.push_back(text);
            }
        }
    }
    return texts;
}

/// A key of the program rather than a text for the user: one word of Latin letters, digits and underscores
/// that joins words by an underscore or by a capital after a small letter.
bool LooksLikeKey(const std::wstring& text)
{
    static const std::wregex word(L"[A-Za-z][A-Za-z0-9_]{3,}");
    static const std::wregex joined(L".*(_|[a-z][A-Z]).*");
    return std::regex_match(text, word) && std::regex_match(text, joined);
}

/// Whether the keyboard focus is in the window or in one within it.
bool HoldsFocus(HWND root)
{
    const HWND focus = GetFocus();
    return focus && (focus == root || IsChild(root, focus));
}

/// The cut captions and cells in view of a list that shows a cut cell whole in its tip, in the form of
/// CutCells: a cut cell passes where the tip over it shows its whole text.
std::vector<std::string> CutTipListCells(const CTipListCtrl& list)
{
    // What a list view draws of a cell beside its text: a margin at either end.
    constexpr int kCellMargin = 12;
    const HWND header = reinterpret_cast<HWND>(list.Send(LVM_GETHEADER));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int top = static_cast<int>(list.Send(LVM_GETTOPINDEX));
    const int last = std::min(static_cast<int>(list.Send(LVM_GETITEMCOUNT)),
                              top + static_cast<int>(list.Send(LVM_GETCOUNTPERPAGE)));
    std::vector<DrawnCell> cells;
    for (int column = 0; column < columns; ++column) {
        const int width = static_cast<int>(list.Send(LVM_GETCOLUMNWIDTH, column)) - kCellMargin;
        RECT caption{};
        SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&caption));
        cells.push_back({-1,
                         column,
                         HeaderText(header, column),
                         {0, 0, width, caption.bottom},
                         UINT{DT_SINGLELINE | DT_NOPREFIX},
                         L""});
        for (int row = top; row < last; ++row) {
            RECT cell{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
            list.Send(LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), &cell);
            const POINT middle{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
            cells.push_back({row,
                             column,
                             list.GetItemTextW(row, column),
                             {cell.left, cell.top, cell.left + width, cell.bottom},
                             UINT{DT_SINGLELINE | DT_NOPREFIX},
                             list.TipAt(middle)});
        }
    }
    return CutDrawnCells(list.Handle(), cells);
}

} // namespace

std::vector<std::string> StrayTexts(HWND window)
{
    std::vector<std::string> stray;
    for (const HWND shown : WindowsOf(GetAncestor(window, GA_ROOT))) {
        if (!IsWindowVisible(shown))
            continue;
        for (const std::wstring& text : TextsOf(shown))
            if (text.find(L'?') != std::wstring::npos || LooksLikeKey(text))
                stray.push_back("control " + std::to_string(GetDlgCtrlID(shown)) + ": \"" + ToAnsi(text) +
                                "\"");
    }
    return stray;
}

void ExpectShownWhole(CWindowRef window, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_TRUE(IsWindow(window.Handle()) && IsWindowVisible(window.Handle())) << "the window is not open";
    PumpMessages();
    const HWND root = GetAncestor(window.Handle(), GA_ROOT);
    EXPECT_THAT(CutTexts(root), testing::IsEmpty());
    EXPECT_THAT(StrayTexts(root), testing::IsEmpty());
    for (const HWND shown : WindowsOf(root)) {
        if (!IsWindowVisible(shown))
            continue;
        if (const auto* list = dynamic_cast<const CTipListCtrl*>(CWindow::FromHandle(shown))) {
            EXPECT_THAT(CutTipListCells(*list), testing::IsEmpty()) << "list view " << GetDlgCtrlID(shown);
        } else if (IsOfClass(shown, WC_LISTVIEWW) &&
                   (GetWindowLongW(shown, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT) {
            EXPECT_THAT(CutCells(shown), testing::IsEmpty()) << "list view " << GetDlgCtrlID(shown);
        }
        if (const auto* grid = dynamic_cast<const CCoolGrid*>(CWindow::FromHandle(shown))) {
            EXPECT_THAT(CutGridCells(*grid), testing::IsEmpty()) << "grid " << GetDlgCtrlID(shown);
        }
    }

    // A window of another program may take the activation, and with it the keyboard focus, whose marks and
    // highlights the picture shows: the window is made active again, which gives the focus back to the
    // control that had it, and the picture is taken again when the focus left the window while it was taken.
    // Its frame is drawn as the active window's, whichever window the tests before it left active, so that
    // the picture depends on the window alone.
    constexpr int kPictureAttempts = 5;
    std::string png;
    for (int attempt = 0; attempt < kPictureAttempts; ++attempt) {
        if (!HoldsFocus(root)) {
            SetForegroundWindow(root);
            SetActiveWindow(root);
            PumpMessages();
        }
        SendMessageW(root, WM_NCACTIVATE, TRUE, 0);
        png = EncodePng(TakePicture(root));
        if (HoldsFocus(root))
            break;
    }
    ASSERT_FALSE(png.empty()) << "no picture could be made";
    const std::filesystem::path path = std::filesystem::path(CORVANT_GALLERY_FOLDER) / (name + ".png");
    std::ifstream kept(path, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(kept), {}};
    kept.close();
    if (before != png)
        std::ofstream(path, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
}

CoefficientDialogsInstalled::CoefficientDialogsInstalled()
{
    InstallCoefficientDialogs();
    InstallSelectionWindow();
}
