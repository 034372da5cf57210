// Fetching through the data-access interfaces against a bare loop of the engine's own fetch, in the same
// run.
#include "bench/bare_fetch.h"
#include "bench/fetch_table.h"

#include "dataaccess/data_access.h"

#include <stdexcept>

namespace {

constexpr double kLimit = 3.0;

void Check(HRESULT result, const char* call)
{
    if (FAILED(result))
        throw std::runtime_error(std::string(call) + " failed");
}

// The same rows as a client of the interfaces reads them: one detached row each, every column in the
// type that the interfaces have for it. A timestamp has none, so its text is the default.
int64_t FetchThroughRowset()
{
    ComPtr<IDBDataConsumer> consumer;
    Check(CreateDataConsumer(CLSID_FBConsumer, consumer.Put()), "CreateDataConsumer");
    consumer->SetProperty("DATABASE", FetchDatabase().c_str());
    consumer->SetProperty("USER", "SYSDBA");
    Check(consumer->Connect(), "Connect");
    ComPtr<IDBTransaction> transaction;
    Check(consumer->CreateTransaction(1, 0, false, transaction.Put()), "CreateTransaction");
    ComPtr<IDBRowset> rowset;
    Check(transaction->Execute(kFetchQuery, rowset.Put()), "Execute");

    int64_t sum = 0;
    for (HRESULT position = rowset->MoveFirst(); position == S_OK; position = rowset->MoveNext(0)) {
        ComPtr<IDBRow> row;
        Check(rowset->GetRow(row.Put()), "GetRow");
        sum += row->GetInt(0, 0) + static_cast<int64_t>(row->GetString(1, "").size()) +
               static_cast<int64_t>(row->GetDouble(2, 0)) + static_cast<int64_t>(row->GetDouble(3, 0)) +
               static_cast<int64_t>(row->GetString(4, "").size());
    }
    return sum;
}

Figures MeasureFetchRowset()
{
    return AgainstBareFetch([] { FetchThroughRowset(); });
}

const Measurement kFetchRowset("fetch_rowset", &MeasureFetchRowset, AgainstBareFetchLine(kLimit));

} // namespace
