// What all the implementation classes of the client layer share.
#pragma once

#include "dataaccess/fbaccess/fbaccess.h"

#include <algorithm>
#include <vector>

namespace fbaccess_detail {

// Named one by one, because OLE DB has an IRow and an ITransaction of its own.
using FbAccess::ArrayRef, FbAccess::BlobRef, FbAccess::ClientInstanceRef, FbAccess::DatabaseRef,
    FbAccess::EventsRef, FbAccess::RowRef, FbAccess::ServiceRef, FbAccess::StatementRef,
    FbAccess::TransactionRef;
using FbAccess::DataType, FbAccess::Date, FbAccess::DBKey, FbAccess::ServiceUser, FbAccess::Time,
    FbAccess::Timestamp;
using FbAccess::IArray, FbAccess::IBlob, FbAccess::IClientInstance, FbAccess::IDatabase, FbAccess::IEvents,
    FbAccess::IRow, FbAccess::IService, FbAccess::IStatement, FbAccess::ITransaction;

class ArrayImpl;
class BlobImpl;
class ClientInstanceImpl;
class DatabaseImpl;
class EventsImpl;
class StatementImpl;
class TransactionImpl;

// The reference count of every object of the layer. A new object, a copy too, has no reference.
template <class Interface>
class Counted : public Interface
{
public:
    Counted& operator=(const Counted&) = delete;
    virtual ~Counted() = default;

    Interface* AddRef() override
    {
        ++m_references;
        return this;
    }

    void Release() override
    {
        if (--m_references <= 0)
            delete this;
    }

protected:
    Counted() = default;
    Counted(const Counted&) : Interface() {}

private:
    int32_t m_references = 0;
};

// Runs a step of cleaning up, whose failure nobody could act on.
template <class Step>
void Quietly(Step step) noexcept
{
    try {
        step();
    } catch (...) {
    }
}

// Runs `work`; when it throws, runs `undo` and lets the first failure pass on.
template <class Work, class Undo>
void UndoOnFailure(Work work, Undo undo)
{
    try {
        work();
    } catch (...) {
        Quietly(undo);
        throw;
    }
}

// Fills an output that the caller may leave out.
template <class Output, class Value>
void StoreIfWanted(Output* output, Value value)
{
    if (output)
        *output = static_cast<Output>(value);
}

// The link from an object to the database or transaction that lists it. Neither keeps the other alive:
// whichever goes first cuts the link.
template <class Owner, class Object, void (Owner::*Attach)(Object*), void (Owner::*Detach)(Object*)>
class Binding
{
public:
    explicit Binding(Object* object) : m_object(object) {}
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding() { Unbind(); }

    void Bind(Owner& owner)
    {
        Unbind();
        (owner.*Attach)(m_object);
        m_owner = &owner;
    }

    void Unbind()
    {
        if (Owner* owner = std::exchange(m_owner, nullptr))
            (owner->*Detach)(m_object);
    }

    Owner* Get() const { return m_owner; }
    Owner* operator->() const { return m_owner; }
    explicit operator bool() const { return m_owner != nullptr; }

private:
    Object* m_object;
    Owner* m_owner = nullptr;
};

} // namespace fbaccess_detail
