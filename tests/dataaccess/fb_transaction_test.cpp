// Executing SQL through a Firebird transaction: parameters, commits, observers and descriptions.

#include "dataaccess/fbaccess/fbaccess.h"
#include "devhost/firebird_bridge.h"
#include "platform/com_object.h"
#include "tests/dataaccess/consumer_support.h"
#include "tests/support/stream_stub.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class FirebirdExecuteTest : public EmbeddedConsumerTest
{
protected:
    FirebirdExecuteTest()
    {
        RunSql(*m_transaction, "create table t (id integer, n integer, s varchar(20), b blob sub_type 0)");
        m_transaction->Commit(true);
        RunSql(*m_transaction, "insert into t (id, n) values (1, 10)");
        RunSql(*m_transaction, "insert into t (id, n) values (2, 20)");
        m_transaction->Commit(true);
        m_params = QueryAs<IDBQueryParams>(m_transaction);
    }

    std::vector<std::string> Numbers()
    {
        return FirstColumn(*BeginTransaction(*m_consumer), "select n from t order by id");
    }

    ComPtr<IDBQueryParams> m_params;
};

/// A stream that gives one piece and then fails, as a broken file would.
class BrokenStream final : public StreamStub
{
public:
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (m_pieces++ > 0)
            return STG_E_READFAULT;
        std::fill_n(static_cast<char*>(buffer), size, 'x');
        *read = size;
        return S_OK;
    }

private:
    int m_pieces = 0;
};

class Observer final : public ComObject<WithIids<IDBExecuteObserver>>
{
public:
    explicit Observer(HRESULT begin) : m_begin(begin) {}

    HRESULT STDMETHODCALLTYPE SetStatement(const char* sql, IDBTransaction* transaction) override
    {
        calls.push_back(std::string("statement ") + sql + (transaction ? "" : " without transaction"));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Begin() override
    {
        calls.push_back("begin");
        return m_begin;
    }
    HRESULT STDMETHODCALLTYPE End() override
    {
        calls.push_back("end");
        return S_OK;
    }

    std::vector<std::string> calls;

private:
    HRESULT m_begin;
};

TEST_F(EmbeddedConsumerTest, TransactionKeepsItsKind)
{
    const ComPtr<IDBTransaction> chosen = BeginTransaction(*m_consumer, 3, 1, true);
    EXPECT_EQ(chosen->GetProperty("autocommit"), 1);
    EXPECT_EQ(chosen->GetProperty("TYPE"), 3);
    EXPECT_EQ(chosen->GetProperty("Mode"), 1);
    EXPECT_EQ(chosen->GetProperty("AUTO"), 0);
    EXPECT_EQ(chosen->GetProperty(nullptr), 0);
    EXPECT_EQ(chosen->SetProperty("AUTO", 1), E_INVALIDARG);
    EXPECT_EQ(chosen->SetProperty(nullptr, 1), E_POINTER);

    // Kinds outside the table give a read-write snapshot, and keep what was asked for.
    const ComPtr<IDBTransaction> odd = BeginTransaction(*m_consumer, 9, 7, false);
    EXPECT_EQ(odd->GetProperty("TYPE"), 9);
    EXPECT_EQ(odd->GetProperty("MODE"), 7);
    RunSql(*odd, "create table written (id integer)");

    const ComPtr<IDBTransaction> reading = BeginTransaction(*m_consumer, 1, 0, false);
    EXPECT_EQ(reading->Execute("create table refused (id integer)"), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"read-only"));

    const auto support = QueryAs<ISupportErrorInfo>(chosen);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDBQueryParams), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDBRow), S_FALSE);

    ComPtr<IDBDataConsumer> owner;
    EXPECT_EQ(chosen->GetDataConsumer(owner.Put()), S_OK);
    EXPECT_EQ(owner, m_consumer);
    EXPECT_EQ(chosen->GetDataConsumer(nullptr), E_POINTER);
    ComPtr<IDBQueryInfo> info;
    EXPECT_EQ(chosen->GetQueryInfo(info.Put()), E_POINTER);
}

TEST_F(FirebirdExecuteTest, ParametersServeTheNextStatementOnly)
{
    m_params->SetParamString(0, "text");
    m_params->SetParamInt(0, 11);
    RunSql(*m_transaction, "update t set n = ? where id = 1");
    EXPECT_EQ(m_transaction->Execute("update t set n = ? where id = 1"), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"All parameters must be specified."));

    // A row set neither uses nor clears them.
    m_params->SetParamInt(0, 22);
    ComPtr<IDBRowset> rowset;
    EXPECT_EQ(m_transaction->Execute("select n from t where id = ?", rowset.Put()), S_OK);
    EXPECT_EQ(rowset->MoveFirst(), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"All parameters must be specified."));
    RunSql(*m_transaction, "update t set n = ? where id = 2");
    m_transaction->Commit(true);
    EXPECT_THAT(Numbers(), ElementsAre("11", "22"));
}

TEST_F(FirebirdExecuteTest, StreamsTravelInPiecesOfEightyBytes)
{
    const FirebirdBridge& bridge = FirebirdBridge::Embedded();
    bridge.Reset();
    const std::string bytes(200, 'b');
    m_params->SetParamObject(0, StreamOf(bytes).Get());
    RunSql(*m_transaction, "update t set b = ? where id = 1");
    EXPECT_EQ(bridge.Calls("isc_put_segment"), 3);

    bridge.Reset();
    const ComPtr<IDBRowset> rowset = Select(*m_transaction, "select b from t where id = 1");
    EXPECT_EQ(BytesOf(rowset->GetBytes(0).Get()), bytes);
    EXPECT_GE(bridge.Calls("isc_get_segment"), 3);
}

TEST_F(FirebirdExecuteTest, BrokenStreamStoresNothing)
{
    m_params->SetParamInt(0, 3);
    m_params->SetParamObject(1, MakeCom<BrokenStream>().Get());
    EXPECT_EQ(m_transaction->Execute("insert into t (id, b) values (?, ?)"), STG_E_READFAULT);
    EXPECT_EQ(QueryAs<IDBDataConsumerInfo>(m_consumer)->GetBlobCount(), 0);
    EXPECT_THAT(FirstColumn(*m_transaction, "select count(*) from t"), ElementsAre("2"));

    // The parameters stay for another try; an object without a stream binds nothing.
    m_params->SetParamObject(1, MakeCom<Observer>(S_OK).Get());
    EXPECT_EQ(m_transaction->Execute("insert into t (id, b) values (?, ?)"), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"All parameters must be specified."));
}

// A failed execution keeps its parameters for another try, a stream among them, which must then give its
// bytes again rather than the nothing left after the first reading.
TEST_F(FirebirdExecuteTest, AStreamKeptAfterAFailureGivesItsBytesAgain)
{
    RunSql(*m_transaction, "alter table t add constraint positive_id check (id > 0)");
    m_transaction->Commit(true);
    const std::string bytes(100, 'p');
    m_params->SetParamInt(0, -3);
    m_params->SetParamObject(1, StreamOf(bytes).Get());
    EXPECT_EQ(m_transaction->Execute("insert into t (id, b) values (?, ?)"), E_FAIL);

    m_params->SetParamInt(0, 3);
    EXPECT_EQ(m_transaction->Execute("insert into t (id, b) values (?, ?)"), S_OK) << ThreadErrorText();
    const ComPtr<IDBRowset> rowset = Select(*m_transaction, "select b from t where id = 3");
    EXPECT_EQ(BytesOf(rowset->GetBytes(0).Get()), bytes);
}

TEST_F(FirebirdExecuteTest, RollbackKeepsTheTransactionAndCommitEndsIt)
{
    const ComPtr<IDBTransaction> work = BeginTransaction(*m_consumer, 1, 1, false);
    RunSql(*work, "delete from t");
    EXPECT_EQ(work->Rollback(), S_OK);
    EXPECT_THAT(FirstColumn(*work, "select n from t order by id"), ElementsAre("10", "20"));

    RunSql(*work, "delete from t where id = 2");
    EXPECT_EQ(work->Commit(true), S_OK);
    RunSql(*work, "delete from t where id = 1");
    EXPECT_EQ(work->Commit(false), S_OK);
    EXPECT_EQ(work->Execute("delete from t"), E_FAIL);
    EXPECT_EQ(work->Commit(false), E_FAIL);
    EXPECT_THAT(Numbers(), ElementsAre());
}

TEST_F(FirebirdExecuteTest, ReleaseCommitsOnlyWithAutoCommit)
{
    // The engine commits each statement of an automatic-commit transaction; the others wait for their end.
    RunSql(*BeginTransaction(*m_consumer, 1, 1, true), "update t set n = 11 where id = 1");
    RunSql(*BeginTransaction(*m_consumer, 1, 1, false), "update t set n = 21 where id = 2");
    EXPECT_THAT(Numbers(), ElementsAre("11", "20"));

    ComPtr<IDBTransaction> asked = BeginTransaction(*m_consumer, 1, 1, false);
    EXPECT_EQ(asked->SetProperty("AutoCommit", 1), S_OK);
    RunSql(*asked, "update t set n = 22 where id = 2");
    EXPECT_THAT(Numbers(), ElementsAre("11", "20"));
    asked = nullptr;
    EXPECT_THAT(Numbers(), ElementsAre("11", "22"));
}

TEST_F(FirebirdExecuteTest, ObserverSeesEachRowSetOpened)
{
    const auto watching = MakeCom<Observer>(S_OK);
    ComPtr<IDBRowset> rowset;
    EXPECT_EQ(m_transaction->Execute("select n from t", rowset.Put(), nullptr, nullptr, watching.Get()),
              S_OK);
    EXPECT_THAT(watching->calls, ElementsAre("statement select n from t", "begin", "end"));

    // One that refuses to begin is told no more, and the row set opens all the same.
    const auto refusing = MakeCom<Observer>(E_ABORT);
    EXPECT_EQ(m_transaction->Execute("select n from t", rowset.Put(), nullptr, nullptr, refusing.Get()),
              S_OK);
    EXPECT_THAT(refusing->calls, ElementsAre("statement select n from t", "begin"));
    EXPECT_EQ(rowset->MoveFirst(), S_OK);

    const auto failing = MakeCom<Observer>(S_OK);
    EXPECT_EQ(m_transaction->Execute("select nothing from t", rowset.Put(), nullptr, nullptr, failing.Get()),
              E_FAIL);
    EXPECT_THAT(failing->calls, ElementsAre("statement select nothing from t", "begin", "end"));
    EXPECT_EQ(m_transaction->Execute(nullptr, rowset.Put()), E_POINTER);
}

TEST_F(FirebirdExecuteTest, DescribesTheLastStatement)
{
    RunSql(*m_transaction, "update t set n = n + 1");
    ComPtr<IDBQueryInfo> info;
    ASSERT_EQ(m_transaction->GetQueryInfo(info.Put()), S_OK);
    EXPECT_EQ(info->GetStatementType(), FbAccess::stmtUpdate);
    EXPECT_EQ(info->GetColumnCount(), 0);
    EXPECT_EQ(info->GetAffectedRows(), 2);
    EXPECT_EQ(info->GetSql(), "update t set n = n + 1");

    ComPtr<IDBRowset> rowset;
    EXPECT_EQ(m_transaction->Execute("select id as number, cast(n as numeric(9,2)) as amount, b from t",
                                     rowset.Put()),
              S_OK);
    ASSERT_EQ(m_transaction->GetQueryInfo(info.Put()), S_OK);
    EXPECT_EQ(info->GetStatementType(), FbAccess::stmtSelect);
    ASSERT_EQ(info->GetColumnCount(), 3);
    EXPECT_EQ(info->GetColumnAlias(0), "NUMBER");
    EXPECT_EQ(info->GetColumnName(0), "ID");
    EXPECT_EQ(info->GetColumnTable(0), "T");
    EXPECT_EQ(info->GetColumnType(0), dctInt32);
    EXPECT_EQ(info->GetColumnSqlType(1), static_cast<int32_t>(FbAccess::DataType::Int32));
    EXPECT_EQ(info->GetColumnScale(1), 2);
    EXPECT_EQ(info->GetColumnType(1), dctInt32);
    EXPECT_EQ(info->GetColumnType(2), dctBinary);

    // Numbers outside the description read as nothing.
    for (const int32_t column : {-1, 3, INT32_MAX}) {
        EXPECT_EQ(info->GetColumnName(column), "");
        EXPECT_EQ(info->GetColumnSize(column), 0);
        EXPECT_EQ(info->GetColumnType(column), dctUnknown);
    }

    // A failed statement keeps the last description.
    EXPECT_EQ(m_transaction->Execute("update nowhere set n = 1"), E_FAIL);
    ComPtr<IDBQueryInfo> kept;
    ASSERT_EQ(m_transaction->GetQueryInfo(kept.Put()), S_OK);
    EXPECT_EQ(kept, info);

    // The row set's own description is new on every call.
    ComPtr<IDBQueryInfo> fresh;
    EXPECT_EQ(rowset->GetQueryInfo(fresh.Put()), S_OK);
    EXPECT_NE(fresh, info);
    EXPECT_EQ(fresh->GetColumnCount(), 3);

    // A selection for update is not described as one.
    ComPtr<IDBRowset> locking;
    EXPECT_EQ(m_transaction->Execute("select n from t for update", locking.Put()), S_OK);
    ComPtr<IDBQueryInfo> update;
    ASSERT_EQ(m_transaction->GetQueryInfo(update.Put()), S_OK);
    EXPECT_EQ(update->GetStatementType(), FbAccess::stmtSelectForUpdate);
    EXPECT_EQ(update->GetColumnCount(), 0);
}

} // namespace
