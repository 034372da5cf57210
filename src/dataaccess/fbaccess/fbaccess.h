// The Firebird client layer: everything its users need.
//
// Start with CreateClientInstance. Objects come from factories, are held in CountedRef, may be released
// in any order and are used from one thread at a time. Every failure throws an FbAccess::Exception.
#pragma once

#include "dataaccess/fbaccess/counted_ref.h"
#include "dataaccess/fbaccess/exceptions.h"
#include "dataaccess/fbaccess/service.h"
#include "dataaccess/fbaccess/value_access.h"
#include "dataaccess/fbaccess/values.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FbAccess {

// One client library, loaded on first use from the folder of the host executable.
class IClientInstance
{
public:
    virtual ServiceRef ServiceFactory(const std::string& server, const std::string& user,
                                      const std::string& password) = 0;
    virtual DatabaseRef DatabaseFactory(const std::string& server, const std::string& database,
                                        const std::string& user, const std::string& password,
                                        const std::string& role, const std::string& charSet,
                                        const std::string& createParams) = 0;
    // Whether `version` (one byte for each number) is this layer's, 2.5.3.x.
    virtual bool CheckVersion(int32_t version) = 0;
    virtual int32_t GDSVersion() = 0;
    // Kept, but not used for loading.
    virtual void SetPath(const std::string& path) = 0;
    virtual IClientInstance* AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~IClientInstance() = default;
};

// One connection to one database.
class IDatabase
{
public:
    virtual const char* ServerName() const = 0;
    virtual const char* DatabaseName() const = 0;
    virtual const char* Username() const = 0;
    virtual const char* UserPassword() const = 0;
    virtual const char* RoleName() const = 0;
    virtual const char* CharSet() const = 0;
    virtual const char* CreateParams() const = 0;
    virtual const char* BaseCode() const = 0;
    virtual void SetBaseCode(const std::string& code) = 0;

    // Any output of these three may be null.
    virtual void Info(int32_t* ods, int32_t* odsMinor, int32_t* pageSize, int32_t* pages, int32_t* buffers,
                      int32_t* sweepInterval, bool* forcedWrites, bool* reserveSpace) = 0;
    virtual void Statistics(int32_t* fetches, int32_t* marks, int32_t* reads, int32_t* writes) = 0;
    virtual void Counts(int32_t* inserts, int32_t* updates, int32_t* deletes, int32_t* indexedReads,
                        int32_t* sequentialReads) = 0;
    // One name for each attachment.
    virtual void Users(std::vector<std::string>& users) = 0;
    virtual int32_t Dialect() = 0;

    // How many objects are bound to the database.
    virtual int32_t TransactionCount() = 0;
    virtual int32_t StatementCount() = 0;
    virtual int32_t BlobCount() = 0;
    virtual int32_t ArrayCount() = 0;
    virtual int32_t EventsCount() = 0;

    // Creates the file and stays disconnected.
    virtual void Create(int32_t dialect) = 0;
    virtual void Connect() = 0;
    virtual bool Connected() = 0;
    // Rolls back the started transactions and unbinds every object; Disconnect and Drop begin with it.
    virtual void DetachAll() = 0;
    virtual void Disconnect() = 0;
    virtual void Drop() = 0;

    virtual IDatabase* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~IDatabase() = default;
};

enum class AccessMode : int32_t
{
    Write,
    Read,
};

enum class Isolation : int32_t
{
    Concurrency,
    ReadCommittedRecordVersion,
    ReadCommittedNoRecordVersion,
    Consistency,
};

enum class LockResolution : int32_t
{
    Wait,
    NoWait,
};

namespace TransactionFlag {
constexpr int32_t IgnoreLimbo = 0x1;
constexpr int32_t AutoCommit = 0x2;
constexpr int32_t NoAutoUndo = 0x4;
} // namespace TransactionFlag

enum class Reservation : int32_t
{
    SharedWrite,
    SharedRead,
    ProtectedWrite,
    ProtectedRead,
};

// One transaction over one or more databases. Releasing a started one rolls it back.
class ITransaction
{
public:
    // These three work only while the transaction is not started.
    virtual void AttachDatabase(const DatabaseRef& database, AccessMode access = AccessMode::Write,
                                Isolation isolation = Isolation::Concurrency,
                                LockResolution lock = LockResolution::Wait, int32_t flags = 0) = 0;
    virtual void DetachDatabase(const DatabaseRef& database) = 0;
    virtual void AddReservation(const DatabaseRef& database, const std::string& table,
                                Reservation reservation) = 0;

    virtual void Start() = 0;
    virtual bool Started() = 0;
    virtual void Commit() = 0;
    // Unlike Commit, does nothing when the transaction is not started.
    virtual void Rollback() = 0;
    virtual void CommitRetain() = 0;
    virtual void RollbackRetain() = 0;

    virtual ITransaction* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~ITransaction() = default;
};

// A fetched row with its own copy of the values. It keeps its statement alive.
class IRow : public ValueAccess
{
public:
    virtual bool ColumnUpdated(int32_t number) = 0;
    virtual bool Updated() = 0;
    // Empty once the database or the transaction is gone.
    virtual DatabaseRef DatabasePtr() const = 0;
    virtual TransactionRef TransactionPtr() const = 0;
    // An independent copy that nobody holds yet: put it into a RowRef.
    virtual IRow* Clone() = 0;

    virtual IRow* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~IRow() = default;
};

enum StatementType : int32_t
{
    stmtUnknown,
    stmtUnsupported,
    stmtSelect,
    stmtInsert,
    stmtUpdate,
    stmtDelete,
    stmtDDL,
    stmtExecProcedure,
    stmtSelectForUpdate,
    stmtSetGenerator,
    stmtSavepoint,
};

// One SQL statement. It does not keep its database or transaction alive, and is closed when either goes.
class IStatement : public ValueAccess
{
public:
    virtual void Prepare(const std::string& sql) = 0;
    // Prepares `sql` first unless it is empty. Opens a cursor only for stmtSelect.
    virtual void Execute(const std::string& sql) = 0;
    void Execute() { Execute(std::string()); }
    virtual void ExecuteImmediate(const std::string& sql) = 0;
    // As Execute, but opens a cursor for any type of statement, and names it.
    virtual void CursorExecute(const std::string& cursor, const std::string& sql) = 0;
    void CursorExecute(const std::string& cursor) { CursorExecute(cursor, std::string()); }
    // Fetches into a new row, not the statement's own; clears `row` at the end of the data.
    virtual bool Fetch(RowRef& row) = 0;
    virtual bool Fetch() = 0;
    virtual int32_t AffectedRows() = 0;
    virtual void Close() = 0;
    virtual const std::string& Sql() const = 0;
    virtual StatementType Type() const = 0;

    using ValueAccess::Get;
    bool Get(Column column, double* value);
    bool Get(Column column, float* value);
    bool Get(Column column, int64_t* value);
    bool Get(Column column, int32_t* value);
    bool Get(Column column, int16_t* value);
    bool Get(Column column, bool* value);

    virtual DataType ParameterType(int32_t number) = 0;
    virtual int32_t ParameterSubtype(int32_t number) = 0;
    virtual int32_t ParameterSize(int32_t number) = 0;
    virtual int32_t ParameterScale(int32_t number) = 0;
    // Like Columns, throws rather than answers 0.
    virtual int32_t Parameters() = 0;

    virtual void Plan(std::string& plan) = 0;
    // Empty when none is bound.
    virtual DatabaseRef DatabasePtr() const = 0;
    virtual TransactionRef TransactionPtr() const = 0;

    virtual IStatement* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~IStatement() = default;

private:
    template <class Value>
    bool GetThroughPointer(Column column, Value* value);
};

// One blob. To read: Get it from a column, then Open and Read, or Load.
// To write: Create, Write and Close, or Save; then Set it into a parameter.
class IBlob
{
public:
    virtual void Create() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Discards a blob that is being written; releasing it does the same.
    virtual void Cancel() = 0;
    // Sizes run from 1 to 65535. Read answers the number of bytes read, 0 at the end.
    virtual int32_t Read(void* buffer, int32_t size) = 0;
    virtual void Write(const void* buffer, int32_t size) = 0;
    // Any output may be null.
    virtual void Info(int32_t* size, int32_t* largestSegment, int32_t* segments) = 0;
    virtual void Save(const std::string& data) = 0;
    virtual void Load(std::string& data) = 0;
    virtual DatabaseRef DatabasePtr() const = 0;
    virtual TransactionRef TransactionPtr() const = 0;

    virtual IBlob* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~IBlob() = default;
};

// The type of the elements in a caller's buffer. A text takes ElementSize() + 1 bytes, zero-terminated.
enum ADT : int32_t
{
    adtDate,
    adtTime,
    adtTimestamp,
    adtString,
    adtBool,
    adtInt16,
    adtInt32,
    adtInt64,
    adtFloat,
    adtDouble,
};

// One array value. To read: Lookup, Get it from a column, ReadTo.
// To write: Lookup, WriteFrom, Set it into a parameter. Dimensions count from 0.
class IArray
{
public:
    virtual void Lookup(const std::string& table, const std::string& column) = 0;
    // `count` must be the number of elements within the current bounds.
    virtual void ReadTo(ADT type, void* buffer, int32_t count) = 0;
    virtual void WriteFrom(ADT type, const void* buffer, int32_t count) = 0;
    virtual DataType ElementType() = 0;
    virtual int32_t ElementSize() = 0;
    // 0 or negative, as the engine keeps it.
    virtual int32_t ElementScale() = 0;
    virtual int32_t Dimensions() = 0;
    virtual void Bounds(int32_t dimension, int32_t* lower, int32_t* upper) = 0;
    // Only narrows; Lookup restores the bounds of the column.
    virtual void SetBounds(int32_t dimension, int32_t lower, int32_t upper) = 0;
    virtual DatabaseRef DatabasePtr() const = 0;
    virtual TransactionRef TransactionPtr() const = 0;

    virtual IArray* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~IArray() = default;
};

class EventInterface
{
public:
    // `count` is the number of occurrences since the last delivery.
    virtual void OnEvent(const EventsRef& events, const std::string& name, int32_t count) = 0;
    virtual ~EventInterface() = default;
};

// The named events of one connection. Handlers are not owned, and are called only inside Dispatch;
// they may add and drop events.
//
// An engine failure in Add or Drop may come before or after the list has changed: List tells which.
class IEvents
{
public:
    // The first answer of the engine for a new name only sets the count from which occurrences are told.
    virtual void Add(const std::string& name, EventInterface* handler) = 0;
    virtual void Drop(const std::string& name) = 0;
    virtual void List(std::vector<std::string>& names) = 0;
    virtual void Clear() = 0;
    virtual void Dispatch() = 0;
    virtual DatabaseRef DatabasePtr() const = 0;

    virtual IEvents* AddRef() = 0;
    virtual void Release() = 0;
    virtual ~IEvents() = default;
};

// `embedded` chooses fbembed.dll rather than fbclient.dll. Nothing is loaded yet.
ClientInstanceRef CreateClientInstance(bool embedded);

// The transaction is not started yet.
TransactionRef TransactionFactory(const DatabaseRef& database, AccessMode access = AccessMode::Write,
                                  Isolation isolation = Isolation::Concurrency,
                                  LockResolution lock = LockResolution::Wait, int32_t flags = 0);
// Prepares `sql` unless it is empty.
StatementRef StatementFactory(const DatabaseRef& database, const TransactionRef& transaction,
                              const std::string& sql = {});
BlobRef BlobFactory(const DatabaseRef& database, const TransactionRef& transaction);
ArrayRef ArrayFactory(const DatabaseRef& database, const TransactionRef& transaction);
EventsRef EventsFactory(const DatabaseRef& database);

} // namespace FbAccess
