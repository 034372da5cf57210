#pragma once

#include <cstdint>
#include <exception>

namespace FbAccess {

// Every failure of the client layer. what() and ErrorMessage() give the full message, in ANSI.
class Exception : public std::exception
{
public:
    const char* what() const noexcept override = 0;
    // The "Class::Method" that failed.
    virtual const char* Origin() const noexcept = 0;
    virtual const char* ErrorMessage() const noexcept = 0;
};

// Misuse of the layer: a bad argument, a wrong state, a missing library.
class LogicException : public Exception
{
};

// An engine call failed.
class SQLException : public Exception
{
public:
    virtual int32_t SqlCode() const noexcept = 0;
    virtual int32_t EngineCode() const noexcept = 0;
};

// The type of a value does not fit its column or parameter.
class WrongType : public LogicException
{
};

// The values of SQLException::EngineCode that callers tell apart.
namespace EngineError {
constexpr int32_t InputOutput = 335544344;
constexpr int32_t Network = 335544721;
} // namespace EngineError

} // namespace FbAccess
