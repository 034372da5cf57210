// Preparing, executing and fetching statements of the embedded engine.
#include "tests/dataaccess/fbaccess/connection.h"

namespace {

using FbAccess::RowRef;
using FbAccess::StatementRef;
using testing::ElementsAre;
using testing::HasSubstr;

class StatementTest : public EmbeddedConnectionTest
{
protected:
    StatementTest()
    {
        RunCommitted("CREATE TABLE RATE (CODE VARCHAR(20) NOT NULL, PRICE NUMERIC(15,2), UNITS INTEGER, "
                     "NOTE VARCHAR(40), KIND SMALLINT)");
        for (const char* code : {"01-01-001", "01-01-002", "01-01-003"})
            Run(std::string("INSERT INTO RATE (CODE, UNITS) VALUES ('") + code + "', 1)");
        Commit();
        bridge.Reset();
    }
};

TEST_F(StatementTest, DescribesMoreColumnsThanItsTextSuggests)
{
    const StatementRef select = Statement("SELECT * FROM RATE WHERE UNITS = ?");
    EXPECT_EQ(select->Type(), FbAccess::stmtSelect);
    EXPECT_EQ(select->Columns(), 5);
    EXPECT_EQ(select->Parameters(), 1);
    EXPECT_STREQ(select->ColumnName(2), "PRICE");
    EXPECT_STREQ(select->ColumnTable(2), "RATE");
    EXPECT_EQ(select->ColumnType(2), FbAccess::DataType::Int64);
    EXPECT_EQ(select->ColumnScale(2), 2);
    EXPECT_EQ(select->ColumnSize(4), 40);
    EXPECT_EQ(bridge.Calls("isc_dsql_describe"), 1);
    EXPECT_EQ(bridge.Calls("isc_dsql_describe_bind"), 1);
}

TEST_F(StatementTest, ExhaustsItsRowsAndStartsOverWhenExecutedAgain)
{
    const StatementRef select = Statement("SELECT CODE FROM RATE ORDER BY CODE");
    for (int round = 0; round < 2; ++round) {
        select->Execute();
        std::vector<std::string> codes;
        std::string code;
        while (select->Fetch() && select->Get("code", code))
            codes.push_back(code);
        EXPECT_THAT(codes, ElementsAre("01-01-001", "01-01-002", "01-01-003"));
        EXPECT_FAILURE(select->Fetch(), "Statement::Fetch",
                       "No statement has been executed or no result set available.");
    }
    std::string plan;
    select->Plan(plan);
    EXPECT_THAT(plan, HasSubstr("PLAN SORT"));
    EXPECT_FALSE(plan.starts_with('\n'));
}

TEST_F(StatementTest, ClosesAnOpenCursorBeforeRunningAgain)
{
    const StatementRef select = Statement("SELECT CODE FROM RATE ORDER BY CODE");
    select->Execute();
    ASSERT_TRUE(select->Fetch());
    ASSERT_TRUE(select->Fetch());

    select->Execute();
    EXPECT_EQ(bridge.Calls("isc_dsql_free_statement"), 1);
    std::string code;
    ASSERT_TRUE(select->Fetch());
    EXPECT_TRUE(select->Get(1, code));
    EXPECT_EQ(code, "01-01-001");
}

TEST_F(StatementTest, UpdatesTheRowsOfANamedCursor)
{
    const StatementRef cursor = Statement();
    cursor->CursorExecute("PRICING", "SELECT CODE, PRICE FROM RATE ORDER BY CODE FOR UPDATE");
    const StatementRef update = Statement("UPDATE RATE SET PRICE = ? WHERE CURRENT OF PRICING");
    double price = 10;
    while (cursor->Fetch()) {
        update->Set(1, price += 0.5);
        update->Execute();
    }
    EXPECT_EQ(Single("SELECT CAST(SUM(PRICE) AS VARCHAR(10)) FROM RATE"), "33.00");

    EXPECT_FAILURE(update->CursorExecute("NONE"), "Statement::CursorExecute",
                   "Statement would return no rows.");
}

TEST_F(StatementTest, FetchesRowsOfTheirOwnThatOutliveTheStatement)
{
    StatementRef select = Statement("SELECT CODE FROM RATE ORDER BY CODE");
    select->Execute();
    RowRef first, second;
    ASSERT_TRUE(select->Fetch(first));
    ASSERT_TRUE(select->Fetch(second));
    select.Clear();

    std::string code;
    EXPECT_TRUE(first->Get(1, code));
    EXPECT_EQ(code, "01-01-001");
    EXPECT_TRUE(second->Get("CODE", code));
    EXPECT_EQ(code, "01-01-002");
    EXPECT_EQ(first->DatabasePtr().Get(), database.Get());
}

TEST_F(StatementTest, CountsTheRowsThatAStatementChanged)
{
    const StatementRef update = Statement("UPDATE RATE SET UNITS = UNITS + 1 WHERE CODE > ?");
    update->Set(1, "01-01-001");
    update->Execute();
    EXPECT_EQ(update->Type(), FbAccess::stmtUpdate);
    EXPECT_EQ(update->AffectedRows(), 2);

    const StatementRef ddl = Statement("CREATE INDEX RATE_CODE ON RATE (CODE)");
    ddl->Execute();
    EXPECT_EQ(ddl->AffectedRows(), 0);
}

TEST_F(StatementTest, RefusesToRunWithoutEveryParameter)
{
    const StatementRef insert = Statement("INSERT INTO RATE (CODE, UNITS) VALUES (?, ?)");
    insert->Set(1, "01-02-001");
    EXPECT_FAILURE(insert->Execute(), "Statement::Execute", "All parameters must be specified.");
    EXPECT_EQ(bridge.Calls("isc_dsql_execute2"), 0);

    // Every parameter may be NULL for the statement, whatever its column says; the engine decides.
    insert->SetNull(1);
    insert->Set(2, int32_t{1});
    EXPECT_THAT([&] { insert->Execute(); },
                testing::Throws<FbAccess::SQLException>(
                    FailsWith("Statement::Execute( INSERT INTO RATE (CODE, UNITS) VALUES (?, ?) )",
                              "isc_dsql_execute2 failed")));

    const StatementRef plain = Statement("UPDATE RATE SET UNITS = 0");
    EXPECT_FAILURE(plain->Set(1, int32_t{1}), "Statement::Set[int32_t]",
                   "The statement does not take parameters.");
    EXPECT_FAILURE(plain->Parameters(), "Statement::Parameters", "The statement uses no parameters.");
    EXPECT_FAILURE(plain->ColumnType(1), "Statement::ColumnType", "The statement does not return results.");
}

TEST_F(StatementTest, RefusesWhatItCannotRun)
{
    const StatementRef statement = Statement();
    EXPECT_FAILURE(statement->Execute(), "Statement::Execute", "No statement has been prepared.");
    EXPECT_FAILURE(statement->Prepare("COMMIT"), "Statement::Prepare",
                   "Unknown or unsupported statement type");
    EXPECT_EQ(statement->Sql(), "COMMIT");
    EXPECT_FAILURE(statement->CursorExecute(""), "Statement::CursorExecute", "Cursor name can't be 0.");

    statement->Prepare("SELECT CODE FROM RATE");
    statement->ExecuteImmediate("UPDATE RATE SET KIND = 1");
    EXPECT_FAILURE(statement->Execute(), "Statement::Execute", "No statement has been prepared.");
}

TEST_F(StatementTest, RunsAProcedureAndReadsItsOutputWithoutFetching)
{
    RunCommitted("CREATE PROCEDURE TWICE (N INTEGER) RETURNS (R INTEGER) AS BEGIN R = N * 2; END");
    const StatementRef call = Statement("EXECUTE PROCEDURE TWICE ?");
    call->Set(1, int32_t{21});
    call->Execute();
    int32_t result = 0;
    EXPECT_TRUE(call->Get(1, &result));
    EXPECT_EQ(result, 42);
    EXPECT_FAILURE(call->Get(1, static_cast<int32_t*>(nullptr)), "Statement::Get", "Null pointer detected");
}

} // namespace
