// The gallery's own check of what a window shows in place of a text for the user.

#include "tests/ui/gallery/gallery.h"

#include <gmock/gmock.h>

namespace {

TEST(StrayTextsTest, AQuestionMarkForACharacterAndAKeyInPlaceOfACaptionAreFound)
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"Цена", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                        nullptr, nullptr, nullptr);
    const auto label = [&](const wchar_t* text, int id) {
        CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE, 0, id * 20, 280, 20, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    label(L"Объем, м?", 1);
    label(L"LbrPriceApply", 2);
    label(L"IDS_RATE_NAME", 3);
    label(L"Кзп:", 4);
    label(L"MTCH", 5);
    label(L"01-01-001-01", 6);
    EXPECT_THAT(StrayTexts(window),
                testing::ElementsAre("control 1: \"Объем, м?\"", "control 2: \"LbrPriceApply\"",
                                     "control 3: \"IDS_RATE_NAME\""));
    DestroyWindow(window);
}

} // namespace
