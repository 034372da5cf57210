#pragma once

// The expense master's own interfaces that answer questions about its lines: line kinds, line objects,
// identities and the values that the form maps onto line fields.

#include "platform/guid.h"
#include "platform/task_memory.h"

#include <cstdint>
#include <map>
#include <vector>

struct IFormLine;
struct IHostText;
struct IStorage;
struct IRateReplacementLog;
struct IExpDataLine;
struct IEnumExpMaterials;
struct IEnumExpMachines;
struct IEnumExpenses;
struct IEnumExpDataLines;
struct SINGLE_EXPENSE;
struct EXPRES_ITEM;
struct RESOURCE_ENTRY;
struct EXPENSE_FACTOR;

/// The hidden resources of the rates, by rate line id.
using HiddenResourceMap = std::map<int, std::vector<RESOURCE_ENTRY>>;
/// The machinists' wages of the machines of the rates, by rate line id.
using MachineAuxMap = std::map<int, std::vector<EXPRES_ITEM>>;

/// The line model of the master. The kind tests take a line-type id (the first field of a line's key), or
/// the line where the variant decides, and answer 1 or 0.
struct IExpenseMaster : IUnknown
{
    /// The kind of master: 0 here, 6 for the MTSN masters; 7 would number transport and loading lines
    /// 21 and 22.
    virtual int STDMETHODCALLTYPE Reserved3() = 0;
    virtual int STDMETHODCALLTYPE Reserved4() = 0;
    virtual int STDMETHODCALLTYPE IsExpenseLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsExpenseLineV1(int type, int variant) = 0;
    virtual int STDMETHODCALLTYPE IsMaterialResourceLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsReturnableMaterialResourceLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsMachineResourceLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsMaterialLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsMaterialLineV1(int type, int variant) = 0;
    virtual int STDMETHODCALLTYPE IsTransportLine(int type) = 0;
    /// 0 for a null line.
    virtual int STDMETHODCALLTYPE IsLoadingLine(IFormLine* line) = 0;
    virtual int STDMETHODCALLTYPE IsUnloadingLine(IFormLine* line) = 0;
    virtual int STDMETHODCALLTYPE IsMachineLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsFactorLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsLabourResourceLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsMachinistLabourResourceLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsAdditionalSumLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsTotalLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsTextLine(int type) = 0;
    virtual int STDMETHODCALLTYPE IsSectionNameLine(int type) = 0;
    /// New enumerators over the master's lines, AddRef'd; E_POINTER for a null out pointer.
    virtual HRESULT STDMETHODCALLTYPE EnumMaterials(IEnumExpMaterials** materials) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumMachines(IEnumExpMachines** machines) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumExpenses(IEnumExpenses** rates) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumExpDataLines(IEnumExpDataLines** lines) = 0;
    /// The object of a line by its kind, AddRef'd; E_FAIL for a kind that has none.
    virtual HRESULT STDMETHODCALLTYPE CreateExpDataLine(IFormLine* line, IExpDataLine** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAverageMachinistGrade(double* grade) = 0;
    virtual int STDMETHODCALLTYPE Reserved29() = 0;
    /// Stores a negative grade as -1.0 and tells the document when the grade changed.
    virtual HRESULT STDMETHODCALLTYPE SetAverageMachinistGrade(const double* grade) = 0;
    /// Addresses inside the caller's record.
    virtual void* STDMETHODCALLTYPE GetLineBlockAt1568(SINGLE_EXPENSE* rate) = 0;
    virtual GUID* STDMETHODCALLTYPE GetLineIdentityAt1604(SINGLE_EXPENSE* rate) = 0;
    /// The resource line of a rate that shows the resource with that number, AddRef'd; S_FALSE when none.
    virtual HRESULT STDMETHODCALLTYPE FindResourceLineOfRate(IFormLine** line, int rateLineId,
                                                             int position) = 0;
    /// Each pointer may be null; those given are filled, resp. written.
    virtual HRESULT STDMETHODCALLTYPE GetLineIdentity(int lineId, GUID* guid, std::uint16_t* marker,
                                                      double* quantity) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineIdentity(int lineId, const GUID* guid,
                                                      const std::uint16_t* marker,
                                                      const double* quantity) = 0;
    /// Reloads the listed rate lines from the first base of `targetBase`, leaving alone the rates of the
    /// skipped bases, and reports each line to `log` (which may be null). E_ABORT when the user stopped it.
    virtual HRESULT STDMETHODCALLTYPE ReplaceRatesFromBase(const CountedArray<int>* lineIds,
                                                           const CountedArray<LPCWSTR>* skippedBaseCodes,
                                                           const CountedArray<LPCWSTR>* targetBase,
                                                           IRateReplacementLog* log) = 0;
    virtual int STDMETHODCALLTYPE IsAverageMachinistGradeUsed() = 0;
    /// The master's own maps; they stay the master's.
    virtual MachineAuxMap* STDMETHODCALLTYPE GetExpResMap() = 0;
    virtual HiddenResourceMap* STDMETHODCALLTYPE GetHiddenResourceMap() = 0;
    /// Reads the compatibility words from "CompatibleData" and "CompatibleData2".
    virtual HRESULT STDMETHODCALLTYPE LoadCompatibleData(IStorage* storage) = 0;
    /// Links the resource lines to the rates they follow.
    virtual HRESULT STDMETHODCALLTYPE RenumberLines() = 0;
};
DECLARE_IID(IExpenseMaster, "8D5BDADA-07A3-4896-80DF-72139CBF6F83")

struct ISectionLineInfo : IUnknown
{
    /// As IExpenseMaster::IsSectionNameLine.
    virtual int STDMETHODCALLTYPE IsSectionNameLine(int type) = 0;
};
DECLARE_IID(ISectionLineInfo, "B47509CC-2012-4120-B1B4-CE41F277E023")

/// Which line field shows what for a kind of line.
struct ITransForm : IUnknown
{
    /// The field of a line category; -1 and E_FAIL for a category without one.
    virtual HRESULT STDMETHODCALLTYPE MapLineType(int category, int* field) = 0;
    /// The formula field of a category in a variant; -1 and E_NOTIMPL when there is none. The third argument
    /// is not read.
    virtual HRESULT STDMETHODCALLTYPE MapLineTypeEx(int category, int* field, int unused, int variant) = 0;
    virtual int STDMETHODCALLTYPE Reserved5() = 0;
};
DECLARE_IID(ITransForm, "100E12DB-BF2E-4A86-8E80-D00E16DB079A")

/// The values that the form maps onto line fields, and the machinists' wages of a rate's machines.
struct ICmltSpecificCalc : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetComponentFactors(double* correction, double* winterRise,
                                                          double* common, IFormLine* line) = 0;
    /// The mapped field of a line and column; the line objects read a resource's price through it.
    virtual HRESULT STDMETHODCALLTYPE GetMappedValue(double* value, IFormLine* line, int column) = 0;
    /// As GetMappedValue with the other mapping; a resource's total.
    virtual HRESULT STDMETHODCALLTYPE GetMappedValueEx(double* value, IFormLine* line, int column) = 0;
    /// The field of the line's category; a resource's quantity.
    virtual HRESULT STDMETHODCALLTYPE GetMappedTypeValue(double* value, IFormLine* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCalcValue(double* value, IFormLine* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCalcValue7(double* value, IFormLine* line) = 0;
    /// 1 when the rate or its machine is not there.
    virtual HRESULT STDMETHODCALLTYPE GetMachinistWage(double* wage, int rateLineId, LPCWSTR code,
                                                       int position) = 0;
    /// Stores the wage and recalculates the table.
    virtual HRESULT STDMETHODCALLTYPE SetMachinistWage(int rateLineId, LPCWSTR code, int position,
                                                       double wage) = 0;
    /// Writes `number` when given, else `value`, into the mapped field; 1 when the field did not take it.
    virtual HRESULT STDMETHODCALLTYPE SetMappedValue(IFormLine* line, int number, double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMachineMappedValue(IFormLine* line, int number, double value) = 0;
};
DECLARE_IID(ICmltSpecificCalc, "A6B1630D-46F9-4BD1-8F83-E74C181ABB3C")

/// The master's compatibility words, as documents of older hosts need them.
struct ISetupCompatible : IUnknown
{
    virtual int STDMETHODCALLTYPE TestFlags(int mask) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFlags(int bits, int mask) = 0;
    virtual int STDMETHODCALLTYPE TestCalcFlags(int bits) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCalcFlags(int bits, int mask) = 0;
};
DECLARE_IID(ISetupCompatible, "D1EE5C3D-8DD1-484E-A4F0-157296EAC2F8")

struct IExpMastersActCorrection : IUnknown
{
    /// Empties the transformation-formula field of every priced line.
    virtual HRESULT STDMETHODCALLTYPE ClearFormulaFields() = 0;
};
DECLARE_IID(IExpMastersActCorrection, "6CFE8740-0423-4446-B082-FBBA5302A772")

struct IZeroQuantityLines : IUnknown
{
    /// The ids of the priced lines of quantity 0, in task memory; E_FAIL when there are none.
    virtual HRESULT STDMETHODCALLTYPE GetZeroQuantityLines(CountedArray<int>* ids) = 0;
};
DECLARE_IID(IZeroQuantityLines, "018701B2-51F1-47F8-BADA-2ABF11FF7FF5")

/// Whether a material template of the material-replacement command fits a resource of this master.
struct IHiddenResource2 : IUnknown
{
    virtual int STDMETHODCALLTYPE FitsResourceLine(IUnknown* materialTemplate, IFormLine* line,
                                                   std::uint8_t status) = 0;
    virtual int STDMETHODCALLTYPE FitsMaterial(IUnknown* materialTemplate, const void* material,
                                               std::uint8_t status) = 0;
};
DECLARE_IID(IHiddenResource2, "09D074CE-283B-4AEA-A772-1280D0C540F9")

struct IExpenseMasterCopyTune : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
};
DECLARE_IID(IExpenseMasterCopyTune, "8AC92CA2-325F-406D-82A0-00568BD2477B")

/// The coefficients of a rate of the MTSN masters, which spread them over the lines that follow the rate.
/// Reached only through the class; its IID is the module's own.
struct IExpenseMasterMTSN : IUnknown
{
    /// 1, or 0 for a null list or line.
    virtual int STDMETHODCALLTYPE ApplyLineFactors(const std::vector<EXPENSE_FACTOR>* factors,
                                                   IFormLine* line) = 0;
    virtual int STDMETHODCALLTYPE GetLineFactors(IFormLine* line, std::vector<EXPENSE_FACTOR>* factors) = 0;
    virtual int STDMETHODCALLTYPE Reserved5() = 0;
};
DECLARE_IID(IExpenseMasterMTSN, "8F26D4B3-E170-4A9C-B5E8-03D7C9A16F42")

// Interfaces whose answer is their whole meaning.

/// The master page fixes and disables its three calculation-mode buttons.
struct IMasterPropDlgCalcDisabler : IUnknown
{
};
DECLARE_IID(IMasterPropDlgCalcDisabler, "1BD309B2-4AEC-496B-8EE3-E3D5A0F9AF1D")

/// For the host: the master offers no change of the normative base.
struct IDatabaseChangeDisable : IUnknown
{
};
DECLARE_IID(IDatabaseChangeDisable, "9FF6B872-118C-44D7-9405-3D5D8EDF688B")

/// The calculation versions that the master follows.
struct INewCalcUnacMachLabCost4122 : IUnknown
{
};
DECLARE_IID(INewCalcUnacMachLabCost4122, "2AD06320-3F5C-4C11-A795-AA219B2F2EF1")

struct INewCalcIndirectRound4111 : IUnknown
{
};
DECLARE_IID(INewCalcIndirectRound4111, "89C9C324-4B4D-49BD-A6A3-03E542A87BF8")

// Reached only through the class; their IIDs are the module's own.

struct INewCalcFormulaRound405x : IUnknown
{
};
DECLARE_IID(INewCalcFormulaRound405x, "3E0C5B71-9A2D-4F64-8C1B-5D7A2E96F013")

struct INewCalcMultiFactors4Totals4132 : IUnknown
{
};
DECLARE_IID(INewCalcMultiFactors4Totals4132, "A7F2E4C9-1B38-4D05-9E6A-0C84B3D1F257")

struct INewCalcUnacMachTotal4134 : IUnknown
{
};
DECLARE_IID(INewCalcUnacMachTotal4134, "5D81A3F6-C0E7-4B92-A4D3-7E19F60B8C4A")

struct INewCalcRoundDecifierIndirectTotal4134 : IUnknown
{
};
DECLARE_IID(INewCalcRoundDecifierIndirectTotal4134, "C4296E0B-57A1-4F3C-B8D6-91E2A7F05D38")
