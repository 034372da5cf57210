#pragma once

// The cells of the cost tables' line kinds and the records of their line types, shared by the master classes
// whose tables lay their lines out alike. A class joins the groups in the order of its kinds: the group of
// kind k is the k-th of its column table.

#include "host/host_values.h"
#include "host/master_protocol.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace LineTypeCells {

// The editor kinds of the cells.
inline constexpr const GUID* kText = &CLSID_TextValue;
inline constexpr GUID kText2Class = MakeGuid("6B23EC2D-8230-11D4-87DE-0050044AA744");
inline constexpr const GUID* kText2 = &kText2Class;
inline constexpr const GUID* kNumber = &CLSID_NumberEditor;
inline constexpr GUID kNumber2Class = MakeGuid("DD2C2514-393E-11D5-A2F3-005004806C81");
inline constexpr const GUID* kNumber2 = &kNumber2Class;
inline constexpr const GUID* kInteger = &CLSID_NumberValue;

struct Borders
{
    int32_t left, top, right, bottom;
};
inline constexpr Borders kFramed{3, 3, 3, 3};
inline constexpr Borders kOpenBottom{3, 3, 3, 0};
inline constexpr Borders kOpenTop{3, 0, 3, 3};
inline constexpr Borders kHeader{6, 6, 6, 6};
inline constexpr Borders kNone{0, 0, 0, 0};

/// Where a cell lies in its row, in percent: most fill the row's height.
struct Place
{
    double left, width, top = 0.0, height = 100.0;
};
constexpr Place kUpperHalf(double left, double width)
{
    return {left, width, 0.0, 50.0};
}
constexpr Place kLowerHalf(double left, double width)
{
    return {left, width, 50.0, 50.0};
}

constexpr COLUMN_RECORD Cell(int32_t field, Place place, const GUID* editor, int32_t format,
                             int32_t alignment, Borders borders, int32_t order = 0,
                             const wchar_t* caption = nullptr)
{
    return {editor,      {format, alignment, borders.left, borders.top, borders.right, borders.bottom},
            place.left,  place.top,
            place.width, place.height,
            field,       caption,
            0,           order};
}
/// Ends a group.
inline constexpr COLUMN_RECORD kEnd{};

// The columns of the table, left to right.
inline constexpr Place kNumberColumn{0, 5};
inline constexpr Place kNameColumn{5, 40};
inline constexpr Place kCodeColumn{45, 10};
inline constexpr Place kUnitColumn{55, 15};
inline constexpr Place kQuantityColumn{70, 10};
inline constexpr Place kUnitCostColumn{80, 10};
inline constexpr Place kCostColumn{90, 10};
inline constexpr Place kCaptionColumn{0, 90};
inline constexpr Place kValueColumn{90, 10};
inline constexpr Place kWholeRow{0, 100};

/// One group of cells, its end included.
template <std::size_t N>
using CellGroup = std::array<COLUMN_RECORD, N>;

/// The groups one after the other, as a column table holds them.
template <std::size_t... N>
constexpr auto JoinCellGroups(const CellGroup<N>&... groups)
{
    std::array<COLUMN_RECORD, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(groups.begin(), groups.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return all;
}

inline constexpr auto kTableHeader = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kText, 0, 1, kHeader, 0, L"№ п/п"),
    Cell(2, kNameColumn, kText, 0, 1, kHeader, 0, L"Наименование объекта строительства"),
    Cell(1, kCodeColumn, kText, 0, 1, kHeader, 0, L"Обоснование"),
    Cell(3, kUnitColumn, kText, 0, 1, kHeader, 0, L"Единица измерения"),
    Cell(4, kQuantityColumn, kText, 0, 1, kHeader, 0, L"Кол."),
    Cell(5, kUnitCostColumn, kText, 0, 1, kHeader, 0,
         L"Стоимость единицы изм. по состоянию на 01.01.2011, тыс. руб.*"),
    Cell(6, kCostColumn, kText, 0, 1, kHeader, 0, L"Стоимость в текущем (прогнозном), тыс. руб."),
    kEnd,
});
/// The row of column numbers.
inline constexpr auto kColumnNumbers = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kInteger, 1, 1, kFramed),
    Cell(2, kNameColumn, kInteger, 1, 1, kFramed),
    Cell(1, kCodeColumn, kInteger, 1, 1, kFramed),
    Cell(3, kUnitColumn, kInteger, 1, 1, kFramed),
    Cell(4, kQuantityColumn, kInteger, 1, 1, kFramed),
    Cell(5, kUnitCostColumn, kInteger, 1, 1, kFramed),
    Cell(6, kCostColumn, kInteger, 1, 1, kFramed),
    kEnd,
});
/// A rate, its texts under the name and the code.
inline constexpr auto kRate = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kText, 0, 1, kFramed),
    Cell(2, kUpperHalf(5, 40), kText, 0, 0, kOpenBottom),
    Cell(1, kUpperHalf(45, 10), kText, 0, 1, kOpenBottom),
    Cell(3, kUnitColumn, kText, 0, 1, kFramed),
    Cell(4, kQuantityColumn, kNumber2, 4, 2, kOpenBottom, 1),
    Cell(5, kUnitCostColumn, kText2, 1, 2, kFramed),
    Cell(6, kCostColumn, kText2, 1, 2, kOpenBottom),
    Cell(8, kLowerHalf(5, 40), kText, 1, 0, kOpenTop),
    Cell(7, kLowerHalf(45, 10), kText, 1, 1, kOpenTop),
    kEnd,
});
inline constexpr auto kTotal = std::to_array<COLUMN_RECORD>({
    Cell(0, kCaptionColumn, kText, 0, 0, kNone),
    Cell(0, kValueColumn, kText2, 1, 2, kNone),
    kEnd,
});
inline constexpr auto kAdditionalSum = std::to_array<COLUMN_RECORD>({
    Cell(0, kCaptionColumn, kText, 0, 0, kNone),
    Cell(0, kValueColumn, kText2, 0, 2, kNone),
    kEnd,
});
inline constexpr auto kFactor = std::to_array<COLUMN_RECORD>({
    Cell(0, kCaptionColumn, kText, 1, 0, kNone),
    Cell(0, kValueColumn, kText2, 1, 2, kNone),
    kEnd,
});
/// A resource of the rate above.
inline constexpr auto kResource = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kText, 0, 1, kFramed),
    Cell(2, kNameColumn, kText, 0, 0, kFramed),
    Cell(1, kCodeColumn, kText, 0, 1, kFramed),
    Cell(3, kUnitColumn, kText, 0, 1, kFramed),
    Cell(4, kQuantityColumn, kNumber, 5, 2, kFramed),
    Cell(5, kUnitCostColumn, kNumber2, 128, 2, kFramed),
    Cell(6, kCostColumn, kText2, 1, 2, kFramed),
    kEnd,
});
inline constexpr auto kTextLine = std::to_array<COLUMN_RECORD>({
    Cell(0, kWholeRow, kText, 0, 0, kNone),
    kEnd,
});
/// An empty line; also a section name and the rates of a bill of quantities, centred.
inline constexpr auto kEmpty = std::to_array<COLUMN_RECORD>({
    Cell(0, kWholeRow, kText, 1, 0, kNone),
    kEnd,
});
inline constexpr auto kCentred = std::to_array<COLUMN_RECORD>({
    Cell(0, kWholeRow, kText, 1, 1, kNone),
    kEnd,
});
inline constexpr auto kMaterial = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kText, 0, 1, kFramed),
    Cell(2, kNameColumn, kText, 0, 0, kFramed),
    Cell(1, kCodeColumn, kText, 0, 1, kFramed),
    Cell(3, kUnitColumn, kText, 0, 1, kFramed),
    Cell(5, kUnitCostColumn, kNumber2, 132, 2, kFramed),
    Cell(6, kCostColumn, kNumber2, 129, 2, kFramed),
    Cell(7, kQuantityColumn, kNumber2, 4, 2, kFramed, 1),
    kEnd,
});
/// A kind that shows no cells.
inline constexpr auto kNoCells = std::to_array<COLUMN_RECORD>({kEnd});
inline constexpr auto kReturnableMaterial = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kText, 0, 1, kFramed),
    Cell(2, kNameColumn, kText, 0, 0, kFramed),
    Cell(1, kCodeColumn, kText, 0, 1, kFramed),
    Cell(3, kUnitColumn, kText, 0, 1, kFramed),
    Cell(4, kQuantityColumn, kText, 5, 2, kFramed),
    Cell(5, kUnitCostColumn, kText, 0, 2, kFramed),
    Cell(6, kCostColumn, kText, 1, 2, kFramed),
    kEnd,
});
inline constexpr auto kReturnableTotal = std::to_array<COLUMN_RECORD>({
    Cell(0, kCaptionColumn, kText, 0, 0, kNone),
    Cell(0, kValueColumn, kText, 1, 2, kNone),
    kEnd,
});
/// Transport, loading and unloading lines show the same cells.
inline constexpr auto kTransport = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kText, 0, 1, kFramed, 3),
    Cell(2, kNameColumn, kText, 0, 0, kFramed, 4),
    Cell(1, kCodeColumn, kText, 0, 1, kFramed, 5),
    Cell(3, kUnitColumn, kText, 0, 1, kFramed, 6),
    Cell(5, kUnitCostColumn, kNumber2, 4, 2, kFramed, 2),
    Cell(6, kCostColumn, kText2, 1, 2, kFramed, 0),
    Cell(7, kQuantityColumn, kNumber2, 4, 2, kFramed, 1),
    kEnd,
});
inline constexpr auto kMachine = std::to_array<COLUMN_RECORD>({
    Cell(0, kNumberColumn, kText, 0, 1, kFramed, 3),
    Cell(2, kNameColumn, kText, 0, 0, kFramed, 4),
    Cell(1, kCodeColumn, kText, 0, 1, kFramed, 5),
    Cell(3, kUnitColumn, kText, 0, 1, kFramed, 6),
    Cell(4, kQuantityColumn, kNumber2, 0, 2, kFramed, 1),
    Cell(5, kUnitCostColumn, kNumber2, 4, 2, kFramed, 2),
    Cell(6, kCostColumn, kText2, 1, 2, kFramed, 0),
    kEnd,
});

/// A line type of a master whose type ids are `base` plus the kind; `display` fills the four display codes.
template <std::size_t N>
constexpr LINE_TYPE_RECORD Type(int32_t base, const wchar_t (&caption)[N], int32_t kind, int32_t variant,
                                int32_t insert, int32_t display, const GUID& typeClass)
{
    LINE_TYPE_RECORD record{};
    static_assert(N <= sizeof(LINE_TYPE_RECORD::wcName) / sizeof(wchar_t));
    for (std::size_t i = 0; i < N; ++i)
        record.wcName[i] = caption[i];
    record.key = {base + kind, 0, variant};
    record.iInsertAllowed = insert;
    for (int32_t& code : record.iReserved)
        code = display;
    record.guidClass = typeClass;
    return record;
}

} // namespace LineTypeCells
