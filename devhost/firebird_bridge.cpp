#include "devhost/firebird_bridge.h"

#include <stdexcept>

namespace {

std::string ProgramFolder()
{
    char name[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    std::string folder(name, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

} // namespace

FirebirdBridge::FirebirdBridge(const char* fileName)
{
    const std::string path = ProgramFolder() + "\\" + fileName;
    m_library = LoadLibraryA(path.c_str());
    if (!m_library)
        throw std::runtime_error("The Firebird bridge is missing: " + path);
}

FirebirdBridge& FirebirdBridge::Embedded()
{
    static FirebirdBridge bridge("fbembed.dll");
    return bridge;
}

FirebirdBridge& FirebirdBridge::Client()
{
    static FirebirdBridge bridge("fbclient.dll");
    return bridge;
}

void FirebirdBridge::Reset() const
{
    Entry<void(WINAPI*)()>("fbbridge_reset")();
}

void FirebirdBridge::Fail(const char* entry, ISC_STATUS code, int passes) const
{
    if (Entry<int(WINAPI*)(const char*, int, ISC_STATUS)>("fbbridge_fail")(entry, passes, code) != 0)
        throw std::invalid_argument(std::string("The Firebird bridge does not forward ") + entry);
}

int FirebirdBridge::Calls(const char* entry) const
{
    return Entry<int(WINAPI*)(const char*)>("fbbridge_calls")(entry);
}

void FirebirdBridge::HoldEventAnswers(bool hold) const
{
    Entry<void(WINAPI*)(int)>("fbbridge_hold_answers")(hold ? 1 : 0);
}

int FirebirdBridge::WaitingEventAnswers() const
{
    return Entry<int(WINAPI*)()>("fbbridge_waiting_answers")();
}

int FirebirdBridge::OpenEventRequests() const
{
    return Entry<int(WINAPI*)()>("fbbridge_open_requests")();
}

std::optional<std::vector<uint8_t>> FirebirdBridge::Block(const char* key, int index) const
{
    const auto block = Entry<int(WINAPI*)(const char*, int, uint8_t*, int)>("fbbridge_block");
    const int length = block(key, index, nullptr, 0);
    if (length < 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    block(key, index, bytes.data(), length);
    return bytes;
}

std::vector<std::vector<uint8_t>> FirebirdBridge::Blocks(const char* key) const
{
    std::vector<std::vector<uint8_t>> blocks;
    while (auto block = Block(key, static_cast<int>(blocks.size())))
        blocks.push_back(std::move(*block));
    return blocks;
}

void FirebirdBridge::SetEnvironment(const char* name, const char* value) const
{
    Entry<int(WINAPI*)(const char*, const char*)>("fbbridge_setenv")(name, value);
}

std::string FirebirdBridge::UnixPath(const std::string& windowsPath) const
{
    const auto unixPath = Entry<int(WINAPI*)(const char*, char*, int)>("fbbridge_unix_path");
    const int length = unixPath(windowsPath.c_str(), nullptr, 0);
    if (length < 0)
        throw std::runtime_error("No Linux name for " + windowsPath);
    std::string path(static_cast<size_t>(length) + 1, '\0');
    unixPath(windowsPath.c_str(), path.data(), length + 1);
    path.resize(static_cast<size_t>(length));
    return path;
}

int FirebirdBridge::StartServer(const std::string& password) const
{
    const int port = Entry<int(WINAPI*)(const char*)>("fbbridge_start_server")(password.c_str());
    if (port <= 0)
        throw std::runtime_error("The Firebird server did not start");
    return port;
}

void FirebirdBridge::StopServer(bool kill) const
{
    Entry<int(WINAPI*)(int)>("fbbridge_stop_server")(kill ? 1 : 0);
}

void FirebirdBridge::ExecuteImmediate(const std::string& sql) const
{
    using Execute = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_db_handle*, isc_tr_handle*, unsigned short,
                                        const char*, unsigned short, const XSQLDA*);
    using Detach = ISC_STATUS(WINAPI*)(ISC_STATUS*, isc_db_handle*);
    ISC_STATUS_ARRAY status = {};
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    if (Entry<Execute>("isc_dsql_execute_immediate")(status, &database, &transaction, 0, sql.c_str(),
                                                     SQL_DIALECT_V6, nullptr)) {
        std::string message = "The engine refused a statement:";
        char text[512];
        ISC_STATUS* cursor = status;
        using Interprete = ISC_LONG(WINAPI*)(char*, ISC_STATUS**);
        while (Entry<Interprete>("isc_interprete")(text, &cursor))
            message += std::string("\n") + text;
        throw std::runtime_error(message);
    }
    if (database) {
        ISC_STATUS_ARRAY ignored = {};
        Entry<Detach>("isc_detach_database")(ignored, &database);
    }
}
