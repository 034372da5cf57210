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
#include "tests/support/special_line_resources.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/// A hidden-resource entry of the resource number and code, its other fields cleared.
inline RESOURCE_ENTRY HiddenEntry(int32_t number, const wchar_t* code)
{
    RESOURCE_ENTRY entry;
    ClearResourceEntry(entry);
    entry.iID = number;
    CopyText(entry.wcCode, WideView(code));
    return entry;
}

class RegionalTableTest : public HostTest
{
protected:
    static constexpr int32_t kBase = kMtsnLineTypeBase;

    RegionalTableTest() : RegionalTableTest(std::type_identity<CTestRegionalMaster>()) {}

    /// The table of a class that a test makes from the regional one, made once the host is there.
    template <class Master>
    explicit RegionalTableTest(std::type_identity<Master>)
    {
        const auto object = MakeCom<CMasterObject<Master>>();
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

    /// Gives the rate the resources that its special lines show.
    static void AddSpecialLineResources(IFormLine* rate) { EXPECT_EQ(::AddSpecialLineResources(rate), S_OK); }

    /// The line at a place of the table.
    IFormLine* At(std::size_t index) const { return master->Lines().Ordered().at(index); }

    /// The first line of the kind and variant from `from` on, in table order; null when there is none.
    IFormLine* RowAfter(IFormLine* from, int32_t kind, int32_t variant = 0) const
    {
        const auto kinds = Kinds();
        bool after = false;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            after = after || At(i) == from;
            if (after && kinds[i] == std::make_pair(kind, variant))
                return At(i);
        }
        return nullptr;
    }

    /// A coefficient of the type with its general multiplier, all others neutral.
    static EXPENSE_FACTOR NeutralFactorOf(int32_t type, double general)
    {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = type;
        factor.dblDir = general;
        return factor;
    }

    CTestRegionalMaster* master = nullptr;
};
