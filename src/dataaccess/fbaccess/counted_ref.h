#pragma once

#include <utility>

namespace FbAccess {

// The holder through which every object of the client layer is passed and kept.
template <class Interface>
class CountedRef
{
public:
    CountedRef() = default;
    CountedRef(Interface* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    CountedRef(const CountedRef& other) : CountedRef(other.m_object) {}
    CountedRef(CountedRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~CountedRef() { Clear(); }

    CountedRef& operator=(CountedRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    void Clear()
    {
        if (Interface* object = std::exchange(m_object, nullptr))
            object->Release();
    }

    Interface* Get() const { return m_object; }
    Interface* operator->() const { return m_object; }
    Interface& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    Interface* m_object = nullptr;
};

class IArray;
class IBlob;
class IClientInstance;
class IDatabase;
class IEvents;
class IRow;
class IService;
class IStatement;
class ITransaction;

using ArrayRef = CountedRef<IArray>;
using BlobRef = CountedRef<IBlob>;
using ClientInstanceRef = CountedRef<IClientInstance>;
using DatabaseRef = CountedRef<IDatabase>;
using EventsRef = CountedRef<IEvents>;
using RowRef = CountedRef<IRow>;
using ServiceRef = CountedRef<IService>;
using StatementRef = CountedRef<IStatement>;
using TransactionRef = CountedRef<ITransaction>;

} // namespace FbAccess
