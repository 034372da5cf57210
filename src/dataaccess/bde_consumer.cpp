#include "dataaccess/bde_consumer.h"

#include "common/numbers.h"
#include "dataaccess/bde_rowset.h"

#include <algorithm>
#include <span>

namespace {

constexpr char kType[] = "TYPE";
constexpr char kDatabase[] = "DATABASE";
constexpr char kOpenMode[] = "OPENMODE";
constexpr char kShareMode[] = "SHAREMODE";
constexpr char kPassword[] = "PASSWORD";
constexpr char kPrivateDir[] = "PRIVATEDIR";
constexpr char kAlias[] = "ALIAS";

constexpr const char* kDrivers[] = {"PARADOX", "DBASE", "ASCIIDRV"};

struct NamedMode
{
    const char* name;
    int32_t mode;
};
constexpr NamedMode kOpenModes[] = {{"READWRITE", 0}, {"READONLY", 1}};
constexpr NamedMode kShareModes[] = {{"SHARED", 0}, {"EXCLUSIVE", 1}};

/// The tags of the parameters that this back end keeps.
enum ParamTag : int32_t
{
    kParamInt = 0,
    kParamDouble = 1,
    kParamText = 2,
};

/// A failure of our own for input that is missing.
constexpr HRESULT kMissingInput = static_cast<HRESULT>(0x81010001);

const NamedMode* FindMode(std::span<const NamedMode> modes, const std::string& name)
{
    const auto found =
        std::find_if(modes.begin(), modes.end(), [&](const NamedMode& mode) { return name == mode.name; });
    return found == modes.end() ? nullptr : &*found;
}

/// Calls `set` with the text; when the engine refuses it, once more with the text in the DOS code page.
template <class Set>
void SetWithOemRetry(const std::string& text, Set&& set)
{
    if (set(text.c_str()) == 0)
        return;
    std::string oem(text.size() + 1, '\0');
    CharToOemA(text.c_str(), oem.data());
    CheckDbiResult(set(oem.c_str()));
}

std::string ParamText(const DBQueryParam& param)
{
    switch (param.type) {
    case kParamInt:
        return IntToStr(param.intValue);
    case kParamDouble:
        return FloatToStr(param.doubleValue, -1);
    default:
        return QuoteSqlString(param.textValue);
    }
}

/// Engine handles of one execution, given back on every way out unless someone took them.
class ExecutionHandles
{
public:
    ~ExecutionHandles()
    {
        if (cursor)
            DbiCloseCursor(&cursor);
        if (statement)
            DbiQFree(&statement);
    }

    /// Leaves the handles to their new owner.
    void Release()
    {
        statement = nullptr;
        cursor = nullptr;
    }

    BdeStatement statement = nullptr;
    BdeCursor cursor = nullptr;
};

} // namespace

CDBDataConsumer_BDE::CDBDataConsumer_BDE()
    : m_properties{{kType, "PARADOX"},
                   {kDatabase, {}},
                   {kOpenMode, "READWRITE"},
                   {kShareMode, "SHARED"},
                   {kPassword, {}},
                   {kPrivateDir, {}},
                   {kAlias, {}}}
{
}

void CDBDataConsumer_BDE::FinalRelease() noexcept
{
    Disconnect();
}

HRESULT CDBDataConsumer_BDE::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_FAIL;
    *classId = CLSID_BDEConsumer;
    return S_OK;
}

HRESULT CDBDataConsumer_BDE::SetProperty(const char* name, const char* value)
{
    if (!name || !value)
        return E_POINTER;
    return ComBoundary([&] {
        const std::string key = ToUpperCp1251(name);
        std::string* stored = m_properties.Find(key);
        if (!stored)
            return E_INVALIDARG;
        std::string text = ToUpperCp1251(value);
        if (key == kType) {
            if (std::none_of(std::begin(kDrivers), std::end(kDrivers),
                             [&](const char* driver) { return text == driver; }))
                return E_INVALIDARG;
            m_connectionKind = ConnectionKind::Directory;
        } else if (key == kOpenMode || key == kShareMode) {
            const NamedMode* mode = FindMode(key == kOpenMode ? kOpenModes : kShareModes, text);
            if (!mode)
                return E_INVALIDARG;
            (key == kOpenMode ? m_openMode : m_shareMode) = mode->mode;
        } else if (key == kAlias) {
            m_connectionKind = ConnectionKind::Alias;
        }
        *stored = std::move(text);
        return S_OK;
    });
}

HRESULT CDBDataConsumer_BDE::GetProperty(const char* name, std::string* value)
{
    return m_properties.CopyTo(name, value);
}

void CDBDataConsumer_BDE::Open()
{
    InitBDEEngine();
    m_engineStarted = true;
    switch (m_connectionKind) {
    case ConnectionKind::Directory: {
        const std::string& directory = m_properties.At(kDatabase);
        CheckDbiResult(DbiOpenDatabase(nullptr, nullptr, m_openMode, m_shareMode, nullptr, 0, nullptr,
                                       nullptr, &m_database));
        if (directory.empty())
            ThrowBDEError(kMissingInput, "Не задан путь к базе");
        SetWithOemRetry(directory, [&](const char* text) { return DbiSetDirectory(m_database, text); });
        break;
    }
    case ConnectionKind::Alias:
        CheckDbiResult(DbiOpenDatabase(m_properties.At(kAlias).c_str(), nullptr, m_openMode, m_shareMode,
                                       m_properties.At(kPassword).c_str(), 0, nullptr, nullptr, &m_database));
        break;
    default:
        ThrowBDEError(E_FAIL, "Неверная инициализация");
    }
    if (const std::string& privateDir = m_properties.At(kPrivateDir); !privateDir.empty())
        SetWithOemRetry(privateDir, [](const char* text) { return DbiSetPrivateDir(text); });
}

HRESULT CDBDataConsumer_BDE::Connect()
{
    return ComBoundary([&] {
        // A second connection over the first would lose its database and one use of the engine.
        Close();
        Open();
    });
}

void CDBDataConsumer_BDE::Close()
{
    if (m_database) {
        BdeDatabase database = m_database;
        CheckDbiResult(DbiCloseDatabase(&database));
        m_database = nullptr;
    }
    if (m_engineStarted) {
        m_engineStarted = false;
        ExitBDEEngine();
    }
}

HRESULT CDBDataConsumer_BDE::Disconnect()
{
    return ComBoundary([&] { Close(); });
}

HRESULT CDBDataConsumer_BDE::CreateDatabase()
{
    return E_NOTIMPL;
}

HRESULT CDBDataConsumer_BDE::Clone(IDBDataConsumer**)
{
    return E_NOTIMPL;
}

HRESULT CDBDataConsumer_BDE::CreateTransaction(int32_t, int32_t, bool, IDBTransaction** transaction)
{
    if (!transaction)
        return E_POINTER;
    *transaction = ComPtr<IDBTransaction>(this).Detach();
    return S_OK;
}

HRESULT CDBDataConsumer_BDE::SetParamObject(int32_t, IUnknown*)
{
    return E_NOTIMPL;
}

HRESULT CDBDataConsumer_BDE::SetParamString(int32_t index, std::string value)
{
    return ComBoundary([&] { m_params[index] = {kParamText, 0, 0.0, std::move(value), nullptr}; });
}

HRESULT CDBDataConsumer_BDE::SetParamDouble(int32_t index, double value)
{
    return ComBoundary([&] { m_params[index] = {kParamDouble, 0, value, {}, nullptr}; });
}

HRESULT CDBDataConsumer_BDE::SetParamInt(int32_t index, int32_t value)
{
    return ComBoundary([&] { m_params[index] = {kParamInt, value, 0.0, {}, nullptr}; });
}

std::string CDBDataConsumer_BDE::SubstituteParams(const std::string& sql) const
{
    if (m_params.empty())
        return sql;
    std::string text;
    int32_t number = 0;
    bool inLiteral = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // A mark inside a quoted literal is part of the text; a doubled quote leaves and enters again.
        if (c == '\'')
            inLiteral = !inLiteral;
        if (c != '?' || inLiteral) {
            text += c;
            continue;
        }
        const auto param = m_params.find(number++);
        if (param == m_params.end())
            return text + sql.substr(i);
        text += ParamText(param->second);
    }
    return text;
}

HRESULT CDBDataConsumer_BDE::Execute(const char* sql, IDBRowset** rowset, int32_t* rowCount, const char*,
                                     IDBExecuteObserver*)
{
    if (!sql)
        return E_POINTER;
    if (!m_database)
        return E_FAIL;
    return ComBoundary([&] {
        if (!*sql)
            ThrowBDEError(kMissingInput, "Не задан текст sql-выражения");
        ExecutionHandles handles;
        CheckDbiResult(DbiQAlloc(m_database, kBdeSqlLanguage, &handles.statement));
        const std::string text = SubstituteParams(sql);
        CheckDbiResult(DbiQPrepare(handles.statement, text.c_str()));
        CheckDbiResult(DbiQSetParams(handles.statement, 0, nullptr, nullptr));
        CheckDbiResult(DbiQExec(handles.statement, &handles.cursor));
        if (!rowset)
            return S_OK;

        const auto rows = MakeCom<CDBRowset_BDE>();
        const HRESULT opened = rows->Init(handles.statement, handles.cursor, text.c_str(), this);
        if (rows->OwnsHandles())
            handles.Release();
        if (FAILED(opened))
            return opened;
        if (rowCount)
            *rowCount = rows->RecordCount();
        *rowset = ComPtr<IDBRowset>(rows).Detach();
        return S_OK;
    });
}

HRESULT CDBDataConsumer_BDE::Rollback()
{
    return S_OK;
}

HRESULT CDBDataConsumer_BDE::Commit(bool)
{
    return S_OK;
}

HRESULT CDBDataConsumer_BDE::SetProperty(const char*, int32_t)
{
    return E_NOTIMPL;
}

int32_t CDBDataConsumer_BDE::GetProperty(const char*)
{
    return 0;
}

HRESULT CDBDataConsumer_BDE::GetDataConsumer(IDBDataConsumer** consumer)
{
    if (!consumer)
        return E_POINTER;
    *consumer = ComPtr<IDBDataConsumer>(this).Detach();
    return S_OK;
}

HRESULT CDBDataConsumer_BDE::GetQueryInfo(IDBQueryInfo**)
{
    return E_NOTIMPL;
}
