#include "dataaccess/fbaccess/events_impl.h"

#include "dataaccess/fbaccess/conversions.h"

namespace fbaccess_detail {
namespace {

constexpr ISC_UCHAR kBlockVersion = 1;
constexpr size_t kMaxNameLength = 127;
constexpr size_t kMaxBlockSize = 32766;
constexpr char kNoInstance[] = "Instance is not assigned";

// An entry of an event block is a length byte, the name and the count.
size_t EntrySize(const std::string& name)
{
    return 1 + name.size() + sizeof(uint32_t);
}

void RequireValidName(const std::string& name, const char* origin)
{
    Require(!name.empty(), origin, "Zero length event names not permitted");
    Require(name.size() <= kMaxNameLength, origin, "Event name is too long");
}

} // namespace

EventsImpl::~EventsImpl()
{
    Quietly([this] { Clear(); });
}

void EventsImpl::AttachDatabase(DatabaseImpl* database)
{
    Require(database, "EventsImpl::AttachDatabase", "Can't attach a null Database object.");
    m_database.Bind(*database);
}

DatabaseRef EventsImpl::DatabasePtr() const
{
    Require(m_database, "Events::DatabasePtr", kNoDatabase);
    return m_database.Get();
}

void EventsImpl::Add(const std::string& name, FbAccess::EventInterface* handler)
{
    constexpr char kOrigin[] = "Events::Add";
    RequireValidName(name, kOrigin);
    Require(EventBlock().size() + EntrySize(name) <= kMaxBlockSize, kOrigin,
            "Can't add this event, the events list would overflow IB/FB limitation");
    Cancel();
    m_events.push_back({name, handler});
    Queue();
}

void EventsImpl::Drop(const std::string& name)
{
    RequireValidName(name, "EventsImpl::Drop");
    if (m_events.empty())
        return;
    Cancel();
    if (const auto event = std::ranges::find(m_events, name, &Event::name); event != m_events.end())
        m_events.erase(event);
    Queue();
}

void EventsImpl::List(std::vector<std::string>& names)
{
    names.clear();
    for (const Event& event : m_events)
        names.push_back(event.name);
}

void EventsImpl::Clear()
{
    Cancel();
    m_events.clear();
}

void EventsImpl::Dispatch()
{
    if (m_events.empty())
        return;
    // A handler may release the caller's reference.
    const EventsRef self = this;
    FireActions();
    Queue();
}

std::vector<ISC_UCHAR> EventsImpl::EventBlock() const
{
    std::vector<ISC_UCHAR> block;
    if (!m_events.empty())
        block.push_back(kBlockVersion);
    for (const Event& event : m_events) {
        char count[sizeof event.deliveredCount];
        PutStored(count, event.deliveredCount);
        block.push_back(static_cast<ISC_UCHAR>(event.name.size()));
        block.insert(block.end(), event.name.begin(), event.name.end());
        block.insert(block.end(), std::begin(count), std::end(count));
    }
    return block;
}

GDS& EventsImpl::RequireConnected(const char* origin) const
{
    Require(m_database && m_database->Connected(), origin, "Database is not connected");
    return m_database->RequireGds(origin, kNoInstance);
}

void EventsImpl::Queue()
{
    constexpr char kOrigin[] = "EventsImpl::Queue";
    std::unique_lock lock(m_handOver);
    if (m_queued || m_events.empty())
        return;
    GDS& gds = RequireConnected(kOrigin);
    const std::vector<ISC_UCHAR> block = EventBlock();
    m_resultBlock = block;
    m_trapped = false;
    m_queued = true;
    lock.unlock();

    const EngineStatus status =
        CallEngine(gds, &GDS::isc_que_events, &m_database->GetHandle(), &m_eventId,
                   static_cast<short>(block.size()), block.data(), &EventHandler, this);
    if (status.Errors()) {
        lock.lock();
        m_eventId = 0;
        m_queued = false;
    }
    status.Check(kOrigin, "isc_que_events failed");
}

void EventsImpl::Cancel()
{
    constexpr char kOrigin[] = "EventsImpl::Cancel";
    std::unique_lock lock(m_handOver);
    // The list is about to change under an undelivered answer; the engine repeats it when asked again.
    m_trapped = false;
    if (!m_queued)
        return;
    GDS& gds = RequireConnected(kOrigin);
    m_queued = false;
    lock.unlock();

    const EngineStatus status =
        CallEngine(gds, &GDS::isc_cancel_events, &m_database->GetHandle(), &m_eventId);
    if (status.Errors()) {
        lock.lock();
        m_queued = true;
    }
    status.Check(kOrigin, "isc_cancel_events failed");
    m_eventId = 0;
}

void EventsImpl::EventHandler(void* object, ISC_USHORT length, const ISC_UCHAR* updated)
{
    if (!object || length == 0 || !updated)
        return;
    EventsImpl& events = *static_cast<EventsImpl*>(object);
    const std::lock_guard lock(events.m_handOver);
    if (!events.m_queued)
        return;
    std::copy_n(updated, std::min<size_t>(length, events.m_resultBlock.size()), events.m_resultBlock.begin());
    events.m_trapped = true;
    events.m_queued = false;
}

// Moves the counts of the engine's answer into the events; false when there is no answer.
bool EventsImpl::TakeAnswer()
{
    constexpr char kOrigin[] = "EventsImpl::FireActions";
    const std::lock_guard lock(m_handOver);
    if (!m_trapped)
        return false;
    Require(m_database, kOrigin, "Database is not assigned");
    GDS& gds = m_database->RequireGds(kOrigin, kNoInstance);

    size_t end = sizeof kBlockVersion;
    for (Event& event : m_events) {
        end += EntrySize(event.name);
        Require(end <= m_resultBlock.size(), kOrigin, "Internal buffer size error");
        const auto* count = reinterpret_cast<const char*>(&m_resultBlock[end - sizeof(uint32_t)]);
        event.answeredCount = static_cast<uint32_t>(gds.Call().isc_vax_integer(count, sizeof(uint32_t)));
    }
    return true;
}

void EventsImpl::FireActions()
{
    if (!TakeAnswer())
        return;
    // A handler may change the list, so the search begins anew after each.
    const auto changed = [](const Event& event) { return event.answeredCount != event.deliveredCount; };
    for (auto event = m_events.begin();
         (event = std::ranges::find_if(m_events, changed)) != m_events.end();) {
        const uint32_t before = std::exchange(event->deliveredCount, event->answeredCount);
        if (event->answeredCount > before && event->handler) {
            const std::string name = event->name;
            event->handler->OnEvent(this, name, static_cast<int32_t>(event->answeredCount - before));
        }
    }
}

} // namespace fbaccess_detail
