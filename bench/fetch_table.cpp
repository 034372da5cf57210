#include "bench/fetch_table.h"

#include "devhost/firebird_files.h"

#include "dataaccess/fbaccess/fbaccess.h"

#include <memory>

const std::string& FetchDatabase()
{
    static const auto database = [] {
        auto made = std::make_unique<EmbeddedDatabase>();
        const FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(/*embedded=*/true);
        const FbAccess::DatabaseRef connection =
            instance->DatabaseFactory("", made->Path(), EmbeddedDatabase::kUser, "", "", "", "");
        connection->Connect();
        const FbAccess::TransactionRef transaction = FbAccess::TransactionFactory(connection);
        transaction->Start();
        FbAccess::StatementFactory(connection, transaction)
            ->Execute("CREATE TABLE RATES (ID INTEGER NOT NULL, CODE VARCHAR(20), PRICE NUMERIC(15,2), "
                      "QUANTITY DOUBLE PRECISION, CHANGED TIMESTAMP)");
        transaction->CommitRetain();
        FbAccess::StatementFactory(connection, transaction)
            ->Execute("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " +
                      std::to_string(kFetchRows) +
                      ") DO BEGIN INSERT INTO RATES VALUES (:I, '01-01-' || :I, :I * 1.25, :I / 3.0, "
                      "TIMESTAMP '2026-01-01 10:00:00' + :I / 1000); I = I + 1; END END");
        transaction->Commit();
        return made;
    }();
    return database->Path();
}
