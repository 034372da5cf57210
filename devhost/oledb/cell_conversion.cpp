#include "devhost/oledb/cell_conversion.h"

#include "platform/automation.h"
#include "platform/oledb_row_buffer.h"

#include <cstring>

namespace devhost::oledb_provider {

namespace {

bool IsTextType(DBTYPE type)
{
    return type == DBTYPE_STR || type == DBTYPE_WSTR || type == DBTYPE_BSTR;
}

bool IsBinaryType(DBTYPE type)
{
    return type == DBTYPE_BYTES || type == DBTYPE_IUNKNOWN || type == (DBTYPE_ARRAY | DBTYPE_I1) ||
           type == (DBTYPE_ARRAY | DBTYPE_UI1);
}

/// The scalar types whose codes are also VARIANT types.
bool IsVariantScalar(DBTYPE type)
{
    switch (type) {
    case DBTYPE_I1:
    case DBTYPE_UI1:
    case DBTYPE_I2:
    case DBTYPE_UI2:
    case DBTYPE_I4:
    case DBTYPE_UI4:
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DATE:
    case DBTYPE_BOOL:
    case DBTYPE_DECIMAL:
        return true;
    default:
        return false;
    }
}

std::wstring WideOf(DBTYPE type, const std::vector<BYTE>& bytes)
{
    if (type != DBTYPE_STR)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    const int size = static_cast<int>(bytes.size());
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    std::wstring wide(MultiByteToWideChar(CP_ACP, 0, text, size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::vector<BYTE> BytesOf(DBTYPE type, std::wstring_view text)
{
    if (type != DBTYPE_STR) {
        const auto* first = reinterpret_cast<const BYTE*>(text.data());
        return std::vector<BYTE>(first, first + text.size() * sizeof(wchar_t));
    }
    const int size = static_cast<int>(text.size());
    std::vector<BYTE> ansi(WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr));
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, reinterpret_cast<char*>(ansi.data()),
                        static_cast<int>(ansi.size()), nullptr, nullptr);
    return ansi;
}

BYTE* ScalarPlace(VARIANT& value)
{
    return value.vt == VT_DECIMAL ? reinterpret_cast<BYTE*>(&value.decVal)
                                  : reinterpret_cast<BYTE*>(&value.llVal);
}

bool ToVariant(DBTYPE type, const std::vector<BYTE>& bytes, Variant* value)
{
    if (IsTextType(type)) {
        *value = Variant(std::wstring_view(WideOf(type, bytes)));
    } else if (type == DBTYPE_VARIANT && bytes.size() == sizeof(VARIANT)) {
        *value = Variant(*reinterpret_cast<const VARIANT*>(bytes.data()));
    } else if (IsVariantScalar(type) && bytes.size() == oledb::FixedTypeSize(type)) {
        Variant scalar;
        scalar.vt = type;
        std::memcpy(ScalarPlace(scalar), bytes.data(), bytes.size());
        if (type == DBTYPE_DECIMAL)
            scalar.vt = VT_DECIMAL;
        *value = std::move(scalar);
    } else {
        return false;
    }
    return true;
}

bool FromVariant(const Variant& value, DBTYPE type, std::vector<BYTE>* result)
{
    VARTYPE target = type;
    if (IsTextType(type))
        target = VT_BSTR;
    else if (type == DBTYPE_VARIANT)
        target = value.vt;
    if (!IsTextType(type) && !IsVariantScalar(type) && type != DBTYPE_VARIANT)
        return false;
    Variant converted;
    if (FAILED(VariantChangeType(&converted, const_cast<Variant*>(&value), 0, target)))
        return false;
    if (IsTextType(type)) {
        *result = BytesOf(type, std::wstring_view(converted.bstrVal, SysStringLen(converted.bstrVal)));
    } else if (type == DBTYPE_VARIANT) {
        if (converted.vt == VT_BSTR || (converted.vt & (VT_BYREF | VT_ARRAY)) || converted.vt == VT_UNKNOWN ||
            converted.vt == VT_DISPATCH)
            return false;
        const auto* first = reinterpret_cast<const BYTE*>(static_cast<const VARIANT*>(&converted));
        result->assign(first, first + sizeof(VARIANT));
    } else {
        const BYTE* first = ScalarPlace(converted);
        result->assign(first, first + oledb::FixedTypeSize(type));
    }
    return true;
}

template <class T>
T& At(BYTE* row, DBBYTEOFFSET offset)
{
    return *reinterpret_cast<T*>(row + offset);
}

template <class T>
const T& At(const BYTE* row, DBBYTEOFFSET offset)
{
    return *reinterpret_cast<const T*>(row + offset);
}

DBLENGTH TerminatorSize(DBTYPE type)
{
    return type == DBTYPE_STR ? 1 : type == DBTYPE_WSTR ? sizeof(wchar_t) : 0;
}

/// Copies a text or binary value into room of `room` bytes, terminated for texts; answers the status.
DBSTATUS CopyCut(DBTYPE type, const std::vector<BYTE>& bytes, BYTE* place, DBLENGTH room)
{
    const DBLENGTH terminator = TerminatorSize(type);
    if (room < terminator)
        return DBSTATUS_E_CANTCONVERTVALUE;
    DBLENGTH taken = std::min<DBLENGTH>(bytes.size(), room - terminator);
    taken -= taken % (type == DBTYPE_WSTR ? sizeof(wchar_t) : 1);
    std::memcpy(place, bytes.data(), taken);
    std::memset(place + taken, 0, terminator);
    return taken < bytes.size() ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK;
}

DBSTATUS PlaceValue(DBTYPE type, const std::vector<BYTE>& bytes, const DBBINDING& binding, BYTE* place)
{
    if (type & DBTYPE_BYREF) {
        const DBTYPE base = type & ~DBTYPE_BYREF;
        const DBLENGTH terminator = TerminatorSize(base);
        auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size() + terminator + 1));
        if (!copy)
            return DBSTATUS_E_CANTCREATE;
        std::memcpy(copy, bytes.data(), bytes.size());
        std::memset(copy + bytes.size(), 0, terminator + 1);
        *reinterpret_cast<BYTE**>(place) = copy;
        return DBSTATUS_S_OK;
    }
    switch (type) {
    case DBTYPE_STR:
    case DBTYPE_WSTR:
    case DBTYPE_BYTES:
        return CopyCut(type, bytes, place, binding.cbMaxLen);
    case DBTYPE_BSTR: {
        const std::wstring text = WideOf(DBTYPE_WSTR, bytes);
        *reinterpret_cast<BSTR*>(place) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return DBSTATUS_S_OK;
    }
    case DBTYPE_IUNKNOWN: {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!memory)
            return DBSTATUS_E_CANTCREATE;
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        IStream* stream = nullptr;
        if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
            GlobalFree(memory);
            return DBSTATUS_E_CANTCREATE;
        }
        *reinterpret_cast<IUnknown**>(place) = stream;
        return DBSTATUS_S_OK;
    }
    default:
        break;
    }
    if (type & DBTYPE_ARRAY) {
        SAFEARRAY* array = SafeArrayCreateVector(type & ~DBTYPE_ARRAY, 0, static_cast<ULONG>(bytes.size()));
        if (!array)
            return DBSTATUS_E_CANTCREATE;
        std::memcpy(array->pvData, bytes.data(), bytes.size());
        *reinterpret_cast<SAFEARRAY**>(place) = array;
        return DBSTATUS_S_OK;
    }
    if (type == DBTYPE_VARIANT) {
        *reinterpret_cast<VARIANT*>(place) = *reinterpret_cast<const VARIANT*>(bytes.data());
        return DBSTATUS_S_OK;
    }
    std::memcpy(place, bytes.data(), bytes.size());
    return DBSTATUS_S_OK;
}

/// Whether a value of type `from` has the representation of type `to` already.
bool SameRepresentation(DBTYPE from, DBTYPE to)
{
    const bool sameText =
        (from == DBTYPE_WSTR || from == DBTYPE_BSTR) && (to == DBTYPE_WSTR || to == DBTYPE_BSTR);
    return from == to || sameText || (IsBinaryType(from) && IsBinaryType(to));
}

} // namespace

bool ConvertValue(DBTYPE from, const std::vector<BYTE>& bytes, DBTYPE to, std::vector<BYTE>* result)
{
    if (SameRepresentation(from, to)) {
        *result = bytes;
        return true;
    }
    Variant value;
    return ToVariant(from, bytes, &value) && FromVariant(value, to, result);
}

bool ConvertInPlace(DBTYPE from, std::vector<BYTE>& bytes, DBTYPE to)
{
    if (SameRepresentation(from, to))
        return true;
    std::vector<BYTE> converted;
    if (!ConvertValue(from, bytes, to, &converted))
        return false;
    bytes = std::move(converted);
    return true;
}

DBSTATUS WriteCell(const OleDbColumn& column, const OleDbCell& cell, const DBBINDING& binding, BYTE* row)
{
    DBSTATUS status = DBSTATUS_S_ISNULL;
    DBLENGTH length = 0;
    if (!cell.isNull) {
        std::vector<BYTE> bytes;
        const DBTYPE base = binding.wType & ~DBTYPE_BYREF;
        if (!ConvertValue(column.type, cell.bytes, base, &bytes)) {
            status = DBSTATUS_E_CANTCONVERTVALUE;
        } else if (binding.dwPart & DBPART_VALUE) {
            status = PlaceValue(binding.wType, bytes, binding, row + binding.obValue);
            length = IsTextType(base) || IsBinaryType(base) ? bytes.size() : oledb::FixedTypeSize(base);
        } else {
            status = DBSTATUS_S_OK;
        }
    }
    if (binding.dwPart & DBPART_LENGTH)
        At<DBLENGTH>(row, binding.obLength) = length;
    if (binding.dwPart & DBPART_STATUS)
        At<DBSTATUS>(row, binding.obStatus) = status;
    return status;
}

DBSTATUS ReadCell(const OleDbColumn& column, const DBBINDING& binding, const BYTE* row, OleDbCell* cell)
{
    const DBSTATUS status =
        binding.dwPart & DBPART_STATUS ? At<DBSTATUS>(row, binding.obStatus) : DBSTATUS(DBSTATUS_S_OK);
    *cell = OleDbCell::Null();
    if (status == DBSTATUS_S_ISNULL || status == DBSTATUS_S_IGNORE || status == DBSTATUS_S_DEFAULT)
        return DBSTATUS_S_OK;
    if (status != DBSTATUS_S_OK || !(binding.dwPart & DBPART_VALUE))
        return DBSTATUS_E_BADSTATUS;

    const DBTYPE base = binding.wType & ~DBTYPE_BYREF;
    const BYTE* place = row + binding.obValue;
    if (binding.wType & DBTYPE_BYREF)
        place = At<const BYTE*>(row, binding.obValue);
    const DBLENGTH length = binding.dwPart & DBPART_LENGTH ? At<DBLENGTH>(row, binding.obLength) : 0;
    std::vector<BYTE> bytes;
    if (base == DBTYPE_BSTR) {
        const BSTR text = At<BSTR>(place, 0);
        bytes = BytesOf(DBTYPE_WSTR, std::wstring_view(text ? text : L"", SysStringLen(text)));
    } else if (base == DBTYPE_STR || base == DBTYPE_WSTR || base == DBTYPE_BYTES) {
        bytes.assign(place, place + length);
    } else if (const DBLENGTH size = oledb::FixedTypeSize(base); size != 0 && !(base & DBTYPE_ARRAY)) {
        bytes.assign(place, place + size);
    } else {
        return DBSTATUS_E_CANTCONVERTVALUE;
    }
    cell->isNull = false;
    return ConvertValue(base, bytes, column.type, &cell->bytes) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
}

} // namespace devhost::oledb_provider
