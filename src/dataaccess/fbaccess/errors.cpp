#include "dataaccess/fbaccess/errors.h"

#include "dataaccess/fbaccess/engine_status.h"
#include "dataaccess/fbaccess/sql_types.h"

#include <cstdio>

namespace fbaccess_detail {
namespace {

constexpr size_t kMessageBufferSize = 1024;

const char* NameOf(ValueType type)
{
    static constexpr const char* kNames[] = {"Array",       "Blob",    "Date",    "Time",    "Timestamp",
                                             "std::string", "int16_t", "int32_t", "int64_t", "float",
                                             "double",      "bool",    "DBKey",   "int8_t"};
    return static_cast<size_t>(type) < std::size(kNames) ? kNames[type] : "";
}

} // namespace

void ExceptionBase::Compose(const char* kind, const std::string& origin, const char* message)
{
    m_origin = origin;
    m_message = std::string("*** FbAccess::") + kind + " ***\n";
    if (!origin.empty())
        m_message += "Context: " + origin + "\n";
    if (message && *message)
        m_message += std::string("Message: ") + message + "\n";
    m_message += "\n";
}

void ExceptionBase::ComposeFormatted(const char* kind, const std::string& origin, const char* format,
                                     va_list arguments)
{
    char message[kMessageBufferSize] = {};
    if (format)
        std::vsnprintf(message, sizeof message, format, arguments);
    Compose(kind, origin, message);
}

LogicExceptionImpl::LogicExceptionImpl(const std::string& origin, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ComposeFormatted("LogicException", origin, format, arguments);
    va_end(arguments);
}

SQLExceptionImpl::SQLExceptionImpl(const EngineStatus& status, const std::string& origin, const char* format,
                                   ...)
    : m_sqlCode(status.SqlCode()), m_engineCode(status.EngineCode())
{
    va_list arguments;
    va_start(arguments, format);
    ComposeFormatted("SQLException", origin, format, arguments);
    va_end(arguments);
    m_message += status.ErrorMessage();
}

SQLExceptionImpl::SQLExceptionImpl(int32_t sqlCode, int32_t engineCode, const std::string& origin,
                                   const char* message)
    : m_sqlCode(sqlCode), m_engineCode(engineCode)
{
    Compose("Exception", origin, message);
}

WrongTypeImpl::WrongTypeImpl(const std::string& origin, int sqlType, ValueType valueType, const char* format,
                             ...)
{
    va_list arguments;
    va_start(arguments, format);
    ComposeFormatted("WrongType", origin, format, arguments);
    va_end(arguments);
    const SqlType* type = FindSqlType(sqlType);
    m_message += std::string(type ? type->name : "") + "  and  " + NameOf(valueType) + "\n";
}

void ThrowLogic(const std::string& origin, const char* message)
{
    throw LogicExceptionImpl(origin, "%s", message);
}

} // namespace fbaccess_detail
