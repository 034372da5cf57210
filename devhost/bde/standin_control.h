#pragma once

// What a test may ask of the stand-in BDE engine beyond its entry points.

#include "dataaccess/bde_records.h"

#include <cstdint>

/// The dates, times and decimals of the stand-in's tables: a date is year * 10000 + month * 100 + day, a
/// time the milliseconds since midnight, and a decimal two bytes (digits, places; bit 7 of the places byte
/// is the sign) before sixteen bytes of packed decimal digits, the most significant first.
struct BdeStandInState
{
    int32_t engineRunning;
    uint16_t engineVersion;
    char engineLanguage[32];
    int32_t databases;
    int32_t statements;
    int32_t cursors;
    int32_t blobs;
    /// The statement last prepared.
    char lastQuery[1024];
    /// The directory last accepted for the standard database, and the private directory.
    char directory[260];
    char privateDirectory[260];
    char lastAlias[64];
    char lastPassword[64];
    int32_t lastOpenMode;
    int32_t lastShareMode;
    /// All calls of entry points.
    int32_t calls;
};

/// The stand-in accepts a directory of plain ASCII text, or this one in the DOS code page. Aliases: this one,
/// with this password.
inline constexpr char kBdeStandInOemDirectory[] = "C:\\ДАННЫЕ";
inline constexpr char kBdeStandInAlias[] = "ESTIMATES";
inline constexpr char kBdeStandInPassword[] = "SECRET";

/// Tables: ITEMS (code page 1251), a field of every type, three rows (full, all NULL, other values);
/// DOSITEMS (code page 866), a text and a memo in one row; EMPTY, a text field and no rows. A statement
/// that begins with SELECT needs FROM and one of these; INSERT, UPDATE and DELETE open no cursor.
extern "C" {
void WINAPI BdeStandInGetState(BdeStandInState* state);
/// The entry point's next call, once `passes` further calls have passed, answers `status`. The error
/// information then becomes `info` (when given, else the status with a fixed text) and the text that
/// DbiGetErrorString gives for the status becomes `statusText` (when given).
void WINAPI BdeStandInFail(const char* entry, DBIResult status, int32_t passes, const DBI_ERROR_INFO* info,
                           const char* statusText);
/// How often the entry point was called.
int32_t WINAPI BdeStandInCalls(const char* entry);
}
