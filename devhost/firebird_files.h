// Files and servers of Firebird for tests and the bench: folders of their own, embedded databases and a
// private server, all gone when their objects are.
#pragma once

#include <string>

/// A folder of its own under the temporary folder, removed with all it holds when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The folder's Windows name, without a trailing separator.
    const std::string& Path() const { return m_path; }
    /// The Windows name of a file in it.
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

/// Gives the embedded engine lock and temporary folders of the test program's own, before it first runs.
/// Every fixture below calls it; a test that reaches the engine without them should too.
void UsePrivateFirebirdFolders();

/// A new database of the embedded engine, in a folder of its own: dialect 3, character set WIN1251, page
/// size 8192, owned by SYSDBA. It is made straight through the bridge, not through the code under test.
class EmbeddedDatabase
{
public:
    static constexpr char kUser[] = "SYSDBA";

    EmbeddedDatabase();

    /// The database's Windows file name, as the client layer names it.
    const std::string& Path() const { return m_path; }
    const TemporaryFolder& Folder() const { return m_folder; }

private:
    TemporaryFolder m_folder;
    std::string m_path;
};

/// A Firebird server on a free loopback port, with settings, security database, lock and temporary folders
/// of its own, in which SYSDBA has the password `Password()`. It stops when the object goes. The databases
/// that a test serves lie in a folder of their own.
class FirebirdServer
{
public:
    static constexpr char kUser[] = "SYSDBA";

    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    /// The server as a connection names it: "127.0.0.1/port".
    const std::string& Name() const { return m_name; }
    const std::string& Password() const { return m_password; }
    /// The server's own (Linux) name of a file in a folder of the server's.
    std::string FilePath(const std::string& name) const { return m_files + "/" + name; }

    /// Ends the server at once, as a crash would; nothing it has not yet written survives.
    void Kill();

private:
    TemporaryFolder m_data;
    std::string m_password;
    std::string m_name;
    std::string m_files;
    bool m_running = false;
};
