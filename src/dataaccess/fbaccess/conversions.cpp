#include "dataaccess/fbaccess/conversions.h"

#include "dataaccess/fbaccess/calendar.h"

#include <cmath>
#include <limits>

namespace fbaccess_detail {
namespace {

constexpr char kOutOfRange[] = "Out of range numeric conversion !";

double FactorOf(int scale)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                              1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // The product of two exact numbers can have more decimals than any column.
    const bool listed = scale <= 0 && -scale < std::ssize(kPowersOfTen);
    return listed ? kPowersOfTen[-scale] : std::pow(kPowersOfTen[1], -scale);
}

template <class Value>
const Value& As(const void* value)
{
    return *static_cast<const Value*>(value);
}

template <class Value>
bool Deliver(void* target, Value value)
{
    *static_cast<Value*>(target) = value;
    return true;
}

template <class Value>
bool Keep(char* stored, Value value)
{
    PutStored(stored, value);
    return true;
}

template <class Integer>
Integer Narrow(int64_t value, const char* origin)
{
    Require(std::in_range<Integer>(value), origin, kOutOfRange);
    return static_cast<Integer>(value);
}

// The value in units of its last decimal. Halves round upward, negative ones too.
double ToUnits(double value, const ScalarFormat& format)
{
    return std::floor(value * format.factor + 0.5);
}

double RoundToScale(double value, const ScalarFormat& format)
{
    return format.IsScaled() ? ToUnits(value, format) / format.factor : value;
}

int64_t ToScaledInteger(double value, const ScalarFormat& format, const char* origin)
{
    constexpr double kLowest = static_cast<double>(std::numeric_limits<int64_t>::min());
    const double units = ToUnits(value, format);
    Require(units >= kLowest && units < -kLowest, origin, kOutOfRange);
    return static_cast<int64_t>(units);
}

bool ReadInteger(int64_t number, const ScalarFormat& format, ValueType valueType, void* value,
                 const char* origin)
{
    switch (valueType) {
    case vtInt16:
        return Deliver(value, Narrow<int16_t>(number, origin));
    case vtInt32:
        return Deliver(value, Narrow<int32_t>(number, origin));
    case vtInt64:
        return Deliver(value, number);
    case vtFloat:
        return Deliver(value, static_cast<float>(static_cast<double>(number) / format.factor));
    case vtDouble:
        return Deliver(value, static_cast<double>(number) / format.factor);
    case vtBool:
        return Deliver(value, number != 0);
    default:
        return false;
    }
}

template <class Integer>
bool WriteInteger(const ScalarFormat& format, char* stored, ValueType valueType, const void* value,
                  const char* origin)
{
    const auto keep = [&](int64_t number) { return Keep(stored, Narrow<Integer>(number, origin)); };
    switch (valueType) {
    case vtInt16:
        return keep(As<int16_t>(value));
    case vtInt32:
        return keep(As<int32_t>(value));
    case vtInt64:
        return keep(As<int64_t>(value));
    case vtFloat:
        return keep(ToScaledInteger(As<float>(value), format, origin));
    case vtDouble:
        return keep(ToScaledInteger(As<double>(value), format, origin));
    case vtBool:
        return keep(As<bool>(value) ? 1 : 0);
    default:
        return false;
    }
}

template <class Value, class Word>
bool ReadMoment(void (*convert)(Value&, Word), const char* stored, void* value)
{
    convert(*static_cast<Value*>(value), LoadStored<std::remove_cvref_t<Word>>(stored));
    return true;
}

template <class Word, class Value>
bool WriteMoment(void (*convert)(Word&, const Value&), char* stored, const void* value)
{
    Word word;
    convert(word, As<Value>(value));
    return Keep(stored, word);
}

} // namespace

ScalarFormat::ScalarFormat(DataType storedType, int scale) : type(storedType), factor(FactorOf(scale)) {}

bool ReadScalar(const ScalarFormat& format, const char* stored, ValueType valueType, void* value,
                const char* origin)
{
    switch (format.type) {
    case DataType::Int16:
        return ReadInteger(LoadStored<int16_t>(stored), format, valueType, value, origin);
    case DataType::Int32:
        return ReadInteger(LoadStored<int32_t>(stored), format, valueType, value, origin);
    case DataType::Int64:
        return ReadInteger(LoadStored<int64_t>(stored), format, valueType, value, origin);
    case DataType::Float:
        return valueType == vtFloat && Deliver(value, LoadStored<float>(stored));
    case DataType::Double:
        return valueType == vtDouble && Deliver(value, RoundToScale(LoadStored<double>(stored), format));
    case DataType::Date:
        return valueType == vtDate && ReadMoment(FromEngineDate, stored, value);
    case DataType::Time:
        return valueType == vtTime && ReadMoment(FromEngineTime, stored, value);
    case DataType::Timestamp:
        return valueType == vtTimestamp && ReadMoment(FromEngineTimestamp, stored, value);
    default:
        return false;
    }
}

bool WriteScalar(const ScalarFormat& format, char* stored, ValueType valueType, const void* value,
                 const char* origin)
{
    switch (format.type) {
    case DataType::Int16:
        return WriteInteger<int16_t>(format, stored, valueType, value, origin);
    case DataType::Int32:
        return WriteInteger<int32_t>(format, stored, valueType, value, origin);
    case DataType::Int64:
        return WriteInteger<int64_t>(format, stored, valueType, value, origin);
    case DataType::Float:
        return valueType == vtFloat && !format.IsScaled() && Keep(stored, As<float>(value));
    case DataType::Double:
        return valueType == vtDouble && Keep(stored, RoundToScale(As<double>(value), format));
    case DataType::Date:
        return valueType == vtDate && WriteMoment(ToEngineDate, stored, value);
    case DataType::Time:
        return valueType == vtTime && WriteMoment(ToEngineTime, stored, value);
    case DataType::Timestamp:
        return valueType == vtTimestamp && WriteMoment(ToEngineTimestamp, stored, value);
    default:
        return false;
    }
}

bool TextToBool(std::string_view text)
{
    constexpr std::string_view kTrueInitials = "tTyY1";
    return !text.empty() && kTrueInitials.find(text.front()) != std::string_view::npos;
}

std::string_view BoolToText(bool value)
{
    return value ? "T" : "F";
}

void WritePadded(char* stored, size_t length, std::string_view text)
{
    std::fill(stored + text.copy(stored, length), stored + length, ' ');
}

void WriteTerminated(char* target, std::string_view text)
{
    target[text.copy(target, text.size())] = '\0';
}

} // namespace fbaccess_detail
