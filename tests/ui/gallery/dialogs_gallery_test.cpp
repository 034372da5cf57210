// The dialogs of a rate's resources, of a resource's coefficient that a change of base did not find, and the
// choice of the line that a loaded record becomes, one picture a dialog.

#include "common/resource_proxy.h"
#include "devhost/reference/reference_server.h"
#include "host/expense_factor.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/reference_objects.h"
#include "master/resources/load_unload_line_key.h"
#include "refdb/facade.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/loading_record.h"
#include "tests/ui/gallery/gallery.h"
#include "ui/pages/manual_factor.h"
#include "ui/pages/new_labour.h"
#include "ui/pages/new_machine.h"
#include "ui/pages/new_material.h"
#include "ui/resource_ids.h"

#include <gtest/gtest.h>

namespace {

/// The dialogs as the master shows them: from the resource library, each played by a user who looks at it and
/// cancels.
class DialogsGalleryTest : public testing::Test
{
protected:
    template <class Dialog>
    void Show(Dialog& dialog, const std::string& name, const ModalUser::Script& fill = {})
    {
        ModalUser user([&](DialogDriver shown) {
            if (fill)
                fill(shown);
            ExpectShownWhole(shown, name);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << name;
    }

    const CResourceHandleSwitch resources{GetResourceProxy().GetResourceHandle()};
};

TEST_F(DialogsGalleryTest, TheResourceDialogs)
{
    CNewLabour labour;
    Show(labour, "new_labour", [](DialogDriver dialog) {
        dialog.Type(IDC_LABOUR_QUANTITY, "2,5");
        dialog.Type(IDC_LABOUR_GRADE, "4,5");
    });

    CNewMachine machine(nullptr, nullptr);
    const auto fillMachine = [](DialogDriver dialog) {
        dialog.Type(IDC_RESOURCE_CODE, "091-0101");
        dialog.Type(IDC_RESOURCE_NAME, "Автомобили бортовые, грузоподъемность до 5 т");
        dialog.Type(IDC_RESOURCE_UNIT, "маш.-ч");
        dialog.Type(IDC_RESOURCE_RATE, "0,75");
        dialog.Type(IDC_RESOURCE_PRICE, "1234,5");
        dialog.Type(IDC_MACHINE_WAGE, "98,1");
        dialog.Type(IDC_RESOURCE_BASE_CODE, "ФЕР-2001");
    };
    Show(machine, "new_machine", fillMachine);
    machine.m_bEditMode = true;
    Show(machine, "edit_machine", fillMachine);

    const auto fillMaterial = [](DialogDriver dialog) {
        dialog.Type(IDC_RESOURCE_CODE, "101-0782");
        dialog.Type(IDC_RESOURCE_NAME, "Поковки из квадратных заготовок, масса 1,8 кг");
        dialog.Type(IDC_RESOURCE_UNIT, "т");
        dialog.Type(IDC_RESOURCE_RATE, "0,01");
        dialog.Type(IDC_RESOURCE_PRICE, "15,2");
    };
    CNewMaterial material(nullptr, CNewMaterial::kNewMode, nullptr, nullptr);
    material.m_fUsed = UM_USED;
    Show(material, "new_material", fillMaterial);
    CNewMaterial edited(nullptr, CNewMaterial::kEditMode, nullptr, nullptr);
    edited.m_fUsed = UM_USED;
    Show(edited, "edit_material", [&](DialogDriver dialog) {
        fillMaterial(dialog);
        dialog.Click(IDC_MATERIAL_REPLACE_ALL);
        dialog.Type(IDC_MATERIAL_COMPONENT, "0,5");
    });
}

TEST_F(DialogsGalleryTest, TheCoefficientOfAResourceThatAChangeOfBaseDidNotFind)
{
    CManualFactorDlg dialog(SI_WINTER);
    Show(dialog, "manual_factor", [](DialogDriver shown) { shown.Type(IDC_MANUAL_FACTOR_VALUE, "1,2"); });
}

/// A record of the base with both a loading and an unloading price, picked from the positions buffer: the
/// master asks which line it becomes.
class LoadingChoiceGalleryTest : public InProcessMasterTest
{
protected:
    devhost::ReferenceServer server;
};

TEST_F(LoadingChoiceGalleryTest, TheChoiceOfTheLineOfARecordWithBothPrices)
{
    const ComPtr<IQVExpObject> record = BufferedLoading(server, -1, 3.5);
    ASSERT_TRUE(record);

    const int32_t position = Add(LT_TEXT)->GetLineID();
    LINE_TYPE_KEY key{};
    ModalUser user([](DialogDriver selection) { ExpectShownWhole(selection, "loading_line_choice"); });
    EXPECT_FALSE(AddLineFromRecord(*master, position, *record.Get(), key)) << "cancelled, it adds nothing";
}

} // namespace
