#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/form_lists.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "tests/common/property_master.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace {

using devhost::ValueClass;

using FormListsTest = HostTest;

TEST_F(FormListsTest, AFormSectionIsChosenByItsName)
{
    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
    form.DefineSection(3, L"Раздел 3");
    EXPECT_TRUE(SelectFormItemByName(&form, master.Get(), "Раздел 3"));
    EXPECT_EQ(master->section, 3);
    EXPECT_FALSE(SelectFormItemByName(&form, master.Get(), ""));
    EXPECT_FALSE(SelectFormItemByName(nullptr, master.Get(), "Раздел 3"));
}

TEST_F(FormListsTest, ListEntriesAreCounted)
{
    EXPECT_TRUE(IsFormListEmpty(&form));
    form.SetProperty(FormProperty::FirstList, ValueClass::List, L"");
    form.SetProperty(FormProperty::SecondList, ValueClass::List, L"");
    const auto first = QueryAs<IQVEnumCellAssociation>(GetFormProperty(&form, FormProperty::FirstList));
    const auto second = QueryAs<IQVEnumCellAssociation>(GetFormProperty(&form, FormProperty::SecondList));
    first->AddItem(1, MakeHostText(L"Не определен").Get(), 0);
    first->AddItem(2, MakeHostText(L"Москва").Get(), 0);
    second->AddItem(1, MakeHostText(L"Не определен регион").Get(), 0);
    EXPECT_EQ(CountFormListEntries(&form), 2);
    EXPECT_FALSE(IsFormListEmpty(&form));
    EXPECT_EQ(CountDefinedFormEntries(&form), 0);
    EXPECT_TRUE(HasNoDefinedFormEntries(&form));
    second->AddItem(2, MakeHostText(L"Москва").Get(), 0);
    EXPECT_EQ(CountDefinedFormEntries(&form), 1);
}

} // namespace
