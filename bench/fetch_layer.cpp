// Fetching through the client layer against a bare loop of the engine's own fetch, in the same run.
#include "bench/bare_fetch.h"
#include "bench/fetch_table.h"

#include "dataaccess/fbaccess/fbaccess.h"

namespace {

constexpr double kLimit = 1.3;

// The same rows through the layer, every value read in its own type.
int64_t FetchThroughLayer()
{
    const FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(/*embedded=*/true);
    const FbAccess::DatabaseRef database =
        instance->DatabaseFactory("", FetchDatabase(), "SYSDBA", "", "", "", "");
    database->Connect();
    const FbAccess::TransactionRef transaction =
        FbAccess::TransactionFactory(database, FbAccess::AccessMode::Read);
    transaction->Start();
    const FbAccess::StatementRef statement = FbAccess::StatementFactory(database, transaction, kFetchQuery);
    statement->Execute();

    int64_t sum = 0;
    int32_t id = 0;
    std::string code;
    double price = 0, quantity = 0;
    FbAccess::Timestamp changed;
    while (statement->Fetch()) {
        statement->Get(1, id);
        statement->Get(2, code);
        statement->Get(3, price);
        statement->Get(4, quantity);
        statement->Get(5, changed);
        sum += id + static_cast<int64_t>(code.size()) + static_cast<int64_t>(price) + changed.GetDate();
    }
    transaction->Commit();
    return sum;
}

Figures MeasureFetchLayer()
{
    return AgainstBareFetch([] { FetchThroughLayer(); });
}

const Measurement kFetchLayer("fetch_layer", &MeasureFetchLayer, AgainstBareFetchLine(kLimit));

} // namespace
