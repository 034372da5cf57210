#include "devhost/bde/tables.h"

#include "devhost/bde/standin_control.h"

#include <cstring>

namespace bde_standin {

namespace {

template <class T>
Value Of(T value)
{
    return {false, std::string(reinterpret_cast<const char*>(&value), sizeof(T))};
}

Value Null()
{
    return {};
}

Value Text(const std::string& text, size_t length)
{
    std::string bytes = text;
    bytes.resize(length, '\0');
    return {false, bytes};
}

Value Blob(const std::string& bytes)
{
    return {false, bytes};
}

Value Date(int year, int month, int day)
{
    return Of<BdeDate>(year * 10000 + month * 100 + day);
}

Value Time(int hour, int minute, int second, int milliseconds)
{
    return Of<BdeTime>(((hour * 60 + minute) * 60 + second) * 1000 + milliseconds);
}

/// A decimal of the stand-in's form from its digits ("125" with 1 place is 12.5).
Value Decimal(const std::string& digits, int places, bool negative)
{
    std::string bytes(18, '\0');
    bytes[0] = static_cast<char>(digits.size());
    bytes[1] = static_cast<char>(places | (negative ? 0x80 : 0));
    for (size_t i = 0; i < digits.size(); ++i) {
        const int digit = digits[i] - '0';
        bytes[2 + i / 2] = static_cast<char>(bytes[2 + i / 2] | (i % 2 == 0 ? digit << 4 : digit));
    }
    return {false, bytes};
}

std::string Oem(const std::string& text)
{
    std::string oem(text.size(), '\0');
    CharToOemBuffA(text.data(), oem.data(), static_cast<DWORD>(text.size()));
    return oem;
}

constexpr uint16_t kNameLength = 21;
constexpr uint16_t kOddType = 99;

std::vector<Table> MakeTables()
{
    Table items{"ITEMS",
                1251,
                {{"NAME", bftString, 0, kNameLength},
                 {"BORN", bftDate, 0, 4},
                 {"NOTE", bftBlob, kBdeMemoSubtype, 4},
                 {"PHOTO", bftBlob, 2, 4},
                 {"ACTIVE", bftBoolean, 0, 2},
                 {"SMALL", bftInt16, 0, 2},
                 {"COUNT", bftInt32, 0, 4},
                 {"PRICE", bftFloat, 0, 8},
                 {"AMOUNT", bftBcd, 0, 18},
                 {"RAW", bftBytes, 0, 4},
                 {"START", bftTime, 0, 4},
                 {"STAMP", bftTimestamp, 0, 8},
                 {"PORT", bftUInt16, 0, 2},
                 {"BIG", bftUInt32, 0, 4},
                 {"ODD", kOddType, 0, 4}},
                {}};
    items.rows.push_back({Text("Кирпич", kNameLength), Date(2020, 3, 5), Blob("Примечание"),
                          Blob(std::string("\x01\x02\x00\x03", 4)), Of<int16_t>(1), Of<int16_t>(-5),
                          Of<int32_t>(123456), Of<double>(-2.7), Decimal("125", 1, false),
                          Blob(std::string("\xDE\xAD\xBE\xEF", 4)), Time(13, 45, 30, 250), Of<double>(1.5),
                          Of<uint16_t>(65535), Of<uint32_t>(3000000000u), Of<int32_t>(9)});
    items.rows.push_back(std::vector<Value>(items.fields.size(), Null()));
    items.rows.push_back({Text("Щебень", kNameLength), Date(1999, 12, 31), Blob(""), Blob("\x7F"),
                          Of<int16_t>(0), Of<int16_t>(32767), Of<int32_t>(-7), Of<double>(3.0),
                          Decimal("25", 2, true), Blob(std::string(4, '\0')), Time(0, 0, 1, 0), Of<double>(0),
                          Of<uint16_t>(1), Of<uint32_t>(7), Of<int32_t>(0)});

    Table dos{
        "DOSITEMS", 866, {{"NAME", bftString, 0, kNameLength}, {"NOTE", bftBlob, kBdeMemoSubtype, 4}}, {}};
    dos.rows.push_back({Text(Oem("Рабочий"), kNameLength), Blob(Oem("Смена"))});

    Table empty{"EMPTY", 1251, {{"NAME", bftString, 0, kNameLength}}, {}};
    return {items, dos, empty};
}

} // namespace

uint16_t Table::RecordSize() const
{
    return static_cast<uint16_t>(FieldOffset(fields.size()));
}

size_t Table::FieldOffset(size_t field) const
{
    size_t offset = sizeof(int32_t);
    for (size_t i = 0; i < field; ++i)
        offset += 1 + fields[i].length;
    return offset;
}

const std::vector<Table>& Tables()
{
    static const std::vector<Table> tables = MakeTables();
    return tables;
}

const Table* FindTable(const std::string& name)
{
    for (const Table& table : Tables()) {
        if (_stricmp(table.name.c_str(), name.c_str()) == 0)
            return &table;
    }
    return nullptr;
}

} // namespace bde_standin
