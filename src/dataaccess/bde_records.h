#pragma once

// What the module and the BDE engine exchange: statuses, handles, field types and the records of the entry
// points, byte for byte.

#include <windows.h>

#include <cstddef>
#include <cstdint>

/// An engine status: 0 for success. Only its low 16 bits count.
using DBIResult = uint16_t;

/// What an entry point answers when the held library has no such export, or no library is held.
inline constexpr DBIResult kDbiNotBound = 0x2100;
/// The cursor moved past the last record, or before the first.
inline constexpr DBIResult kDbiEndOfTable = 0x2202;
inline constexpr DBIResult kDbiStartOfTable = 0x2201;

/// The engine's handles; null while there is none.
struct BdeDatabaseObject;
struct BdeStatementObject;
struct BdeCursorObject;
struct BdeRecordProperties;
using BdeDatabase = BdeDatabaseObject*;
using BdeStatement = BdeStatementObject*;
using BdeCursor = BdeCursorObject*;
/// Dates and times as the engine keeps them; only its decoders read them.
using BdeDate = int32_t;
using BdeTime = int32_t;

/// Field types of the engine's field descriptors.
enum BdeFieldType : uint16_t
{
    bftString = 1,
    bftDate = 2,
    bftBlob = 3,
    bftBoolean = 4,
    bftInt16 = 5,
    bftInt32 = 6,
    bftFloat = 7,
    bftBcd = 8,
    bftBytes = 9,
    bftTime = 10,
    bftTimestamp = 11,
    bftUInt16 = 12,
    bftUInt32 = 13,
};

/// The blob subtype of a memo: a text.
inline constexpr uint16_t kBdeMemoSubtype = 22;
/// The query language of DbiQAlloc.
inline constexpr int32_t kBdeSqlLanguage = 2;
/// DbiOpenBlob for reading.
inline constexpr int32_t kBdeBlobReadOnly = 1;
/// DbiInitFn's version.
inline constexpr uint16_t kBdeEngineVersion = 300;
/// Locks of the navigation entry points.
inline constexpr int32_t kBdeNoLock = 0;

#pragma pack(push, 1)

/// The environment that starts the engine.
struct DBI_ENVIRONMENT
{
    char szWorkingDirectory[260];
    char szConfigurationFile[260];
    BOOL fForceLocalStart;
    char szLanguage[32];
    char szClientName[32];
};
static_assert(sizeof(DBI_ENVIRONMENT) == 588 && offsetof(DBI_ENVIRONMENT, szLanguage) == 524);

/// What the engine tells of its last failure.
struct DBI_ERROR_INFO
{
    uint16_t iErrorCode;
    char szErrorText[128];
    char szContext[4][128];
};
static_assert(sizeof(DBI_ERROR_INFO) == 642 && offsetof(DBI_ERROR_INFO, szContext) == 130);

/// The properties of a cursor; the module reads three of them.
struct DBI_CURSOR_PROPS
{
    BYTE reserved1[295];
    uint16_t iFieldCount;
    BYTE reserved2[2];
    uint16_t iRecordBufferSize;
    BYTE reserved3[46];
    uint16_t iCodePage;
    BYTE reserved4[79];
};
static_assert(sizeof(DBI_CURSOR_PROPS) == 428 && offsetof(DBI_CURSOR_PROPS, iFieldCount) == 295 &&
              offsetof(DBI_CURSOR_PROPS, iRecordBufferSize) == 299 &&
              offsetof(DBI_CURSOR_PROPS, iCodePage) == 347);

/// One field of a cursor.
struct DBI_FIELD_DESC
{
    uint16_t iFieldNumber;
    char szFieldName[32];
    uint16_t iFieldType;
    uint16_t iFieldSubtype;
    BYTE reserved1[6];
    uint16_t iByteLength;
    BYTE reserved2[16];
};
static_assert(sizeof(DBI_FIELD_DESC) == 62 && offsetof(DBI_FIELD_DESC, iFieldType) == 34 &&
              offsetof(DBI_FIELD_DESC, iFieldSubtype) == 36 && offsetof(DBI_FIELD_DESC, iByteLength) == 44);

#pragma pack(pop)
