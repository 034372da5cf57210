#pragma once

// The host's side of the exchanges: the ARPS writer and reader of a section's lines, the DEZ readers of a
// statement, the context of the XML exchange and the binding of a line to a building model. Strings in the
// ARPS and DEZ records are BSTRs that the side which allocated them frees as each operation says.

#include "host/host_values.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"
#include "platform/task_memory.h"

#include <oleauto.h>

#include <cstddef>
#include <cstdint>

struct IAutoCreateAnyLineDataEx;

#pragma pack(push, 1)

/// Textual properties of a record: "GROUP$KEY$value" entries in task memory, the array and every string.
/// The side that built a list frees it.
using ArpsPropertyList = CountedArray<BSTR>;

struct ARPS_SECTION
{
    int32_t iReserved;
    int32_t iNumber; ///< 1-based, among the expense masters of the document.
    BSTR bstrName;
};

/// The slots of the cost components in the vectors of a position; 5 to 7 are unused.
namespace ArpsSlot {
constexpr int Direct = 0;
constexpr int Salary = 1;
constexpr int Machines = 2;
constexpr int MachSalary = 3;
constexpr int Materials = 4;
constexpr int LabourHours = 8;
constexpr int MachLabourHours = 9;
} // namespace ArpsSlot

/// One line. The vectors index the cost components by ArpsSlot.
struct ARPS_POSITION
{
    int32_t iNumber;
    BSTR bstrCode;
    BSTR bstrUnit;
    BSTR bstrName;
    double dblUnit[10];
    double dblPerUnit[10]; ///< Derived from the totals.
    int32_t iDefiner;      ///< -1 for the definer 0.
    uint8_t bPadding[4];
    double dblQuantity;
    double dblNorm; ///< Consumption per unit of the rate, for rows that stand for a resource.
    BSTR bstrReserved1;
    BSTR bstrReserved2;
};

namespace ArpsResourceKind {
enum : int
{
    Labour = 0,
    Machine = 1,
    Material = 2,
};
} // namespace ArpsResourceKind

/// One resource of a rate.
struct ARPS_RESOURCE
{
    BSTR bstrCode;
    BSTR bstrUnit;
    BSTR bstrName;
    int32_t iKind; ///< An ArpsResourceKind.
    double dblNorm;
    double dblPrice;
    double dblCurrentPrice;
    uint8_t bReserved[8];
};

/// The kind of coefficient that a factor row belongs to.
namespace ArpsFactorCode {
enum : int32_t
{
    Indexation = 0,
    Overhead = 2,
    Profit = 3,
    Tightness = 4, ///< Cramped conditions.
    Other = 10,
};
} // namespace ArpsFactorCode

/// One component value of one coefficient.
struct ARPS_FACTOR_ROW
{
    int32_t iFactorCode; ///< An ArpsFactorCode.
    int32_t iComponent;  ///< 0 wages, 1 machines, 2 materials, 3 machinists' wages, 4 and 5 labour hours, 10
                         ///< direct.
    int32_t iOrigin;     ///< 0 for a rate's coefficient, 2 for a coefficient line's.
    uint8_t bReserved[4];
    double dblValue;
    BSTR bstrName;
    BSTR bstrReason;
};

/// A coefficient of one general multiplier, as the reader hands it.
struct ARPS_PLAIN_FACTOR
{
    BSTR bstrName;
    int32_t iReserved;
    double dblValue;
    double dblReserved[2];
};

/// A section of a DEZ statement; the master frees the name.
struct AVS_SECTION
{
    BSTR bstrName;
    int32_t iItemCount;
};

/// A rate of a DEZ statement; the master frees the code.
struct AVS_ITEM
{
    BSTR bstrCode;
    int32_t iReserved;
    double dblQuantity;
};

#pragma pack(pop)

#ifndef _WIN64
static_assert(sizeof(ARPS_SECTION) == 12);
static_assert(sizeof(ARPS_POSITION) == 208 && offsetof(ARPS_POSITION, dblUnit) == 16 &&
              offsetof(ARPS_POSITION, dblPerUnit) == 96 && offsetof(ARPS_POSITION, iDefiner) == 176 &&
              offsetof(ARPS_POSITION, dblQuantity) == 184 && offsetof(ARPS_POSITION, bstrReserved1) == 200);
static_assert(sizeof(ARPS_RESOURCE) == 48 && offsetof(ARPS_RESOURCE, dblNorm) == 16 &&
              offsetof(ARPS_RESOURCE, dblCurrentPrice) == 32);
static_assert(sizeof(ARPS_FACTOR_ROW) == 32 && offsetof(ARPS_FACTOR_ROW, dblValue) == 16);
static_assert(sizeof(ARPS_PLAIN_FACTOR) == 32 && offsetof(ARPS_PLAIN_FACTOR, dblValue) == 8);
static_assert(sizeof(AVS_ITEM) == 16);
#endif

/// Takes a section's lines from the master. It keeps nothing it is handed: records and lists stay the
/// caller's.
struct IARPSWriter : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE WriteSection(const ARPS_SECTION* section, int32_t count,
                                                   BSTR* properties) = 0;
    /// A component of a coefficient of a coefficient line.
    virtual HRESULT STDMETHODCALLTYPE WriteLineFactor(const ARPS_FACTOR_ROW* row, int32_t count,
                                                      BSTR* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE WritePositionWithDefiner(const ARPS_POSITION* position, int32_t definer,
                                                               int32_t count, BSTR* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE WritePositionWithJobKind(const ARPS_POSITION* position,
                                                               int32_t jobKindId, int32_t count,
                                                               BSTR* properties) = 0;
    /// A component of a coefficient of the rate written last.
    virtual HRESULT STDMETHODCALLTYPE WritePositionFactor(const ARPS_FACTOR_ROW* row, int32_t count,
                                                          BSTR* properties) = 0;
    /// A resource of the rate written last.
    virtual HRESULT STDMETHODCALLTYPE WritePositionResource(const ARPS_RESOURCE* resource, int32_t count,
                                                            BSTR* properties) = 0;
};
DECLARE_IID(IARPSWriter, "3A41948E-E08C-4DF5-A34D-64B494B3E9CD")

/// Hands a section's lines to the master. The reader allocates the strings of the records and the lists;
/// the master frees them.
struct IARPSReader : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetPositionCount(int32_t section, int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPosition(int32_t section, int32_t position, ARPS_POSITION* record,
                                                  ArpsPropertyList* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPlainFactorCount(int32_t section, int32_t position,
                                                          int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPlainFactor(int32_t section, int32_t position, int32_t index,
                                                     ARPS_PLAIN_FACTOR* record,
                                                     ArpsPropertyList* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFactorCount(int32_t section, int32_t position, int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFactor(int32_t section, int32_t position, int32_t index,
                                                ARPS_FACTOR_ROW* record, ArpsPropertyList* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResourceCount(int32_t section, int32_t position, int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResource(int32_t section, int32_t position, int32_t index,
                                                  ARPS_RESOURCE* record, ArpsPropertyList* properties) = 0;
};
DECLARE_IID(IARPSReader, "D5E22942-6BF8-4A31-98FF-FFA0693C28F5")

/// The first form of the DEZ statement reader.
struct IAVSReader : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSection(int32_t section, AVS_SECTION* record) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItem(int32_t section, int32_t index, AVS_ITEM* record) = 0;
};
DECLARE_IID(IAVSReader, "F298BE55-3107-4EFA-A336-ACE5C5B777E2")

/// The characters of a text of IAVSReader2, terminator included.
inline constexpr size_t kAvsTextCapacity = 512;

/// The second form of the DEZ statement reader. Texts go into the caller's buffer of kAvsTextCapacity
/// characters.
struct IAVSReader2 : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSectionName(int32_t section, wchar_t* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemCount(int32_t section, int32_t* count) = 0;
    /// An item is a rate when the kind's low three bits are 1.
    virtual HRESULT STDMETHODCALLTYPE GetItemKind(int32_t index, int32_t* kind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemName(int32_t index, wchar_t* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemCode(int32_t index, wchar_t* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemNote(int32_t index, wchar_t* note) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemUnit(int32_t index, wchar_t* unit) = 0;
};
DECLARE_IID(IAVSReader2, "BB80ADE7-8C40-4069-9874-1E8F24BB90A5")

/// The context of one XML exchange: line identities travel as integer sync ids.
struct ISyncIdMap : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSyncId(REFGUID identity, int32_t* syncId) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetGuid(int32_t syncId, GUID* identity) = 0;
};
DECLARE_IID(ISyncIdMap, "9C6C493A-F570-4729-92AF-F877C0935A3D")

/// Where a line stands in a building model. Each text may be null; a line keeps them under the LineItem keys
/// of the model.
struct BIM_BINDING
{
    const wchar_t* pModelGuid;
    const wchar_t* pIfcGuid;
    const wchar_t* pBinding;
};

/// What an automatic-creation request asks for (_AutoCreateAnyLineData::iKind).
namespace AutoCreateKind {
enum : int
{
    Rate = 0,
    Material = 1,
    Machine = 5,
    Text = 8,
};
} // namespace AutoCreateKind

/// Bits of the field masks of an automatic-creation request.
namespace AutoCreateField {
enum : int
{
    Name = 0x1,
    Unit = 0x2,
    Value1 = 0x4,
    Value2 = 0x8,
    Value3 = 0x10,
    Code = 0x20,
};
} // namespace AutoCreateField

#pragma pack(push, 1)

/// A request of an importer to create one line. The texts are the caller's and may be null.
struct _AutoCreateAnyLineData
{
    int32_t iKind; ///< An AutoCreateKind.
    IHostText* pCode;
    IHostText* pName;
    IHostText* pUnit;
    double dblQuantity;
    /// Set together by the producer of an extended request; what they mean is the producer's and its
    /// consumer's.
    uint8_t bFlag;
    uint8_t bPadding[3];
    int32_t iFlagFirst;
    int32_t iFlagSecond;
    int32_t iBeforeLineID; ///< -1: before the first total line, or at the end when there is none.
    /// The extended request that holds this one; null for a plain request, the only kind the spreadsheet
    /// entry point takes.
    IAutoCreateAnyLineDataEx* pExtension;
    uint8_t bReserved2[4];
    double dblValue1;
    double dblValue2;
    double dblValue3;
    int32_t fLoadByCode;
    int32_t iFieldsUnloaded; ///< AutoCreateField bits used when the line was not loaded by its code.
    int32_t iFieldsLoaded;   ///< The same when it was.
    uint8_t bReserved3[4];
};

/// One coefficient of a line kind of an extended request, as IExpDataCoeffEnum::Next hands it out. What the
/// kind and the values mean is the producer's and its consumer's. The outputs point at the record's own
/// references unless the caller points them elsewhere; a null output asks for nothing.
struct EXP_DATA_COEFF
{
    int32_t iKind;
    uint8_t bPadding1[4];
    double dblValues[11];
    IHostText** ppFirstText;
    IHostText** ppSecondText;
    IUnknown** ppObject;
    uint8_t bPadding2[4];
    IHostText* pFirstText;
    IHostText* pSecondText;
    IUnknown* pObject;

    EXP_DATA_COEFF() : pFirstText(nullptr), pSecondText(nullptr), pObject(nullptr) { Reset(); }
    EXP_DATA_COEFF(const EXP_DATA_COEFF&) = delete;
    EXP_DATA_COEFF& operator=(const EXP_DATA_COEFF&) = delete;
    ~EXP_DATA_COEFF() { ReleaseHeld(); }

    /// Kind 3, the first ten values 1.0 and the last 0.0, the outputs at the record's own references, which
    /// are let go.
    void Reset()
    {
        iKind = 3;
        for (double& value : dblValues)
            value = 1.0;
        dblValues[10] = 0.0;
        ReleaseHeld();
        ppFirstText = &pFirstText;
        ppSecondText = &pSecondText;
        ppObject = &pObject;
    }

private:
    void ReleaseHeld()
    {
        ReleaseField(pFirstText);
        ReleaseField(pSecondText);
        ReleaseField(pObject);
    }
};

#pragma pack(pop)

#ifndef _WIN64
static_assert(sizeof(_AutoCreateAnyLineData) == 88 && offsetof(_AutoCreateAnyLineData, dblQuantity) == 16 &&
              offsetof(_AutoCreateAnyLineData, bFlag) == 24 &&
              offsetof(_AutoCreateAnyLineData, iFlagSecond) == 32 &&
              offsetof(_AutoCreateAnyLineData, iBeforeLineID) == 36 &&
              offsetof(_AutoCreateAnyLineData, pExtension) == 40 &&
              offsetof(_AutoCreateAnyLineData, dblValue1) == 48 &&
              offsetof(_AutoCreateAnyLineData, fLoadByCode) == 72);
static_assert(sizeof(EXP_DATA_COEFF) == 124 && offsetof(EXP_DATA_COEFF, dblValues) == 8 &&
              offsetof(EXP_DATA_COEFF, ppFirstText) == 96 && offsetof(EXP_DATA_COEFF, pFirstText) == 112);
#endif
