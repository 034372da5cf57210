#pragma once

#include "dataaccess/data_access.h"
#include "dataaccess/fbaccess/fbaccess.h"
#include "platform/com_object.h"

/// One fetched row of a Firebird row set; its values do not change when the row set moves on.
///
/// Scaled integers (NUMERIC, DECIMAL) read through GetInt as their stored integer, and through the other
/// reads divided by their scale. A NULL integer reads 0 through GetDouble, not the default.
class CDBRow_FB final : public ComObject<ErrorInfoFor<IDBRow>, IDBRow>
{
public:
    /// Either may be null.
    CDBRow_FB(FbAccess::RowRef row, ComPtr<IDBRowset> rowset)
        : m_row(std::move(row)), m_rowset(std::move(rowset))
    {
    }

    int32_t STDMETHODCALLTYPE GetInt(int32_t column, int32_t defaultValue) override;
    double STDMETHODCALLTYPE GetDouble(int32_t column, double defaultValue) override;
    /// Texts lose their trailing blanks; dates read as dd.mm.yyyy and times as hh:mm:ss.
    std::string STDMETHODCALLTYPE GetString(int32_t column, const char* defaultValue) override;
    bool STDMETHODCALLTYPE GetDateTime(int32_t column, SYSTEMTIME* value) override;
    ComPtr<IStream> STDMETHODCALLTYPE GetBytes(int32_t column) override;
    /// An integer is VT_I4, or VT_I8 when it does not fit; a date or a time is text. An array column
    /// leaves the VARIANT as it was; a timestamp fails.
    bool STDMETHODCALLTYPE GetVariant(int32_t column, VARIANT* value) override;
    int32_t STDMETHODCALLTYPE GetColumnCount() override;
    std::string STDMETHODCALLTYPE GetColumnName(int32_t column) override;
    /// -1 without a row.
    int32_t STDMETHODCALLTYPE GetColumnType(int32_t column) override;
    bool STDMETHODCALLTYPE IsNull(int32_t column) override;
    HRESULT STDMETHODCALLTYPE GetTransaction(IDBTransaction** transaction) override;
    HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetRowset(IDBRowset** rowset) override;

private:
    bool IsInteger(int32_t number);
    /// The stored value of an integer column, unscaled; 0 for NULL.
    int64_t StoredInteger(int32_t number);
    /// An integer column's value with its scale applied.
    double ScaledInteger(int32_t number);
    bool ReadDouble(int32_t number, double& value);
    bool ReadDateTime(int32_t number, SYSTEMTIME& value);
    std::string ReadString(int32_t number, std::string defaultValue);
    ComPtr<IStream> ReadBytes(int32_t number);

    FbAccess::RowRef m_row;
    ComPtr<IDBRowset> m_rowset;
};
