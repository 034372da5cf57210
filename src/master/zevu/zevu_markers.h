#pragma once

#include "host/expense_master.h"
#include "platform/com_object.h"

/// Interfaces of the registered class whose answer is their whole meaning: the master page fixes its
/// calculation-mode buttons, and the host offers no change of the normative base.
class CZevuMarkers final : public ComPart<IMasterPropDlgCalcDisabler, IDatabaseChangeDisable>
{
public:
    explicit CZevuMarkers(ComRoot& identity) : ComExtend(identity) {}
};
