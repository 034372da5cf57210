// Parameters and columns of every type, through statements of the embedded engine.
#include "tests/dataaccess/fbaccess/connection.h"

namespace {

using FbAccess::BlobRef;
using FbAccess::Date;
using FbAccess::StatementRef;
using FbAccess::Time;
using FbAccess::Timestamp;

class ValuesTest : public EmbeddedConnectionTest
{
protected:
    ValuesTest()
    {
        RunCommitted("CREATE TABLE V (ID INTEGER NOT NULL, S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(9,2), "
                     "N18 NUMERIC(18,4), F FLOAT, DP DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP, "
                     "C CHAR(10), VC VARCHAR(20), TX BLOB SUB_TYPE TEXT, BN BLOB SUB_TYPE BINARY)");
    }

    StatementRef Insert()
    {
        return Statement("INSERT INTO V VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }

    // The row of the id, fetched.
    StatementRef Select(int32_t id, const std::string& columns = "*")
    {
        StatementRef statement = Statement("SELECT " + columns + " FROM V WHERE ID = ?");
        statement->Set(1, id);
        statement->Execute();
        EXPECT_TRUE(statement->Fetch());
        return statement;
    }

    template <class Value>
    Value Read(const StatementRef& statement, const char* column)
    {
        Value value{};
        EXPECT_TRUE(statement->Get(column, value)) << column;
        return value;
    }
};

// Bytes of every value, zeros among them, longer than one segment.
std::string BinaryOf(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 256);
    return bytes;
}

TEST_F(ValuesTest, ReadsBackEveryTypeAsWritten)
{
    const std::string binary = BinaryOf(70'000);
    const std::string text = "Смета на строительство";
    const StatementRef insert = Insert();
    insert->Set(1, int32_t{1});
    insert->Set(2, int16_t{-7});
    insert->Set(3, int32_t{123456});
    insert->Set(4, int64_t{3'000'000'000});
    insert->Set(5, 12.345);
    insert->Set(6, 1234.56789);
    insert->Set(7, 1.5f);
    insert->Set(8, 2.25);
    insert->Set(9, Date(2024, 2, 29));
    insert->Set(10, Time(13, 45, 30, 1234));
    insert->Set(11, Timestamp(Date(1999, 12, 31), Time(23, 59, 59, 9999)));
    insert->Set(12, "ABC");
    insert->Set(13, std::string("yes"));
    insert->Set(14, text);
    insert->Set(15, binary);
    insert->Execute();
    EXPECT_EQ(insert->AffectedRows(), 1);
    Commit();

    const StatementRef row = Select(1);
    EXPECT_EQ(Read<int16_t>(row, "S"), -7);
    EXPECT_EQ(Read<int32_t>(row, "s"), -7);
    EXPECT_EQ(Read<int32_t>(row, "I"), 123456);
    EXPECT_EQ(Read<int64_t>(row, "B"), 3'000'000'000);
    int32_t narrow = 0;
    EXPECT_FAILURE(row->Get("B", narrow), "RowImpl::GetValue", "Out of range numeric conversion !");
    EXPECT_DOUBLE_EQ(Read<double>(row, "N"), 12.35);
    EXPECT_EQ(Read<int32_t>(row, "N"), 1235) << "integers pass unscaled";
    EXPECT_DOUBLE_EQ(Read<double>(row, "N18"), 1234.5679);
    EXPECT_EQ(Read<int64_t>(row, "N18"), 12'345'679);
    EXPECT_EQ(Read<float>(row, "F"), 1.5f);
    EXPECT_EQ(Read<double>(row, "DP"), 2.25);
    const Date day = Read<Date>(row, "DT");
    EXPECT_EQ(day.Year() * 10000 + day.Month() * 100 + day.Day(), 20240229);
    EXPECT_EQ(Read<Time>(row, "TM").GetTime(), Time(13, 45, 30, 1234).GetTime());
    const Timestamp moment = Read<Timestamp>(row, "TS");
    EXPECT_EQ(moment.GetDate(), Date(1999, 12, 31).GetDate());
    EXPECT_EQ(moment.GetTime(), 863'999'999);
    EXPECT_EQ(Read<std::string>(row, "C"), "ABC       ");
    EXPECT_FALSE(Read<bool>(row, "C"));
    EXPECT_EQ(Read<std::string>(row, "VC"), "yes");
    EXPECT_TRUE(Read<bool>(row, "VC"));
    EXPECT_EQ(Read<std::string>(row, "TX"), text);
    EXPECT_EQ(Read<std::string>(row, "BN"), binary);

    // A whole text goes in segments of at most 32767 bytes.
    BlobRef saved = FbAccess::BlobFactory(database, transaction);
    ASSERT_TRUE(row->Get("BN", saved));
    int32_t largest = 0, segments = 0;
    saved->Open();
    saved->Info(nullptr, &largest, &segments);
    EXPECT_EQ(largest, 32'767);
    EXPECT_EQ(segments, 3);
}

TEST_F(ValuesTest, ReadsNullsAsNoValueAndLeavesTheTargets)
{
    const StatementRef insert = Insert();
    insert->Set(1, int32_t{2});
    for (int32_t parameter = 2; parameter <= 15; ++parameter)
        insert->SetNull(parameter);
    insert->Execute();

    const StatementRef row = Select(2);
    for (int32_t column = 2; column <= 15; ++column)
        EXPECT_TRUE(row->IsNull(column)) << column;
    int32_t number = 42;
    std::string text = "kept";
    Date day(2000, 1, 1);
    EXPECT_FALSE(row->Get("I", number));
    EXPECT_FALSE(row->Get("TX", text));
    EXPECT_FALSE(row->Get("DT", day));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(day.GetDate(), Date(2000, 1, 1).GetDate());
    EXPECT_FALSE(row->IsNull("ID"));

    // A row of its own has the columns' own nullability.
    const StatementRef again = Statement("SELECT ID, I FROM V");
    again->Execute();
    FbAccess::RowRef fetched;
    ASSERT_TRUE(again->Fetch(fetched));
    fetched->SetNull(2);
    EXPECT_FAILURE(fetched->SetNull(1), "Row::SetNull", "This column can't be null.");
}

TEST_F(ValuesTest, RoundsScaledNumbersHalvesUpward)
{
    const struct
    {
        double written;
        int32_t stored;
    } cases[] = {{0.125, 13}, {-0.125, -12}, {2.5, 250}, {-0.001, 0}};
    int32_t id = 10;
    for (const auto& [written, stored] : cases) {
        const StatementRef insert = Statement("INSERT INTO V (ID, N) VALUES (?, ?)");
        insert->Set(1, ++id);
        insert->Set(2, written);
        insert->Execute();
        EXPECT_EQ(Read<int32_t>(Select(id, "N"), "N"), stored) << written;
    }
}

TEST_F(ValuesTest, RefusesNumbersTooLargeForTheColumn)
{
    const StatementRef insert = Statement("INSERT INTO V (ID, S, I, N, B, N18) VALUES (?, ?, ?, ?, ?, ?)");
    EXPECT_FAILURE(insert->Set(3, 1e10), "RowImpl::SetValue", "Out of range numeric conversion !");
    // 2^63 is one above the largest BIGINT; 1e15 in units of 0.0001 is 1e19.
    EXPECT_FAILURE(insert->Set(5, 9'223'372'036'854'775'808.0), "RowImpl::SetValue",
                   "Out of range numeric conversion !");
    EXPECT_FAILURE(insert->Set(6, 1e15), "RowImpl::SetValue", "Out of range numeric conversion !");
    EXPECT_FAILURE(insert->Set(4, 30'000'000.0), "RowImpl::SetValue", "Out of range numeric conversion !");
    EXPECT_FAILURE(insert->Set(2, int32_t{40'000}), "RowImpl::SetValue", "Out of range numeric conversion !");
    EXPECT_FAILURE(insert->Set(3, std::nan("")), "RowImpl::SetValue", "Out of range numeric conversion !");
    EXPECT_THROW(insert->Set(3, Date(2000, 1, 1)), FbAccess::WrongType);

    insert->Set(1, int32_t{3});
    insert->Set(2, int16_t{1});
    insert->Set(3, 2'147'483'647.0);
    insert->Set(4, 21'474'836.47);
    insert->Set(5, -9'223'372'036'854'775'808.0);
    insert->Set(6, -0.125);
    insert->Execute();
    const StatementRef row = Select(3, "I, N, B, N18");
    EXPECT_EQ(Read<int32_t>(row, "I"), 2'147'483'647);
    EXPECT_EQ(Read<int32_t>(row, "N"), 2'147'483'647);
    EXPECT_EQ(Read<int64_t>(row, "B"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Read<int64_t>(row, "N18"), -1250);
}

// The ends of every integer width, and empty and full texts, come back as they went in.
TEST_F(ValuesTest, KeepsTheLimitsOfEachWidthAndOfTexts)
{
    RunCommitted("CREATE TABLE W (ID INTEGER, T VARCHAR(255))");
    const std::string full(255, '\xFF');
    const StatementRef insert = Statement("INSERT INTO V (ID, S, I, B, C, VC) VALUES (?, ?, ?, ?, ?, ?)");
    insert->Set(1, int32_t{5});
    insert->Set(2, std::numeric_limits<int16_t>::min());
    insert->Set(3, std::numeric_limits<int32_t>::min());
    insert->Set(4, std::numeric_limits<int64_t>::max());
    insert->Set(5, "");
    insert->Set(6, std::string());
    insert->Execute();
    const StatementRef text = Statement("INSERT INTO W VALUES (1, ?)");
    text->Set(1, full);
    text->Execute();

    const StatementRef row = Select(5, "S, I, B, C, VC");
    EXPECT_EQ(Read<int16_t>(row, "S"), -32768);
    EXPECT_EQ(Read<int64_t>(row, "S"), -32768);
    EXPECT_EQ(Read<double>(row, "S"), -32768.0);
    EXPECT_EQ(Read<int64_t>(row, "I"), -2'147'483'648);
    int16_t narrow = 0;
    EXPECT_FAILURE(row->Get("I", narrow), "RowImpl::GetValue", "Out of range numeric conversion !");
    EXPECT_EQ(Read<int64_t>(row, "B"), 9'223'372'036'854'775'807);
    int32_t half = 0;
    EXPECT_FAILURE(row->Get("B", half), "RowImpl::GetValue", "Out of range numeric conversion !");
    EXPECT_EQ(Read<std::string>(row, "C"), std::string(10, ' '));
    EXPECT_EQ(Read<std::string>(row, "VC"), "") << "an empty text is a value, not NULL";
    EXPECT_FALSE(Read<bool>(row, "VC"));

    const StatementRef stored = Statement("SELECT T, CHAR_LENGTH(T) FROM W");
    stored->Execute();
    ASSERT_TRUE(stored->Fetch());
    EXPECT_EQ(Read<std::string>(stored, "T"), full);
    int32_t length = 0;
    EXPECT_TRUE(stored->Get(2, length));
    EXPECT_EQ(length, 255);
}

TEST_F(ValuesTest, CutsTextsToTheirColumns)
{
    const StatementRef insert = Statement("INSERT INTO V (ID, C, VC) VALUES (?, ?, ?)");
    insert->Set(1, int32_t{4});
    insert->Set(2, "ABCDEFGHIJKL");
    insert->Set(3, "0123456789012345678901234");
    insert->Execute();

    const StatementRef row = Select(4, "C, VC");
    EXPECT_EQ(Read<std::string>(row, "C"), "ABCDEFGHIJ");
    EXPECT_EQ(Read<std::string>(row, "VC"), "01234567890123456789");
    char buffer[8] = {};
    int32_t length = 5;
    EXPECT_TRUE(row->Get("VC", buffer, length));
    EXPECT_EQ(std::string(buffer, 5), "01234");
    EXPECT_EQ(length, 5);
}

TEST_F(ValuesTest, WritesAndReadsABlobInSegments)
{
    const std::string binary = BinaryOf(70'000);
    const BlobRef written = FbAccess::BlobFactory(database, transaction);
    written->Create();
    written->Write(binary.data(), 65'535);
    written->Write(binary.data() + 65'535, static_cast<int32_t>(binary.size() - 65'535));
    written->Close();
    const StatementRef insert = Statement("INSERT INTO V (ID, BN) VALUES (?, ?)");
    insert->Set(1, int32_t{5});
    insert->Set(2, written);
    insert->Execute();

    BlobRef read = FbAccess::BlobFactory(database, transaction);
    ASSERT_TRUE(Select(5, "BN")->Get("BN", read));
    int32_t size = 0, segments = 0;
    read->Open();
    read->Info(&size, nullptr, &segments);
    EXPECT_EQ(size, 70'000);
    EXPECT_EQ(segments, 2);
    std::string back;
    char buffer[30'000];
    while (const int32_t got = read->Read(buffer, sizeof buffer))
        back.append(buffer, static_cast<size_t>(got));
    read->Close();
    EXPECT_EQ(back, binary);
}

TEST_F(ValuesTest, KeepsWhatWasCommittedAndForgetsWhatWasRolledBack)
{
    const auto insert = [&](int32_t id) {
        const StatementRef statement = Statement("INSERT INTO V (ID) VALUES (?)");
        statement->Set(1, id);
        statement->Execute();
    };
    insert(6);
    transaction->Rollback();
    transaction->Start();
    insert(7);
    transaction->CommitRetain();
    EXPECT_TRUE(transaction->Started());
    transaction->Commit();
    transaction->Start();

    EXPECT_EQ(Single("SELECT CAST(LIST(ID) AS VARCHAR(20)) FROM V"), "7");
}

} // namespace

namespace {

// Dialect 1 has no DATE or TIME of its own: its DATE is a timestamp.
TEST(DialectOneValuesTest, KeepsDatesAsTimestampsAndRefusesTimes)
{
    const TemporaryFolder folder;
    UsePrivateFirebirdFolders();
    const FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(true);
    const FbAccess::DatabaseRef database =
        instance->DatabaseFactory("", folder.File("old.fdb"), "SYSDBA", "", "", "", "");
    database->Create(1);
    database->Connect();
    const FbAccess::TransactionRef transaction = FbAccess::TransactionFactory(database);
    transaction->Start();
    FbAccess::StatementFactory(database, transaction)->Execute("CREATE TABLE D (SIGNED DATE)");
    transaction->CommitRetain();

    const StatementRef insert = FbAccess::StatementFactory(database, transaction, "INSERT INTO D VALUES (?)");
    EXPECT_FAILURE(insert->Set(1, Time(10, 0, 0)), "Row::Set[Time]", "Requires use of a dialect 3 database.");
    insert->Set(1, Date(2026, 12, 28));
    insert->Execute();

    const StatementRef select = FbAccess::StatementFactory(database, transaction, "SELECT SIGNED FROM D");
    select->Execute();
    ASSERT_TRUE(select->Fetch());
    EXPECT_EQ(select->ColumnType(1), FbAccess::DataType::Timestamp);
    Date day;
    Timestamp moment;
    EXPECT_TRUE(select->Get(1, day));
    EXPECT_TRUE(select->Get(1, moment));
    EXPECT_EQ(day.GetDate(), Date(2026, 12, 28).GetDate());
    EXPECT_EQ(moment.GetTime(), 0);
}

} // namespace
