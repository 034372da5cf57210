#pragma once

// The master under every master of the module: it binds to a form, keeps the line tree, the line types,
// the properties, the amounts and the base streams, and gives the rest of the host's protocol a neutral
// behaviour for derived masters to override. The COM object of a creatable class supplies IUnknown and
// GetClassID.
//
// Code of the module walks and looks lines up in Lines(); only the host gets the snapshot of GetLines.

#include "common/compat_flags.h"
#include "common/host_objects.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_services.h"
#include "host/property_page.h"
#include "master/base/amount_table.h"
#include "master/base/cell_hooks.h"
#include "master/base/line_hooks.h"
#include "master/base/line_tree.h"
#include "master/base/line_types.h"
#include "master/base/property_hooks.h"
#include "master/base/property_table.h"
#include "master/base/storage_hooks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDlgPropBase;
class CStandardMaster;

/// Bits of the master's compatibility word of version 4.0 (Compatibility40), which its storage keeps.
namespace Compatibility40Flag {
enum : int32_t
{
    /// The defect list gathers the statement's rows that have no code too.
    TakeEmptyCodes = 0x80,
    /// The rates of a document older than version 4.0 were set up again after its load.
    OldRatesSetUpAgain = 0x2000,
    /// A rate's unit prices are those that the price-index mode prepares: the master hands them out so
    /// prepared, and a stored institute text may round them again.
    PreparedUnitPrices = 0x10000,
    /// Price-index fields take a number without asking their format for its digits.
    NumbersAlwaysWritten = 0x80000,
    /// Numbers are checked loosely, as before; a master that reads no word of its own keeps this one.
    OldPrecision = 0x1000000,
    /// What a new expense master adds to the word: besides the two bits named, 0x4000 and 0x20000, which
    /// the module itself never reads.
    NewExpenseMaster = TakeEmptyCodes | OldRatesSetUpAgain | 0x4000 | 0x20000,
};
} // namespace Compatibility40Flag

/// The master's way to its form for code that needs the form but not the master: each call goes to the
/// form the master holds at that moment.
class CProxiQVKForm
{
public:
    explicit CProxiQVKForm(IHostForm* const& form) : m_form(form) {}

    /// Throws Exception without a form.
    int32_t GetFormID() const;
    /// Empty without a form.
    std::string GetFormName() const;
    /// E_FAIL without a form, else the form's answer.
    HRESULT GetProperty(int32_t id, IQVCellData** value) const;
    HRESULT FormCall47(LineIdArray* ids, int32_t reserved) const;
    HRESULT FormCall48(int32_t id, IHostSection** section) const;
    HRESULT FormCall49(const wchar_t* name) const;
    HRESULT FormCall60(int32_t id, IQVCellData* value) const;
    IHostForm* Form() const { return m_form; }

private:
    IHostForm* const& m_form;
};

/// Where the master's notices go: its document, with its form and itself as the senders.
struct CDocumentLink
{
    IHostDocument* document = nullptr; ///< Not referenced.
    IHostForm* form = nullptr;
    CQVKMaster* master = nullptr;
    bool suppressed = false;

    /// Sent only with a document and a form, and while notices are not suppressed.
    void Notify(int32_t code, IUnknown* object, int32_t value, IUnknown* extra = nullptr) const;
    /// The document's flag word (DocumentFlag bits); without a document `withoutDocument`, which is
    /// DocumentFlag::Default unless the operation that asks takes another word then.
    int32_t Flags(int32_t withoutDocument = DocumentFlag::Default) const;
    /// The document's second value; 0 without a document.
    int32_t SecondValue() const;
    /// The text of the document's own item, the folder of the document; empty without a document or item.
    std::wstring GetDocumentItemText() const;
    /// The application object behind the document, with a reference. E_FAIL without a document, the
    /// document's failure as it is, E_POINTER for a null out; `object` is null after a failure.
    HRESULT GetDocumentObject(IUnknown** object) const;
};

class CStandardMaster : public CQVKMaster,
                        public CLineMaker,
                        public CMasterPropertyHooks,
                        public CMasterCellHooks,
                        public CMasterLineHooks,
                        public CMasterStorageHooks
{
public:
    /// Answers for the master protocol in the interface list of a COM object.
    static bool AnswersTo(REFIID iid) { return iid == IID_CQVKMaster; }

    CStandardMaster();
    ~CStandardMaster() override;

    CStandardMaster(const CStandardMaster&) = delete;
    CStandardMaster& operator=(const CStandardMaster&) = delete;

    // The host's protocol.
    HRESULT STDMETHODCALLTYPE GetRounder(IRoundingService** rounder) override;
    int32_t STDMETHODCALLTYPE GetMasterID() override { return m_masterId; }
    void STDMETHODCALLTYPE SetMasterID(int32_t id) override;
    HRESULT STDMETHODCALLTYPE Reserved7(int32_t) override { return S_OK; }
    void STDMETHODCALLTYPE Reserved8() override {}
    bool STDMETHODCALLTYPE InitNew() override;
    HRESULT STDMETHODCALLTYPE GetEmptyLineTypes(LineTypeKeyArray* keys) override;
    void STDMETHODCALLTYPE Configure(int32_t) override {}
    void STDMETHODCALLTYPE LockLines() override { m_linesLocked = true; }
    void STDMETHODCALLTYPE UnlockLines() override { m_linesLocked = false; }
    void STDMETHODCALLTYPE Save(IStorage* storage) override;
    void STDMETHODCALLTYPE Load(IStorage* storage, ICopyContext* registry) override;
    HRESULT STDMETHODCALLTYPE SetLoadEventSink(IMasterLoadEvents* sink) override;
    HRESULT STDMETHODCALLTYPE GetLoadEventSink(IMasterLoadEvents** sink) override;
    void STDMETHODCALLTYPE SetForm(IHostForm* form) override;
    IHostForm* STDMETHODCALLTYPE GetForm() override { return m_form; }
    void STDMETHODCALLTYPE SetSite(IHostSite* site) override;
    HRESULT STDMETHODCALLTYPE GetLineGroupIds(LineIdArray* groups) override;
    HRESULT STDMETHODCALLTYPE GetLineGroupName(int32_t group, IHostText** name) override;
    HRESULT STDMETHODCALLTYPE GetLineTypesOfGroup(int32_t group, LineTypeKeyArray* keys) override;
    HRESULT STDMETHODCALLTYPE GetGroupsOfLine(int32_t lineId, LineIdArray* groups) override;
    HRESULT STDMETHODCALLTYPE Reserved25(LineIdArray* items) override;
    const wchar_t* STDMETHODCALLTYPE GetTypeName() override { return m_typeName; }
    const char* STDMETHODCALLTYPE GetSettingsSection() override { return m_settingsSection; }
    HRESULT STDMETHODCALLTYPE GetLineTypes(LineTypeKeyArray* keys) override;
    HRESULT STDMETHODCALLTYPE GetLineTypeInfo(int32_t typeId, int32_t subId, int32_t key,
                                              LINE_TYPE_RECORD* record,
                                              CountedArray<COLUMN_RECORD>* columns) override;
    HRESULT STDMETHODCALLTYPE GetTypeLinks(int32_t linkKey, LineTypeKeyArray* keys) override;
    HRESULT STDMETHODCALLTYPE GetLines(IEnumLines** lines) override;
    HRESULT STDMETHODCALLTYPE GetLineIds(LineIdArray* ids) override;
    HRESULT STDMETHODCALLTYPE GetLine(int32_t id, IFormLine** line) override;
    HRESULT STDMETHODCALLTYPE ChangeLineId(int32_t oldId, int32_t newId) override;
    bool STDMETHODCALLTYPE CanInsertLineEx(const LINE_TYPE_KEY* key, int32_t position,
                                           IFormLine* line) override;
    bool STDMETHODCALLTYPE CanInsertLine(const LINE_TYPE_KEY* key, int32_t position) override;
    int32_t STDMETHODCALLTYPE AddLineEx(int32_t beforeId, IFormLine* line, int32_t third,
                                        int32_t fourth) override;
    int32_t STDMETHODCALLTYPE AddLine(int32_t beforeId, IFormLine* line, int32_t reserved) override;
    HRESULT STDMETHODCALLTYPE AttachPastedLines(int32_t position, IFormLine** lines, int32_t count,
                                                IStorage* source) override;
    HRESULT STDMETHODCALLTYPE GetLinesToCopy(int32_t count, const int32_t* ids, LineIdArray* result,
                                             IStorage* destination) override;
    bool STDMETHODCALLTYPE InitNewLine(IFormLine*) override { return true; }
    bool STDMETHODCALLTYPE InitNewLineFromBase(IFormLine*, const BASE_POSITION*) override { return false; }
    bool STDMETHODCALLTYPE CompareLines(IFormLine* line, const BASE_POSITION* chosen, int32_t flags,
                                        IFormLine** copy) override;
    int32_t STDMETHODCALLTYPE InsertExpenseLine(int32_t, _EXTENDED_DATA*) override { return -1; }
    bool STDMETHODCALLTYPE IsLineTypeAllowed(int32_t lineId) override;
    void STDMETHODCALLTYPE DeleteLine(int32_t id) override;
    void STDMETHODCALLTYPE MoveLine(int32_t id, int32_t beforeId, int32_t value) override;
    void STDMETHODCALLTYPE MoveLines(const LineIdArray* ids) override;
    HRESULT STDMETHODCALLTYPE FillPropertySheet(IHostPropertySheet*, int32_t, const int32_t*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddLinePropPages(IHostPropertySheet* sheet, int32_t lineId,
                                               int32_t query) override;
    bool STDMETHODCALLTYPE IsGroupMarkLine(int32_t, int32_t) override { return false; }
    int32_t STDMETHODCALLTYPE MapColumnToLine(int32_t lineId, int32_t column, int32_t otherId) override;
    bool STDMETHODCALLTYPE AreLinesCompatible(int32_t lineId, int32_t otherId) override;
    HRESULT STDMETHODCALLTYPE Reserved54(int32_t value, LineIdArray* items) override;
    bool STDMETHODCALLTYPE Reserved55() override { return false; }
    bool STDMETHODCALLTYPE Reserved56() override { return false; }
    HRESULT STDMETHODCALLTYPE GetColumns(IFormLine* line, COLUMN_INFO** columns, int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetCellFlags(IFormLine*, int32_t, int32_t*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCellValue(IFormLine* line, int32_t column, IQVCellData* editor) override;
    HRESULT STDMETHODCALLTYPE GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor) override;
    HRESULT STDMETHODCALLTYPE EditCell(IFormLine* line, int32_t column, IQVCellData* editor) override;
    double STDMETHODCALLTYPE GetAmountIf(const AMOUNT_KEY* key, bool skip, int32_t reserved) override;
    double STDMETHODCALLTYPE GetAmount(const AMOUNT_KEY* key) override;
    double STDMETHODCALLTYPE GetAmountOfType(int32_t type, int32_t definer) override;
    bool STDMETHODCALLTYPE GetAmountLineIds(LineIdArray* definers) override;
    int32_t STDMETHODCALLTYPE GetFactorAmount(int32_t type, int32_t definer, double* value) override;
    HRESULT STDMETHODCALLTYPE GetPrecision(int32_t* numberDigits, int32_t* moneyDigits) override;
    HRESULT STDMETHODCALLTYPE SetPrecision(int32_t numberDigits, int32_t moneyDigits) override;
    HRESULT STDMETHODCALLTYPE GetSinglePrecision(int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSinglePrecision(int32_t, int32_t) override { return E_NOTIMPL; }
    int32_t STDMETHODCALLTYPE GetSection() override { return m_section; }
    void STDMETHODCALLTYPE SetSection(int32_t section) override;
    void STDMETHODCALLTYPE SetSectionEx(int32_t section, bool quiet) override;
    HRESULT STDMETHODCALLTYPE GetJobKindText(IHostText**, IHostText**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyIds(LineIdArray* ids) override;
    HRESULT STDMETHODCALLTYPE GetPropertyInfo(int32_t id, IHostText** name, int32_t* flags) override;
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override;
    HRESULT STDMETHODCALLTYPE SetProperty(int32_t id, IQVCellData* value) override;
    HRESULT STDMETHODCALLTYPE SaveCommonDefaultProperty(int32_t id) override;
    HRESULT STDMETHODCALLTYPE SaveTypeDefaultProperty(int32_t id) override;
    HRESULT STDMETHODCALLTYPE GetPropertyAlias(int32_t id, IQVCellData** value) override;
    int32_t STDMETHODCALLTYPE SuspendNotify(int32_t code, int32_t value, int32_t suspend) override;
    void STDMETHODCALLTYPE Recalculate() override {}
    void STDMETHODCALLTYPE HandleChangeNotice(IChangeNoticeList*) override { Recalculate(); }
    void STDMETHODCALLTYPE SyncLine(IFormLine*, int32_t) override {}
    void STDMETHODCALLTYPE SetCalcSuspended(bool suspended) override;
    void STDMETHODCALLTYPE SetAutoRecalc(bool automatic) override;
    void STDMETHODCALLTYPE GetStorageInfo(GUID* info) override;
    bool STDMETHODCALLTYPE SaveToDocument(IStorage*) override { return false; }
    bool STDMETHODCALLTYPE LoadFromDocument(IStorage*, ICopyContext*) override { return false; }
    HRESULT STDMETHODCALLTYPE CreateLineByName(int32_t position, REFGUID typeClass, int32_t value,
                                               IFormLine** line) override;
    HRESULT STDMETHODCALLTYPE CreateLine(int32_t position, int32_t typeId, int32_t subId, int32_t key,
                                         int32_t value, IFormLine** line) override;
    ComPtr<IFormLine> MakeNewLine(int32_t anchor, const LINE_TYPE_KEY& key, int32_t mode) override;
    void STDMETHODCALLTYPE NotifyForm(int32_t count, int32_t* ids, int32_t value) override;
    HRESULT STDMETHODCALLTYPE FilterLineCommands(IFormLine* line, ILineCommandList* commands) override;
    HRESULT STDMETHODCALLTYPE UpdateEmptyText(IFormLine* line) override;
    HRESULT STDMETHODCALLTYPE OnIdle() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AfterLoad() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator**) override
    {
        return E_NOTIMPL;
    }
    void STDMETHODCALLTYPE LoadNumberFormats() override;
    bool STDMETHODCALLTYPE ApplyCompatibilitySwitch(IUnknown* object, bool which) override;
    bool STDMETHODCALLTYPE ParseNumber(const char* text) override;
    HRESULT STDMETHODCALLTYPE Reserved102() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved103() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved104() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyFromMaster(IUnknown*) override { return E_NOTIMPL; }
    bool STDMETHODCALLTYPE Reserved106() override { return false; }
    void STDMETHODCALLTYPE WalkResourceEnumerators() override;

    // CMasterPropertyHooks
    void InitProperties() override;
    ComPtr<IQVCellData> CreatePropertyValue(const PROPERTY_DESCRIPTOR& descriptor) override;
    void SetLineProperty(int32_t id, IQVCellData* value, bool set) override;
    void SetPropertyFlag(IUnknown* object, int32_t id, int32_t flag) override;
    HRESULT LoadCommonDefaults() override;
    HRESULT LoadTypeDefaults() override;

    // CMasterCellHooks
    const COLUMN_INFO* GetColumnInfo(int32_t column) override;
    HRESULT GetLineColumns(IFormLine* line, std::vector<const COLUMN_INFO*>& columns) override;
    HRESULT CreateCellEditor(int32_t column, IQVCellData** editor) override;
    HRESULT TransferColumn9(IFormLine* line, IQVCellData* editor, int32_t column, bool write) override;
    HRESULT TransferStateBit0(IFormLine* line, IQVCellData* editor, int32_t column, bool write) override;
    HRESULT TransferPrintFlag(IFormLine* line, IQVCellData* editor, int32_t column, bool write) override;
    HRESULT ParseCellInput(IFormLine* line, int32_t column, IQVCellData* editor,
                           IQVCellData** value) override;

    // CMasterLineHooks
    HRESULT FindLine(IFormLine* line, int32_t typeId, IFormLine** found) override;
    bool HasLineType(const LINE_TYPE_KEY& key) override;
    bool IsEmptyCalculation() override;
    void PublishLineFactors(IFormLine* line) override;

    // CMasterStorageHooks
    uint32_t GetDataVersion() override { return m_dataVersion; }
    bool IsCurrentVersion() override { return m_loadedVersion <= m_dataVersion; }
    bool SaveVersion(IStorage* storage) override;
    bool SaveSettings(IStorage* storage) override;
    bool LoadSettings(IStorage* storage) override;
    bool SaveProperties(IStorage* storage) override;
    bool LoadProperties(IStorage* storage) override;
    bool SaveCompatibility36(IStorage* storage) override;
    bool LoadCompatibility36(IStorage* storage) override;
    bool SaveCompatibility40(IStorage* storage) override;
    bool LoadCompatibility40(IStorage* storage) override;
    bool SaveCompatibility41(IStorage* storage) override;
    bool LoadCompatibility41(IStorage* storage) override;
    bool SaveAmounts(IStorage* storage) override;
    bool LoadAmounts(IStorage* storage) override;
    int32_t SaveLineTree(IStorage* storage) override;
    int32_t LoadLineTree(IStorage* storage) override;
    bool ApplyCompat40Flag(IFieldValue* object, bool which) override;

    /// The distinct (job kind, job kind, type) triples of the amounts.
    virtual bool GetAmountKeys(CountedArray<AMOUNT_TYPE_KEY>* keys);

    // Others.
    /// "MasterID = %d, FormID = %d." for traces; throws Exception without a form.
    virtual std::wstring FormatIdentity();
    /// The host's rounding, or the value itself without a rounding service.
    virtual double RoundValue(double value, int32_t digits);
    /// Hands a page to the sheet, or destroys it without one.
    virtual void AddPropertyPage(IHostPropertySheet* sheet, CDlgPropBase* page, int32_t value);

    /// The grouping value of a form in the held document; -1 without one.
    static int32_t CallHeldObjectSlot5(IHostDocument* document, int32_t value);
    /// The master of the held document's item at an index; E_FAIL without a document.
    static HRESULT GetDocumentMaster(IHostDocument* document, int32_t index, IUnknown** master);

    /// Notices to the document, from this master and its form.
    void NotifyDocument(int32_t code, IUnknown* object, int32_t value, IUnknown* extra = nullptr)
    {
        m_documentLink.Notify(code, object, value, extra);
    }
    void NotifyDocumentEx(int32_t code, IUnknown* object, int32_t value, IUnknown* extra = nullptr);

    /// The lines, for walking and looking up; a change of the host's protocol may change them.
    const CLineTree& Lines() const { return m_lines; }
    const CProxiQVKForm& FormProxy() const { return m_formProxy; }
    IHostSite* Site() const { return m_site; }
    IHostDocument* Document() const { return m_documentLink.document; }
    /// The version the document is saved for, packed 0xMMmmpppp: its target version when it has one, else its
    /// own; 0 without a document.
    uint32_t DocumentVersion() const;
    CDocumentLink& DocumentLink() { return m_documentLink; }
    const CDocumentLink& DocumentLink() const { return m_documentLink; }
    IRoundingService* Rounder() const { return m_rounder.Get(); }
    CStdMasterAmount& Amounts() { return m_amounts; }
    CStdMasterAmount& FactorAmounts() { return m_factorAmounts; }
    const CPropertyTable& Properties() const { return m_properties; }
    const CLineTypes& LineTypes() const { return m_lineTypes; }
    uint32_t LoadedVersion() const { return m_loadedVersion; }
    int32_t Compatibility36() const { return m_compatibility36; }
    int32_t Compatibility40() const { return m_compatibility40; }
    const COMPAT_FLAGS& CompatibilitySwitches() const { return m_compatibilitySwitches; }
    bool AreLinesLocked() const { return m_linesLocked; }
    bool IsCalcSuspended() const { return m_calcSuspended; }
    bool IsAutoRecalc() const { return m_autoRecalc; }
    bool ArePropertyNoticesSuspended() const { return m_propertyNoticesSuspended != 0; }
    int32_t Month() const { return m_month; }
    int32_t Year() const { return m_year; }

    /// Tells the host's log that a damaged storage cost that many lines.
    void ReportLostLines(int32_t lost);

protected:
    /// Derived constructors set their identity and install their tables.
    void SetIdentity(const wchar_t* typeName, const char* settingsSection)
    {
        m_typeName = typeName;
        m_settingsSection = settingsSection;
    }
    void SetDataVersion(uint32_t version) { m_dataVersion = version; }
    CLineTypes& MutableLineTypes() { return m_lineTypes; }
    CPropertyTable& MutableProperties() { return m_properties; }
    CEmptyLineTypesList& EmptyLineTypes() { return *m_emptyLineTypes; }
    void SetCompatibility36(int32_t value) { m_compatibility36 = value; }
    void SetCompatibility40(int32_t value) { m_compatibility40 = value; }
    COMPAT_FLAGS& MutableCompatibilitySwitches() { return m_compatibilitySwitches; }
    void SetMonthYear(int32_t month, int32_t year)
    {
        m_month = month;
        m_year = year;
    }
    /// The stored version is unsupported: nothing else of the storage may be read.
    [[noreturn]] virtual void RefuseVersion();

private:
    uint32_t LoadVersion(IStorage* storage);
    int32_t LoadCurrentLines(IStorage* storage, IStream* lines, ILinePropertyTree* tree);
    int32_t LoadPackedLines(IStream* lines, int32_t unpackedSize, int32_t packedSize);
    /// Reads `count` lines from the stream, keyed by their positions or (in the packed layout) not at all;
    /// answers the number lost.
    int32_t LoadLines(IStream* stream, int32_t count, ILineCache* cache, ILinePropertyTree* tree, bool keyed);
    /// Hands a loaded line to the site, and counts it in `lost` when the site refuses it.
    void InsertLoadedLine(IFormLine* line, IStream* stream, ILineCache* cache, int32_t& lost);
    std::string ClassSuffix();
    HRESULT SaveDefaultProperty(int32_t id, const std::string& keyPath);
    HRESULT LoadDefaults(const std::string& keyPath, int32_t flag);
    void DropEnumerator() { m_cachedEnumerator = nullptr; }
    int32_t LineTypeIdOf(int32_t lineId) const;

    CProxiQVKForm m_formProxy{m_form};
    IHostForm* m_form = nullptr;
    CDocumentLink m_documentLink;
    const wchar_t* m_typeName = L"Calculation";
    const char* m_settingsSection = "MasterDefault Settings";
    CLineTypes m_lineTypes;
    int32_t m_numberDigits = 2;
    int32_t m_moneyDigits = 2;
    CPropertyTable m_properties;
    uint32_t m_dataVersion = 0;
    uint32_t m_loadedVersion = 0;
    int32_t m_compatibility36 = 0;
    int32_t m_compatibility40 = Compatibility40Flag::OldPrecision;
    COMPAT_FLAGS m_compatibilitySwitches;
    CStdMasterAmount m_amounts{10, 0.0};
    CStdMasterAmount m_factorAmounts{11, 1.0};
    ComPtr<IRoundingService> m_rounder;
    bool m_linesLocked = false;
    bool m_calcSuspended = false;
    bool m_autoRecalc = true;
    int32_t m_section = -1;
    int32_t m_month = -1;
    int32_t m_year = -1;
    int32_t m_sectionNoticesSuspended = 0;
    int32_t m_propertyNoticesSuspended = 0;
    std::shared_ptr<CEmptyLineTypesList> m_emptyLineTypes;
    int32_t m_masterId = -1;
    CLineTree m_lines;
    ComPtr<IEnumLines> m_cachedEnumerator;
    IHostSite* m_site = nullptr;
    ComPtr<IMasterLoadEvents> m_loadEvents;
};
