#include "devhost/storage/memory_storage.h"

#include "common/text.h"
#include "devhost/storage/storage_tree.h"
#include "platform/com_error.h"

#include <utility>

namespace devhost {
namespace {

/// Takes the first name off a path.
std::wstring TakeName(std::wstring_view& path)
{
    const std::wstring name(path.substr(0, path.find(L'/')));
    path.remove_prefix(std::min(path.size(), name.size() + 1));
    return name;
}

/// The path of the storage that holds an element, and the element's name.
std::pair<std::wstring_view, std::wstring> SplitPath(std::wstring_view path)
{
    const size_t nameStart = path.rfind(L'/') + 1;
    return {path.substr(0, nameStart), std::wstring(path.substr(nameStart))};
}

StorageElement* Find(StorageElement& root, std::wstring_view path)
{
    StorageElement* element = &root;
    while (element && !path.empty()) {
        const StorageElement::ChildMap& children = std::as_const(*element).Children();
        const auto found = children.find(TakeName(path));
        element = found == children.end() ? nullptr : found->second.get();
    }
    return element;
}

StorageElement& Require(StorageElement& root, std::wstring_view path, bool storage)
{
    StorageElement* element = Find(root, path);
    if (!element || element->isStorage != storage)
        throw std::out_of_range(StrFormat("there is no %s %s", storage ? "storage" : "stream", path));
    return *element;
}

void CollectStreams(const StorageElement& storage, const std::wstring& prefix,
                    std::map<std::wstring, Bytes>& streams)
{
    for (const auto& [name, child] : storage.Children()) {
        if (child->isStorage)
            CollectStreams(*child, prefix + name + L'/', streams);
        else
            streams[prefix + name] = child->content.Copy();
    }
}

} // namespace

MemoryStorage::MemoryStorage() : m_faults(std::make_shared<StorageFaults>())
{
    ElementPtr root = ElementPtr::Make(true);
    m_root = root.get();
    m_storage = OpenRootStorage(std::move(root), m_faults);
}

MemoryStorage MemoryStorage::CopyOf(IStorage* source)
{
    MemoryStorage copy;
    ThrowIfFailed(source->CopyTo(0, nullptr, nullptr, copy.Get()));
    *copy.m_faults = {};
    return copy;
}

bool MemoryStorage::Has(std::wstring_view path) const
{
    return Find(*m_root, path) != nullptr;
}

std::vector<std::wstring> MemoryStorage::Names(std::wstring_view path) const
{
    std::vector<std::wstring> names;
    for (const auto& [name, child] : Require(*m_root, path, true).Children())
        names.push_back(name);
    return names;
}

Bytes& MemoryStorage::Stream(std::wstring_view path) const&
{
    return Require(*m_root, path, false).content.Joined();
}

std::map<std::wstring, Bytes> MemoryStorage::Streams() const
{
    std::map<std::wstring, Bytes> streams;
    CollectStreams(*m_root, {}, streams);
    return streams;
}

void MemoryStorage::Put(std::wstring_view path, Bytes content) const
{
    auto [folders, streamName] = SplitPath(path);
    StorageElement* storage = m_root;
    while (!folders.empty()) {
        const std::wstring name = TakeName(folders);
        StorageElement* child = Find(*storage, name);
        storage = child && child->isStorage ? child : storage->AddChild(name, true).get();
    }
    storage->AddChild(streamName, false)->content = StreamContent(std::move(content));
}

void MemoryStorage::Remove(std::wstring_view path) const
{
    const auto [folders, name] = SplitPath(path);
    if (!Require(*m_root, folders, true).RemoveChild(name))
        throw std::out_of_range(StrFormat("there is no element %s", path));
}

int MemoryStorage::CallCount() const
{
    return m_faults->calls;
}

void MemoryStorage::FailAtCall(int n, HRESULT error) const
{
    FailFromCall(n, error);
    m_faults->lastFailing = m_faults->firstFailing;
}

void MemoryStorage::FailFromCall(int n, HRESULT error) const
{
    m_faults->firstFailing = m_faults->calls + n;
    m_faults->lastFailing = INT_MAX;
    m_faults->error = error;
    m_faults->hasFailed = false;
}

void MemoryStorage::FailOnElement(std::wstring name, HRESULT error) const
{
    m_faults->elements[std::move(name)] = error;
}

bool MemoryStorage::HasFailed() const
{
    return m_faults->hasFailed;
}

void MemoryStorage::StopFailing() const
{
    m_faults->firstFailing = INT_MAX;
    m_faults->elements.clear();
}

Bytes ContentOf(IStream* stream)
{
    ULARGE_INTEGER size{};
    ThrowIfFailed(stream->Seek({}, STREAM_SEEK_END, &size));
    ThrowIfFailed(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    Bytes content(size.LowPart);
    if (!content.empty())
        ThrowIfFailed(stream->Read(content.data(), size.LowPart, nullptr));
    return content;
}

} // namespace devhost
