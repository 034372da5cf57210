#pragma once

#include "dataaccess/fbaccess/detail.h"

#include <cstdarg>
#include <string>

namespace fbaccess_detail {

class EngineStatus;

// The program's side of a value that is read or set.
enum ValueType : int32_t
{
    vtArray,
    vtBlob,
    vtDate,
    vtTime,
    vtTimestamp,
    vtString,
    vtInt16,
    vtInt32,
    vtInt64,
    vtFloat,
    vtDouble,
    vtBool,
    vtDBKey,
    vtBytes,
};

// The texts of an exception.
class ExceptionBase
{
protected:
    // Writes the header for `kind`, the origin and the message (which may be null), and a blank line.
    void Compose(const char* kind, const std::string& origin, const char* message);
    // The same with a printf format; the message is cut to 1023 characters.
    void ComposeFormatted(const char* kind, const std::string& origin, const char* format, va_list arguments);

    std::string m_origin;
    std::string m_message;
};

template <class Public>
class ExceptionWithTexts : public Public, public ExceptionBase
{
public:
    const char* what() const noexcept override { return m_message.c_str(); }
    const char* Origin() const noexcept override { return m_origin.c_str(); }
    const char* ErrorMessage() const noexcept override { return what(); }
};

class LogicExceptionImpl : public ExceptionWithTexts<FbAccess::LogicException>
{
public:
    LogicExceptionImpl() = default;
    LogicExceptionImpl(const std::string& origin, const char* format, ...);
};

class SQLExceptionImpl : public ExceptionWithTexts<FbAccess::SQLException>
{
public:
    SQLExceptionImpl() = default;
    SQLExceptionImpl(const EngineStatus& status, const std::string& origin, const char* format, ...);
    // `message` is a plain text here, not a format.
    SQLExceptionImpl(int32_t sqlCode, int32_t engineCode, const std::string& origin, const char* message);

    int32_t SqlCode() const noexcept override { return m_sqlCode; }
    int32_t EngineCode() const noexcept override { return m_engineCode; }

private:
    int32_t m_sqlCode = 0;
    int32_t m_engineCode = 0;
};

class WrongTypeImpl : public ExceptionWithTexts<FbAccess::WrongType>
{
public:
    WrongTypeImpl() = default;
    WrongTypeImpl(const std::string& origin, int sqlType, ValueType valueType, const char* format, ...);
};

constexpr char kNoDatabase[] = "No Database is attached.";
constexpr char kNoTransaction[] = "No Transaction is attached.";

[[noreturn]] void ThrowLogic(const std::string& origin, const char* message);

// A precondition: throws LogicException unless it holds.
template <class Condition>
void Require(const Condition& condition, const char* origin, const char* message)
{
    if (!condition) [[unlikely]]
        ThrowLogic(origin, message);
}

// The lists in which a database or a transaction keeps the objects attached to it. A null object is the
// caller's fault, said with `message`; detaching an object that is not listed does nothing.
template <class Object>
void AddToList(std::vector<Object*>& list, Object* object, const char* origin, const char* message)
{
    Require(object, origin, message);
    list.push_back(object);
}

template <class Object>
void RemoveFromList(std::vector<Object*>& list, const Object* object, const char* origin, const char* message)
{
    Require(object, origin, message);
    if (const auto found = std::ranges::find(list, object); found != list.end())
        list.erase(found);
}

} // namespace fbaccess_detail
