#include "host/host_values.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr GUID kText = MakeGuid("6B23EC27-8230-11D4-87DE-0050044AA744");
constexpr GUID kText2 = MakeGuid("6B23EC2D-8230-11D4-87DE-0050044AA744");
constexpr GUID kNumber = MakeGuid("A5D5994C-6E98-11D4-A1CC-005004806C81");
constexpr GUID kNumber2 = MakeGuid("DD2C2514-393E-11D5-A2F3-005004806C81");
constexpr GUID kInteger = MakeGuid("6A137E39-733C-11D4-87CA-0050044AA744");

struct TypeRow
{
    LINE_TYPE_KEY key;
    const wchar_t* caption;
    int32_t insert;
    int32_t display;
    GUID typeClass;
    size_t cells;
};

// The line types in the order the host lists them, with the number of cells of each.
const TypeRow kTypes[] = {
    {{4900, 0, 0}, L"Заголовок таблицы", 1, 6, MakeGuid("E065EFDA-E38D-4F15-966A-4379CF2D6436"), 7},
    {{4901, 0, 0}, L"Подзаголовок таблицы", 1, 3, MakeGuid("EADA732C-14E0-4C00-81D7-D53B9916C94B"), 7},
    {{4909, 0, 0}, L"Название раздела", 1, 3, MakeGuid("33668201-29BE-4499-8CF6-0C990DCF3400"), 1},
    {{4910, 0, 0}, L"Расценки из спецификации", 0, 3, MakeGuid("2C4EB1A5-875A-449A-915B-6DA197315BB1"), 1},
    {{4902, 0, 0}, L"Расценка", 1, 3, MakeGuid("539B5364-34F8-4EB6-B36A-128ECA0364F6"), 9},
    {{4902, 0, 1}, L"Авторасценка", 1, 3, MakeGuid("228B984E-815F-4638-B778-F60DA487CBFF"), 9},
    {{4902, 0, 2}, L"Пустая расценка", 1, 3, MakeGuid("D0659782-8FF3-4C79-8748-57A7D873D0E2"), 9},
    {{4906, 0, 0}, L"Ресурс", 1, 3, MakeGuid("09DB7C1E-0BE8-4EA7-9046-5713F2A5B48A"), 7},
    {{4911, 0, 0}, L"Материал", 1, 3, MakeGuid("B4142308-0FA9-4BD0-A67E-78B215322FC7"), 7},
    {{4911, 0, 1}, L"Материал по шифру", 1, 3, MakeGuid("7EB5E960-99D5-4503-B227-6F2506503800"), 7},
    {{4904, 0, 0},
     L"Дополнительная сумма/разность",
     1,
     0,
     MakeGuid("5EFD9BA9-A05D-4E01-BCEB-77C41881B3E4"),
     2},
    {{4903, 0, 0}, L"Итого", 1, 0, MakeGuid("19D0F3D7-54EF-4286-8BD9-6740ADA47EE2"), 2},
    {{4905, 0, 0}, L"Коэффициент", 1, 0, MakeGuid("C95B304A-4F0D-4A4C-95CE-64A58279E5D1"), 2},
    {{4905, 0, 1}, L"Коэффициент на стесненность", 1, 0, MakeGuid("A08119E1-E0F3-476D-B654-A71D9F230CB8"), 2},
    {{4907, 0, 0}, L"Текст", 1, 0, MakeGuid("FFB10094-C3D4-4A29-B8E2-2328E0921A67"), 1},
    {{4908, 0, 0}, L"Пустая строка", 1, 0, MakeGuid("5C6B0211-EB10-4C69-AD64-11AA48F4070C"), 1},
    {{4912, 0, 0}, L"Старый разряд", 0, 0, MakeGuid("13A97725-4A3C-4E05-BF2E-AD617013C081"), 0},
    {{4913, 0, 0}, L"Ресурс машин", 0, 0, MakeGuid("8F38AAC6-B312-4193-8632-D7B933532261"), 0},
    {{4914, 0, 0}, L"Затраты рабочих", 0, 0, MakeGuid("9D324CAB-F829-4910-9926-C103C17115E9"), 0},
    {{4915, 0, 0}, L"Старый машинистов", 0, 0, MakeGuid("C60536AA-6EE9-4069-9D13-6C68D17941C4"), 0},
    {{4916, 0, 0}, L"Возврат материала", 1, 3, MakeGuid("F51CC0F9-71D4-4044-A0D0-5CC93C24B5B4"), 7},
    {{4917, 0, 0}, L"Итого возврат материала", 1, 0, MakeGuid("32BA141D-1FBF-4D2A-B50B-44FBB800E3FD"), 2},
    {{4918, 0, 0}, L"Перевозка", 1, 3, MakeGuid("2B3D4021-DEF8-4270-A265-58A82C421F04"), 7},
    {{4919, 0, 0}, L"Погрузка", 1, 3, MakeGuid("0E2EC13D-2ACD-41C3-BE66-88633714BB8D"), 7},
    {{4919, 0, 1}, L"Разгрузка", 1, 3, MakeGuid("FE32C728-B845-4FE6-82D3-E9E90A01C8B0"), 7},
    {{4920, 0, 0}, L"Машина", 1, 3, MakeGuid("136C49DE-95C2-4CD4-8A0C-9C5CE24499D8"), 7},
};

std::string Name(const LINE_TYPE_KEY& key)
{
    return std::to_string(key.iTypeID) + "/" + std::to_string(key.iKey);
}

/// What a cell shows and where: its field, its place, its editor and its codes.
struct CellShape
{
    int32_t field;
    double left, width, top, height;
    GUID editor;
    int32_t format, alignment;
    int32_t borders[4];

    bool operator==(const CellShape& other) const
    {
        return field == other.field && left == other.left && width == other.width && top == other.top &&
               height == other.height && editor == other.editor && format == other.format &&
               alignment == other.alignment && std::equal(borders, borders + 4, other.borders);
    }
    friend std::ostream& operator<<(std::ostream& out, const CellShape& cell)
    {
        return out << "field " << cell.field << " at " << cell.left << "+" << cell.width << " format "
                   << cell.format << " alignment " << cell.alignment;
    }
};

class ZevuLineTypesTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();

    std::vector<COLUMN_RECORD> Cells(const LINE_TYPE_KEY& key, LINE_TYPE_RECORD* record = nullptr)
    {
        LINE_TYPE_RECORD scratch{};
        TaskArray<COLUMN_RECORD> columns;
        EXPECT_EQ(master.GetLineTypeInfo(key.iTypeID, key.iSubID, key.iKey, record ? record : &scratch,
                                         columns.Put()),
                  S_OK);
        return columns.ToVector();
    }

    std::vector<CellShape> Shapes(const LINE_TYPE_KEY& key)
    {
        std::vector<CellShape> shapes;
        for (const COLUMN_RECORD& cell : Cells(key)) {
            shapes.push_back({cell.iColumn,
                              cell.dblLeft,
                              cell.dblWidth,
                              cell.dblReserved1,
                              cell.dblReserved2,
                              *cell.pEditorClass,
                              cell.iValues[0],
                              cell.iValues[1],
                              {cell.iValues[2], cell.iValues[3], cell.iValues[4], cell.iValues[5]}});
        }
        return shapes;
    }

    std::vector<int32_t> Orders(const LINE_TYPE_KEY& key)
    {
        std::vector<int32_t> orders;
        for (const COLUMN_RECORD& cell : Cells(key))
            orders.push_back(cell.iOrder);
        return orders;
    }
};

TEST_F(ZevuLineTypesTest, OffersItsTwentySixLineTypesInOrder)
{
    TaskArray<LINE_TYPE_KEY> keys;
    ASSERT_EQ(master.GetLineTypes(keys.Put()), S_OK);
    ASSERT_EQ(keys.size(), std::size(kTypes));

    for (size_t i = 0; i < keys.size(); ++i) {
        const TypeRow& expected = kTypes[i];
        SCOPED_TRACE(Name(expected.key));
        EXPECT_EQ(keys[i].iTypeID, expected.key.iTypeID);
        EXPECT_EQ(keys[i].iSubID, 0);
        EXPECT_EQ(keys[i].iKey, expected.key.iKey);

        LINE_TYPE_RECORD record{};
        EXPECT_EQ(Cells(expected.key, &record).size(), expected.cells);
        EXPECT_STREQ(record.wcName, expected.caption);
        EXPECT_EQ(record.iInsertAllowed, expected.insert);
        EXPECT_THAT(record.iReserved, testing::Each(expected.display));
        EXPECT_EQ(record.guidClass, expected.typeClass);
    }
    EXPECT_STREQ(master.GetTypeName(), L"Expenses2B");
}

TEST_F(ZevuLineTypesTest, HeaderNamesTheColumnsInThousandRoubles)
{
    std::vector<std::wstring> captions;
    for (const COLUMN_RECORD& cell : Cells({4900, 0, 0}))
        captions.push_back(cell.pCaption ? cell.pCaption : L"");
    EXPECT_THAT(captions, ElementsAre(L"№ п/п", L"Наименование объекта строительства", L"Обоснование",
                                      L"Единица измерения", L"Кол.",
                                      L"Стоимость единицы изм. по состоянию на 01.01.2011, тыс. руб.*",
                                      L"Стоимость в текущем (прогнозном), тыс. руб."));
    for (const COLUMN_RECORD& cell : Cells({4901, 0, 0})) {
        EXPECT_EQ(cell.pCaption, nullptr);
        EXPECT_EQ(*cell.pEditorClass, kInteger);
    }
}

TEST_F(ZevuLineTypesTest, RateShowsItsTextsUnderNameAndCode)
{
    const std::vector<CellShape> rate = {
        {0, 0, 5, 0, 100, kText, 0, 1, {3, 3, 3, 3}},      {2, 5, 40, 0, 50, kText, 0, 0, {3, 3, 3, 0}},
        {1, 45, 10, 0, 50, kText, 0, 1, {3, 3, 3, 0}},     {3, 55, 15, 0, 100, kText, 0, 1, {3, 3, 3, 3}},
        {4, 70, 10, 0, 100, kNumber2, 4, 2, {3, 3, 3, 0}}, {5, 80, 10, 0, 100, kText2, 1, 2, {3, 3, 3, 3}},
        {6, 90, 10, 0, 100, kText2, 1, 2, {3, 3, 3, 0}},   {8, 5, 40, 50, 50, kText, 1, 0, {3, 0, 3, 3}},
        {7, 45, 10, 50, 50, kText, 1, 1, {3, 0, 3, 3}},
    };
    EXPECT_THAT(Shapes({4902, 0, 0}), ElementsAreArray(rate));
    EXPECT_THAT(Shapes({4902, 0, 2}), ElementsAreArray(rate));
    // The automatic rate has the same cells, ordered for typing its code first.
    EXPECT_THAT(Shapes({4902, 0, 1}), ElementsAreArray(rate));
    EXPECT_THAT(Orders({4902, 0, 1}), testing::ElementsAre(5, 2, 1, 3, 4, 6, 7, 8, 9));
}

TEST_F(ZevuLineTypesTest, MaterialByCodeHasItsOwnCellList)
{
    EXPECT_THAT(Shapes({4911, 0, 0}),
                ElementsAre(CellShape{0, 0, 5, 0, 100, kText, 0, 1, {3, 3, 3, 3}},
                            CellShape{2, 5, 40, 0, 100, kText, 0, 0, {3, 3, 3, 3}},
                            CellShape{1, 45, 10, 0, 100, kText, 0, 1, {3, 3, 3, 3}},
                            CellShape{3, 55, 15, 0, 100, kText, 0, 1, {3, 3, 3, 3}},
                            CellShape{5, 80, 10, 0, 100, kNumber2, 132, 2, {3, 3, 3, 3}},
                            CellShape{6, 90, 10, 0, 100, kNumber2, 129, 2, {3, 3, 3, 3}},
                            CellShape{7, 70, 10, 0, 100, kNumber2, 4, 2, {3, 3, 3, 3}}));
    EXPECT_THAT(Shapes({4911, 0, 1}),
                ElementsAre(CellShape{0, 0, 5, 0, 100, kText, 0, 1, {3, 3, 3, 3}},
                            CellShape{2, 5, 40, 0, 100, kText, 0, 0, {3, 3, 3, 3}},
                            CellShape{1, 45, 10, 0, 100, kText, 0, 1, {3, 3, 3, 3}},
                            CellShape{3, 55, 15, 0, 100, kText, 0, 1, {3, 3, 3, 3}},
                            CellShape{5, 80, 10, 0, 100, kNumber2, 4, 2, {3, 3, 3, 3}},
                            CellShape{6, 90, 10, 0, 100, kText, 1, 2, {3, 3, 3, 3}},
                            CellShape{7, 70, 10, 0, 100, kNumber2, 4, 2, {3, 3, 3, 3}}));
    EXPECT_THAT(Orders({4911, 0, 1}), ElementsAre(6, 2, 1, 3, 5, 7, 4));
}

TEST_F(ZevuLineTypesTest, PricedLinesKeepTheirCellsApart)
{
    // The resource, the returnable material, transport and the machine: same columns, other editors.
    auto editorsOf = [&](const LINE_TYPE_KEY& key) {
        std::vector<std::pair<int32_t, GUID>> editors;
        for (const CellShape& cell : Shapes(key))
            editors.emplace_back(cell.field, cell.editor);
        return editors;
    };
    using Editors = std::vector<std::pair<int32_t, GUID>>;
    EXPECT_EQ(
        editorsOf({4906, 0, 0}),
        (Editors{{0, kText}, {2, kText}, {1, kText}, {3, kText}, {4, kNumber}, {5, kNumber2}, {6, kText2}}));
    EXPECT_EQ(editorsOf({4916, 0, 0}),
              (Editors{{0, kText}, {2, kText}, {1, kText}, {3, kText}, {4, kText}, {5, kText}, {6, kText}}));
    const Editors transport{{0, kText},    {2, kText},  {1, kText},   {3, kText},
                            {5, kNumber2}, {6, kText2}, {7, kNumber2}};
    EXPECT_EQ(editorsOf({4918, 0, 0}), transport);
    EXPECT_EQ(editorsOf({4919, 0, 0}), transport);
    EXPECT_EQ(editorsOf({4919, 0, 1}), transport);
    EXPECT_EQ(
        editorsOf({4920, 0, 0}),
        (Editors{{0, kText}, {2, kText}, {1, kText}, {3, kText}, {4, kNumber2}, {5, kNumber2}, {6, kText2}}));
    // Totals show a caption and a value.
    for (const LINE_TYPE_KEY key : {LINE_TYPE_KEY{4903, 0, 0}, {4904, 0, 0}, {4905, 0, 1}, {4917, 0, 0}}) {
        SCOPED_TRACE(Name(key));
        const std::vector<CellShape> cells = Shapes(key);
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[0].field, 0);
        EXPECT_EQ(cells[0].width, 90);
        EXPECT_EQ(cells[1].field, 1);
        EXPECT_EQ(cells[1].left, 90);
    }
}

TEST_F(ZevuLineTypesTest, LinksRatesToTheirResourceKinds)
{
    auto linked = [&](int32_t link) {
        TaskArray<LINE_TYPE_KEY> keys;
        EXPECT_EQ(master.GetTypeLinks(link, keys.Put()), S_OK);
        std::vector<std::string> names;
        for (const LINE_TYPE_KEY& key : keys)
            names.push_back(Name(key));
        return names;
    };
    EXPECT_THAT(linked(0), ElementsAre("4902/0"));
    EXPECT_THAT(linked(1), ElementsAre("4911/0", "4906/0", "4916/0"));
    EXPECT_THAT(linked(2), ElementsAre("4920/0"));
    EXPECT_THAT(linked(3), testing::IsEmpty());
    EXPECT_THAT(linked(4), ElementsAre("4919/0", "4919/1"));
    EXPECT_THAT(linked(5), ElementsAre("4918/0"));
}

TEST_F(ZevuLineTypesTest, TheUserInsertsEveryKindHeMay)
{
    std::vector<int32_t> inserted;
    for (const TypeRow& type : kTypes) {
        if (!type.insert)
            continue;
        SCOPED_TRACE(Name(type.key));
        const ComPtr<IFormLine> line = form.InsertLine(master, -1, type.key);
        ASSERT_TRUE(line);
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        EXPECT_EQ(Name(key), Name(type.key));
        // A line of coefficients comes with the total before it.
        if (type.key.iTypeID == 4905)
            inserted.push_back(LineIds(master).rbegin()[1]);
        inserted.push_back(line->GetLineID());
    }
    EXPECT_EQ(inserted.size(), 23u);
    EXPECT_EQ(LineIds(master), inserted);
}

} // namespace
