// The OLE DB row set over a table of every type of the stand-in provider.

#include "tests/dataaccess/bde_support.h"
#include "tests/dataaccess/oledb_support.h"

#include "platform/automation.h"
#include "tests/dataaccess/consumer_support.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using devhost::OleDbCell;
using devhost::OleDbColumn;
using devhost::OleDbTable;

// The columns of Everything.
enum Column : int32_t
{
    kSmall,
    kCount,
    kRatio,
    kPrice,
    kAmount,
    kFraction,
    kMoment,
    kBorn,
    kStart,
    kTitle,
    kNote,
    kName,
    kBlob,
    kPhoto,
    kTiny,
    kSigned,
    kByte,
    kPort,
    kBig,
    kHuge,
    kHugeUnsigned,
    kActive,
    kAny,
    kStamp,
    kMoney,
    kColumnCount,
};

OleDbTable EverythingTable()
{
    DECIMAL amount{};
    amount.scale = 2;
    amount.Lo32 = 12345;
    DB_NUMERIC fraction{10, 3, 1, {0x39, 0x30}};
    VARIANT any{};
    any.vt = VT_I4;
    any.lVal = 77;
    OleDbTable table{L"Everything",
                     {{L"Small", DBTYPE_I2},
                      {L"Count", DBTYPE_I4},
                      {L"Ratio", DBTYPE_R4},
                      {L"Price", DBTYPE_R8},
                      {L"Amount", DBTYPE_DECIMAL, 0, 28, 2},
                      {L"Fraction", DBTYPE_NUMERIC, 0, 10, 3},
                      {L"Moment", DBTYPE_DATE},
                      {L"Born", DBTYPE_DBDATE},
                      {L"Start", DBTYPE_DBTIME},
                      {L"Title", DBTYPE_BSTR},
                      {L"Note", DBTYPE_STR, 50},
                      {L"Name", DBTYPE_WSTR, 50},
                      {L"Blob", DBTYPE_IUNKNOWN},
                      {L"Photo", DBTYPE_BYTES, 100},
                      {L"Tiny", DBTYPE_ARRAY | DBTYPE_UI1},
                      {L"Signed", DBTYPE_I1},
                      {L"Byte", DBTYPE_UI1},
                      {L"Port", DBTYPE_UI2},
                      {L"Big", DBTYPE_UI4},
                      {L"Huge", DBTYPE_I8},
                      {L"HugeUnsigned", DBTYPE_UI8},
                      {L"Active", DBTYPE_BOOL},
                      {L"Any", DBTYPE_VARIANT},
                      {L"Stamp", DBTYPE_DBTIMESTAMP},
                      {L"Money", DBTYPE_CY}},
                     {}};
    table.rows.push_back({OleDbCell::Of<SHORT>(-5),
                          OleDbCell::Of<LONG>(123456),
                          OleDbCell::Of(0.5f),
                          OleDbCell::Of(12.5),
                          OleDbCell::Of(amount),
                          OleDbCell::Of(fraction),
                          OleDbCell::Of(43895.0),
                          OleDbCell::Of(DBDATE{2020, 3, 5}),
                          OleDbCell::Of(DBTIME{9, 5, 7}),
                          OleDbCell::Text(L"Заголовок"),
                          OleDbCell::Bytes("Примечание"),
                          OleDbCell::Text(L"Кирпич"),
                          OleDbCell::Bytes("abc"),
                          OleDbCell::Bytes(std::string("\x01\x00\x02", 3)),
                          OleDbCell::Bytes("xy"),
                          OleDbCell::Of<int8_t>(-5),
                          OleDbCell::Of<uint8_t>(200),
                          OleDbCell::Of<USHORT>(65535),
                          OleDbCell::Of<ULONG>(3000000000u),
                          OleDbCell::Of<LONGLONG>(1LL << 40),
                          OleDbCell::Of<ULONGLONG>(1ULL << 40),
                          OleDbCell::Of<VARIANT_BOOL>(VARIANT_TRUE),
                          OleDbCell::Of(any),
                          OleDbCell::Of(DBTIMESTAMP{2020, 3, 5, 9, 5, 7, 0}),
                          OleDbCell::Of(CY{{125000, 0}})});
    table.rows.push_back(std::vector<OleDbCell>(kColumnCount));
    std::vector<OleDbCell> emptyPhoto(kColumnCount);
    emptyPhoto[kPhoto] = OleDbCell::Bytes("");
    table.rows.push_back(emptyPhoto);
    return table;
}

class OleDbRowsetTest : public OleDbTest
{
protected:
    OleDbRowsetTest()
    {
        Database().AddTable(EverythingTable());
        m_consumer = Connected();
        m_transaction = Begin(*m_consumer);
    }

    ComPtr<IDBRowset> Open(const char* sql, int32_t* rowCount = nullptr)
    {
        ComPtr<IDBRowset> rows;
        const HRESULT result = m_transaction->Execute(sql, rows.Put(), rowCount);
        EXPECT_EQ(result, S_OK) << TakeThreadError().description;
        return rows;
    }

    ComPtr<IDBRowset> FirstRow()
    {
        ComPtr<IDBRowset> rows = Open("SELECT * FROM Everything");
        EXPECT_EQ(rows->MoveFirst(), S_OK);
        return rows;
    }

    ComPtr<IDBDataConsumer> m_consumer;
    ComPtr<IDBTransaction> m_transaction;
};

struct ColumnReads
{
    int32_t column;
    int32_t type;
    int32_t integer;
    const char* text;
    /// VT_EMPTY: GetVariant answers false.
    VARTYPE variant;
};

constexpr int32_t kNoInt = 99;

const ColumnReads kReads[] = {
    {kSmall, dctInt16, -5, "-", VT_I4},
    {kCount, dctInt32, 123456, "-", VT_I4},
    {kRatio, dctReal, kNoInt, "-", VT_R8},
    {kPrice, dctReal, kNoInt, "-", VT_R8},
    {kAmount, dctReal, kNoInt, "-", VT_R8},
    {kFraction, dctReal, kNoInt, "-", VT_EMPTY},
    {kMoment, dctDate, kNoInt, "-", VT_EMPTY},
    {kBorn, dctDate, kNoInt, "5.3.2020", VT_BSTR},
    {kStart, dctTime, kNoInt, "9:5:7", VT_BSTR},
    {kTitle, dctText, kNoInt, "-", VT_BSTR},
    {kNote, dctText, kNoInt, "Примечание", VT_BSTR},
    {kName, dctText, kNoInt, "Кирпич", VT_BSTR},
    {kBlob, dctBinary, kNoInt, "-", VT_UNKNOWN},
    {kPhoto, dctBinary, kNoInt, "-", VT_ARRAY | VT_UI1},
    {kTiny, dctBinary, kNoInt, "-", VT_EMPTY},
    {kSigned, dctInt8, kNoInt, "-", VT_I4},
    {kByte, dctInt8, kNoInt, "-", VT_I4},
    {kPort, dctUInt16, 65535, "-", VT_I4},
    {kBig, dctUInt32, -1294967296, "-", VT_I4},
    {kHuge, dctInt64, kNoInt, "-", VT_EMPTY},
    {kHugeUnsigned, dctUInt64, kNoInt, "-", VT_EMPTY},
    {kActive, dctUnknown, kNoInt, "-", VT_I4},
    {kAny, dctUnknown, kNoInt, "-", VT_I4},
    {kStamp, dctUnknown, kNoInt, "-", VT_EMPTY},
    {kMoney, dctUnknown, kNoInt, "-", VT_EMPTY},
};

TEST_F(OleDbRowsetTest, ReadsEachTypeByItsRules)
{
    const ComPtr<IDBRowset> rows = FirstRow();
    ASSERT_EQ(rows->GetColumnCount(), kColumnCount);
    for (const ColumnReads& expected : kReads) {
        const std::string name = rows->GetColumnName(expected.column);
        EXPECT_EQ(rows->GetColumnType(expected.column), expected.type) << name;
        EXPECT_EQ(rows->GetInt(expected.column, kNoInt), expected.integer) << name;
        EXPECT_EQ(rows->GetString(expected.column, "-"), expected.text) << name;
        Variant value;
        EXPECT_EQ(rows->GetVariant(expected.column, &value), expected.variant != VT_EMPTY) << name;
        if (expected.variant != VT_EMPTY) {
            EXPECT_EQ(value.vt, expected.variant) << name;
        }
        EXPECT_FALSE(rows->IsNull(expected.column)) << name;
    }
    EXPECT_EQ(rows->GetColumnName(kName), "Name");
}

TEST_F(OleDbRowsetTest, GivesTheTrueValuesOfNarrowAndUnsignedIntegersAndOfBooleans)
{
    const ComPtr<IDBRowset> rows = FirstRow();
    const auto integer = [&](int32_t column) {
        Variant value;
        rows->GetVariant(column, &value);
        return value.vt == VT_I4 ? value.lVal : kNoInt;
    };
    EXPECT_EQ(integer(kSigned), -5);
    EXPECT_EQ(integer(kByte), 200);
    EXPECT_EQ(integer(kPort), 65535);
    EXPECT_EQ(integer(kActive), VARIANT_TRUE) << "a boolean is 16 bits";
    EXPECT_EQ(integer(kAny), 77);
}

TEST_F(OleDbRowsetTest, ReadsNumbersDatesAndTexts)
{
    const ComPtr<IDBRowset> rows = FirstRow();
    EXPECT_EQ(rows->GetDouble(kRatio, 9.5), 0.5);
    EXPECT_EQ(rows->GetDouble(kPrice, 9.5), 12.5);
    EXPECT_DOUBLE_EQ(rows->GetDouble(kAmount, 9.5), 123.45) << "through the conversion library";
    EXPECT_EQ(rows->GetDouble(kCount, 9.5), 9.5);

    Variant value;
    ASSERT_TRUE(rows->GetVariant(kBorn, &value));
    EXPECT_STREQ(value.bstrVal, L"05.03.2020");
    ASSERT_TRUE(rows->GetVariant(kStart, &value));
    EXPECT_STREQ(value.bstrVal, L"09:05:07");
    ASSERT_TRUE(rows->GetVariant(kTitle, &value));
    EXPECT_STREQ(value.bstrVal, L"Заголовок");
    ASSERT_TRUE(rows->GetVariant(kAmount, &value));
    EXPECT_DOUBLE_EQ(value.dblVal, 123.45);

    SYSTEMTIME time{};
    time.wMilliseconds = 777;
    ASSERT_TRUE(rows->GetDateTime(kStart, &time));
    EXPECT_EQ(time.wHour * 10000 + time.wMinute * 100 + time.wSecond, 90507);
    ASSERT_TRUE(rows->GetDateTime(kBorn, &time));
    EXPECT_EQ(time.wYear * 10000 + time.wMonth * 100 + time.wDay, 20200305);
    EXPECT_EQ(time.wMilliseconds, 777);
    EXPECT_FALSE(rows->GetDateTime(kMoment, &time));
    EXPECT_FALSE(rows->GetDateTime(kBorn, nullptr));
}

TEST_F(OleDbRowsetTest, BytesComeFromObjectsArraysAndTexts)
{
    const ComPtr<IDBRowset> rows = FirstRow();
    EXPECT_EQ(BytesOf(rows->GetBytes(kBlob).Get()), "abc");
    EXPECT_EQ(BytesOf(rows->GetBytes(kPhoto).Get()), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(BytesOf(rows->GetBytes(kNote).Get()), "Примечание") << "no terminating zero";
    EXPECT_EQ(rows->GetBytes(kCount), nullptr);

    ASSERT_EQ(rows->MoveNext(1), S_OK);
    Variant photo(5L);
    EXPECT_TRUE(rows->GetVariant(kPhoto, &photo));
    EXPECT_EQ(photo.vt, VT_NULL) << "no bytes";
    EXPECT_EQ(rows->GetBytes(kPhoto), nullptr);
}

TEST_F(OleDbRowsetTest, ANullValueIsNotReadFromTheBytesOfTheRowBefore)
{
    const ComPtr<IDBRowset> rows = FirstRow();
    ASSERT_EQ(rows->MoveNext(0), S_OK);
    for (int32_t column = 0; column < kColumnCount; ++column)
        EXPECT_TRUE(rows->IsNull(column)) << column;
    EXPECT_EQ(rows->GetInt(kCount, kNoInt), kNoInt);
    EXPECT_EQ(rows->GetDouble(kPrice, 9.5), 9.5);
    EXPECT_EQ(rows->GetString(kName, "-"), "-");
    SYSTEMTIME time{};
    EXPECT_FALSE(rows->GetDateTime(kBorn, &time));
    Variant value(5L);
    EXPECT_TRUE(rows->GetVariant(kCount, &value));
    EXPECT_EQ(value.vt, VT_NULL);
    EXPECT_TRUE(rows->GetVariant(kActive, &value));
    EXPECT_EQ(value.vt, VT_NULL);
}

TEST_F(OleDbRowsetTest, ColumnsThatAreNotThereGiveNeutralAnswers)
{
    const ComPtr<IDBRowset> rows = FirstRow();
    Variant value(5L);
    for (const int32_t column : {-1, int32_t{kColumnCount}, 1000}) {
        EXPECT_EQ(rows->GetInt(column, kNoInt), kNoInt);
        EXPECT_EQ(rows->GetDouble(column, 9.5), 9.5);
        EXPECT_EQ(rows->GetString(column, nullptr), "");
        EXPECT_EQ(rows->GetColumnName(column), "");
        EXPECT_EQ(rows->GetColumnType(column), dctUnknown);
        EXPECT_FALSE(rows->GetVariant(column, &value));
        EXPECT_FALSE(rows->IsNull(column));
        EXPECT_EQ(rows->GetBytes(column), nullptr);
    }
    EXPECT_EQ(value.lVal, 5);
    EXPECT_FALSE(rows->GetVariant(kCount, nullptr));
}

TEST_F(OleDbRowsetTest, MovesForwardToTheEnd)
{
    const ComPtr<IDBRowset> rows = Open("SELECT * FROM Everything");
    EXPECT_EQ(rows->GetInt(kCount, kNoInt), kNoInt) << "before the first row";
    EXPECT_EQ(rows->MoveNext(0), S_OK);
    EXPECT_EQ(rows->GetInt(kCount, kNoInt), 123456);
    EXPECT_EQ(rows->MoveNext(1), S_OK);
    EXPECT_EQ(rows->MoveNext(0), kEndOfRowset);
    EXPECT_EQ(rows->GetInt(kSmall, kNoInt), kNoInt) << "at the end";
    EXPECT_EQ(rows->MoveNext(-1), DB_E_CANTSCROLLBACKWARDS);
    EXPECT_EQ(rows->MoveFirst(), S_OK);
    EXPECT_EQ(rows->GetInt(kSmall, kNoInt), -5);

    ComPtr<IDBTransaction> owner;
    EXPECT_EQ(rows->GetTransaction(owner.Put()), S_OK);
    EXPECT_EQ(owner, m_transaction);
    ComPtr<IDBRow> row;
    EXPECT_EQ(rows->GetRow(row.Put()), E_NOTIMPL);
    ComPtr<IDBRowset> itself;
    EXPECT_EQ(rows->GetRowset(itself.Put()), S_OK);
    EXPECT_EQ(itself, rows);
}

TEST_F(OleDbRowsetTest, CountsTheRowsThroughTheProcedureWhereThereIsOne)
{
    int32_t count = -1;
    Open("SELECT * FROM Everything", &count);
    EXPECT_EQ(count, 0) << "no procedure";

    Database().hasCountProcedure = true;
    Open("SELECT * FROM Everything", &count);
    EXPECT_EQ(count, 3);

    ComPtr<IDBRowset> rows;
    EXPECT_EQ(m_transaction->Execute("SELECT * FROM Everything WHERE Name = 'it''s'", rows.Put(), &count),
              DB_E_ERRORSINCOMMAND);
    EXPECT_EQ(count, 0);
    EXPECT_THAT(
        Database().statements,
        testing::Contains(
            L"select * from SP_GET_COUNT_BY_SQLSTRING('SELECT * FROM Everything WHERE Name = ''it''''s''')"));
}

TEST_F(OleDbRowsetTest, TheRowsetKeepsItsTransactionAndConsumerAlive)
{
    const ComPtr<IDBRowset> rows = FirstRow();
    m_transaction = nullptr;
    m_consumer = nullptr;
    EXPECT_EQ(Database().liveSessions, 1);
    EXPECT_EQ(rows->GetInt(kCount, kNoInt), 123456);
}

} // namespace
