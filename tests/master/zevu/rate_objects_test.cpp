// The rates of the table as the host reads them through IExpenses.

#include "host/expense_factor.h"
#include "host/line_kinds.h"
#include "host/oledb_output.h"
#include "platform/automation.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

_EXTENDED_DATA Entry(int type, const wchar_t* code, double rate, int used = UM_USED)
{
    _EXTENDED_DATA entry{};
    entry.iType = type;
    if (type == RecordType::Labour) {
        std::wcscpy(entry.Labour.wcCode, code);
        std::wcscpy(entry.Labour.wcUnit, L"чел.-ч");
        entry.Labour.dblCost = rate;
    } else {
        // A machine's fields lie where a material's do.
        std::wcscpy(entry.Material.wcCode, code);
        std::wcscpy(entry.Material.wcName, code);
        entry.Material.dblRate = rate;
        if (type == RecordType::Material)
            entry.Material.fUsed = static_cast<uint8_t>(used);
    }
    return entry;
}

std::wstring Text(BSTR text)
{
    std::wstring result(text ? text : L"");
    SysFreeString(text);
    return result;
}

class RateObjectsTest : public ZevuTableTest
{
protected:
    ComPtr<IFormLine> AddRate(const wchar_t* name)
    {
        const auto line = Insert({kZevuLineTypeBase + LT_EXPENSE, 0, 0});
        std::vector<_EXTENDED_DATA> labour{Entry(RecordType::Labour, L"1", 1.5),
                                           Entry(RecordType::Labour, L"2", 0.5)};
        std::vector<_EXTENDED_DATA> machines{Entry(RecordType::Machine, L"MACH", 0.25)};
        std::vector<_EXTENDED_DATA> materials{Entry(RecordType::Material, L"M1", 1, UM_EQUIPMENT),
                                              Entry(RecordType::Material, L"M2", 2, UM_UNUSED_BASE),
                                              Entry(RecordType::Material, L"M3", 3, UM_UNUSED)};
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        std::wcscpy(data.Expense.wcName, name);
        std::wcscpy(data.Expense.wcUnit, L"м3");
        data.Expense.dblQuantity = 4;
        data.Expense.iLabourCount = 2;
        data.Expense.pLabourCosts = labour.data();
        data.Expense.iMachineCount = 1;
        data.Expense.pMachines = machines.data();
        data.Expense.iMaterialCount = 3;
        data.Expense.pMaterials = materials.data();
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    std::vector<ComPtr<IExpense>> Rates()
    {
        const auto model = QueryAs<IExpenses>(static_cast<CQVKMaster*>(&table));
        ComPtr<IEnumUnknown> rates;
        ThrowIfFailed(model->GetExpenses(rates.Put()));
        std::vector<ComPtr<IExpense>> result;
        for (;;) {
            ComPtr<IUnknown> rate;
            if (rates->Next(1, rate.Put(), nullptr) != S_OK)
                return result;
            result.push_back(QueryAs<IExpense>(rate));
        }
    }
};

TEST_F(RateObjectsTest, EnumeratesOnlyRatesWithARecord)
{
    EXPECT_TRUE(Rates().empty());
    AddRate(L"Первая");
    Insert({kZevuLineTypeBase + LT_EXPENSE, 0, 0})->SetData(nullptr);
    Insert({kZevuLineTypeBase + LT_TOTAL, 0, 0});
    AddRate(L"Вторая");

    const auto rates = Rates();
    ASSERT_EQ(rates.size(), 2u);
    BSTR name = nullptr;
    ASSERT_EQ(rates[1]->GetName(&name), S_OK);
    EXPECT_EQ(Text(name), L"Вторая");
    EXPECT_EQ(rates[0]->GetName(nullptr), E_POINTER);

    const auto model = QueryAs<IExpenses>(static_cast<CQVKMaster*>(&table));
    EXPECT_EQ(model->GetExpenses(nullptr), E_POINTER);
    EXPECT_EQ(model->Reserved4(nullptr), E_NOTIMPL);
    const auto master = QueryAs<IMaster>(model);
    ASSERT_TRUE(master);
    EXPECT_EQ(master->Reserved3(nullptr), E_NOTIMPL);
}

TEST_F(RateObjectsTest, ReadsTheRateItsFactorsAndResourcesLabourFirst)
{
    const auto line = AddRate(L"Кладка");
    line->SetDefiner(17);
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof(factor);
    factor.dwFlags = LF_COMPONENT;
    factor.dblDir = factor.dblSal = factor.dblMach = factor.dblLC = factor.dblMachSal = factor.dblMachLC =
        1.0;
    factor.dblMat = 1.4;
    static_cast<devhost::FormLine*>(line.Get())->AddFactor(&factor);
    const auto rate = Rates().at(0);

    BSTR unit = nullptr;
    ASSERT_EQ(rate->GetUnit(&unit), S_OK);
    EXPECT_EQ(Text(unit), L"м3");
    double value = 0;
    ASSERT_EQ(rate->GetQuantity(&value), S_OK);
    EXPECT_EQ(value, 4.0);
    ASSERT_EQ(rate->GetFactor(3, &value), S_OK);
    EXPECT_EQ(value, 1.4);
    int definer = 0;
    ASSERT_EQ(rate->GetDefiner(&definer), S_OK);
    EXPECT_EQ(definer, 17);
    ComPtr<IUnknown> unanswered;
    EXPECT_EQ(rate->Reserved13(unanswered.Put()), E_NOINTERFACE);
    EXPECT_FALSE(unanswered);

    ComPtr<IResources> resources;
    ASSERT_EQ(rate->GetResources(resources.Put()), S_OK);
    int count = 0;
    ASSERT_EQ(resources->GetCount(&count), S_OK);
    ASSERT_EQ(count, 6);
    const struct
    {
        int kind;
        const wchar_t* code;
        double rate;
    } expected[] = {{1, L"1", 1.5}, {1, L"2", 0.5}, {2, L"MACH", 0.25},
                    {3, L"M1", 1},  {3, L"M2", 2},  {3, L"M3", 3}};
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IResource> resource;
        ASSERT_EQ(resources->GetItem(i, resource.Put()), S_OK);
        int kind = 0;
        BSTR code = nullptr;
        ASSERT_EQ(resource->GetKind(&kind), S_OK);
        ASSERT_EQ(resource->GetCode(&code), S_OK);
        ASSERT_EQ(resource->GetRate(&value), S_OK);
        EXPECT_EQ(kind, expected[i].kind);
        EXPECT_EQ(Text(code), expected[i].code);
        EXPECT_EQ(value, expected[i].rate);
        EXPECT_FALSE(QueryAs<ISomeResource>(resource)) << "an item of all resources is no ISomeResource";
    }
    ComPtr<IResource> none;
    EXPECT_EQ(resources->GetItem(6, none.Put()), E_INVALIDARG);
    EXPECT_EQ(resources->GetItem(-1, none.Put()), E_INVALIDARG);
    EXPECT_FALSE(none);

    ComPtr<IMaterials> materials;
    ASSERT_EQ(rate->GetMaterials(materials.Put()), S_OK);
    const VARIANT_BOOL used[] = {VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE};
    for (int i = 0; i < 3; ++i) {
        ComPtr<IMaterial> material;
        ASSERT_EQ(materials->GetItem(i, material.Put()), S_OK);
        VARIANT_BOOL isUsed = 0;
        ASSERT_EQ(material->GetUsed(&isUsed), S_OK);
        EXPECT_EQ(isUsed, used[i]) << i;
        EXPECT_TRUE(QueryAs<ISomeResource>(material));
    }
    ComPtr<IMaterial> material;
    EXPECT_EQ(materials->GetItem(3, material.Put()), E_INVALIDARG);
}

TEST_F(RateObjectsTest, ObjectsKeptAfterTheirRecordWentFailCleanly)
{
    const auto line = AddRate(L"Кладка");
    const auto rate = Rates().at(0);
    ComPtr<IMaterials> materials;
    ASSERT_EQ(rate->GetMaterials(materials.Put()), S_OK);
    ComPtr<IMaterial> material;
    ASSERT_EQ(materials->GetItem(2, material.Put()), S_OK);
    ComPtr<IResources> resources;
    ASSERT_EQ(rate->GetResources(resources.Put()), S_OK);

    // The line takes a record with fewer materials, then none at all; then the table lets go of it.
    _EXTENDED_DATA smaller{};
    smaller.iType = RecordType::Expense;
    ASSERT_EQ(line->SetData(&smaller), S_OK);
    BSTR code = nullptr;
    EXPECT_EQ(material->GetCode(&code), E_FAIL);
    EXPECT_EQ(code, nullptr);
    int count = -1;
    ASSERT_EQ(resources->GetCount(&count), S_OK);
    EXPECT_EQ(count, 0);

    ASSERT_EQ(line->SetData(nullptr), S_OK);
    double quantity = 0;
    EXPECT_EQ(rate->GetQuantity(&quantity), E_FAIL);
    EXPECT_EQ(materials->GetCount(&count), E_FAIL);
    table.DeleteLine(-1);
    EXPECT_EQ(resources->GetItem(0, nullptr), E_POINTER);
    EXPECT_EQ(material->GetKind(&count), S_OK) << "a material is always of kind 3";
}

} // namespace
