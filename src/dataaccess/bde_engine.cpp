#include "dataaccess/bde_engine.h"

#include "common/text.h"

namespace {

constexpr wchar_t kBdeErrorSource[] = L"ZavazizezURE";
constexpr char kStatusMessage[] = "Ошибочный статус завершения функции BDE";
constexpr char kEngineLanguage[] = "0009";

/// Uses of the engine that have not been given back.
int32_t g_engineUses = 0;

/// Calls the named entry point with the arguments as they are.
template <class... Arguments>
DBIResult CallEntry(const char* name, Arguments... arguments)
{
    using Function = DBIResult(WINAPI*)(Arguments...);
    const FARPROC address = CBDEModule::Instance().Bind(name);
    if (!address)
        return kDbiNotBound;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address))(arguments...);
}

} // namespace

CBDEModule& CBDEModule::Instance()
{
    static CBDEModule holder;
    return holder;
}

void CBDEModule::Hold(HMODULE module)
{
    Free();
    m_module = module;
}

void CBDEModule::Free()
{
    // What was found in the library goes with it.
    m_entries.clear();
    if (m_module)
        FreeLibrary(std::exchange(m_module, nullptr));
}

FARPROC CBDEModule::GetProc(const char* name) const
{
    return m_module ? GetProcAddress(m_module, name) : nullptr;
}

FARPROC CBDEModule::Bind(const char* name)
{
    FARPROC& address = m_entries[name];
    if (!address)
        address = GetProc(name);
    return address;
}

DBIResult DbiInitFn(uint16_t version, DBI_ENVIRONMENT* environment)
{
    return CallEntry("DbiInitFn", version, environment);
}

DBIResult DbiExit()
{
    return CallEntry("DbiExit");
}

DBIResult DbiGetErrorInfo(BOOL full, DBI_ERROR_INFO* info)
{
    return CallEntry("DbiGetErrorInfo", full, info);
}

DBIResult DbiGetErrorString(DBIResult status, char* text)
{
    return CallEntry("DbiGetErrorString", status, text);
}

DBIResult DbiOpenDatabase(const char* name, const char* driverType, int32_t openMode, int32_t shareMode,
                          const char* password, uint16_t optionCount, const void* optionDescriptions,
                          const void* optionValues, BdeDatabase* database)
{
    return CallEntry("DbiOpenDatabase", name, driverType, openMode, shareMode, password, optionCount,
                     optionDescriptions, optionValues, database);
}

DBIResult DbiCloseDatabase(BdeDatabase* database)
{
    return CallEntry("DbiCloseDatabase", database);
}

DBIResult DbiSetDirectory(BdeDatabase database, const char* directory)
{
    return CallEntry("DbiSetDirectory", database, directory);
}

DBIResult DbiSetPrivateDir(const char* directory)
{
    return CallEntry("DbiSetPrivateDir", directory);
}

DBIResult DbiQAlloc(BdeDatabase database, int32_t language, BdeStatement* statement)
{
    return CallEntry("DbiQAlloc", database, language, statement);
}

DBIResult DbiQPrepare(BdeStatement statement, const char* query)
{
    return CallEntry("DbiQPrepare", statement, query);
}

DBIResult DbiQSetParams(BdeStatement statement, uint16_t fieldCount, const DBI_FIELD_DESC* fields,
                        const BYTE* record)
{
    return CallEntry("DbiQSetParams", statement, fieldCount, fields, record);
}

DBIResult DbiQExec(BdeStatement statement, BdeCursor* cursor)
{
    return CallEntry("DbiQExec", statement, cursor);
}

DBIResult DbiQFree(BdeStatement* statement)
{
    return CallEntry("DbiQFree", statement);
}

DBIResult DbiGetCursorProps(BdeCursor cursor, DBI_CURSOR_PROPS* properties)
{
    return CallEntry("DbiGetCursorProps", cursor, properties);
}

DBIResult DbiGetFieldDescs(BdeCursor cursor, DBI_FIELD_DESC* fields)
{
    return CallEntry("DbiGetFieldDescs", cursor, fields);
}

DBIResult DbiGetRecordCount(BdeCursor cursor, uint32_t* count)
{
    return CallEntry("DbiGetRecordCount", cursor, count);
}

DBIResult DbiCloseCursor(BdeCursor* cursor)
{
    return CallEntry("DbiCloseCursor", cursor);
}

DBIResult DbiSetToBegin(BdeCursor cursor)
{
    return CallEntry("DbiSetToBegin", cursor);
}

DBIResult DbiGetNextRecord(BdeCursor cursor, int32_t lock, BYTE* record, BdeRecordProperties* properties)
{
    return CallEntry("DbiGetNextRecord", cursor, lock, record, properties);
}

DBIResult DbiGetRelativeRecord(BdeCursor cursor, int32_t offset, int32_t lock, BYTE* record,
                               BdeRecordProperties* properties)
{
    return CallEntry("DbiGetRelativeRecord", cursor, offset, lock, record, properties);
}

DBIResult DbiGetRecord(BdeCursor cursor, int32_t lock, BYTE* record, BdeRecordProperties* properties)
{
    return CallEntry("DbiGetRecord", cursor, lock, record, properties);
}

DBIResult DbiGetField(BdeCursor cursor, uint16_t field, const BYTE* record, void* value, BOOL* blank)
{
    return CallEntry("DbiGetField", cursor, field, record, value, blank);
}

DBIResult DbiVerifyField(BdeCursor cursor, uint16_t field, const void* value, BOOL* blank)
{
    return CallEntry("DbiVerifyField", cursor, field, value, blank);
}

DBIResult DbiBcdToFloat(const void* bcd, double* value)
{
    return CallEntry("DbiBcdToFloat", bcd, value);
}

DBIResult DbiDateDecode(BdeDate date, uint16_t* month, uint16_t* day, int16_t* year)
{
    return CallEntry("DbiDateDecode", date, month, day, year);
}

DBIResult DbiTimeDecode(BdeTime time, uint16_t* hour, uint16_t* minute, uint16_t* milliseconds)
{
    return CallEntry("DbiTimeDecode", time, hour, minute, milliseconds);
}

DBIResult DbiOpenBlob(BdeCursor cursor, BYTE* record, uint16_t field, int32_t mode)
{
    return CallEntry("DbiOpenBlob", cursor, record, field, mode);
}

DBIResult DbiGetBlobSize(BdeCursor cursor, const BYTE* record, uint16_t field, uint32_t* size)
{
    return CallEntry("DbiGetBlobSize", cursor, record, field, size);
}

DBIResult DbiGetBlob(BdeCursor cursor, const BYTE* record, uint16_t field, uint32_t offset, uint32_t length,
                     BYTE* destination, uint32_t* read)
{
    return CallEntry("DbiGetBlob", cursor, record, field, offset, length, destination, read);
}

DBIResult DbiFreeBlob(BdeCursor cursor, BYTE* record, uint16_t field)
{
    return CallEntry("DbiFreeBlob", cursor, record, field);
}

DBIResult DbiOpenTable(BdeDatabase database, const char* table, const char* driverType, const char* indexName,
                       const char* indexTag, uint16_t indexId, int32_t openMode, int32_t shareMode,
                       int32_t translation, BOOL oneWay, const void* options, BdeCursor* cursor)
{
    return CallEntry("DbiOpenTable", database, table, driverType, indexName, indexTag, indexId, openMode,
                     shareMode, translation, oneWay, options, cursor);
}

DBIResult DbiSetToEnd(BdeCursor cursor)
{
    return CallEntry("DbiSetToEnd", cursor);
}

DBIResult DbiSetToKey(BdeCursor cursor, int32_t condition, BOOL direct, uint16_t fieldCount,
                      uint16_t partialLength, const BYTE* key)
{
    return CallEntry("DbiSetToKey", cursor, condition, direct, fieldCount, partialLength, key);
}

DBIResult DbiSetToBookMark(BdeCursor cursor, const BYTE* bookmark)
{
    return CallEntry("DbiSetToBookMark", cursor, bookmark);
}

DBIResult DbiGetBookMark(BdeCursor cursor, BYTE* bookmark)
{
    return CallEntry("DbiGetBookMark", cursor, bookmark);
}

DBIResult DbiExtractKey(BdeCursor cursor, const BYTE* record, BYTE* key)
{
    return CallEntry("DbiExtractKey", cursor, record, key);
}

DBIResult DbiInitRecord(BdeCursor cursor, BYTE* record)
{
    return CallEntry("DbiInitRecord", cursor, record);
}

DBIResult DbiInsertRecord(BdeCursor cursor, int32_t lock, const BYTE* record)
{
    return CallEntry("DbiInsertRecord", cursor, lock, record);
}

DBIResult DbiModifyRecord(BdeCursor cursor, const BYTE* record, BOOL freeLock)
{
    return CallEntry("DbiModifyRecord", cursor, record, freeLock);
}

DBIResult DbiDeleteRecord(BdeCursor cursor, BYTE* record)
{
    return CallEntry("DbiDeleteRecord", cursor, record);
}

DBIResult DbiPutField(BdeCursor cursor, uint16_t field, BYTE* record, const void* value)
{
    return CallEntry("DbiPutField", cursor, field, record, value);
}

DBIResult DbiPutBlob(BdeCursor cursor, BYTE* record, uint16_t field, uint32_t offset, uint32_t length,
                     const BYTE* source)
{
    return CallEntry("DbiPutBlob", cursor, record, field, offset, length, source);
}

DBIResult DbiBcdFromFloat(const double* value, uint16_t precision, uint16_t places, void* bcd)
{
    return CallEntry("DbiBcdFromFloat", value, precision, places, bcd);
}

DBIResult CheckDbiResult(uint32_t status)
{
    const auto code = static_cast<DBIResult>(status);
    if (code == 0)
        return 0;

    // Cleared first: an engine that is not there fills nothing, and then its text is asked for instead.
    DBI_ERROR_INFO info{};
    DbiGetErrorInfo(TRUE, &info);
    TerminateText(info.szErrorText);
    std::string message = kStatusMessage;
    if (info.iErrorCode == code) {
        message += "\r\n";
        message += info.szErrorText;
        for (auto& context : info.szContext) {
            TerminateText(context);
            if (context[0])
                message += std::string("\r\n    ") + context;
        }
    } else {
        char text[128] = {};
        DbiGetErrorString(code, text);
        TerminateText(text);
        message += std::string("\r\n    ") + text;
    }
    ThrowBDEError(E_FAIL, message.c_str());
}

void ThrowBDEError(HRESULT code, const char* text)
{
    throw ECOMError(code, ToWide(text), kBdeErrorSource);
}

void InitBDEEngine()
{
    if (g_engineUses == 0) {
        DBI_ENVIRONMENT environment{};
        CopyText(environment.szLanguage, kEngineLanguage);
        CheckDbiResult(DbiInitFn(kBdeEngineVersion, &environment));
    }
    ++g_engineUses;
}

void ExitBDEEngine()
{
    if (g_engineUses == 0)
        return;
    if (--g_engineUses == 0)
        CheckDbiResult(DbiExit());
}
