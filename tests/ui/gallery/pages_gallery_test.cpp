// The pages that the tables give the host's property sheet, one picture a page.

#include "common/host_values.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/zevu/create_master.h"
#include "tests/ui/coefficients/coeff_page_fixture.h"
#include "tests/ui/gallery/gallery.h"
#include "tests/ui/selection/window_driver.h"

#include <gmock/gmock.h>

namespace {

/// A rate's record with its texts, handed to the line as the host's base would.
void FillRate(IFormLine* line, const wchar_t* code, const wchar_t* name, const wchar_t* unit)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(code));
    CopyText(data.Expense.wcName, WideView(name));
    CopyText(data.Expense.wcUnit, WideView(unit));
    data.Expense.dblQuantity = 2;
    data.Expense.dblDirectCost = 100;
    ASSERT_EQ(line->SetData(&data), S_OK);
}

class PagesGalleryTest : public CoeffPageFixture
{
protected:
    ComPtr<IFormLine> Add(CQVKMaster& master, int32_t kind, int32_t variant = 0)
    {
        return form.InsertLine(master, -1, {kBase + kind, 0, variant});
    }

    /// The texts and figures of a resource record, as the base gives them.
    template <class Record>
    static void Describe(Record& record, const wchar_t* code, const wchar_t* name, const wchar_t* unit)
    {
        CopyText(record.wcCode, WideView(code));
        CopyText(record.wcName, WideView(name));
        CopyText(record.wcUnit, WideView(unit));
        record.dblRate = 0.5;
        record.dblPrice = 12.5;
    }

    /// The record that a line of blocks keeps, which must hold a whole `Record`.
    template <class Record>
    static Record* RecordOf(IFormLine* line)
    {
        LINE_BLOCKS& blocks = line->GetData()->Blocks;
        EXPECT_GE(blocks.cbBlocks[LineBlock::Record], static_cast<int>(sizeof(Record)));
        return blocks.cbBlocks[LineBlock::Record] >= static_cast<int>(sizeof(Record))
                   ? static_cast<Record*>(blocks.pBlocks[LineBlock::Record])
                   : nullptr;
    }

    /// The page of that title in a sheet of its own for the lines, checked and kept as `name`.
    void ShowPage(CQVKMaster& master, std::vector<int32_t> ids, const std::string& title,
                  const std::string& name)
    {
        const ComPtr<devhost::PropertySheet> own = MakeCom<devhost::PropertySheet>();
        ASSERT_EQ(master.FillPropertySheet(own.Get(), static_cast<int32_t>(ids.size()), ids.data()), S_OK);
        Show(*own.Get(), title, name);
    }

    static void Show(devhost::PropertySheet& sheet, const std::string& title, const std::string& name)
    {
        ASSERT_THAT(sheet.Titles(), testing::Contains(title)) << name;
        if (!IsWindow(sheet.Handle()))
            sheet.Open();
        ASSERT_TRUE(sheet.Select(title)) << name;
        ExpectShownWhole(sheet.CurrentPage(), name);
    }
};

TEST_F(PagesGalleryTest, ThePagesOfTheRegisteredTable)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)}, 8, 100);
    table.Recalculate();
    ShowPage(table, {rate->GetLineID()}, "Смета", "table_page");
    ShowPage(table, {rate->GetLineID()}, "Расценка", "rate_page");
    ShowPage(table, {rate->GetLineID()}, "Коэффициенты", "coefficients_page");
    ShowPage(table, {Add(table, LT_EXPENSE, 1)->GetLineID()}, "Расценка", "auto_rate_page");

    const ComPtr<IFormLine> total = Add(table, LT_TOTAL);
    document->DeliverAllNotices();
    LINE_BLOCKS& blocks = total->GetData()->Blocks;
    ASSERT_EQ(blocks.cbBlocks[LineBlock::TotalItem], static_cast<int>(sizeof(TOTAL_ITEM)));
    // The direct costs are the wages, the machines (their machinists' wages among them) and the materials.
    static_cast<TOTAL_ITEM*>(blocks.pBlocks[LineBlock::TotalItem])->tvValues = {1000, 200,  300, 40,
                                                                                500,  6.25, 7};
    ShowPage(table, {total->GetLineID()}, "Итоги", "totals_page");
    ShowPage(table, {Add(table, LT_ADDITIONAL_SUM)->GetLineID()}, "Дополнительная сумма",
             "additional_sum_page");

    _EXTENDED_DATA data{};
    data.iType = RecordType::Material;
    Describe(data.Material, L"101-0782", L"Поковки из квадратных заготовок, масса 1,8 кг", L"т");
    const ComPtr<IFormLine> material = Add(table, LT_MATERIAL);
    ASSERT_EQ(material->SetData(&data), S_OK);
    ShowPage(table, {material->GetLineID()}, "Материал", "material_page");
    data = {};
    data.iType = RecordType::Machine;
    Describe(data.Machine, L"021141", L"Краны на автомобильном ходу 10 т", L"маш.-ч");
    const ComPtr<IFormLine> machineResource = Add(table, LT_MACHINE_RESOURCE);
    ASSERT_EQ(machineResource->SetData(&data), S_OK);
    ShowPage(table, {machineResource->GetLineID()}, "Машина", "machine_resource_page");

    const ComPtr<IFormLine> machine = Add(table, LT_MACHINE);
    document->DeliverAllNotices();
    if (auto* record = RecordOf<EXP_MACHINE2>(machine.Get())) {
        Describe(*record, L"021141", L"Краны на автомобильном ходу 10 т", L"маш.-ч");
        record->dblQuantity = 3;
        record->dblTotal = 37.5;
    }
    ShowPage(table, {machine->GetLineID()}, "Машина", "machine_page");
    const ComPtr<IFormLine> transport = Add(table, LT_TRANSPORT);
    document->DeliverAllNotices();
    if (auto* record = RecordOf<EXP_MATERIAL>(transport.Get())) {
        Describe(*record, L"310-01", L"Перевозка грузов I класса", L"т");
        record->dblQuantity = 35;
        record->dblTotal = 437.5;
    }
    ShowPage(table, {transport->GetLineID()}, "Перевозка", "transport_page");
    ShowPage(table, {Add(table, LT_LOAD_UNLOAD)->GetLineID(), Add(table, LT_LOAD_UNLOAD, 1)->GetLineID()},
             "Погрузка и разгрузка", "loading_page");
}

TEST_F(PagesGalleryTest, TheCoefficientsPageWithEachOfItsSubDialogs)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_TECH_UNIT, L"Стеснённые условия", 1.15)});
    const DialogDriver page = OpenPage(rate.Get());
    const struct
    {
        const char* name;
        const char* type;
        const char* picture;
    } entries[] = {
        {"Высота помещения", nullptr, "coefficients_general"},
        {"Индекс", "индексация", "coefficients_index"},
        {"Сметная прибыль", "сметная прибыль", "coefficients_profit"},
        {"Поправка", "поправка к сметной прибыли", "coefficients_correction"},
        {"Территориальный", "территориальный", "coefficients_territorial"},
    };
    for (const auto& entry : entries) {
        Press(page, "Создать");
        page.Type(IDC_COEFF_NAME, entry.name);
        // The list takes the name once the user leaves the field.
        page.Item(IDC_COEFF_REASON).Focus();
        if (entry.type)
            page.Choose(IDC_COEFF_TYPE, entry.type);
        PumpMessages();
        ExpectShownWhole(page, entry.picture);
    }

    // Several lines share one entry: the kinds of coefficients they carry.
    const ComPtr<IFormLine> other = AddRate({Factor(SI_INDEXING, L"Индекс", 3)});
    const ComPtr<devhost::PropertySheet> shared = MakeCom<devhost::PropertySheet>();
    const int32_t ids[] = {rate->GetLineID(), other->GetLineID()};
    ThrowIfFailed(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(shared.Get(), 2, ids, 1));
    Show(*shared.Get(), "Коэффициенты", "coefficients_of_several_lines");
}

TEST_F(PagesGalleryTest, TheDesignerOfANewLineOfCoefficients)
{
    ModalUser user([](DialogDriver designer) {
        const DialogDriver page(FindWindowExA(designer.Handle(), nullptr, "#32770", nullptr));
        page.Type(IDC_COEFF_NAME, "Стеснённость");
        page.Item(IDC_COEFF_REASON).Focus();
        ExpectShownWhole(designer, "factor_line_designer");
        designer.Click(IDOK);
    });
    form.InsertLine(table, -1, {kBase + LT_FACTOR, 0, 0});
}

/// The selection window that the coefficients page's "Добавить из базы" opens, where the user's base lies in
/// the template folder of the host's settings.
class CoefficientsPageSelectionGalleryTest : public CoeffPageFilesFixture
{
protected:
    CoefficientsPageSelectionGalleryTest() : CoeffPageFilesFixture(L"corvant_gallery_")
    {
        // The technical part that both rates of the base of 2020 have.
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
        for (const wchar_t* code : {devhost::sample::kExcavation, devhost::sample::kBackfill})
            server.data.BaseByCode(devhost::sample::kRates2020)
                ->rates.at(code)
                .factors.push_back(ProtectedZonePart());
    }

    devhost::ReferenceServer server;
};

TEST_F(CoefficientsPageSelectionGalleryTest, TheWindowOfTwoRates)
{
    const ComPtr<IFormLine> excavation = AddRate({});
    FillRate(excavation.Get(), devhost::sample::kExcavation, L"Разработка грунта экскаватором", L"1000 м3");
    const ComPtr<IFormLine> backfill = AddRate({});
    FillRate(backfill.Get(), devhost::sample::kBackfill, L"Засыпка траншей бульдозером", L"1000 м3");
    document->DeliverAllNotices();
    const DialogDriver page = OpenPage({excavation->GetLineID(), backfill->GetLineID()});
    bool shown = false;
    {
        ModalUser user([&](DialogDriver window) {
            shown = true;
            ExpectShownWhole(window, "selection_of_two_rates");
        });
        Press(page, "Добавить из базы");
    }
    EXPECT_TRUE(shown) << "the window did not open";
}

/// The pages of the expense master itself, where the registered table has pages of its own.
TEST_F(PagesGalleryTest, ThePagesOfTheExpenseMaster)
{
    const devhost::ReferenceServer server;
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                     devhost::sample::kIndirect2020);
    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    CQVKMaster& added = form.AddMaster(object.Get());
    added.InitNew();
    auto& master = dynamic_cast<CExpenseMaster&>(added);

    const ComPtr<IFormLine> rate = Add(master, LT_EXPENSE);
    FillRate(rate.Get(), devhost::sample::kExcavation, L"Разработка грунта экскаватором", L"1000 м3");
    // The material of the material page, under the same code.
    EXPENSE_MATERIAL forgings{};
    CopyText(forgings.wcCode, WideView(L"101-0782"));
    CopyText(forgings.wcName, WideView(L"Поковки из квадратных заготовок, масса 1,8 кг"));
    CopyText(forgings.wcUnit, WideView(L"т"));
    forgings.dblRate = 0.01;
    int32_t position = 0;
    ASSERT_EQ(QueryAs<IExpenseLineData>(rate)->AddMaterial(&forgings, -1, &position), S_OK);
    document->DeliverAllNotices();
    added.Recalculate();

    const ComPtr<devhost::PropertySheet> estimate = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(master.CExpenseMaster::FillPropertySheet(estimate.Get(), 0, nullptr), S_OK);
    Show(*estimate.Get(), "Виды работ", "job_kinds_page");
    const ComPtr<devhost::PropertySheet> rates = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(master.AddLinePropPages(rates.Get(), rate->GetLineID(), 0), S_OK);
    Show(*rates.Get(), "Расценка", "rate_job_kinds_page");
    Show(*rates.Get(), "Ресурсы", "resources_page");
}

} // namespace
