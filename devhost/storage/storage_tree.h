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

/// A stream or a storage.
struct StorageElement
{
    bool isStorage = false;
    bool isOpen = false;
    bool isDestroyed = false;
    CLSID classId{};
    StreamContent content;
    std::map<std::wstring, std::shared_ptr<StorageElement>, ElementNameLess> children;

    /// Replaces a child of that name.
    std::shared_ptr<StorageElement> AddChild(const std::wstring& name, bool storage);
    bool RemoveChild(const std::wstring& name);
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
