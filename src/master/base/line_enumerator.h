#pragma once

#include "master/base/line_tree.h"
#include "platform/com_object.h"

/// The host's view of a master's lines: a snapshot of the line tree, which never sees later changes. A
/// position is the address of an entry of the snapshot, valid while the enumerator lives.
class CEnumLines : public ComObject<IEnumLines, ErrorInfoFor<IEnumLines>>
{
public:
    /// A new enumerator over a copy of the tree.
    static ComPtr<IEnumLines> Create(const CLineTree& tree);

    HRESULT STDMETHODCALLTYPE GetLineIds(LineIdArray* ids) override;
    HRESULT STDMETHODCALLTYPE GetLineById(int32_t id, IFormLine** line, LinePosition* position) override;
    HRESULT STDMETHODCALLTYPE First(IFormLine** line, LinePosition* position) override;
    HRESULT STDMETHODCALLTYPE Last(IFormLine** line, LinePosition* position) override;
    HRESULT STDMETHODCALLTYPE Next(LinePosition position, IFormLine** line, LinePosition* next) override;
    HRESULT STDMETHODCALLTYPE Prev(LinePosition position, IFormLine** line, LinePosition* previous) override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumLines** copy) override;
    int32_t STDMETHODCALLTYPE HasLines() override { return m_tree.empty() ? 0 : 1; }
    int32_t STDMETHODCALLTYPE GetCount() override { return static_cast<int32_t>(m_tree.size()); }

    /// Replaces the snapshot by a copy of `tree`.
    virtual HRESULT SetTree(const CLineTree& tree);

private:
    HRESULT HandOut(CLineTree::iterator entry, IFormLine** line, LinePosition* position) const;
    CLineTree::iterator EntryAt(LinePosition position) const;

    CLineTree m_tree;
};
