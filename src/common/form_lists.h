#pragma once

// The sections and the list properties of a form. Failures give 0, false or no change.

#include "common/text.h"
#include "host/host_document.h"
#include "host/master_protocol.h"

/// Has the form add a section of that name, and makes the section of that name the master's; false when the
/// form lists none.
bool SelectFormItemByName(IHostForm* form, CQVKMaster* target, AnsiView name);

/// Entries of the form's lists: all of the first list, and those of the second that are defined.
int CountFormListEntries(IHostForm* form);
bool IsFormListEmpty(IHostForm* form);
int CountDefinedFormEntries(IHostForm* form);
bool HasNoDefinedFormEntries(IHostForm* form);
