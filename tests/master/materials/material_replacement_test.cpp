#include "common/extended_data.h"
#include "common/host_text.h"
#include "common/line_items.h"
#include "common/text.h"
#include "master/materials/material_template.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

EXPENSE_MATERIAL Material(const wchar_t* code, int status, double price)
{
    EXPENSE_MATERIAL material{};
    wcscpy(material.wcCode, code);
    wcscpy(material.wcName, L"Цемент");
    material.fUsed = static_cast<uint8_t>(status);
    material.dblRate = 2.0;
    material.dblPrice = price;
    return material;
}

TEST(MaterialTemplateTest, AccountedAndReturnableMaterialsAreReplacedOnlyByTheirOwnKind)
{
    struct Case
    {
        int source;
        int status;
        bool accepted;
    };
    for (const Case& c : {Case{UM_USED, UM_USED, true}, Case{UM_USED, UM_UNUSED, false},
                          Case{UM_BACK, UM_BACK, true}, Case{UM_BACK, UM_UNUSED_BASE, false},
                          Case{UM_UNUSED_BASE, UM_EQUIPMENT, true}, Case{UM_UNUSED, UM_EQUIPMENT_BASE, true},
                          Case{UM_UNUSED_BASE, UM_BACK, false}, Case{UM_UNUSED, UM_USED, false},
                          Case{UM_UNUSED, UM_LOADING, false}, Case{UM_TRANSPORT, UM_TRANSPORT, false}}) {
        EXPECT_EQ(AcceptsMaterialStatus(static_cast<uint8_t>(c.source), static_cast<uint8_t>(c.status)),
                  c.accepted)
            << c.source << " -> " << c.status;
    }
    const EXPENSE_MATERIAL material = Material(L"М-1", UM_UNUSED_BASE, 1.0);
    MATERIAL_TEMPLATE_SOURCE source;
    source.material = &material;
    const ComPtr<IMaterialTemplate> made = MakeMaterialTemplate(source);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->SetStatus(UM_USED), 1);
    EXPECT_EQ(made->SetStatus(UM_EQUIPMENT), 0);
    uint8_t status = 0;
    made->GetStatus(&status);
    EXPECT_EQ(status, UM_EQUIPMENT);
    EXPECT_EQ(made->SetBlockValue(1.0), 1);
    EXPECT_EQ(made->SetCode(nullptr), E_INVALIDARG);
    EXPECT_EQ(made->GetCode(nullptr), E_POINTER);
}

class MaterialReplacementTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> AddRate(std::initializer_list<EXPENSE_MATERIAL> materials)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblDirectCost = 100.0;
        data.Expense.dblMaterials = 50.0;
        const auto rate = Add(LT_EXPENSE, &data);
        for (const EXPENSE_MATERIAL& material : materials) {
            int32_t position = 0;
            EXPECT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
        }
        return rate;
    }

    ComPtr<IMaterialTemplate> TemplateOf(IFormLine* line, int32_t position)
    {
        ComPtr<IMaterialTemplate> made;
        EXPECT_EQ(master->CreateMaterialTemplate(line, position, made.Put()), S_OK);
        return made;
    }

    static const EXPENSE_MATERIAL& MaterialOf(devhost::FormLine& rate, int index)
    {
        return rate.GetExpense()->pMaterials[index].Material;
    }
};

TEST_F(MaterialReplacementTest, AnAccountedMaterialIsReplacedInEveryRateWithOneQuestion)
{
    const auto source = AddRate({Material(L"М-1", UM_USED, 7.0)});
    const auto first = AddRate({Material(L"М-1", UM_USED, 3.0), Material(L"м-1", UM_USED, 3.0)});
    const auto second = AddRate({Material(L"М-1", UM_USED, 3.0)});
    const ComPtr<IMaterialTemplate> replacing = TemplateOf(source.Get(), 1);
    ASSERT_TRUE(replacing);
    EXPECT_FALSE(TemplateOf(source.Get(), 5));

    {
        MessageBoxUser user({IDYES});
        EXPECT_EQ(master->CopyFromMaster(replacing.Get()), S_OK);
        ASSERT_EQ(user.Shown().size(), 1u);
        EXPECT_THAT(user.Shown()[0].text, HasSubstr(L"Пересчитать расценки с таким ресурсом?"));
    }
    EXPECT_DOUBLE_EQ(MaterialOf(*first, 0).dblPrice, 7.0);
    EXPECT_DOUBLE_EQ(MaterialOf(*first, 1).dblPrice, 3.0); // another code by letter case
    EXPECT_DOUBLE_EQ(first->GetExpense()->dblMaterials, 58.0);
    EXPECT_DOUBLE_EQ(first->GetExpense()->dblDirectCost, 108.0);
    EXPECT_DOUBLE_EQ(second->GetExpense()->dblMaterials, 58.0);
    EXPECT_DOUBLE_EQ(source->GetExpense()->dblMaterials, 50.0);

    // Answered No: the prices change, the unit costs do not, and nothing more is asked.
    const auto third = AddRate({Material(L"М-1", UM_USED, 3.0)});
    const ComPtr<IMaterialTemplate> again = TemplateOf(source.Get(), 1);
    {
        MessageBoxUser user({IDNO});
        EXPECT_EQ(master->CopyFromMaster(again.Get()), S_OK);
        EXPECT_EQ(user.Shown().size(), 1u);
    }
    EXPECT_DOUBLE_EQ(MaterialOf(*third, 0).dblPrice, 7.0);
    EXPECT_DOUBLE_EQ(third->GetExpense()->dblMaterials, 50.0);
}

TEST_F(MaterialReplacementTest, ARateWithoutMaterialsLeavesTheRatesAfterItToTheReplacement)
{
    const auto source = AddRate({Material(L"М-1", UM_USED, 7.0)});
    const auto empty = AddRate({});
    const auto after = AddRate({Material(L"М-1", UM_USED, 3.0)});
    ASSERT_EQ(empty->GetExpense()->pMaterials, nullptr);
    const ComPtr<IMaterialTemplate> replacing = TemplateOf(source.Get(), 1);
    ASSERT_TRUE(replacing);

    MessageBoxUser user({IDYES});
    EXPECT_EQ(master->CopyFromMaster(replacing.Get()), S_OK);
    EXPECT_DOUBLE_EQ(MaterialOf(*after, 0).dblPrice, 7.0);
    EXPECT_DOUBLE_EQ(after->GetExpense()->dblMaterials, 58.0);
    EXPECT_EQ(empty->GetExpense()->iMaterialCount, 0);
}

TEST_F(MaterialReplacementTest, AnUnaccountedMaterialReplacesEquipmentButNoReturnableMaterial)
{
    const auto rate = AddRate({Material(L"М-1", UM_EQUIPMENT, 3.0), Material(L"М-1", UM_BACK, 3.0)});
    EXPENSE_MATERIAL source = Material(L"М-1", UM_UNUSED_BASE, 9.0);
    wcscpy(source.wcName, L"Новое имя, что длиннее");
    MATERIAL_TEMPLATE_SOURCE from;
    from.material = &source;
    from.baseCode = MakeHostText(L"").Get();
    const ComPtr<IMaterialTemplate> made = MakeMaterialTemplate(from);

    MessageBoxUser nobody;
    EXPECT_EQ(master->CopyFromMaster(made.Get()), S_OK);
    EXPECT_DOUBLE_EQ(MaterialOf(*rate, 0).dblPrice, 9.0);
    EXPECT_EQ(MaterialOf(*rate, 0).fUsed, UM_UNUSED_BASE);
    EXPECT_DOUBLE_EQ(MaterialOf(*rate, 1).dblPrice, 3.0);
    EXPECT_DOUBLE_EQ(rate->GetExpense()->dblMaterials, 50.0);

    EXPECT_EQ(master->CopyFromMaster(nullptr), S_FALSE);
    EXPENSE_MATERIAL target{};
    made->SetCode(MakeHostText(L"12345678901234567890XYZ").Get());
    EXPECT_EQ(master->FillMaterialFromTemplate(&target, made.Get()), S_OK);
    EXPECT_EQ(std::wstring(target.wcCode), L"1234567890123456789");
}

TEST_F(MaterialReplacementTest, ResourceLinesFollowTheirRatesAndMaterialLinesTakeTheTemplateWhole)
{
    EXPENSE_MATERIAL source = Material(L"М-1", UM_UNUSED_BASE, 9.0);
    const ComPtr<IHostText> base = MakeHostText(L"ТСН-2024");
    MATERIAL_TEMPLATE_SOURCE from;
    from.material = &source;
    from.baseCode = base.Get();
    from.hasBlockValue = true;
    from.blockValue = 0.7;
    const ComPtr<IMaterialTemplate> replacing = MakeMaterialTemplate(from);
    ASSERT_TRUE(replacing);

    // A rate whose material is replaced, a rate whose material took another code after its line was made,
    // and a material line in current prices, which an unaccounted material in base prices replaces too.
    const auto replaced = AddRate({Material(L"М-1", UM_UNUSED_BASE, 3.0)});
    const auto other = AddRate({Material(L"М-1", UM_UNUSED_BASE, 3.0)});
    master->UpdateResourceLines();
    other->GetExpense()->pMaterials[0].Material.wcCode[0] = L'Х';
    EXP_MATERIAL2 record{};
    static_cast<EXPENSE_MATERIAL&>(record) = Material(L"М-1", UM_UNUSED, 3.0);
    record.liExpenceLineID = -1;
    COMPONENT_DATA prices{};
    prices.dblCommon = 1.0;
    _EXTENDED_DATA data = MakeBlockData(record);
    data.Blocks.pBlocks[LineBlock::Prices] = &prices;
    data.Blocks.cbBlocks[LineBlock::Prices] = sizeof prices;
    const auto material = Add(LT_MATERIAL, &data);
    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 5u);
    ComPtr<IFormLine> replacedLine;
    ComPtr<IFormLine> otherLine;
    ASSERT_EQ(master->GetLine(ids[1], replacedLine.Put()), S_OK);
    ASSERT_EQ(master->GetLine(ids[3], otherLine.Put()), S_OK);

    MessageBoxUser nobody;
    EXPECT_EQ(master->CopyFromMaster(replacing.Get()), S_OK);

    EXPECT_DOUBLE_EQ(MaterialOf(*replaced, 0).dblPrice, 9.0);
    EXPECT_EQ(GetLineItemBaseCode(replacedLine.Get()), ToAnsi(L"ТСН-2024"));
    EXPECT_DOUBLE_EQ(MaterialOf(*other, 0).dblPrice, 3.0);
    EXPECT_EQ(GetLineItemBaseCode(otherLine.Get()), "") << "its rate's material was not replaced";
    const auto& taken = *static_cast<const EXP_MATERIAL2*>(material->GetRecord());
    EXPECT_DOUBLE_EQ(taken.dblPrice, 9.0);
    EXPECT_EQ(taken.fUsed, UM_UNUSED_BASE);
    EXPECT_DOUBLE_EQ(taken.dblQuantity, record.dblQuantity);
    EXPECT_EQ(GetLineItemBaseCode(material.Get()), ToAnsi(L"ТСН-2024"));
    const auto* block =
        static_cast<const COMPONENT_DATA*>(material->GetData()->Blocks.pBlocks[LineBlock::Prices]);
    EXPECT_DOUBLE_EQ(block->dblCommon, 0.7);
}

TEST_F(MaterialReplacementTest, TheHostAsksWhetherATemplateFitsAResource)
{
    const auto rate = AddRate({Material(L"М-1", UM_UNUSED_BASE, 7.0)});
    master->UpdateResourceLines();
    const ComPtr<IMaterialTemplate> unaccounted = TemplateOf(rate.Get(), 1);
    ASSERT_TRUE(unaccounted);
    const auto fit = QueryAs<IHiddenResource2>(static_cast<CQVKMaster*>(master));
    ASSERT_TRUE(fit);
    ComPtr<IFormLine> shown;
    ASSERT_EQ(master->GetLine(master->Lines().Ids()[1], shown.Put()), S_OK);

    EXPECT_EQ(fit->FitsResourceLine(unaccounted.Get(), shown.Get(), UM_EQUIPMENT), 1);
    EXPECT_EQ(fit->FitsResourceLine(unaccounted.Get(), shown.Get(), UM_USED), 0)
        << "accounted is another kind";
    EXPECT_EQ(fit->FitsResourceLine(unaccounted.Get(), Add(LT_TEXT).Get(), UM_UNUSED), 0) << "no record";
    EXPECT_EQ(fit->FitsResourceLine(shown.Get(), shown.Get(), UM_UNUSED), 0) << "no template";
    const EXPENSE_MATERIAL& material = MaterialOf(*rate, 0);
    EXPECT_EQ(fit->FitsMaterial(unaccounted.Get(), &material, UM_UNUSED), 1);
    EXPECT_EQ(fit->FitsMaterial(unaccounted.Get(), nullptr, UM_UNUSED), 0);
    EXPECT_EQ(fit->FitsMaterial(unaccounted.Get(), &material, UM_BACK), 0);
}

} // namespace
