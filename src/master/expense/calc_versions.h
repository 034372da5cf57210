#pragma once

#include "host/expense_master.h"
#include "platform/com_object.h"

/// The calculation versions that the expense masters follow: answering the interfaces is their meaning.
class CCalcVersions final : public ComPart<INewCalcUnacMachLabCost4122, INewCalcIndirectRound4111>
{
public:
    explicit CCalcVersions(ComRoot& identity) : ComExtend(identity) {}
};
