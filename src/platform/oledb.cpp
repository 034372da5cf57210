#include "platform/oledb.h"

#include "platform/task_memory.h"

#include <oleauto.h>

namespace oledb {

namespace {

/// Asks a provider's data source not to prompt; one that has no such property is left as it is.
void ForbidPrompting(IUnknown* source)
{
    const auto properties = QueryAs<IDBProperties>(source);
    if (!properties)
        return;
    DBPROP prompt{};
    prompt.dwPropertyID = DBPROP_INIT_PROMPT;
    prompt.dwOptions = DBPROPOPTIONS_OPTIONAL;
    prompt.vValue.vt = VT_I2;
    prompt.vValue.iVal = DBPROMPT_NOPROMPT;
    DBPROPSET set{&prompt, 1, kInitProperties};
    properties->SetProperties(1, &set);
}

} // namespace

HRESULT DataSource::Open(const std::wstring& initString)
{
    Close();
    ComPtr<IDataInitialize> services;
    HRESULT result = CoCreateInstance(kServiceComponents, nullptr, CLSCTX_INPROC_SERVER,
                                      __uuidof(IDataInitialize), services.PutVoid());
    if (FAILED(result))
        return result;

    std::wstring text = initString;
    IUnknown* source = nullptr;
    result =
        services->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text.data(), __uuidof(IDBInitialize), &source);
    const ComPtr<IUnknown> owner = AdoptCom(source);
    if (FAILED(result))
        return result;
    m_initialize = QueryAs<IDBInitialize>(source);
    if (!m_initialize)
        return E_NOINTERFACE;
    ForbidPrompting(source);
    return m_initialize->Initialize();
}

HRESULT Session::Open(const DataSource& source)
{
    Close();
    const auto create = QueryAs<IDBCreateSession>(source.Get());
    if (!create)
        return source.Get() ? E_NOINTERFACE : E_UNEXPECTED;
    ComPtr<IUnknown> session;
    const HRESULT result = create->CreateSession(nullptr, __uuidof(IOpenRowset), session.Put());
    if (SUCCEEDED(result))
        m_session = QueryAs<IOpenRowset>(session);
    return result;
}

HRESULT Session::StartTransaction(ISOLEVEL level, ULONG flags, ITransactionOptions* options,
                                  ULONG* transactionLevel)
{
    const auto local = QueryAs<ITransactionLocal>(m_session);
    if (!local)
        return m_session ? E_NOINTERFACE : E_UNEXPECTED;
    return local->StartTransaction(level, flags, options, transactionLevel);
}

HRESULT Session::Commit(BOOL retaining, DWORD commitFlags, DWORD resourceManagerFlags)
{
    const auto transaction = QueryAs<ITransaction>(m_session);
    if (!transaction)
        return m_session ? E_NOINTERFACE : E_UNEXPECTED;
    return transaction->Commit(retaining, commitFlags, resourceManagerFlags);
}

HRESULT Session::Abort(BOID* reason, BOOL retaining, BOOL async)
{
    const auto transaction = QueryAs<ITransaction>(m_session);
    if (!transaction)
        return m_session ? E_NOINTERFACE : E_UNEXPECTED;
    return transaction->Abort(reason, retaining, async);
}

PropertySet& PropertySet::Add(DBPROPID id, VARIANT value)
{
    DBPROP property{};
    property.dwPropertyID = id;
    property.dwOptions = DBPROPOPTIONS_REQUIRED;
    // No column: DB_NULLID.
    property.colid.eKind = DBKIND_GUID_PROPID;
    property.vValue = value;
    m_properties.push_back(property);
    return *this;
}

PropertySet& PropertySet::Require(DBPROPID id, bool value)
{
    VARIANT variant{};
    variant.vt = VT_BOOL;
    variant.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return Add(id, variant);
}

PropertySet& PropertySet::Require(DBPROPID id, LONG value)
{
    VARIANT variant{};
    variant.vt = VT_I4;
    variant.lVal = value;
    return Add(id, variant);
}

DBPROPSET* PropertySet::Get()
{
    m_view = {m_properties.data(), static_cast<ULONG>(m_properties.size()), m_set};
    return &m_view;
}

void Rowset::Attach(ComPtr<IRowset> rowset)
{
    Close();
    m_rowset = std::move(rowset);
}

void Rowset::ReleaseRow() noexcept
{
    if (m_row != DB_NULL_HROW && m_rowset)
        m_rowset->ReleaseRows(1, &m_row, nullptr, nullptr, nullptr);
    m_row = DB_NULL_HROW;
}

void Rowset::ReleaseAccessor() noexcept
{
    if (m_accessor && m_handle != DB_NULL_HACCESSOR)
        m_accessor->ReleaseAccessor(m_handle, nullptr);
    m_handle = DB_NULL_HACCESSOR;
    m_accessor = nullptr;
    m_buffer.Clear();
}

void Rowset::Close() noexcept
{
    ReleaseRow();
    ReleaseAccessor();
    m_rowset = nullptr;
}

HRESULT Rowset::CreateAccessor(std::vector<BoundColumn> columns)
{
    ReleaseAccessor();
    m_accessor = QueryAs<IAccessor>(m_rowset);
    if (!m_accessor)
        return m_rowset ? E_NOINTERFACE : E_UNEXPECTED;
    m_buffer.Layout(std::move(columns));
    const std::vector<DBBINDING> bindings = m_buffer.Bindings();
    std::vector<DBBINDSTATUS> statuses(bindings.size());
    const HRESULT result = m_accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(),
                                                      m_buffer.Size(), &m_handle, statuses.data());
    if (FAILED(result))
        ReleaseAccessor();
    return result;
}

namespace {

/// The columns of a row set as the provider describes them, bookmarks left out.
class ColumnInfo
{
public:
    explicit ColumnInfo(IRowset* rowset) : m_info(QueryAs<IColumnsInfo>(rowset)) {}

    HRESULT Read()
    {
        if (!m_info)
            return E_NOINTERFACE;
        return m_info->GetColumnInfo(&m_count, m_columns.Put(), m_strings.Put());
    }

    std::span<const DBCOLUMNINFO> Columns() const { return {m_columns.Get(), m_count}; }

    static BoundColumn Describe(const DBCOLUMNINFO& info)
    {
        BoundColumn column;
        column.name = info.pwszName ? info.pwszName : L"";
        column.ordinal = info.iOrdinal;
        column.type = info.wType;
        column.columnType = info.wType;
        column.columnSize = info.ulColumnSize;
        column.precision = info.bPrecision;
        column.scale = info.bScale;
        column.flags = info.dwFlags;
        return column;
    }

private:
    ComPtr<IColumnsInfo> m_info;
    DBORDINAL m_count = 0;
    TaskPtr<DBCOLUMNINFO> m_columns;
    TaskPtr<OLECHAR> m_strings;
};

/// Texts longer than this, or of no fixed size, are bound by reference.
constexpr DBLENGTH kLongestTextByValue = 4000;

void ChooseDynamicBinding(BoundColumn& column)
{
    const bool isText = column.type == DBTYPE_STR || column.type == DBTYPE_WSTR;
    const bool isLong = (column.flags & DBCOLUMNFLAGS_ISLONG) || column.columnSize > kLongestTextByValue;
    if (column.type == DBTYPE_BYTES || (isText && isLong)) {
        column.type |= DBTYPE_BYREF;
        column.maxLength = sizeof(void*);
    } else if (column.type == DBTYPE_STR) {
        column.maxLength = column.columnSize + 1;
    } else if (column.type == DBTYPE_WSTR) {
        column.maxLength = (column.columnSize + 1) * sizeof(wchar_t);
    } else if (FixedTypeSize(column.type) == 0) {
        column.maxLength = std::max<DBLENGTH>(column.columnSize, 1);
    }
}

} // namespace

HRESULT Rowset::BindAllColumns()
{
    ColumnInfo info(m_rowset.Get());
    if (const HRESULT result = info.Read(); FAILED(result))
        return result;
    std::vector<BoundColumn> columns;
    for (const DBCOLUMNINFO& each : info.Columns()) {
        if (each.iOrdinal == 0)
            continue;
        BoundColumn column = ColumnInfo::Describe(each);
        ChooseDynamicBinding(column);
        columns.push_back(std::move(column));
    }
    return CreateAccessor(std::move(columns));
}

HRESULT Rowset::Bind(std::span<const ColumnBinding> wanted)
{
    ColumnInfo info(m_rowset.Get());
    if (const HRESULT result = info.Read(); FAILED(result))
        return result;
    std::vector<BoundColumn> columns;
    for (const ColumnBinding& binding : wanted) {
        BoundColumn column;
        for (const DBCOLUMNINFO& each : info.Columns()) {
            if (each.iOrdinal == binding.ordinal)
                column = ColumnInfo::Describe(each);
        }
        column.ordinal = binding.ordinal;
        column.type = binding.type;
        column.maxLength = binding.type & DBTYPE_BYREF ? sizeof(void*) : binding.maxLength;
        columns.push_back(std::move(column));
    }
    return CreateAccessor(std::move(columns));
}

HRESULT Rowset::MoveFirst()
{
    if (!m_rowset)
        return E_UNEXPECTED;
    ReleaseRow();
    if (const HRESULT result = m_rowset->RestartPosition(DB_NULL_HCHAPTER); FAILED(result))
        return result;
    return MoveNext(0);
}

HRESULT Rowset::MoveNext(DBROWOFFSET skip)
{
    if (!m_rowset)
        return E_UNEXPECTED;
    ReleaseRow();
    // What no row fills reads as absent, not as the row before.
    m_buffer.Empty();
    DBCOUNTITEM obtained = 0;
    HROW* rows = &m_row;
    const HRESULT result = m_rowset->GetNextRows(DB_NULL_HCHAPTER, skip, 1, &obtained, &rows);
    if (FAILED(result))
        return result;
    if (obtained == 0) {
        m_row = DB_NULL_HROW;
        return DB_S_ENDOFROWSET;
    }
    if (m_handle == DB_NULL_HACCESSOR)
        return S_OK;
    const HRESULT read = m_rowset->GetData(m_row, m_handle, m_buffer.Data());
    return FAILED(read) ? read : S_OK;
}

HRESULT Rowset::Insert()
{
    const auto change = QueryAs<IRowsetChange>(m_rowset);
    if (!change)
        return m_rowset ? E_NOINTERFACE : E_UNEXPECTED;
    HROW row = DB_NULL_HROW;
    const HRESULT result = change->InsertRow(DB_NULL_HCHAPTER, m_handle, m_buffer.Data(), &row);
    if (row != DB_NULL_HROW)
        m_rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    return result;
}

HRESULT Command::Open(IOpenRowset* session, const std::wstring& text, PropertySet* properties,
                      DBROWCOUNT* rowsAffected, const GUID& dialect, RowsetRequest request)
{
    Close();
    const auto create = QueryAs<IDBCreateCommand>(session);
    if (!create)
        return session ? E_NOINTERFACE : E_UNEXPECTED;
    ComPtr<IUnknown> command;
    HRESULT result = create->CreateCommand(nullptr, __uuidof(ICommandText), command.Put());
    if (FAILED(result))
        return result;
    m_command = QueryAs<ICommandText>(command);
    if (!m_command)
        return E_NOINTERFACE;
    if (FAILED(result = m_command->SetCommandText(dialect, text.c_str())))
        return result;
    if (properties) {
        const auto commandProperties = QueryAs<ICommandProperties>(m_command);
        if (!commandProperties)
            return E_NOINTERFACE;
        if (FAILED(result = commandProperties->SetProperties(1, properties->Get())))
            return result;
    }

    const IID& wanted = request == RowsetRequest::None ? IID_NULL : __uuidof(IRowset);
    ComPtr<IUnknown> rows;
    result = m_command->Execute(nullptr, wanted, nullptr, rowsAffected, rows.Put());
    if (FAILED(result) || !rows)
        return result;
    m_rows.Attach(QueryAs<IRowset>(rows));
    if (request == RowsetRequest::AllColumns) {
        if (const HRESULT bound = m_rows.BindAllColumns(); FAILED(bound))
            return bound;
    }
    return result;
}

void Command::Close() noexcept
{
    m_rows.Close();
    m_command = nullptr;
}

} // namespace oledb
