// Walking and counting the result of a Firebird statement.

#include "tests/dataaccess/consumer_support.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class FirebirdRowsetTest : public EmbeddedConsumerTest
{
protected:
    FirebirdRowsetTest()
    {
        RunSql(*m_transaction, "create table t (id integer, s varchar(20))");
        m_transaction->Commit(true);
        for (const char* insert : {"insert into t values (1, 'one')", "insert into t values (2, 'it''s')",
                                   "insert into t values (3, 'x')", "insert into t values (4, 'y')",
                                   "insert into t values (5, 'z')"})
            RunSql(*m_transaction, insert);
    }

    ComPtr<IDBRowset> Open(const char* sql, int32_t* count = nullptr)
    {
        ComPtr<IDBRowset> rowset;
        const HRESULT result = m_transaction->Execute(sql, rowset.Put(), count);
        EXPECT_EQ(result, S_OK) << ThreadErrorText();
        return rowset;
    }
};

TEST_F(FirebirdRowsetTest, MovesForwardAndBackToTheStart)
{
    const ComPtr<IDBRowset> rowset = Open("select id from t order by id");
    ASSERT_NE(rowset, nullptr);

    // Nothing is current before the first move.
    ComPtr<IDBRow> row;
    EXPECT_EQ(rowset->GetRow(row.Put()), E_FAIL);
    EXPECT_EQ(ThreadErrorText(), L"Не установлена текущая запись!");
    EXPECT_EQ(rowset->GetInt(0, -1), -1);
    EXPECT_EQ(ThreadErrorText(), L"Не установлена текущая запись!");
    EXPECT_EQ(rowset->MoveNext(0), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"No statement has been executed"));

    EXPECT_EQ(rowset->MoveFirst(), S_OK);
    EXPECT_EQ(rowset->GetInt(0, 0), 1);
    EXPECT_EQ(rowset->MoveNext(0), S_OK);
    EXPECT_EQ(rowset->GetInt(0, 0), 2);
    EXPECT_EQ(rowset->MoveNext(-1), S_OK);
    EXPECT_EQ(rowset->GetInt(0, 0), 2);
    EXPECT_EQ(rowset->MoveFirst(), S_OK);
    EXPECT_EQ(rowset->MoveNext(2), S_OK);
    EXPECT_EQ(rowset->GetInt(0, 0), 4);
    EXPECT_EQ(rowset->MoveNext(1), kEndOfRowset);
    EXPECT_EQ(rowset->GetRow(row.Put()), E_FAIL);
    EXPECT_EQ(rowset->MoveNext(0), kEndOfRowset);

    EXPECT_EQ(rowset->MoveFirst(), S_OK);
    EXPECT_EQ(rowset->GetInt(0, 0), 1);
    EXPECT_EQ(rowset->GetRow(nullptr), E_POINTER);
}

TEST_F(FirebirdRowsetTest, EmptyResultEndsAtOnce)
{
    const ComPtr<IDBRowset> rowset = Open("select id from t where id > 100");
    EXPECT_EQ(rowset->MoveFirst(), kEndOfRowset);
    ComPtr<IDBRow> row;
    EXPECT_EQ(rowset->GetRow(row.Put()), E_FAIL);
    EXPECT_EQ(ThreadErrorText(), L"Не установлена текущая запись!");
    EXPECT_EQ(rowset->GetColumnCount(), 0);
    EXPECT_TRUE(rowset->IsNull(0));
}

TEST_F(FirebirdRowsetTest, ReadsThroughItsOwnRowToo)
{
    const ComPtr<IDBRowset> rowset = Open("select id, s from t where id = 2");
    ASSERT_EQ(rowset->MoveFirst(), S_OK);
    EXPECT_EQ(rowset->GetColumnCount(), 2);
    EXPECT_EQ(rowset->GetColumnName(1), "S");
    EXPECT_EQ(rowset->GetColumnType(1), dctText);
    EXPECT_EQ(rowset->GetString(1, ""), "it's");
    EXPECT_EQ(rowset->GetDouble(0, 0), 2.0);
    EXPECT_FALSE(rowset->IsNull(0));

    ComPtr<IDBRowset> self;
    EXPECT_EQ(rowset->GetRowset(self.Put()), S_OK);
    EXPECT_EQ(self, rowset);
    ComPtr<IDBTransaction> owner;
    EXPECT_EQ(rowset->GetTransaction(owner.Put()), S_OK);
    EXPECT_EQ(owner, m_transaction);
}

TEST_F(FirebirdRowsetTest, CountsBySelectingWhenTheDatabaseCannot)
{
    int32_t count = -1;
    EXPECT_NE(Open("select id from t where id > 1", &count), nullptr);
    EXPECT_EQ(count, 4);

    // A statement that needs parameters can be prepared, not counted.
    EXPECT_NE(Open("select id from t where id > ?", &count), nullptr);
    EXPECT_EQ(count, 0);

    ComPtr<IDBRowset> rowset;
    count = -1;
    EXPECT_EQ(m_transaction->Execute("select nothing from t", rowset.Put(), &count), E_FAIL);
    EXPECT_EQ(count, 0);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"NOTHING"));

    count = -1;
    EXPECT_EQ(m_transaction->Execute("", rowset.Put(), &count), E_INVALIDARG);
    EXPECT_EQ(count, -1);
}

TEST_F(FirebirdRowsetTest, CountingRunsNoStatementThatChangesData)
{
    int32_t count = -1;
    const ComPtr<IDBRowset> rowset = Open("update t set id = id + 10", &count);
    EXPECT_EQ(count, 0);
    EXPECT_THAT(FirstColumn(*m_transaction, "select min(id) from t"), ElementsAre("1"));

    // Opened as a row set, such a statement runs once, when the row set is moved to its start.
    EXPECT_EQ(rowset->MoveFirst(), E_FAIL);
    EXPECT_THAT(FirstColumn(*m_transaction, "select min(id) from t"), ElementsAre("11"));
}

TEST_F(FirebirdRowsetTest, CountsThroughTheDatabaseProcedure)
{
    // The procedure answers only for the text it expects, so the count tells that it got the text whole.
    RunSql(*m_transaction,
           "create procedure SP_GET_COUNT_BY_SQLSTRING (SQL varchar(200)) returns (N integer) as "
           "begin n = case when sql = 'select id from t where s = ''it''''s''' then 41 else -1 end; "
           "suspend; end");
    m_transaction->Commit(true);

    int32_t count = 0;
    EXPECT_NE(Open("select id from t where s = 'it''s'", &count), nullptr);
    EXPECT_EQ(count, 41);
    EXPECT_NE(Open("select id from t", &count), nullptr);
    EXPECT_EQ(count, -1);
}

TEST_F(FirebirdRowsetTest, NamedCursorNeedsAResult)
{
    ComPtr<IDBRowset> rowset;
    ASSERT_EQ(m_transaction->Execute("select id from t order by id", rowset.Put(), nullptr, "WALK"), S_OK);
    EXPECT_EQ(rowset->MoveFirst(), S_OK);
    EXPECT_EQ(rowset->GetInt(0, 0), 1);

    ASSERT_EQ(m_transaction->Execute("delete from t where id = 5", rowset.Put(), nullptr, "NONE"), S_OK);
    EXPECT_EQ(rowset->MoveFirst(), E_FAIL);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"Statement would return no rows."));
}

} // namespace
