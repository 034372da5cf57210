#pragma once

// The BDE engine, reached through entry points that are looked up by name in a library that an owner puts
// into CBDEModule. The module itself loads no such library: while none is held, every entry point answers
// kDbiNotBound, and every BDE operation fails with the text of CheckDbiResult.

#include "dataaccess/bde_records.h"
#include "platform/com_error.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>

/// The one process-wide holder of the engine library, and of the entry points found in it.
class CBDEModule
{
public:
    static CBDEModule& Instance();

    CBDEModule() = default;
    CBDEModule(const CBDEModule&) = delete;
    CBDEModule& operator=(const CBDEModule&) = delete;
    /// Frees the library that is still held.
    ~CBDEModule() { Free(); }

    /// Takes over a loaded library that exports the engine's entry points; frees the one held before.
    void Hold(HMODULE module);
    /// Frees the library, and forgets the entry points found in it.
    void Free();

    /// The named export of the held library; null, without looking, when none is held.
    FARPROC GetProc(const char* name) const;
    /// The named entry point, looked up once found; null (looked up again next time) while it is missing.
    FARPROC Bind(const char* name);

private:
    HMODULE m_module = nullptr;
    std::unordered_map<std::string, FARPROC> m_entries;
};

// The entry points. Each passes its arguments on as they are and answers the engine's status.
DBIResult DbiInitFn(uint16_t version, DBI_ENVIRONMENT* environment);
DBIResult DbiExit();
DBIResult DbiGetErrorInfo(BOOL full, DBI_ERROR_INFO* info);
/// `text` has room for 128 characters.
DBIResult DbiGetErrorString(DBIResult status, char* text);
DBIResult DbiOpenDatabase(const char* name, const char* driverType, int32_t openMode, int32_t shareMode,
                          const char* password, uint16_t optionCount, const void* optionDescriptions,
                          const void* optionValues, BdeDatabase* database);
DBIResult DbiCloseDatabase(BdeDatabase* database);
DBIResult DbiSetDirectory(BdeDatabase database, const char* directory);
DBIResult DbiSetPrivateDir(const char* directory);
DBIResult DbiQAlloc(BdeDatabase database, int32_t language, BdeStatement* statement);
DBIResult DbiQPrepare(BdeStatement statement, const char* query);
DBIResult DbiQSetParams(BdeStatement statement, uint16_t fieldCount, const DBI_FIELD_DESC* fields,
                        const BYTE* record);
DBIResult DbiQExec(BdeStatement statement, BdeCursor* cursor);
DBIResult DbiQFree(BdeStatement* statement);
DBIResult DbiGetCursorProps(BdeCursor cursor, DBI_CURSOR_PROPS* properties);
/// `fields` has room for the cursor's field count.
DBIResult DbiGetFieldDescs(BdeCursor cursor, DBI_FIELD_DESC* fields);
DBIResult DbiGetRecordCount(BdeCursor cursor, uint32_t* count);
DBIResult DbiCloseCursor(BdeCursor* cursor);
DBIResult DbiSetToBegin(BdeCursor cursor);
DBIResult DbiGetNextRecord(BdeCursor cursor, int32_t lock, BYTE* record, BdeRecordProperties* properties);
DBIResult DbiGetRelativeRecord(BdeCursor cursor, int32_t offset, int32_t lock, BYTE* record,
                               BdeRecordProperties* properties);
DBIResult DbiGetRecord(BdeCursor cursor, int32_t lock, BYTE* record, BdeRecordProperties* properties);
/// Field numbers start at 1. `value` has room for the field's byte length.
DBIResult DbiGetField(BdeCursor cursor, uint16_t field, const BYTE* record, void* value, BOOL* blank);
DBIResult DbiVerifyField(BdeCursor cursor, uint16_t field, const void* value, BOOL* blank);
DBIResult DbiBcdToFloat(const void* bcd, double* value);
DBIResult DbiDateDecode(BdeDate date, uint16_t* month, uint16_t* day, int16_t* year);
/// `milliseconds` counts from the start of the minute.
DBIResult DbiTimeDecode(BdeTime time, uint16_t* hour, uint16_t* minute, uint16_t* milliseconds);
DBIResult DbiOpenBlob(BdeCursor cursor, BYTE* record, uint16_t field, int32_t mode);
DBIResult DbiGetBlobSize(BdeCursor cursor, const BYTE* record, uint16_t field, uint32_t* size);
DBIResult DbiGetBlob(BdeCursor cursor, const BYTE* record, uint16_t field, uint32_t offset, uint32_t length,
                     BYTE* destination, uint32_t* read);
DBIResult DbiFreeBlob(BdeCursor cursor, BYTE* record, uint16_t field);

// Bound, but nothing calls them.
DBIResult DbiOpenTable(BdeDatabase database, const char* table, const char* driverType, const char* indexName,
                       const char* indexTag, uint16_t indexId, int32_t openMode, int32_t shareMode,
                       int32_t translation, BOOL oneWay, const void* options, BdeCursor* cursor);
DBIResult DbiSetToEnd(BdeCursor cursor);
DBIResult DbiSetToKey(BdeCursor cursor, int32_t condition, BOOL direct, uint16_t fieldCount,
                      uint16_t partialLength, const BYTE* key);
DBIResult DbiSetToBookMark(BdeCursor cursor, const BYTE* bookmark);
DBIResult DbiGetBookMark(BdeCursor cursor, BYTE* bookmark);
DBIResult DbiExtractKey(BdeCursor cursor, const BYTE* record, BYTE* key);
DBIResult DbiInitRecord(BdeCursor cursor, BYTE* record);
DBIResult DbiInsertRecord(BdeCursor cursor, int32_t lock, const BYTE* record);
DBIResult DbiModifyRecord(BdeCursor cursor, const BYTE* record, BOOL freeLock);
DBIResult DbiDeleteRecord(BdeCursor cursor, BYTE* record);
DBIResult DbiPutField(BdeCursor cursor, uint16_t field, BYTE* record, const void* value);
DBIResult DbiPutBlob(BdeCursor cursor, BYTE* record, uint16_t field, uint32_t offset, uint32_t length,
                     const BYTE* source);
DBIResult DbiBcdFromFloat(const double* value, uint16_t precision, uint16_t places, void* bcd);

/// Returns 0 for a status whose low 16 bits are 0. Otherwise throws ECOMError (E_FAIL, source
/// "ZavazizezURE") whose text is "Ошибочный статус завершения функции BDE" followed by what the engine
/// says of the failure.
DBIResult CheckDbiResult(uint32_t status);

/// Throws ECOMError with the code, the text (converted from the ANSI code page) and the BDE source.
[[noreturn]] void ThrowBDEError(HRESULT code, const char* text);

/// One use of the engine: the first starts it, and the ExitBDEEngine that gives back the last stops it.
/// A failed start leaves the count as it was. Both throw ECOMError.
void InitBDEEngine();
void ExitBDEEngine();
