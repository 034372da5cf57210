#pragma once

// A regional master on the host's form, built into the test program from the objects of the module: the
// concrete class of tests/support/regional_master.h, which the bench and the damage program make too.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "devhost/reference/reference_data.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "master/expense/master_object.h"
#include "master/mtsn/mtsn_line_types.h"
#include "master/regional/expense_master_msk.h"
#include "tests/support/host_test.h"
#include "tests/support/regional_master.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

class RegionalTableTest : public HostTest
{
protected:
    static constexpr int32_t kBase = kMtsnLineTypeBase;

    RegionalTableTest()
    {
        const auto object = MakeCom<CMasterObject<CTestRegionalMaster>>();
        CQVKMaster& added = form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        added.InitNew();
        master = object.Get();
    }

    /// The form's bases: the sample's rates of 2020, priced in the prices of 2024 at both levels.
    void UseSampleBases()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text,
                         devhost::sample::kPrices2024);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text,
                         devhost::sample::kPrices2024);
    }

    /// A line the user inserts before `position` (-1: at the end).
    ComPtr<IFormLine> Insert(int32_t kind, int32_t variant = 0, int32_t position = -1)
    {
        return form.InsertLine(*master, position, {kBase + kind, 0, variant});
    }

    /// The (kind, variant) of every line, in table order.
    std::vector<std::pair<int32_t, int32_t>> Kinds() const
    {
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (const LineEntry& entry : master->Lines()) {
            LINE_TYPE_KEY key{};
            entry.line->GetLineType(&key);
            kinds.emplace_back(key.iTypeID - kBase, key.iKey);
        }
        return kinds;
    }

    /// A material of a rate's list, of price 1000 a ton.
    static EXPENSE_MATERIAL Material(const wchar_t* code, uint8_t usage, double rate)
    {
        EXPENSE_MATERIAL material{};
        CopyText(material.wcCode, WideView(code));
        CopyText(material.wcName, WideView(std::wstring(L"Ресурс ") + code));
        CopyText(material.wcUnit, WideView(L"т"));
        material.fUsed = usage;
        material.dblRate = rate;
        material.dblPrice = 1000.0;
        return material;
    }

    /// Gives the rate the resources that the special lines stand for, at positions 2 to 8 of its lists: a
    /// sand, the soil, the debris, a material of code 0000000000, the equipment, the other materials and
    /// the other costs, and the machine of other machines.
    static void AddSpecialLineResources(IFormLine* rate)
    {
        const auto data = QueryExpenseLine(AsUnknown(rate));
        int32_t position = 0;
        for (const EXPENSE_MATERIAL& material :
             {Material(L"sand", UM_USED, 0.5), Material(L"soil", UM_GROUND_SOIL, 1.25),
              Material(L"debris", UM_DEBRIS_MASS, 0.75), Material(L"0000000000", UM_USED, 3.0),
              Material(L"pump", 11, 0.125), Material(L"0.0-0-0", UM_USED, 4.5),
              Material(L"000000", UM_USED, 9.0)})
            EXPECT_EQ(data->AddMaterial(&material, -1, &position), S_OK);
        EXPENSE_MACHINE crane{};
        CopyText(crane.wcCode, WideView(L"000000"));
        CopyText(crane.wcName, WideView(L"Прочие машины базы"));
        crane.dblRate = 6.5;
        crane.dblPrice = 300.0;
        EXPECT_EQ(data->AddMachine(&crane, -1, &position), S_OK);
    }

    /// The line at a place of the table.
    IFormLine* At(std::size_t index) const { return master->Lines().Ordered().at(index); }

    CTestRegionalMaster* master = nullptr;
};
