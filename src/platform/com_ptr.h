#pragma once

#include "platform/guid.h"

#include <wrl/client.h>

#include <concepts>
#include <cstddef>
#include <utility>

/// Owns one reference to a COM object. `&pointer` is an out argument: it releases what is held.
///
/// Use this rather than the toolchain's class it extends: there Attach adds a reference, a move assignment
/// copies, and == compares whether both sides are null.
template <class T>
class ComPtr : public Microsoft::WRL::ComPtr<T>
{
    using Base = Microsoft::WRL::ComPtr<T>;

public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    /// Adds a reference.
    ComPtr(T* object) noexcept : Base(object) {}
    ComPtr(const ComPtr& other) noexcept : Base(other.Get()) {}
    ComPtr(ComPtr&& other) noexcept { this->ptr_ = other.Detach(); }

    template <class U>
    requires std::convertible_to<U*, T*> ComPtr(ComPtr<U> other)
    noexcept { this->ptr_ = other.Detach(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        this->Swap(other);
        return *this;
    }

    /// Takes over the caller's reference.
    void Attach(T* object) noexcept
    {
        if (T* previous = std::exchange(this->ptr_, object))
            previous->Release();
    }

    /// Out arguments, as `&pointer` but of a plain type.
    T** Put() noexcept { return this->ReleaseAndGetAddressOf(); }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

    T& operator*() const noexcept { return *this->ptr_; }

    bool operator==(const ComPtr& other) const noexcept { return this->ptr_ == other.ptr_; }
    bool operator==(const T* other) const noexcept { return this->ptr_ == other; }
    bool operator==(std::nullptr_t) const noexcept { return !this->ptr_; }
    bool operator<(const ComPtr& other) const noexcept { return this->ptr_ < other.ptr_; }
};

/// Takes over the caller's reference.
template <class T>
ComPtr<T> AdoptCom(T* object) noexcept
{
    ComPtr<T> result;
    result.Attach(object);
    return result;
}

// An interface field of a host record holds a reference, but the record's layout is the host's and leaves no
// room for a ComPtr: these two hand the field's reference to one for the moment of the change.

/// Lets go of the reference that the field holds, and leaves it null.
template <class T>
void ReleaseField(T*& field) noexcept
{
    AdoptCom(std::exchange(field, nullptr));
}

/// Puts `object` (may be null) into the field with a reference of its own, and lets go of what it held; the
/// same object stays.
template <class T>
void HoldInField(T*& field, T* object) noexcept
{
    AdoptCom(std::exchange(field, ComPtr<T>(object).Detach()));
}

/// Some IUnknown of an interface or of one of our own objects, which may have several. Adds no reference.
template <class T>
IUnknown* AsUnknown(T* object) noexcept
{
    if constexpr (std::convertible_to<T*, IUnknown*>)
        return object;
    else
        return object ? object->ControllingUnknown() : nullptr;
}

/// The interface of `object`; null when the object is null or refuses. Give `iid` for an interface without
/// __uuidof or under another id.
template <class Interface>
ComPtr<Interface> QueryAs(IUnknown* object, REFIID iid = __uuidof(Interface)) noexcept
{
    void* result = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, &result)))
        return nullptr;
    return AdoptCom(static_cast<Interface*>(result));
}

template <class Interface, class From>
ComPtr<Interface> QueryAs(const ComPtr<From>& object, REFIID iid = __uuidof(Interface)) noexcept
{
    return QueryAs<Interface>(AsUnknown(object.Get()), iid);
}

/// Whether two interfaces belong to one object (or both are null).
inline bool IsSameObject(IUnknown* a, IUnknown* b) noexcept
{
    return a == b || QueryAs<IUnknown>(a) == QueryAs<IUnknown>(b);
}
