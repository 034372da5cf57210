#include "tests/dataaccess/oledb_support.h"

#include "common/text.h"
#include "tests/dataaccess/bde_support.h"

ComPtr<IDBDataConsumer> OleDbTest::NewConsumer() const
{
    ComPtr<IDBDataConsumer> consumer;
    EXPECT_EQ(CreateDataConsumer(CLSID_OLEDBConsumer, consumer.Put()), S_OK);
    EXPECT_EQ(consumer->SetProperty("CONNECTIONSTRING", ToAnsi(m_provider.InitString()).c_str()), S_OK);
    return consumer;
}

ComPtr<IDBDataConsumer> OleDbTest::Connected() const
{
    ComPtr<IDBDataConsumer> consumer = NewConsumer();
    const HRESULT result = consumer->Connect();
    EXPECT_EQ(result, S_OK) << TakeThreadError().description;
    return consumer;
}

ComPtr<IDBTransaction> OleDbTest::Begin(IDBDataConsumer& consumer, int32_t type, int32_t mode,
                                        bool autoCommit)
{
    ComPtr<IDBTransaction> transaction;
    const HRESULT result = consumer.CreateTransaction(type, mode, autoCommit, transaction.Put());
    EXPECT_EQ(result, S_OK) << TakeThreadError().description;
    return transaction;
}
