// What the data-access objects answer before any database is involved.

#include "dataaccess/data_access.h"
#include "dataaccess/fb_transaction.h"
#include "platform/automation.h"
#include "tests/dataaccess/consumer_support.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

ComPtr<IDBDataConsumer> NewConsumer(REFCLSID classId = CLSID_FBConsumer)
{
    ComPtr<IDBDataConsumer> consumer;
    EXPECT_EQ(CreateDataConsumer(classId, consumer.Put()), S_OK);
    return consumer;
}

ComPtr<IDBService> NewService()
{
    ComPtr<IDBService> service;
    EXPECT_EQ(CreateDBService(CLSID_FBService, service.Put()), S_OK);
    return service;
}

std::string PropertyOf(IDBDataConsumer& consumer, const char* name)
{
    std::string value = "unread";
    EXPECT_EQ(consumer.GetProperty(name, &value), S_OK) << name;
    return value;
}

std::string PropertyOf(IDBService& service, const char* name)
{
    std::string value = "unread";
    EXPECT_EQ(service.GetProperty(name, &value), S_OK) << name;
    return value;
}

TEST(DataAccessCreationTest, MakesOnlyTheClassesItKnows)
{
    ComPtr<IDBDataConsumer> consumer;
    EXPECT_EQ(CreateDataConsumer(CLSID_FBService, consumer.Put()), E_NOINTERFACE);
    EXPECT_EQ(consumer, nullptr);
    ComPtr<IDBService> service;
    EXPECT_EQ(CreateDBService(CLSID_FBConsumer, service.Put()), E_NOINTERFACE);
    EXPECT_EQ(CreateDataConsumer(CLSID_FBConsumer, nullptr), E_POINTER);
    EXPECT_EQ(CreateDBService(CLSID_FBService, nullptr), E_POINTER);

    CLSID classId{};
    EXPECT_EQ(NewConsumer()->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_FBConsumer);
    EXPECT_EQ(NewConsumer()->GetClassID(nullptr), E_FAIL);
    EXPECT_EQ(QueryAs<IPersist>(NewService())->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_FBService);
}

TEST(DataAccessCreationTest, FirebirdConsumerAnswersForItsInterfaces)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    EXPECT_NE(QueryAs<IDBEvents>(consumer), nullptr);
    EXPECT_NE(QueryAs<IDBDataConsumerInfo>(consumer), nullptr);
    EXPECT_EQ(QueryAs<IDBTransaction>(consumer), nullptr);

    const auto support = QueryAs<ISupportErrorInfo>(consumer);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDBEvents), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IPersist), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDBRow), S_FALSE);
}

TEST(FirebirdConsumerPropertyTest, NamesAreFoundInAnyCaseAndNoneCanBeAdded)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    EXPECT_EQ(consumer->SetProperty("user", "Sysdba"), S_OK);
    EXPECT_EQ(PropertyOf(*consumer, "USER"), "Sysdba");
    EXPECT_EQ(PropertyOf(*consumer, "uSeR"), "Sysdba");

    EXPECT_EQ(consumer->SetProperty("PORT", "3050"), E_INVALIDARG);
    std::string value;
    EXPECT_EQ(consumer->GetProperty("PORT", &value), E_INVALIDARG);
    EXPECT_EQ(consumer->SetProperty(nullptr, "x"), E_POINTER);
    EXPECT_EQ(consumer->SetProperty("ROLE", nullptr), E_POINTER);
    EXPECT_EQ(consumer->GetProperty(nullptr, &value), E_POINTER);
    EXPECT_EQ(consumer->GetProperty("ROLE", nullptr), E_POINTER);
}

TEST(FirebirdConsumerPropertyTest, DatabaseWithAHostNamesTheServer)
{
    struct Case
    {
        const char* database;
        const char* server;
        const char* path;
    };
    const Case cases[] = {
        {"srv:C:\\db\\a.fdb", "srv", "C:\\db\\a.fdb"},
        {"C:\\db\\a.fdb", "old", "C:\\db\\a.fdb"},
        {"srv:/data/a.fdb", "old", "srv:/data/a.fdb"},
        {"srv:\\data\\a.fdb", "old", "srv:\\data\\a.fdb"},
        {"srv:", "srv", ""},
        {"alias", "old", "alias"},
    };
    for (const Case& c : cases) {
        const ComPtr<IDBDataConsumer> consumer = NewConsumer();
        consumer->SetProperty("SERVER", "old");
        EXPECT_EQ(consumer->SetProperty("database", c.database), S_OK);
        EXPECT_EQ(PropertyOf(*consumer, "SERVER"), c.server) << c.database;
        EXPECT_EQ(PropertyOf(*consumer, "DATABASE"), c.path) << c.database;
    }
}

TEST(FirebirdConsumerTest, UnconnectedConsumerRefusesWork)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    const auto events = QueryAs<IDBEvents>(consumer);
    EXPECT_EQ(events->AddEvent("E", nullptr), E_FAIL);
    EXPECT_EQ(events->AddEvent(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(events->RemoveEvent("E"), E_FAIL);
    EXPECT_EQ(events->RemoveEvent(nullptr), E_INVALIDARG);
    EXPECT_EQ(events->RemoveAllEvents(), E_FAIL);
    EXPECT_EQ(events->DispatchEvents(), E_FAIL);
    EXPECT_EQ(events->Reserved5(nullptr), E_NOTIMPL);

    const auto info = QueryAs<IDBDataConsumerInfo>(consumer);
    EXPECT_EQ(info->GetTransactionCount() + info->GetStatementCount() + info->GetBlobCount() +
                  info->GetArrayCount() + info->GetEventsCount(),
              0);

    ComPtr<IDBDataConsumer> clone;
    EXPECT_EQ(consumer->Clone(clone.Put()), E_FAIL);
    EXPECT_EQ(consumer->Clone(nullptr), E_POINTER);

    ComPtr<IDBTransaction> transaction;
    EXPECT_EQ(consumer->CreateTransaction(1, 1, true, transaction.Put()), E_FAIL);
    EXPECT_EQ(ThreadErrorText(), L"Нет связи с базой! [DBLib]");
    EXPECT_EQ(consumer->Disconnect(), S_OK);
}

TEST(FirebirdServicePropertyTest, DatabaseSplitsUnlessItHoldsABackslash)
{
    struct Case
    {
        const char* database;
        const char* server;
        const char* path;
    };
    const Case cases[] = {
        {"srv:/data/est.fdb", "srv", "/data/est.fdb"},
        {"C:/data/a.fdb", "C", "/data/a.fdb"},
        {"srv:C:\\db\\a.fdb", "old", "srv:C:\\db\\a.fdb"},
        {"alias", "old", "alias"},
    };
    for (const Case& c : cases) {
        const ComPtr<IDBService> service = NewService();
        service->SetProperty("SERVER", "old");
        EXPECT_EQ(service->SetProperty("database", c.database), S_OK);
        EXPECT_EQ(PropertyOf(*service, "Server"), c.server) << c.database;
        EXPECT_EQ(PropertyOf(*service, "DATABASE"), c.path) << c.database;
    }
    const ComPtr<IDBService> service = NewService();
    EXPECT_EQ(service->SetProperty("ROLE", "x"), E_INVALIDARG);
    EXPECT_EQ(service->SetProperty("USER", nullptr), E_POINTER);
    EXPECT_EQ(service->GetProperty("USER", nullptr), E_POINTER);
}

TEST(FirebirdServicePropertyTest, CopiesWhatTheConsumerSplit)
{
    const ComPtr<IDBDataConsumer> consumer = NewConsumer();
    consumer->SetProperty("DATABASE", "host:C:\\db\\a.fdb");
    consumer->SetProperty("USER", "u");
    const ComPtr<IDBService> service = NewService();
    service->SetProperty("PASSWORD", "stale");

    EXPECT_EQ(service->CopyProperties(consumer.Get()), S_OK);
    EXPECT_EQ(PropertyOf(*service, "SERVER"), "host");
    EXPECT_EQ(PropertyOf(*service, "DATABASE"), "C:\\db\\a.fdb");
    EXPECT_EQ(PropertyOf(*service, "USER"), "u");
    EXPECT_EQ(PropertyOf(*service, "PASSWORD"), "");
    EXPECT_EQ(service->CopyProperties(nullptr), E_POINTER);
}

TEST(FirebirdServiceTest, UnattachedServiceRefusesWork)
{
    const ComPtr<IDBService> service = NewService();
    EXPECT_FALSE(service->IsConnected());
    EXPECT_EQ(service->SetSweepInterval(100), E_FAIL);
    EXPECT_EQ(ThreadErrorText(), L"Сервис не подключен!");
    EXPECT_EQ(service->Shutdown(), E_FAIL);
    Bstr version;
    EXPECT_EQ(service->GetVersion(version.Put()), E_FAIL);
    EXPECT_EQ(service->GetVersion(nullptr), E_POINTER);
    EXPECT_EQ(service->Backup(nullptr, 0), E_POINTER);
    EXPECT_EQ(service->Restore(nullptr, 0), E_POINTER);
    EXPECT_EQ(service->CreateDatabase(nullptr), E_POINTER);
    EXPECT_EQ(service->Disconnect(), S_OK);
}

TEST(FirebirdTransactionTest, UpperCasesSqlOutsideLiterals)
{
    EXPECT_EQ(CDBTransaction_FB::UpperSqlOutsideLiterals("select name from t where name = 'Abc'"),
              "SELECT NAME FROM T WHERE NAME = 'Abc'");
    EXPECT_EQ(CDBTransaction_FB::UpperSqlOutsideLiterals("x = 'it''s' and y = 'open"),
              "X = 'it''s' AND Y = 'OPEN");
    EXPECT_EQ(CDBTransaction_FB::UpperSqlOutsideLiterals("где 'ё'"), "ГДЕ 'ё'");
    EXPECT_EQ(CDBTransaction_FB::UpperSqlOutsideLiterals(nullptr), "");
}

} // namespace
