// The BDE row set over the stand-in's tables: every field type, NULLs, the DOS code page and moving.

#include "tests/dataaccess/bde_support.h"

#include "platform/automation.h"
#include "tests/dataaccess/consumer_support.h"

#include <gmock/gmock.h>

namespace {

constexpr HRESULT kStartOfRowset = 0x00040EC5;

// The fields of ITEMS.
enum ItemField : int32_t
{
    kName,
    kBorn,
    kNote,
    kPhoto,
    kActive,
    kSmall,
    kCount,
    kPrice,
    kAmount,
    kRaw,
    kStart,
    kStamp,
    kPort,
    kBig,
    kOdd,
    kFieldCount,
};

std::wstring TextOf(const Variant& value)
{
    return value.vt == VT_BSTR ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : L"(not a text)";
}

class BdeRowsetTest : public BdeTest
{
protected:
    BdeRowsetTest()
    {
        m_consumer = Connected();
        m_rows = Select(*m_consumer, "SELECT * FROM ITEMS", &m_count);
    }

    Variant VariantAt(int32_t column)
    {
        Variant value;
        EXPECT_TRUE(m_rows->GetVariant(column, &value)) << column;
        return value;
    }

    int32_t m_count = -1;
};

TEST_F(BdeRowsetTest, DescribesItsFields)
{
    EXPECT_EQ(m_count, 3);
    ASSERT_EQ(m_rows->GetColumnCount(), kFieldCount);
    EXPECT_EQ(m_rows->GetColumnName(kName), "NAME");
    EXPECT_EQ(m_rows->GetColumnName(kBig), "BIG");
    EXPECT_EQ(m_rows->GetColumnName(kFieldCount), "");
    EXPECT_EQ(m_rows->GetColumnName(-1), "");
    const int32_t types[] = {dctText,  dctDate,    dctBinary, dctBinary, dctInt16,
                             dctInt16, dctInt32,   dctReal,   dctReal,   dctBinary,
                             dctTime,  dctUnknown, dctUInt16, dctUInt32, dctUnknown};
    for (int32_t column = 0; column < kFieldCount; ++column)
        EXPECT_EQ(m_rows->GetColumnType(column), types[column]) << m_rows->GetColumnName(column);
    EXPECT_EQ(m_rows->GetColumnType(kFieldCount), dctUnknown);
}

TEST_F(BdeRowsetTest, ReadsEachTypeByItsRules)
{
    EXPECT_EQ(m_rows->GetInt(kPrice, 99), -2) << "truncated toward zero";
    EXPECT_EQ(m_rows->GetInt(kBig, 99), -1294967296) << "the 32 bits";
    EXPECT_EQ(m_rows->GetInt(kPort, 99), 65535);
    EXPECT_EQ(m_rows->GetInt(kSmall, 99), -5);
    EXPECT_EQ(m_rows->GetInt(kActive, 99), 1);
    EXPECT_EQ(m_rows->GetInt(kCount, 99), 123456);
    EXPECT_EQ(m_rows->GetInt(kAmount, 99), 12);
    EXPECT_EQ(m_rows->GetInt(kName, 99), 99);
    EXPECT_EQ(m_rows->GetDouble(kBig, 0), 3000000000.0);
    EXPECT_EQ(m_rows->GetDouble(kAmount, 0), 12.5);
    EXPECT_EQ(m_rows->GetDouble(kBorn, 7.5), 7.5);

    EXPECT_EQ(m_rows->GetString(kName, "-"), "Кирпич");
    EXPECT_EQ(m_rows->GetString(kActive, "-"), "Да");
    EXPECT_EQ(m_rows->GetString(kBorn, "-"), "-") << "a date has no text here";
    EXPECT_EQ(m_rows->GetString(kNote, "-"), "Примечание");
    EXPECT_EQ(m_rows->GetString(kPhoto, "-"), "-") << "not a memo";
    EXPECT_EQ(m_rows->GetString(kPrice, "-"), "-2.7");
    EXPECT_EQ(m_rows->GetString(kAmount, "-"), "12.5");
    EXPECT_EQ(m_rows->GetString(kPort, "-"), "65535");
    EXPECT_EQ(m_rows->GetString(kBig, "-"), "3000000000");
    EXPECT_EQ(m_rows->GetString(kStamp, nullptr), "");

    EXPECT_EQ(TextOf(VariantAt(kBorn)), L"05.03.2020");
    EXPECT_EQ(TextOf(VariantAt(kStart)), L"13:45:30");
    EXPECT_EQ(TextOf(VariantAt(kName)), L"Кирпич");
    const Variant active = VariantAt(kActive);
    EXPECT_EQ(active.vt, VT_I2);
    EXPECT_EQ(active.iVal, 1);
    const Variant big = VariantAt(kBig);
    EXPECT_EQ(big.vt, VT_UI4);
    EXPECT_EQ(big.ulVal, 3000000000u);
    const Variant port = VariantAt(kPort);
    EXPECT_EQ(port.vt, VT_UI2);
    EXPECT_EQ(port.uiVal, 65535);
    EXPECT_EQ(VariantAt(kPrice).dblVal, -2.7);
    const Variant photo = VariantAt(kPhoto);
    ASSERT_EQ(photo.vt, VT_UNKNOWN);
    EXPECT_EQ(BytesOf(QueryAs<IStream>(photo.punkVal).Get()), std::string("\x01\x02\x00\x03\x00", 5));
    for (const int32_t column : {kRaw, kStamp, kOdd}) {
        Variant cleared(5L);
        EXPECT_FALSE(m_rows->GetVariant(column, &cleared)) << column;
        EXPECT_EQ(cleared.vt, VT_EMPTY) << column;
    }
    Variant untouched(5L);
    EXPECT_FALSE(m_rows->GetVariant(kFieldCount, &untouched));
    EXPECT_EQ(untouched.lVal, 5) << "no record was read";
    EXPECT_FALSE(m_rows->GetVariant(kName, nullptr));
}

TEST_F(BdeRowsetTest, DatesAndTimesFillTheirOwnFields)
{
    SYSTEMTIME time{};
    time.wMilliseconds = 777;
    time.wYear = 1;
    ASSERT_TRUE(m_rows->GetDateTime(kStart, &time));
    EXPECT_EQ(time.wHour, 13);
    EXPECT_EQ(time.wMinute, 45);
    EXPECT_EQ(time.wSecond, 30);
    EXPECT_EQ(time.wMilliseconds, 777);
    EXPECT_EQ(time.wYear, 1);
    ASSERT_TRUE(m_rows->GetDateTime(kBorn, &time));
    EXPECT_EQ(time.wYear, 2020);
    EXPECT_EQ(time.wMonth, 3);
    EXPECT_EQ(time.wDay, 5);
    EXPECT_EQ(time.wHour, 13);

    const SYSTEMTIME before = time;
    EXPECT_FALSE(m_rows->GetDateTime(kCount, &time));
    EXPECT_EQ(std::memcmp(&time, &before, sizeof time), 0);
    EXPECT_FALSE(m_rows->GetDateTime(kBorn, nullptr));
}

TEST_F(BdeRowsetTest, BlobsComeWholeWithAZeroByteAfterThem)
{
    const ComPtr<IStream> note = m_rows->GetBytes(kNote);
    EXPECT_EQ(BytesOf(note.Get()), std::string("Примечание") + '\0');
    STATSTG status{};
    note->Stat(&status, STATFLAG_NONAME);
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(note.Get(), &block);
    EXPECT_EQ(status.cbSize.QuadPart, GlobalSize(block));
    EXPECT_EQ(m_rows->GetBytes(kName), nullptr);
    EXPECT_EQ(m_engine.State().blobs, 0);
}

TEST_F(BdeRowsetTest, NullValuesGiveDefaultsAndEmptyValues)
{
    ASSERT_EQ(m_rows->MoveNext(0), S_OK);
    EXPECT_TRUE(m_rows->IsNull(kCount));
    EXPECT_EQ(m_rows->GetInt(kCount, 99), 99);
    EXPECT_EQ(m_rows->GetDouble(kPrice, 1.5), 1.5);
    EXPECT_EQ(m_rows->GetString(kName, "-"), "-");
    EXPECT_EQ(m_rows->GetBytes(kNote), nullptr);
    SYSTEMTIME date{2000, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(m_rows->GetDateTime(kBorn, &date));
    EXPECT_EQ(date.wYear + date.wMonth + date.wDay + date.wMilliseconds, 0);

    EXPECT_EQ(TextOf(VariantAt(kName)), L"");
    EXPECT_EQ(TextOf(VariantAt(kBorn)), L"00.00.0000");
    EXPECT_EQ(TextOf(VariantAt(kStart)), L"00:00:00");
    const Variant count = VariantAt(kCount);
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 0);
    EXPECT_EQ(VariantAt(kPhoto).vt, VT_NULL);

    ASSERT_EQ(m_rows->MoveFirst(), S_OK);
    EXPECT_FALSE(m_rows->IsNull(kCount));
    EXPECT_TRUE(m_rows->IsNull(kFieldCount));
}

TEST_F(BdeRowsetTest, MovesForwardAndBackAndStaysAtTheEnd)
{
    m_rows = Select(*m_consumer, "SELECT * FROM ITEMS");
    const ComPtr<IDBRowset> rows = m_rows;
    ASSERT_EQ(rows->MoveFirst(), S_OK);
    ASSERT_EQ(rows->MoveNext(1), S_OK);
    EXPECT_EQ(rows->GetString(kName, ""), "Щебень");
    EXPECT_EQ(rows->MoveNext(-1), S_OK);
    EXPECT_EQ(rows->GetString(kName, ""), "Щебень") << "-1 stays";
    EXPECT_EQ(rows->MoveNext(-3), S_OK);
    EXPECT_EQ(rows->GetString(kName, ""), "Кирпич");
    EXPECT_EQ(rows->MoveNext(-2), kStartOfRowset);
    EXPECT_EQ(rows->MoveNext(0), S_OK);
    EXPECT_EQ(rows->GetString(kName, ""), "Кирпич");
    EXPECT_EQ(rows->MoveNext(5), kEndOfRowset);
    EXPECT_EQ(rows->MoveNext(-2), kEndOfRowset) << "only MoveFirst leaves the end";
    EXPECT_EQ(rows->GetString(kName, "none"), "none");
    EXPECT_EQ(rows->MoveFirst(), S_OK);
    EXPECT_EQ(rows->GetString(kName, ""), "Кирпич");
}

TEST_F(BdeRowsetTest, ReadsBeforeTheFirstMoveAreNeutralAndReportNothing)
{
    ComPtr<IDBTransaction> transaction;
    m_consumer->CreateTransaction(0, 0, false, transaction.Put());
    ComPtr<IDBRowset> rows;
    ASSERT_EQ(transaction->Execute("SELECT * FROM ITEMS", rows.Put()), S_OK);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(rows->GetInt(kCount, 42), 42);
    EXPECT_TRUE(rows->IsNull(kCount));
    EXPECT_EQ(TakeThreadError().description, L"");
    EXPECT_EQ(rows->MoveNext(0), S_OK) << "lands on the first record";
    EXPECT_EQ(rows->GetInt(kCount, 42), 123456);

    ComPtr<IDBTransaction> owner;
    EXPECT_EQ(rows->GetTransaction(owner.Put()), S_OK);
    EXPECT_TRUE(IsSameObject(owner.Get(), m_consumer.Get()));
    ComPtr<IDBRow> row;
    EXPECT_EQ(rows->GetRow(row.Put()), E_NOTIMPL);
    ComPtr<IDBQueryInfo> info;
    EXPECT_EQ(rows->GetQueryInfo(info.Put()), E_NOTIMPL);
    rows = nullptr;
    EXPECT_EQ(m_engine.State().cursors, 1) << "the fixture's row set";
    m_rows = nullptr;
    EXPECT_EQ(m_engine.State().cursors, 0);
    EXPECT_EQ(m_engine.State().statements, 0);
}

TEST_F(BdeRowsetTest, TextsOfADosTableAreConverted)
{
    m_rows = Select(*m_consumer, "SELECT * FROM DOSITEMS");
    EXPECT_EQ(m_rows->GetString(0, ""), "Рабочий");
    EXPECT_EQ(m_rows->GetString(1, ""), "Смена");
    EXPECT_EQ(TextOf(VariantAt(0)), L"Рабочий");
}

TEST_F(BdeRowsetTest, AnEmptyResultEndsAtOnce)
{
    ComPtr<IDBTransaction> transaction;
    m_consumer->CreateTransaction(0, 0, false, transaction.Put());
    int32_t count = -1;
    ASSERT_EQ(transaction->Execute("SELECT * FROM EMPTY", m_rows.Put(), &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m_rows->MoveFirst(), kEndOfRowset);
    EXPECT_EQ(m_rows->MoveNext(0), kEndOfRowset);
}

} // namespace
