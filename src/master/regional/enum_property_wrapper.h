#pragma once

// A list-valued master property shown with some of its items relabelled. The wrapper stands in front of the
// host's value object: what reports an item's text, or finds an item by its text, asks the wrapper's own
// associations first; everything else goes to the wrapped object as it is. The associations are no part of
// the value: a saved and reloaded value carries the wrapped object's state alone.

#include "host/host_values.h"
#include "platform/com_object.h"

#include <objidl.h>

#include <cstdint>
#include <map>

/// How one item of the list is shown: `iKey` and `iValue` replace the wrapped item's key and value unless
/// they are -1; `text` replaces its caption.
struct CELL_ASSOCIATION
{
    int32_t iKey = -1;
    ComPtr<IHostText> text;
    int32_t iValue = -1;
};

/// An association that shows an item with the caption `text` (held with a reference), and the key and
/// value given.
void MakeCellAssociationEntry(CELL_ASSOCIATION& entry, IHostText* text, int32_t key, int32_t value);

class CMskEnumPropertyWrapper final
    : public ComObject<IQVCellData, IQVEnumCellAssociation, WithBases<IPersistStream, IPersist>>
{
public:
    // IQVCellData. The integer of a list is the key of its current item.
    HRESULT STDMETHODCALLTYPE SetInt(int32_t value) override;
    HRESULT STDMETHODCALLTYPE SetDouble(double value) override;
    HRESULT STDMETHODCALLTYPE SetText(const wchar_t* text) override;
    /// An item whose association has this caption is chosen by its key; another text goes to the wrapped
    /// list.
    HRESULT STDMETHODCALLTYPE SetFromText(IHostText* text) override;
    HRESULT STDMETHODCALLTYPE SetStringAlt(const wchar_t* text) override;
    int32_t STDMETHODCALLTYPE GetInt() override;
    double STDMETHODCALLTYPE GetDouble() override;
    double STDMETHODCALLTYPE GetDoubleAt(int32_t index) override;
    /// The caption of the current item, relabelled when it has an association.
    HRESULT STDMETHODCALLTYPE GetText(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetTextString(BSTR* text) override;
    int32_t STDMETHODCALLTYPE GetKind() override;
    /// A wrapper of the wrapped object's clone, with copies of the associations.
    HRESULT STDMETHODCALLTYPE Clone(IQVCellData** copy) override;
    HRESULT STDMETHODCALLTYPE Assign(IQVCellData* source) override;
    HRESULT STDMETHODCALLTYPE UnusedSlot16() override;
    HRESULT STDMETHODCALLTYPE UnusedSlot17() override;
    HRESULT STDMETHODCALLTYPE UnusedSlot18() override;
    /// Taken and ignored: the wrapped object keeps its own rounding.
    HRESULT STDMETHODCALLTYPE SetRounder(IRoundingService* rounder) override;

    // IQVEnumCellAssociation; E_NOINTERFACE (and a count of 0) when the wrapped object has no list.
    /// Forgets the associations too.
    HRESULT STDMETHODCALLTYPE Clear() override;
    HRESULT STDMETHODCALLTYPE AddItem(int32_t key, IHostText* caption, int32_t value) override;
    int32_t STDMETHODCALLTYPE GetCount() override;
    HRESULT STDMETHODCALLTYPE GetItem(int32_t index, int32_t* key, IHostText** caption,
                                      int32_t* value) override;

    // IPersistStream, the wrapped object's; E_NOINTERFACE when it cannot be saved.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

    /// Wraps `value`; E_INVALIDARG for null.
    HRESULT SetWrappedObject(IQVCellData* value);
    /// Shows the item of `key` as `association` says, in place of an earlier association of that key;
    /// E_INVALIDARG for a null association or one without a text.
    HRESULT SetCellAssociation(int32_t key, const CELL_ASSOCIATION* association);

private:
    const CELL_ASSOCIATION* AssociationOf(int32_t key) const;

    ComPtr<IQVEnumCellAssociation> m_list;
    ComPtr<IPersistStream> m_persist;
    ComPtr<IQVCellData> m_value;
    std::map<int32_t, CELL_ASSOCIATION> m_associations;
};
