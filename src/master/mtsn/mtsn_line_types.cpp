#include "master/mtsn/mtsn_line_types.h"

#include "master/zevu/line_type_cells.h"

#include <iterator>

namespace {

using namespace LineTypeCells;

constexpr auto kCells = JoinCellGroups(kTableHeader, kColumnNumbers, kRate, kTotal, kAdditionalSum, kFactor,
                                       kResource, kTextLine, kEmpty, kCentred, kCentred, kMaterial, kNoCells,
                                       // 13: the machine line; 14: the labour of a rate.
                                       kMachine, kResource, kNoCells, kReturnableMaterial, kReturnableTotal,
                                       kTransport, kTransport,
                                       // 20: a component of the rate above, laid out as its resources; 21 to
                                       // 24: its overhead, profit and total, a caption and a value.
                                       kResource, kTotal, kTotal, kTotal, kTotal);

constexpr int32_t kBase = kMtsnLineTypeBase;

template <std::size_t N>
constexpr LINE_TYPE_RECORD Type(const wchar_t (&caption)[N], int32_t kind, int32_t variant, int32_t insert,
                                int32_t display, const GUID& typeClass)
{
    return LineTypeCells::Type(kBase, caption, kind, variant, insert, display, typeClass);
}

constexpr LINE_TYPE_RECORD kTypes[] = {
    Type(L"Заголовок таблицы", 0, 0, 1, 6, MakeGuid("2D2944B5-2EDC-4426-A067-6DCAA1C44BEA")),
    Type(L"Подзаголовок таблицы", 1, 0, 1, 3, MakeGuid("BEC3B6BC-4E2B-44A9-B739-B48DB95D58E9")),
    Type(L"Название раздела", 9, 0, 1, 3, MakeGuid("EEFDDEA7-893B-475D-A76B-11CD0BFADD8D")),
    Type(L"Расценки из спецификации", 10, 0, 0, 3, MakeGuid("51BD7DD6-B81F-476C-A1E8-124AFC1FB292")),
    Type(L"Расценка", 2, 0, 1, 3, MakeGuid("AFEABF7C-7AC9-4826-B3E1-7C45B931BDDF")),
    Type(L"Авторасценка", 2, 1, 1, 3, MakeGuid("824F7090-20E0-4EE0-8ACD-9BE46A6D3EA1")),
    Type(L"Пустая расценка", 2, 2, 1, 3, MakeGuid("ADA8418E-C22F-47CF-A246-9A911ABFBDE6")),
    Type(L"Ресурс", 6, 0, 1, 3, MakeGuid("EB03870F-93EC-43AF-B2F6-4ABD0D49257A")),
    Type(L"Материал", 11, 0, 1, 3, MakeGuid("D6F72767-8F88-4D42-BB87-09415D1756A8")),
    Type(L"Материал по шифру", 11, 1, 1, 3, MakeGuid("A045D886-1F11-49F1-B6B6-B5971BCB42FA")),
    Type(L"Дополнительная сумма/разность", 4, 0, 1, 0, MakeGuid("1F076618-773B-41ED-A4E4-8577F558F0B2")),
    Type(L"Итого", 3, 0, 1, 0, MakeGuid("E9817C4B-4505-4B62-8207-4431DC53C00B")),
    Type(L"Коэффициент", 5, 0, 1, 0, MakeGuid("5A29E163-8598-4B0C-BEB0-43AE32A5BD0C")),
    Type(L"Коэффициент на стесненность", 5, 1, 1, 0, MakeGuid("F987E17F-D2AD-4B2C-ACE3-C7CFF8561FC9")),
    Type(L"Текст", 7, 0, 1, 0, MakeGuid("784064EA-93B0-4E1C-A093-913F7329B5D3")),
    Type(L"Пустая строка", 8, 0, 1, 0, MakeGuid("F818D6A1-1EBE-42DB-AEE0-B66427DF1D99")),
    Type(L"Машина", 13, 0, 1, 3, MakeGuid("1185A31D-DF9F-4FD4-B614-2B98E2490787")),
    Type(L"Трудозатраты", 14, 0, 1, 0, MakeGuid("6FB24C2A-6048-4710-AFC8-B47509828A22")),
    Type(L"Возврат материала", 16, 0, 1, 3, MakeGuid("6D5E6B5E-B8DB-487D-8CAC-AFF3E41ABD5A")),
    Type(L"Итого возврат материала", 17, 0, 1, 0, MakeGuid("7109C647-FBC7-4AFC-BDE4-6A68A55FFD8E")),
    Type(L"Перевозка", 18, 0, 1, 3, MakeGuid("9DDAE052-7DC9-4350-A616-29AE187B5D91")),
    Type(L"Погрузка", 19, 0, 1, 3, MakeGuid("01CAF597-EE1C-45F3-B069-99362F92303A")),
    Type(L"Разгрузка", 19, 1, 1, 3, MakeGuid("B9D57DB7-BE7A-49A9-B900-4A2EFCBFE4EC")),
    Type(L"Зарплата", 20, 0, 1, 0, MakeGuid("81433FA4-162C-40E3-A798-ECBAD765C3B2")),
    Type(L"Машины и механизмы", 20, 1, 1, 0, MakeGuid("703BDE9C-06FE-40F4-960E-E57ABDB92BB1")),
    Type(L"В т.ч. зарплаты", 20, 2, 1, 0, MakeGuid("1C375D13-FB31-437A-A0BD-0C78A934224D")),
    Type(L"Материалы", 20, 3, 1, 0, MakeGuid("057D6A9F-5244-4D45-8315-9BA6DF434576")),
    Type(L"НР от з.п. рабочих", 21, 0, 1, 0, MakeGuid("F5DF8DA0-145B-45FD-9C24-73E1A403575A")),
    Type(L"НР от з.п. машинистов", 21, 1, 1, 0, MakeGuid("A6BCF233-9E32-4ED1-9BC8-B78402B52A5C")),
    Type(L"СП от з.п. рабочих", 22, 0, 1, 0, MakeGuid("86482A8F-9FE3-42AE-8B2C-528A8CE8CC78")),
    Type(L"СП от з.п. машинистов", 22, 1, 1, 0, MakeGuid("ECF15881-3E63-44CD-AA1C-F0FE939EB549")),
    Type(L"Итого по расценке", 23, 0, 1, 0, MakeGuid("1942F3A0-6C65-4E5A-B930-1E8184942C3C")),
    // Documents bring them, on workers' or on machinists' wages as the overhead rows; the master makes none.
    Type(L"Накладные и плановые", 24, 0, 0, 0, MakeGuid("3B4DC703-64B0-4551-99CE-468DD1930AC5")),
    Type(L"Накладные и плановые от з.п. машинистов", 24, 1, 0, 0,
         MakeGuid("A593ED79-5344-48D4-84E0-3F9C5A9EB965")),
};

constexpr TYPE_LINK_ENTRY kLinks[] = {
    {0, {kBase + 2, 0, 0}},  {1, {kBase + 11, 0, 0}}, {1, {kBase + 6, 0, 0}},
    {1, {kBase + 16, 0, 0}}, {2, {kBase + 13, 0, 0}}, {4, {kBase + 19, 0, 0}},
    {4, {kBase + 19, 0, 1}}, {5, {kBase + 18, 0, 0}}, {-1, {0, 0, 0}},
};

} // namespace

void InstallMtsnLineTypes(CLineTypes& lineTypes)
{
    lineTypes.base = kBase;
    lineTypes.types = kTypes;
    lineTypes.typeCount = static_cast<int32_t>(std::size(kTypes));
    lineTypes.columns = kCells.data();
    lineTypes.columnCount = static_cast<int32_t>(std::size(kCells));
    lineTypes.overrides = nullptr;
    lineTypes.overrideCount = 0;
    lineTypes.typeLinks = kLinks;
}
