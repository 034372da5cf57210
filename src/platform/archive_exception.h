#pragma once

#include <exception>

/// A stored document that cannot be read as it stands.
class CArchiveException : public std::exception
{
public:
    enum Cause
    {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        /// Written by a later version than the reader's.
        badSchema = 7,
    };

    explicit CArchiveException(Cause cause) : m_cause(cause) {}

    const char* what() const noexcept override { return "CArchiveException"; }

    Cause m_cause;
};
