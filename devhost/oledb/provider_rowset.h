#pragma once

#include "devhost/oledb/execution.h"
#include "platform/com_object.h"
#include "platform/oledb_ids.h"

#include <map>
#include <memory>

namespace devhost::oledb_provider {

class RowsetObject;

/// The row set's point for IRowsetNotify sinks; it lives and dies with its row set.
class NotifyPoint : public ComPart<IConnectionPoint>
{
public:
    explicit NotifyPoint(RowsetObject& rowset);

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

    /// The sinks in the order they came, as references: one may leave while it is told.
    std::vector<ComPtr<IRowsetNotify>> Sinks() const;

private:
    RowsetObject& m_rowset;
    std::map<DWORD, ComPtr<IRowsetNotify>> m_sinks;
    DWORD m_lastCookie = 0;
};

/// A forward-only snapshot of rows; rows inserted through it go into its table too.
class RowsetObject
    : public ComObject<IRowset, IAccessor, IColumnsInfo, IRowsetChange, IConnectionPointContainer>
{
public:
    RowsetObject(std::shared_ptr<OleDbDatabase> database, ResultRows rows);
    ~RowsetObject() override;

    OleDbDatabase& Database() { return *m_database; }

    // IRowset
    HRESULT STDMETHODCALLTYPE AddRefRows(DBCOUNTITEM count, const HROW rows[], DBREFCOUNT counts[],
                                         DBROWSTATUS statuses[]) override;
    HRESULT STDMETHODCALLTYPE GetData(HROW row, HACCESSOR accessor, void* data) override;
    HRESULT STDMETHODCALLTYPE GetNextRows(HCHAPTER chapter, DBROWOFFSET offset, DBROWCOUNT count,
                                          DBCOUNTITEM* obtained, HROW** rows) override;
    HRESULT STDMETHODCALLTYPE ReleaseRows(DBCOUNTITEM count, const HROW rows[], DBROWOPTIONS options[],
                                          DBREFCOUNT counts[], DBROWSTATUS statuses[]) override;
    HRESULT STDMETHODCALLTYPE RestartPosition(HCHAPTER chapter) override;

    // IAccessor
    HRESULT STDMETHODCALLTYPE AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* count) override;
    HRESULT STDMETHODCALLTYPE CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM count,
                                             const DBBINDING bindings[], DBLENGTH rowSize,
                                             HACCESSOR* accessor, DBBINDSTATUS statuses[]) override;
    HRESULT STDMETHODCALLTYPE GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                          DBBINDING** bindings) override;
    HRESULT STDMETHODCALLTYPE ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* count) override;

    // IColumnsInfo
    HRESULT STDMETHODCALLTYPE GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** columns,
                                            OLECHAR** strings) override;
    HRESULT STDMETHODCALLTYPE MapColumnIDs(DBORDINAL count, const DBID ids[], DBORDINAL ordinals[]) override;

    // IRowsetChange
    HRESULT STDMETHODCALLTYPE DeleteRows(HCHAPTER chapter, DBCOUNTITEM count, const HROW rows[],
                                         DBROWSTATUS statuses[]) override;
    HRESULT STDMETHODCALLTYPE SetData(HROW row, HACCESSOR accessor, void* data) override;
    HRESULT STDMETHODCALLTYPE InsertRow(HCHAPTER chapter, HACCESSOR accessor, void* data, HROW* row) override;

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

private:
    struct Accessor
    {
        std::vector<DBBINDING> bindings;
        DBREFCOUNT references = 1;
    };

    const Accessor* FindAccessor(HACCESSOR handle) const;

    std::shared_ptr<OleDbDatabase> m_database;
    ResultRows m_rows;
    size_t m_next = 0;
    std::map<HACCESSOR, Accessor> m_accessors;
    HACCESSOR m_lastAccessor = 0;
    NotifyPoint m_notify{*this};
};

} // namespace devhost::oledb_provider
