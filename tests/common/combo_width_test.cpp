#include "common/dialog_help.h"

#include <gtest/gtest.h>

namespace {

/// A combo box in a hidden window of its own.
class ComboBox
{
public:
    ComboBox()
        : m_parent(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr)),
          m_combo(CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 60, 200,
                                m_parent, nullptr, nullptr, nullptr))
    {
    }
    ~ComboBox() { DestroyWindow(m_parent); }

    CWindowRef Get() const { return m_combo; }
    void Add(const char* item) const { m_combo.Send(CB_ADDSTRING, 0, item); }
    LRESULT DroppedWidth() const { return m_combo.Send(CB_GETDROPPEDWIDTH); }
    LRESULT Extent() const { return m_combo.Send(CB_GETHORIZONTALEXTENT); }

private:
    HWND m_parent;
    CWindowRef m_combo;
};

TEST(ComboWidthTest, TheDropDownGrowsToTheWidestItemAndNeverShrinks)
{
    const ComboBox combo;
    const LRESULT before = combo.DroppedWidth();
    FitComboDropWidth(combo.Get());
    EXPECT_EQ(combo.DroppedWidth(), before) << "nothing to fit";

    combo.Add("Коэффициент к затратам труда рабочих-строителей");
    FitComboDropWidth(combo.Get());
    const LRESULT wide = combo.DroppedWidth();
    EXPECT_GT(wide, before);

    combo.Get().Send(CB_RESETCONTENT);
    combo.Add("K");
    FitComboDropWidth(combo.Get());
    EXPECT_EQ(combo.DroppedWidth(), wide);

    EXPECT_LT(combo.Extent(), wide);
    FitComboDropWidth(combo.Get(), /*horizontal=*/true);
    EXPECT_GT(combo.Extent(), 0);
    EXPECT_EQ(combo.DroppedWidth(), wide);
}

} // namespace
