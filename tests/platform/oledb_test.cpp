// The OLE DB consumer layer against the stand-in provider, on a session opened as a host hands one over.

#include "devhost/oledb/test_provider.h"
#include "platform/automation.h"
#include "platform/com_object.h"
#include "platform/oledb.h"

#include <gmock/gmock.h>

namespace {

using devhost::OleDbCell;
using devhost::OleDbColumn;
using devhost::OleDbTable;
using testing::ElementsAre;

constexpr DBLENGTH kLongText = 10000;

OleDbTable PricesTable()
{
    OleDbTable table{L"Prices",
                     {{L"Code", DBTYPE_WSTR, 20},
                      {L"Name", DBTYPE_WSTR, kLongText},
                      {L"Price", DBTYPE_R8},
                      {L"Count", DBTYPE_I4},
                      {L"Active", DBTYPE_BOOL},
                      {L"Photo", DBTYPE_BYTES, 100},
                      {L"Note", DBTYPE_STR, 50}},
                     {}};
    table.rows.push_back({OleDbCell::Text(L"101-0782"), OleDbCell::Text(L"Кирпич"), OleDbCell::Of(12.5),
                          OleDbCell::Of<LONG>(3), OleDbCell::Of<VARIANT_BOOL>(VARIANT_TRUE),
                          OleDbCell::Bytes(std::string("\x01\x00\x02", 3)), OleDbCell::Bytes("на складе")});
    table.rows.push_back({OleDbCell::Text(L"101-0783"), OleDbCell::Null(), OleDbCell::Null(),
                          OleDbCell::Null(), OleDbCell::Null(), OleDbCell::Null(), OleDbCell::Null()});
    table.uniqueColumn = 0;
    return table;
}

class OleDbLayerTest : public testing::Test
{
protected:
    OleDbLayerTest()
    {
        m_provider.Database().AddTable(PricesTable());
        m_session.Attach(m_provider.OpenSession());
    }

    devhost::OleDbDatabase& Database() { return m_provider.Database(); }

    std::wstring TextAt(const oledb::RowBuffer& row, DBORDINAL ordinal) const
    {
        DBLENGTH length = 0;
        row.GetLength(ordinal, &length);
        const void* place = row.Value(ordinal);
        const oledb::BoundColumn* column = row.Column(ordinal);
        const auto* text = column->type & DBTYPE_BYREF ? *static_cast<wchar_t* const*>(place)
                                                       : static_cast<const wchar_t*>(place);
        return std::wstring(text, length / sizeof(wchar_t));
    }

    static DBSTATUS StatusAt(const oledb::RowBuffer& row, DBORDINAL ordinal)
    {
        DBSTATUS status = 0;
        EXPECT_TRUE(row.GetStatus(ordinal, &status));
        return status;
    }

    devhost::OleDbTestProvider m_provider;
    oledb::Session m_session;
};

TEST_F(OleDbLayerTest, BindsEveryColumnWithItsOwnTypeAndWalksTheRows)
{
    oledb::Command command;
    ASSERT_EQ(command.Open(m_session.Get(), L"SELECT * FROM Prices"), S_OK);
    const oledb::RowBuffer& row = command.Rows().Buffer();
    ASSERT_EQ(row.ColumnCount(), 7u);
    EXPECT_EQ(row.Column(1)->name, L"Code");
    EXPECT_EQ(row.Column(1)->type, DBTYPE_WSTR);
    EXPECT_EQ(row.Column(2)->type, DBTYPE_WSTR | DBTYPE_BYREF) << "a long text";
    EXPECT_EQ(row.Column(6)->type, DBTYPE_BYTES | DBTYPE_BYREF);
    EXPECT_EQ(row.Column(3)->type, DBTYPE_R8);
    EXPECT_EQ(row.Column(8), nullptr);

    ASSERT_EQ(command.Rows().MoveNext(), S_OK);
    EXPECT_EQ(TextAt(row, 1), L"101-0782");
    EXPECT_EQ(TextAt(row, 2), L"Кирпич");
    double price = 0;
    ASSERT_TRUE(row.GetValue(3, &price));
    EXPECT_EQ(price, 12.5);
    DBLENGTH length = 0;
    row.GetLength(6, &length);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(*static_cast<char* const*>(row.Value(6)), 3), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(std::string(static_cast<const char*>(row.Value(7))), "на складе");

    ASSERT_EQ(command.Rows().MoveNext(), S_OK);
    EXPECT_EQ(StatusAt(row, 2), DBSTATUS_S_ISNULL);
    EXPECT_EQ(StatusAt(row, 6), DBSTATUS_S_ISNULL);
    EXPECT_EQ(command.Rows().MoveNext(), DB_S_ENDOFROWSET);

    ASSERT_EQ(command.Rows().MoveFirst(), S_OK);
    EXPECT_EQ(TextAt(row, 1), L"101-0782");
    EXPECT_EQ(command.Rows().MoveNext(1), DB_S_ENDOFROWSET) << "skips the second row";
}

/// Hears the row-set notifications.
class NotifySink : public ComObject<IRowsetNotify>
{
public:
    HRESULT STDMETHODCALLTYPE OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE,
                                            BOOL) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnRowChange(IRowset*, DBCOUNTITEM rows, const HROW[], DBREASON reason,
                                          DBEVENTPHASE, BOOL) override
    {
        changes.push_back({rows, reason});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnRowsetChange(IRowset*, DBREASON, DBEVENTPHASE, BOOL) override { return S_OK; }

    std::vector<std::pair<DBCOUNTITEM, DBREASON>> changes;
};

TEST_F(OleDbLayerTest, BindsChosenColumnsByOrdinalAndInsertsThroughTheRowset)
{
    oledb::PropertySet properties(oledb::kRowsetProperties);
    properties.Require(DBPROP_IRowsetChange, true).Require(DBPROP_UPDATABILITY, LONG{DBPROPVAL_UP_INSERT});
    oledb::Command command;
    ASSERT_EQ(command.Open(m_session.Get(), L" SELECT * FROM Prices;", &properties, nullptr,
                           oledb::kDefaultDialect, oledb::RowsetRequest::Unbound),
              S_OK);
    EXPECT_EQ(Database().commandProperties[DBPROP_IRowsetChange], VARIANT_TRUE);
    EXPECT_EQ(Database().commandProperties[DBPROP_UPDATABILITY], DBPROPVAL_UP_INSERT);
    const oledb::ColumnBinding columns[] = {
        {1, DBTYPE_BSTR}, {3, DBTYPE_R8}, {4, DBTYPE_I4}, {5, DBTYPE_BOOL}};
    ASSERT_EQ(command.Rows().Bind(columns), S_OK);

    const auto sink = MakeCom<NotifySink>();
    const auto points = QueryAs<IConnectionPointContainer>(command.Rows().Get());
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(__uuidof(IRowsetNotify), point.Put()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

    ASSERT_EQ(command.Rows().MoveFirst(), S_OK);
    oledb::RowBuffer& row = command.Rows().Buffer();
    BSTR code = nullptr;
    ASSERT_TRUE(row.GetValue(1, &code));
    EXPECT_EQ(std::wstring(code), L"101-0782");
    VARIANT_BOOL active = 0;
    ASSERT_TRUE(row.GetValue(5, &active));
    EXPECT_EQ(active, VARIANT_TRUE);

    row.SetBstr(1, L"102-0001");
    row.SetScalar(3, 7.25);
    row.SetScalar<LONG>(4, 9);
    row.SetNull(5);
    EXPECT_EQ(command.Rows().Insert(), S_OK);
    EXPECT_EQ(command.Rows().Insert(), DB_E_INTEGRITYVIOLATION) << "the code is unique";
    EXPECT_EQ(point->Unadvise(cookie), S_OK);

    EXPECT_THAT(sink->changes, ElementsAre(std::pair<DBCOUNTITEM, DBREASON>(1, DBREASON_ROW_INSERT)));
    const OleDbTable& table = *Database().Find(L"PRICES");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[2][0].bytes, OleDbCell::Text(L"102-0001").bytes);
    EXPECT_EQ(table.rows[2][2].bytes, OleDbCell::Of(7.25).bytes);
    EXPECT_TRUE(table.rows[2][4].isNull);
    EXPECT_TRUE(table.rows[2][1].isNull) << "not bound";
}

TEST_F(OleDbLayerTest, RunsStatementsWithoutRowsAndAnswersTheProvidersFailures)
{
    Database().FailStatements(L"Broken", DB_E_ERRORSINCOMMAND);
    oledb::Command command;
    DBROWCOUNT affected = 0;
    EXPECT_EQ(command.Open(m_session.Get(), L"UPDATE Prices SET Price = 1.5 WHERE Code = '101-0782'", nullptr,
                           &affected, oledb::kDefaultDialect, oledb::RowsetRequest::None),
              S_OK);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(command.Rows().Get(), nullptr);
    EXPECT_EQ(command.Rows().MoveFirst(), E_UNEXPECTED);
    EXPECT_EQ(command.Open(m_session.Get(), L"SELECT * FROM Broken"), DB_E_ERRORSINCOMMAND);
    EXPECT_EQ(command.Open(m_session.Get(), L"SELECT * FROM Missing"), DB_E_NOTABLE);
    EXPECT_THAT(Database().statements, ElementsAre(L"UPDATE Prices SET Price = 1.5 WHERE Code = '101-0782'",
                                                   L"SELECT * FROM Broken", L"SELECT * FROM Missing"));
    EXPECT_EQ(Database().Find(L"Prices")->rows[0][2].bytes, OleDbCell::Of(1.5).bytes);

    // A section of -1 written as an unsigned number.
    EXPECT_EQ(command.Open(m_session.Get(), L"INSERT INTO  Prices(Code, [Count]) VALUES( '9', 4294967295);",
                           nullptr, nullptr, oledb::kDefaultDialect, oledb::RowsetRequest::None),
              S_OK);
    EXPECT_EQ(Database().Find(L"Prices")->rows.back()[3].bytes, OleDbCell::Of<LONG>(-1).bytes);
}

TEST_F(OleDbLayerTest, LocalTransactionsCommitAndAbort)
{
    oledb::Command command;
    ASSERT_EQ(m_session.StartTransaction(ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(command.Open(m_session.Get(), L"DELETE FROM Prices", nullptr, nullptr, oledb::kDefaultDialect,
                           oledb::RowsetRequest::None),
              S_OK);
    EXPECT_EQ(m_session.Commit(TRUE), S_OK);
    ASSERT_EQ(command.Open(m_session.Get(), L"INSERT INTO Prices(Code, Count) VALUES('1', 2)", nullptr,
                           nullptr, oledb::kDefaultDialect, oledb::RowsetRequest::None),
              S_OK);
    EXPECT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(m_session.Commit(FALSE), XACT_E_NOTRANSACTION);

    EXPECT_TRUE(Database().Find(L"Prices")->rows.empty()) << "the insert was undone, the delete was not";
    EXPECT_THAT(Database().transactions, ElementsAre(L"start 4096", L"commit retaining", L"abort"));
}

} // namespace
