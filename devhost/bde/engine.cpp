// The entry points of the stand-in BDE engine. Handles are objects of this library; a handle it does not
// know is refused.

#include "devhost/bde/standin_control.h"
#include "devhost/bde/tables.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace bde_standin {

namespace {

constexpr DBIResult kNotStarted = 0x2101;
constexpr DBIResult kBadArgument = 0x2102;
constexpr DBIResult kBadHandle = 0x2106;
constexpr DBIResult kNoCurrentRecord = 0x2205;
constexpr DBIResult kUnknownAlias = 0x2501;
constexpr DBIResult kNoSuchTable = 0x2704;
constexpr DBIResult kBadDirectory = 0x2706;
constexpr DBIResult kBadPassword = 0x2902;
constexpr DBIResult kBadQuery = 0x2E00;
constexpr DBIResult kNotSupported = 0x3E01;

const std::map<DBIResult, std::string> kStatusTexts = {
    {kNotStarted, "Engine not started"},     {kBadArgument, "Invalid parameter"},
    {kBadHandle, "Invalid handle"},          {kDbiStartOfTable, "At beginning of table"},
    {kDbiEndOfTable, "At end of table"},     {kNoCurrentRecord, "No current record"},
    {kUnknownAlias, "Unknown database"},     {kNoSuchTable, "Table does not exist"},
    {kBadDirectory, "Directory is invalid"}, {kBadPassword, "Invalid password"},
    {kBadQuery, "Invalid SQL statement"},    {kNotSupported, "Capability not supported"},
};

struct Cursor
{
    const Table* table;
    /// -1 before the first row, the row count after the last.
    int position = -1;
    std::map<uint16_t, BOOL> lastBlank;
};

struct Statement
{
    std::string query;
    bool prepared = false;
    const Table* table = nullptr;
};

struct Failure
{
    DBIResult status;
    int passes;
    DBI_ERROR_INFO info;
};

struct Engine
{
    BdeStandInState state{};
    std::set<void*> databases;
    std::map<void*, std::unique_ptr<Statement>> statements;
    std::map<void*, std::unique_ptr<Cursor>> cursors;
    std::set<std::string> blobs;
    std::map<std::string, int> calls;
    std::map<std::string, Failure> failures;
    std::map<DBIResult, std::string> statusTexts = kStatusTexts;
    DBI_ERROR_INFO lastError{};
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

void Copy(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

template <size_t N>
void Copy(char (&field)[N], const std::string& text)
{
    Copy(field, N, text);
}

DBIResult Fail(DBIResult status, const std::string& context = {})
{
    DBI_ERROR_INFO& error = TheEngine().lastError;
    error = {};
    error.iErrorCode = status;
    const auto text = kStatusTexts.find(status);
    Copy(error.szErrorText, text == kStatusTexts.end() ? "Engine failure" : text->second);
    Copy(error.szContext[0], context);
    return status;
}

/// Counts the call; the failure that a test asked for, or 0.
DBIResult Enter(const char* entry, bool needsEngine = true)
{
    Engine& engine = TheEngine();
    ++engine.calls[entry];
    ++engine.state.calls;
    const auto failure = engine.failures.find(entry);
    if (failure != engine.failures.end() && failure->second.passes-- == 0) {
        const Failure chosen = failure->second;
        engine.failures.erase(failure);
        engine.lastError = chosen.info;
        return chosen.status;
    }
    return needsEngine && !engine.state.engineRunning ? Fail(kNotStarted) : 0;
}

bool IsAscii(const char* text)
{
    for (; *text; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

bool IsKnownDirectory(const char* directory)
{
    char oem[sizeof(kBdeStandInOemDirectory)] = {};
    CharToOemA(kBdeStandInOemDirectory, oem);
    return directory && (IsAscii(directory) || std::strcmp(directory, oem) == 0);
}

Cursor* FindCursor(BdeCursor handle)
{
    const auto found = TheEngine().cursors.find(handle);
    return found == TheEngine().cursors.end() ? nullptr : found->second.get();
}

Statement* FindStatement(BdeStatement handle)
{
    const auto found = TheEngine().statements.find(handle);
    return found == TheEngine().statements.end() ? nullptr : found->second.get();
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// The word after FROM, or empty.
std::string TableOf(const std::string& query)
{
    const std::string upper = Upper(query);
    const size_t from = upper.find(" FROM ");
    if (from == std::string::npos)
        return {};
    size_t start = upper.find_first_not_of(' ', from + 6);
    if (start == std::string::npos)
        return {};
    size_t end = start;
    while (end < upper.size() && (std::isalnum(static_cast<unsigned char>(upper[end])) || upper[end] == '_'))
        ++end;
    return upper.substr(start, end - start);
}

void FillRecord(const Cursor& cursor, BYTE* record)
{
    const Table& table = *cursor.table;
    std::memset(record, 0, table.RecordSize());
    std::memcpy(record, &cursor.position, sizeof(int32_t));
    for (size_t field = 0; field < table.fields.size(); ++field) {
        const Value& value = table.rows[cursor.position][field];
        BYTE* place = record + table.FieldOffset(field);
        place[0] = value.null ? 1 : 0;
        if (!value.null && table.fields[field].type != bftBlob)
            std::memcpy(place + 1, value.bytes.data(),
                        std::min<size_t>(value.bytes.size(), table.fields[field].length));
    }
}

/// The row that a record came from, or null.
const Value* BlobOf(const Cursor& cursor, const BYTE* record, uint16_t field)
{
    int32_t row = -1;
    if (record)
        std::memcpy(&row, record, sizeof row);
    const Table& table = *cursor.table;
    if (row < 0 || row >= static_cast<int32_t>(table.rows.size()) || field < 1 ||
        field > table.fields.size() || table.fields[field - 1].type != bftBlob)
        return nullptr;
    return &table.rows[row][field - 1];
}

std::string BlobKey(BdeCursor cursor, const BYTE* record, uint16_t field)
{
    int32_t row = -1;
    std::memcpy(&row, record, sizeof row);
    return std::to_string(reinterpret_cast<uintptr_t>(cursor)) + ":" + std::to_string(row) + ":" +
           std::to_string(field);
}

DBIResult Move(Cursor& cursor, int offset, BYTE* record)
{
    const int rows = static_cast<int>(cursor.table->rows.size());
    const int target = cursor.position + offset;
    if (target < 0) {
        cursor.position = -1;
        return Fail(kDbiStartOfTable);
    }
    if (target >= rows) {
        cursor.position = rows;
        return Fail(kDbiEndOfTable);
    }
    cursor.position = target;
    if (record)
        FillRecord(cursor, record);
    return 0;
}

} // namespace

} // namespace bde_standin

using namespace bde_standin;

extern "C" {

void WINAPI BdeStandInGetState(BdeStandInState* state)
{
    Engine& engine = TheEngine();
    engine.state.databases = static_cast<int32_t>(engine.databases.size());
    engine.state.statements = static_cast<int32_t>(engine.statements.size());
    engine.state.cursors = static_cast<int32_t>(engine.cursors.size());
    engine.state.blobs = static_cast<int32_t>(engine.blobs.size());
    *state = engine.state;
}

void WINAPI BdeStandInFail(const char* entry, DBIResult status, int32_t passes, const DBI_ERROR_INFO* info,
                           const char* statusText)
{
    Failure failure{status, passes, {}};
    if (info) {
        failure.info = *info;
    } else {
        failure.info.iErrorCode = status;
        Copy(failure.info.szErrorText, "Failure chosen by the test");
    }
    TheEngine().failures[entry] = failure;
    if (statusText)
        TheEngine().statusTexts[status] = statusText;
}

int32_t WINAPI BdeStandInCalls(const char* entry)
{
    const auto found = TheEngine().calls.find(entry);
    return found == TheEngine().calls.end() ? 0 : found->second;
}

DBIResult WINAPI DbiInitFn(uint16_t version, DBI_ENVIRONMENT* environment)
{
    if (const DBIResult failure = Enter("DbiInitFn", false))
        return failure;
    BdeStandInState& state = TheEngine().state;
    if (!environment || state.engineRunning)
        return Fail(kBadArgument);
    state.engineRunning = 1;
    state.engineVersion = version;
    Copy(state.engineLanguage, std::string(environment->szLanguage, strnlen(environment->szLanguage, 32)));
    return 0;
}

DBIResult WINAPI DbiExit()
{
    if (const DBIResult failure = Enter("DbiExit"))
        return failure;
    TheEngine().state.engineRunning = 0;
    return 0;
}

DBIResult WINAPI DbiGetErrorInfo(BOOL, DBI_ERROR_INFO* info)
{
    if (const DBIResult failure = Enter("DbiGetErrorInfo", false))
        return failure;
    if (!info)
        return kBadArgument;
    *info = TheEngine().lastError;
    return 0;
}

DBIResult WINAPI DbiGetErrorString(DBIResult status, char* text)
{
    if (const DBIResult failure = Enter("DbiGetErrorString", false))
        return failure;
    if (!text)
        return kBadArgument;
    const auto& texts = TheEngine().statusTexts;
    const auto found = texts.find(status);
    Copy(text, 128, found == texts.end() ? "Unknown error" : found->second);
    return 0;
}

DBIResult WINAPI DbiOpenDatabase(const char* name, const char*, int32_t openMode, int32_t shareMode,
                                 const char* password, uint16_t, const void*, const void*,
                                 BdeDatabase* database)
{
    if (const DBIResult failure = Enter("DbiOpenDatabase"))
        return failure;
    if (!database)
        return Fail(kBadArgument);
    BdeStandInState& state = TheEngine().state;
    state.lastOpenMode = openMode;
    state.lastShareMode = shareMode;
    Copy(state.lastAlias, name ? name : "");
    Copy(state.lastPassword, password ? password : "");
    if (name && *name) {
        if (std::strcmp(name, kBdeStandInAlias) != 0)
            return Fail(kUnknownAlias, name);
        if (!password || std::strcmp(password, kBdeStandInPassword) != 0)
            return Fail(kBadPassword, name);
    }
    void* handle = new char;
    TheEngine().databases.insert(handle);
    *database = static_cast<BdeDatabase>(handle);
    return 0;
}

DBIResult WINAPI DbiCloseDatabase(BdeDatabase* database)
{
    if (const DBIResult failure = Enter("DbiCloseDatabase"))
        return failure;
    if (!database || !TheEngine().databases.erase(*database))
        return Fail(kBadHandle);
    delete reinterpret_cast<char*>(*database);
    *database = nullptr;
    return 0;
}

DBIResult WINAPI DbiSetDirectory(BdeDatabase database, const char* directory)
{
    if (const DBIResult failure = Enter("DbiSetDirectory"))
        return failure;
    if (!TheEngine().databases.count(database))
        return Fail(kBadHandle);
    if (!IsKnownDirectory(directory))
        return Fail(kBadDirectory, directory ? directory : "");
    Copy(TheEngine().state.directory, directory);
    return 0;
}

DBIResult WINAPI DbiSetPrivateDir(const char* directory)
{
    if (const DBIResult failure = Enter("DbiSetPrivateDir"))
        return failure;
    if (!IsKnownDirectory(directory))
        return Fail(kBadDirectory, directory ? directory : "");
    Copy(TheEngine().state.privateDirectory, directory);
    return 0;
}

DBIResult WINAPI DbiQAlloc(BdeDatabase database, int32_t language, BdeStatement* statement)
{
    if (const DBIResult failure = Enter("DbiQAlloc"))
        return failure;
    if (!TheEngine().databases.count(database))
        return Fail(kBadHandle);
    if (language != kBdeSqlLanguage || !statement)
        return Fail(kBadArgument);
    auto created = std::make_unique<Statement>();
    *statement = reinterpret_cast<BdeStatement>(created.get());
    TheEngine().statements.emplace(created.get(), std::move(created));
    return 0;
}

DBIResult WINAPI DbiQPrepare(BdeStatement handle, const char* query)
{
    if (const DBIResult failure = Enter("DbiQPrepare"))
        return failure;
    Statement* statement = FindStatement(handle);
    if (!statement || !query)
        return Fail(kBadHandle);
    statement->query = query;
    Copy(TheEngine().state.lastQuery, query);
    const std::string upper = Upper(query);
    if (upper.rfind("SELECT ", 0) == 0) {
        const std::string name = TableOf(query);
        statement->table = FindTable(name);
        if (!statement->table)
            return Fail(name.empty() ? kBadQuery : kNoSuchTable, name);
    } else if (upper.rfind("INSERT ", 0) != 0 && upper.rfind("UPDATE ", 0) != 0 &&
               upper.rfind("DELETE ", 0) != 0) {
        return Fail(kBadQuery, query);
    }
    statement->prepared = true;
    return 0;
}

DBIResult WINAPI DbiQSetParams(BdeStatement handle, uint16_t fieldCount, const DBI_FIELD_DESC*, const BYTE*)
{
    if (const DBIResult failure = Enter("DbiQSetParams"))
        return failure;
    if (!FindStatement(handle))
        return Fail(kBadHandle);
    return fieldCount == 0 ? 0 : Fail(kNotSupported);
}

DBIResult WINAPI DbiQExec(BdeStatement handle, BdeCursor* cursor)
{
    if (const DBIResult failure = Enter("DbiQExec"))
        return failure;
    Statement* statement = FindStatement(handle);
    if (!statement || !statement->prepared || !cursor)
        return Fail(kBadHandle);
    *cursor = nullptr;
    if (statement->table) {
        auto created = std::make_unique<Cursor>(Cursor{statement->table});
        *cursor = reinterpret_cast<BdeCursor>(created.get());
        TheEngine().cursors.emplace(created.get(), std::move(created));
    }
    return 0;
}

DBIResult WINAPI DbiQFree(BdeStatement* statement)
{
    if (const DBIResult failure = Enter("DbiQFree"))
        return failure;
    if (!statement || !TheEngine().statements.erase(*statement))
        return Fail(kBadHandle);
    *statement = nullptr;
    return 0;
}

DBIResult WINAPI DbiGetCursorProps(BdeCursor handle, DBI_CURSOR_PROPS* properties)
{
    if (const DBIResult failure = Enter("DbiGetCursorProps"))
        return failure;
    const Cursor* cursor = FindCursor(handle);
    if (!cursor || !properties)
        return Fail(kBadHandle);
    *properties = {};
    properties->iFieldCount = static_cast<uint16_t>(cursor->table->fields.size());
    properties->iRecordBufferSize = cursor->table->RecordSize();
    properties->iCodePage = cursor->table->codePage;
    return 0;
}

DBIResult WINAPI DbiGetFieldDescs(BdeCursor handle, DBI_FIELD_DESC* fields)
{
    if (const DBIResult failure = Enter("DbiGetFieldDescs"))
        return failure;
    const Cursor* cursor = FindCursor(handle);
    if (!cursor || !fields)
        return Fail(kBadHandle);
    const std::vector<Field>& described = cursor->table->fields;
    for (size_t i = 0; i < described.size(); ++i) {
        fields[i] = {};
        fields[i].iFieldNumber = static_cast<uint16_t>(i + 1);
        Copy(fields[i].szFieldName, described[i].name);
        fields[i].iFieldType = described[i].type;
        fields[i].iFieldSubtype = described[i].subtype;
        fields[i].iByteLength = described[i].length;
    }
    return 0;
}

DBIResult WINAPI DbiGetRecordCount(BdeCursor handle, uint32_t* count)
{
    if (const DBIResult failure = Enter("DbiGetRecordCount"))
        return failure;
    const Cursor* cursor = FindCursor(handle);
    if (!cursor || !count)
        return Fail(kBadHandle);
    *count = static_cast<uint32_t>(cursor->table->rows.size());
    return 0;
}

DBIResult WINAPI DbiCloseCursor(BdeCursor* cursor)
{
    if (const DBIResult failure = Enter("DbiCloseCursor"))
        return failure;
    if (!cursor || !TheEngine().cursors.erase(*cursor))
        return Fail(kBadHandle);
    *cursor = nullptr;
    return 0;
}

DBIResult WINAPI DbiSetToBegin(BdeCursor handle)
{
    if (const DBIResult failure = Enter("DbiSetToBegin"))
        return failure;
    Cursor* cursor = FindCursor(handle);
    if (!cursor)
        return Fail(kBadHandle);
    cursor->position = -1;
    return 0;
}

DBIResult WINAPI DbiGetNextRecord(BdeCursor handle, int32_t, BYTE* record, BdeRecordProperties*)
{
    if (const DBIResult failure = Enter("DbiGetNextRecord"))
        return failure;
    Cursor* cursor = FindCursor(handle);
    return cursor ? Move(*cursor, 1, record) : Fail(kBadHandle);
}

DBIResult WINAPI DbiGetRelativeRecord(BdeCursor handle, int32_t offset, int32_t, BYTE* record,
                                      BdeRecordProperties*)
{
    if (const DBIResult failure = Enter("DbiGetRelativeRecord"))
        return failure;
    Cursor* cursor = FindCursor(handle);
    return cursor ? Move(*cursor, offset, record) : Fail(kBadHandle);
}

DBIResult WINAPI DbiGetRecord(BdeCursor handle, int32_t, BYTE* record, BdeRecordProperties*)
{
    if (const DBIResult failure = Enter("DbiGetRecord"))
        return failure;
    const Cursor* cursor = FindCursor(handle);
    if (!cursor || !record)
        return Fail(kBadHandle);
    if (cursor->position < 0 || cursor->position >= static_cast<int>(cursor->table->rows.size()))
        return Fail(kNoCurrentRecord);
    FillRecord(*cursor, record);
    return 0;
}

DBIResult WINAPI DbiGetField(BdeCursor handle, uint16_t field, const BYTE* record, void* value, BOOL* blank)
{
    if (const DBIResult failure = Enter("DbiGetField"))
        return failure;
    Cursor* cursor = FindCursor(handle);
    if (!cursor || !record)
        return Fail(kBadHandle);
    const Table& table = *cursor->table;
    if (field < 1 || field > table.fields.size())
        return Fail(kBadArgument);
    const BYTE* place = record + table.FieldOffset(field - 1);
    const BOOL isBlank = place[0] != 0;
    cursor->lastBlank[field] = isBlank;
    if (blank)
        *blank = isBlank;
    if (value)
        std::memcpy(value, place + 1, table.fields[field - 1].length);
    return 0;
}

DBIResult WINAPI DbiVerifyField(BdeCursor handle, uint16_t field, const void*, BOOL* blank)
{
    if (const DBIResult failure = Enter("DbiVerifyField"))
        return failure;
    Cursor* cursor = FindCursor(handle);
    if (!cursor || !blank)
        return Fail(kBadHandle);
    *blank = cursor->lastBlank[field];
    return 0;
}

DBIResult WINAPI DbiBcdToFloat(const void* bcd, double* value)
{
    if (const DBIResult failure = Enter("DbiBcdToFloat", false))
        return failure;
    if (!bcd || !value)
        return Fail(kBadArgument);
    const auto* bytes = static_cast<const BYTE*>(bcd);
    double number = 0;
    for (int i = 0; i < bytes[0] && i < 32; ++i)
        number = number * 10 + (i % 2 == 0 ? bytes[2 + i / 2] >> 4 : bytes[2 + i / 2] & 0x0F);
    for (int i = 0; i < (bytes[1] & 0x7F); ++i)
        number /= 10;
    *value = bytes[1] & 0x80 ? -number : number;
    return 0;
}

DBIResult WINAPI DbiDateDecode(BdeDate date, uint16_t* month, uint16_t* day, int16_t* year)
{
    if (const DBIResult failure = Enter("DbiDateDecode", false))
        return failure;
    if (!month || !day || !year)
        return Fail(kBadArgument);
    *year = static_cast<int16_t>(date / 10000);
    *month = static_cast<uint16_t>(date / 100 % 100);
    *day = static_cast<uint16_t>(date % 100);
    return 0;
}

DBIResult WINAPI DbiTimeDecode(BdeTime time, uint16_t* hour, uint16_t* minute, uint16_t* milliseconds)
{
    if (const DBIResult failure = Enter("DbiTimeDecode", false))
        return failure;
    if (!hour || !minute || !milliseconds)
        return Fail(kBadArgument);
    *hour = static_cast<uint16_t>(time / 3600000);
    *minute = static_cast<uint16_t>(time / 60000 % 60);
    *milliseconds = static_cast<uint16_t>(time % 60000);
    return 0;
}

DBIResult WINAPI DbiOpenBlob(BdeCursor handle, BYTE* record, uint16_t field, int32_t)
{
    if (const DBIResult failure = Enter("DbiOpenBlob"))
        return failure;
    const Cursor* cursor = FindCursor(handle);
    if (!cursor || !BlobOf(*cursor, record, field))
        return Fail(kBadHandle);
    TheEngine().blobs.insert(BlobKey(handle, record, field));
    return 0;
}

DBIResult WINAPI DbiGetBlobSize(BdeCursor handle, const BYTE* record, uint16_t field, uint32_t* size)
{
    if (const DBIResult failure = Enter("DbiGetBlobSize"))
        return failure;
    const Cursor* cursor = FindCursor(handle);
    const Value* blob = cursor ? BlobOf(*cursor, record, field) : nullptr;
    if (!blob || !size || !TheEngine().blobs.count(BlobKey(handle, record, field)))
        return Fail(kBadHandle);
    *size = static_cast<uint32_t>(blob->bytes.size());
    return 0;
}

DBIResult WINAPI DbiGetBlob(BdeCursor handle, const BYTE* record, uint16_t field, uint32_t offset,
                            uint32_t length, BYTE* destination, uint32_t* read)
{
    if (const DBIResult failure = Enter("DbiGetBlob"))
        return failure;
    const Cursor* cursor = FindCursor(handle);
    const Value* blob = cursor ? BlobOf(*cursor, record, field) : nullptr;
    if (!blob || !destination || !TheEngine().blobs.count(BlobKey(handle, record, field)))
        return Fail(kBadHandle);
    const size_t taken =
        offset < blob->bytes.size() ? std::min<size_t>(length, blob->bytes.size() - offset) : 0;
    std::memcpy(destination, blob->bytes.data() + std::min<size_t>(offset, blob->bytes.size()), taken);
    if (read)
        *read = static_cast<uint32_t>(taken);
    return 0;
}

DBIResult WINAPI DbiFreeBlob(BdeCursor handle, BYTE* record, uint16_t field)
{
    if (const DBIResult failure = Enter("DbiFreeBlob"))
        return failure;
    if (!FindCursor(handle) || !record || !TheEngine().blobs.erase(BlobKey(handle, record, field)))
        return Fail(kBadHandle);
    return 0;
}

// What the module binds but never calls.

DBIResult WINAPI DbiOpenTable(BdeDatabase, const char*, const char*, const char*, const char*, uint16_t,
                              int32_t, int32_t, int32_t, BOOL, const void*, BdeCursor*)
{
    return Enter("DbiOpenTable") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiSetToEnd(BdeCursor)
{
    return Enter("DbiSetToEnd") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiSetToKey(BdeCursor, int32_t, BOOL, uint16_t, uint16_t, const BYTE*)
{
    return Enter("DbiSetToKey") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiSetToBookMark(BdeCursor, const BYTE*)
{
    return Enter("DbiSetToBookMark") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiGetBookMark(BdeCursor, BYTE*)
{
    return Enter("DbiGetBookMark") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiExtractKey(BdeCursor, const BYTE*, BYTE*)
{
    return Enter("DbiExtractKey") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiInitRecord(BdeCursor, BYTE*)
{
    return Enter("DbiInitRecord") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiInsertRecord(BdeCursor, int32_t, const BYTE*)
{
    return Enter("DbiInsertRecord") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiModifyRecord(BdeCursor, const BYTE*, BOOL)
{
    return Enter("DbiModifyRecord") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiDeleteRecord(BdeCursor, BYTE*)
{
    return Enter("DbiDeleteRecord") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiPutField(BdeCursor, uint16_t, BYTE*, const void*)
{
    return Enter("DbiPutField") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiPutBlob(BdeCursor, BYTE*, uint16_t, uint32_t, uint32_t, const BYTE*)
{
    return Enter("DbiPutBlob") ? kNotStarted : Fail(kNotSupported);
}

DBIResult WINAPI DbiBcdFromFloat(const double*, uint16_t, uint16_t, void*)
{
    return Enter("DbiBcdFromFloat") ? kNotStarted : Fail(kNotSupported);
}

} // extern "C"
