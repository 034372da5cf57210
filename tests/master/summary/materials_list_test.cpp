// A materials list that follows the estimate on the materials source form of its document, through the DLL.

#include "common/extended_data.h"
#include "common/host_values.h"
#include "common/registry_key.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"
#include "tests/support/materials_source.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int kBase = 4900;
constexpr wchar_t kEarthworks[] = L"Земляные работы";
constexpr wchar_t kMaterials[] = L"Материалы";

namespace SourceType = MaterialsSourceType;

class MaterialsListTest : public HostTest
{
protected:
    MaterialsListTest()
    {
        form.SetGroup(form.Id());
        form.DefineSection(1, kEarthworks);
        form.DefineSection(2, kMaterials);
        source.SetGroup(form.Id());
        sourceMaster = MakeCom<MaterialsSourceMaster>();
        source.AddMaster(static_cast<CQVKMaster*>(sourceMaster.Get()));
        table.SetSection(1);
        form.SetProperty(FormProperty::MaterialsListMachines, devhost::ValueClass::Number, L"2");
        SetMasterPropertyInt(&table, Property::ByWorkComplexes, 1);
        table.SetAutoRecalc(true);
    }

    /// A line of the source with a resource record of the type's form, in the section.
    template <class Record>
    ComPtr<IFormLine> AddResource(int type, const wchar_t* number, const wchar_t* code, const wchar_t* name,
                                  double quantity, double price, const wchar_t* section)
    {
        Record record{};
        CopyText(record.wcCode, code);
        CopyText(record.wcName, name);
        CopyText(record.wcUnit, L"м3");
        record.dblQuantity = quantity;
        record.dblPrice = price;
        _EXTENDED_DATA data = MakeBlockData(record);
        return AddSourceLine(type, data, number, section);
    }

    ComPtr<IFormLine> AddSourceLine(int type, const _EXTENDED_DATA& data, const wchar_t* number,
                                    const wchar_t* section)
    {
        auto line = AddHostLine(*sourceMaster, type, &data);
        SetLinePropertyText(line.Get(), 0, number);
        SetLinePropertyText(line.Get(), 102, section);
        return line;
    }

    ComPtr<IFormLine> AddMaterial(const wchar_t* number, const wchar_t* name, double quantity,
                                  const wchar_t* section, int type = SourceType::Material)
    {
        return AddResource<EXP_MATERIAL2>(type, number, L"408-0122", name, quantity, 10.0, section);
    }

    /// A rate of the source.
    ComPtr<IFormLine> AddRate(const wchar_t* number, double quantity)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, L"E01-01-001");
        CopyText(data.Expense.wcName, L"Разработка грунта");
        CopyText(data.Expense.wcUnit, L"м3");
        data.Expense.dblQuantity = quantity;
        return AddSourceLine(SourceType::Rate, data, number, kEarthworks);
    }

    /// A machine of the source, of the excavator's code.
    ComPtr<IFormLine> AddMachine(const wchar_t* number, double quantity, double price)
    {
        return AddResource<EXP_MACHINE2>(SourceType::Machine, number, L"021101", L"Экскаватор", quantity,
                                         price, kEarthworks);
    }

    struct Resource
    {
        int32_t type;
        int32_t variant;
        std::wstring name;
        double quantity;
        bool operator==(const Resource&) const = default;
        friend void PrintTo(const Resource& resource, std::ostream* out)
        {
            *out << "{type " << resource.type << ", variant " << resource.variant << ", "
                 << ToUtf8(resource.name) << ", " << resource.quantity << "}";
        }
    };

    /// The list's lines of resources of the materials form and of machines, in table order.
    std::vector<Resource> Resources() { return Resources(table); }
    static std::vector<Resource> Resources(CQVKMaster& list)
    {
        std::vector<Resource> found;
        for (const int32_t id : LineIds(list)) {
            ComPtr<IFormLine> line;
            list.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            const _EXTENDED_DATA* data = line->GetData();
            if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[0])
                continue;
            if (key.iTypeID == kBase + LT_MACHINE) {
                const auto* record = static_cast<const EXP_MACHINE2*>(data->Blocks.pBlocks[0]);
                found.push_back({LT_MACHINE, key.iKey, record->wcName, record->dblQuantity});
            } else if (key.iTypeID == kBase + LT_LOAD_UNLOAD || key.iTypeID == kBase + LT_MATERIAL ||
                       key.iTypeID == kBase + LT_TRANSPORT) {
                const auto* record = static_cast<const EXP_MATERIAL2*>(data->Blocks.pBlocks[0]);
                found.push_back({key.iTypeID - kBase, key.iKey, record->wcName, record->dblQuantity});
            }
        }
        return found;
    }

    /// A section line of the source at the top level.
    ComPtr<IFormLine> AddSourceSection(const wchar_t* name)
    {
        auto line = AddHostLine(*sourceMaster, SourceType::Section);
        SetLinePropertyText(line.Get(), 102, name);
        SetLinePropertyText(line.Get(), 107, L"-1");
        return line;
    }

    /// Tells the list that the source changed, as an edit of the source does.
    void Touch(IFormLine& line)
    {
        source.WriteField(line, 0, GetLinePropertyText(&line, 0));
        document->DeliverAllNotices();
    }

    struct Material
    {
        std::wstring name;
        double quantity;
        bool operator==(const Material&) const = default;
    };

    std::vector<Material> Materials()
    {
        std::vector<Material> found;
        for (const int32_t id : LineIds(table)) {
            ComPtr<IFormLine> line;
            table.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            const _EXTENDED_DATA* data = line->GetData();
            if ((key.iTypeID == kBase + LT_MATERIAL || key.iTypeID == kBase + LT_TRANSPORT) && data &&
                data->iType == RecordType::Blocks && data->Blocks.pBlocks[0]) {
                const auto* record = static_cast<const EXP_MATERIAL2*>(data->Blocks.pBlocks[0]);
                found.push_back({record->wcName, record->dblQuantity});
            }
        }
        return found;
    }

    /// The names and quantities of the table's rates.
    std::vector<Material> Rates()
    {
        std::vector<Material> found;
        for (const SINGLE_EXPENSE* rate : RateRecords(table, kBase))
            found.push_back({rate->wcName, rate->dblQuantity});
        return found;
    }

    static double& PriceOf(IFormLine& line)
    {
        return static_cast<EXP_MATERIAL2*>(line.GetData()->Blocks.pBlocks[0])->dblPrice;
    }

    CQVKMaster& table = AddCostTable();
    devhost::Form& source = document->AddForm("Смета-источник", kMaterialsSourceFormType);
    ComPtr<MaterialsSourceMaster> sourceMaster;
};

} // namespace

TEST_F(MaterialsListTest, MaterialsFollowTheirSectionOfTheSource)
{
    // A master of the source form that is no source of materials is passed over; it stops no removal.
    AddCostTable(source);
    const auto sand = AddMaterial(L"1", L"Песок", 2.0, kEarthworks);
    const auto more = AddMaterial(L"2", L"Песок", 3.0, kEarthworks);
    AddMaterial(L"3", L"Щебень", 1.0, L"Кровля");

    Touch(*sand.Get());
    EXPECT_THAT(Materials(), ElementsAre(Material{L"Песок (1/2 + 2/3)", 5.0}));
    const std::vector<int32_t> ids = LineIds(table);

    // The line keeps its name and takes the new sum; its price goes back to the first source line.
    static_cast<EXP_MATERIAL2*>(more->GetData()->Blocks.pBlocks[0])->dblQuantity = 4.0;
    ComPtr<IFormLine> own;
    ASSERT_EQ(table.GetLine(ids.back(), own.Put()), S_OK);
    PriceOf(*own.Get()) = 12.5;
    Touch(*sand.Get());
    EXPECT_THAT(Materials(), ElementsAre(Material{L"Песок (1/2 + 2/3)", 6.0}));
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_EQ(PriceOf(*sand.Get()), 12.5);
    EXPECT_EQ(PriceOf(*more.Get()), 10.0);

    // Lines whose source left the section leave the list; a further run changes nothing.
    source.WriteField(*sand.Get(), 102, L"Кровля");
    source.WriteField(*more.Get(), 102, L"Кровля");
    document->DeliverAllNotices();
    EXPECT_THAT(Materials(), IsEmpty());
    const std::vector<int32_t> removed = form.RemovedLines();
    EXPECT_FALSE(removed.empty());
    Touch(*sand.Get());
    EXPECT_EQ(form.RemovedLines(), removed);
}

TEST_F(MaterialsListTest, AnUnknownSectionModeOrAnUnreadableSourceRemovesNothing)
{
    const auto sand = AddMaterial(L"1", L"Песок", 2.0, kEarthworks);
    Touch(*sand.Get());
    ASSERT_EQ(Materials().size(), 1u);

    form.SetProperty(FormProperty::MaterialsListMachines, devhost::ValueClass::Number, L"7");
    Touch(*sand.Get());
    EXPECT_EQ(Materials().size(), 1u);

    form.SetProperty(FormProperty::MaterialsListMachines, devhost::ValueClass::Number, L"2");
    sourceMaster->refuseWalk = true;
    Touch(*sand.Get());
    EXPECT_EQ(Materials().size(), 1u);
    EXPECT_THAT(form.RemovedLines(), IsEmpty());
}

TEST_F(MaterialsListTest, SeparateMaterialsGoToTheMaterialsSectionOnly)
{
    form.SetProperty(FormProperty::MaterialsListMaterials, devhost::ValueClass::Number, L"1");
    const auto sand = AddMaterial(L"1", L"Песок", 2.0, kEarthworks);
    AddMaterial(L"2", L"Гравий", 1.0, kMaterials);
    AddMaterial(L"3", L"Перевозка", 4.0, kEarthworks, SourceType::Transport);

    // The section keeps its transport and gives its materials away.
    Touch(*sand.Get());
    EXPECT_THAT(Materials(), ElementsAre(Material{L"Перевозка (3/4)", 4.0}));

    // "Материалы" takes the materials of every section, its own included.
    table.SetSection(2);
    Touch(*sand.Get());
    EXPECT_THAT(Materials(), ElementsAre(Material{L"Песок (1/2)", 2.0}, Material{L"Гравий (2/1)", 1.0}));
}

TEST_F(MaterialsListTest, WithSeparateMaterialsEveryModeHoldsBackOnlyMaterials)
{
    // Every line of the estimate stays in some list: a section keeps its transport, loading and unloading in
    // every mode, and "Материалы" takes the materials of every section, its own included.
    form.SetProperty(FormProperty::MaterialsListMaterials, devhost::ValueClass::Number, L"1");
    CQVKMaster& materialsList = AddCostTable();
    materialsList.SetSection(2);
    SetMasterPropertyInt(&materialsList, Property::ByWorkComplexes, 1);
    materialsList.SetAutoRecalc(true);

    const auto earthworks = AddSourceSection(kEarthworks);
    const auto sand = AddMaterial(L"1", L"Песок", 2.0, kEarthworks);
    const auto haul = AddMaterial(L"2", L"Перевозка", 4.0, kEarthworks, SourceType::Transport);
    const auto load = AddMaterial(L"3", L"Погрузка", 3.0, kEarthworks, SourceType::Loading);
    const auto materials = AddSourceSection(kMaterials);
    const auto gravel = AddMaterial(L"5", L"Гравий", 1.0, kMaterials);
    const auto unload = AddMaterial(L"6", L"Разгрузка", 0.5, kMaterials, SourceType::Unloading);
    const auto delivery = AddMaterial(L"7", L"Доставка", 1.5, kMaterials, SourceType::Transport);
    for (const auto& line : {sand, haul, load})
        SetLinePropertyTextW(line.Get(), 107, std::to_wstring(earthworks->GetLineID()));
    for (const auto& line : {gravel, unload, delivery})
        SetLinePropertyTextW(line.Get(), 107, std::to_wstring(materials->GetLineID()));

    const Resource sandLine{LT_MATERIAL, 0, L"Песок (1/2)", 2.0};
    const Resource haulLine{LT_TRANSPORT, 0, L"Перевозка (2/4)", 4.0};
    const Resource loadLine{LT_LOAD_UNLOAD, 0, L"Погрузка (3/3)", 3.0};
    const Resource gravelLine{LT_MATERIAL, 0, L"Гравий (5/1)", 1.0};
    const Resource unloadLine{LT_LOAD_UNLOAD, 1, L"Разгрузка (6/0.5)", 0.5};
    const Resource deliveryLine{LT_TRANSPORT, 0, L"Доставка (7/1.5)", 1.5};
    // Modes 0 and 1 place lines by their section lines, mode 2 by their own section text; in mode 3 every
    // section is the list's, and only "Материалы" takes the materials.
    const struct
    {
        const wchar_t* mode;
        std::vector<Resource> earthworks;
        std::vector<Resource> materials;
    } cases[] = {
        {L"0", {haulLine, loadLine}, {sandLine, gravelLine, unloadLine, deliveryLine}},
        {L"1", {haulLine, loadLine}, {sandLine, gravelLine, unloadLine, deliveryLine}},
        {L"2", {haulLine, loadLine}, {sandLine, gravelLine, unloadLine, deliveryLine}},
        {L"3",
         {haulLine, loadLine, unloadLine, deliveryLine},
         {sandLine, haulLine, loadLine, gravelLine, unloadLine, deliveryLine}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << ToAnsi(WideView(expected.mode)));
        form.SetProperty(FormProperty::MaterialsListMachines, devhost::ValueClass::Number, expected.mode);
        Touch(*sand.Get());
        EXPECT_THAT(Resources(table), testing::UnorderedElementsAreArray(expected.earthworks));
        EXPECT_THAT(Resources(materialsList), testing::UnorderedElementsAreArray(expected.materials));
    }
}

TEST_F(MaterialsListTest, NamesKeepCharactersOutsideTheAnsiCodePage)
{
    const auto line = AddMaterial(L"1", L"Бетон В25 Ω", 1.5, kEarthworks);
    Touch(*line.Get());
    EXPECT_THAT(Materials(), ElementsAre(Material{L"Бетон В25 Ω (1/1.5)", 1.5}));
}

TEST_F(MaterialsListTest, ACodeThatFillsItsWholeFieldStillMergesAndMatches)
{
    const auto first = AddMaterial(L"1", L"Песок", 2.0, kEarthworks);
    const auto second = AddMaterial(L"2", L"Песок", 3.0, kEarthworks);
    for (const auto& line : {first, second}) {
        auto* record = static_cast<EXP_MATERIAL2*>(line->GetData()->Blocks.pBlocks[0]);
        std::fill(std::begin(record->wcCode), std::end(record->wcCode), L'7');
    }

    Touch(*first.Get());
    EXPECT_THAT(Materials(), ElementsAre(Material{L"Песок (1/2 + 2/3)", 5.0}));
    const std::vector<int32_t> ids = LineIds(table);
    Touch(*first.Get());
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_THAT(form.RemovedLines(), IsEmpty());
}

TEST_F(MaterialsListTest, TheFlagsOfTheLoadingSettingAreSetOverTheSourcesStateBits)
{
    // The setting asks for a state bit that the source line lacks: the setting wins, on a new line and on
    // one paired again by its code.
    CUniRegistryKey settings(MakeRegSectionPath(table.GetSettingsSection()), KeyMode::Write);
    ASSERT_TRUE(settings.WriteDword("LoadUnloadDefault", 0x81));
    struct Forget
    {
        CUniRegistryKey& key;
        ~Forget() { key.DeleteValue("LoadUnloadDefault"); }
    } forget{settings};
    CQVKMaster& list = AddCostTable();
    list.SetSection(1);
    SetMasterPropertyInt(&list, Property::ByWorkComplexes, 1);
    list.SetAutoRecalc(true);
    const auto loading = AddMaterial(L"1", L"Погрузка", 2.0, kEarthworks, SourceType::Loading);
    loading->SetCalcFlags(0x1, 0);

    const auto ownLoading = [&] {
        ComPtr<IFormLine> found;
        for (const int32_t id : LineIds(list)) {
            ComPtr<IFormLine> line;
            list.GetLine(id, line.Put());
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            if (key.iTypeID == kBase + LT_LOAD_UNLOAD)
                found = line;
        }
        return found;
    };
    Touch(*loading.Get());
    const ComPtr<IFormLine> created = ownLoading();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetCalcFlags() & 0x81, 0x81u);

    created->SetCalcFlags(0x1, 0);
    CopyText(static_cast<EXP_MATERIAL2*>(loading->GetData()->Blocks.pBlocks[0])->wcName, L"Погрузка щебня");
    Touch(*loading.Get());
    const ComPtr<IFormLine> paired = ownLoading();
    ASSERT_TRUE(paired);
    EXPECT_EQ(paired->GetLineID(), created->GetLineID());
    EXPECT_EQ(paired->GetCalcFlags() & 0x81, 0x81u);
}

TEST_F(MaterialsListTest, MachinesAndUnloadingFollowTheirSectionAsMaterialsDo)
{
    const auto excavator = AddMachine(L"1", 2.0, 80.0);
    const auto again = AddMachine(L"2", 3.0, 80.0);
    AddMaterial(L"3", L"Разгрузка", 4.0, kEarthworks, SourceType::Unloading);
    AddMaterial(L"4", L"Разгрузка", 1.0, kEarthworks, SourceType::Unloading);

    Touch(*excavator.Get());
    EXPECT_THAT(Resources(), ElementsAre(Resource{LT_MACHINE, 0, L"Экскаватор (1/2 + 2/3)", 5.0},
                                         Resource{LT_LOAD_UNLOAD, 1, L"Разгрузка (3/4 + 4/1)", 5.0}));
    const std::vector<int32_t> ids = LineIds(table);

    // The machine line takes the new sum and hands its price back to the first source machine only; a
    // further run changes nothing.
    static_cast<EXP_MACHINE2*>(again->GetData()->Blocks.pBlocks[0])->dblQuantity = 4.5;
    ComPtr<IFormLine> machine;
    for (const int32_t id : ids) {
        ComPtr<IFormLine> line;
        table.GetLine(id, line.Put());
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        if (key.iTypeID == kBase + LT_MACHINE)
            machine = line;
    }
    ASSERT_TRUE(machine);
    static_cast<EXP_MACHINE2*>(machine->GetData()->Blocks.pBlocks[0])->dblPrice = 95.0;
    Touch(*excavator.Get());
    EXPECT_THAT(Resources(), ElementsAre(Resource{LT_MACHINE, 0, L"Экскаватор (1/2 + 2/3)", 6.5},
                                         Resource{LT_LOAD_UNLOAD, 1, L"Разгрузка (3/4 + 4/1)", 5.0}));
    EXPECT_EQ(static_cast<EXP_MACHINE2*>(excavator->GetData()->Blocks.pBlocks[0])->dblPrice, 95.0);
    EXPECT_EQ(static_cast<EXP_MACHINE2*>(again->GetData()->Blocks.pBlocks[0])->dblPrice, 80.0);
    Touch(*excavator.Get());
    EXPECT_EQ(LineIds(table), ids);
    EXPECT_THAT(form.RemovedLines(), IsEmpty());
}

TEST_F(MaterialsListTest, ARateComparedWithItsCoefficientsIsMatchedAgainByItsPosition)
{
    // With coefficients compared, a rate is one position only with the same state bits: the line the list
    // made is matched by its position on the next run and keeps its name, whatever bits the source has.
    form.SetProperty(FormProperty::TakeStatementFactors, devhost::ValueClass::Number, L"1");
    for (const uint32_t flags : {0x0u, 0x1u, 0x1000001u}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        const auto dig = AddRate(L"1", 10.0);
        dig->SetCalcFlags(~0u, flags);
        Touch(*dig.Get());
        ASSERT_THAT(Rates(), ElementsAre(Material{L"Разработка грунта (1/10)", 10.0}));
        const std::vector<int32_t> ids = LineIds(table);

        dig->GetData()->Expense.dblQuantity = 12.0;
        Touch(*dig.Get());
        EXPECT_THAT(Rates(), ElementsAre(Material{L"Разработка грунта (1/10)", 12.0}));
        EXPECT_EQ(LineIds(table), ids);
        sourceMaster->DeleteLine(dig->GetLineID());
        Touch(*dig.Get());
    }
}
