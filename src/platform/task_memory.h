#pragma once

// Owners for task memory, the heap that the module shares with its host. Allocation throws EMemory.

#include "platform/com_error.h"

#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

/// Zeroed room for `count` items of `itemSize` bytes; null for a count of 0.
void* AllocateTaskMemory(size_t count, size_t itemSize);

/// Owns one block of task memory: a record, an array or a text. Runs no destructors.
template <class T>
class TaskPtr
{
public:
    TaskPtr() = default;
    /// Takes over the block.
    explicit TaskPtr(T* block) : m_block(block) {}
    TaskPtr(TaskPtr&& other) noexcept : m_block(other.Detach()) {}
    TaskPtr& operator=(TaskPtr&& other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~TaskPtr() { Reset(); }

    T* Get() const { return m_block; }
    T* operator->() const { return m_block; }
    std::add_lvalue_reference_t<T> operator*() const { return *m_block; }
    std::add_lvalue_reference_t<T> operator[](size_t index) const { return m_block[index]; }
    explicit operator bool() const { return m_block != nullptr; }

    /// An out argument; frees what is held.
    T** Put()
    {
        Reset();
        return &m_block;
    }
    /// Hands the block to a caller, who frees it.
    T* Detach() { return std::exchange(m_block, nullptr); }
    void Reset() { CoTaskMemFree(const_cast<std::remove_const_t<T>*>(Detach())); }

private:
    T* m_block = nullptr;
};

// A field of a host record that points into task memory owns its block, but the record's layout is the
// host's and leaves no room for a TaskPtr: these two hand the field's block to one for the moment of the
// change.

/// Frees the block that the field holds, and leaves it null.
template <class T>
void FreeField(T*& field) noexcept
{
    const TaskPtr<T> owner(std::exchange(field, nullptr));
}

/// Puts `block` into the field, which takes it over, and frees the block that the field held.
template <class T, class Block>
void PutInField(T*& field, TaskPtr<Block> block) noexcept
{
    const TaskPtr<T> owner(std::exchange(field, block.Detach()));
}

/// `count` items of zero bytes; null for a count of 0.
template <class T>
TaskPtr<T> MakeTaskMemory(size_t count = 1)
{
    return TaskPtr<T>(static_cast<T*>(AllocateTaskMemory(count, sizeof(T))));
}

/// A copy of the items; null when there are none.
template <class T>
TaskPtr<T> CopyToTaskMemory(std::span<const T> items)
{
    TaskPtr<T> copy = MakeTaskMemory<T>(items.size());
    std::uninitialized_copy(items.begin(), items.end(), copy.Get());
    return copy;
}

/// A terminated copy of the text.
TaskPtr<char> CopyToTaskString(std::string_view text);
TaskPtr<wchar_t> CopyToTaskString(std::wstring_view text);

/// A counted block as it crosses interfaces and lies in records. It owns nothing. A negative count or a null
/// pointer iterates as empty.
template <class T>
struct CountedArray
{
    int32_t count;
    T* items;

    size_t size() const { return items && count > 0 ? count : 0; }
    bool empty() const { return size() == 0; }
    T* begin() const { return items; }
    T* end() const { return items + size(); }
    T& operator[](size_t index) const { return Span()[index]; }
    std::span<T> Span() const { return {items, size()}; }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }
};

/// A counted block that owns its items in task memory. Runs no destructors of items.
template <class T>
class TaskArray : public CountedArray<T>
{
public:
    TaskArray() : CountedArray<T>{} {}
    /// `count` items of zero bytes.
    explicit TaskArray(size_t count)
        : CountedArray<T>{static_cast<int32_t>(count), MakeTaskMemory<T>(count).Detach()}
    {
    }
    /// A copy of the items (of a vector, for one).
    explicit TaskArray(std::span<const T> source)
        : CountedArray<T>{static_cast<int32_t>(source.size()), CopyToTaskMemory(source).Detach()}
    {
    }
    TaskArray(TaskArray&& other) noexcept : CountedArray<T>(other.Detach()) {}
    TaskArray& operator=(TaskArray&& other) noexcept
    {
        std::swap<CountedArray<T>>(*this, other);
        return *this;
    }
    ~TaskArray() { Reset(); }

    /// Takes over the items of `block` and leaves it empty.
    static TaskArray Adopt(CountedArray<T>& block)
    {
        TaskArray result;
        *result.Put() = std::exchange(block, {});
        return result;
    }

    /// An out argument; frees what is held.
    CountedArray<T>* Put()
    {
        Reset();
        return this;
    }
    /// Hands the items to a caller, who frees them.
    CountedArray<T> Detach() { return std::exchange<CountedArray<T>>(*this, {}); }
    void Reset() { CoTaskMemFree(Detach().items); }
};

template <class T>
TaskArray(const std::vector<T>&) -> TaskArray<T>;

/// The status of a storage element, whose name belongs to the holder.
class CStatStg
{
public:
    CStatStg() = default;
    CStatStg(const CStatStg&) = delete;
    CStatStg& operator=(const CStatStg&) = delete;
    ~CStatStg() { Reset(); }

    /// Frees the name and empties the status, ready for the next Stat or IEnumSTATSTG::Next.
    STATSTG* Reset()
    {
        CoTaskMemFree(std::exchange(m_status.pwcsName, nullptr));
        m_status = {};
        return &m_status;
    }
    const STATSTG& Get() const { return m_status; }
    const STATSTG* operator->() const { return &m_status; }

private:
    STATSTG m_status{};
};
