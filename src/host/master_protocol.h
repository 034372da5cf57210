#pragma once

// The host's master protocol: the abstract class through which the host drives every master, the line
// enumerator, and the small records that cross them. Arrays cross as counted blocks in task memory: the
// receiver frees the items, and an operation that fills an out block first frees what it holds.

#include "platform/guid.h"
#include "platform/task_memory.h"

#include <objidl.h>

#include <cstddef>
#include <cstdint>

struct IFormLine;
struct IQVCellData;
struct IHostText;
struct IHostForm;
struct IHostSite;
struct IRoundingService;
struct IHostPropertySheet;
struct IChangeNoticeList;
struct ILineCommandList;
struct IMasterLoadEvents;
struct IExternalPartCalculator;
struct ICopyContext;
struct IEnumLines;
struct _EXTENDED_DATA;
struct BASE_POSITION;
struct EXPENSE_MATERIAL;

#pragma pack(push, 1)

/// Names a line type: ids are absolute (the master's line-type base plus the line kind).
struct LINE_TYPE_KEY
{
    int32_t iTypeID;
    int32_t iSubID; ///< Never compared when a type is looked up.
    int32_t iKey;   ///< The variant of the type; selects its column overrides.
};

/// One line type of a master's static table.
struct LINE_TYPE_RECORD
{
    wchar_t wcName[128];
    LINE_TYPE_KEY key;
    int32_t iInsertAllowed; ///< Non-zero when a line of this type may be inserted.
    int32_t iReserved[4];
    GUID guidClass; ///< The line-type class, for creating a line by class.
};

/// One grid column of a line type, as the master's static column table holds it and `GetLineTypeInfo` hands
/// it out. A group of columns ends at a record without an editor class.
struct COLUMN_RECORD
{
    const GUID* pEditorClass;
    int32_t iValues[6];
    double dblLeft;
    double dblReserved1;
    double dblWidth;
    double dblReserved2;
    int32_t iColumn; ///< 0: numbered automatically, in the order of the group.
    const wchar_t* pCaption;
    int32_t iReserved;
    int32_t iOrder; ///< 0 or less: not set.
};

/// A column that the master serves for a line, as `GetColumns` hands it out.
struct COLUMN_INFO
{
    const wchar_t* pCaption;
    int32_t iColumnID;
    const GUID* pEditorClass;
    int32_t iFlags;
    int32_t iReserved;
};

/// The key of one amount of a master; also its stored form. Ordered field by field, definer first.
struct AMOUNT_KEY
{
    int32_t iDefiner;           ///< 0 for the estimate as a whole.
    int32_t iIndexJobKindID;    ///< -2 when unused.
    int32_t iIndirectJobKindID; ///< -2 when unused.
    int32_t iType;              ///< The amount type, 0 to 67.
};

/// An amount key without its definer.
struct AMOUNT_TYPE_KEY
{
    int32_t iIndexJobKindID;
    int32_t iIndirectJobKindID;
    int32_t iType;
};

#pragma pack(pop)

static_assert(sizeof(LINE_TYPE_KEY) == 12 && sizeof(AMOUNT_KEY) == 16 && sizeof(AMOUNT_TYPE_KEY) == 12);
static_assert(sizeof(LINE_TYPE_RECORD) == 304 && offsetof(LINE_TYPE_RECORD, key) == 256 &&
              offsetof(LINE_TYPE_RECORD, iInsertAllowed) == 268 &&
              offsetof(LINE_TYPE_RECORD, guidClass) == 288);
#ifndef _WIN64
static_assert(sizeof(COLUMN_RECORD) == 76 && offsetof(COLUMN_RECORD, dblLeft) == 28 &&
              offsetof(COLUMN_RECORD, dblWidth) == 44 && offsetof(COLUMN_RECORD, iColumn) == 60 &&
              offsetof(COLUMN_RECORD, iOrder) == 72);
static_assert(sizeof(COLUMN_INFO) == 20);
#endif

using LineIdArray = CountedArray<int32_t>;
using LineTypeKeyArray = CountedArray<LINE_TYPE_KEY>;

/// A place in a line enumerator: an opaque handle, valid while that enumerator lives.
struct LinePositionTag;
using LinePosition = LinePositionTag*;

/// The host's abstract master. Operations that answer an HRESULT follow COM; the others are plain virtual
/// operations that report failures by throwing. Slots are in the host's order; none may move.
struct CQVKMaster : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetRounder(IRoundingService** rounder) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) = 0;
    virtual int32_t STDMETHODCALLTYPE GetMasterID() = 0;
    virtual void STDMETHODCALLTYPE SetMasterID(int32_t id) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7(int32_t value) = 0;
    virtual void STDMETHODCALLTYPE Reserved8() = 0;
    /// Prepares a new master from the stored defaults.
    virtual bool STDMETHODCALLTYPE InitNew() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEmptyLineTypes(LineTypeKeyArray* keys) = 0;
    virtual void STDMETHODCALLTYPE Configure(int32_t value) = 0;
    virtual void STDMETHODCALLTYPE LockLines() = 0;
    virtual void STDMETHODCALLTYPE UnlockLines() = 0;
    /// Writes the master's settings streams into its own storage.
    virtual void STDMETHODCALLTYPE Save(IStorage* storage) = 0;
    /// Reads them back; meant for a new master. With a GUID registry, the identities of the loaded lines are
    /// kept unique against it; the registry stays the caller's.
    virtual void STDMETHODCALLTYPE Load(IStorage* storage, ICopyContext* registry) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLoadEventSink(IMasterLoadEvents* sink) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLoadEventSink(IMasterLoadEvents** sink) = 0;
    /// Binds the form that owns the master. Not reference-counted.
    virtual void STDMETHODCALLTYPE SetForm(IHostForm* form) = 0;
    virtual IHostForm* STDMETHODCALLTYPE GetForm() = 0;
    /// Binds the site, and through it the document and its rounding service. The site is not
    /// reference-counted.
    virtual void STDMETHODCALLTYPE SetSite(IHostSite* site) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineGroupIds(LineIdArray* groups) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineGroupName(int32_t group, IHostText** name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineTypesOfGroup(int32_t group, LineTypeKeyArray* keys) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetGroupsOfLine(int32_t lineId, LineIdArray* groups) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved25(LineIdArray* items) = 0;
    virtual const wchar_t* STDMETHODCALLTYPE GetTypeName() = 0;
    /// The name of the master's registry settings section.
    virtual const char* STDMETHODCALLTYPE GetSettingsSection() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineTypes(LineTypeKeyArray* keys) = 0;
    /// The record and the columns of a line type; either out may be null.
    virtual HRESULT STDMETHODCALLTYPE GetLineTypeInfo(int32_t typeId, int32_t subId, int32_t key,
                                                      LINE_TYPE_RECORD* record,
                                                      CountedArray<COLUMN_RECORD>* columns) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeLinks(int32_t linkKey, LineTypeKeyArray* keys) = 0;
    /// A snapshot of the lines; it does not follow later changes.
    virtual HRESULT STDMETHODCALLTYPE GetLines(IEnumLines** lines) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineIds(LineIdArray* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLine(int32_t id, IFormLine** line) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeLineId(int32_t oldId, int32_t newId) = 0;
    virtual bool STDMETHODCALLTYPE CanInsertLineEx(const LINE_TYPE_KEY* key, int32_t position,
                                                   IFormLine* line) = 0;
    virtual bool STDMETHODCALLTYPE CanInsertLine(const LINE_TYPE_KEY* key, int32_t position) = 0;
    virtual int32_t STDMETHODCALLTYPE AddLineEx(int32_t beforeId, IFormLine* line, int32_t third,
                                                int32_t fourth) = 0;
    /// Places a line before the line `beforeId` (-1: at the end). Answers the before id, or -1 when the line
    /// went to the end.
    virtual int32_t STDMETHODCALLTYPE AddLine(int32_t beforeId, IFormLine* line, int32_t reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE AttachPastedLines(int32_t position, IFormLine** lines, int32_t count,
                                                        IStorage* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLinesToCopy(int32_t count, const int32_t* ids, LineIdArray* result,
                                                     IStorage* destination) = 0;
    virtual bool STDMETHODCALLTYPE InitNewLine(IFormLine* line) = 0;
    /// Fills a new line from the reference-base position it was made from; the position stays the caller's.
    virtual bool STDMETHODCALLTYPE InitNewLineFromBase(IFormLine* line, const BASE_POSITION* position) = 0;
    /// Puts the material that `chosen` names in place of the line's, in a new line before it (flag 2, with a
    /// detached copy of the line in `copy`) or in the line itself (flag 1); flag 4 only asks whether it
    /// could.
    virtual bool STDMETHODCALLTYPE CompareLines(IFormLine* line, const BASE_POSITION* chosen, int32_t flags,
                                                IFormLine** copy) = 0;
    virtual int32_t STDMETHODCALLTYPE InsertExpenseLine(int32_t position, _EXTENDED_DATA* data) = 0;
    virtual bool STDMETHODCALLTYPE IsLineTypeAllowed(int32_t lineId) = 0;
    /// Removes one line, or every line for -1.
    virtual void STDMETHODCALLTYPE DeleteLine(int32_t id) = 0;
    virtual void STDMETHODCALLTYPE MoveLine(int32_t id, int32_t beforeId, int32_t value) = 0;
    /// Puts the given lines first, in the order given; the others follow in their order.
    virtual void STDMETHODCALLTYPE MoveLines(const LineIdArray* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE FillPropertySheet(IHostPropertySheet* sheet, int32_t count,
                                                        const int32_t* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddLinePropPages(IHostPropertySheet* sheet, int32_t lineId,
                                                       int32_t query) = 0;
    virtual bool STDMETHODCALLTYPE IsGroupMarkLine(int32_t lineId, int32_t otherId) = 0;
    virtual int32_t STDMETHODCALLTYPE MapColumnToLine(int32_t lineId, int32_t column, int32_t otherId) = 0;
    virtual bool STDMETHODCALLTYPE AreLinesCompatible(int32_t lineId, int32_t otherId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved54(int32_t value, LineIdArray* items) = 0;
    virtual bool STDMETHODCALLTYPE Reserved55() = 0;
    virtual bool STDMETHODCALLTYPE Reserved56() = 0;
    /// The columns the line shows, in a task-memory block when `columns` is given.
    virtual HRESULT STDMETHODCALLTYPE GetColumns(IFormLine* line, COLUMN_INFO** columns, int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCellFlags(IFormLine* line, int32_t column, int32_t* flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCellValue(IFormLine* line, int32_t column, IQVCellData* editor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor) = 0;
    virtual HRESULT STDMETHODCALLTYPE EditCell(IFormLine* line, int32_t column, IQVCellData* editor) = 0;
    virtual double STDMETHODCALLTYPE GetAmountIf(const AMOUNT_KEY* key, bool skip, int32_t reserved) = 0;
    virtual double STDMETHODCALLTYPE GetAmount(const AMOUNT_KEY* key) = 0;
    virtual double STDMETHODCALLTYPE GetAmountOfType(int32_t type, int32_t definer) = 0;
    virtual bool STDMETHODCALLTYPE GetAmountLineIds(LineIdArray* definers) = 0;
    /// 0 when the factor is held, 1 when `value` got the default.
    virtual int32_t STDMETHODCALLTYPE GetFactorAmount(int32_t type, int32_t definer, double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrecision(int32_t* numberDigits, int32_t* moneyDigits) = 0;
    /// A negative count leaves its value.
    virtual HRESULT STDMETHODCALLTYPE SetPrecision(int32_t numberDigits, int32_t moneyDigits) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSinglePrecision(int32_t* numberDigits, int32_t* moneyDigits) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSinglePrecision(int32_t numberDigits, int32_t moneyDigits) = 0;
    virtual int32_t STDMETHODCALLTYPE GetSection() = 0;
    virtual void STDMETHODCALLTYPE SetSection(int32_t section) = 0;
    virtual void STDMETHODCALLTYPE SetSectionEx(int32_t section, bool quiet) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKindText(IHostText** fullText, IHostText** sectionText) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyIds(LineIdArray* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyInfo(int32_t id, IHostText** name, int32_t* flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) = 0;
    /// Takes the value over and tells the document when its text changed.
    virtual HRESULT STDMETHODCALLTYPE SetProperty(int32_t id, IQVCellData* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveCommonDefaultProperty(int32_t id) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveTypeDefaultProperty(int32_t id) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyAlias(int32_t id, IQVCellData** value) = 0;
    /// 0 when the code was understood, 1 otherwise.
    virtual int32_t STDMETHODCALLTYPE SuspendNotify(int32_t code, int32_t value, int32_t suspend) = 0;
    virtual void STDMETHODCALLTYPE Recalculate() = 0;
    virtual void STDMETHODCALLTYPE HandleChangeNotice(IChangeNoticeList* notices) = 0;
    virtual void STDMETHODCALLTYPE SyncLine(IFormLine* line, int32_t value) = 0;
    virtual void STDMETHODCALLTYPE SetCalcSuspended(bool suspended) = 0;
    virtual void STDMETHODCALLTYPE SetAutoRecalc(bool automatic) = 0;
    virtual void STDMETHODCALLTYPE GetStorageInfo(GUID* info) = 0;
    /// Writes the cost table into the document storage; false after a failure.
    virtual bool STDMETHODCALLTYPE SaveToDocument(IStorage* storage) = 0;
    virtual bool STDMETHODCALLTYPE LoadFromDocument(IStorage* storage, ICopyContext* copyContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateLineByName(int32_t position, REFGUID typeClass, int32_t value,
                                                       IFormLine** line) = 0;
    /// Creates a host line of the type and hands it to the site.
    virtual HRESULT STDMETHODCALLTYPE CreateLine(int32_t position, int32_t typeId, int32_t subId, int32_t key,
                                                 int32_t value, IFormLine** line) = 0;
    virtual void STDMETHODCALLTYPE NotifyForm(int32_t count, int32_t* ids, int32_t value) = 0;
    virtual HRESULT STDMETHODCALLTYPE FilterLineCommands(IFormLine* line, ILineCommandList* commands) = 0;
    virtual HRESULT STDMETHODCALLTYPE UpdateEmptyText(IFormLine* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnIdle() = 0;
    virtual HRESULT STDMETHODCALLTYPE AfterLoad() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator** calculator) = 0;
    virtual void STDMETHODCALLTYPE LoadNumberFormats() = 0;
    virtual bool STDMETHODCALLTYPE ApplyCompatibilitySwitch(IUnknown* object, bool which) = 0;
    /// Whether the host's number parser takes the text for a number.
    virtual bool STDMETHODCALLTYPE ParseNumber(const char* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved102() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved103() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved104() = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyFromMaster(IUnknown* source) = 0;
    virtual bool STDMETHODCALLTYPE Reserved106() = 0;
    virtual void STDMETHODCALLTYPE WalkResourceEnumerators() = 0;
};
DECLARE_IID(CQVKMaster, "4CCDDC38-1681-43CA-BAC6-867C07D1F385")

/// A snapshot of a master's lines, walked by position. Lines come back with a reference; either out of a
/// line-and-position pair may be null, not both.
struct IEnumLines : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetLineIds(LineIdArray* ids) = 0;
    /// E_INVALIDARG for -1 or an id the snapshot lacks.
    virtual HRESULT STDMETHODCALLTYPE GetLineById(int32_t id, IFormLine** line, LinePosition* position) = 0;
    /// E_FAIL for an empty snapshot.
    virtual HRESULT STDMETHODCALLTYPE First(IFormLine** line, LinePosition* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE Last(IFormLine** line, LinePosition* position) = 0;
    /// E_FAIL after the last line.
    virtual HRESULT STDMETHODCALLTYPE Next(LinePosition position, IFormLine** line, LinePosition* next) = 0;
    /// E_FAIL before the first line.
    virtual HRESULT STDMETHODCALLTYPE Prev(LinePosition position, IFormLine** line,
                                           LinePosition* previous) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumLines** copy) = 0;
    virtual int32_t STDMETHODCALLTYPE HasLines() = 0;
    virtual int32_t STDMETHODCALLTYPE GetCount() = 0;
};
DECLARE_IID(IEnumLines, "B375858C-E50B-4B91-922C-D0B427BC66C4")
