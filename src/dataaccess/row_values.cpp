#include "dataaccess/row_values.h"

#include <cstring>

std::string CountingQuery(const std::string& sql)
{
    return "select * from SP_GET_COUNT_BY_SQLSTRING(" + QuoteSqlString(sql) + ")";
}

ComPtr<IStream> StreamOverCopy(const void* bytes, std::size_t size)
{
    if (size == 0)
        return nullptr;
    const HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
    if (!block)
        return nullptr;
    std::memcpy(block, bytes, size);
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.Put()))) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

Variant TextVariant(AnsiView text)
{
    return Variant(std::wstring_view(ToWide(text)));
}

void PutVariant(VARIANT* target, Variant value)
{
    ThrowIfFailed(VariantClear(&Deref(target)));
    *target = value.Detach();
}

void PutDate(SYSTEMTIME& target, int year, int month, int day)
{
    target.wYear = static_cast<WORD>(year);
    target.wMonth = static_cast<WORD>(month);
    target.wDay = static_cast<WORD>(day);
}

void PutTime(SYSTEMTIME& target, int hour, int minute, int second)
{
    target.wHour = static_cast<WORD>(hour);
    target.wMinute = static_cast<WORD>(minute);
    target.wSecond = static_cast<WORD>(second);
}
