#pragma once

// The host's reference-database server, its bases and its windows. Narrow texts are ANSI.

#include "host/reference_objects.h"

#include <cstddef>

inline constexpr CLSID CLSID_QVExpServer = MakeGuid("CB27756C-3F66-44AE-A121-960A477F6AF6");

/// What IQVExpServer::FindExpenses answers when no base holds the code.
inline constexpr HRESULT QVEXP_E_NOTFOUND = static_cast<HRESULT>(0x80040169);

namespace BaseKind {
enum : int
{
    None = -1,
    Rates = 0,
    Prices = 1,
    Indices = 2,
    Indirect = 3,
    TechParts = 4,
    Digest = 5,
};
} // namespace BaseKind

/// Ids of IQVExpBase::GetText.
namespace BaseText {
enum : int
{
    Code = 0,
    Name = 1,
    Group = 10,
};
} // namespace BaseText

/// Which fields of a BASE_QUERY are set.
namespace BaseQueryField {
enum : int
{
    Kind = 0x01,
    Param1 = 0x02,
    Param2 = 0x04,
    Text = 0x08,
    Code = 0x10,
    Text2 = 0x20,
    Id = 0x80,
    Filter = 0x100,
};
} // namespace BaseQueryField

/// Flags of the module's resource lookups and pickers, which hand them all on to the server's searches.
namespace CostFlag {
enum : int
{
    SearchOption = 0x01,  ///< Means something to the server only.
    OrCurrentBase = 0x02, ///< Materials: without a base of that code, search the current price base.
    LetUserSelect = 0x04, ///< Means something to the server only.
    AskUnit = 0x08,       ///< When the unit changes, offer to recalculate `dblQuantity`.
    SendUnit = 0x10,
    ByGrade = 0x20,        ///< Labour: search for the grade instead of the code.
    NoPreselection = 0x40, ///< Pickers: do not start from the record's code.
};
} // namespace CostFlag

/// The part type of the technical parts that apply to every base.
inline constexpr int kGeneralTechPart = -1;

#pragma pack(push, 1)

/// Criteria of a search for bases. Nothing in it is owned.
struct BASE_QUERY
{
    int iFlags; ///< BaseQueryField bits.
    int iKind;
    int iID;
    int iParam1;
    int iParam2;
    const char* szText;
    const char* szCode;
    const char* szText2;
    /// Property names and values in turn; only the queries of IQVExpServer::GetBaseLists carry them.
    IEnumString* pFilter;
    IEnumString* pFilter2;
};

struct IQVExpBase;

/// Asks which resource of a price base stands for a resource of a rate base.
struct BASE_MAP_REQUEST
{
    IQVExpBase* pSourceBase;
    IQVExpBase* pTargetBase;
    int iPositionID;
    int iKind;                   ///< A ResourceKind.
    int* piTargetID;             ///< Preset to -1.
    IQVExpResource** ppResource; ///< May receive the resource itself when the mapping fails.
};

#pragma pack(pop)

static_assert(sizeof(void*) != 4 || (sizeof(BASE_QUERY) == 40 && offsetof(BASE_QUERY, szCode) == 24));
static_assert(sizeof(void*) != 4 || sizeof(BASE_MAP_REQUEST) == 24);

struct IQVExpServer : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Method3(int, IUnknown*) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method4(int, int, int) = 0;
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    virtual HRESULT STDMETHODCALLTYPE Method7() = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowSelection(int mode, int, int) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateView(int mode, IUnknown** view) = 0;
    UNUSED_SLOT(10)
    virtual HRESULT STDMETHODCALLTYPE EnumBases(IEnumUnknown** bases) = 0;
    /// The base may come back null.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentBase(int kind, IUnknown** base) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCurrentBase(int kind, IUnknown* base) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindBases(const BASE_QUERY* query, IEnumUnknown** bases) = 0;
    UNUSED_SLOT(15)
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    virtual HRESULT STDMETHODCALLTYPE SetViewMode(int mode) = 0;
    UNUSED_SLOT(19)
    UNUSED_SLOT(20)
    virtual HRESULT STDMETHODCALLTYPE SetSearchText(const char* text, int) = 0;
    /// The rates and resources that the user has collected in the positions buffer.
    virtual HRESULT STDMETHODCALLTYPE GetPositions(IEnumUnknown** positions, int, int) = 0;
    /// Index -1 removes all.
    virtual HRESULT STDMETHODCALLTYPE RemovePositions(int index, int) = 0;
    virtual int STDMETHODCALLTYPE GetPositionCount() = 0;
    UNUSED_SLOT(25)
    UNUSED_SLOT(26)
    UNUSED_SLOT(27)
    UNUSED_SLOT(28)
    UNUSED_SLOT(29)
    virtual WORD STDMETHODCALLTYPE GetVersion() = 0;
    UNUSED_SLOT(31)
    UNUSED_SLOT(32)
    /// Searches the bases whose codes are listed with "," between them. S_OK: `count` rates match, and
    /// `rate` stays null when they are several. QVEXP_E_NOTFOUND: none does.
    virtual HRESULT STDMETHODCALLTYPE FindExpenses(const wchar_t* baseCodes, const wchar_t* code,
                                                   IQVExpExpense** rate, int flags, int* count) = 0;
    /// S_OK: a quantity in the old unit is to be divided by `factor`.
    virtual HRESULT STDMETHODCALLTYPE AskUnitFactor(const char* oldUnit, const char* newUnit,
                                                    const char* description, double* factor) = 0;
    /// S_OK: handled.
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBaseLists(const BASE_QUERY* query, IEnumString* columns,
                                                   IEnumString** first, IEnumString** second) = 0;
    /// Lets the user choose among the names of `list`, which has "," between them.
    virtual HRESULT STDMETHODCALLTYPE ChooseFromList(const char* prompt, const char* list, int* index) = 0;
};
DECLARE_IID(IQVExpServer, "00F54DE7-B2C1-45FC-9AA1-27916CA231EE")

/// A second interface of the server.
struct IQVExpBaseInfo : IUnknown
{
    UNUSED_SLOT(3)
    virtual HRESULT STDMETHODCALLTYPE FindTechPartBase(const char* text, const char* code, int mode,
                                                       IUnknown** base) = 0;
    UNUSED_SLOT(5)
    virtual HRESULT STDMETHODCALLTYPE MapPosition(BASE_MAP_REQUEST* request) = 0;
};
DECLARE_IID(IQVExpBaseInfo, "B9E7C6F5-D29E-48FE-AAB7-3DAFDF2A42AC")

/// Every base. It also answers the interface of its kind.
struct IQVExpBase : IUnknown
{
    UNUSED_SLOT(3)
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    /// `id` is a BaseText.
    virtual HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) = 0;
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    virtual HRESULT STDMETHODCALLTYPE GetDate(SYSTEMTIME* date) = 0;
    UNUSED_SLOT(11)
    /// A BaseKind.
    virtual int STDMETHODCALLTYPE GetKind() = 0;
    virtual int STDMETHODCALLTYPE GetFlags() = 0;
    UNUSED_SLOT(14)
    UNUSED_SLOT(15)
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    /// 1: the base's code tells its model; otherwise its property "BASEMODEL" does.
    virtual int STDMETHODCALLTYPE GetModelClass() = 0;
    /// S_OK when the base has the property.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(const char* name, BSTR* value) = 0;
    UNUSED_SLOT(20)
    /// Names and values in turn.
    virtual HRESULT STDMETHODCALLTYPE GetPropertyList(IEnumString** properties) = 0;
};
DECLARE_IID(IQVExpBase, "0180F962-F821-4E29-8F0E-68812058B0D9")

struct IQVExpRateBase : IUnknown
{
    /// The rate stays null when the base has no such code.
    virtual HRESULT STDMETHODCALLTYPE FindExpense(const char* code, IQVExpExpense** rate) = 0;
    /// Runs the server's modal rate selection.
    virtual HRESULT STDMETHODCALLTYPE ChooseExpenses(IEnumUnknown** chosen) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFactorsByCode(const char* code, IEnumUnknown** factors) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFactorsById(int id, IEnumUnknown** factors) = 0;
    /// S_OK or S_FALSE.
    virtual HRESULT STDMETHODCALLTYPE ContainsExpense(IQVExpExpense* rate) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExpense(int id, IQVExpExpense** rate) = 0;
    UNUSED_SLOT(9)
    /// S_FALSE when the rate has no such text.
    virtual HRESULT STDMETHODCALLTYPE GetExpenseText(int id, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExpenseTextEx(int id, BSTR* text) = 0;
};
DECLARE_IID(IQVExpRateBase, "9B65771F-728C-4CE6-8E0F-BEF618F1E5F9")

/// A price base. A resource that is not found, or a picker that is cancelled, leaves the result null.
struct IQVExpResourceBase : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE FindByGrade(double grade, IQVExpResource** found, int) = 0;
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    UNUSED_SLOT(10)
    UNUSED_SLOT(11)
    virtual HRESULT STDMETHODCALLTYPE QueryPrices(const char* code, double value, int, double* price,
                                                  double* secondPrice) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChooseReplacement(int kind, IQVExpResource** picked, const char* key,
                                                        const char* description) = 0;
    /// `count` receives the number of costs that match; `found` is the one the server prefers.
    virtual HRESULT STDMETHODCALLTYPE FindResource(const char* key, int kind, int, int flags,
                                                   IQVExpResource* input, IQVExpResource** found,
                                                   int secondKind, int* count, void* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindMaterial(IQVExpResource* input, IQVExpResource** found, int flags,
                                                   int* count, void* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResource(int id, int kind, IQVExpResource** resource) = 0;
    UNUSED_SLOT(17)
    virtual HRESULT STDMETHODCALLTYPE PutResources(IEnumUnknown* resources, int mode) = 0;
};
DECLARE_IID(IQVExpResourceBase, "0EBEB968-0587-42CD-8DCE-D4A9AC69006F")

/// An index base.
struct IQVExpJobkindBase : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE EnumJobKinds(IEnumUnknown** jobKinds) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKind(int id, IUnknown** jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindJobKindsOfExpense(const char* rateCode, IEnumUnknown** jobKinds,
                                                            int* proposedId) = 0;
    /// With `partial` 1 the name is a search text.
    virtual HRESULT STDMETHODCALLTYPE FindJobKindsByName(const char* name, IEnumUnknown** jobKinds,
                                                         int partial) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetGroupNames(int groupId, IEnumString** names) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindJobKindsOfResources(IEnumString* names,
                                                              IEnumUnknown** jobKinds) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResourceFactors(const char* resourceCode, IEnumUnknown** factors,
                                                         int) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKindTexts(const char* code, int mode, IEnumUnknown** factors) = 0;
};
DECLARE_IID(IQVExpJobkindBase, "1B4B575C-F0B8-41B5-8CFA-588128286C31")

/// An indirect-cost base.
struct IQVExpJobkindBase2 : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE EnumJobKinds(IEnumUnknown** jobKinds) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKind(int id, IUnknown** jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindJobKindsOfExpense(const char* rateCode, IEnumUnknown** jobKinds,
                                                            int* proposedId) = 0;
    /// `codes` has "|" between the codes; the enumerator may stay null.
    virtual HRESULT STDMETHODCALLTYPE FindJobKindsOfResources(const char* codes, IEnumUnknown** jobKinds) = 0;
    UNUSED_SLOT(7)
    virtual HRESULT STDMETHODCALLTYPE FindJobKindsByName(const char* name, IEnumUnknown** jobKinds,
                                                         int partial) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndirectNorms(int jobKindId, IEnumUnknown** norms, int,
                                                       ID_LIST* corrections, int) = 0;
    UNUSED_SLOT(10)
    UNUSED_SLOT(11)
    UNUSED_SLOT(12)
    virtual HRESULT STDMETHODCALLTYPE EnumCorrectionFactors(IEnumUnknown** factors) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCorrectionFactors(int jobKindId, IEnumUnknown** factors) = 0;
};
DECLARE_IID(IQVExpJobkindBase2, "5739ED46-70E1-4CB5-A252-E73339073AE8")

struct IQVExpTechPartBase : IUnknown
{
    virtual int STDMETHODCALLTYPE GetPartType() = 0;
};
DECLARE_IID(IQVExpTechPartBase, "31F040B2-F298-4455-9FCD-2AFA188BBF66")

/// A window of the server.
struct IQVExpView : IUnknown
{
    UNUSED_SLOT(3)
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    /// S_OK when the window was created.
    virtual HRESULT STDMETHODCALLTYPE Create(HWND parent, const RECT* place, int mode) = 0;
    virtual HWND STDMETHODCALLTYPE GetWindow() = 0;
    /// S_OK: handled.
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) = 0;
};
DECLARE_IID(IQVExpView, "8AD433B4-2B7C-46CF-B93B-6AB7E66348FD")
