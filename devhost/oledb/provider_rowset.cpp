#include "devhost/oledb/provider_rowset.h"

#include "devhost/oledb/cell_conversion.h"
#include "platform/oledb_row_buffer.h"
#include "platform/task_memory.h"

namespace devhost::oledb_provider {

NotifyPoint::NotifyPoint(RowsetObject& rowset) : ComExtend(rowset), m_rowset(rowset) {}

HRESULT NotifyPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = __uuidof(IRowsetNotify);
    return S_OK;
}

HRESULT NotifyPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = ComPtr<IConnectionPointContainer>(&m_rowset).Detach();
    return S_OK;
}

HRESULT NotifyPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    if (const HRESULT failure = m_rowset.Database().Answer(OleDbCall::Advise); FAILED(failure))
        return failure;
    auto notify = QueryAs<IRowsetNotify>(sink);
    if (!notify)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = ++m_lastCookie;
    m_sinks.emplace(*cookie, std::move(notify));
    return S_OK;
}

HRESULT NotifyPoint::Unadvise(DWORD cookie)
{
    return m_sinks.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
}

HRESULT NotifyPoint::EnumConnections(IEnumConnections** connections)
{
    if (connections)
        *connections = nullptr;
    return E_NOTIMPL;
}

std::vector<ComPtr<IRowsetNotify>> NotifyPoint::Sinks() const
{
    std::vector<ComPtr<IRowsetNotify>> sinks;
    for (const auto& [cookie, sink] : m_sinks)
        sinks.push_back(sink);
    return sinks;
}

RowsetObject::RowsetObject(std::shared_ptr<OleDbDatabase> database, ResultRows rows)
    : m_database(std::move(database)), m_rows(std::move(rows))
{
    ++m_database->liveRowsets;
}

RowsetObject::~RowsetObject()
{
    --m_database->liveRowsets;
}

HRESULT RowsetObject::AddRefRows(DBCOUNTITEM count, const HROW[], DBREFCOUNT counts[], DBROWSTATUS statuses[])
{
    for (DBCOUNTITEM i = 0; i < count; ++i) {
        if (counts)
            counts[i] = 1;
        if (statuses)
            statuses[i] = DBROWSTATUS_S_OK;
    }
    return S_OK;
}

const RowsetObject::Accessor* RowsetObject::FindAccessor(HACCESSOR handle) const
{
    const auto found = m_accessors.find(handle);
    return found == m_accessors.end() ? nullptr : &found->second;
}

HRESULT RowsetObject::GetData(HROW row, HACCESSOR handle, void* data)
{
    const Accessor* accessor = FindAccessor(handle);
    if (!accessor)
        return DB_E_BADACCESSORHANDLE;
    if (row == DB_NULL_HROW || row > m_rows.rows.size())
        return DB_E_BADROWHANDLE;
    if (!data)
        return E_INVALIDARG;
    size_t failed = 0;
    for (const DBBINDING& binding : accessor->bindings) {
        const size_t column = binding.iOrdinal - 1;
        const DBSTATUS status = WriteCell(m_rows.columns[column], m_rows.rows[row - 1][column], binding,
                                          static_cast<BYTE*>(data));
        failed += status != DBSTATUS_S_OK && status != DBSTATUS_S_ISNULL && status != DBSTATUS_S_TRUNCATED;
    }
    if (failed == 0)
        return S_OK;
    return failed == accessor->bindings.size() ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

HRESULT RowsetObject::GetNextRows(HCHAPTER, DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained,
                                  HROW** rows)
{
    if (!obtained || !rows)
        return E_INVALIDARG;
    *obtained = 0;
    if (offset < 0)
        return DB_E_CANTSCROLLBACKWARDS;
    if (count < 0)
        return DB_E_CANTFETCHBACKWARDS;
    const size_t start = std::min(m_next + static_cast<size_t>(offset), m_rows.rows.size());
    const size_t taken = std::min(static_cast<size_t>(count), m_rows.rows.size() - start);
    m_next = start + taken;
    if (taken == 0)
        return count == 0 ? S_OK : DB_S_ENDOFROWSET;
    if (!*rows) {
        *rows = static_cast<HROW*>(CoTaskMemAlloc(taken * sizeof(HROW)));
        if (!*rows)
            return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < taken; ++i)
        (*rows)[i] = start + i + 1;
    *obtained = taken;
    return taken < static_cast<size_t>(count) ? DB_S_ENDOFROWSET : S_OK;
}

HRESULT RowsetObject::ReleaseRows(DBCOUNTITEM count, const HROW[], DBROWOPTIONS[], DBREFCOUNT counts[],
                                  DBROWSTATUS statuses[])
{
    for (DBCOUNTITEM i = 0; i < count; ++i) {
        if (counts)
            counts[i] = 0;
        if (statuses)
            statuses[i] = DBROWSTATUS_S_OK;
    }
    return S_OK;
}

HRESULT RowsetObject::RestartPosition(HCHAPTER)
{
    m_next = 0;
    return S_OK;
}

HRESULT RowsetObject::AddRefAccessor(HACCESSOR handle, DBREFCOUNT* count)
{
    const auto found = m_accessors.find(handle);
    if (found == m_accessors.end())
        return DB_E_BADACCESSORHANDLE;
    ++found->second.references;
    if (count)
        *count = found->second.references;
    return S_OK;
}

HRESULT RowsetObject::CreateAccessor(DBACCESSORFLAGS, DBCOUNTITEM count, const DBBINDING bindings[], DBLENGTH,
                                     HACCESSOR* handle, DBBINDSTATUS statuses[])
{
    if (!handle || (count && !bindings))
        return E_INVALIDARG;
    *handle = DB_NULL_HACCESSOR;
    bool bad = false;
    for (DBCOUNTITEM i = 0; i < count; ++i) {
        const bool known = bindings[i].iOrdinal >= 1 && bindings[i].iOrdinal <= m_rows.columns.size();
        bad |= !known;
        if (statuses)
            statuses[i] = known ? DBBINDSTATUS_OK : DBBINDSTATUS_BADORDINAL;
    }
    if (bad)
        return DB_E_ERRORSOCCURRED;
    *handle = ++m_lastAccessor;
    m_accessors[*handle].bindings.assign(bindings, bindings + count);
    return S_OK;
}

HRESULT RowsetObject::GetBindings(HACCESSOR handle, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                  DBBINDING** bindings)
{
    const Accessor* accessor = FindAccessor(handle);
    if (!flags || !count || !bindings)
        return E_INVALIDARG;
    if (!accessor)
        return DB_E_BADACCESSORHANDLE;
    *flags = DBACCESSOR_ROWDATA;
    *count = accessor->bindings.size();
    *bindings = CopyToTaskMemory(std::span<const DBBINDING>(accessor->bindings)).Detach();
    return S_OK;
}

HRESULT RowsetObject::ReleaseAccessor(HACCESSOR handle, DBREFCOUNT* count)
{
    const auto found = m_accessors.find(handle);
    if (found == m_accessors.end())
        return DB_E_BADACCESSORHANDLE;
    const DBREFCOUNT left = --found->second.references;
    if (left == 0)
        m_accessors.erase(found);
    if (count)
        *count = left;
    return S_OK;
}

HRESULT RowsetObject::GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** columns, OLECHAR** strings)
{
    if (!count || !columns || !strings)
        return E_INVALIDARG;
    size_t characters = 0;
    for (const OleDbColumn& column : m_rows.columns)
        characters += column.name.size() + 1;
    TaskPtr<DBCOLUMNINFO> infos = MakeTaskMemory<DBCOLUMNINFO>(m_rows.columns.size());
    TaskPtr<OLECHAR> names = MakeTaskMemory<OLECHAR>(characters);
    OLECHAR* name = names.Get();
    for (size_t i = 0; i < m_rows.columns.size(); ++i) {
        const OleDbColumn& column = m_rows.columns[i];
        std::copy(column.name.begin(), column.name.end(), name);
        DBCOLUMNINFO& info = infos[i];
        info.pwszName = name;
        info.iOrdinal = i + 1;
        info.dwFlags = column.flags | DBCOLUMNFLAGS_MAYBENULL;
        info.ulColumnSize = column.size ? column.size : oledb::FixedTypeSize(column.type);
        info.wType = column.type;
        info.bPrecision = column.precision;
        info.bScale = column.scale;
        info.columnid.eKind = DBKIND_NAME;
        info.columnid.uName.pwszName = name;
        name += column.name.size() + 1;
    }
    *count = m_rows.columns.size();
    *columns = infos.Detach();
    *strings = names.Detach();
    return S_OK;
}

HRESULT RowsetObject::MapColumnIDs(DBORDINAL, const DBID[], DBORDINAL[])
{
    return E_NOTIMPL;
}

HRESULT RowsetObject::DeleteRows(HCHAPTER, DBCOUNTITEM, const HROW[], DBROWSTATUS[])
{
    return E_NOTIMPL;
}

HRESULT RowsetObject::SetData(HROW, HACCESSOR, void*)
{
    return E_NOTIMPL;
}

HRESULT RowsetObject::InsertRow(HCHAPTER, HACCESSOR handle, void* data, HROW* row)
{
    if (row)
        *row = DB_NULL_HROW;
    const Accessor* accessor = FindAccessor(handle);
    if (!accessor)
        return DB_E_BADACCESSORHANDLE;
    if (const HRESULT failure = m_database->Answer(OleDbCall::InsertRow); FAILED(failure))
        return failure;
    OleDbTable* table = m_database->Find(m_rows.table);
    if (!table)
        return DB_E_NOTABLE;

    std::vector<OleDbCell> values(m_rows.columns.size());
    for (const DBBINDING& binding : accessor->bindings) {
        const size_t column = binding.iOrdinal - 1;
        if (ReadCell(m_rows.columns[column], binding, static_cast<const BYTE*>(data), &values[column]) !=
            DBSTATUS_S_OK)
            return DB_E_ERRORSOCCURRED;
    }
    if (const HRESULT answer = AppendRow(*table, values); FAILED(answer))
        return answer;
    m_rows.rows.push_back(std::move(values));
    HROW inserted = m_rows.rows.size();
    if (row)
        *row = inserted;
    for (const ComPtr<IRowsetNotify>& sink : m_notify.Sinks())
        sink->OnRowChange(this, 1, &inserted, DBREASON_ROW_INSERT, DBEVENTPHASE_DIDEVENT, TRUE);
    return S_OK;
}

HRESULT RowsetObject::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (points)
        *points = nullptr;
    return E_NOTIMPL;
}

HRESULT RowsetObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (iid != __uuidof(IRowsetNotify))
        return CONNECT_E_NOCONNECTION;
    *point = ComPtr<IConnectionPoint>(&m_notify).Detach();
    return S_OK;
}

} // namespace devhost::oledb_provider
