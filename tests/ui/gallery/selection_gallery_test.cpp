// The selection window of job kinds and coefficients, with each of its panes.

#include "platform/task_memory.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "tests/ui/gallery/gallery.h"
#include "tests/ui/selection/window_driver.h"

#include <gtest/gtest.h>

namespace {

using namespace devhost::sample;

class SelectionGalleryTest : public SelectionWindowFixture
{
protected:
    SelectionGalleryTest()
    {
        EXPECT_EQ(
            WriteFactorFile(UserBaseFile(),
                            {Factor(SI_USER_DEFINED, L"У-1", L"Стесненные условия в жилой застройке", 1.1),
                             Factor(SI_USER_DEFINED, L"У-2", L"Работа в ночное время", 1.2)}),
            FactorFileStatus::Ok);
    }

    /// The window of the request, with the user looking at it and cancelling.
    void Choose(JOBKIND_SELECT_REQUEST request, const ModalUser::Script& script) const
    {
        CopyText(request.wcRateBaseCode, WideView(kRates2020));
        CopyText(request.wcRateCode, WideView(kExcavation));
        CopyText(request.wcRateName, L"Разработка грунта экскаватором");
        JOBKIND_RECORD indexing{};
        JOBKIND_RECORD indirect{};
        TaskPtr<BASE_FACTOR> factors;
        ModalUser user(script);
        EXPECT_EQ(QVEXP::GetWrapper()->GetCurrentBaseFactors(&request, &indexing, &indirect, factors.Put()),
                  0);
    }
};

TEST_F(SelectionGalleryTest, TheJobKindsOfIndexation)
{
    JOBKIND_RECORD jobKind{};
    int option = -1;
    ModalUser user([](DialogDriver window) {
        DialogDriver pane = Pane(window, IDC_SELECTION_INDEXING_PANE);
        pane.Type(IDC_PANE_SEARCH, "бетон");
        pane.Click(IDC_PANE_SEARCH_BUTTON);
        ExpectShownWhole(window, "selection_jobkind");
    });
    EXPECT_EQ(QVEXP::GetWrapper()->ChooseIndexingJobKind(
                  "", nullptr, nullptr, "01-01-001-01", "Разработка грунта", &jobKind, kIndices2020, &option),
              0);
}

TEST_F(SelectionGalleryTest, TheWholeWindowAndItsCoefficientPanes)
{
    JOBKIND_SELECT_REQUEST request{};
    request.fFactors = 1;
    Choose(request, [](DialogDriver window) {
        TechpartGrid(window).ClickRow(0, 0, true);
        ExpectShownWhole(window, "selection_coefficients");
    });
    Choose(request, [](DialogDriver window) {
        ChooseCategory(window, "Пользовательские");
        ExpectShownWhole(window, "selection_user_base");
    });

    request.fIndexJobKind = 1;
    request.fIndirectJobKind = 1;
    CopyText(request.wcIndexBaseCode, WideView(kIndices2020));
    CopyText(request.wcIndirectBaseCode, WideView(kIndirect2020));
    Choose(request, [](DialogDriver window) {
        TechpartGrid(window).ClickRow(0, 0, true);
        ExpectShownWhole(window, "selection_window");
    });
}

} // namespace
