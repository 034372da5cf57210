// Reading every kind of Firebird column through a detached row.

#include "platform/automation.h"
#include "tests/dataaccess/consumer_support.h"

namespace {

using testing::HasSubstr;

// Column numbers of the table below.
enum Column : int32_t
{
    kId,
    kSmall,
    kInt,
    kBig,
    kNumeric,
    kWideNumeric,
    kFloat,
    kDouble,
    kChar,
    kText,
    kDate,
    kTime,
    kStamp,
    kBlob,
    kArray,
};

const std::string kBlobBytes = [] {
    std::string bytes(200, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    return bytes;
}();

class FirebirdRowTest : public EmbeddedConsumerTest
{
protected:
    FirebirdRowTest()
    {
        RunSql(*m_transaction,
               "create table kinds (id integer not null primary key, small_v smallint, int_v integer, "
               "big_v bigint, num_v numeric(9,2), wide_v numeric(18,4), float_v float, "
               "double_v double precision, char_v char(10), text_v varchar(40), date_v date, "
               "time_v time, stamp_v timestamp, blob_v blob sub_type 0, array_v integer[3])");
        m_transaction->Commit(true);

        const auto params = QueryAs<IDBQueryParams>(m_transaction);
        params->SetParamInt(0, 1);
        params->SetParamInt(1, -7);
        params->SetParamInt(2, 123456);
        params->SetParamDouble(3, 5000000000.0);
        params->SetParamDouble(4, 123.45);
        params->SetParamDouble(5, 12345.6789);
        params->SetParamDouble(6, 3.0);
        params->SetParamString(7, "AB");
        params->SetParamString(8, "Привет");
        params->SetParamObject(9, StreamOf(kBlobBytes).Get());
        RunSql(*m_transaction,
               "insert into kinds (id, small_v, int_v, big_v, num_v, wide_v, float_v, double_v, "
               "char_v, text_v, date_v, time_v, stamp_v, blob_v) values (?, ?, ?, ?, ?, ?, 2.5, ?, "
               "?, ?, '2024-03-05', '09:05:07', '2024-03-05 09:05:07', ?)");
        RunSql(*m_transaction, "insert into kinds (id) values (2)");
        m_rowset = Select(*m_transaction, "select * from kinds order by id");
        m_rowset->GetRow(m_values.Put());
        m_rowset->MoveNext(0);
        m_rowset->GetRow(m_nulls.Put());
    }

    ComPtr<IDBRowset> m_rowset;
    ComPtr<IDBRow> m_values;
    ComPtr<IDBRow> m_nulls;
};

TEST_F(FirebirdRowTest, ReadsEveryKindOfColumn)
{
    ASSERT_NE(m_values, nullptr);
    IDBRow& row = *m_values;
    EXPECT_EQ(row.GetColumnCount(), 15);
    EXPECT_EQ(row.GetColumnName(kNumeric), "NUM_V");

    EXPECT_EQ(row.GetInt(kSmall, 0), -7);
    EXPECT_EQ(row.GetString(kSmall, ""), "-7");
    EXPECT_EQ(row.GetInt(kInt, 0), 123456);
    EXPECT_EQ(row.GetDouble(kInt, 0), 123456.0);

    // Integers read unscaled; every other read applies the scale.
    EXPECT_EQ(row.GetInt(kNumeric, 0), 12345);
    EXPECT_DOUBLE_EQ(row.GetDouble(kNumeric, 0), 123.45);
    EXPECT_EQ(row.GetString(kNumeric, ""), "123.45");
    EXPECT_DOUBLE_EQ(row.GetDouble(kWideNumeric, 0), 12345.6789);
    EXPECT_EQ(row.GetString(kWideNumeric, ""), "12345.6789");

    EXPECT_DOUBLE_EQ(row.GetDouble(kFloat, 0), 2.5);
    EXPECT_EQ(row.GetString(kFloat, ""), "2.5");
    EXPECT_EQ(row.GetString(kDouble, ""), "3");

    EXPECT_EQ(row.GetString(kChar, ""), "AB");
    EXPECT_EQ(row.GetString(kText, ""), "Привет");
    EXPECT_EQ(row.GetString(kDate, ""), "05.03.2024");
    EXPECT_EQ(row.GetString(kTime, ""), "09:05:07");
    EXPECT_EQ(row.GetString(kStamp, "none"), "none");

    EXPECT_EQ(BytesOf(row.GetBytes(kBlob).Get()), kBlobBytes);
    EXPECT_FALSE(row.IsNull(kBlob));
    EXPECT_TRUE(row.IsNull(kArray));
}

TEST_F(FirebirdRowTest, DateAndTimeFillOnlyTheirOwnFields)
{
    ASSERT_NE(m_values, nullptr);
    SYSTEMTIME date{};
    date.wHour = 23;
    EXPECT_TRUE(m_values->GetDateTime(kDate, &date));
    EXPECT_EQ(date.wYear, 2024);
    EXPECT_EQ(date.wMonth, 3);
    EXPECT_EQ(date.wDay, 5);
    EXPECT_EQ(date.wHour, 23);

    SYSTEMTIME time{};
    time.wYear = 1999;
    EXPECT_TRUE(m_values->GetDateTime(kTime, &time));
    EXPECT_EQ(time.wHour, 9);
    EXPECT_EQ(time.wMinute, 5);
    EXPECT_EQ(time.wSecond, 7);
    EXPECT_EQ(time.wYear, 1999);

    SYSTEMTIME untouched{};
    EXPECT_FALSE(m_values->GetDateTime(kStamp, &untouched));
    EXPECT_FALSE(m_values->GetDateTime(kInt, &untouched));
    EXPECT_FALSE(m_values->GetDateTime(kDate, nullptr));
    EXPECT_EQ(untouched.wYear, 0);
}

TEST_F(FirebirdRowTest, SixtyFourBitColumnsKeepTheirValue)
{
    ASSERT_NE(m_values, nullptr);
    EXPECT_EQ(m_values->GetDouble(kBig, 0), 5000000000.0);
    EXPECT_EQ(m_values->GetString(kBig, ""), "5000000000");

    Variant value;
    EXPECT_TRUE(m_values->GetVariant(kBig, value.Put()));
    EXPECT_EQ(value.vt, VT_I8);
    EXPECT_EQ(value.llVal, 5000000000LL);

    // A 32-bit read cannot hold it: the default, and the reason in the error information.
    EXPECT_EQ(m_values->GetInt(kBig, -1), -1);
    EXPECT_THAT(ThreadErrorText(), HasSubstr(L"Out of range"));
}

TEST_F(FirebirdRowTest, VariantsByColumnKind)
{
    ASSERT_NE(m_values, nullptr);
    Variant value;
    EXPECT_TRUE(m_values->GetVariant(kSmall, value.Put()));
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, -7);
    EXPECT_TRUE(m_values->GetVariant(kNumeric, value.Put()));
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_DOUBLE_EQ(value.dblVal, 123.45);
    EXPECT_TRUE(m_values->GetVariant(kWideNumeric, value.Put()));
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_TRUE(m_values->GetVariant(kText, value.Put()));
    EXPECT_EQ(value.ToText(), L"Привет");
    EXPECT_TRUE(m_values->GetVariant(kDate, value.Put()));
    EXPECT_EQ(value.ToText(), L"05.03.2024");
    EXPECT_TRUE(m_values->GetVariant(kBlob, value.Put()));
    ASSERT_EQ(value.vt, VT_UNKNOWN);
    EXPECT_EQ(BytesOf(QueryAs<IStream>(value.punkVal).Get()), kBlobBytes);

    // An array is left as it was; a timestamp cannot be converted, and says so without throwing.
    Variant kept(42);
    EXPECT_TRUE(m_values->GetVariant(kArray, &kept));
    EXPECT_EQ(kept.lVal, 42);
    EXPECT_FALSE(m_values->GetVariant(kStamp, &kept));
    EXPECT_NE(ThreadErrorText(), L"");
    EXPECT_FALSE(m_values->GetVariant(kInt, nullptr));
}

TEST_F(FirebirdRowTest, NullsGiveTheDefaultsOrZero)
{
    ASSERT_NE(m_nulls, nullptr);
    IDBRow& row = *m_nulls;
    EXPECT_EQ(row.GetInt(kInt, 9), 9);
    // An integer column reads 0 through GetDouble, a real one the default.
    EXPECT_EQ(row.GetDouble(kInt, 9.5), 0.0);
    EXPECT_EQ(row.GetDouble(kDouble, 9.5), 9.5);
    EXPECT_EQ(row.GetString(kText, "x  "), "x");
    EXPECT_EQ(row.GetString(kChar, nullptr), "");
    EXPECT_EQ(row.GetBytes(kBlob), nullptr);
    EXPECT_TRUE(row.IsNull(kText));
    SYSTEMTIME date{};
    EXPECT_FALSE(row.GetDateTime(kDate, &date));
    Variant value(1);
    EXPECT_FALSE(row.GetVariant(kDate, &value));
}

TEST_F(FirebirdRowTest, ColumnKinds)
{
    ASSERT_NE(m_values, nullptr);
    const std::pair<Column, DBColumnType> kinds[] = {
        {kSmall, dctInt16},       {kInt, dctInt32},     {kBig, dctInt64},   {kNumeric, dctReal},
        {kWideNumeric, dctInt64}, {kFloat, dctReal},    {kDouble, dctReal}, {kChar, dctText},
        {kText, dctText},         {kDate, dctDate},     {kTime, dctTime},   {kStamp, dctUnknown},
        {kBlob, dctBinary},       {kArray, dctUnknown},
    };
    for (const auto& [column, kind] : kinds)
        EXPECT_EQ(m_values->GetColumnType(column), kind) << column;
}

TEST_F(FirebirdRowTest, ColumnsOutsideTheRowGiveTheFailureValues)
{
    ASSERT_NE(m_values, nullptr);
    for (const int32_t column : {-1, 15, INT32_MAX}) {
        EXPECT_EQ(m_values->GetInt(column, 5), 5);
        EXPECT_EQ(m_values->GetString(column, "d"), "d");
        EXPECT_EQ(m_values->GetColumnType(column), 0);
        EXPECT_TRUE(m_values->IsNull(column));
        EXPECT_EQ(m_values->GetColumnName(column), "");
    }
}

TEST_F(FirebirdRowTest, DetachedRowKeepsItsValuesAndItsOwners)
{
    ASSERT_NE(m_values, nullptr);
    // The row set has moved on to the second row, and the rest of the chain goes before the row.
    EXPECT_EQ(m_rowset->GetInt(kId, 0), 2);
    ComPtr<IDBTransaction> owner;
    EXPECT_EQ(m_values->GetTransaction(owner.Put()), S_OK);
    EXPECT_EQ(owner, m_transaction);
    ComPtr<IDBRowset> rowset;
    EXPECT_EQ(m_values->GetRowset(rowset.Put()), S_OK);
    EXPECT_EQ(rowset, m_rowset);
    EXPECT_EQ(m_values->GetTransaction(nullptr), E_POINTER);

    owner = nullptr;
    rowset = nullptr;
    m_nulls = nullptr;
    m_rowset = nullptr;
    m_transaction = nullptr;
    m_consumer = nullptr;
    EXPECT_EQ(m_values->GetInt(kId, 0), 1);
    EXPECT_EQ(BytesOf(m_values->GetBytes(kBlob).Get()), kBlobBytes);
}

TEST_F(EmbeddedConsumerTest, LargeBlobsTravelWhole)
{
    RunSql(*m_transaction, "create table files (data blob sub_type 0)");
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    QueryAs<IDBQueryParams>(m_transaction)->SetParamObject(0, StreamOf(bytes).Get());
    RunSql(*m_transaction, "insert into files values (?)");

    const ComPtr<IDBRowset> rowset = Select(*m_transaction, "select data from files");
    EXPECT_EQ(BytesOf(rowset->GetBytes(0).Get()), bytes);
}

} // namespace
