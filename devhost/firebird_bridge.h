#pragma once

#include <ibase.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/// The controls of the Firebird bridge, the client library that the programs find beside them as
/// fbembed.dll and fbclient.dll (devhost/firebird). Each of the two files is a bridge of its own, with its
/// own counts and records. Test code only: the bridge exists in the 64-bit build alone.
class FirebirdBridge
{
public:
    /// The bridge of the embedded engine, fbembed.dll, or of the network client, fbclient.dll, loaded from
    /// the program's folder as the client layer loads it. Throws std::runtime_error when it is missing.
    static FirebirdBridge& Embedded();
    static FirebirdBridge& Client();

    /// Forgets the recorded blocks and the failures to come, sets the counts to zero and lets held event
    /// answers be delivered.
    void Reset() const;

    /// The entry point's next call fails with the engine code, once `passes` further calls have passed.
    void Fail(const char* entry, ISC_STATUS code, int passes = 0) const;

    /// How often the entry point was called since the last reset.
    int Calls(const char* entry) const;

    /// Holds the engine's answers to event requests back from the caller's function while `hold` is true.
    void HoldEventAnswers(bool hold) const;
    /// How many answers the engine gave that the caller's function has not yet returned from.
    int WaitingEventAnswers() const;
    /// How many event requests may still have an answer delivered: queued and not cancelled, or answered and
    /// not yet delivered.
    int OpenEventRequests() const;

    /// The index-th parameter block given to the entry point since the last reset, or nothing. The key of a
    /// second block of a call has a suffix: "isc_service_query:send", "isc_array_put_slice:data".
    std::optional<std::vector<uint8_t>> Block(const char* key, int index = 0) const;
    std::vector<std::vector<uint8_t>> Blocks(const char* key) const;

    /// Sets a variable of the environment that the Linux library reads (FIREBIRD_LOCK, FIREBIRD_TMP...).
    void SetEnvironment(const char* name, const char* value) const;

    /// The Linux name of a Windows file name, as a server on this machine must be given it.
    std::string UnixPath(const std::string& windowsPath) const;

    /// Starts a server with SYSDBA's password, whose own files all lie in a new folder of the machine's
    /// temporary folder; answers its loopback port. Throws when it does not start.
    int StartServer(const std::string& password) const;
    /// Stops the server, or kills it at once as a crash would, and removes its folder.
    void StopServer(bool kill = false) const;

    /// Runs a statement without attachment, CREATE DATABASE above all, straight through the bridge.
    /// Throws std::runtime_error with the engine's message when it fails.
    void ExecuteImmediate(const std::string& sql) const;

    /// An entry point of the bridge, the client library's own among them. Throws when it lacks it.
    template <typename Function>
    Function Entry(const char* name) const;

private:
    explicit FirebirdBridge(const char* fileName);

    HMODULE m_library = nullptr;
};

template <typename Function>
Function FirebirdBridge::Entry(const char* name) const
{
    const FARPROC entry = GetProcAddress(m_library, name);
    if (!entry)
        throw std::runtime_error(std::string("The Firebird bridge lacks ") + name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(entry));
}
