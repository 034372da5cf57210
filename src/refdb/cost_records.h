#pragma once

// The query and result records of the resource operations. The caller zeroes one (`BASE_MATERIAL m{}`)
// and says what to look for; an operation changes it only when it succeeds. Conflict solutions keep these
// records byte for byte.
//
// In each of them `wcBaseCode` names the price base to search and, afterwards, the base of the result;
// `iYear`, `iMonth` and `wcFormText` describe the form's price level and are only carried along.

#include "host/line_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

/// The cost of labour.
struct RESOURCE_COST
{
    int iID;
    wchar_t wcCode[1000];
    wchar_t wcName[1000];
    wchar_t wcUnit[1000];
    wchar_t wcBaseCode[100];
    double dblGrade;
    double dblPrice;
    double dblCost;
    wchar_t wcExtra[100];
    int iYear;
    int iMonth;
    wchar_t wcFormText[50];
    wchar_t wcRateCode[100];
    wchar_t wcRateName[1000];
};

struct BASE_MATERIAL
{
    int iID;
    double dblPrice;
    double dblBuyPrice;
    double dblQuantity; ///< The consumption norm.
    wchar_t wcText11[100];
    wchar_t wcCode[100];
    wchar_t wcText12[100];
    wchar_t wcRateCode[100];
    wchar_t wcName[1000];
    wchar_t wcRateName[1000];
    wchar_t wcUnit[1000];
    int iProp25;
    double dblProp44;
    double dblProp45;
    int iProp46;
    int iProp27;
    int iProp47;
    double dblProp48;
    wchar_t wcBaseCode[100];
    int iYear;
    int iMonth;
    wchar_t wcFormText[50];
};

struct BASE_MACHINE
{
    int iID;
    double dblPrice;
    double dblMachSalary;
    double dblProp12;
    double dblQuantity;
    wchar_t wcCode[100];
    wchar_t wcText12[100];
    wchar_t wcRateCode[100];
    wchar_t wcName[1000];
    wchar_t wcRateName[1000];
    wchar_t wcUnit[1000];
    int iProp47;
    wchar_t wcBaseCode[100];
    int iYear;
    int iMonth;
    wchar_t wcFormText[50];
};

struct BASE_TRANSPORT
{
    int iID;
    std::int16_t iPos;
    std::uint8_t reserved[2];
    wchar_t wcCode[100];
    wchar_t wcSecondText[100];
    wchar_t wcName[1000];
    wchar_t wcUnit[1000];
    double dblQuantity;
    double dblProp32;
    double dblProp33;
    int iProp25; ///< The transport kind.
    double dblPrice;
    wchar_t wcBaseCode[100];
    int iYear;
    int iMonth;
    wchar_t wcFormText[50];
};

struct BASE_LOADUNLOAD
{
    int iID;
    wchar_t wcCode[100];
    wchar_t wcSecondText[100];
    wchar_t wcName[1000];
    wchar_t wcUnit[1000];
    double dblQuantity;
    double dblLoadPrice;
    double dblUnloadPrice;
    double dblLoadRate;
    double dblUnloadRate;
    std::uint8_t reserved[64];
    wchar_t wcBaseCode[100];
    int iYear;
    int iMonth;
    wchar_t wcFormText[50];
    int iVariant;
};

/// Labour fetched from a base position.
struct BASE_LABOUR
{
    int iID;
    wchar_t wcCode[100];
    wchar_t wcReserved[100];
    wchar_t wcName[1000];
    wchar_t wcUnit[1000];
    double dblGrade;
    double dblCost;
    double dblPrice;
    std::uint8_t bReserved;
};

struct MATERIAL_PRICE_QUERY
{
    wchar_t wcBaseCode[100]; ///< Empty: the current price base.
    int iYear;
    int iMonth;
    double dblValue;
    wchar_t wcFormText[11];
    wchar_t wcCode[20];
    double dblPrice;
    double dblSecondPrice;
};

struct LABOUR_ITEM
{
    double dblGrade;
    double dblPrice;
    wchar_t wcCode[100];
    wchar_t wcName[1000];
};

/// Labour to be stored in a price base. The items stay the caller's.
struct LABOUR_LIST
{
    wchar_t wcBaseCode[115];
    int iCount;
    const LABOUR_ITEM* pItems;
};

#pragma pack(pop)

static_assert(sizeof(RESOURCE_COST) == 8736 && offsetof(RESOURCE_COST, dblGrade) == 6204 &&
              offsetof(RESOURCE_COST, iYear) == 6428 && offsetof(RESOURCE_COST, wcRateCode) == 6536);
static_assert(sizeof(BASE_MATERIAL) == 7176 && offsetof(BASE_MATERIAL, wcCode) == 228 &&
              offsetof(BASE_MATERIAL, iProp25) == 6828 && offsetof(BASE_MATERIAL, wcBaseCode) == 6868);
static_assert(sizeof(BASE_MACHINE) == 6948 && offsetof(BASE_MACHINE, wcName) == 636 &&
              offsetof(BASE_MACHINE, wcBaseCode) == 6640);
static_assert(sizeof(BASE_TRANSPORT) == 4752 && offsetof(BASE_TRANSPORT, dblQuantity) == 4408 &&
              offsetof(BASE_TRANSPORT, wcBaseCode) == 4444);
static_assert(sizeof(BASE_LOADUNLOAD) == 4820 && offsetof(BASE_LOADUNLOAD, dblLoadPrice) == 4412 &&
              offsetof(BASE_LOADUNLOAD, wcBaseCode) == 4508);
static_assert(sizeof(BASE_LABOUR) == 4429 && offsetof(BASE_LABOUR, dblGrade) == 4404);
static_assert(offsetof(MATERIAL_PRICE_QUERY, dblValue) == 208 &&
              offsetof(MATERIAL_PRICE_QUERY, dblSecondPrice) == 286);
static_assert(sizeof(LABOUR_ITEM) == 2216 && offsetof(LABOUR_LIST, pItems) == 234);

/// Zeroes `cost` and makes it the query for `labour` of `rate`. A null argument leaves its fields empty.
RESOURCE_COST& InitResourceCost(RESOURCE_COST& cost, const LabourCost* labour, int month, int year,
                                const wchar_t* formText, const wchar_t* extra, const wchar_t* baseCode,
                                const SINGLE_EXPENSE* rate);
