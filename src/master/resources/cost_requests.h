#pragma once

// The requests with which the master asks the reference databases for the cost of a rate's resource.
// Everything the table does not name stays zero; texts are cut to their fields.

#include "common/text.h"
#include "refdb/cost_records.h"

/// For a machine; the rate's code and name when a rate is given.
void ConvertResourceToBaseMachine(BASE_MACHINE& request, const EXPENSE_MACHINE& machine,
                                  const SINGLE_EXPENSE* rate);
/// For loading or unloading; `extra` is the caller's text, in the ANSI code page.
void ConvertResourceToBaseLoadUnload(BASE_LOADUNLOAD& request, const EXPENSE_MATERIAL& resource,
                                     AnsiView extra);
void ConvertResourceToBaseTransport(BASE_TRANSPORT& request, const EXPENSE_MATERIAL& resource,
                                    AnsiView extra);

/// The order of material requests: code, second text, first text, name and unit, without regard to case,
/// then the consumption norm.
bool CompareBaseCostRequests(const BASE_MATERIAL& a, const BASE_MATERIAL& b);
