#pragma once

// Coefficients and job kinds as the facade hands them out.

#include "host/factor_kz.h"
#include "host/jobkind_record.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

/// A correction coefficient of a rate.
struct BASE_FACTOR
{
    char szCode[50];
    char szName[255];
    char szReason[50];
    char szText[500]; ///< The document's name; only GetFactorsByCode fills it.
    double dblK;
    double dblKSalary;
    double dblKMachines;
    double dblKMachSalary;
    double dblKMaterials;
    double dblKLabour;
    double dblKMachLabour;
    double dblKMaterials2;
    int iType;
    int dwFlags;
};

/// An indexation coefficient. Here the flags come before the type.
struct BASE_INDEX_FACTOR
{
    char szName[255];
    double dblK;
    double dblKSalary;
    double dblKMachines;
    double dblKMachSalary;
    double dblKMaterials;
    double dblKLabour; ///< This and the next are 1.0 for a resource and 0.0 for a job kind.
    double dblKMachLabour;
    int dwFlags;
    int iType;
};

/// Overhead and profit norms in per cent, or a correction to them: the head of a FACTOR_KZ.
struct BASE_FACTOR_KZ
{
    int iID;
    double dblOverhead;
    double dblProfit;
    wchar_t wcCorrectFactor[255];
    wchar_t wcDocumentOverheadNames[1023];
    wchar_t wcDocumentProfitNames[1023];
};

/// A job kind with one of its sub-entries, or a job kind of a resource to be matched by its first text.
struct JOBKIND_RECORD_EX : JOBKIND_RECORD
{
    wchar_t wcText1[50];
    wchar_t wcText2[50];
};

struct JOBKIND_TEXT_RECORD
{
    char szName[1000];
    double dblK;
    double dblKSalary;
    int iType;
};

/// What GetCurrentBaseFactors is to offer. The catalogue texts and dates are only carried along.
struct JOBKIND_SELECT_REQUEST
{
    wchar_t wcReserved[100];
    wchar_t wcIndexBaseCode[100];
    wchar_t wcIndirectBaseCode[100];
    wchar_t wcRateBaseCode[100]; ///< Empty: the current rate base.
    wchar_t wcIndexCatalogue[50];
    int iYear;
    int iMonth;
    wchar_t wcIndirectCatalogue[50];
    int iIndirectYear;
    wchar_t wcRateCode[100];
    wchar_t wcRateName[4000];
    wchar_t wcText1[4000]; ///< The name of the present indexation job kind.
    wchar_t wcText2[4000]; ///< The name of the present indirect-cost job kind.
    int fIndexJobKind;
    int fIndirectJobKind;
    int fFactors;
    int iFactorCount;        ///< Out.
    int iIndexResult;        ///< Out: the window's option, written with a chosen indexation job kind.
    int iIndirectResult;     ///< Out: the same for indirect costs.
    std::uint32_t dwOptions; ///< SelectionOption bits.
};

#pragma pack(pop)

static_assert(sizeof(BASE_FACTOR) == 927 && offsetof(BASE_FACTOR, dblK) == 855);
static_assert(sizeof(BASE_INDEX_FACTOR) == 319 && offsetof(BASE_INDEX_FACTOR, dwFlags) == 311);
static_assert(sizeof(BASE_FACTOR_KZ) == 4622 && sizeof(JOBKIND_TEXT_RECORD) == 1020);
static_assert(sizeof(JOBKIND_RECORD_EX) == 718);
// A correction factor of the master begins with the record in which the facade delivers it.
static_assert(offsetof(BASE_FACTOR_KZ, wcCorrectFactor) == offsetof(_FACTORKZCALC, wcCorrectFactor) &&
              offsetof(BASE_FACTOR_KZ, wcDocumentProfitNames) ==
                  offsetof(_FACTORKZCALC, wcDocumentProfitNames) &&
              sizeof(BASE_FACTOR_KZ) == offsetof(_FACTORKZCALC, bPadding));
static_assert(sizeof(JOBKIND_SELECT_REQUEST) == 25240 &&
              offsetof(JOBKIND_SELECT_REQUEST, wcRateCode) == 1012);

/// Names of the corrections that are in use. A count of -1 lets every correction pass.
struct CORRECTION_FILTER
{
    const char* const* ppszNames;
    int iCount;
};
