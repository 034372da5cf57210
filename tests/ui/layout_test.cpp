#include "common/dialog_help.h"
#include "common/paths.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "platform/window.h"
#include "tests/support/text_fit.h"
#include "ui/coefficients/coefficient_editor_ids.h"
#include "ui/coefficients/coefficient_ids.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

#include <array>
#include <set>

namespace {

/// A dialog made from its template, hidden and without any code of its own.
class BareDialog
{
public:
    BareDialog(HINSTANCE module, int templateId)
        : m_owner(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr)),
          m_dialog(CreateDialogParamA(module, MAKEINTRESOURCEA(templateId), m_owner, &Proc, 0))
    {
    }
    ~BareDialog() { DestroyWindow(m_owner); }

    CWindowRef Get() const { return m_dialog; }

private:
    static INT_PTR CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

    HWND m_owner;
    CWindowRef m_dialog;
};

std::vector<CWindowRef> Children(CWindowRef dialog)
{
    std::vector<CWindowRef> children;
    for (HWND child = GetWindow(dialog.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.emplace_back(child);
    return children;
}

bool ShowsItsText(CWindowRef control)
{
    return control.IsOfClass("Static") || control.IsOfClass("Button");
}

struct Layout
{
    const char* name;
    bool inLibrary;
    int templateId;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

class LayoutTest : public testing::TestWithParam<Layout>
{
};

TEST_P(LayoutTest, TextsShowWholeMnemonicsAreUniqueAndLeadToAField)
{
    const Layout& layout = GetParam();
    const HMODULE module = layout.inLibrary
                               ? GetResourceProxy().GetHandle()
                               : LoadLibraryExA((GetHostFolder() + "\\Corvant.dll").c_str(), nullptr,
                                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    {
        const BareDialog dialog(module, layout.templateId);
        ASSERT_NE(dialog.Get().Handle(), nullptr);
        EXPECT_THAT(CutTexts(dialog.Get().Handle()), testing::IsEmpty());
        const SIZE client = dialog.Get().ClientSize();
        std::set<char> mnemonics;
        for (const CWindowRef control : Children(dialog.Get())) {
            const std::string text = control.Text();
            const RECT at = control.Bounds();
            EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= client.cx && at.bottom <= client.cy)
                << "outside the dialog: " << GetDlgCtrlID(control.Handle()) << " " << text;
            if (!ShowsItsText(control))
                continue;
            const size_t mark = text.find('&');
            if (mark == std::string::npos || mark + 1 == text.size())
                continue;
            const char letter = ToUpperCp1251(text.substr(mark + 1, 1))[0];
            EXPECT_TRUE(mnemonics.insert(letter).second) << "a second mnemonic " << text;
            if (control.IsOfClass("Static")) {
                const CWindowRef next = GetWindow(control.Handle(), GW_HWNDNEXT);
                EXPECT_TRUE(next.Handle() && (next.Style() & WS_TABSTOP)) << "leads nowhere: " << text;
            }
        }
    }
    if (!layout.inLibrary)
        FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, LayoutTest,
    testing::Values(
        Layout{"Labour", true, IDD_NEW_LABOUR}, Layout{"Machine", true, IDD_NEW_MACHINE},
        Layout{"Material", true, IDD_NEW_MATERIAL}, Layout{"LineType", true, IDD_LINE_TYPE_SELECTION},
        Layout{"PageWrapper", true, IDD_PAGE_WRAPPER}, Layout{"ValuesPage", true, IDD_VALUES_PAGE},
        Layout{"RatePage", false, IDD_RATE_PAGE}, Layout{"CorrectionChoice", true, IDD_CORRECTION_CHOICE},
        Layout{"FactorDatabase", true, IDD_FACTOR_DATABASE}, Layout{"FactorList", true, IDD_FACTOR_LIST},
        Layout{"CoeffPage", true, IDD_COEFF_PAGE}, Layout{"CoeffNone", true, IDD_COEFF_NONE},
        Layout{"CoeffIndex", true, IDD_COEFF_INDEX}, Layout{"CoeffProfit", true, IDD_COEFF_PROFIT},
        Layout{"CoeffCorrection", true, IDD_COEFF_CORRECTION}, Layout{"CoeffKinds", true, IDD_COEFF_FAKE},
        Layout{"CoeffTerritorial", true, IDD_COEFF_TERRITORIAL}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(DialogHelpTest, AComboOpensAsWideAsItsLongestItemWithRoomForItsBorderAndScrollBar)
{
    const HWND owner =
        CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    const CWindowRef combo = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 40, 200, owner,
                                           nullptr, nullptr, nullptr);
    combo.Send(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
    const char longest[] = "Возвратный (Общестроительный)";
    for (const char* item : {"Учтенный", longest})
        combo.Send(CB_ADDSTRING, 0, item);

    CDialogHelp(0).FitComboDropWidth(combo);

    const HDC dc = GetDC(combo.Handle());
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE text{};
    GetTextExtentPoint32A(dc, longest, static_cast<int>(strlen(longest)), &text);
    SelectObject(dc, old);
    ReleaseDC(combo.Handle(), dc);
    EXPECT_EQ(combo.Send(CB_GETDROPPEDWIDTH), text.cx + metrics.tmAveCharWidth +
                                                  2 * GetSystemMetrics(SM_CXEDGE) +
                                                  GetSystemMetrics(SM_CXVSCROLL));
    DestroyWindow(owner);
}

} // namespace

namespace {

TEST(TextFitTest, NamesEachControlWhoseTextIsCut)
{
    const HWND owner =
        CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    const wchar_t caption[] = L"Единица измерения";
    const HDC dc = GetDC(owner);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE text{};
    GetTextExtentPoint32W(dc, caption, static_cast<int>(std::size(caption) - 1), &text);
    SelectObject(dc, old);
    ReleaseDC(owner, dc);
    const auto add = [&](const wchar_t* className, DWORD style, int id, int width, int height) {
        const CWindowRef control =
            CreateWindowW(className, caption, WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, owner,
                          reinterpret_cast<HMENU>(id), nullptr, nullptr);
        control.Send(WM_SETFONT, font);
    };
    add(L"STATIC", SS_LEFTNOWORDWRAP, 1, text.cx, text.cy);
    add(L"STATIC", SS_LEFTNOWORDWRAP, 2, text.cx - 1, text.cy);
    // Wrapped into two lines, where there are two.
    add(L"STATIC", SS_LEFT, 3, text.cx * 2 / 3, text.cy * 2);
    add(L"STATIC", SS_LEFT, 4, text.cx * 2 / 3, text.cy);
    // A check box needs room for its box too.
    add(L"BUTTON", BS_AUTOCHECKBOX, 5, text.cx + 40, text.cy);
    add(L"BUTTON", BS_AUTOCHECKBOX, 6, text.cx, text.cy);
    add(L"BUTTON", BS_AUTORADIOBUTTON, 7, text.cx, text.cy);
    add(L"BUTTON", BS_PUSHBUTTON, 8, 10, 10);
    add(L"STATIC", SS_LEFTNOWORDWRAP, 9, 10, text.cy);
    ShowWindow(GetDlgItem(owner, 9), SW_HIDE);

    const std::vector<std::string> cut = CutTexts(owner);

    ASSERT_EQ(cut.size(), 4u) << testing::PrintToString(cut);
    for (size_t i = 0; i < cut.size(); ++i)
        EXPECT_EQ(cut[i].substr(0, 10), "control " + std::to_string(std::array{2, 4, 6, 7}[i]) + " ");
    EXPECT_THAT(cut[0], testing::HasSubstr("\"Единица измерения\" needs"));
    DestroyWindow(owner);
}

} // namespace
