#pragma once

// The inside of MemoryStorage.

#include "devhost/storage/stream_content.h"
#include "platform/com_ptr.h"

#include <objidl.h>

#include <climits>
#include <map>
#include <memory>
#include <string>

namespace devhost {

/// The order of a compound file: by length, then without regard to case.
struct ElementNameLess
{
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

/// A stream or a storage. A saved table holds a million of them, most of them streams of a few bytes, so a
/// stream carries nothing of what only a storage has.
struct StorageElement
{
    using ChildMap = std::map<std::wstring, std::shared_ptr<StorageElement>, ElementNameLess>;

    explicit StorageElement(bool storage);

    bool isStorage;
    bool isOpen = false;
    bool isDestroyed = false;
    /// A stream's bytes; a storage has none.
    StreamContent content;

    /// A stream has no class and no children.
    const CLSID& ClassId() const;
    void SetClassId(const CLSID& classId);
    const ChildMap& Children() const;
    /// Of a storage only.
    ChildMap& Children();

    /// Replaces a child of that name.
    std::shared_ptr<StorageElement> AddChild(const std::wstring& name, bool storage);
    bool RemoveChild(const std::wstring& name);

private:
    struct Branch
    {
        CLSID classId{};
        ChildMap children;
    };
    std::unique_ptr<Branch> m_branch;
};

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

ComPtr<IStorage> OpenRootStorage(std::shared_ptr<StorageElement> root, std::shared_ptr<StorageFaults> faults);

} // namespace devhost
