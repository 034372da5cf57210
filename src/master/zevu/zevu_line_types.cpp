#include "master/zevu/zevu_line_types.h"

#include "master/zevu/line_type_cells.h"

#include <iterator>

namespace {

using namespace LineTypeCells;

constexpr auto kCells =
    JoinCellGroups(kTableHeader, kColumnNumbers, kRate, kTotal, kAdditionalSum, kFactor, kResource, kTextLine,
                   kEmpty, kCentred, kCentred, kMaterial,
                   // 12 to 15: the resource kinds that show no cells.
                   kNoCells, kNoCells, kNoCells, kNoCells, kReturnableMaterial, kReturnableTotal, kTransport,
                   // Loading and unloading, laid out as transport.
                   kTransport, kMachine);
static_assert(std::size(kCells) == 98);

/// "Авторасценка": the cells of a rate, ordered for typing a code first.
constexpr COLUMN_RECORD kAutoRateCells[] = {
    Cell(0, kNumberColumn, kText, 0, 1, kFramed, 5),
    Cell(2, kUpperHalf(5, 40), kText, 0, 0, kOpenBottom, 2),
    Cell(1, kUpperHalf(45, 10), kText, 0, 1, kOpenBottom, 1),
    Cell(3, kUnitColumn, kText, 0, 1, kFramed, 3),
    Cell(4, kQuantityColumn, kNumber2, 4, 2, kOpenBottom, 4),
    Cell(5, kUnitCostColumn, kText2, 1, 2, kFramed),
    Cell(6, kCostColumn, kText2, 1, 2, kOpenBottom),
    Cell(8, kLowerHalf(5, 40), kText, 1, 0, kOpenTop),
    Cell(7, kLowerHalf(45, 10), kText, 1, 1, kOpenTop),
    kEnd,
};

/// "Материал по шифру": the cells of a material, ordered for typing a code first.
constexpr COLUMN_RECORD kMaterialByCodeCells[] = {
    Cell(0, kNumberColumn, kText, 0, 1, kFramed, 6),      Cell(2, kNameColumn, kText, 0, 0, kFramed, 2),
    Cell(1, kCodeColumn, kText, 0, 1, kFramed, 1),        Cell(3, kUnitColumn, kText, 0, 1, kFramed, 3),
    Cell(5, kUnitCostColumn, kNumber2, 4, 2, kFramed, 5), Cell(6, kCostColumn, kText, 1, 2, kFramed, 0),
    Cell(7, kQuantityColumn, kNumber2, 4, 2, kFramed, 4), kEnd,
};

constexpr int32_t kBase = kZevuLineTypeBase;

constexpr COLUMN_OVERRIDE kAlternatives[] = {
    {kBase + 2, 0, 1, kAutoRateCells},
    {kBase + 11, 0, 1, kMaterialByCodeCells},
};

template <std::size_t N>
constexpr LINE_TYPE_RECORD Type(const wchar_t (&caption)[N], int32_t kind, int32_t variant, int32_t insert,
                                int32_t display, const GUID& typeClass)
{
    return LineTypeCells::Type(kBase, caption, kind, variant, insert, display, typeClass);
}

constexpr LINE_TYPE_RECORD kTypes[] = {
    Type(L"Заголовок таблицы", 0, 0, 1, 6, MakeGuid("E065EFDA-E38D-4F15-966A-4379CF2D6436")),
    Type(L"Подзаголовок таблицы", 1, 0, 1, 3, MakeGuid("EADA732C-14E0-4C00-81D7-D53B9916C94B")),
    Type(L"Название раздела", 9, 0, 1, 3, MakeGuid("33668201-29BE-4499-8CF6-0C990DCF3400")),
    Type(L"Расценки из спецификации", 10, 0, 0, 3, MakeGuid("2C4EB1A5-875A-449A-915B-6DA197315BB1")),
    Type(L"Расценка", 2, 0, 1, 3, MakeGuid("539B5364-34F8-4EB6-B36A-128ECA0364F6")),
    Type(L"Авторасценка", 2, 1, 1, 3, MakeGuid("228B984E-815F-4638-B778-F60DA487CBFF")),
    Type(L"Пустая расценка", 2, 2, 1, 3, MakeGuid("D0659782-8FF3-4C79-8748-57A7D873D0E2")),
    Type(L"Ресурс", 6, 0, 1, 3, MakeGuid("09DB7C1E-0BE8-4EA7-9046-5713F2A5B48A")),
    Type(L"Материал", 11, 0, 1, 3, MakeGuid("B4142308-0FA9-4BD0-A67E-78B215322FC7")),
    Type(L"Материал по шифру", 11, 1, 1, 3, MakeGuid("7EB5E960-99D5-4503-B227-6F2506503800")),
    Type(L"Дополнительная сумма/разность", 4, 0, 1, 0, MakeGuid("5EFD9BA9-A05D-4E01-BCEB-77C41881B3E4")),
    Type(L"Итого", 3, 0, 1, 0, MakeGuid("19D0F3D7-54EF-4286-8BD9-6740ADA47EE2")),
    Type(L"Коэффициент", 5, 0, 1, 0, MakeGuid("C95B304A-4F0D-4A4C-95CE-64A58279E5D1")),
    Type(L"Коэффициент на стесненность", 5, 1, 1, 0, MakeGuid("A08119E1-E0F3-476D-B654-A71D9F230CB8")),
    Type(L"Текст", 7, 0, 1, 0, MakeGuid("FFB10094-C3D4-4A29-B8E2-2328E0921A67")),
    Type(L"Пустая строка", 8, 0, 1, 0, MakeGuid("5C6B0211-EB10-4C69-AD64-11AA48F4070C")),
    Type(L"Старый разряд", 12, 0, 0, 0, MakeGuid("13A97725-4A3C-4E05-BF2E-AD617013C081")),
    Type(L"Ресурс машин", 13, 0, 0, 0, MakeGuid("8F38AAC6-B312-4193-8632-D7B933532261")),
    Type(L"Затраты рабочих", 14, 0, 0, 0, MakeGuid("9D324CAB-F829-4910-9926-C103C17115E9")),
    Type(L"Старый машинистов", 15, 0, 0, 0, MakeGuid("C60536AA-6EE9-4069-9D13-6C68D17941C4")),
    Type(L"Возврат материала", 16, 0, 1, 3, MakeGuid("F51CC0F9-71D4-4044-A0D0-5CC93C24B5B4")),
    Type(L"Итого возврат материала", 17, 0, 1, 0, MakeGuid("32BA141D-1FBF-4D2A-B50B-44FBB800E3FD")),
    Type(L"Перевозка", 18, 0, 1, 3, MakeGuid("2B3D4021-DEF8-4270-A265-58A82C421F04")),
    Type(L"Погрузка", 19, 0, 1, 3, MakeGuid("0E2EC13D-2ACD-41C3-BE66-88633714BB8D")),
    Type(L"Разгрузка", 19, 1, 1, 3, MakeGuid("FE32C728-B845-4FE6-82D3-E9E90A01C8B0")),
    Type(L"Машина", 20, 0, 1, 3, MakeGuid("136C49DE-95C2-4CD4-8A0C-9C5CE24499D8")),
};
static_assert(std::size(kTypes) == 26);

constexpr TYPE_LINK_ENTRY kLinks[] = {
    {0, {kBase + 2, 0, 0}},  {1, {kBase + 11, 0, 0}}, {1, {kBase + 6, 0, 0}},
    {1, {kBase + 16, 0, 0}}, {2, {kBase + 20, 0, 0}}, {4, {kBase + 19, 0, 0}},
    {4, {kBase + 19, 0, 1}}, {5, {kBase + 18, 0, 0}}, {-1, {0, 0, 0}},
};

} // namespace

void InstallZevuLineTypes(CLineTypes& lineTypes)
{
    lineTypes.base = kBase;
    lineTypes.types = kTypes;
    lineTypes.typeCount = static_cast<int32_t>(std::size(kTypes));
    lineTypes.columns = kCells.data();
    lineTypes.columnCount = static_cast<int32_t>(std::size(kCells));
    lineTypes.overrides = kAlternatives;
    lineTypes.overrideCount = static_cast<int32_t>(std::size(kAlternatives));
    lineTypes.typeLinks = kLinks;
}
