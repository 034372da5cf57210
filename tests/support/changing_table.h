#pragma once

// A master class that offers the change of normative base, prices, indices and indirect costs, for the
// tests and the bench that drive the change as a host would.

#include "master/zevu/expense_tabrelon.h"

/// The registered class with IDatabaseChange, of master kind 1, which changes the resources of its rates
/// with the base. No class id creates it.
class ChangingTable : public CExpenseTabrelon
{
public:
    void AddInterfaces(ComRoot& identity) override
    {
        CExpenseTabrelon::AddInterfaces(identity);
        AddDatabaseChange(identity);
    }
    int32_t MasterKind() override { return 1; }
};
