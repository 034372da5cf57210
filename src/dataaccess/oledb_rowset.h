#pragma once

#include "dataaccess/rowset_object.h"
#include "platform/automation.h"
#include "platform/oledb.h"

#include <optional>

class CDBTransaction_OLEDB;

/// The result of a statement of an OLE DB transaction, every column bound with the provider's own type,
/// read one row at a time. Reads never publish error information: a NULL value, a column that is not
/// there or a type without that reading gives the default, false or a null stream.
class CDBRowset_OLEDB final : public CDBRowsetObject
{
public:
    /// Opens the statement on the transaction's session, before its first row. With `rowCount`, counts the
    /// rows through SP_GET_COUNT_BY_SQLSTRING first; a failure to count leaves 0 and is not reported.
    HRESULT Open(const char* sql, CDBTransaction_OLEDB& owner, int32_t* rowCount);

    /// 16-bit and 32-bit integers.
    int32_t STDMETHODCALLTYPE GetInt(int32_t column, int32_t defaultValue) override;
    /// Floating, decimal and numeric values.
    double STDMETHODCALLTYPE GetDouble(int32_t column, double defaultValue) override;
    /// Texts, and dates and times as "5.3.2020" and "9:5:7".
    std::string STDMETHODCALLTYPE GetString(int32_t column, const char* defaultValue) override;
    bool STDMETHODCALLTYPE GetDateTime(int32_t column, SYSTEMTIME* value) override;
    ComPtr<IStream> STDMETHODCALLTYPE GetBytes(int32_t column) override;
    /// A NULL value gives VT_NULL, and so do empty bytes.
    bool STDMETHODCALLTYPE GetVariant(int32_t column, VARIANT* value) override;
    int32_t STDMETHODCALLTYPE GetColumnCount() override;
    std::string STDMETHODCALLTYPE GetColumnName(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnType(int32_t column) override;
    bool STDMETHODCALLTYPE IsNull(int32_t column) override;
    HRESULT STDMETHODCALLTYPE GetTransaction(IDBTransaction** transaction) override;

    HRESULT STDMETHODCALLTYPE MoveFirst() override;
    /// Moving back works where the provider can.
    HRESULT STDMETHODCALLTYPE MoveNext(int32_t skip) override;

private:
    /// The value of one column of the current row.
    struct Cell
    {
        const oledb::BoundColumn& column;
        /// The bound type without DBTYPE_BYREF.
        DBTYPE type;
        DBSTATUS status;
        /// Reached through the pointer of a value bound by reference.
        const BYTE* value;
        DBLENGTH length;

        bool HasValue() const { return status == DBSTATUS_S_OK || status == DBSTATUS_S_TRUNCATED; }
    };

    void FinalRelease() noexcept override;

    /// Null for a column that is not bound.
    std::optional<Cell> CellOf(int32_t column) const;
    std::optional<Variant> VariantOf(const Cell& cell);

    oledb::Command m_command;
    ComPtr<IDBTransaction> m_owner;
};
