#pragma once

#include "master/base/line_tree.h"
#include "platform/com_object.h"

#include <utility>
#include <vector>

/// The host's view of a master's lines: a snapshot of the line tree, which never sees later changes. A
/// position is the address of an entry of the snapshot, valid while the enumerator lives.
///
/// The snapshot lies in one array in table order, so that a walk over a large table reads its entries one
/// after another; the index by id that finding a line needs is made when a line is first looked for.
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
    int32_t STDMETHODCALLTYPE HasLines() override { return m_entries.empty() ? 0 : 1; }
    int32_t STDMETHODCALLTYPE GetCount() override { return static_cast<int32_t>(m_entries.size()); }

    /// Replaces the snapshot by a copy of `tree`.
    virtual HRESULT SetTree(const CLineTree& tree);

private:
    using Entries = std::vector<LineEntry>;

    HRESULT HandOut(Entries::const_iterator entry, IFormLine** line, LinePosition* position) const;
    /// The line after (or before) the one at a position that this snapshot handed out: E_INVALIDARG for a
    /// position it did not hand out, E_FAIL at the end (or the start).
    HRESULT HandOutNeighbour(LinePosition position, bool forward, IFormLine** line,
                             LinePosition* neighbour) const;
    /// The entry of a position that this snapshot handed out.
    Entries::const_iterator EntryAt(LinePosition position) const;
    /// The entry of the id; end when the snapshot holds none.
    Entries::const_iterator Find(int32_t id);

    Entries m_entries;
    /// Ids with the places of their entries, sorted by id; empty until a line is first looked for.
    std::vector<std::pair<int32_t, std::size_t>> m_byId;
};
