#include "tests/dataaccess/consumer_support.h"

#include "platform/automation.h"

ComPtr<IDBDataConsumer> NewFirebirdConsumer(const std::string& server, const std::string& database,
                                            const std::string& user, const std::string& password)
{
    ComPtr<IDBDataConsumer> consumer;
    EXPECT_EQ(CreateDataConsumer(CLSID_FBConsumer, consumer.Put()), S_OK);
    consumer->SetProperty("SERVER", server.c_str());
    consumer->SetProperty("DATABASE", database.c_str());
    consumer->SetProperty("USER", user.c_str());
    consumer->SetProperty("PASSWORD", password.c_str());
    return consumer;
}

ComPtr<IDBTransaction> BeginTransaction(IDBDataConsumer& consumer, int32_t type, int32_t mode,
                                        bool autoCommit)
{
    ComPtr<IDBTransaction> transaction;
    const HRESULT result = consumer.CreateTransaction(type, mode, autoCommit, transaction.Put());
    EXPECT_EQ(result, S_OK) << ThreadErrorText();
    return transaction;
}

void RunSql(IDBTransaction& transaction, const char* sql)
{
    const HRESULT result = transaction.Execute(sql);
    EXPECT_EQ(result, S_OK) << sql << "\n" << ThreadErrorText();
}

ComPtr<IDBRowset> Select(IDBTransaction& transaction, const char* sql)
{
    ComPtr<IDBRowset> rowset;
    HRESULT result = transaction.Execute(sql, rowset.Put());
    EXPECT_EQ(result, S_OK) << sql << "\n" << ThreadErrorText();
    if (rowset) {
        result = rowset->MoveFirst();
        EXPECT_TRUE(SUCCEEDED(result)) << sql << "\n" << ThreadErrorText();
    }
    return rowset;
}

std::vector<std::string> FirstColumn(IDBTransaction& transaction, const char* sql)
{
    std::vector<std::string> values;
    const ComPtr<IDBRowset> rowset = Select(transaction, sql);
    for (HRESULT position = rowset ? S_OK : E_FAIL; position == S_OK; position = rowset->MoveNext(0)) {
        ComPtr<IDBRow> row;
        if (FAILED(rowset->GetRow(row.Put())))
            break;
        values.push_back(row->GetString(0, "<null>"));
    }
    return values;
}

ComPtr<IStream> StreamOf(const std::string& bytes)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::string BytesOf(IStream* stream)
{
    std::string bytes;
    if (!stream)
        return bytes;
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    char piece[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(piece, sizeof piece, &read)) && read > 0)
        bytes.append(piece, read);
    return bytes;
}

EmbeddedConsumerTest::EmbeddedConsumerTest()
    : m_consumer(NewFirebirdConsumer("", m_database.Path(), EmbeddedDatabase::kUser, "unused"))
{
    const HRESULT result = m_consumer->Connect();
    EXPECT_EQ(result, S_OK) << ThreadErrorText();
    if (SUCCEEDED(result))
        m_transaction = BeginTransaction(*m_consumer);
}
