#pragma once

// The coefficients page of Corvant.dll in the host's sheet, as the tests of the page open and drive it.

#include "common/registry_key.h"
#include "common/text.h"
#include "devhost/ui/property_sheet.h"
#include "host/coefficient_interfaces.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/host_test.h"
#include "ui/coefficients/coefficient_ids.h"
#include "ui/coefficients/coefficient_kinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline constexpr int kBase = 4900;
/// The list box inside the page's coefficient list.
inline constexpr int kInnerList = 1;
/// The file name field of the file dialogs.
inline constexpr int kFileNameField = 0x47C;

/// A coefficient of one value, on the direct cost.
inline EXPENSE_FACTOR Factor(int type, const wchar_t* name, double value)
{
    EXPENSE_FACTOR factor = MakeNewEntryFactor();
    factor.iType = type;
    factor.dwFlags = LF_DIRECT;
    factor.fSingle = 1;
    CopyText(factor.wcName, WideView(name));
    factor.dblDir = value;
    return factor;
}

/// A cost table with rates, and the host's sheet in which the coefficient toolbar opens their page.
class CoeffPageFixture : public HostTest
{
protected:
    /// A rate of the given quantity and unit price, holding the coefficients.
    ComPtr<IFormLine> AddRate(const std::vector<EXPENSE_FACTOR>& factors, double quantity = 2,
                              double price = 100)
    {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"Е01-01-001"));
        CopyText(data.Expense.wcUnit, WideView(L"100 м3"));
        data.Expense.dblQuantity = quantity;
        data.Expense.dblDirectCost = price;
        EXPECT_EQ(line->SetData(&data), S_OK);
        for (const EXPENSE_FACTOR& factor : factors)
            QueryAs<ICoefficient>(line)->AddFactor(&factor);
        document->DeliverAllNotices();
        return line;
    }

    /// The coefficients page of the lines, opened in the host's sheet by the coefficient toolbar.
    DialogDriver OpenPage(std::vector<int32_t> ids)
    {
        ThrowIfFailed(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(
            sheet.Get(), static_cast<UINT>(ids.size()), ids.data(), 1));
        sheet->Open();
        EXPECT_TRUE(sheet->Select("Коэффициенты"));
        return sheet->CurrentPage();
    }
    DialogDriver OpenPage(IFormLine* line) { return OpenPage({line->GetLineID()}); }

    static CWindowRef ListControl(const DialogDriver& page) { return page.Item(IDC_COEFF_LIST); }

    /// A button of the list, by the tip it shows.
    static void Press(const DialogDriver& page, const char* tip)
    {
        const HWND button = FindWindowExA(ListControl(page).Handle(), nullptr, "Button", tip);
        ASSERT_NE(button, nullptr) << "no button " << tip;
        ASSERT_TRUE(IsWindowEnabled(button)) << "the button is disabled: " << tip;
        SendMessageA(button, BM_CLICK, 0, 0);
        PumpMessages();
    }

    static int Rows(const DialogDriver& page)
    {
        return static_cast<int>(ListControl(page).Item(kInnerList).Send(LB_GETCOUNT));
    }

    /// Clicks the row of the list.
    static void SelectRow(const DialogDriver& page, int row)
    {
        const CWindowRef inner = ListControl(page).Item(kInnerList);
        inner.Send(LB_SETCURSEL, row);
        ListControl(page).Send(WM_COMMAND, MAKEWPARAM(kInnerList, LBN_SELCHANGE), inner.Handle());
        PumpMessages();
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
};

/// The page with a template folder of its own, where the host's settings put the templates and the user base.
class CoeffPageFilesFixture : public CoeffPageFixture
{
protected:
    explicit CoeffPageFilesFixture(const wchar_t* folderName)
        : m_folder(std::filesystem::temp_directory_path() /
                   (folderName + std::to_wstring(GetCurrentProcessId())))
    {
        std::filesystem::create_directories(m_folder);
        CUniRegistryKey(kHostSettingsKey, KeyMode::Write).WriteString("TemplateFolder", Folder());
    }
    ~CoeffPageFilesFixture() override { std::filesystem::remove_all(m_folder); }

    std::string Folder() const { return ToAnsi(m_folder.wstring()); }
    std::string Path(const char* name) const { return Folder() + "\\" + name; }

    static std::string Bytes(const std::string& path)
    {
        std::ifstream stream{std::filesystem::path(ToWide(path)), std::ios::binary};
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    /// The file dialog as the user answers it who types the path and presses OK.
    static ModalUser::Script ChooseFile(const std::string& path)
    {
        return [path](DialogDriver dialog) {
            SetDlgItemTextA(dialog.Handle(), kFileNameField, path.c_str());
            dialog.Send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), dialog.Item(IDOK).Handle());
        };
    }

private:
    std::filesystem::path m_folder;
};
