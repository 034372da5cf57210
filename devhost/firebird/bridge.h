// The parts of the bridge that its sources share. The bridge is Linux code that Windows programs load as
// the Firebird client library: what they call has the Windows calling convention, what it calls has not.
#pragma once

// Wine's compiler announces Windows, which would give the Linux library's functions the Windows calling
// convention in its header. They have the Linux one.
#pragma push_macro("WIN32")
#pragma push_macro("_WIN32")
#pragma push_macro("__WIN32__")
#undef WIN32
#undef _WIN32
#undef __WIN32__
#include <ibase.h>
#pragma pop_macro("__WIN32__")
#pragma pop_macro("_WIN32")
#pragma pop_macro("WIN32")

#include <windef.h>
#include <winbase.h>
#include <winnls.h>

// Every entry point that the bridge forwards, so that each can be counted and made to fail: those that the
// client layer binds.
#include "dataaccess/fbaccess/entry_points.h"

enum bridge_entry
{
#define BRIDGE_ENUMERATE(name) entry_##name,
    FBACCESS_ENTRY_POINTS(BRIDGE_ENUMERATE)
#undef BRIDGE_ENUMERATE
    bridge_entry_count
};

// Counts the call, and answers non-zero, with the status filled in, when a test asked it to fail.
int bridge_enter(enum bridge_entry entry, ISC_STATUS* status);

// Keeps a copy of the bytes that a call was given, under a key that names the call and the argument.
void bridge_record(const char* key, const void* bytes, size_t length);

// A database name or CREATE DATABASE statement with Windows file names made Linux ones. The result is
// the argument itself when nothing changes; otherwise it is allocated, and bridge_free_name frees it.
const char* bridge_local_name(const char* name, size_t length);
const char* bridge_local_statement(const char* sql, size_t length);
void bridge_free_name(const char* original, const char* local);

// The Linux file name of a Windows one, or null. The caller frees it with free().
char* bridge_unix_path(const char* windows);

// Event callbacks reach Windows code on a Windows thread of the bridge.
ISC_STATUS bridge_que_events(ISC_STATUS* status, isc_db_handle* database, ISC_LONG* id, short length,
                             const ISC_UCHAR* events, void* callback, void* argument);
ISC_STATUS bridge_cancel_events(ISC_STATUS* status, isc_db_handle* database, ISC_LONG* id);
void WINAPI fbbridge_hold_answers(int hold);
