// The values that the form maps onto line fields, and the machinists' wages of a rate's machines, as the
// line objects read and write them through ICmltSpecificCalc.

#include "common/extended_data.h"
#include "common/host_values.h"
#include "host/expense_master.h"
#include "host/machine_aux.h"
#include "master/recalc/specific_calc.h"
#include "tests/master/expense/in_process_master.h"

namespace {

class SpecificCalcTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> AddMaterialLine()
    {
        EXP_MATERIAL2 material{};
        material.fUsed = UM_UNUSED;
        material.dblTotal = 17.0;
        _EXTENDED_DATA data = MakeBlockData(material);
        return Add(LT_MATERIAL, &data);
    }

    ComPtr<ICmltSpecificCalc> calc = QueryAs<ICmltSpecificCalc>(static_cast<CQVKMaster*>(master));
};

TEST_F(SpecificCalcTest, EachLineHasTheCategoryOfItsKind)
{
    const std::pair<int, int32_t> kinds[] = {{LT_EXPENSE, 1},
                                             {LT_MATERIAL, 2},
                                             {LT_MACHINE, 3},
                                             {LT_TRANSPORT, 4},
                                             {LT_RESOURCE, 7},
                                             {LT_RESOURCE_BACK, 7},
                                             {LT_MACHINE_RESOURCE, 10},
                                             {LT_LABOUR_RESOURCE, 11},
                                             {LT_MACHINIST_LABOUR_RESOURCE, 12},
                                             {LT_TEXT, 0},
                                             {LT_TOTAL, 0}};
    for (const auto& [kind, category] : kinds)
        EXPECT_EQ(LineCategoryOf(*master, Add(kind).Get()), category) << kind;
    EXPECT_EQ(LineCategoryOf(*master, Add(LT_LOAD_UNLOAD, nullptr, 0).Get()), 5);
    EXPECT_EQ(LineCategoryOf(*master, Add(LT_LOAD_UNLOAD, nullptr, 1).Get()), 6);
}

TEST_F(SpecificCalcTest, TheMappedFieldsOfALineAreReadAndWritten)
{
    const auto material = AddMaterialLine();
    // A material line keeps its quantity in field 7 and its price in field 5.
    SetLinePropertyDouble(material.Get(), 7, 12.5);
    SetLinePropertyDouble(material.Get(), 5, 3.25);

    double value = 0.0;
    EXPECT_EQ(calc->GetMappedTypeValue(&value, material.Get()), S_OK);
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(calc->GetMappedValue(&value, material.Get(), 0), S_OK);
    EXPECT_DOUBLE_EQ(value, 3.25);

    EXPECT_EQ(calc->SetMappedValue(material.Get(), 0, 4.5), S_OK);
    EXPECT_DOUBLE_EQ(GetLinePropertyDouble(material.Get(), 5), 4.5);

    // A text line maps to no field.
    const auto text = Add(LT_TEXT);
    EXPECT_EQ(calc->GetMappedTypeValue(&value, text.Get()), E_FAIL);
    EXPECT_DOUBLE_EQ(value, -1.0);
    EXPECT_EQ(calc->GetMappedValue(&value, text.Get(), 0), E_NOTIMPL);
    EXPECT_EQ(calc->SetMappedValue(text.Get(), 0, 4.5), S_FALSE);
    EXPECT_EQ(calc->SetMappedValue(nullptr, 0, 4.5), E_POINTER);
    EXPECT_EQ(calc->GetMappedValue(nullptr, text.Get(), 0), E_POINTER);
}

TEST_F(SpecificCalcTest, AReturnableMaterialGivesTheTotalOfItsRecord)
{
    EXP_MATERIAL material{};
    material.fUsed = UM_BACK;
    material.dblTotal = 42.0;
    _EXTENDED_DATA data = MakeBlockData(material);
    const auto returnable = Add(LT_RESOURCE_BACK, &data);

    double total = 0.0;
    EXPECT_EQ(calc->GetMappedValueEx(&total, returnable.Get(), 0), S_OK);
    EXPECT_DOUBLE_EQ(total, 42.0);
    EXPECT_EQ(calc->GetMappedValueEx(&total, Add(LT_RESOURCE_BACK).Get(), 0), E_FAIL) << "no record";
    EXPECT_EQ(calc->GetMappedValueEx(nullptr, returnable.Get(), 0), E_POINTER);
}

TEST_F(SpecificCalcTest, TheMachinistsWageOfAMachineIsReadAndStoredWithARecalculation)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblDirectCost = 10.0;
    data.Expense.dblQuantity = 2.0;
    const auto rateLine = Add(LT_EXPENSE, &data);
    const int32_t rate = rateLine->GetLineID();
    EXPRES_ITEM item{};
    item.iPos = 2;
    wcscpy(item.wcCode, L"020101");
    item.dblMachSalary = 450.0;
    master->ResourceState().m_lstExpRes[rate] = {item};

    double wage = 0.0;
    EXPECT_EQ(calc->GetMachinistWage(&wage, rate, L"020101", 2), S_OK);
    EXPECT_DOUBLE_EQ(wage, 450.0);
    EXPECT_EQ(calc->GetMachinistWage(&wage, rate, L"020102", 2), S_FALSE);
    EXPECT_EQ(calc->GetMachinistWage(&wage, rate + 1, L"020101", 2), S_FALSE);
    EXPECT_EQ(calc->GetMachinistWage(nullptr, rate, L"020101", 2), E_POINTER);

    ASSERT_DOUBLE_EQ(rateLine->GetExpense()->dblDirectTotal, 0.0);
    EXPECT_EQ(calc->SetMachinistWage(rate, L"020101", 2, 500.0), S_OK);
    EXPECT_DOUBLE_EQ(master->ResourceState().m_lstExpRes[rate][0].dblMachSalary, 500.0);
    EXPECT_DOUBLE_EQ(rateLine->GetExpense()->dblDirectTotal, 20.0) << "the table is recalculated";
    EXPECT_EQ(calc->SetMachinistWage(rate, L"020101", 0, 1.0), S_FALSE);
    EXPECT_EQ(calc->SetMachinistWage(rate, L"020101", 3, 1.0), S_FALSE);
    master->LockLines();
    EXPECT_EQ(calc->SetMachinistWage(rate, L"020101", 2, 1.0), E_NOTIMPL);
    master->UnlockLines();
}

} // namespace

namespace {

using JobKindOptionsTest = InProcessMasterTest;

TEST_F(JobKindOptionsTest, TheOldByteUnpacksIntoTheWordAndTheWordPacksIntoIt)
{
    uint32_t& options = master->Options().jobKindOptions;
    // Unpacked, the old byte keeps its bits but 0x10, which becomes 0x800, and doubles 0x1 to 0x80 above it.
    for (const auto& [old, unpacked] :
         {std::pair{0x10u, 0x800u}, std::pair{0x97u, 0x4F87u}, std::pair{0x2001u, 0x101u}}) {
        options = old;
        EXPECT_EQ(master->UnpackJobKindFlags(), unpacked) << std::hex << old;
        EXPECT_EQ(options, unpacked) << std::hex << old;
    }
    for (const auto& [word, packed] :
         {std::pair{0x101u, 0x1u}, std::pair{0x204u, 0x2u}, std::pair{0x402u, 0x2u}, std::pair{0x401u, 0x4u},
          std::pair{0x4808u, 0x98u}, std::pair{0x3000u, 0x60u}}) {
        options = word;
        EXPECT_EQ(master->PackJobKindFlags(), packed) << std::hex << word;
        EXPECT_EQ(options, word) << "packing leaves the word";
    }
}

TEST_F(JobKindOptionsTest, ChoosingBySectionDropsTheChoicesByRate)
{
    uint32_t& options = master->Options().jobKindOptions;
    for (const auto& [word, fixed] :
         {std::pair{0x4FFu, 0x417u}, std::pair{0x4401u, 0x401u}, std::pair{0x7A01u, 0x7A01u}}) {
        options = word;
        master->FixJobKindOptions();
        EXPECT_EQ(options, fixed) << std::hex << word;
    }
}

} // namespace
