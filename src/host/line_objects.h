#pragma once

// The small objects through which the host reads the cost table: one per line or per resource of a rate. They
// read the line's record at every call, so they see every later change. Plain-value operations answer their
// defaults (-1, 0, 1.0) when data is missing; texts come as host text objects.

#include "platform/guid.h"

struct IHostText;
struct IExternalPartCalculator;

struct IExpDataLine : IUnknown
{
    /// -1 when the object wraps no line.
    virtual int STDMETHODCALLTYPE GetLineID() = 0;
};
DECLARE_IID(IExpDataLine, "8304C94B-A841-4A3A-A5B6-5C0C5CBB47E9")

/// What every priced object answers. Unless said otherwise a null out pointer gives E_POINTER and a missing
/// record E_FAIL.
struct IExpDataCommon : IExpDataLine
{
    virtual HRESULT STDMETHODCALLTYPE GetSyncId(GUID* id) = 0;
    /// Kind 1 or 2 gives a new identity unless one is set (S_FALSE); kind 0 clears it.
    virtual HRESULT STDMETHODCALLTYPE CreateSyncId(int kind) = 0;
    /// 0 none, 1 and 2 the two markers, 3 anything else or no record.
    virtual int STDMETHODCALLTYPE GetSyncIdKind() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineText(IHostText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) = 0;
    /// The code, in square brackets for a resource that is not accounted.
    virtual HRESULT STDMETHODCALLTYPE GetDisplayCode(IHostText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(IHostText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrice(double* price) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved13(void* first, void* second) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTotal(double* total) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved16(void* pointer, void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved17(void* pointer, void* argument) = 0;
    /// These four zero the double at byte 48 of the caller's block and answer E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE Reserved18(void* block) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved19(void* block) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved20(void* block, void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved21(void* block, void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved22(void* pointer) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved23(void* argument) = 0;
};
DECLARE_IID(IExpDataCommon, "207F1FC4-1B94-4DDE-8287-FA39079AC134")

/// A resource: of a rate, or a material or machine line.
struct IExpResourceData : IExpDataCommon
{
    virtual int STDMETHODCALLTYPE GetRateLineID() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRateCode(IHostText** code) = 0;
    virtual int STDMETHODCALLTYPE Reserved26() = 0;
    virtual HRESULT STDMETHODCALLTYPE MarkOldDBID(int flag) = 0;
    virtual int STDMETHODCALLTYPE GetPos() = 0;
    /// The norm per unit of the rate; 1.0 for a resource that stands alone.
    virtual double STDMETHODCALLTYPE GetRate() = 0;
    /// As the master computes them; E_NOTIMPL where it does not.
    virtual HRESULT STDMETHODCALLTYPE GetCalcQuantity(double* quantity) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCalcPrice(double* price, double factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCalcTotal(double* total, double factor) = 0;
};
DECLARE_IID(IExpResourceData, "BA070F88-F029-435D-8F31-8F7CDEED9AFD")

struct IExpMaterial : IExpResourceData
{
    /// S_OK also for a null out pointer.
    virtual HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) = 0;
    /// The rate line's definer.
    virtual HRESULT STDMETHODCALLTYPE GetRateLineObject(int* definer) = 0;
    virtual double STDMETHODCALLTYPE GetTotalQuantity() = 0;
    virtual double STDMETHODCALLTYPE GetQuantityFactor() = 0;
    virtual int STDMETHODCALLTYPE IsAccounted() = 0;
    /// A MaterialUsage.
    virtual int STDMETHODCALLTYPE GetStatus() = 0;
    virtual HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) = 0;
    virtual int STDMETHODCALLTYPE Reserved40() = 0;
};
DECLARE_IID(IExpMaterial, "8D92338E-9BD7-40DB-90E0-1E3D22D76F98")

struct IExpMachine : IExpResourceData
{
    virtual int STDMETHODCALLTYPE GetOldDBID() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRateLineObject(int* definer) = 0;
    virtual double STDMETHODCALLTYPE GetTotalQuantity() = 0;
    virtual int STDMETHODCALLTYPE Reserved37() = 0;
    /// The status of a machine line; 1 for a machine of a rate.
    virtual int STDMETHODCALLTYPE Reserved38() = 0;
    virtual HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) = 0;
    virtual int STDMETHODCALLTYPE Reserved40() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMachSalary(double* salary) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCalcValue7(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMachSalary(double salary) = 0;
};
DECLARE_IID(IExpMachine, "A25F260F-8DE9-4807-A2F9-E40AAB893E2B")

/// Labour of a rate, from a copy of its record taken when the object was made.
struct IExpLabourCost : IExpDataCommon
{
    virtual int STDMETHODCALLTYPE GetPos() = 0;
    virtual double STDMETHODCALLTYPE GetCost() = 0;
    virtual double STDMETHODCALLTYPE GetAverageGrade() = 0;
};
DECLARE_IID(IExpLabourCost, "0EBE6704-9F2E-433C-B1FE-2C61823445DB")

struct IEnumExpMaterials;
struct IEnumExpMachines;
struct IEnumExpLabourCosts;

/// A rate.
struct ISingleExpense : IExpDataCommon
{
    virtual int STDMETHODCALLTYPE GetRateLineID() = 0;
    virtual int STDMETHODCALLTYPE GetMaterialCount() = 0;
    virtual int STDMETHODCALLTYPE GetMachineCount() = 0;
    virtual int STDMETHODCALLTYPE GetLabourCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(IHostText** text) = 0;
    /// Unit values, as the price-index mode of the master shows them.
    virtual double STDMETHODCALLTYPE GetSalary() = 0;
    virtual double STDMETHODCALLTYPE GetMachines() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) = 0;
    virtual double STDMETHODCALLTYPE GetMachSalary() = 0;
    virtual double STDMETHODCALLTYPE GetMaterials() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumMaterials(IEnumExpMaterials** materials) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumMachines(IEnumExpMachines** machines) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumLabourCosts(IEnumExpLabourCosts** labour) = 0;
    /// The product of the rate line's coefficients for a cost component; 1.0 without a line.
    virtual double STDMETHODCALLTYPE GetComponentFactor(int component) = 0;
    /// Any out pointer may be null.
    virtual HRESULT STDMETHODCALLTYPE GetTotals(double* salary, double* machines, double* materials) = 0;
};
DECLARE_IID(ISingleExpense, "5CCE4BE8-2BA3-43A2-90C9-FB70882314DF")

/// A transport, loading or unloading line.
struct IExpTransportLoadUnLoad : IExpDataCommon
{
    virtual int STDMETHODCALLTYPE GetStatus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRate(double* rate) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRateTotal(double* total) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRate(double rate) = 0;
};
DECLARE_IID(IExpTransportLoadUnLoad, "C6AD688A-D16D-4546-84E9-2E9FA8A7BBE6")

/// A line of coefficients.
struct IExpFactor : IExpDataLine
{
    /// The second argument is not read.
    virtual HRESULT STDMETHODCALLTYPE GetValue(double* value, int unused) = 0;
};
DECLARE_IID(IExpFactor, "51FFB579-A665-4936-86EA-D23F31DEC2BC")

// The enumerators start before their first item. An object handed out belongs to the caller.

struct IEnumExpMaterials : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Next(IExpMaterial** material) = 0;
};
DECLARE_IID(IEnumExpMaterials, "DC058DB3-1576-4F25-942D-AD2746607066")

struct IEnumExpMachines : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Next(IExpMachine** machine) = 0;
};
DECLARE_IID(IEnumExpMachines, "2271C892-1E85-4F1B-8505-DAB569D22FBB")

struct IEnumExpLabourCosts : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Next(IExpLabourCost** labour) = 0;
};
DECLARE_IID(IEnumExpLabourCosts, "737A9A4E-F0F1-4587-A8A6-7A744485B0B0")

struct IEnumExpenses : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Next(ISingleExpense** rate) = 0;
};
DECLARE_IID(IEnumExpenses, "D13301F7-E3D0-4A50-9CCB-7CBFE480E620")

struct IEnumExpDataLines : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Next(IExpDataLine** line) = 0;
};
DECLARE_IID(IEnumExpDataLines, "B3DEB1CB-F74D-4F12-8B6D-BD4AEE3EA63A")
