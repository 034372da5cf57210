#include "bench/storage_replay.h"

#include "devhost/storage/memory_storage.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"
#include "platform/task_memory.h"

namespace bench {

namespace {

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

/// Calls `each` with every element's statistics; the name stays the caller's only during the call.
template <class Each>
void ForEachElement(IStorage* storage, Each each)
{
    ComPtr<IEnumSTATSTG> elements;
    ThrowIfFailed(storage->EnumElements(0, nullptr, 0, elements.Put()));
    STATSTG statistics{};
    while (elements->Next(1, &statistics, nullptr) == S_OK) {
        const TaskPtr<wchar_t> name(statistics.pwcsName);
        each(statistics);
    }
}

} // namespace

StorageTree StorageTree::Of(IStorage* storage)
{
    StorageTree tree;
    ForEachElement(storage, [&](const STATSTG& element) {
        if (element.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            ThrowIfFailed(storage->OpenStorage(element.pwcsName, nullptr, kRead, nullptr, 0, child.Put()));
            StorageTree sub = Of(child.Get());
            sub.name = element.pwcsName;
            tree.children.push_back(std::move(sub));
        } else {
            ComPtr<IStream> stream;
            ThrowIfFailed(storage->OpenStream(element.pwcsName, nullptr, kRead, 0, stream.Put()));
            tree.children.push_back({element.pwcsName, false, devhost::ContentOf(stream.Get()), {}});
        }
    });
    return tree;
}

void StorageTree::WriteInto(IStorage* storage) const
{
    for (const StorageTree& child : children) {
        if (child.isStorage) {
            ComPtr<IStorage> made;
            ThrowIfFailed(storage->CreateStorage(child.name.c_str(), kCreate, 0, 0, made.Put()));
            child.WriteInto(made.Get());
        } else {
            ComPtr<IStream> made;
            ThrowIfFailed(storage->CreateStream(child.name.c_str(), kCreate, 0, 0, made.Put()));
            ThrowIfFailed(
                made->Write(child.content.data(), static_cast<ULONG>(child.content.size()), nullptr));
        }
    }
}

size_t StorageTree::ReadFrom(IStorage* storage) const
{
    devhost::Bytes buffer;
    return ReadFrom(storage, buffer);
}

size_t StorageTree::ReadFrom(IStorage* storage, devhost::Bytes& buffer) const
{
    size_t bytes = 0;
    for (const StorageTree& child : children) {
        if (child.isStorage) {
            ComPtr<IStorage> opened;
            ThrowIfFailed(storage->OpenStorage(child.name.c_str(), nullptr, kRead, nullptr, 0, opened.Put()));
            bytes += child.ReadFrom(opened.Get(), buffer);
        } else {
            ComPtr<IStream> opened;
            ThrowIfFailed(storage->OpenStream(child.name.c_str(), nullptr, kRead, 0, opened.Put()));
            if (buffer.size() < child.content.size())
                buffer.resize(child.content.size());
            ULONG read = 0;
            ThrowIfFailed(opened->Read(buffer.data(), static_cast<ULONG>(child.content.size()), &read));
            bytes += read;
        }
    }
    return bytes;
}

} // namespace bench
