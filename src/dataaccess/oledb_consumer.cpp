#include "dataaccess/oledb_consumer.h"

#include "dataaccess/oledb_rowset.h"
#include "dataaccess/transaction_kinds.h"

namespace {

constexpr char kConnectionString[] = "CONNECTIONSTRING";
constexpr char kAutoCommit[] = "AUTOCOMMIT";
constexpr char kMode[] = "MODE";
constexpr char kType[] = "TYPE";

} // namespace

CDBDataConsumer_OLEDB::CDBDataConsumer_OLEDB() : m_properties{{kConnectionString, {}}} {}

void CDBDataConsumer_OLEDB::FinalRelease() noexcept
{
    Disconnect();
}

HRESULT CDBDataConsumer_OLEDB::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_FAIL;
    *classId = CLSID_OLEDBConsumer;
    return S_OK;
}

HRESULT CDBDataConsumer_OLEDB::SetProperty(const char* name, const char* value)
{
    if (!name || !value)
        return E_POINTER;
    return ComBoundary([&] {
        std::string* stored = m_properties.Find(name);
        if (!stored)
            return E_INVALIDARG;
        *stored = ToUpperCp1251(value);
        return S_OK;
    });
}

HRESULT CDBDataConsumer_OLEDB::GetProperty(const char* name, std::string* value)
{
    return m_properties.CopyTo(name, value);
}

HRESULT CDBDataConsumer_OLEDB::Connect()
{
    return ComBoundary([&] {
        m_source.Close();
        ThrowIfFailed(m_source.Open(ToWide(m_properties.At(kConnectionString))));
    });
}

HRESULT CDBDataConsumer_OLEDB::CreateDatabase()
{
    return E_NOTIMPL;
}

HRESULT CDBDataConsumer_OLEDB::Disconnect()
{
    m_source.Close();
    return S_OK;
}

HRESULT CDBDataConsumer_OLEDB::Clone(IDBDataConsumer** clone)
{
    if (!clone)
        return E_POINTER;
    return ComBoundary([&] {
        const auto copy = MakeCom<CDBDataConsumer_OLEDB>();
        copy->m_properties = m_properties;
        if (const HRESULT connected = copy->Connect(); FAILED(connected))
            return connected;
        *clone = ComPtr<IDBDataConsumer>(copy).Detach();
        return S_OK;
    });
}

HRESULT CDBDataConsumer_OLEDB::CreateTransaction(int32_t type, int32_t mode, bool autoCommit,
                                                 IDBTransaction** transaction)
{
    if (!transaction)
        return E_POINTER;
    return ComBoundary([&] {
        if (!m_source.Get())
            throw ECOMError(E_FAIL, L"Нет связи с базой! [DBLib]");
        const auto started = MakeCom<CDBTransaction_OLEDB>();
        started->Start(*this, type, mode, autoCommit);
        *transaction = ComPtr<IDBTransaction>(started).Detach();
    });
}

CDBTransaction_OLEDB::CDBTransaction_OLEDB() : m_properties{{kAutoCommit, 0}, {kMode, 0}, {kType, 0}} {}

void CDBTransaction_OLEDB::FinalRelease() noexcept
{
    // The provider decides what becomes of a transaction that is still open.
    m_session.Close();
    m_consumer = nullptr;
}

void CDBTransaction_OLEDB::Start(CDBDataConsumer_OLEDB& consumer, int32_t type, int32_t mode, bool autoCommit)
{
    ThrowIfFailed(m_session.Open(consumer.DataSource()));
    ThrowIfFailed(m_session.StartTransaction(TransactionKindOf(type).oledbIsolation));
    m_consumer = static_cast<IDBDataConsumer*>(&consumer);
    m_properties.At(kAutoCommit) = autoCommit ? 1 : 0;
    m_properties.At(kMode) = mode;
    m_properties.At(kType) = type;
}

HRESULT CDBTransaction_OLEDB::Execute(const char* sql, IDBRowset** rowset, int32_t* rowCount, const char*,
                                      IDBExecuteObserver*)
{
    if (!sql)
        return E_POINTER;
    return ComBoundary([&] {
        if (rowset) {
            const auto rows = MakeCom<CDBRowset_OLEDB>();
            if (const HRESULT opened = rows->Open(sql, *this, rowCount); FAILED(opened))
                return opened;
            *rowset = ComPtr<IDBRowset>(rows).Detach();
            return S_OK;
        }
        oledb::Command command;
        ThrowIfFailed(command.Open(m_session.Get(), ToWide(sql), nullptr, nullptr, oledb::kDefaultDialect,
                                   oledb::RowsetRequest::None));
        return S_OK;
    });
}

HRESULT CDBTransaction_OLEDB::Rollback()
{
    return ComBoundary([&] { ThrowIfFailed(m_session.Abort(nullptr, FALSE, FALSE)); });
}

HRESULT CDBTransaction_OLEDB::Commit(bool end)
{
    return ComBoundary([&] { ThrowIfFailed(m_session.Commit(end ? FALSE : TRUE, XACTTC_SYNC, 0)); });
}

HRESULT CDBTransaction_OLEDB::SetProperty(const char* name, int32_t value)
{
    return m_properties.Store(name, value);
}

int32_t CDBTransaction_OLEDB::GetProperty(const char* name)
{
    return m_properties.ValueOr(name, 0);
}

HRESULT CDBTransaction_OLEDB::GetDataConsumer(IDBDataConsumer** consumer)
{
    if (!consumer)
        return E_POINTER;
    if (!m_consumer)
        return E_FAIL;
    *consumer = ComPtr<IDBDataConsumer>(m_consumer).Detach();
    return S_OK;
}

HRESULT CDBTransaction_OLEDB::GetQueryInfo(IDBQueryInfo**)
{
    return E_NOTIMPL;
}
