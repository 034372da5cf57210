#pragma once

// The host's line object: one line of a form, which the master creates, keeps in its line tree and fills.
// The line owns its data record and every record and array it points to; a pointer that a line hands out
// points into that data and stays valid until the line's data is next replaced. Writing through it changes
// the line; SetChanged then tells the host.

#include "host/master_protocol.h"
#include "platform/guid.h"

#include <objidl.h>

#include <cstdint>

struct _EXTENDED_DATA;
struct SINGLE_EXPENSE;
struct EXPENSE_MATERIAL;
struct EXPENSE_MACHINE;
struct LabourCost;
struct EXPENSE_FACTOR;
struct LINE_EXTRA_DATA;
struct IQVCellData;
struct IHostText;
struct ILineCache;
struct ILinePropertyTree;

/// The class of every host line; the master creates lines from it.
inline constexpr CLSID CLSID_FormLine = MakeGuid("9DBDF990-62D1-11D4-87B9-0050044AA744");

/// A host line. The same table answers under IID_ILineObject, which the host uses for copies and error
/// information.
struct IFormLine : IUnknown
{
    /// The line's type: line-type id (the master's base plus the line kind), sub-id and variant.
    virtual HRESULT STDMETHODCALLTYPE GetLineType(LINE_TYPE_KEY* key) = 0;
    /// -1 while the line has no id.
    virtual int32_t STDMETHODCALLTYPE GetLineID() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineID(int32_t id) = 0;
    virtual int32_t STDMETHODCALLTYPE GetMasterID() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMasterID(int32_t id) = 0;
    /// The definer: the line's 32-bit grouping value, by which totals and coefficients select lines (also
    /// called its item id, attribute or tag). New resource lines take their rate's.
    virtual HRESULT STDMETHODCALLTYPE GetDefiner(int32_t* definer) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDefiner(int32_t definer) = 0;
    /// Copies the line's own coefficient record into the caller's 801 bytes; a line that has none leaves
    /// them as the caller prepared them.
    virtual HRESULT STDMETHODCALLTYPE GetFactorRecord(EXPENSE_FACTOR* factor) = 0;
    /// The record is copied.
    virtual HRESULT STDMETHODCALLTYPE SetFactorRecord(const EXPENSE_FACTOR* factor) = 0;
    /// The line's data record, owned by the line; null when it has none.
    virtual _EXTENDED_DATA* STDMETHODCALLTYPE GetData() = 0;
    /// Replaces the data by a deep copy of `data` and of the records and arrays it points to; the caller
    /// keeps its block. Null clears the data.
    virtual HRESULT STDMETHODCALLTYPE SetData(const _EXTENDED_DATA* data) = 0;
    /// The product of the line's coefficients for one cost component (1, 2, 3, 10, 11, 12 or 13); 1.0 when
    /// none applies.
    virtual double STDMETHODCALLTYPE GetFactor(int32_t component) = 0;
    /// Hands the line the corrections of its indirect costs, rounded, with the id of their job kind (-2:
    /// none), for documents older than 4.0.2 that keep them with the line. The line stores what it does with
    /// them.
    virtual HRESULT STDMETHODCALLTYPE SetIndirectCostFactors(int32_t jobKindId, double overhead,
                                                             double profit, double baseOverhead,
                                                             double baseProfit) = 0;
    UNUSED_SLOT(16)
    /// The state word: LineFlag bits.
    virtual uint32_t STDMETHODCALLTYPE GetCalcFlags() = 0;
    /// Clears the bits of `clearMask`, then sets those of `setMask`.
    virtual HRESULT STDMETHODCALLTYPE SetCalcFlags(uint32_t clearMask, uint32_t setMask) = 0;
    /// The work-type text (the line's list of works), with a reference for the caller; may be null.
    virtual HRESULT STDMETHODCALLTYPE GetWorkTypeText(IHostText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWorkTypeText(IHostText* text) = 0;
    /// Writes the line's own data. `versionClass` is 0 for documents older than 4.0, 1 for 4.0 and 4.0.1,
    /// 2 from 4.0.2 on. The cache, the tree and the key text may be null.
    virtual HRESULT STDMETHODCALLTYPE SaveToStream(IStream* stream, ILineCache* cache, int32_t versionClass,
                                                   ILinePropertyTree* tree, const char* key) = 0;
    /// Reads back what SaveToStream wrote under the same key.
    virtual HRESULT STDMETHODCALLTYPE LoadFromStream(IStream* stream, ILineCache* cache,
                                                     ILinePropertyTree* tree, const char* key) = 0;
    /// The ids of the line's numbered fields, in task memory that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetPropertyIds(int32_t** ids, int32_t* count) = 0;
    /// The value object of a numbered field (a LineField id), with a reference; null when the line has no
    /// such field. The object is the line's: writing to it changes the field.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) = 0;
    /// The 16 bytes by which the host knows the line across documents.
    virtual HRESULT STDMETHODCALLTYPE GetLineIdentity(GUID* identity) = 0;
    /// A display attribute of the whole line that the master only carries.
    virtual HRESULT STDMETHODCALLTYPE GetLineValue(int32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineValue(int32_t value) = 0;
    /// An object that the module attached to the line under a key, with a reference; S_FALSE and null when
    /// there is none.
    virtual HRESULT STDMETHODCALLTYPE GetAdditionalData(REFGUID key, IUnknown** data) = 0;
    /// Attaches an object under a key, replacing the one there; null removes it.
    virtual HRESULT STDMETHODCALLTYPE SetAdditionalData(REFGUID key, IUnknown* data) = 0;
    /// The keys of the attached objects, in task memory that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetAdditionalDataKeys(CountedArray<GUID>* keys) = 0;

    // The display format of each numbered field, which the master carries across copies and reloads. Each
    // takes the field id first.
    virtual HRESULT STDMETHODCALLTYPE GetCellShort(int32_t field, int16_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCellShort(int32_t field, int16_t value) = 0;
    /// A 60-byte record: the field's 30-character display text.
    virtual HRESULT STDMETHODCALLTYPE GetCellRecord(int32_t field, wchar_t* record) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCellRecord(int32_t field, const wchar_t* record) = 0;
    /// The first colour of the field; the base change marks conflicting lines with it.
    virtual HRESULT STDMETHODCALLTYPE GetCellAttribute1(int32_t field, int32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCellAttribute1(int32_t field, int32_t value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCellAttribute2(int32_t field, int32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCellAttribute2(int32_t field, int32_t value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCellQuad(int32_t field, int32_t* first, int32_t* second,
                                                  int32_t* third, int32_t* fourth) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCellQuad(int32_t field, int32_t first, int32_t second, int32_t third,
                                                  int32_t fourth) = 0;

    /// Ends an insertion that the master completed itself; the module passes 0.
    virtual HRESULT STDMETHODCALLTYPE FinishInsert(int32_t value) = 0;

    // Ours, after the fixed slots.

    /// Gives a new line its type; the master passes the key and -1.
    virtual HRESULT STDMETHODCALLTYPE InitLine(int32_t typeId, int32_t subId, int32_t variant,
                                               int32_t value) = 0;
    /// Changes only the variant of the line's type.
    virtual HRESULT STDMETHODCALLTYPE SetLineVariant(int32_t variant) = 0;
    /// Whether the grid sizes the line's height to its texts.
    virtual int32_t STDMETHODCALLTYPE GetAutoHeight() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAutoHeight(int32_t automatic) = 0;
    /// Hands every line the header line that shows the column numbers; the master then marks that line
    /// with SetColumnNumberMark(1). The host decides what both mean.
    virtual HRESULT STDMETHODCALLTYPE SetColumnNumberLine(IFormLine* numberLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColumnNumberMark(int32_t mark) = 0;
    /// Takes over the displayed number of another line.
    virtual HRESULT STDMETHODCALLTYPE CopyLineNumber(IFormLine* source) = 0;
    /// The line's flags by index: flag n is bit n of the state word.
    virtual int32_t STDMETHODCALLTYPE GetLineFlag(int32_t index) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineFlag(int32_t index, int32_t value) = 0;
    /// The display attributes of all fields as one block in task memory that the caller frees, with its size
    /// in bytes. The module passes 0 for the first two arguments and brackets a copy of the block with the
    /// line value (SetLineValue).
    virtual HRESULT STDMETHODCALLTYPE GetCellAttributeBlock(int32_t first, int32_t second, BYTE** block,
                                                            int32_t* size) = 0;
    /// Replaces them by a copy of the block.
    virtual HRESULT STDMETHODCALLTYPE SetCellAttributeBlock(int32_t first, int32_t second, const BYTE* block,
                                                            int32_t size) = 0;
    UNUSED_SLOT(53)
    UNUSED_SLOT(54)
    UNUSED_SLOT(55)
    UNUSED_SLOT(56)
    UNUSED_SLOT(57)
    UNUSED_SLOT(58)
    UNUSED_SLOT(59)
    UNUSED_SLOT(60)
    /// Whether the line is printed (the base column "Печатать строку"); the line-command filter reads it
    /// here.
    virtual int32_t STDMETHODCALLTYPE GetPrintFlag() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrintFlag(int32_t print) = 0;
};
DECLARE_IID(IFormLine, "70C3C38C-C7E9-4DDC-82D6-739A4B7E85C0")

/// IFormLine under the IID that the master keeps in its line tree and checks error information for.
using ILineObject = IFormLine;
inline constexpr IID IID_ILineObject = MakeGuid("03AA037C-DAB7-4931-99B5-4CF5DDDF57B5");

/// The data of a line that carries a rate or a resource record. Resources of a rate are keyed by their
/// position number (`iPos`), not by their index in the rate's arrays; one DeleteResource serves all kinds.
struct IExpenseLineData : IUnknown
{
    /// Adds a copy of the material before the resource at `index` (-1: at the end) and gives it the next
    /// position number, which `position` receives.
    virtual HRESULT STDMETHODCALLTYPE AddMaterial(const EXPENSE_MATERIAL* material, int32_t index,
                                                  int32_t* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddMachine(const EXPENSE_MACHINE* machine, int32_t index,
                                                 int32_t* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddLabourCost(const LabourCost* labour, int32_t index,
                                                    int32_t* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteResource(int32_t position) = 0;
    UNUSED_SLOT(7)
    /// Tells the host that records of the line were changed in place.
    virtual HRESULT STDMETHODCALLTYPE SetChanged() = 0;
    /// The highest position number the rate has given out.
    virtual int32_t STDMETHODCALLTYPE GetLastResourceNumber() = 0;
    /// The index just after the resource with that position number, for placing a new resource behind it.
    virtual int32_t STDMETHODCALLTYPE GetResourcePosition(int32_t position) = 0;
    /// Two upgrades of the rate's records that the loading of documents older than 3.2.2 asks for; their
    /// effect is the host's.
    virtual HRESULT STDMETHODCALLTYPE UpgradeResources() = 0;
    virtual HRESULT STDMETHODCALLTYPE UpgradeResourceData() = 0;
    /// The rate's resource of that position number, or null.
    virtual HRESULT STDMETHODCALLTYPE GetMaterial(int32_t position, EXPENSE_MATERIAL** material) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMachine(int32_t position, EXPENSE_MACHINE** machine) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLabour(int32_t position, LabourCost** labour) = 0;
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    /// The rate's labour entry with the code of `labour`; S_OK (0) and the entry when there is one.
    virtual HRESULT STDMETHODCALLTYPE FindLabour(const LabourCost* labour, LabourCost** found) = 0;
    /// The rate's record inside the line's data; null for a line that is no rate.
    virtual SINGLE_EXPENSE* STDMETHODCALLTYPE GetExpense() = 0;
    /// The line's own resource record: `LabourCost` of a labour resource line, the machine record of a
    /// machine line or machine resource line (`EXP_MACHINE2`), the `EXP_MATERIAL2` of a material, material
    /// resource, transport, loading or unloading line; null when there is none. GetRecordSize tells which.
    virtual void* STDMETHODCALLTYPE GetRecord() = 0;
    /// The location of a 32-bit value of the line's data that the upgrade of documents older than 3.5
    /// resets for returnable materials (asked with 1); null when there is none.
    virtual int32_t* STDMETHODCALLTYPE GetValueLocation(int32_t which) = 0;
    /// The byte size of GetRecord's record: 760 for `EXP_MACHINE2`, 1224 for `EXP_MATERIAL2`.
    virtual int32_t STDMETHODCALLTYPE GetRecordSize() = 0;
};
DECLARE_IID(IExpenseLineData, "AD03C04E-1E7E-40E2-9BDF-1CF33A4C8BE7")

/// The sub-contractor and job-character records of a line.
struct ILineExtraData : IUnknown
{
    /// The line's block, owned by the line; null when there is none.
    virtual LINE_EXTRA_DATA* STDMETHODCALLTYPE GetData() = 0;
    /// Replaces the block by a copy, the two records it points to included.
    virtual HRESULT STDMETHODCALLTYPE SetData(const LINE_EXTRA_DATA* data) = 0;
    /// Tells the host that the block was changed in place.
    virtual HRESULT STDMETHODCALLTYPE SetChanged() = 0;
};
DECLARE_IID(ILineExtraData, "0EF7A4BD-E04C-4E68-AD55-4F63E7A4AA17")

/// The coefficient list of a line. Records are 801-byte `EXPENSE_FACTOR`s; every change acts on the line's
/// stored list at once. A read copies into the caller's record, which keeps what the caller put there when
/// the read fails.
struct ICoefficient : IUnknown
{
    /// Appends a copy.
    virtual HRESULT STDMETHODCALLTYPE AddFactor(const EXPENSE_FACTOR* factor) = 0;
    /// Turns record `index` back into the fresh coefficient of its kind.
    virtual HRESULT STDMETHODCALLTYPE ResetFactor(int32_t index) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResetAllFactors() = 0;
    /// A failure code for an index outside the list.
    virtual HRESULT STDMETHODCALLTYPE GetFactor(int32_t index, EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFactor(int32_t index, const EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteFactor(int32_t index) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearFactors() = 0;
    virtual int32_t STDMETHODCALLTYPE GetCount() = 0;
    /// A second read with GetFactor's arguments and results, and two more after it.
    virtual HRESULT STDMETHODCALLTYPE ReadFactor(int32_t index, EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFactorEx2(int32_t index, EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFactorEx3(int32_t index, EXPENSE_FACTOR* factor) = 0;
    UNUSED_SLOT(14)
    /// Replaces the list by the records of another.
    virtual HRESULT STDMETHODCALLTYPE CopyFrom(ICoefficient* source) = 0;
    /// The coefficient controls the line allows, a bit mask; 1023 for rate lines.
    virtual int32_t STDMETHODCALLTYPE GetCapabilities() = 0;
};
DECLARE_IID(ICoefficient, "9E18F9BA-F126-4E43-B7E4-5C3892926A01")

/// The value object of a line field that takes the calculation context of its form (formula cells).
struct ICalcContextReceiver : IUnknown
{
    /// The context is the host document's; the field keeps it as it likes.
    virtual HRESULT STDMETHODCALLTYPE SetCalcContext(IUnknown* context) = 0;
    /// Puts a text into the field.
    virtual HRESULT STDMETHODCALLTYPE SetText(IHostText* text) = 0;
    /// The object the field holds, with a reference (ours).
    virtual HRESULT STDMETHODCALLTYPE GetCalcContext(IUnknown** context) = 0;
};
DECLARE_IID(ICalcContextReceiver, "57CA4EC6-820E-4667-8416-C6A8E8AC6800")

/// Offered by the master and by the document's object of a form: hands a calculation context to lines.
struct ICalcContextSetup : IUnknown
{
    /// Gives the context to every priced line.
    virtual HRESULT STDMETHODCALLTYPE SetLinesCalcContext(IUnknown* context) = 0;
    /// The context of the form, with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetCalcContext(IUnknown** context) = 0;
};
DECLARE_IID(ICalcContextSetup, "EA95C871-BB5E-4368-BFCA-9DCAD4FED989")
