#pragma once

#include "devhost/storage/bytes.h"
#include "platform/com_ptr.h"

#include <objidl.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devhost {

struct StorageElement;
struct StorageFaults;

/// Structured storage kept in maps: fast at any size, open to inspection, and able to fail on demand.
/// It is as strict as a compound file: names have at most 31 characters and ignore case, access modes hold,
/// an element is open only once at a time, and it is reverted when it is destroyed or its parent closed.
///
/// A path names an element below the root: L"Lines/12/SE". Copies of a MemoryStorage share their content.
class MemoryStorage
{
public:
    MemoryStorage();

    /// A snapshot of any storage, a real compound file for example.
    static MemoryStorage CopyOf(IStorage* source);
    MemoryStorage Clone() const { return CopyOf(Get()); }

    /// The root, open for reading and writing. Its name is "Root".
    IStorage* Get() const { return m_storage.Get(); }

    bool Has(std::wstring_view path) const;
    /// The names of a storage's elements as it enumerates them: shorter ones first.
    std::vector<std::wstring> Names(std::wstring_view path = {}) const;
    /// The content of a stream, to read or to edit in place. Throws when there is no such stream. The bytes
    /// live in this storage, so a temporary one cannot hand them out; they are the stream's until it is next
    /// written beyond its end through its interface.
    Bytes& Stream(std::wstring_view path) const&;
    Bytes& Stream(std::wstring_view path) const&& = delete;
    /// Every stream at every depth, by path.
    std::map<std::wstring, Bytes> Streams() const;

    /// Creates or replaces a stream, and creates the storages that lead to it.
    void Put(std::wstring_view path, Bytes content) const;
    /// Throws when there is no such element.
    void Remove(std::wstring_view path) const;

    /// The number of calls that the storages and streams of this tree have received.
    int CallCount() const;
    /// Makes the n-th call from now (1: the next one) answer the error. Later calls work again.
    void FailAtCall(int n, HRESULT error = STG_E_MEDIUMFULL) const;
    /// The same, and every later call fails too.
    void FailFromCall(int n, HRESULT error = STG_E_MEDIUMFULL) const;
    /// Makes every attempt to create or open an element of this name, at any depth, answer the error.
    void FailOnElement(std::wstring name, HRESULT error = STG_E_ACCESSDENIED) const;
    /// True once a call was made to fail.
    bool HasFailed() const;
    void StopFailing() const;

private:
    /// The root element, which the opening of it in `m_storage` keeps.
    StorageElement* m_root = nullptr;
    std::shared_ptr<StorageFaults> m_faults;
    ComPtr<IStorage> m_storage;
};

/// A stream of its own, positioned at the start of the content.
ComPtr<IStream> CreateMemoryStream(Bytes content = {});

/// The whole content of any stream. Leaves it positioned at the end.
Bytes ContentOf(IStream* stream);

} // namespace devhost
