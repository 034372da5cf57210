#pragma once

#include "host/host_line.h"
#include "host/master_protocol.h"

#include <string>

/// The name of the line's type as the master describes it, in the ANSI code page; empty without a line.
/// Throws the failure of the master's GetLineTypeInfo (E_INVALIDARG for a type it does not know).
std::string GetLineTypeName(CQVKMaster& master, IFormLine* line);
