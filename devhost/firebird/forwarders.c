// The client library's entry points for Windows callers: each counts the call, may fail it on a test's
// request, keeps the parameter blocks it was given, and passes the call on to the Linux library.
#include "bridge.h"

#include <string.h>

#define PASS_OR_FAIL(name, status)                                                                           \
    if (bridge_enter(entry_##name, status))                                                                  \
        return (status)[1];

// The calls that take a status and a handle alone.
#define FORWARD_HANDLE(name, handle_type)                                                                    \
    ISC_STATUS WINAPI bridge_##name(ISC_STATUS* status, handle_type* handle)                                 \
    {                                                                                                        \
        PASS_OR_FAIL(name, status);                                                                          \
        return name(status, handle);                                                                         \
    }

// A length of 0 tells the engine to read a text up to its zero.
static size_t text_length(unsigned short length, const char* text)
{
    return length ? length : strlen(text);
}

ISC_STATUS WINAPI bridge_isc_create_database(ISC_STATUS* status, short name_length, const ISC_SCHAR* name,
                                             isc_db_handle* database, short block_length,
                                             const ISC_SCHAR* block, short type)
{
    PASS_OR_FAIL(isc_create_database, status);
    bridge_record("isc_create_database", block, block_length);
    const char* local = bridge_local_name(name, text_length((unsigned short)name_length, name));
    const ISC_STATUS result = isc_create_database(status, local == name ? name_length : 0, local, database,
                                                  block_length, block, type);
    bridge_free_name(name, local);
    return result;
}

ISC_STATUS WINAPI bridge_isc_attach_database(ISC_STATUS* status, short name_length, const ISC_SCHAR* name,
                                             isc_db_handle* database, short block_length,
                                             const ISC_SCHAR* block)
{
    PASS_OR_FAIL(isc_attach_database, status);
    bridge_record("isc_attach_database", block, block_length);
    const char* local = bridge_local_name(name, text_length((unsigned short)name_length, name));
    const ISC_STATUS result =
        isc_attach_database(status, local == name ? name_length : 0, local, database, block_length, block);
    bridge_free_name(name, local);
    return result;
}

// A failure that a test asks of a call that ends something comes after the call itself, so that the test
// leaves nothing open in the engine.
#define CALL_THEN_FAIL(name, status, call)                                                                   \
    ISC_STATUS_ARRAY failure;                                                                                \
    const int fail = bridge_enter(entry_##name, failure);                                                    \
    const ISC_STATUS result = call;                                                                          \
    if (!fail)                                                                                               \
        return result;                                                                                       \
    memcpy(status, failure, 3 * sizeof *status);                                                             \
    return status[1];

ISC_STATUS WINAPI bridge_isc_detach_database(ISC_STATUS* status, isc_db_handle* database)
{
    CALL_THEN_FAIL(isc_detach_database, status, isc_detach_database(status, database));
}

FORWARD_HANDLE(isc_drop_database, isc_db_handle)

ISC_STATUS WINAPI bridge_isc_database_info(ISC_STATUS* status, isc_db_handle* database, short item_length,
                                           const ISC_SCHAR* items, short buffer_length, ISC_SCHAR* buffer)
{
    PASS_OR_FAIL(isc_database_info, status);
    bridge_record("isc_database_info", items, item_length);
    return isc_database_info(status, database, item_length, items, buffer_length, buffer);
}

ISC_STATUS WINAPI bridge_isc_dsql_execute_immediate(ISC_STATUS* status, isc_db_handle* database,
                                                    isc_tr_handle* transaction, unsigned short length,
                                                    const ISC_SCHAR* sql, unsigned short dialect,
                                                    const XSQLDA* parameters)
{
    PASS_OR_FAIL(isc_dsql_execute_immediate, status);
    const size_t sql_length = text_length(length, sql);
    bridge_record("isc_dsql_execute_immediate", sql, sql_length);
    const char* local = bridge_local_statement(sql, sql_length);
    const ISC_STATUS result = isc_dsql_execute_immediate(
        status, database, transaction, local == sql ? length : 0, local, dialect, parameters);
    bridge_free_name(sql, local);
    return result;
}

ISC_STATUS WINAPI bridge_isc_open_blob2(ISC_STATUS* status, isc_db_handle* database,
                                        isc_tr_handle* transaction, isc_blob_handle* blob, ISC_QUAD* id,
                                        ISC_USHORT block_length, const ISC_UCHAR* block)
{
    PASS_OR_FAIL(isc_open_blob2, status);
    bridge_record("isc_open_blob2", block, block_length);
    return isc_open_blob2(status, database, transaction, blob, id, block_length, block);
}

ISC_STATUS WINAPI bridge_isc_create_blob2(ISC_STATUS* status, isc_db_handle* database,
                                          isc_tr_handle* transaction, isc_blob_handle* blob, ISC_QUAD* id,
                                          short block_length, const ISC_SCHAR* block)
{
    PASS_OR_FAIL(isc_create_blob2, status);
    bridge_record("isc_create_blob2", block, block_length);
    return isc_create_blob2(status, database, transaction, blob, id, block_length, block);
}

FORWARD_HANDLE(isc_close_blob, isc_blob_handle)

FORWARD_HANDLE(isc_cancel_blob, isc_blob_handle)

ISC_STATUS WINAPI bridge_isc_get_segment(ISC_STATUS* status, isc_blob_handle* blob, unsigned short* length,
                                         unsigned short buffer_length, ISC_SCHAR* buffer)
{
    PASS_OR_FAIL(isc_get_segment, status);
    return isc_get_segment(status, blob, length, buffer_length, buffer);
}

ISC_STATUS WINAPI bridge_isc_put_segment(ISC_STATUS* status, isc_blob_handle* blob, unsigned short length,
                                         const ISC_SCHAR* segment)
{
    PASS_OR_FAIL(isc_put_segment, status);
    return isc_put_segment(status, blob, length, segment);
}

ISC_STATUS WINAPI bridge_isc_blob_info(ISC_STATUS* status, isc_blob_handle* blob, short item_length,
                                       const ISC_SCHAR* items, short buffer_length, ISC_SCHAR* buffer)
{
    PASS_OR_FAIL(isc_blob_info, status);
    bridge_record("isc_blob_info", items, item_length);
    return isc_blob_info(status, blob, item_length, items, buffer_length, buffer);
}

ISC_STATUS WINAPI bridge_isc_array_lookup_bounds(ISC_STATUS* status, isc_db_handle* database,
                                                 isc_tr_handle* transaction, const ISC_SCHAR* table,
                                                 const ISC_SCHAR* column, ISC_ARRAY_DESC* descriptor)
{
    PASS_OR_FAIL(isc_array_lookup_bounds, status);
    return isc_array_lookup_bounds(status, database, transaction, table, column, descriptor);
}

ISC_STATUS WINAPI bridge_isc_array_get_slice(ISC_STATUS* status, isc_db_handle* database,
                                             isc_tr_handle* transaction, ISC_QUAD* id,
                                             const ISC_ARRAY_DESC* descriptor, void* slice, ISC_LONG* length)
{
    PASS_OR_FAIL(isc_array_get_slice, status);
    bridge_record("isc_array_get_slice", descriptor, sizeof *descriptor);
    return isc_array_get_slice(status, database, transaction, id, descriptor, slice, length);
}

ISC_STATUS WINAPI bridge_isc_array_put_slice(ISC_STATUS* status, isc_db_handle* database,
                                             isc_tr_handle* transaction, ISC_QUAD* id,
                                             const ISC_ARRAY_DESC* descriptor, void* slice, ISC_LONG* length)
{
    PASS_OR_FAIL(isc_array_put_slice, status);
    bridge_record("isc_array_put_slice", descriptor, sizeof *descriptor);
    bridge_record("isc_array_put_slice:data", slice, (size_t)*length);
    return isc_array_put_slice(status, database, transaction, id, descriptor, slice, length);
}

ISC_LONG WINAPI bridge_isc_vax_integer(const ISC_SCHAR* bytes, short length)
{
    bridge_enter(entry_isc_vax_integer, NULL);
    return isc_vax_integer(bytes, length);
}

ISC_LONG WINAPI bridge_isc_sqlcode(const ISC_STATUS* status)
{
    bridge_enter(entry_isc_sqlcode, NULL);
    return isc_sqlcode(status);
}

void WINAPI bridge_isc_sql_interprete(short code, ISC_SCHAR* buffer, short length)
{
    bridge_enter(entry_isc_sql_interprete, NULL);
    isc_sql_interprete(code, buffer, length);
}

// Older callers have nothing else, so the deprecated call stays.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
ISC_LONG WINAPI bridge_isc_interprete(ISC_SCHAR* buffer, ISC_STATUS** cursor)
{
    bridge_enter(entry_isc_interprete, NULL);
    return isc_interprete(buffer, cursor);
}

ISC_STATUS WINAPI bridge_isc_que_events(ISC_STATUS* status, isc_db_handle* database, ISC_LONG* id,
                                        short length, const ISC_UCHAR* events, void* callback, void* argument)
{
    PASS_OR_FAIL(isc_que_events, status);
    bridge_record("isc_que_events", events, (size_t)length);
    return bridge_que_events(status, database, id, length, events, callback, argument);
}

ISC_STATUS WINAPI bridge_isc_cancel_events(ISC_STATUS* status, isc_db_handle* database, ISC_LONG* id)
{
    PASS_OR_FAIL(isc_cancel_events, status);
    return bridge_cancel_events(status, database, id);
}

// What isc_start_multiple takes for each database.
struct transaction_element
{
    isc_db_handle* database;
    ISC_LONG length;
    const char* block;
};

ISC_STATUS WINAPI bridge_isc_start_multiple(ISC_STATUS* status, isc_tr_handle* transaction, short count,
                                            void* elements)
{
    PASS_OR_FAIL(isc_start_multiple, status);
    const struct transaction_element* element = elements;
    for (short i = 0; i < count; ++i)
        bridge_record("isc_start_multiple", element[i].block, (size_t)element[i].length);
    return isc_start_multiple(status, transaction, count, elements);
}

FORWARD_HANDLE(isc_commit_transaction, isc_tr_handle)

FORWARD_HANDLE(isc_commit_retaining, isc_tr_handle)

FORWARD_HANDLE(isc_rollback_transaction, isc_tr_handle)

FORWARD_HANDLE(isc_rollback_retaining, isc_tr_handle)

ISC_STATUS WINAPI bridge_isc_dsql_allocate_statement(ISC_STATUS* status, isc_db_handle* database,
                                                     isc_stmt_handle* statement)
{
    PASS_OR_FAIL(isc_dsql_allocate_statement, status);
    return isc_dsql_allocate_statement(status, database, statement);
}

ISC_STATUS WINAPI bridge_isc_dsql_describe(ISC_STATUS* status, isc_stmt_handle* statement,
                                           unsigned short version, XSQLDA* columns)
{
    PASS_OR_FAIL(isc_dsql_describe, status);
    return isc_dsql_describe(status, statement, version, columns);
}

ISC_STATUS WINAPI bridge_isc_dsql_describe_bind(ISC_STATUS* status, isc_stmt_handle* statement,
                                                unsigned short version, XSQLDA* parameters)
{
    PASS_OR_FAIL(isc_dsql_describe_bind, status);
    return isc_dsql_describe_bind(status, statement, version, parameters);
}

ISC_STATUS WINAPI bridge_isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle* transaction,
                                          isc_stmt_handle* statement, unsigned short length,
                                          const ISC_SCHAR* sql, unsigned short dialect, XSQLDA* columns)
{
    PASS_OR_FAIL(isc_dsql_prepare, status);
    bridge_record("isc_dsql_prepare", sql, text_length(length, sql));
    return isc_dsql_prepare(status, transaction, statement, length, sql, dialect, columns);
}

ISC_STATUS WINAPI bridge_isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* transaction,
                                          isc_stmt_handle* statement, unsigned short version,
                                          const XSQLDA* parameters)
{
    PASS_OR_FAIL(isc_dsql_execute, status);
    return isc_dsql_execute(status, transaction, statement, version, parameters);
}

ISC_STATUS WINAPI bridge_isc_dsql_execute2(ISC_STATUS* status, isc_tr_handle* transaction,
                                           isc_stmt_handle* statement, unsigned short version,
                                           const XSQLDA* parameters, const XSQLDA* columns)
{
    PASS_OR_FAIL(isc_dsql_execute2, status);
    return isc_dsql_execute2(status, transaction, statement, version, parameters, columns);
}

ISC_STATUS WINAPI bridge_isc_dsql_fetch(ISC_STATUS* status, isc_stmt_handle* statement,
                                        unsigned short version, const XSQLDA* columns)
{
    PASS_OR_FAIL(isc_dsql_fetch, status);
    return isc_dsql_fetch(status, statement, version, columns);
}

ISC_STATUS WINAPI bridge_isc_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* statement,
                                                 unsigned short option)
{
    PASS_OR_FAIL(isc_dsql_free_statement, status);
    return isc_dsql_free_statement(status, statement, option);
}

ISC_STATUS WINAPI bridge_isc_dsql_set_cursor_name(ISC_STATUS* status, isc_stmt_handle* statement,
                                                  const ISC_SCHAR* name, unsigned short type)
{
    PASS_OR_FAIL(isc_dsql_set_cursor_name, status);
    return isc_dsql_set_cursor_name(status, statement, name, type);
}

ISC_STATUS WINAPI bridge_isc_dsql_sql_info(ISC_STATUS* status, isc_stmt_handle* statement, short item_length,
                                           const ISC_SCHAR* items, short buffer_length, ISC_SCHAR* buffer)
{
    PASS_OR_FAIL(isc_dsql_sql_info, status);
    bridge_record("isc_dsql_sql_info", items, item_length);
    return isc_dsql_sql_info(status, statement, item_length, items, buffer_length, buffer);
}

ISC_STATUS WINAPI bridge_isc_service_attach(ISC_STATUS* status, unsigned short name_length,
                                            const ISC_SCHAR* name, isc_svc_handle* service,
                                            unsigned short block_length, const ISC_SCHAR* block)
{
    PASS_OR_FAIL(isc_service_attach, status);
    bridge_record("isc_service_attach", block, block_length);
    return isc_service_attach(status, name_length, name, service, block_length, block);
}

ISC_STATUS WINAPI bridge_isc_service_detach(ISC_STATUS* status, isc_svc_handle* service)
{
    CALL_THEN_FAIL(isc_service_detach, status, isc_service_detach(status, service));
}

ISC_STATUS WINAPI bridge_isc_service_start(ISC_STATUS* status, isc_svc_handle* service,
                                           isc_resv_handle* reserved, unsigned short block_length,
                                           const ISC_SCHAR* block)
{
    PASS_OR_FAIL(isc_service_start, status);
    bridge_record("isc_service_start", block, block_length);
    return isc_service_start(status, service, reserved, block_length, block);
}

ISC_STATUS WINAPI bridge_isc_service_query(ISC_STATUS* status, isc_svc_handle* service,
                                           isc_resv_handle* reserved, unsigned short send_length,
                                           const ISC_SCHAR* send, unsigned short request_length,
                                           const ISC_SCHAR* request, unsigned short buffer_length,
                                           ISC_SCHAR* buffer)
{
    PASS_OR_FAIL(isc_service_query, status);
    bridge_record("isc_service_query:send", send, send_length);
    bridge_record("isc_service_query", request, request_length);
    return isc_service_query(status, service, reserved, send_length, send, request_length, request,
                             buffer_length, buffer);
}
