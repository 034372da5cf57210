#pragma once

#include "dataaccess/fbaccess/database_impl.h"

#include <mutex>

namespace fbaccess_detail {

class EventsImpl final : public Counted<IEvents>
{
public:
    explicit EventsImpl(DatabaseImpl* database) { AttachDatabase(database); }
    ~EventsImpl() override;

    void Add(const std::string& name, FbAccess::EventInterface* handler) override;
    void Drop(const std::string& name) override;
    void List(std::vector<std::string>& names) override;
    void Clear() override;
    void Dispatch() override;
    DatabaseRef DatabasePtr() const override;

    void AttachDatabase(DatabaseImpl* database);
    void DetachDatabase() { m_database.Unbind(); }

private:
    // Above every count of the engine, so that its first answer fires nothing.
    static constexpr uint32_t kUnknownCount = UINT32_MAX;

    struct Event
    {
        std::string name;
        FbAccess::EventInterface* handler;
        uint32_t deliveredCount = kUnknownCount;
        uint32_t answeredCount = kUnknownCount;
    };

    // The only function that runs on a thread of the client library.
    static void EventHandler(void* object, ISC_USHORT length, const ISC_UCHAR* updated);

    std::vector<ISC_UCHAR> EventBlock() const;
    GDS& RequireConnected(const char* origin) const;
    void Queue();
    void Cancel();
    bool TakeAnswer();
    void FireActions();

    std::vector<Event> m_events;
    Binding<DatabaseImpl, EventsImpl, &DatabaseImpl::AttachEventsImpl, &DatabaseImpl::DetachEventsImpl>
        m_database{this};
    ISC_LONG m_eventId = 0;

    // Guards the three members below. Never held while calling the engine, which may answer at once.
    std::mutex m_handOver;
    std::vector<ISC_UCHAR> m_resultBlock;
    bool m_queued = false;
    bool m_trapped = false;
};

} // namespace fbaccess_detail
