#pragma once

#include <windows.h>

/// Creates the master registered as CLSID_ExpenseTabrelon, aggregated when `outer` is given, and answers its
/// QueryInterface. The master holds one module lock for as long as it lives.
HRESULT CreateExpenseTabrelonInstance(IUnknown* outer, REFIID iid, void** result);
