// A table of the embedded engine to fetch from: 100,000 rows of five columns, made once for the run.
#pragma once

#include <string>

constexpr int kFetchRows = 100'000;
constexpr char kFetchQuery[] = "SELECT ID, CODE, PRICE, QUANTITY, CHANGED FROM RATES";

/// The Windows file name of the database that holds the table, made on first use.
const std::string& FetchDatabase();
