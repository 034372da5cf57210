#include "dataaccess/fb_events.h"

#include "platform/com_error.h"

#include <algorithm>
#include <exception>
#include <vector>

void CEventProxy::OnEvent(const FbAccess::EventsRef&, const std::string& name, int32_t count)
{
    // The sink may remove this very registration, and with it this proxy.
    if (const ComPtr<IDBEventSink> sink = m_sink)
        sink->OnEvent(name.c_str(), count);
}

void CEventRegistry::Attach(FbAccess::EventsRef events)
{
    Detach();
    m_events = std::move(events);
}

void CEventRegistry::Detach() noexcept
{
    if (!m_events)
        return;
    try {
        RemoveAll();
    } catch (...) {
        // Whatever is still registered goes with the events object below.
    }
    // The consumer holds the only reference: the events object now ends, and forgets its handlers.
    m_events.Clear();
    m_proxies.clear();
}

bool CEventRegistry::Registered(const std::string& name) const
{
    std::vector<std::string> names;
    m_events->List(names);
    return std::ranges::find(names, name) != names.end();
}

void CEventRegistry::FreeUnregistered()
{
    std::vector<std::string> names;
    m_events->List(names);
    std::erase_if(m_proxies,
                  [&](const auto& entry) { return std::ranges::find(names, entry.first) == names.end(); });
}

void CEventRegistry::Add(const std::string& name, IDBEventSink* sink)
{
    Remove(name);
    auto proxy = std::make_unique<CEventProxy>(sink);
    try {
        m_events->Add(name, proxy.get());
    } catch (...) {
        // When only the engine's queueing failed, the name stays registered with this proxy.
        if (Registered(name))
            m_proxies.emplace(name, std::move(proxy));
        throw;
    }
    m_proxies.emplace(name, std::move(proxy));
}

void CEventRegistry::Remove(const std::string& name)
{
    const auto found = m_proxies.find(name);
    if (found == m_proxies.end())
        return;
    try {
        m_events->Drop(name);
    } catch (...) {
        if (!Registered(name))
            m_proxies.erase(found);
        throw;
    }
    m_proxies.erase(found);
}

void CEventRegistry::RemoveAll()
{
    std::exception_ptr failure;
    for (const auto& [name, proxy] : m_proxies) {
        try {
            m_events->Drop(name);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    try {
        m_events->Clear();
    } catch (...) {
        // The names that it could not clear are told apart below.
        if (!failure)
            failure = std::current_exception();
    }
    FreeUnregistered();
    if (!m_proxies.empty())
        std::rethrow_exception(failure ? failure : std::make_exception_ptr(EFail()));
}

void CEventRegistry::Dispatch()
{
    if (!m_proxies.empty())
        m_events->Dispatch();
}
