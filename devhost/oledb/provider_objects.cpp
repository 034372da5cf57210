#include "devhost/oledb/provider_objects.h"

#include "devhost/oledb/execution.h"
#include "devhost/oledb/provider_rowset.h"
#include "platform/automation.h"
#include "platform/task_memory.h"

#include <cwctype>

namespace devhost::oledb_provider {

namespace {

std::wstring TextOfValue(const VARIANT& value)
{
    Variant text;
    if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)))
        return {};
    return std::wstring(text.bstrVal, SysStringLen(text.bstrVal));
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

HRESULT NoProperties(ULONG* setCount, DBPROPSET** sets)
{
    if (!setCount || !sets)
        return E_INVALIDARG;
    *setCount = 0;
    *sets = nullptr;
    return S_OK;
}

class CommandObject : public ComObject<WithBases<ICommandText, ICommand>, ICommandProperties>
{
public:
    CommandObject(std::shared_ptr<OleDbDatabase> database, IUnknown* session)
        : m_database(std::move(database)), m_session(session)
    {
    }

    HRESULT STDMETHODCALLTYPE Cancel() override { return DB_E_CANTCANCEL; }

    HRESULT STDMETHODCALLTYPE Execute(IUnknown* outer, REFIID iid, DBPARAMS*, DBROWCOUNT* affected,
                                      IUnknown** rowset) override
    {
        if (rowset)
            *rowset = nullptr;
        if (outer)
            return DB_E_NOAGGREGATION;
        if (m_text.empty())
            return DB_E_NOCOMMAND;
        return ComBoundary([&] {
            m_database->commandProperties = m_properties;
            std::optional<ResultRows> rows;
            const HRESULT answer = ExecuteText(*m_database, m_text, &rows, affected);
            if (FAILED(answer) || !rows || iid == IID_NULL || !rowset)
                return answer;
            return MakeCom<RowsetObject>(m_database, std::move(*rows))
                ->QueryInterface(iid, reinterpret_cast<void**>(rowset));
        });
    }

    HRESULT STDMETHODCALLTYPE GetDBSession(REFIID iid, IUnknown** session) override
    {
        if (!session)
            return E_INVALIDARG;
        return m_session->QueryInterface(iid, reinterpret_cast<void**>(session));
    }

    HRESULT STDMETHODCALLTYPE GetCommandText(GUID* dialect, LPOLESTR* text) override
    {
        if (!text)
            return E_INVALIDARG;
        if (dialect)
            *dialect = oledb::kDefaultDialect;
        *text = nullptr;
        if (m_text.empty())
            return DB_E_NOCOMMAND;
        return ComBoundary([&] { *text = CopyToTaskString(m_text).Detach(); });
    }

    HRESULT STDMETHODCALLTYPE SetCommandText(REFGUID, LPCOLESTR text) override
    {
        m_text = text ? text : L"";
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetProperties(ULONG, const DBPROPIDSET[], ULONG* setCount,
                                            DBPROPSET** sets) override
    {
        return NoProperties(setCount, sets);
    }

    HRESULT STDMETHODCALLTYPE SetProperties(ULONG count, DBPROPSET sets[]) override
    {
        for (ULONG set = 0; set < count; ++set) {
            for (ULONG i = 0; i < sets[set].cProperties; ++i) {
                DBPROP& property = sets[set].rgProperties[i];
                const VARIANT& value = property.vValue;
                m_properties[property.dwPropertyID] = value.vt == VT_BOOL ? value.boolVal : value.lVal;
                property.dwStatus = DBPROPSTATUS_OK;
            }
        }
        return S_OK;
    }

private:
    std::shared_ptr<OleDbDatabase> m_database;
    ComPtr<IUnknown> m_session;
    std::wstring m_text;
    std::map<DBPROPID, LONG> m_properties;
};

class SessionObject
    : public ComObject<IOpenRowset, IDBCreateCommand, WithBases<ITransactionLocal, ITransaction>,
                       IGetDataSource, ISessionProperties>
{
public:
    SessionObject(std::shared_ptr<OleDbDatabase> database, IUnknown* dataSource)
        : m_database(std::move(database)), m_dataSource(dataSource)
    {
        ++m_database->liveSessions;
    }

    ~SessionObject() override { --m_database->liveSessions; }

    HRESULT STDMETHODCALLTYPE OpenRowset(IUnknown* outer, DBID* table, DBID*, REFIID iid, ULONG, DBPROPSET[],
                                         IUnknown** rowset) override
    {
        if (rowset)
            *rowset = nullptr;
        if (outer)
            return DB_E_NOAGGREGATION;
        if (!table || table->eKind != DBKIND_NAME || !table->uName.pwszName)
            return DB_E_NOTABLE;
        const OleDbTable* found = m_database->Find(table->uName.pwszName);
        if (!found)
            return DB_E_NOTABLE;
        if (!rowset || iid == IID_NULL)
            return S_OK;
        return ComBoundary([&] {
            return MakeCom<RowsetObject>(m_database, ResultRows{found->name, found->columns, found->rows})
                ->QueryInterface(iid, reinterpret_cast<void**>(rowset));
        });
    }

    HRESULT STDMETHODCALLTYPE CreateCommand(IUnknown* outer, REFIID iid, IUnknown** command) override
    {
        if (!command)
            return E_INVALIDARG;
        *command = nullptr;
        if (outer)
            return DB_E_NOAGGREGATION;
        return ComBoundary([&] {
            return MakeCom<CommandObject>(m_database, static_cast<IOpenRowset*>(this))
                ->QueryInterface(iid, reinterpret_cast<void**>(command));
        });
    }

    HRESULT STDMETHODCALLTYPE StartTransaction(ISOLEVEL level, ULONG, ITransactionOptions*,
                                               ULONG* transactionLevel) override
    {
        if (m_active)
            return XACT_E_XTIONEXISTS;
        if (const HRESULT failure = m_database->Answer(OleDbCall::StartTransaction); FAILED(failure))
            return failure;
        return ComBoundary([&] {
            m_database->transactions.push_back(L"start " + std::to_wstring(level));
            m_undo = m_database->tables;
            m_active = true;
            if (transactionLevel)
                *transactionLevel = 1;
        });
    }

    HRESULT STDMETHODCALLTYPE Commit(BOOL retaining, DWORD, DWORD) override
    {
        if (!m_active)
            return XACT_E_NOTRANSACTION;
        if (const HRESULT failure = m_database->Answer(OleDbCall::Commit); FAILED(failure))
            return failure;
        return ComBoundary([&] {
            m_database->transactions.push_back(retaining ? L"commit retaining" : L"commit");
            m_undo = m_database->tables;
            m_active = retaining != FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE Abort(BOID*, BOOL retaining, BOOL) override
    {
        if (!m_active)
            return XACT_E_NOTRANSACTION;
        if (const HRESULT failure = m_database->Answer(OleDbCall::Abort); FAILED(failure))
            return failure;
        return ComBoundary([&] {
            m_database->transactions.push_back(retaining ? L"abort retaining" : L"abort");
            m_database->tables = m_undo;
            m_active = retaining != FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE GetTransactionInfo(XACTTRANSINFO* info) override
    {
        if (!info)
            return E_INVALIDARG;
        *info = {};
        return m_active ? S_OK : XACT_E_NOTRANSACTION;
    }

    HRESULT STDMETHODCALLTYPE GetOptionsObject(ITransactionOptions** options) override
    {
        if (options)
            *options = nullptr;
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE GetDataSource(REFIID iid, IUnknown** dataSource) override
    {
        if (!dataSource)
            return E_INVALIDARG;
        return m_dataSource->QueryInterface(iid, reinterpret_cast<void**>(dataSource));
    }

    HRESULT STDMETHODCALLTYPE GetProperties(ULONG, const DBPROPIDSET[], ULONG* setCount,
                                            DBPROPSET** sets) override
    {
        return NoProperties(setCount, sets);
    }

    HRESULT STDMETHODCALLTYPE SetProperties(ULONG, DBPROPSET[]) override { return S_OK; }

private:
    std::shared_ptr<OleDbDatabase> m_database;
    ComPtr<IUnknown> m_dataSource;
    bool m_active = false;
    std::vector<OleDbTable> m_undo;
};

} // namespace

DataSourceObject::DataSourceObject(std::shared_ptr<OleDbDatabase> database) : m_database(std::move(database))
{
    ++m_database->liveDataSources;
}

DataSourceObject::~DataSourceObject()
{
    --m_database->liveDataSources;
}

HRESULT DataSourceObject::Initialize()
{
    if (m_initialized)
        return DB_E_ALREADYINITIALIZED;
    if (const HRESULT failure = m_database->Answer(OleDbCall::Initialize); FAILED(failure))
        return failure;
    if (!EqualNoCase(m_dataSource, m_database->name))
        return DB_SEC_E_AUTH_FAILED;
    m_initialized = true;
    return S_OK;
}

HRESULT DataSourceObject::Uninitialize()
{
    m_initialized = false;
    return S_OK;
}

HRESULT DataSourceObject::GetProperties(ULONG, const DBPROPIDSET[], ULONG* setCount, DBPROPSET** sets)
{
    return NoProperties(setCount, sets);
}

HRESULT DataSourceObject::GetPropertyInfo(ULONG, const DBPROPIDSET[], ULONG* setCount, DBPROPINFOSET** sets,
                                          OLECHAR** descriptions)
{
    if (descriptions)
        *descriptions = nullptr;
    if (setCount)
        *setCount = 0;
    if (sets)
        *sets = nullptr;
    return E_NOTIMPL;
}

HRESULT DataSourceObject::SetProperties(ULONG count, DBPROPSET sets[])
{
    return ComBoundary([&] {
        for (ULONG set = 0; set < count; ++set) {
            for (ULONG i = 0; i < sets[set].cProperties; ++i) {
                DBPROP& property = sets[set].rgProperties[i];
                const std::wstring text = TextOfValue(property.vValue);
                m_database->initProperties[property.dwPropertyID] = text;
                if (property.dwPropertyID == DBPROP_INIT_DATASOURCE)
                    m_dataSource = text;
                property.dwStatus = DBPROPSTATUS_OK;
            }
        }
    });
}

HRESULT DataSourceObject::CreateSession(IUnknown* outer, REFIID iid, IUnknown** session)
{
    if (!session)
        return E_INVALIDARG;
    *session = nullptr;
    if (outer)
        return DB_E_NOAGGREGATION;
    if (!m_initialized)
        return E_UNEXPECTED;
    if (const HRESULT failure = m_database->Answer(OleDbCall::CreateSession); FAILED(failure))
        return failure;
    return ComBoundary([&] {
        return MakeCom<SessionObject>(m_database, static_cast<IDBInitialize*>(this))
            ->QueryInterface(iid, reinterpret_cast<void**>(session));
    });
}

HRESULT DataSourceObject::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_POINTER;
    *classId = kProviderClassId;
    return S_OK;
}

} // namespace devhost::oledb_provider
