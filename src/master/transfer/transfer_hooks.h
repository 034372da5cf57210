#pragma once

// The steps of copying and pasting lines, and of importing them from another master's transfer storage,
// that a master class may replace. The defaults live in pasted_lines.cpp and exchange_import.cpp.

#include <objidl.h>

#include <cstdint>

struct ICopyContext;
struct IFormLine;

class CTransferHooks
{
public:
    /// The base master's paste: every pasted line gets a new id from the form. E_FAIL without a form.
    virtual HRESULT AttachPastedLinesBase(int32_t position, IFormLine** lines, int32_t count,
                                          IStorage* source);
    /// A pasted material (or returnable-material) resource line, resp. machine resource line: its data is
    /// released when it belongs to `rateId` (the rate came along and carries the resource), else it is
    /// unlinked from its rate (owner -1, number 0). A line without a record loses its data. E_FAIL for a line
    /// without line data.
    virtual HRESULT RelinkPastedMaterialResourceLine(IFormLine* line, int32_t rateId);
    virtual HRESULT RelinkPastedMachineResourceLine(IFormLine* line, int32_t rateId);

    /// Creates the lines of a transfer storage before `position`, or with `checkOnly` only asks whether the
    /// master takes each of them there. `identities` may be null. S_OK; E_INVALIDARG for a null storage;
    /// E_FAIL when a line is refused or the storage cannot be read.
    virtual HRESULT LoadExchangeData(int32_t position, IStorage* storage, int32_t checkOnly,
                                     IUnknown* identities);

    // The readers that an import takes for the workers' labour, machine and machinists' labour resource
    // lines of a transfer, within the block of a rate and outside one. This master's rates bring those lines
    // back themselves, so each makes none and answers -1; a master class with such lines of its own reads
    // them here.
    virtual int32_t Reserved747(IStorage*, int32_t, int32_t*, ICopyContext*) { return -1; }
    virtual int32_t Reserved748(IStorage*, int32_t, int32_t*, ICopyContext*) { return -1; }
    virtual int32_t LoadKindHook745(IStorage*, int32_t, int32_t*, ICopyContext*) { return -1; }
    virtual int32_t LoadKindHook746(IStorage*, int32_t, int32_t*, ICopyContext*) { return -1; }
    virtual int32_t Reserved749(IStorage*, int32_t, int32_t*, ICopyContext*) { return -1; }
    virtual int32_t LoadLineOfKind750(IStorage*, int32_t, int32_t*, ICopyContext*) { return -1; }

protected:
    CTransferHooks() = default;
    ~CTransferHooks() = default;
};
