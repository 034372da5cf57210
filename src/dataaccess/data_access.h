#pragma once

// The data-access interfaces: one set of in-process COM interfaces over Firebird, BDE and OLE DB.
//
// A client makes a consumer with CreateDataConsumer, sets its connection properties as text, connects,
// creates transactions, executes SQL through them and reads the results through row sets and rows. The
// interfaces are not marshalled: several operations pass std::string (Windows-1251 text) and several
// return plain values, so caller and objects share one process and one run time.
//
// Column numbers are 0-based. Operations that return an HRESULT publish the thread's error information
// on failure; those that return a plain value publish it too and return their fixed failure value, so a
// client tells a failure from a real default only by that information.

#include "platform/com_ptr.h"

#include <oaidl.h>

#include <cstdint>
#include <string>

struct IDBDataConsumer;
struct IDBQueryInfo;
struct IDBRowset;
struct IDBTransaction;

/// What IDBRow::GetColumnType and IDBQueryInfo::GetColumnType answer.
enum DBColumnType : int32_t
{
    dctUnknown = 0,
    dctInt16 = 1,
    dctInt32 = 2,
    dctUInt16 = 3,
    dctUInt32 = 4,
    dctInt64 = 5,
    dctUInt64 = 6,
    dctInt8 = 7,
    dctReal = 8,
    dctText = 9,
    dctBinary = 10,
    dctDate = 11,
    dctTime = 12,
};

/// What IDBRowset::MoveFirst and MoveNext answer at the end of the result; a success code.
inline constexpr HRESULT kEndOfRowset = 0x00040EC6;

/// One statement parameter as a back end keeps it. The tag, whose values are the back end's, says which
/// of the other fields holds the value.
struct DBQueryParam
{
    int32_t type = 0;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    std::string textValue;
    ComPtr<IUnknown> objectValue;
};

/// Told of the named database events; implemented by the client. It is called only from inside
/// IDBEvents::DispatchEvents, on the caller's thread.
struct IDBEventSink : IUnknown
{
    /// `count` is the number of occurrences since the last delivery. The result is ignored.
    virtual HRESULT STDMETHODCALLTYPE OnEvent(const char* name, int32_t count) = 0;
};

/// Watches IDBTransaction::Execute when it opens a row set; implemented by the client.
struct IDBExecuteObserver : IUnknown
{
    /// Called first; the result is ignored.
    virtual HRESULT STDMETHODCALLTYPE SetStatement(const char* sql, IDBTransaction* transaction) = 0;
    /// A failure makes the transaction drop the observer.
    virtual HRESULT STDMETHODCALLTYPE Begin() = 0;
    /// Called when Execute returns or fails after a successful Begin; the result is ignored.
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
};

/// A connection to a data source. IPersist::GetClassID names the back end.
struct IDBDataConsumer : IPersist
{
    /// The name in any case; E_INVALIDARG for a name that the consumer does not have.
    virtual HRESULT STDMETHODCALLTYPE SetProperty(const char* name, const char* value) = 0;
    /// Copies the stored text into the caller's string.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(const char* name, std::string* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Connect() = 0;
    /// Creates the database that the properties describe, replacing a local file, and connects to it.
    virtual HRESULT STDMETHODCALLTYPE CreateDatabase() = 0;
    /// Keeps the properties. Transactions and clones hold the connection on their own.
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
    /// A new consumer with a copy of the properties.
    virtual HRESULT STDMETHODCALLTYPE Clone(IDBDataConsumer** clone) = 0;
    /// A started transaction. `type` 1 to 4 chooses the isolation (see TransactionKindOf), `mode` 0 is
    /// read-only and 1 read-write.
    virtual HRESULT STDMETHODCALLTYPE CreateTransaction(int32_t type, int32_t mode, bool autoCommit,
                                                        IDBTransaction** transaction) = 0;
};
DECLARE_IID(IDBDataConsumer, "DE8B8771-04DB-4970-ABA9-7FE0F93FF158")

/// The numbers of engine objects bound to a consumer's connection; 0 each without one.
struct IDBDataConsumerInfo : IUnknown
{
    virtual int32_t STDMETHODCALLTYPE GetTransactionCount() = 0;
    virtual int32_t STDMETHODCALLTYPE GetStatementCount() = 0;
    virtual int32_t STDMETHODCALLTYPE GetBlobCount() = 0;
    virtual int32_t STDMETHODCALLTYPE GetArrayCount() = 0;
    virtual int32_t STDMETHODCALLTYPE GetEventsCount() = 0;
};
DECLARE_IID(IDBDataConsumerInfo, "E363586D-F12B-4528-A32A-50C2D570D6BD")

/// Named database events of a connected consumer. Nothing arrives between calls of DispatchEvents.
struct IDBEvents : IUnknown
{
    /// Replaces an earlier registration of the name. A null sink makes the registration silent.
    virtual HRESULT STDMETHODCALLTYPE AddEvent(const char* name, IDBEventSink* sink) = 0;
    /// S_OK also for a name that was not registered.
    virtual HRESULT STDMETHODCALLTYPE RemoveEvent(const char* name) = 0;
    /// Always E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE Reserved5(void* unused) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAllEvents() = 0;
    /// Tells the sinks of what arrived since the last call.
    virtual HRESULT STDMETHODCALLTYPE DispatchEvents() = 0;
};
DECLARE_IID(IDBEvents, "F00C4C81-4C45-4F16-835E-D95713BC8D8B")

/// Work on one connection. Properties are integers.
struct IDBTransaction : IUnknown
{
    /// With `rowset`: opens a row set over the statement, not yet fetched, counting its rows into
    /// `rowCount` when given. Without: runs the statement at once with the parameters of IDBQueryParams.
    virtual HRESULT STDMETHODCALLTYPE Execute(const char* sql, IDBRowset** rowset = nullptr,
                                              int32_t* rowCount = nullptr, const char* cursorName = nullptr,
                                              IDBExecuteObserver* observer = nullptr) = 0;
    virtual HRESULT STDMETHODCALLTYPE Rollback() = 0;
    /// What `retain` means differs by back end; see each.
    virtual HRESULT STDMETHODCALLTYPE Commit(bool retain) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProperty(const char* name, int32_t value) = 0;
    /// 0 for a null or unknown name.
    virtual int32_t STDMETHODCALLTYPE GetProperty(const char* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDataConsumer(IDBDataConsumer** consumer) = 0;
    /// The statement last executed through this transaction; E_POINTER when there is none yet.
    virtual HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo** info) = 0;
};
DECLARE_IID(IDBTransaction, "C3E1A551-32E4-4A0C-8A13-9A9EFB0B4C83")

/// Statement parameters by number from 0; a value replaces the earlier one of its number.
struct IDBQueryParams : IUnknown
{
    /// The object's IStream becomes a blob.
    virtual HRESULT STDMETHODCALLTYPE SetParamObject(int32_t index, IUnknown* object) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetParamString(int32_t index, std::string value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetParamDouble(int32_t index, double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetParamInt(int32_t index, int32_t value) = 0;
};
DECLARE_IID(IDBQueryParams, "A2BF8078-5725-439D-B88E-4F5CA26985DE")

/// Typed reads of one row. A read of a NULL column, a missing row or a failed read gives the default or
/// the failure value named here.
struct IDBRow : IUnknown
{
    virtual int32_t STDMETHODCALLTYPE GetInt(int32_t column, int32_t defaultValue) = 0;
    virtual double STDMETHODCALLTYPE GetDouble(int32_t column, double defaultValue) = 0;
    /// A null default counts as the empty text.
    virtual std::string STDMETHODCALLTYPE GetString(int32_t column, const char* defaultValue) = 0;
    /// Writes only the fields of the column's kind; false when there is nothing to write.
    virtual bool STDMETHODCALLTYPE GetDateTime(int32_t column, SYSTEMTIME* value) = 0;
    /// A stream of the column's bytes, owned by the caller; null when there are none.
    virtual ComPtr<IStream> STDMETHODCALLTYPE GetBytes(int32_t column) = 0;
    /// Replaces the caller's value; false when it cannot.
    virtual bool STDMETHODCALLTYPE GetVariant(int32_t column, VARIANT* value) = 0;
    virtual int32_t STDMETHODCALLTYPE GetColumnCount() = 0;
    virtual std::string STDMETHODCALLTYPE GetColumnName(int32_t column) = 0;
    /// A DBColumnType.
    virtual int32_t STDMETHODCALLTYPE GetColumnType(int32_t column) = 0;
    /// True also when the row cannot tell.
    virtual bool STDMETHODCALLTYPE IsNull(int32_t column) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTransaction(IDBTransaction** transaction) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRowset(IDBRowset** rowset) = 0;
};
DECLARE_IID(IDBRow, "19E717E7-BE11-46BC-A0DE-031F519DA4C7")

/// A forward cursor; its IDBRow reads the current row.
struct IDBRowset : IDBRow
{
    /// Back to the first row and fetches it; kEndOfRowset when there is none.
    virtual HRESULT STDMETHODCALLTYPE MoveFirst() = 0;
    /// Passes over `skip` rows and fetches the next; kEndOfRowset when the end comes first.
    virtual HRESULT STDMETHODCALLTYPE MoveNext(int32_t skip) = 0;
    /// A row that keeps the current values after the row set moves on.
    virtual HRESULT STDMETHODCALLTYPE GetRow(IDBRow** row) = 0;
};
DECLARE_IID(IDBRowset, "0E6525AE-84F7-4AE8-8E78-2EF9663A3ACD")

/// A description of one executed or prepared statement, kept after the statement is gone. Column getters
/// take a number below GetColumnCount.
struct IDBQueryInfo : IUnknown
{
    virtual int32_t STDMETHODCALLTYPE GetStatementType() = 0;
    virtual int32_t STDMETHODCALLTYPE GetAffectedRows() = 0;
    virtual std::string STDMETHODCALLTYPE GetSql() = 0;
    virtual std::string STDMETHODCALLTYPE GetPlan() = 0;
    virtual std::string STDMETHODCALLTYPE GetColumnName(int32_t column) = 0;
    virtual std::string STDMETHODCALLTYPE GetColumnAlias(int32_t column) = 0;
    virtual std::string STDMETHODCALLTYPE GetColumnTable(int32_t column) = 0;
    virtual int32_t STDMETHODCALLTYPE GetColumnSqlType(int32_t column) = 0;
    virtual int32_t STDMETHODCALLTYPE GetColumnSubtype(int32_t column) = 0;
    virtual int32_t STDMETHODCALLTYPE GetColumnSize(int32_t column) = 0;
    virtual int32_t STDMETHODCALLTYPE GetColumnScale(int32_t column) = 0;
    virtual int32_t STDMETHODCALLTYPE GetColumnCount() = 0;
    /// A DBColumnType.
    virtual int32_t STDMETHODCALLTYPE GetColumnType(int32_t column) = 0;
};
DECLARE_IID(IDBQueryInfo, "5A2D2E60-2B0A-4742-AB39-4CE2A1AF2B53")

/// Administration of a server and of the database named by its DATABASE property.
struct IDBService : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Connect() = 0;
    /// Brings the databases that Shutdown took offline back first.
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
    virtual bool STDMETHODCALLTYPE IsConnected() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProperty(const char* name, const char* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(const char* name, std::string* value) = 0;
    /// Takes each of its own properties from the consumer.
    virtual HRESULT STDMETHODCALLTYPE CopyProperties(IDBDataConsumer* consumer) = 0;
    /// Needs no connection.
    virtual HRESULT STDMETHODCALLTYPE CreateDatabase(const char* fileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPageBuffers(int32_t buffers) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSweepInterval(int32_t interval) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSyncWrite(bool on) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetReadOnly(bool on) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetReserveSpace(bool on) = 0;
    virtual HRESULT STDMETHODCALLTYPE Sweep() = 0;
    /// Flags are FbAccess::RepairFlag bits.
    virtual HRESULT STDMETHODCALLTYPE Repair(int32_t flags) = 0;
    /// Blocks until the server has finished. Flags are FbAccess::BackupFlag bits.
    virtual HRESULT STDMETHODCALLTYPE Backup(const char* backupFile, int32_t flags) = 0;
    /// Blocks until the server has finished. Flags are FbAccess::RestoreFlag bits.
    virtual HRESULT STDMETHODCALLTYPE Restore(const char* backupFile, int32_t flags) = 0;
    /// Lets no new attachment in; Restart or Disconnect brings the database back.
    virtual HRESULT STDMETHODCALLTYPE Shutdown() = 0;
    virtual HRESULT STDMETHODCALLTYPE Restart() = 0;
};
DECLARE_IID(IDBService, "48C3098D-5213-4A82-91C6-E0B0BB808D86")

/// The back ends, for CreateDataConsumer and CreateDBService. None is registered with COM.
inline constexpr CLSID CLSID_FBConsumer = MakeGuid("AF284A44-9BC0-46B2-B8D5-10BF6A340C16");
inline constexpr CLSID CLSID_BDEConsumer = MakeGuid("08FBA923-3F55-486A-93F2-E2A63D06C85E");
inline constexpr CLSID CLSID_OLEDBConsumer = MakeGuid("B142D295-DEB1-4FD4-89E5-E77B09F338E4");
inline constexpr CLSID CLSID_FBService = MakeGuid("1F97199E-C2EC-4008-A151-CB42F972A008");

/// A new, unconnected consumer of the class; E_NOINTERFACE for another class id.
HRESULT CreateDataConsumer(REFCLSID classId, IDBDataConsumer** consumer);
/// The same for CLSID_FBService.
HRESULT CreateDBService(REFCLSID classId, IDBService** service);
