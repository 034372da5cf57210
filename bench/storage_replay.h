#pragma once

// The least that the platform does for a save or a load: the same calls of the storages, its streams and
// their enumerators, with the same names, modes and bytes, made again in the same order on other storages.

#include "devhost/storage/bytes.h"
#include "platform/com_ptr.h"

#include <objidl.h>

#include <string>
#include <vector>

namespace bench {

/// The calls that someone made of a few root storages and of everything opened through them, noted as they
/// were passed on.
class StorageCalls
{
public:
    StorageCalls();
    ~StorageCalls();
    StorageCalls(const StorageCalls&) = delete;
    StorageCalls& operator=(const StorageCalls&) = delete;

    /// A storage that passes every call on to `root` and notes it here; the n-th one made is replayed on the
    /// n-th root given to Replay.
    ComPtr<IStorage> Record(IStorage* root);

    /// Makes the noted calls again, in their order, on these roots, each element released where it was.
    /// Throws when a call answers otherwise than it did, or when a noted call cannot be made again.
    void Replay(const std::vector<IStorage*>& roots) const;

    struct Call;
    struct Objects;

private:
    friend class RecordingBase;
    friend class RecordingStorage;
    friend class RecordingStream;
    friend class RecordingElements;

    /// Notes a call; `made` is the object that it opened, or -1.
    void Note(Call call);
    uint32_t KeepName(const wchar_t* name);
    size_t KeepBytes(const void* bytes, size_t size);
    int32_t NewObject();

    std::vector<Call> m_calls;
    std::wstring m_names;
    devhost::Bytes m_bytes;
    int32_t m_objects = 0;
    int32_t m_roots = 0;
    /// Calls of which the replay would differ, such as a copy into a storage that is not recorded.
    std::vector<std::string> m_unreplayable;
};

} // namespace bench
