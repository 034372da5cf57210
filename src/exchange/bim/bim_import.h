#pragma once

// Lines for the elements of a building model: an element's naming text, automatic rates and materials
// loaded by their codes, each bound to its element; and the writes of an outside driver into the one field
// that the master maps for a line's kind.

#include "host/exchange_interfaces.h"
#include "host/exchange_objects.h"
#include "platform/com_object.h"

class CExpenseMaster;
struct IFormLine;

class CBimImportMaster final : public ComPart<IBIMImportMaster>
{
public:
    CBimImportMaster(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    // The creating operations put the line before the first total line (at the end without one), store
    // the binding and hand out the new id. A line once made stays, also when a later step fails.

    /// A rate loaded by its code, with the name given; an unknown code keeps the code and unit given.
    HRESULT STDMETHODCALLTYPE CreateAutoRate(IHostText* code, IHostText* name, IHostText* unit,
                                             const BIM_BINDING* binding, int* lineId) override;
    /// The same for a material.
    HRESULT STDMETHODCALLTYPE CreateMaterialByCode(IHostText* code, IHostText* name, IHostText* unit,
                                                   const BIM_BINDING* binding, int* lineId) override;
    /// A text line that names the element; null gives an empty one.
    HRESULT STDMETHODCALLTYPE CreateElementNameLine(LPCWSTR name, const BIM_BINDING* binding,
                                                    int* lineId) override;

    // The writes into the mapped field: E_NOTIMPL for a line whose kind maps to none.

    /// A text that is not empty.
    HRESULT STDMETHODCALLTYPE SetLineFieldText(IFormLine* line, IHostText* text) override;
    /// The field's value takes `value`, a value object: S_OK, or S_FALSE when it does not take it; E_FAIL
    /// when the line has no such field.
    HRESULT STDMETHODCALLTYPE SetLineMappedValue(IFormLine* line, IUnknown* value) override;
    /// Hands `value` to the field's value setter and answers what it did.
    HRESULT STDMETHODCALLTYPE SetLineFieldValue(IUnknown* value, IFormLine* line) override;
    /// The narrow text, the field's state switched off around the write when it was off.
    HRESULT STDMETHODCALLTYPE SetLineFieldString(IFormLine* line, IHostText* text) override;

    /// Each text that the line keeps goes into the text object given for it.
    HRESULT STDMETHODCALLTYPE GetLineBinding(IHostText* texts[3], IFormLine* line) override;
    /// Stores the texts that are not null, in order; a failure stops there.
    HRESULT STDMETHODCALLTYPE SetLineBinding(IFormLine* line, const BIM_BINDING* binding) override;

private:
    CExpenseMaster& m_master;
};

/// What kind of line the host's field map knows a line as: 7 material resource line (also returnable), 2
/// material, 3 machine, 10 machine resource, 1 rate, 4 transport, 5 loading, 6 unloading, 11 labour
/// resource, 12 machinists' labour resource; 0 otherwise.
int32_t GetLineKindCode(CExpenseMaster& master, IFormLine* line);
/// The host field that the master maps the line's kind to; -1 for none.
int32_t GetLineMappedField(CExpenseMaster& master, IFormLine* line);
