#pragma once

// Selected lines carried from one master to another through a transfer storage, a reduced form of the
// document storage. The interface is reached through the master object itself, not through QueryInterface.

#include "host/exchange_interfaces.h"
#include "platform/com_ptr.h"

class CExpenseMaster;

/// The exchange object of a master, which it must outlive.
ComPtr<IExpMasterExchangeData> MakeMasterExchangeData(CExpenseMaster& master);
