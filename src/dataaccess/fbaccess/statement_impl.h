#pragma once

#include "dataaccess/fbaccess/row_impl.h"
#include "dataaccess/fbaccess/transaction_impl.h"

namespace fbaccess_detail {

class StatementImpl final : public Counted<IStatement>
{
public:
    // `transaction` may be null, and `sql` empty.
    StatementImpl(DatabaseImpl* database, TransactionImpl* transaction, const std::string& sql);
    ~StatementImpl() override;

    using IStatement::CursorExecute, IStatement::Execute;
    void Prepare(const std::string& sql) override;
    void Execute(const std::string& sql) override;
    void ExecuteImmediate(const std::string& sql) override;
    void CursorExecute(const std::string& cursor, const std::string& sql) override;
    bool Fetch(RowRef& row) override;
    bool Fetch() override;
    int32_t AffectedRows() override;
    void Close() override;
    const std::string& Sql() const override { return m_sql; }
    FbAccess::StatementType Type() const override { return m_type; }

    DataType ParameterType(int32_t number) override;
    int32_t ParameterSubtype(int32_t number) override;
    int32_t ParameterSize(int32_t number) override;
    int32_t ParameterScale(int32_t number) override;
    int32_t Parameters() override;

    void Plan(std::string& plan) override;
    DatabaseRef DatabasePtr() const override { return Database(); }
    TransactionRef TransactionPtr() const override { return Transaction(); }

    DatabaseImpl* Database() const { return m_database.Get(); }
    TransactionImpl* Transaction() const { return m_transaction.Get(); }
    void AttachDatabase(DatabaseImpl* database);
    void AttachTransaction(TransactionImpl* transaction);
    // These two close the statement first, and unbind it even when that fails.
    void DetachDatabase();
    void DetachTransaction();
    void CursorFree();

private:
    using OwnRow = FbAccess::CountedRef<RowImpl>;

    RowImpl& RowFor(Need need, const char* operation) override;
    RowImpl& ParameterRow(const char* origin) const;

    void RebindRows();
    bool Prepared() const { return m_handle != 0; }
    GDS& RequireGds(const char* origin) const;
    GDS& RequireReadyFor(const std::string& sql, const char* origin) const;
    GDS& RequireExecutable(const char* origin) const;
    GDS& RequireResultSet(const char* origin) const;

    void PrepareAllocated(GDS& gds);
    OwnRow NewRow(size_t variables) const;
    void ReadType(GDS& gds);
    void DescribeResults(GDS& gds);
    void DescribeParameters(GDS& gds);
    void OpenCursor(GDS& gds, const char* origin);
    bool FetchInto(GDS& gds, RowImpl& row, const char* origin);
    RB QueryInfo(const char* origin, char item, int16_t answerSize);

    isc_stmt_handle m_handle = 0;
    Binding<DatabaseImpl, StatementImpl, &DatabaseImpl::AttachStatement, &DatabaseImpl::DetachStatement>
        m_database{this};
    Binding<TransactionImpl, StatementImpl, &TransactionImpl::AttachStatement,
            &TransactionImpl::DetachStatement>
        m_transaction{this};
    OwnRow m_parameters;
    OwnRow m_results;
    bool m_resultSetAvailable = false;
    bool m_cursorOpen = false;
    FbAccess::StatementType m_type = FbAccess::stmtUnknown;
    std::string m_sql;
};

} // namespace fbaccess_detail
