// The MTSN table as the host reads it: its materials and machines through the line objects and enumerators
// of its line model, and the coefficients of its lines through the coefficient wrappers.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_objects.h"
#include "lineobjects/mtsn/factor_wrappers.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <string>

namespace {

using testing::ElementsAre;

_EXTENDED_DATA Entry(int type, const wchar_t* code, int position, int status = UM_USED)
{
    _EXTENDED_DATA entry{};
    entry.iType = type;
    std::wcscpy(entry.Material.wcCode, code);
    entry.Material.iPos = static_cast<int16_t>(position);
    entry.Material.dblPrice = 10;
    entry.Material.dblRate = 1.5;
    if (type == RecordType::Material)
        entry.Material.fUsed = static_cast<uint8_t>(status);
    return entry;
}

class MtsnLineObjectsTest : public MtsnTableTest
{
protected:
    ComPtr<IExpenseMaster> Model() const { return QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master)); }

    /// An empty rate of quantity 2 with these materials and machines, and its rows.
    ComPtr<IFormLine> AddRate(const wchar_t* code, std::vector<_EXTENDED_DATA> materials,
                              std::vector<_EXTENDED_DATA> machines)
    {
        const auto line = Insert(LT_EXPENSE, 1);
        _EXTENDED_DATA data = *line->GetData();
        std::wcscpy(data.Expense.wcCode, code);
        data.Expense.dblQuantity = 2;
        data.Expense.iMaterialCount = static_cast<int>(materials.size());
        data.Expense.pMaterials = materials.data();
        data.Expense.iMachineCount = static_cast<int>(machines.size());
        data.Expense.pMachines = machines.data();
        data.Expense.iLabourCount = 0;
        data.Expense.pLabourCosts = nullptr;
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    /// A material line by code, as the user types it.
    ComPtr<IFormLine> AddMaterialLine(const wchar_t* code, double price)
    {
        const auto line = Insert(LT_MATERIAL, 1);
        EXP_MATERIAL2* record = FindExpMaterial2(line.Get());
        std::wcscpy(record->wcCode, code);
        record->dblPrice = price;
        record->fUsed = UM_UNUSED_BASE;
        return line;
    }

    template <class Item, class Enumerator>
    static std::vector<std::wstring> Codes(Enumerator* enumerator)
    {
        std::vector<std::wstring> codes;
        for (ComPtr<Item> item; enumerator->Next(item.Put()) == S_OK;) {
            ComPtr<IHostText> code;
            EXPECT_EQ(item->GetCode(code.Put()), S_OK);
            codes.push_back(HostTextW(code.Get()));
        }
        return codes;
    }

    size_t Pending(int32_t kind) const
    {
        size_t count = 0;
        for (const devhost::NoticeRecord& notice : document->PendingNotices())
            count += notice.kind == kind;
        return count;
    }
};

TEST_F(MtsnLineObjectsTest, TheHostEnumeratesTheMaterialsAndMachinesOfTheTable)
{
    const auto rate = AddRate(
        L"A", {Entry(RecordType::Material, L"A-M1", 1), Entry(RecordType::Material, L"A-M2", 2, UM_UNUSED)},
        {Entry(RecordType::Machine, L"A-K1", 3)});
    AddMaterialLine(L"L", 7);
    const auto model = Model();
    ASSERT_EQ(model->Reserved3(), 6);

    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(model->EnumMaterials(materials.Put()), S_OK);
    EXPECT_THAT(Codes<IExpMaterial>(materials.Get()), ElementsAre(L"A-M1", L"L"));

    ComPtr<IEnumExpMachines> machines;
    ASSERT_EQ(model->EnumMachines(machines.Put()), S_OK);
    const std::vector<std::wstring> machineCodes = Codes<IExpMachine>(machines.Get());
    ASSERT_FALSE(machineCodes.empty());
    EXPECT_EQ(machineCodes.front(), L"A-K1");

    // The rate's object is the MTSN one: its total leaves out the resources shown apart.
    ComPtr<IExpDataLine> object;
    ASSERT_EQ(model->CreateExpDataLine(rate.Get(), object.Put()), S_OK);
    const auto single = QueryAs<ISingleExpense>(object);
    ASSERT_TRUE(single);
    rate->GetData()->Expense.dblDirectTotal = 40;
    double total = 0;
    EXPECT_EQ(single->GetTotal(&total), S_OK);
    EXPECT_EQ(total, 40.0);
    ComPtr<IEnumExpMaterials> ofRate;
    ASSERT_EQ(single->EnumMaterials(ofRate.Put()), S_OK);
}

TEST_F(MtsnLineObjectsTest, AMaterialsIndexIsEditedThroughItsCoefficientWrapper)
{
    const auto line = AddMaterialLine(L"L", 7);
    ComPtr<ICoefficient> factors;
    ASSERT_EQ(lineobjects::CreateResourceFactorWrapper(master, line.Get(), factors.Put()), S_OK);
    ASSERT_EQ(factors->GetCount(), 3);
    EXPECT_EQ(factors->GetCapabilities(), 12);
    EXPECT_EQ(QueryAs<ISupportErrorInfo>(factors)->InterfaceSupportsErrorInfo(IID_ICoefficient), S_OK);

    EXPENSE_FACTOR index = MakeNeutralFactor();
    ASSERT_EQ(factors->GetFactor(2, &index), S_OK);
    EXPECT_EQ(index.iType, SI_INDEXING);
    EXPECT_STREQ(index.wcName, L"Коэффициенты пересчета");
    EXPECT_EQ(index.dwFlags, LF_COMPONENT);
    EXPECT_EQ(index.dblMat, 1.0);

    const size_t before = Pending(Notice::LineFactorsChanged);
    index.dblMat = 1.25;
    ASSERT_EQ(factors->SetFactor(0, &index), S_OK);
    EXPECT_EQ(Pending(Notice::LineFactorsChanged), before + 1);
    EXPECT_EQ(FindComponentData(line.Get())->dblCommon, 1.25);
    // The same value again changes nothing and tells nobody.
    ASSERT_EQ(factors->SetFactor(0, &index), S_OK);
    EXPECT_EQ(Pending(Notice::LineFactorsChanged), before + 1);

    // Winter coefficients of either kind set the winter rise; one without per-component values gives К.
    EXPENSE_FACTOR winter = MakeNeutralFactor();
    winter.iType = SI_WINTER;
    winter.dblDir = 1.1;
    ASSERT_EQ(factors->AddFactor(&winter), S_OK);
    EXPECT_EQ(FindComponentData(line.Get())->dblWinterRise, 1.1);
    EXPENSE_FACTOR read = MakeNeutralFactor();
    ASSERT_EQ(factors->GetFactor(1, &read), S_OK);
    EXPECT_EQ(read.iType, SI_WINTER_MATERIAL) << "a material line's winter rise is that of materials";
    EXPECT_EQ(read.dblMat, 1.1);
    EXPECT_EQ(factors->GetFactor(3, &read), E_INVALIDARG);
    winter.iType = SI_OVERHEAD;
    EXPECT_EQ(factors->AddFactor(&winter), E_INVALIDARG);

    // Copying from an empty list leaves every multiplier at 1.0.
    ComPtr<ICoefficient> empty;
    ASSERT_EQ(lineobjects::CreateExpenseFactorWrapper(master, Insert(LT_EXPENSE, 1).Get(), empty.Put()),
              S_OK);
    empty->ClearFactors();
    ASSERT_EQ(factors->CopyFrom(empty.Get()), S_OK);
    const COMPONENT_DATA& component = *FindComponentData(line.Get());
    EXPECT_EQ(std::tuple(component.dblCorrection, component.dblWinterRise, component.dblCommon),
              std::tuple(1.0, 1.0, 1.0));
}

TEST_F(MtsnLineObjectsTest, TheFactoriesChooseByTheKindOfTheLine)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto text = Insert(LT_TEXT);
    ComPtr<ICoefficient> factors;
    EXPECT_EQ(lineobjects::CreateResourceFactorWrapper(master, rate.Get(), nullptr), E_POINTER);
    EXPECT_EQ(lineobjects::CreateResourceFactorWrapper(nullptr, rate.Get(), factors.Put()), E_INVALIDARG);
    EXPECT_EQ(lineobjects::CreateResourceFactorWrapper(master, text.Get(), factors.Put()), E_NOTIMPL);
    EXPECT_EQ(lineobjects::CreateExpenseFactorWrapper(master, text.Get(), factors.Put()), E_NOTIMPL);
    EXPECT_EQ(lineobjects::CreateOthersFactorWrapper(master, rate.Get(), factors.Put()), E_NOTIMPL);

    // A rate's own list for the resource factory; the expense factory's copy of its groups.
    ASSERT_EQ(lineobjects::CreateResourceFactorWrapper(master, rate.Get(), factors.Put()), S_OK);
    EXPECT_TRUE(IsSameObject(factors.Get(), QueryAs<ICoefficient>(rate).Get()));
    ASSERT_EQ(lineobjects::CreateExpenseFactorWrapper(master, rate.Get(), factors.Put()), S_OK);
    EXPECT_FALSE(IsSameObject(factors.Get(), QueryAs<ICoefficient>(rate).Get()));
    EXPECT_EQ(factors->GetCapabilities(), 1023);

    // A component row shows its multipliers as those of machines.
    IFormLine* component = At(1);
    ASSERT_EQ(LineKindOf(*master, component), LT_COMPONENT);
    ASSERT_EQ(lineobjects::CreateResourceFactorWrapper(master, component, factors.Put()), S_OK);
    EXPENSE_FACTOR winter = MakeNeutralFactor();
    ASSERT_EQ(factors->GetFactor(1, &winter), S_OK);
    EXPECT_EQ(winter.iType, SI_WINTER);
    EXPECT_STREQ(winter.wcName, L"Коэффициенты зимних удорожаний");
    EXPECT_EQ(std::pair(winter.dblMach, winter.dblMat), std::pair(1.0, 1.0));
}

TEST_F(MtsnLineObjectsTest, ARatesCoefficientsGoBackToTheRateOnlyWhenTheyChanged)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    std::vector<EXPENSE_FACTOR> before;
    ASSERT_EQ(
        QueryAs<IExpenseMasterMTSN>(static_cast<CQVKMaster*>(master))->GetLineFactors(rate.Get(), &before),
        1);
    {
        ComPtr<ICoefficient> factors;
        ASSERT_EQ(lineobjects::CreateExpenseFactorWrapper(master, rate.Get(), factors.Put()), S_OK);
        EXPECT_EQ(factors->GetCount(), static_cast<int32_t>(before.size()));
        EXPENSE_FACTOR first = MakeNeutralFactor();
        EXPECT_EQ(factors->GetFactor(-1, &first), E_INVALIDARG);
        EXPECT_EQ(factors->GetFactor(0, nullptr), E_POINTER);
    }
    ASSERT_FALSE(before.empty());
    const size_t notices = Pending(Notice::LineFactorsChanged);
    {
        ComPtr<ICoefficient> factors;
        ASSERT_EQ(lineobjects::CreateExpenseFactorWrapper(master, rate.Get(), factors.Put()), S_OK);
        EXPENSE_FACTOR first = MakeNeutralFactor();
        ASSERT_EQ(factors->GetFactor(0, &first), S_OK);
        first.dblSal = 1.5;
        ASSERT_EQ(factors->SetFactor(0, &first), S_OK);
        EXPECT_EQ(Pending(Notice::LineFactorsChanged), notices + 1);
    }
    std::vector<EXPENSE_FACTOR> after;
    QueryAs<IExpenseMasterMTSN>(static_cast<CQVKMaster*>(master))->GetLineFactors(rate.Get(), &after);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].dblSal, 1.5) << "written back when the wrapper was let go";
}

TEST_F(MtsnLineObjectsTest, TheOthersLineSharesItsRecalculationWithItsRate)
{
    // The regional master makes the others lines; the MTSN master knows them by their kind.
    const auto rate = Insert(LT_EXPENSE, 1);
    EXPENSE_FACTOR others = MakeNeutralFactor();
    others.iType = SI_OTHERS;
    others.dwFlags = LF_COMPONENT;
    ThrowIfFailed(QueryOrThrow<ICoefficient>(rate)->AddFactor(&others));
    ComPtr<IFormLine> line;
    ThrowIfFailed(
        CoCreateInstance(CLSID_FormLine, nullptr, CLSCTX_INPROC_SERVER, IID_IFormLine, line.PutVoid()));
    line->InitLine(kBase + LT_OTHERS, 0, 0, -1);
    EXP_MATERIAL record{};
    record.liExpenceLineID = rate->GetLineID();
    const COMPONENT_DATA component = MakeComponentData(4.0);
    SetLineBlocks(line.Get(), {BlockOf(record), BlockOf(component)});

    const auto rateOthers = [&] {
        const auto list = QueryOrThrow<ICoefficient>(rate);
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            EXPENSE_FACTOR factor = MakeNeutralFactor();
            if (list->GetFactor(i, &factor) == S_OK && factor.iType == SI_OTHERS)
                return factor.dblMat;
        }
        return -1.0;
    };
    ComPtr<ICoefficient> factors;
    EXPECT_EQ(lineobjects::CreateResourceFactorWrapper(master, line.Get(), factors.Put()), E_NOTIMPL);
    ASSERT_EQ(lineobjects::CreateOthersFactorWrapper(master, line.Get(), factors.Put()), S_OK);
    ASSERT_EQ(factors->GetCount(), 1);
    EXPENSE_FACTOR read = MakeNeutralFactor();
    EXPECT_EQ(factors->GetFactor(1, &read), E_INVALIDARG);
    ASSERT_EQ(factors->GetFactor(0, &read), S_OK);
    EXPECT_EQ(read.iType, SI_OTHERS);
    EXPECT_STREQ(read.wcName, L"Коэффициенты пересчета прочих затрат");

    const size_t before = Pending(Notice::LineFactorsChanged);
    read.dblMat = 1.3;
    ASSERT_EQ(factors->SetFactor(0, &read), S_OK);
    EXPECT_EQ(FindComponentData(line.Get())->dblCommon, 1.3);
    EXPECT_EQ(rateOthers(), 1.3) << "the rate's coefficient of other costs follows";
    EXPECT_EQ(Pending(Notice::LineFactorsChanged), before + 1);
    ASSERT_EQ(factors->SetFactor(0, &read), S_OK);
    EXPECT_EQ(Pending(Notice::LineFactorsChanged), before + 1) << "the same value tells nobody";
    read.iType = SI_INDEXING;
    EXPECT_EQ(factors->AddFactor(&read), E_INVALIDARG);

    ASSERT_EQ(factors->ResetAllFactors(), S_OK);
    EXPECT_EQ(FindComponentData(line.Get())->dblCommon, 1.0);
    EXPECT_EQ(rateOthers(), 1.0);
}

} // namespace
