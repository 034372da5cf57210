#include "devhost/firebird_files.h"

#include "common/text.h"
#include "devhost/firebird_bridge.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace {

// Removes the folder and what it holds. A link is removed, never followed: what it leads to is not ours.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            if (isFolder && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (isFolder)
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

TemporaryFolder::TemporaryFolder()
{
    static std::atomic<int> made = 0;
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    m_path = std::string(temporary) + "corvant-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(++made) + "-" + std::to_string(GetTickCount());
    if (!CreateDirectoryA(m_path.c_str(), nullptr))
        throw std::runtime_error("Cannot make the folder " + m_path);
}

TemporaryFolder::~TemporaryFolder()
{
    RemoveTree(m_path);
}

void UsePrivateFirebirdFolders()
{
    // Made once and kept to the end of the program, since the engine holds its lock files until then.
    static const TemporaryFolder folder;
    static const bool prepared = [] {
        const std::string lock = folder.File("lock"), temporary = folder.File("tmp");
        CreateDirectoryA(lock.c_str(), nullptr);
        CreateDirectoryA(temporary.c_str(), nullptr);
        const FirebirdBridge& bridge = FirebirdBridge::Embedded();
        bridge.SetEnvironment("FIREBIRD_LOCK", bridge.UnixPath(lock).c_str());
        bridge.SetEnvironment("FIREBIRD_TMP", bridge.UnixPath(temporary).c_str());
        return true;
    }();
    (void)prepared;
}

EmbeddedDatabase::EmbeddedDatabase() : m_path(m_folder.File("test.fdb"))
{
    UsePrivateFirebirdFolders();
    FirebirdBridge::Embedded().ExecuteImmediate("CREATE DATABASE " + QuoteSqlString(m_path) + " USER '" +
                                                kUser + "' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1251");
}

FirebirdServer::FirebirdServer()
    : m_password("T" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount() % 100000))
{
    UsePrivateFirebirdFolders();
    const FirebirdBridge& bridge = FirebirdBridge::Client();
    m_name = "127.0.0.1/" + std::to_string(bridge.StartServer(m_password));
    m_running = true;
    m_files = bridge.UnixPath(m_data.Path());
}

FirebirdServer::~FirebirdServer()
{
    if (m_running)
        FirebirdBridge::Client().StopServer();
}

void FirebirdServer::Kill()
{
    FirebirdBridge::Client().StopServer(/*kill=*/true);
    m_running = false;
}
