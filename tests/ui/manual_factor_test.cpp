// The dialog in which the user types a coefficient of a resource that a change of base did not find: alone,
// as its caller shows it, and opened by the regional master's retry of such a conflict.

#include "common/resource_proxy.h"
#include "host/conflicts.h"
#include "host/expense_factor.h"
#include "master/basechange/conflict_objects.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/regional_change.h"
#include "tests/master/regional/regional_table.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/text_fit.h"
#include "ui/pages/manual_factor.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ManualFactorTest : public testing::Test
{
protected:
    const CResourceHandleSwitch resources{GetResourceProxy().GetResourceHandle()};
};

TEST_F(ManualFactorTest, OpensWithZeroAndTakesTheValueWithEitherSeparator)
{
    for (const char* typed : {"1,15", "1.15"}) {
        CManualFactorDlg dialog(SI_INDEXING);
        ModalUser user([&](DialogDriver factor) {
            EXPECT_EQ(factor.TextOf(IDC_MANUAL_FACTOR_VALUE), "0");
            factor.Type(IDC_MANUAL_FACTOR_VALUE, typed);
            factor.Screenshot("manual_factor");
            EXPECT_THAT(CutTexts(factor.Handle()), IsEmpty());
            factor.Click(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << typed;
        EXPECT_EQ(dialog.m_dblValue, 1.15) << typed;
        EXPECT_EQ(dialog.m_iKind, SI_INDEXING);
    }
}

TEST_F(ManualFactorTest, KeepsTheUserAtATextThatIsNoNumberAndCancelKeepsNothing)
{
    CManualFactorDlg dialog(SI_WINTER);
    MessageBoxUser boxes({IDOK});
    ModalUser user([](DialogDriver factor) {
        factor.Type(IDC_MANUAL_FACTOR_VALUE, "один");
        factor.Click(IDOK);
        EXPECT_EQ(factor.FocusedId(), IDC_MANUAL_FACTOR_VALUE) << "the dialog stays open on the field";
        factor.Type(IDC_MANUAL_FACTOR_VALUE, "2");
        factor.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Введите число."));
    EXPECT_EQ(dialog.m_dblValue, 0.0);
}

class ManualFactorRetryTest : public RegionalTableTest
{
};

TEST_F(ManualFactorRetryTest, TheRetryOfAMachinesMissingWinterRiseOpensTheDialog)
{
    const auto crane = Insert(LT_MACHINE_RESOURCE);
    const ComPtr<IConflictInfo> conflict =
        CreateConflictForLine(CONFLICT_FACTOR_MISSING, "не найден", SI_WINTER, _EXTENDED_DATA{}, "",
                              crane->GetLineID(), master->GetMasterID(), form.GetFormID());
    DATABASE_CHANGE_PARAMS* params = nullptr;
    ConflictList results;
    // The master makes the resource library current itself.
    ModalUser user([](DialogDriver factor) {
        EXPECT_EQ(factor.Text(), "Коэффициент ресурса");
        factor.Type(IDC_MANUAL_FACTOR_VALUE, "1.2");
        factor.Click(IDOK);
    });
    ASSERT_EQ(master->RetryMachineConflict28(
                  RetryCall({.params = params, .conflict = conflict.Get(), .results = &results}), nullptr,
                  nullptr, crane.Get(), 1),
              S_OK);
    EXPECT_EQ(FindComponentData(crane.Get())->dblWinterRise, 1.2);
    EXPECT_EQ(FindComponentData(crane.Get())->dblCommon, 1.0);
    ComPtr<IUnknown> attached;
    EXPECT_TRUE(conflict->GetAttachment(attached.Put()) && attached);
}

} // namespace
