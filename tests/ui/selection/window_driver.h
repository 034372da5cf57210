#pragma once

// Playing the user at the real selection window: its panes, its category list and the technical-part grid.

#include "devhost/reference/reference_data.h"
#include "tests/ui/selection/selection_fixture.h"
#include "host/expense_factor.h"
#include "host/reference_objects.h"
#include "common/registry_key.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/host_test.h"
#include "ui/coefficients/coefficient_files.h"
#include "ui/selection/selection_window.h"
#include "ui/controls/cool_grid.h"
#include "ui/selection/selection_ids.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>

#include <string>
#include <vector>

/// The technical part "Работы в охранной зоне" (id 31, every multiplier 1.2) that the tests' bases offer for
/// the excavation.
inline devhost::RefItem ProtectedZonePart()
{
    return TechPartItem(31, L"ТЧ-3.1", L"Работы в охранной зоне", 1.2);
}

/// The real selection window in the host, which the facade's choices open: the excavation of the base of 2020
/// offers the technical part of the protected zone, and the user's base lies in a template folder of the
/// test's own.
class SelectionWindowFixture : public HostTest
{
protected:
    SelectionWindowFixture()
    {
        InstallSelectionWindow();
        server.data.BaseByCode(devhost::sample::kRates2020)
            ->rates.at(devhost::sample::kExcavation)
            .factors.push_back(ProtectedZonePart());
        std::filesystem::create_directories(m_folder);
        CUniRegistryKey(kHostSettingsKey, KeyMode::Write)
            .WriteString("TemplateFolder", ToAnsi(m_folder.wstring()));
    }
    ~SelectionWindowFixture() override
    {
        SetSelectionLauncher(nullptr);
        std::filesystem::remove_all(m_folder);
    }

    std::string UserBaseFile() const { return UserBasePath(ToAnsi(m_folder.wstring()), false); }

    devhost::ReferenceServer server;

private:
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() /
                                     (L"corvant_selection_" + std::to_wstring(GetCurrentProcessId()));
};

/// The pane of the window made over that placeholder.
inline DialogDriver Pane(DialogDriver window, int id)
{
    return DialogDriver(window.Item(id));
}

inline int ListCount(CWindowRef list)
{
    return static_cast<int>(list.Send(LVM_GETITEMCOUNT));
}

/// Selects a row of a list view as a click does.
inline void SelectListRow(CWindowRef list, int row)
{
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &state);
}

/// Selects the row of the window's category list with that caption.
inline void ChooseCategory(DialogDriver window, const std::string& caption)
{
    const DialogDriver categories = Pane(window, IDC_SELECTION_CATEGORIES_PANE);
    const CWindowRef list = categories.Item(IDC_CATEGORIES_LIST);
    for (int row = 0; row < ListCount(list); ++row)
        if (categories.ListText(IDC_CATEGORIES_LIST, row, 0) == caption)
            return SelectListRow(list, row);
    ADD_FAILURE() << "no category " << caption;
}

/// The grid of the window's technical-part pane.
inline CCoolGrid& TechpartGrid(DialogDriver window)
{
    const HWND grid = Pane(window, IDC_SELECTION_TECHPART_PANE).Item(IDC_TECHPART_GRID).Handle();
    auto* control = dynamic_cast<CCoolGrid*>(CWindow::FromHandle(grid));
    if (!control)
        throw std::runtime_error("the technical-part pane has no grid");
    return *control;
}

/// The grid's column of that caption, wherever the user moved it; -1 for none.
inline int ColumnOf(const CCoolGrid& grid, const std::string& caption)
{
    for (int column = 0; column < grid.Header().GetColumnCount(); ++column)
        if (grid.Header().GetColumn(column)->GetCaption() == caption)
            return column;
    return -1;
}

/// The grid's check column, wherever the user moved it; -1 for none.
inline int CheckColumnOf(const CCoolGrid& grid)
{
    for (int column = 0; column < grid.Header().GetColumnCount(); ++column)
        if (grid.Header().GetColumn(column)->GetKind() == GridColumnKind::Check)
            return column;
    return -1;
}

/// The first row whose name is `name`; -1 for none.
inline int RowNamed(CCoolGrid& grid, const std::string& name)
{
    const int column = ColumnOf(grid, "Наименование");
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        std::string text;
        grid.GetCellText(row, column, text);
        if (text == name)
            return row;
    }
    return -1;
}

/// The text of the row's check cell: its state, "0" to "5".
inline std::string CheckStateOf(CCoolGrid& grid, int row)
{
    std::string text;
    grid.GetCellText(row, CheckColumnOf(grid), text);
    return text.empty() ? "0" : text;
}

/// Plays the user at the popup menus that open while it lives: keeps the items of each menu shown, closes it
/// and chooses the next command of `choices` (0 chooses nothing), as a click on the item would.
class MenuUser
{
public:
    struct Item
    {
        UINT id;
        std::string text;
        bool checked;
        bool pictured;
        std::vector<std::string> submenu; ///< The texts of the item's submenu.
    };

    explicit MenuUser(std::vector<UINT> choices = {})
        : m_choices(std::move(choices)),
          m_hook(SetWindowsHookExA(WH_CALLWNDPROC, &Proc, nullptr, GetCurrentThreadId()))
    {
        s_user = this;
    }
    ~MenuUser()
    {
        UnhookWindowsHookEx(m_hook);
        s_user = nullptr;
    }
    MenuUser(const MenuUser&) = delete;
    MenuUser& operator=(const MenuUser&) = delete;

    /// The items of every menu that was shown, in turn.
    const std::vector<std::vector<Item>>& Shown() const { return m_shown; }

private:
    static std::vector<std::string> Texts(HMENU menu)
    {
        std::vector<std::string> texts;
        for (int position = 0; position < GetMenuItemCount(menu); ++position) {
            char text[256] = {};
            GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
            texts.emplace_back(text);
        }
        return texts;
    }

    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        MenuUser* user = s_user;
        if (code == HC_ACTION && user) {
            if (sent.message == WM_INITMENUPOPUP && !user->m_menu)
                user->m_menu = reinterpret_cast<HMENU>(sent.wParam);
            if (sent.message == WM_ENTERIDLE && sent.wParam == MSGF_MENU && user->m_menu) {
                std::vector<Item> items;
                const std::vector<std::string> texts = Texts(user->m_menu);
                for (int position = 0; position < GetMenuItemCount(user->m_menu); ++position) {
                    MENUITEMINFOA info{};
                    info.cbSize = sizeof info;
                    info.fMask = MIIM_BITMAP | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
                    GetMenuItemInfoA(user->m_menu, position, TRUE, &info);
                    items.push_back({info.wID, texts[static_cast<size_t>(position)],
                                     (info.fState & MFS_CHECKED) != 0, info.hbmpItem != nullptr,
                                     info.hSubMenu ? Texts(info.hSubMenu) : std::vector<std::string>{}});
                }
                user->m_shown.push_back(std::move(items));
                user->m_menu = nullptr;
                EndMenu();
                if (!user->m_choices.empty()) {
                    if (const UINT choice = user->m_choices.front())
                        PostMessageA(sent.hwnd, WM_COMMAND, choice, 0);
                    user->m_choices.erase(user->m_choices.begin());
                }
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline MenuUser* s_user = nullptr;
    std::vector<UINT> m_choices;
    HHOOK m_hook;
    HMENU m_menu = nullptr;
    std::vector<std::vector<Item>> m_shown;
};
