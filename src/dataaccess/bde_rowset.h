#pragma once

#include "dataaccess/bde_engine.h"
#include "dataaccess/heap_buffer.h"
#include "dataaccess/rowset_object.h"
#include "platform/automation.h"

#include <optional>
#include <vector>

class CDBDataConsumer_BDE;

/// A scrollable view of one BDE cursor; MoveNext also moves back. Every read fetches the current record
/// anew, and a failed read answers its neutral value without error information. Texts of a table in the
/// DOS code page are converted to the Windows one.
class CDBRowset_BDE final : public CDBRowsetObject
{
public:
    /// Takes over the statement and the cursor, unless it refuses them at once (E_POINTER for a null text
    /// or consumer, E_INVALIDARG for a null handle); OwnsHandles tells. Then reads the cursor's fields and
    /// record count.
    HRESULT Init(BdeStatement statement, BdeCursor cursor, const char* sql, CDBDataConsumer_BDE* consumer);
    bool OwnsHandles() const { return m_cursor != nullptr; }
    int32_t RecordCount() const { return m_recordCount; }

    int32_t STDMETHODCALLTYPE GetInt(int32_t column, int32_t defaultValue) override;
    double STDMETHODCALLTYPE GetDouble(int32_t column, double defaultValue) override;
    std::string STDMETHODCALLTYPE GetString(int32_t column, const char* defaultValue) override;
    /// A NULL date or time gives true and an all-zero record.
    bool STDMETHODCALLTYPE GetDateTime(int32_t column, SYSTEMTIME* value) override;
    /// A blob, followed by one zero byte.
    ComPtr<IStream> STDMETHODCALLTYPE GetBytes(int32_t column) override;
    /// A NULL value gives the empty value of the column's type (VT_NULL for a blob). The caller's value is
    /// cleared once the record is read, also for a type without a VARIANT, which answers false.
    bool STDMETHODCALLTYPE GetVariant(int32_t column, VARIANT* value) override;
    int32_t STDMETHODCALLTYPE GetColumnCount() override;
    std::string STDMETHODCALLTYPE GetColumnName(int32_t column) override;
    int32_t STDMETHODCALLTYPE GetColumnType(int32_t column) override;
    bool STDMETHODCALLTYPE IsNull(int32_t column) override;
    HRESULT STDMETHODCALLTYPE GetTransaction(IDBTransaction** transaction) override;

    HRESULT STDMETHODCALLTYPE MoveFirst() override;
    /// A negative count moves back by count + 1 records: -1 stays.
    HRESULT STDMETHODCALLTYPE MoveNext(int32_t skip) override;

private:
    /// The current record and one field of it.
    struct FieldRead
    {
        const DBI_FIELD_DESC& field;
        CHeapBuffer2 record;
        CHeapBuffer2 value;
        bool blank;
    };
    enum class Position
    {
        Start = 0,
        Moved = 1,
        End = 3,
    };

    void FinalRelease() noexcept override;

    const DBI_FIELD_DESC* Field(int32_t column) const;
    /// Throws ECOMError.
    FieldRead ReadField(int32_t column) const;
    /// The bytes of a blob field with one zero byte after them.
    CHeapBuffer ReadBlob(FieldRead& read, int32_t column) const;
    std::string TextOf(const FieldRead& read) const;
    std::string FromTableCodePage(const char* text) const;
    std::optional<Variant> VariantOf(FieldRead& read, int32_t column) const;

    ComPtr<IDBDataConsumer> m_consumer;
    BdeDatabase m_database = nullptr;
    BdeStatement m_statement = nullptr;
    BdeCursor m_cursor = nullptr;
    DBI_CURSOR_PROPS m_properties{};
    std::vector<DBI_FIELD_DESC> m_fields;
    Position m_position = Position::Start;
    std::string m_sql;
    int32_t m_recordCount = 0;
};
