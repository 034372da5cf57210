#pragma once

// The master's exchange with other programs and masters: the XML document, the ARPS and DEZ components, BIM
// elements and the transfer storage of copied lines.

#include "platform/guid.h"
#include "platform/task_memory.h"

struct IStorage;
struct IXMLDOMNode;
struct IXMLDOMElement;
struct IXMLDOMDocument;
struct IFormLine;
struct IHostText;
struct ICopyContext;
struct ISyncIdMap;
struct IARPSWriter;
struct IARPSReader;
struct IAVSReader;
struct IAVSReader2;
struct BIM_BINDING;
struct _AutoCreateAnyLineData;
struct EXP_DATA_COEFF;

struct IARPSSave : IUnknown
{
    /// Writes the master's section and its lines; S_OK whatever the writer answered.
    virtual HRESULT STDMETHODCALLTYPE Save(IARPSWriter* writer) = 0;
};
DECLARE_IID(IARPSSave, "E6975BA9-B6A7-443E-806E-8586B99FBE02")

struct IARPSLoad : IUnknown
{
    /// Makes the lines of one section after the table's sub-header.
    virtual HRESULT STDMETHODCALLTYPE Load(IARPSReader* reader, int* section) = 0;
};
DECLARE_IID(IARPSLoad, "DA4DB4A6-65B0-4D8D-A50F-146605C9049E")

/// The import of DEZ positions into a new section. Reached only through the class; its IID is the module's
/// own.
struct IAVSLoad : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Load(IAVSReader* reader, int* section, int reserved) = 0;
};
DECLARE_IID(IAVSLoad, "9D3F0A62-4C85-4E1B-A7D9-2B6E58C1F4A0")

/// The same into a section of the same name when there is one. With `keepBaseTexts` the loaded rates keep the
/// code, unit and name of the price base.
struct IAVSLoad2 : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Load(IAVSReader2* reader, int* section, int keepBaseTexts) = 0;
};
DECLARE_IID(IAVSLoad2, "E5E26261-16EB-4B63-8022-7BBC2E8EFCB9")

/// The "ExpenseTable" element of an XML exchange document. `context` pairs the positions' identities.
struct IPelitExchange : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Import(IXMLDOMNode* table, ISyncIdMap* context) = 0;
    /// Appends the element to `parent`, creating every element through `document`.
    virtual HRESULT STDMETHODCALLTYPE Export(IXMLDOMElement* parent, IXMLDOMDocument* document,
                                             ISyncIdMap* context) = 0;
};
DECLARE_IID(IPelitExchange, "D13D01DE-795C-4674-870F-3680AE61D5F8")

/// Lines made for the elements of a building model. A null line-id pointer is allowed.
struct IBIMImportMaster : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateAutoRate(IHostText* code, IHostText* name, IHostText* unit,
                                                     const BIM_BINDING* binding, int* lineId) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateMaterialByCode(IHostText* code, IHostText* name, IHostText* unit,
                                                           const BIM_BINDING* binding, int* lineId) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateElementNameLine(LPCWSTR name, const BIM_BINDING* binding,
                                                            int* lineId) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineFieldText(IFormLine* line, IHostText* text) = 0;
    /// Puts a value object into the field that the line's category maps to.
    virtual HRESULT STDMETHODCALLTYPE SetLineMappedValue(IFormLine* line, IUnknown* value) = 0;
    /// `value` is handed on to the field's value setter as it is.
    virtual HRESULT STDMETHODCALLTYPE SetLineFieldValue(IUnknown* value, IFormLine* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineFieldString(IFormLine* line, IHostText* text) = 0;
    /// The line's model GUID, IFC GUID and binding texts: each of the three out pointers takes a text (empty
    /// when the line keeps none) with a reference for the caller.
    virtual HRESULT STDMETHODCALLTYPE GetLineBinding(IHostText* texts[3], IFormLine* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineBinding(IFormLine* line, const BIM_BINDING* binding) = 0;
};
DECLARE_IID(IBIMImportMaster, "024CF6CB-0419-46CB-8CCC-79E47D24BD72")

// Reached only through the class; their IIDs are the module's own.

/// Lines carried from one master to another through a transfer storage.
struct IExpMasterExchangeData : IUnknown
{
    /// The new line is the caller's; null after a failure.
    virtual HRESULT STDMETHODCALLTYPE ReadExchangeLines(int storedLineId, int insertBefore, IStorage* storage,
                                                        IFormLine** line) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadExchangeMasterData(IStorage* storage) = 0;
    /// -1 when there is none.
    virtual int STDMETHODCALLTYPE FindTotalLineId() = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveExchangeData(const CountedArray<int>* lineIds,
                                                       IStorage* storage) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadExchangeData(int insertBefore, IStorage* storage, int checkOnly,
                                                       ICopyContext* identities) = 0;
};
DECLARE_IID(IExpMasterExchangeData, "41C6E8B2-7D09-4A53-96F1-E0B4A2D75C18")

struct IExpMasterExchangeSource : IUnknown
{
    /// The ids of the items of a rate line, in task memory.
    virtual HRESULT STDMETHODCALLTYPE GetLineItemIds(int lineId, CountedArray<int>* ids) = 0;
};
DECLARE_IID(IExpMasterExchangeSource, "B85A2F1D-3E64-4C07-8B9A-6D0C15E7A392")

struct IMasterExcelImport : IUnknown
{
    /// Makes one line of any kind from a request; `*lineId` is -1 when none was made.
    virtual HRESULT STDMETHODCALLTYPE AutoCreateAnyLine(int* lineId, _AutoCreateAnyLineData* request) = 0;
};
DECLARE_IID(IMasterExcelImport, "F3A17C58-0B2E-4D96-A1C4-87E5D0263B9F")

/// The coefficients of one line kind of a line-creation request.
struct IExpDataCoeffEnum : IUnknown
{
    virtual bool STDMETHODCALLTYPE IsEmpty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Next(EXP_DATA_COEFF* entry) = 0;
};
DECLARE_IID(IExpDataCoeffEnum, "E25D72C9-13F0-49E2-8574-F783BEBBDDE9")

/// A line-creation request with what a plain request cannot carry, and the requests under it. The blocks
/// are 80 bytes; S_FALSE when one is not set.
struct IAutoCreateAnyLineDataEx : IUnknown
{
    /// The coefficients of a line kind (6, 5, 1, 0, 3 or 2); S_FALSE for another kind.
    virtual HRESULT STDMETHODCALLTYPE GetLineObject(IExpDataCoeffEnum** factors, int kind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBlockB(void* block) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBlockA(void* block) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildRequest(_AutoCreateAnyLineData* request) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingRequest(_AutoCreateAnyLineData* request) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFlags(int* flags) = 0;
};
DECLARE_IID(IAutoCreateAnyLineDataEx, "15119D4D-7E07-469A-AA02-A94F57BECAD1")
