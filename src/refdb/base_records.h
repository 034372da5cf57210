#pragma once

// Records that describe the reference bases themselves.

#include <windows.h>

#include <cstddef>

#pragma pack(push, 1)

/// What GetBaseInfo tells about the base with the code `wcCode`. Use it through CFacadeRequest, which
/// frees the lists.
struct FACADE_REQUEST
{
    wchar_t wcCode[100];
    wchar_t wcName[100];
    wchar_t wcKindName[100];
    wchar_t wcApplyLevelName[100];
    wchar_t wcReserved1[100];
    wchar_t wcPromptName[100]; ///< In: shown when the user must choose among bases. Out: the name again.
    wchar_t wcRegionName[100];
    wchar_t wcReserved2[50];
    wchar_t wcPriceLevel[50];
    wchar_t wcUpdateDate[50];
    wchar_t wcTechPartCode[100];
    int iTechPartType;
    int iKind;
    wchar_t** ppwcPropertyNames; ///< The arrays and their texts are task memory.
    wchar_t** ppwcPropertyValues;
    int iPropertyCount;

    /// Makes a new request of the record, without freeing anything. `code` may be null.
    void Init(const wchar_t* code);
    /// Answers how many properties there were.
    int FreeLists();
};

struct BASE_MODEL_ENTRY
{
    int iYear;
    int iMonth;
    wchar_t wcText[100]; ///< The code again.
    wchar_t wcCode[100];
};

/// The issues of one base, oldest first.
struct BASE_MODEL_GROUP
{
    int iCount;
    wchar_t wcName[1000];
    BASE_MODEL_ENTRY* pEntries; ///< Task memory.
};

struct BASE_YEAR_GROUP
{
    wchar_t wcName[255];
    int iCount;
    int* pYears; ///< Task memory, ascending.
};

struct BASE_CODE_ENTRY
{
    wchar_t wcText[100];
};

struct CATEGORY_RECORD
{
    int iID;
    wchar_t wcName[255];
};

struct CATEGORY_VIEW_ENTRY
{
    int iCategory;
    HWND hParent; ///< In: the window that receives the view.
    HWND hView;   ///< Out.
};

#pragma pack(pop)

static_assert(offsetof(FACADE_REQUEST, wcPromptName) == 1000 &&
              offsetof(FACADE_REQUEST, wcPriceLevel) == 1500 && offsetof(FACADE_REQUEST, iKind) == 1904);
static_assert(sizeof(BASE_MODEL_ENTRY) == 408 && sizeof(BASE_CODE_ENTRY) == 200 &&
              sizeof(CATEGORY_RECORD) == 514);
static_assert(sizeof(void*) != 4 || (sizeof(FACADE_REQUEST) == 1920 && sizeof(BASE_MODEL_GROUP) == 2008 &&
                                     sizeof(BASE_YEAR_GROUP) == 518 && sizeof(CATEGORY_VIEW_ENTRY) == 12));

/// A FACADE_REQUEST that initialises itself and frees its lists.
class CFacadeRequest : public FACADE_REQUEST
{
public:
    explicit CFacadeRequest(const wchar_t* code) { Init(code); }
    CFacadeRequest(const CFacadeRequest&) = delete;
    CFacadeRequest& operator=(const CFacadeRequest&) = delete;
    ~CFacadeRequest() { FreeLists(); }
};
