#pragma once

// Value conversions that every back end's rows share.

#include "common/text.h"
#include "platform/automation.h"

#include <cstddef>
#include <string>

/// The statement that asks the database's own SP_GET_COUNT_BY_SQLSTRING for the number of rows of `sql`.
std::string CountingQuery(const std::string& sql);

/// A stream over a copy of the bytes, in one fixed block of global memory that the stream frees. Null
/// when there are no bytes, or no memory for them.
ComPtr<IStream> StreamOverCopy(const void* bytes, std::size_t size);

/// A BSTR value made from Windows-1251 text by the thread's ANSI code page.
Variant TextVariant(AnsiView text);

/// Clears the caller's VARIANT and moves `value` into it. Throws ECOMError for a null target or when the
/// old value cannot be cleared.
void PutVariant(VARIANT* target, Variant value);

/// The SYSTEMTIME fields that a date or a time column fills. Others stay as they are.
void PutDate(SYSTEMTIME& target, int year, int month, int day);
void PutTime(SYSTEMTIME& target, int hour, int minute, int second);
