#pragma once

// The exchange objects of the reference databases: bags of numbered numbers and texts that describe a
// rate, a resource, a job kind or a coefficient. Both the server and the module make them.

#include "platform/guid.h"

#include <objidl.h>
#include <oleauto.h>

/// Ids of the numbers of an exchange object. Those named by their id mean something to the server only.
namespace ExpNumber {
enum : int
{
    // A rate, per unit.
    DirectCost = 0,
    Salary = 1,
    Machines = 2,
    MachSalary = 3,
    Materials = 4,
    Garbage = 11,
    Variant = 16,
    UnitScale = 48,
    RateId = 49,

    // A resource.
    Prop12 = 12,
    Price = 17,
    Consumption = 18,
    LabourHours = 21,
    TransportPrice = 21,
    Grade = 22,
    StatusClass = 23,
    MachinistSalary = 24,
    Prop25 = 25,
    BuyPrice = 26,
    Prop27 = 27,
    LoadPrice = 28,
    UnloadPrice = 29,
    LoadRate = 30,
    UnloadRate = 31,
    Prop32 = 32,
    Prop33 = 33,
    Prop44 = 44,
    Prop45 = 45,
    Prop46 = 46,
    Prop47 = 47,
    Prop48 = 48,

    // A coefficient.
    FDIRECTCOST = 34,
    FSALARY = 35,
    FMACHINE = 36,
    FMACHSALARY = 37,
    FMATERIAL = 38,
    FLBRSALARY = 39,
    FLBRMACHSALARY = 40,
    FMATRATE = 41,
    OverheadCorrection = 42,
    ProfitCorrection = 43,
};
} // namespace ExpNumber

/// Ids of the texts of an exchange object.
namespace ExpText {
enum : int
{
    CODE = 0,
    NAME = 1,
    Unit = 2,
    ShortName = 3,
    WorkType = 4, ///< The second text that accompanies a rate.
    Text5 = 5,
    REFERENCE = 7,
    Text11 = 11,
    Text12 = 12,
    RateCode = 15, ///< The code of a rate in the positions buffer.
    DOCNAME = 17,
};
} // namespace ExpText

namespace ResourceKind {
enum : int
{
    None = -1,
    Material = 0,
    Machine = 1,
    Labour = 2,
    Equipment = 3,
    Transport = 4,
    LoadUnload = 5,
};
} // namespace ResourceKind

/// The status of a material as the server gives it; not the UM_ code of a line.
namespace ResourceStatus {
enum : int
{
    Accounted = 0, ///< Its cost is part of the rate's price.
    Unaccounted = 1,
    Status11 = 11,
    DebrisMass = 12,
    GroundSoil = 13,
    Returnable = 256,
};
} // namespace ResourceStatus

/// Ids in ascending order. Whoever receives the list frees `pIds` (task memory).
struct ID_LIST
{
    int iCount;
    int* pIds;
};
static_assert(sizeof(void*) != 4 || sizeof(ID_LIST) == 8);

struct IQVExpObject : IUnknown
{
    /// -1 for an object that has no place in a base.
    virtual int STDMETHODCALLTYPE GetId() = 0;
    /// 0.0 when the object has no such number.
    virtual double STDMETHODCALLTYPE GetNumber(int id) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberIds(ID_LIST* ids) = 0;
    /// E_INVALIDARG when the object has no such text.
    virtual HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetText(int id, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTextIds(ID_LIST* ids) = 0;
    /// The base that holds the object (it answers IQVExpBase), or null.
    virtual HRESULT STDMETHODCALLTYPE GetOwner(IUnknown** owner) = 0;
};
DECLARE_IID(IQVExpObject, "26664329-EBBC-4B82-ABA1-D3D246626355")

struct IQVExpResource : IQVExpObject
{
    /// A ResourceKind.
    virtual int STDMETHODCALLTYPE GetKind() = 0;
    virtual int STDMETHODCALLTYPE GetVariant() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVariant(int variant) = 0;
    /// A ResourceStatus.
    virtual int STDMETHODCALLTYPE GetStatus() = 0;
    /// The rate that the resource belongs to, or null.
    virtual HRESULT STDMETHODCALLTYPE GetParent(IUnknown** parent) = 0;
    virtual int STDMETHODCALLTYPE ReservedLast(void*) = 0;
};
DECLARE_IID(IQVExpResource, "F7CA44E9-D834-47CF-98E4-9E43775BF440")

struct IQVExpExpense : IQVExpObject
{
    /// The rate's materials, machines or labour, by ResourceKind.
    virtual HRESULT STDMETHODCALLTYPE GetResources(IEnumUnknown** resources, int kind, int reserved) = 0;
    virtual int STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12(int*) = 0;
    virtual int STDMETHODCALLTYPE ReservedLast(void*) = 0;
};
DECLARE_IID(IQVExpExpense, "816712FB-6DD0-40C1-BA3B-BE02B748FE03")

struct IQVExpJobkind : IQVExpObject
{
    virtual int STDMETHODCALLTYPE GetType() = 0;
    /// The indexation coefficients (IQVExpCoeff).
    virtual HRESULT STDMETHODCALLTYPE GetFactors(int reserved, IEnumUnknown** factors) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12(void*, void*) = 0;
    /// Each entry is two texts with "|" between them.
    virtual HRESULT STDMETHODCALLTYPE GetSubEntries(IEnumString** entries) = 0;
    virtual int STDMETHODCALLTYPE ReservedLast(void*) = 0;
};
DECLARE_IID(IQVExpJobkind, "6FC28EE2-F7F8-407D-BA66-5AC11CAA433A")

struct IQVExpCoeff : IQVExpObject
{
    /// An SI_ code.
    virtual int STDMETHODCALLTYPE GetType() = 0;
    /// LF_ bits.
    virtual int STDMETHODCALLTYPE GetFlags() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSource(IUnknown** source) = 0;
    virtual int STDMETHODCALLTYPE Reserved13(void*) = 0;
    /// 0 a technical part, 1 a job kind, 2 the user's coefficient base.
    virtual int STDMETHODCALLTYPE GetOrigin() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOrigin(int origin) = 0;
    virtual int STDMETHODCALLTYPE ReservedLast(void*) = 0;
};
DECLARE_IID(IQVExpCoeff, "C4AE5B78-7829-4000-A450-1E5A88C18CD2")
