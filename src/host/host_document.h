#pragma once

// The host's estimate document and what hangs off it: its forms, the site through which a master hands
// over new lines, the change notices it delivers to masters, and the rounding service. The host owns all of
// them; the master keeps the form, the site and the document without a reference.

#include "host/host_values.h"
#include "host/master_protocol.h"
#include "platform/guid.h"

#include <cstdint>

struct IFormLine;
struct IHostDocument;
struct IMaterialTemplate;

/// Rounds numbers to a count of decimal digits, the host's way.
struct IRoundingService : IUnknown
{
    virtual double STDMETHODCALLTYPE Round(double value, int32_t digits) = 0;
};
DECLARE_IID(IRoundingService, "C9635DB2-310D-41E8-B561-F3038CECDF11")

/// The host's source of rounding services, for a master that has no document yet.
struct IRoundingServiceSource : IUnknown
{
    /// The master asks for kind 6; the service comes with a reference, null when there is none.
    virtual HRESULT STDMETHODCALLTYPE GetRoundingService(int32_t kind, IRoundingService** service) = 0;
};
DECLARE_IID(IRoundingServiceSource, "6FCD8E7F-AEFA-4B3F-98B6-F1E1A3A2EC24")

inline constexpr CLSID CLSID_RoundingServiceSource = MakeGuid("A6BDD458-CD26-485E-A684-1F52290F97AE");

/// A section of a form; its text is its name.
struct IHostSection : IHostText
{
};
DECLARE_IID(IHostSection, "6100BD1C-87F1-4B94-8E3E-5A6E6636B571")

/// A form of the document: a table of lines with its masters and sections. The proxy that the master hands
/// out in place of the form forwards to the slots numbered in its operations' names.
struct IHostForm : IUnknown
{
    /// Identifies the form in its document.
    virtual int32_t STDMETHODCALLTYPE GetFormID() = 0;
    /// A form property (a FormProperty id) with a reference; null when the form has none.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) = 0;
    /// An id that no line of the form has yet.
    virtual int32_t STDMETHODCALLTYPE GetNewLineID() = 0;
    /// Line notice of the master protocol's NotifyForm: the form removes the `count` lines of `ids`. The ids
    /// stay the caller's.
    virtual HRESULT STDMETHODCALLTYPE NotifyLines(int32_t count, int32_t* ids, int32_t value) = 0;
    /// The form's name in the ANSI code page; never null.
    virtual const char* STDMETHODCALLTYPE GetName() = 0;
    /// The form's type identifier, which tells a statement form from an estimate.
    virtual HRESULT STDMETHODCALLTYPE GetFormType(GUID* type) = 0;
    /// The ids of the form's masters, in task memory that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetFormMasterIds(LineIdArray* ids) = 0;
    /// The master of that id, with a reference; a failure code when there is none.
    virtual HRESULT STDMETHODCALLTYPE GetFormMaster(int32_t masterId, IUnknown** master) = 0;
    /// TRUE when the rates of indirect costs may not be rounded to fewer than two digits on this form.
    virtual BOOL STDMETHODCALLTYPE LimitsIndirectRateDigits() = 0;
    /// Puts a master on the form before the master at `position` (-1: at the end); the form gives it its id,
    /// the form and a site. `flags` say what the master is there for (FormMasterFlag).
    virtual HRESULT STDMETHODCALLTYPE InsertFormMaster(IUnknown* master, int32_t position, int32_t flags) = 0;
    /// A material that the user edited and asked to carry over: the form puts it in place of the materials
    /// that the template matches in its tables.
    virtual HRESULT STDMETHODCALLTYPE ReplaceMaterials(IMaterialTemplate* materialTemplate) = 0;
    UNUSED_SLOT(14)
    UNUSED_SLOT(15)
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    UNUSED_SLOT(18)
    UNUSED_SLOT(19)
    UNUSED_SLOT(20)
    UNUSED_SLOT(21)
    UNUSED_SLOT(22)
    UNUSED_SLOT(23)
    UNUSED_SLOT(24)
    UNUSED_SLOT(25)
    UNUSED_SLOT(26)
    UNUSED_SLOT(27)
    UNUSED_SLOT(28)
    UNUSED_SLOT(29)
    UNUSED_SLOT(30)
    UNUSED_SLOT(31)
    UNUSED_SLOT(32)
    UNUSED_SLOT(33)
    UNUSED_SLOT(34)
    UNUSED_SLOT(35)
    UNUSED_SLOT(36)
    UNUSED_SLOT(37)
    UNUSED_SLOT(38)
    UNUSED_SLOT(39)
    UNUSED_SLOT(40)
    UNUSED_SLOT(41)
    UNUSED_SLOT(42)
    UNUSED_SLOT(43)
    UNUSED_SLOT(44)
    UNUSED_SLOT(45)
    UNUSED_SLOT(46)
    /// The ids of the form's sections, in task memory that the caller frees. The module passes 0 or 1; what
    /// it selects is the host's.
    virtual HRESULT STDMETHODCALLTYPE GetSectionIds(LineIdArray* ids, int32_t reserved) = 0;
    /// The section of that id (a section number of the master protocol), with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetFormSection(int32_t id, IHostSection** section) = 0;
    /// Appends a section of that name; the module then finds it among the sections by its name.
    virtual HRESULT STDMETHODCALLTYPE AddSection(const wchar_t* name) = 0;
    UNUSED_SLOT(50)
    UNUSED_SLOT(51)
    UNUSED_SLOT(52)
    UNUSED_SLOT(53)
    UNUSED_SLOT(54)
    UNUSED_SLOT(55)
    UNUSED_SLOT(56)
    UNUSED_SLOT(57)
    UNUSED_SLOT(58)
    UNUSED_SLOT(59)
    /// Replaces a form property; the form keeps a reference.
    virtual HRESULT STDMETHODCALLTYPE SetProperty(int32_t id, IQVCellData* value) = 0;
};
DECLARE_IID(IHostForm, "0C1871F3-F19C-4F9D-803A-67BA8582E725")

/// The flags of IHostForm::InsertFormMaster.
namespace FormMasterFlag {
/// A copy of another form's master that a summary reads and lets go again.
constexpr int32_t SummaryCopy = 18;
} // namespace FormMasterFlag

/// Where a master sits in its document.
struct IHostSite : IUnknown
{
    /// The document, with a reference; null when the site has none.
    virtual HRESULT STDMETHODCALLTYPE GetDocument(IHostDocument** document) = 0;
    /// Takes a new or loaded line into the form before the line `position` (-1: at the end) and adds it to
    /// the master. Unless `mode` has CreateMode::NoInit the host then has the master prepare it with
    /// InitNewLine, which may create further lines.
    virtual HRESULT STDMETHODCALLTYPE AddLine(int32_t position, IFormLine* line, int32_t mode) = 0;
    /// The master moved a line before `beforeId`.
    virtual HRESULT STDMETHODCALLTYPE LineMoved(int32_t id, int32_t beforeId, int32_t value) = 0;
    /// The master put these lines first, in this order.
    virtual HRESULT STDMETHODCALLTYPE LinesMoved(const LineIdArray* ids) = 0;
};
DECLARE_IID(IHostSite, "6B2FB4AF-5DB6-4307-B54B-F77278227D1D")

/// The estimate document.
struct IHostDocument : IUnknown
{
    /// Kind 0 is the one masters use; with a reference, null when there is none.
    virtual HRESULT STDMETHODCALLTYPE GetRoundingService(int32_t kind, IRoundingService** service) = 0;
    /// Queues a change notice (a Notice code) for every master of the document; it is delivered later
    /// through HandleChangeNotice. `object` is usually a line and `extra` a value object; the document keeps
    /// references to both.
    virtual HRESULT STDMETHODCALLTYPE NotifyChange(int32_t code, IHostForm* form, CQVKMaster* master,
                                                   IUnknown* object, int32_t value, IUnknown* extra) = 0;
    /// The grouping value of a form, which also indexes GetDocumentMaster; -1 for an unknown form.
    virtual int32_t STDMETHODCALLTYPE GetDocumentFormGroup(int32_t formId) = 0;
    /// The document's item at an index, with a reference: a form (it answers IHostForm, whose masters the
    /// module then asks for) or a master object of one.
    virtual HRESULT STDMETHODCALLTYPE GetDocumentMaster(int32_t index, IUnknown** master) = 0;
    /// A master changed the ids of the form's lines.
    virtual HRESULT STDMETHODCALLTYPE FormChanged(int32_t formId) = 0;
    /// The document's flag word (DocumentFlag bits).
    virtual int32_t STDMETHODCALLTYPE GetCalcCode() = 0;
    /// A second document value; 0 by default.
    virtual int32_t STDMETHODCALLTYPE GetCalcVariant() = 0;
    /// The version of the program that wrote the document, packed 0xMMmmpppp.
    virtual int32_t STDMETHODCALLTYPE GetVersion() = 0;
    /// The version the document is being saved for, when it differs; a failure code when there is none.
    virtual HRESULT STDMETHODCALLTYPE GetTargetVersion(int32_t* version) = 0;
    /// The application object behind the document, with a reference; it may answer IDocumentService.
    virtual HRESULT STDMETHODCALLTYPE GetDocumentObject(IUnknown** object) = 0;
    /// The document's object for a form, which answers ICalcContextSetup with the form's calculation
    /// context; with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetFormObject(int32_t formId, IUnknown** object) = 0;
    /// The document's own item, whose text is the folder of the document; with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetDocumentItem(IHostText** item) = 0;
    /// The form of that id, with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetDocumentForm(int32_t formId, IHostForm** form) = 0;
    /// The forms that the document lists for a form under a grouping value, in task memory that the
    /// caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetRelatedFormIds(int32_t formId, int32_t group, LineIdArray* ids) = 0;
    /// The index of the item after `index`, for walking the document's items from the index a form
    /// reports; -3 after the last.
    virtual int32_t STDMETHODCALLTYPE GetNextItemIndex(int32_t index) = 0;
    /// A numbered option of the document (DocumentOption ids); 0 for one it does not set.
    virtual int32_t STDMETHODCALLTYPE GetDocumentOption(int32_t id) = 0;
    /// 0 while the document may not be changed.
    virtual int32_t STDMETHODCALLTYPE CanChange() = 0;
    /// Non-zero when a cost table placed on a form after another of its class continues that table, and so
    /// starts without a table header of its own.
    virtual BOOL STDMETHODCALLTYPE ContinuesTablesOfAClass() = 0;
    UNUSED_SLOT(21)
    UNUSED_SLOT(22)
    UNUSED_SLOT(23)
    /// What the document lets its lines look up (DocumentAccess bits).
    virtual int32_t STDMETHODCALLTYPE GetReferenceAccess() = 0;
};
DECLARE_IID(IHostDocument, "3B20C2CA-7E76-4D3B-9FB5-1EBE714F5CB4")

/// The step counter of a long operation.
struct IHostProgress : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Step(int32_t counter, int32_t total) = 0;
};
DECLARE_IID(IHostProgress, "C4ACE055-7154-4479-AE9C-87311660A30C")

/// Offered by the document's application object.
struct IDocumentService : IUnknown
{
    /// The version of the application's document format, packed 0xMMmmpppp.
    virtual int32_t STDMETHODCALLTYPE GetVersion() = 0;
    /// With a reference; null when the host shows no progress.
    virtual HRESULT STDMETHODCALLTYPE GetProgress(IHostProgress** progress) = 0;
};
DECLARE_IID(IDocumentService, "86D995E3-7FE5-43F2-8296-EE0D7ED188CA")

/// Offered by a site: the object it is linked to, whose text is the document's name.
struct ILinkedObject : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetLinkedObject(IHostText** object) = 0;
};
DECLARE_IID(ILinkedObject, "CA994D8D-FEB6-4633-B745-3DB5F8D8262E")

/// One change notice: what a sender gave IHostDocument::NotifyChange, and where it came from.
struct IChangeNotice : IUnknown
{
    UNUSED_SLOT(3)
    /// A Notice code.
    virtual int32_t STDMETHODCALLTYPE GetKind() = 0;
    /// The master the notice is about, with a reference; may be null.
    virtual HRESULT STDMETHODCALLTYPE GetMaster(CQVKMaster** master) = 0;
    /// The line, with a reference; null when the notice is about no line.
    virtual HRESULT STDMETHODCALLTYPE GetLine(IFormLine** line) = 0;
    virtual int32_t STDMETHODCALLTYPE GetFormID() = 0;
    virtual int32_t STDMETHODCALLTYPE GetMasterID() = 0;
    /// -1 when the notice is about no line.
    virtual int32_t STDMETHODCALLTYPE GetLineID() = 0;
    UNUSED_SLOT(10)
    virtual int32_t STDMETHODCALLTYPE GetValue() = 0;
    /// The sender's extra object (a property's value from before its change), with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetValueObject(IUnknown** value) = 0;
};
DECLARE_IID(IChangeNotice, "0528A479-960C-4AA3-9A90-36A4DCFBB9D8")

/// The notices that the host hands a master at once, in the order they were sent.
struct IChangeNoticeList : IUnknown
{
    /// The next notice with a reference; null after the last.
    virtual HRESULT STDMETHODCALLTYPE Next(IChangeNotice** notice) = 0;
    /// Back to the first notice.
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
};
DECLARE_IID(IChangeNoticeList, "150AE910-8C44-465D-82DB-F48A8C31EF4B")

/// The commands the host offers for a line; the master marks those that do not apply.
struct ILineCommandList : IUnknown
{
    /// Back to the first command.
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    /// The next command's identifier, owned by the list; null after the last.
    virtual const GUID* STDMETHODCALLTYPE Next() = 0;
    /// Sets the state of the command Next returned last; 1 makes it unavailable.
    virtual HRESULT STDMETHODCALLTYPE SetState(int32_t state) = 0;
};
DECLARE_IID(ILineCommandList, "12F786AA-5033-4295-8658-EBE542F67F27")

/// Offered by the host object of a master: where new lines go.
struct IHostInsertPoint : IUnknown
{
    /// -1 when there is no insert point.
    virtual HRESULT STDMETHODCALLTYPE GetInsertPointLineId(int32_t* lineId) = 0;
};
DECLARE_IID(IHostInsertPoint, "D7025AB2-5373-4380-B087-40263048B83D")
