// The host lists every coefficient of the table by component and takes unticked components away.

#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/factor_list_item.h"
#include "host/host_line.h"
#include "master/jobkinds/factor_records.h"
#include "platform/task_memory.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

EXPENSE_FACTOR Factor(int type, uint32_t flags, const wchar_t* name)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = flags;
    CopyText(factor.wcName, name);
    return factor;
}

class ExpenseCoefficientsTest : public HostTest
{
protected:
    ComPtr<ICoefficient> AddLine(int kind, std::initializer_list<EXPENSE_FACTOR> factors)
    {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, LINE_TYPE_KEY{4900 + kind, 0, 0});
        ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line.Get());
        list->ClearFactors();
        for (const EXPENSE_FACTOR& factor : factors)
            list->AddFactor(&factor);
        return list;
    }

    TaskArray<FACTOR_LIST_ITEM> List(int* overhead, int* profit)
    {
        TaskArray<FACTOR_LIST_ITEM> items;
        EXPECT_EQ(coefficients->GetAllFactors(items.Put(), overhead, profit, nullptr), S_OK);
        return items;
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<IExpCoeff> coefficients = QueryAs<IExpCoeff>(&table);
};

std::vector<int> Components(const TaskArray<FACTOR_LIST_ITEM>& items)
{
    std::vector<int> components;
    for (const FACTOR_LIST_ITEM& item : items)
        components.push_back(item.iComponent);
    return components;
}

} // namespace

TEST_F(ExpenseCoefficientsTest, ListsTheActingComponents)
{
    ASSERT_TRUE(coefficients);
    EXPENSE_FACTOR user = Factor(SI_USER_DEFINED, LF_COMPONENT, L"Свой");
    user.dblSal = 1.2;
    EXPENSE_FACTOR index = Factor(SI_INDEXING, LF_COMPONENT, L"Индекс");
    index.dblSal = 1.5;
    EXPENSE_FACTOR regional = Factor(SI_REGIONAL, LF_FOT, L"Районный");
    regional.dblDir = 1.15;
    AddLine(2, {user, index, regional, Factor(SI_OVERHEAD, LF_FOT, L"НР")});
    EXPENSE_FACTOR amount = Factor(SI_NONE, LF_COMPONENT, L"Сумма");
    amount.dblSal = amount.dblMach = amount.dblMachSal = 0.0;
    AddLine(5, {amount});

    int overhead = 0;
    int profit = 0;
    const auto items = List(&overhead, &profit);
    EXPECT_THAT(Components(items),
                ElementsAre(SI_SALARY, SI_SALARY, SI_MACH_SALARY, SI_SALARY, SI_MACH_SALARY, SI_MATERIAL));
    EXPECT_STREQ(items[0].wcKind, L"Пользовательский тип");
    EXPECT_STREQ(items[0].wcValue, L"1.2");
    EXPECT_STREQ(items[0].wcName, L"Свой - ЗП");
    EXPECT_STREQ(items[2].wcValue, L"1.5");
    EXPECT_STREQ(items[4].wcName, L"Районный - ЗП машинистов");
    EXPECT_EQ(items[5].fFactorLine, 1) << "on a line of coefficients 1.0 acts";
    EXPECT_EQ(overhead, 1);
    EXPECT_EQ(profit, 0);
}

TEST_F(ExpenseCoefficientsTest, UntickedComponentsStopActing)
{
    EXPENSE_FACTOR user = Factor(SI_NONE, LF_DIRECT, L"Общий");
    user.dblDir = 1.1;
    // Overhead and profit with no place given for their marks: nothing is written.
    const ComPtr<ICoefficient> list =
        AddLine(2, {user, Factor(SI_OVERHEAD, LF_FOT, L"НР"), Factor(SI_PROFIT, LF_FOT, L"СП")});
    auto items = List(nullptr, nullptr);
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(coefficients->ChangeFactors(items.count, items.items, TRUE, FALSE), S_OK);
    EXPENSE_FACTOR read{};
    list->GetFactor(0, &read);
    EXPECT_EQ(read.dwFlags, LF_DIRECT) << "all ticked changes nothing";

    for (FACTOR_LIST_ITEM& item : items)
        if (item.iComponent == SI_MACHINE)
            item.iState = 0;
    EXPECT_EQ(coefficients->ChangeFactors(items.count, items.items, TRUE, FALSE), S_OK);
    list->GetFactor(0, &read);
    EXPECT_EQ(read.dwFlags, LF_COMPONENT);
    EXPECT_EQ(read.dblSal, 1.1);
    EXPECT_EQ(read.dblMat, 1.1);
    EXPECT_EQ(read.dblMach, 1.0);
    EXPECT_EQ(read.dblMachSal, 1.0) << "the machinists follow the machines";
    EXPECT_EQ(read.dblMachLC, 1.0);
}

TEST_F(ExpenseCoefficientsTest, EachItemActsOnItsOwnLineOnly)
{
    EXPENSE_FACTOR user = Factor(SI_NONE, LF_DIRECT, L"Общий");
    user.dblDir = 1.1;
    const ComPtr<ICoefficient> first = AddLine(2, {user});
    const ComPtr<ICoefficient> second = AddLine(2, {user});
    auto items = List(nullptr, nullptr);
    ASSERT_EQ(items.size(), 8u);
    for (FACTOR_LIST_ITEM& item : items)
        if (item.iLineID == items[4].iLineID && item.iComponent == SI_MATERIAL)
            item.iState = 0;
    ASSERT_EQ(coefficients->ChangeFactors(items.count, items.items, TRUE, FALSE), S_OK);
    EXPENSE_FACTOR read{};
    first->GetFactor(0, &read);
    EXPECT_EQ(read.dwFlags, LF_DIRECT) << "the first rate's items were all ticked";
    second->GetFactor(0, &read);
    EXPECT_EQ(read.dwFlags, LF_COMPONENT);
    EXPECT_EQ(read.dblMat, 1.0);
    EXPECT_EQ(read.dblSal, 1.1);

    EXPECT_EQ(coefficients->ChangeFactors(3, nullptr, TRUE, FALSE), S_OK) << "no items: everything ticked";
    first->GetFactor(0, &read);
    EXPECT_EQ(read.dwFlags, LF_DIRECT);
}

TEST_F(ExpenseCoefficientsTest, EachLineTakesItsOwnKindsOfCoefficient)
{
    // Tightness acts on coefficient lines only and user coefficients on rates only; a coefficient line's
    // multipliers act when they differ from 0.
    EXPENSE_FACTOR tightness = Factor(SI_TIGHTNESS, LF_DIRECT, L"Стесненность");
    tightness.dblDir = 0.2;
    EXPENSE_FACTOR user = Factor(SI_USER_DEFINED, LF_DIRECT, L"Свой");
    user.dblDir = 1.1;
    const ComPtr<ICoefficient> rate = AddLine(2, {tightness});
    const ComPtr<ICoefficient> factorLine = AddLine(5, {user, tightness});
    auto items = List(nullptr, nullptr);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_THAT(Components(items), ElementsAre(SI_SALARY, SI_MACH_SALARY, SI_MACHINE));
    EXPECT_STREQ(items[0].wcKind, L"На стесненность");
    EXPECT_EQ(items[0].iIndex, 1);
    EXPECT_EQ(items[0].fFactorLine, 1);
    EXPECT_STREQ(items[0].wcRate, L"");

    // Every component of the coefficients that the list left out unticked, and the machinists of the
    // coefficient line's tightness.
    std::vector<FACTOR_LIST_ITEM> given(items.begin(), items.end());
    for (FACTOR_LIST_ITEM& item : given)
        item.iState = item.iComponent == SI_MACH_SALARY ? 0 : 1;
    for (const ComPtr<ICoefficient>& list : {rate, factorLine})
        for (int component : {SI_SALARY, SI_MACH_SALARY, SI_MATERIAL, SI_MACHINE}) {
            FACTOR_LIST_ITEM& item = given.emplace_back(items[0]);
            item.iLineID = QueryAs<IFormLine>(list.Get())->GetLineID();
            item.iIndex = 0;
            item.iComponent = component;
            item.iState = 0;
        }
    ASSERT_EQ(coefficients->ChangeFactors(static_cast<int>(given.size()), given.data(), TRUE, FALSE), S_OK);

    EXPENSE_FACTOR read{};
    rate->GetFactor(0, &read);
    EXPECT_EQ(read.dwFlags, LF_DIRECT) << "a rate's tightness is left alone";
    EXPECT_EQ(read.dblDir, 0.2);
    factorLine->GetFactor(0, &read);
    EXPECT_EQ(read.dwFlags, LF_DIRECT) << "a coefficient line's user coefficient is left alone";
    EXPECT_EQ(read.dblDir, 1.1);
    factorLine->GetFactor(1, &read);
    EXPECT_EQ(read.dwFlags, LF_COMPONENT);
    EXPECT_EQ(read.dblSal, 0.2);
    EXPECT_EQ(read.dblMachSal, 0.0);
    EXPECT_EQ(read.dblMach, 0.2);
}
