#include "dataaccess/fb_transaction.h"

#include "dataaccess/fb_support.h"
#include "dataaccess/fb_query_info.h"
#include "dataaccess/fb_rowset.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr char kAutoCommit[] = "AUTOCOMMIT";
constexpr char kType[] = "TYPE";
constexpr char kMode[] = "MODE";

/// The tags of DBQueryParam here: the client layer's codes of the value kinds.
namespace ParamTag {
constexpr int32_t Object = 1;
constexpr int32_t Text = 5;
constexpr int32_t Int16 = 6;
constexpr int32_t Int32 = 7;
constexpr int32_t Int64 = 8;
constexpr int32_t Float = 9;
constexpr int32_t Double = 10;
} // namespace ParamTag

/// Blobs are written in pieces of this size.
constexpr ULONG kBlobPiece = 80;

/// Tells the observer that Execute has finished, however it finishes.
class ObserverScope
{
public:
    ObserverScope(IDBExecuteObserver* observer, const char* sql, IDBTransaction* transaction)
    {
        if (!observer)
            return;
        observer->SetStatement(sql, transaction);
        if (SUCCEEDED(observer->Begin()))
            m_observer = observer;
    }
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;
    ~ObserverScope()
    {
        if (m_observer)
            m_observer->End();
    }

private:
    ComPtr<IDBExecuteObserver> m_observer;
};

/// A blob with the stream's bytes, read to its end. A failed read discards the blob and throws, so that
/// no cut value is stored.
FbAccess::BlobRef BlobFromStream(IStream& stream, const FbAccess::StatementRef& statement)
{
    const FbAccess::BlobRef blob =
        FbAccess::BlobFactory(statement->DatabasePtr(), statement->TransactionPtr());
    blob->Create();
    std::array<char, kBlobPiece> piece{};
    for (;;) {
        ULONG read = 0;
        if (const HRESULT result = stream.Read(piece.data(), kBlobPiece, &read); FAILED(result)) {
            blob->Cancel();
            CheckResultWithErrorInfo(result, &stream, IID_IStream);
        }
        if (read == 0)
            break;
        blob->Write(piece.data(), static_cast<int32_t>(std::min(read, kBlobPiece)));
    }
    blob->Close();
    return blob;
}

/// Where each stream among the parameters stands before an execution reads it. A failed execution keeps its
/// parameters for another try, and puts the streams back, so that the try does not store what was left.
class StreamStarts
{
public:
    explicit StreamStarts(const std::map<int32_t, DBQueryParam>& params)
    {
        for (const auto& [index, param] : params) {
            if (param.type != ParamTag::Object)
                continue;
            ULARGE_INTEGER start{};
            if (auto stream = QueryAs<IStream>(param.objectValue);
                stream && SUCCEEDED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &start)))
                m_starts.emplace_back(std::move(stream), start);
        }
    }

    void Restore() const noexcept
    {
        for (const auto& [stream, start] : m_starts) {
            LARGE_INTEGER position{};
            position.QuadPart = static_cast<LONGLONG>(start.QuadPart);
            stream->Seek(position, STREAM_SEEK_SET, nullptr);
        }
    }

private:
    std::vector<std::pair<ComPtr<IStream>, ULARGE_INTEGER>> m_starts;
};

} // namespace

CDBTransaction_FB::CDBTransaction_FB(FbAccess::DatabaseRef database, FbAccess::TransactionRef transaction,
                                     ComPtr<IDBDataConsumer> owner, Kind kind)
    : m_properties{{kAutoCommit, kind.autoCommit ? 1 : 0}, {kType, kind.type}, {kMode, kind.mode}},
      m_database(std::move(database)), m_transaction(std::move(transaction)), m_owner(std::move(owner))
{
}

void CDBTransaction_FB::FinalRelease() noexcept
{
    // A transaction that was committed already has nothing left to commit.
    if (m_properties.ValueOr(kAutoCommit, 0) != 0 && m_transaction && m_transaction->Started())
        Commit(false);
}

FbAccess::ITransaction& CDBTransaction_FB::RequireTransaction() const
{
    if (!m_transaction)
        throw ECOMError(E_FAIL, L"Нет связи с транзакцией! [DBLib]");
    return *m_transaction;
}

HRESULT CDBTransaction_FB::Execute(const char* sql, IDBRowset** rowset, int32_t* rowCount,
                                   const char* cursorName, IDBExecuteObserver* observer)
{
    return FbBoundary([&] {
        if (!sql)
            return E_POINTER;
        if (!m_database)
            throw ECOMError(E_FAIL, L"TZ Firebird provider: Не создано соединение с базой!");
        if (!m_database->Connected())
            throw ECOMError(E_FAIL, L"TZ Firebird provider: Не выполнено соединение с базой!");
        if (rowset)
            return OpenRowset(sql, rowset, rowCount, cursorName, observer);
        ExecuteAtOnce(sql);
        return S_OK;
    });
}

HRESULT CDBTransaction_FB::OpenRowset(const char* sql, IDBRowset** rowset, int32_t* rowCount,
                                      const char* cursorName, IDBExecuteObserver* observer)
{
    auto opened = MakeCom<CDBRowset_FB>();
    if (cursorName)
        opened->SetCursorName(cursorName);
    const ObserverScope watch(observer, sql, this);
    CheckResultWithErrorInfo(opened->Open(sql, *this, rowCount), static_cast<IDBRowset*>(opened.Get()));
    Describe(opened->Statement());
    opened->KeepTransaction(m_transaction);
    *rowset = opened.Detach();
    return S_OK;
}

void CDBTransaction_FB::ExecuteAtOnce(const char* sql)
{
    const FbAccess::StatementRef statement = FbAccess::StatementFactory(m_database, m_transaction);
    statement->Prepare(sql);
    const StreamStarts streams(m_params);
    try {
        if (!m_params.empty())
            BindParams(statement);
        statement->Execute();
    } catch (...) {
        streams.Restore();
        throw;
    }
    m_params.clear();
    Describe(statement);
}

void CDBTransaction_FB::BindParams(const FbAccess::StatementRef& statement)
{
    for (const auto& [index, param] : m_params) {
        const int32_t number = EngineNumber(index);
        switch (param.type) {
        case ParamTag::Object:
            if (const auto stream = QueryAs<IStream>(param.objectValue))
                statement->Set(number, BlobFromStream(*stream, statement));
            break;
        case ParamTag::Text:
            statement->Set(number, param.textValue);
            break;
        case ParamTag::Int16:
        case ParamTag::Int32:
        case ParamTag::Int64:
            statement->Set(number, param.intValue);
            break;
        case ParamTag::Float:
        case ParamTag::Double:
            // The client layer sets a FLOAT parameter only from a float.
            if (statement->ParameterType(number) == FbAccess::DataType::Float)
                statement->Set(number, static_cast<float>(param.doubleValue));
            else
                statement->Set(number, param.doubleValue);
            break;
        default:
            break;
        }
    }
}

void CDBTransaction_FB::Describe(const FbAccess::StatementRef& statement)
{
    m_queryInfo = nullptr;
    const auto info = MakeCom<CDBQueryInfo_FB>();
    m_queryInfo = info;
    info->Init(statement);
}

HRESULT CDBTransaction_FB::Rollback()
{
    return FbBoundary([&] { RequireTransaction().RollbackRetain(); });
}

HRESULT CDBTransaction_FB::Commit(bool retain)
{
    return FbBoundary([&] {
        if (retain)
            RequireTransaction().CommitRetain();
        else
            RequireTransaction().Commit();
    });
}

HRESULT CDBTransaction_FB::SetProperty(const char* name, int32_t value)
{
    return m_properties.Store(name, value);
}

int32_t CDBTransaction_FB::GetProperty(const char* name)
{
    return m_properties.ValueOr(name, 0);
}

HRESULT CDBTransaction_FB::GetDataConsumer(IDBDataConsumer** consumer)
{
    if (!m_owner)
        return E_FAIL;
    if (!consumer)
        return E_POINTER;
    *consumer = ComPtr(m_owner).Detach();
    return S_OK;
}

HRESULT CDBTransaction_FB::GetQueryInfo(IDBQueryInfo** info)
{
    if (!m_queryInfo || !info)
        return E_POINTER;
    *info = ComPtr(m_queryInfo).Detach();
    return S_OK;
}

HRESULT CDBTransaction_FB::SetParamObject(int32_t index, IUnknown* object)
{
    return ComBoundary([&] {
        DBQueryParam& param = m_params[index];
        param.objectValue = object;
        param.type = ParamTag::Object;
    });
}

HRESULT CDBTransaction_FB::SetParamString(int32_t index, std::string value)
{
    return ComBoundary([&] {
        DBQueryParam& param = m_params[index];
        param.textValue = std::move(value);
        param.type = ParamTag::Text;
    });
}

HRESULT CDBTransaction_FB::SetParamDouble(int32_t index, double value)
{
    return ComBoundary([&] {
        DBQueryParam& param = m_params[index];
        param.doubleValue = value;
        param.type = ParamTag::Double;
    });
}

HRESULT CDBTransaction_FB::SetParamInt(int32_t index, int32_t value)
{
    return ComBoundary([&] {
        DBQueryParam& param = m_params[index];
        param.intValue = value;
        param.type = ParamTag::Int32;
    });
}

std::string CDBTransaction_FB::UpperSqlOutsideLiterals(const char* sql)
{
    std::string result = ToUpperCp1251(sql);
    if (!sql)
        return result;
    for (size_t open = result.find('\''); open != std::string::npos; open = result.find('\'', open + 1)) {
        const size_t close = result.find('\'', open + 1);
        if (close == std::string::npos)
            break;
        result.replace(open, close - open, sql + open, close - open);
        open = close;
    }
    return result;
}
