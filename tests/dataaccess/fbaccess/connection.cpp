#include "tests/dataaccess/fbaccess/connection.h"

Bytes Block(std::initializer_list<std::variant<int, std::string>> parts)
{
    Bytes bytes;
    for (const auto& part : parts) {
        if (const int* number = std::get_if<int>(&part))
            bytes.push_back(static_cast<uint8_t>(*number));
        else
            bytes.insert(bytes.end(), std::get<std::string>(part).begin(), std::get<std::string>(part).end());
    }
    return bytes;
}

std::string DeepFolder(const TemporaryFolder& folder)
{
    constexpr size_t kNameLength = 100;
    std::string path = folder.Path();
    for (const char letter : {'a', 'b'}) {
        path += "\\" + std::string(kNameLength, letter);
        if (!CreateDirectoryA(path.c_str(), nullptr))
            throw std::runtime_error("Cannot make the folder " + path);
    }
    if (FirebirdBridge::Embedded().UnixPath(path).size() <= UINT8_MAX)
        throw std::logic_error("The folder's Linux name is too short to test with: " + path);
    return path;
}

EmbeddedConnectionTest::EmbeddedConnectionTest()
    : database(instance->DatabaseFactory("", file.Path(), EmbeddedDatabase::kUser, "", "", "WIN1251", ""))
{
    database->Connect();
    transaction = FbAccess::TransactionFactory(database);
    transaction->Start();
    bridge.Reset();
}

EmbeddedConnectionTest::~EmbeddedConnectionTest()
{
    transaction.Clear();
    database.Clear();
    instance.Clear();
}

FbAccess::StatementRef EmbeddedConnectionTest::Statement(const std::string& sql)
{
    return FbAccess::StatementFactory(database, transaction, sql);
}

void EmbeddedConnectionTest::Run(const std::string& sql)
{
    Statement()->Execute(sql);
}

void EmbeddedConnectionTest::RunCommitted(const std::string& sql)
{
    Run(sql);
    Commit();
}

std::string EmbeddedConnectionTest::Single(const std::string& sql)
{
    const FbAccess::StatementRef statement = Statement();
    statement->Execute(sql);
    std::string value;
    if (!statement->Fetch() || !statement->Get(1, value))
        return "<none>";
    return value;
}

void EmbeddedConnectionTest::Commit()
{
    transaction->Commit();
    transaction->Start();
}
