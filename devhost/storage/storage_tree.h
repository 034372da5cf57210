#pragma once

// The inside of MemoryStorage.

#include "devhost/storage/stream_content.h"
#include "platform/com_ptr.h"

#include <objidl.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace devhost {

/// The order of a compound file: by length, then without regard to case.
struct ElementNameLess
{
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

struct StorageElement;

/// Shares an element between the storage that holds it and the openings of it. The count lies in the element
/// itself, so that each of the million elements of a saved table is one block of the heap.
class ElementPtr
{
public:
    ElementPtr() = default;
    ElementPtr(std::nullptr_t) {}
    ElementPtr(const ElementPtr& other);
    ElementPtr(ElementPtr&& other) noexcept : m_element(std::exchange(other.m_element, nullptr)) {}
    ElementPtr& operator=(ElementPtr other) noexcept
    {
        std::swap(m_element, other.m_element);
        return *this;
    }
    ~ElementPtr();

    /// A new element.
    static ElementPtr Make(bool storage);

    StorageElement* get() const { return m_element; }
    StorageElement& operator*() const { return *m_element; }
    StorageElement* operator->() const { return m_element; }
    explicit operator bool() const { return m_element != nullptr; }

private:
    StorageElement* m_element = nullptr;
};

/// A stream or a storage. A saved table holds a million of them, most of them streams of a few bytes, so a
/// stream carries nothing of what only a storage has.
struct StorageElement
{
    using ChildMap = std::map<std::wstring, ElementPtr, ElementNameLess>;

    explicit StorageElement(bool storage);

    bool isStorage;
    bool isOpen = false;
    bool isDestroyed = false;
    /// The ElementPtr that share it.
    std::atomic<std::uint32_t> references{0};
    /// A stream's bytes; a storage has none.
    StreamContent content;

    /// A stream has no class and no children.
    const CLSID& ClassId() const;
    void SetClassId(const CLSID& classId);
    const ChildMap& Children() const;
    /// Of a storage only.
    ChildMap& Children();

    /// Replaces a child of that name.
    ElementPtr AddChild(const std::wstring& name, bool storage);
    bool RemoveChild(const std::wstring& name);

private:
    struct Branch
    {
        CLSID classId{};
        ChildMap children;
    };
    std::unique_ptr<Branch> m_branch;
};

inline ElementPtr::ElementPtr(const ElementPtr& other) : m_element(other.m_element)
{
    if (m_element)
        m_element->references.fetch_add(1, std::memory_order_relaxed);
}

inline ElementPtr::~ElementPtr()
{
    if (m_element && m_element->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_element;
}

inline ElementPtr ElementPtr::Make(bool storage)
{
    ElementPtr made;
    made.m_element = new StorageElement(storage);
    made.m_element->references = 1;
    return made;
}

/// Which calls of one tree fail.
struct StorageFaults
{
    int calls = 0;
    int firstFailing = INT_MAX;
    int lastFailing = INT_MAX;
    HRESULT error = S_OK;
    std::map<std::wstring, HRESULT, ElementNameLess> elements;
    bool hasFailed = false;
};

ComPtr<IStorage> OpenRootStorage(ElementPtr root, std::shared_ptr<StorageFaults> faults);

} // namespace devhost
