#pragma once

#include "dataaccess/data_access.h"
#include "dataaccess/fbaccess/fbaccess.h"

#include <map>
#include <memory>
#include <string>

/// Hands an event of the connection on to the client's sink.
class CEventProxy final : public FbAccess::EventInterface
{
public:
    /// The sink may be null: the registration is then silent.
    explicit CEventProxy(IDBEventSink* sink) : m_sink(sink) {}

    void OnEvent(const FbAccess::EventsRef& events, const std::string& name, int32_t count) override;

private:
    ComPtr<IDBEventSink> m_sink;
};

/// The events object of a consumer's connection and the proxy of each name registered in it.
///
/// A proxy lives exactly as long as the events object may call it: one that the events object refused is
/// freed at once, and one that it could not let go is kept, still registered, and the failure reported.
class CEventRegistry
{
public:
    CEventRegistry() = default;
    CEventRegistry(const CEventRegistry&) = delete;
    CEventRegistry& operator=(const CEventRegistry&) = delete;
    ~CEventRegistry() { Detach(); }

    bool Attached() const { return static_cast<bool>(m_events); }
    /// Takes the events object of a new connection; the registrations on the old one end.
    void Attach(FbAccess::EventsRef events);
    /// Ends every registration and lets the events object go.
    void Detach() noexcept;

    /// These require Attached(). Engine failures throw FbAccess::Exception.
    void Add(const std::string& name, IDBEventSink* sink);
    void Remove(const std::string& name);
    void RemoveAll();
    void Dispatch();

private:
    bool Registered(const std::string& name) const;
    /// Frees the proxies whose names the events object no longer holds.
    void FreeUnregistered();

    // Declared first so that the events object, which calls them, goes before them.
    std::map<std::string, std::unique_ptr<CEventProxy>> m_proxies;
    FbAccess::EventsRef m_events;
};
