#pragma once

#include "dataaccess/fbaccess/errors.h"
#include "dataaccess/fbaccess/sql_types.h"

#include <span>

namespace fbaccess_detail {

constexpr char kRowNotInitialized[] = "The row is not initialized.";

// The variables of a statement or of a fetched row: the engine's descriptor area and the values it points
// to. The engine describes the area, AllocVariables makes room for the values, and then they flow.
//
// What a vtBytes value points to is a std::string_view; one that is read stays valid until the variable
// changes. vtBlob and vtArray values point to an IBlob and an IArray.
class RowImpl final : public Counted<IRow>
{
public:
    RowImpl(int32_t dialect, int32_t variables, DatabaseImpl* database, TransactionImpl* transaction);
    // A row that keeps `statement` alive, and has whatever database and transaction the statement has.
    RowImpl(int32_t dialect, int32_t variables, StatementImpl* statement);
    RowImpl(const RowImpl& other);
    // A copy of a statement's own row, to be handed out.
    RowImpl(const RowImpl& other, StatementImpl* statement);
    ~RowImpl() override;

    bool ColumnUpdated(int32_t number) override;
    bool Updated() override;
    DatabaseRef DatabasePtr() const override;
    TransactionRef TransactionPtr() const override;
    IRow* Clone() override { return new RowImpl(*this); }

    // Throws away all values and makes an undescribed area.
    void Resize(int32_t variables);
    // Gives up the variables that the engine has not described.
    void ShrinkToDescribed();
    void AllocVariables();
    void Rebind(DatabaseImpl* database, TransactionImpl* transaction);
    // Leaves the row not initialized; `full` also forgets the dialect, the database and the transaction.
    void Free(bool full);
    bool MissingValues();
    int32_t AllocatedCount() { return Area()->sqln; }
    XSQLDA* Area() { return m_area.empty() ? nullptr : reinterpret_cast<XSQLDA*>(m_area.data()); }
    std::span<XSQLVAR> Variables();
    XSQLVAR& Variable(int32_t number, const char* origin);
    int32_t Dialect() const { return m_dialect; }

    int32_t FindColumn(std::string_view name);
    bool IsNullValue(int32_t number);
    void SetNullValue(int32_t number);
    // False for NULL.
    bool GetValue(int32_t number, ValueType valueType, void* value);
    void SetValue(int32_t number, ValueType valueType, const void* value);

    RowImpl& RowFor(Need need, const char* operation) override;

private:
    DatabaseImpl* Database() const;
    TransactionImpl* Transaction() const;
    bool ReadBlob(const XSQLVAR& variable, ValueType valueType, void* value) const;
    bool WriteBlob(XSQLVAR& variable, ValueType valueType, const void* value) const;

    // Whole words, so that the area and every value are aligned for the engine.
    std::vector<int64_t> m_area;
    std::vector<int64_t> m_values;
    // A byte for each variable, so that the flags of a usual row need no allocation.
    std::string m_updated;
    int32_t m_dialect;
    DatabaseImpl* m_database = nullptr;
    TransactionImpl* m_transaction = nullptr;
    FbAccess::CountedRef<StatementImpl> m_statement;
};

} // namespace fbaccess_detail
