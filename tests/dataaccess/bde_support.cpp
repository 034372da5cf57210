#include "tests/dataaccess/bde_support.h"

#include "platform/automation.h"

BdeTest::BdeTest()
{
    CBDEModule::Instance().Hold(m_engine.Load());
}

BdeTest::~BdeTest()
{
    m_rows = nullptr;
    m_consumer = nullptr;
    CBDEModule::Instance().Free();
}

ComPtr<IDBDataConsumer> BdeTest::NewConsumer(const char* directory)
{
    ComPtr<IDBDataConsumer> consumer;
    EXPECT_EQ(CreateDataConsumer(CLSID_BDEConsumer, consumer.Put()), S_OK);
    EXPECT_EQ(consumer->SetProperty("DATABASE", directory), S_OK);
    return consumer;
}

ComPtr<IDBDataConsumer> BdeTest::Connected(const char* directory)
{
    ComPtr<IDBDataConsumer> consumer = NewConsumer(directory);
    const HRESULT result = consumer->Connect();
    EXPECT_EQ(result, S_OK) << TakeThreadError().description;
    return consumer;
}

ComPtr<IDBRowset> BdeTest::Select(IDBDataConsumer& consumer, const char* sql, int32_t* rowCount)
{
    ComPtr<IDBTransaction> transaction;
    consumer.CreateTransaction(0, 0, false, transaction.Put());
    ComPtr<IDBRowset> rows;
    const HRESULT result = transaction->Execute(sql, rows.Put(), rowCount);
    EXPECT_EQ(result, S_OK) << sql << "\n" << TakeThreadError().description;
    if (rows) {
        EXPECT_EQ(rows->MoveFirst(), S_OK);
    }
    return rows;
}

ThreadError TakeThreadError()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info)
        return {};
    Bstr description;
    Bstr source;
    info->GetDescription(description.Put());
    info->GetSource(source.Put());
    return {description.Text(), source.Text()};
}
