#pragma once

#include "master/expense/expense_master.h"

/// The expense master with its extended line synchronisation.
class CExpenseMasterEx : public CExpenseMaster
{
public:
    explicit CExpenseMasterEx(const char* objectName) : CExpenseMaster(objectName) {}
};
