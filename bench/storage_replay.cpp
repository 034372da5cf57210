#include "bench/storage_replay.h"

#include "common/text.h"
#include "platform/com_error.h"
#include "platform/com_object.h"
#include "platform/task_memory.h"

#include <cstring>
#include <stdexcept>

namespace bench {

namespace {

/// What was called. Each is replayed by the same method of an object of the same kind.
enum class Op : uint8_t
{
    Root,
    CreateStream,
    OpenStream,
    CreateStorage,
    OpenStorage,
    StorageCommit,
    StorageRevert,
    DestroyElement,
    RenameElement,
    SetClass,
    SetStateBits,
    StorageStat,
    EnumElements,
    NextElements,
    SkipElements,
    ResetElements,
    Read,
    Write,
    Seek,
    SetSize,
    StreamCommit,
    StreamRevert,
    StreamStat,
    Release,
};

} // namespace

struct StorageCalls::Call
{
    Op op;
    HRESULT result = S_OK;
    /// The object called, and the one that the call opened (or the root's place for Root).
    int32_t object = -1;
    int32_t made = -1;
    /// The mode, flags, seek origin or count of the call.
    DWORD flags = 0;
    uint32_t name = 0;
    uint32_t otherName = 0;
    /// The bytes written or the CLSID set, where they lie among the noted bytes; the size read, the seek's
    /// move or the size set.
    uint64_t offset = 0;
    uint64_t size = 0;
    /// What the call answered besides its result: bytes read or written, the position, the items fetched.
    uint64_t answer = 0;
};

/// The objects of a replay by their number: each slot holds the one of its kind.
struct StorageCalls::Objects
{
    std::vector<ComPtr<IStorage>> storages;
    std::vector<ComPtr<IStream>> streams;
    std::vector<ComPtr<IEnumSTATSTG>> elements;
};

namespace {

using Call = StorageCalls::Call;

void FreeNames(STATSTG* items, ULONG count)
{
    for (ULONG i = 0; i < count; ++i)
        CoTaskMemFree(items[i].pwcsName);
}

} // namespace

/// What the recording objects share: the calls, and their own number.
class RecordingBase
{
public:
    RecordingBase(StorageCalls& calls, int32_t number) : m_calls(calls), m_number(number) {}

protected:
    void NoteRelease() { Note({.op = Op::Release}); }

    HRESULT Note(Call call)
    {
        call.object = m_number;
        m_calls.Note(call);
        return call.result;
    }

    HRESULT Unreplayable(const char* what, HRESULT result)
    {
        m_calls.m_unreplayable.emplace_back(what);
        return result;
    }

    StorageCalls& m_calls;
    const int32_t m_number;
};

class RecordingStream : public ComObject<WithBases<IStream, ISequentialStream>>, RecordingBase
{
public:
    RecordingStream(StorageCalls& calls, int32_t number, ComPtr<IStream> inner)
        : RecordingBase(calls, number), m_inner(std::move(inner))
    {
    }
    ~RecordingStream() override { NoteRelease(); }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) override
    {
        ULONG read = 0;
        const HRESULT result = m_inner->Read(buffer, size, &read);
        if (done)
            *done = read;
        return Note({.op = Op::Read, .result = result, .size = size, .answer = read});
    }

    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* done) override
    {
        ULONG written = 0;
        const HRESULT result = m_inner->Write(buffer, size, &written);
        if (done)
            *done = written;
        const size_t offset = buffer ? m_calls.KeepBytes(buffer, size) : 0;
        return Note({.op = Op::Write, .result = result, .offset = offset, .size = size, .answer = written});
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        ULARGE_INTEGER at{};
        const HRESULT result = m_inner->Seek(move, origin, &at);
        if (position)
            *position = at;
        return Note({.op = Op::Seek,
                     .result = result,
                     .flags = origin,
                     .size = static_cast<uint64_t>(move.QuadPart),
                     .answer = at.QuadPart});
    }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override
    {
        return Note({.op = Op::SetSize, .result = m_inner->SetSize(size), .size = size.QuadPart});
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override
    {
        return Unreplayable("IStream::CopyTo", m_inner->CopyTo(target, size, read, written));
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override
    {
        return Note({.op = Op::StreamCommit, .result = m_inner->Commit(flags), .flags = flags});
    }

    HRESULT STDMETHODCALLTYPE Revert() override
    {
        return Note({.op = Op::StreamRevert, .result = m_inner->Revert()});
    }

    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD kind) override
    {
        return Unreplayable("IStream::LockRegion", m_inner->LockRegion(offset, size, kind));
    }

    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD kind) override
    {
        return Unreplayable("IStream::UnlockRegion", m_inner->UnlockRegion(offset, size, kind));
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override
    {
        return Note({.op = Op::StreamStat, .result = m_inner->Stat(status, flags), .flags = flags});
    }

    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override
    {
        return Unreplayable("IStream::Clone", m_inner->Clone(copy));
    }

private:
    ComPtr<IStream> m_inner;
};

class RecordingElements : public ComObject<IEnumSTATSTG>, RecordingBase
{
public:
    RecordingElements(StorageCalls& calls, int32_t number, ComPtr<IEnumSTATSTG> inner)
        : RecordingBase(calls, number), m_inner(std::move(inner))
    {
    }
    ~RecordingElements() override { NoteRelease(); }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, STATSTG* items, ULONG* fetched) override
    {
        ULONG taken = 0;
        const HRESULT result = m_inner->Next(count, items, &taken);
        if (fetched)
            *fetched = taken;
        return Note({.op = Op::NextElements, .result = result, .flags = count, .answer = taken});
    }

    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        return Note({.op = Op::SkipElements, .result = m_inner->Skip(count), .flags = count});
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        return Note({.op = Op::ResetElements, .result = m_inner->Reset()});
    }

    HRESULT STDMETHODCALLTYPE Clone(IEnumSTATSTG** copy) override
    {
        return Unreplayable("IEnumSTATSTG::Clone", m_inner->Clone(copy));
    }

private:
    ComPtr<IEnumSTATSTG> m_inner;
};

class RecordingStorage : public ComObject<IStorage>, RecordingBase
{
public:
    RecordingStorage(StorageCalls& calls, int32_t number, ComPtr<IStorage> inner)
        : RecordingBase(calls, number), m_inner(std::move(inner))
    {
    }
    ~RecordingStorage() override { NoteRelease(); }

    HRESULT STDMETHODCALLTYPE CreateStream(const wchar_t* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                           IStream** stream) override
    {
        return Opened<RecordingStream>(Op::CreateStream, name, mode, stream,
                                       m_inner->CreateStream(name, mode, reserved1, reserved2, stream));
    }

    HRESULT STDMETHODCALLTYPE OpenStream(const wchar_t* name, void* reserved1, DWORD mode, DWORD reserved2,
                                         IStream** stream) override
    {
        return Opened<RecordingStream>(Op::OpenStream, name, mode, stream,
                                       m_inner->OpenStream(name, reserved1, mode, reserved2, stream));
    }

    HRESULT STDMETHODCALLTYPE CreateStorage(const wchar_t* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                            IStorage** storage) override
    {
        return Opened<RecordingStorage>(Op::CreateStorage, name, mode, storage,
                                        m_inner->CreateStorage(name, mode, reserved1, reserved2, storage));
    }

    HRESULT STDMETHODCALLTYPE OpenStorage(const wchar_t* name, IStorage* priority, DWORD mode, SNB excluded,
                                          DWORD reserved, IStorage** storage) override
    {
        if (priority || excluded)
            Unreplayable("IStorage::OpenStorage with a priority storage or excluded names", S_OK);
        return Opened<RecordingStorage>(
            Op::OpenStorage, name, mode, storage,
            m_inner->OpenStorage(name, priority, mode, excluded, reserved, storage));
    }

    HRESULT STDMETHODCALLTYPE CopyTo(DWORD excludedKinds, const IID* excludedIds, SNB excludedNames,
                                     IStorage* target) override
    {
        return Unreplayable("IStorage::CopyTo",
                            m_inner->CopyTo(excludedKinds, excludedIds, excludedNames, target));
    }

    HRESULT STDMETHODCALLTYPE MoveElementTo(const wchar_t* name, IStorage* target, const wchar_t* newName,
                                            DWORD flags) override
    {
        return Unreplayable("IStorage::MoveElementTo", m_inner->MoveElementTo(name, target, newName, flags));
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override
    {
        return Note({.op = Op::StorageCommit, .result = m_inner->Commit(flags), .flags = flags});
    }

    HRESULT STDMETHODCALLTYPE Revert() override
    {
        return Note({.op = Op::StorageRevert, .result = m_inner->Revert()});
    }

    HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                           IEnumSTATSTG** elements) override
    {
        return Opened<RecordingElements>(Op::EnumElements, nullptr, 0, elements,
                                         m_inner->EnumElements(reserved1, reserved2, reserved3, elements));
    }

    HRESULT STDMETHODCALLTYPE DestroyElement(const wchar_t* name) override
    {
        return Note({.op = Op::DestroyElement,
                     .result = m_inner->DestroyElement(name),
                     .name = m_calls.KeepName(name)});
    }

    HRESULT STDMETHODCALLTYPE RenameElement(const wchar_t* oldName, const wchar_t* newName) override
    {
        return Note({.op = Op::RenameElement,
                     .result = m_inner->RenameElement(oldName, newName),
                     .name = m_calls.KeepName(oldName),
                     .otherName = m_calls.KeepName(newName)});
    }

    HRESULT STDMETHODCALLTYPE SetElementTimes(const wchar_t* name, const FILETIME* created,
                                              const FILETIME* accessed, const FILETIME* modified) override
    {
        return Unreplayable("IStorage::SetElementTimes",
                            m_inner->SetElementTimes(name, created, accessed, modified));
    }

    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID classId) override
    {
        return Note({.op = Op::SetClass,
                     .result = m_inner->SetClass(classId),
                     .offset = m_calls.KeepBytes(&classId, sizeof classId)});
    }

    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD bits, DWORD mask) override
    {
        return Note({.op = Op::SetStateBits,
                     .result = m_inner->SetStateBits(bits, mask),
                     .flags = bits,
                     .size = mask});
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override
    {
        return Note({.op = Op::StorageStat, .result = m_inner->Stat(status, flags), .flags = flags});
    }

private:
    /// Notes a call that opens an element, and hands out the element recording in turn.
    template <class Recording, class Interface>
    HRESULT Opened(Op op, const wchar_t* name, DWORD mode, Interface** result, HRESULT code)
    {
        const uint32_t kept = name ? m_calls.KeepName(name) : 0;
        int32_t made = -1;
        if (SUCCEEDED(code) && result && *result) {
            made = m_calls.NewObject();
            *result = MakeCom<Recording>(m_calls, made, AdoptCom(*result)).Detach();
        }
        return Note({.op = op, .result = code, .made = made, .flags = mode, .name = kept});
    }

    ComPtr<IStorage> m_inner;
};

StorageCalls::StorageCalls()
{
    // Name 0 is the empty one.
    m_names.push_back(L'\0');
}

StorageCalls::~StorageCalls() = default;

ComPtr<IStorage> StorageCalls::Record(IStorage* root)
{
    const int32_t made = NewObject();
    Note({.op = Op::Root, .made = made, .flags = static_cast<DWORD>(m_roots++)});
    return MakeCom<RecordingStorage>(*this, made, ComPtr<IStorage>(root));
}

void StorageCalls::Note(Call call)
{
    m_calls.push_back(call);
}

uint32_t StorageCalls::KeepName(const wchar_t* name)
{
    if (!name || !*name)
        return 0;
    const auto start = static_cast<uint32_t>(m_names.size());
    m_names.append(name);
    m_names.push_back(L'\0');
    return start;
}

size_t StorageCalls::KeepBytes(const void* bytes, size_t size)
{
    const size_t start = m_bytes.size();
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), first, first + size);
    return start;
}

int32_t StorageCalls::NewObject()
{
    return m_objects++;
}

void StorageCalls::Replay(const std::vector<IStorage*>& roots) const
{
    if (!m_unreplayable.empty())
        throw std::runtime_error("the floor cannot replay " + m_unreplayable.front());
    Objects objects;
    objects.storages.resize(m_objects);
    objects.streams.resize(m_objects);
    objects.elements.resize(m_objects);
    devhost::Bytes buffer;
    STATSTG items[16];
    const auto name = [&](uint32_t at) { return at ? m_names.c_str() + at : nullptr; };
    // What a call opens that failed when it was recorded, and must fail again.
    ComPtr<IStorage> failedStorage;
    ComPtr<IStream> failedStream;
    ComPtr<IEnumSTATSTG> failedElements;
    for (const Call& call : m_calls) {
        const auto into = [&](auto& slots, auto& failed) {
            return call.made >= 0 ? slots[call.made].Put() : failed.Put();
        };
        IStorage* storage = call.object >= 0 ? objects.storages[call.object].Get() : nullptr;
        IStream* stream = call.object >= 0 ? objects.streams[call.object].Get() : nullptr;
        HRESULT result = S_OK;
        uint64_t answer = 0;
        switch (call.op) {
        case Op::Root:
            objects.storages[call.made] = roots.at(call.flags);
            break;
        case Op::CreateStream:
            result =
                storage->CreateStream(name(call.name), call.flags, 0, 0, into(objects.streams, failedStream));
            break;
        case Op::OpenStream:
            result = storage->OpenStream(name(call.name), nullptr, call.flags, 0,
                                         into(objects.streams, failedStream));
            break;
        case Op::CreateStorage:
            result = storage->CreateStorage(name(call.name), call.flags, 0, 0,
                                            into(objects.storages, failedStorage));
            break;
        case Op::OpenStorage:
            result = storage->OpenStorage(name(call.name), nullptr, call.flags, nullptr, 0,
                                          into(objects.storages, failedStorage));
            break;
        case Op::StorageCommit:
            result = storage->Commit(call.flags);
            break;
        case Op::StorageRevert:
            result = storage->Revert();
            break;
        case Op::DestroyElement:
            result = storage->DestroyElement(name(call.name));
            break;
        case Op::RenameElement:
            result = storage->RenameElement(name(call.name), name(call.otherName));
            break;
        case Op::SetClass: {
            CLSID classId;
            std::memcpy(&classId, m_bytes.data() + call.offset, sizeof classId);
            result = storage->SetClass(classId);
            break;
        }
        case Op::SetStateBits:
            result = storage->SetStateBits(call.flags, static_cast<DWORD>(call.size));
            break;
        case Op::StorageStat:
        case Op::StreamStat: {
            STATSTG status{};
            result = call.op == Op::StorageStat ? storage->Stat(&status, call.flags)
                                                : stream->Stat(&status, call.flags);
            CoTaskMemFree(status.pwcsName);
            break;
        }
        case Op::EnumElements:
            result = storage->EnumElements(0, nullptr, 0, into(objects.elements, failedElements));
            break;
        case Op::NextElements: {
            ULONG fetched = 0;
            const ULONG count = std::min<ULONG>(call.flags, static_cast<ULONG>(std::size(items)));
            result = objects.elements[call.object]->Next(count, items, &fetched);
            FreeNames(items, fetched);
            answer = fetched;
            break;
        }
        case Op::SkipElements:
            result = objects.elements[call.object]->Skip(call.flags);
            break;
        case Op::ResetElements:
            result = objects.elements[call.object]->Reset();
            break;
        case Op::Read: {
            if (buffer.size() < call.size)
                buffer.resize(call.size);
            ULONG read = 0;
            result = stream->Read(buffer.data(), static_cast<ULONG>(call.size), &read);
            answer = read;
            break;
        }
        case Op::Write: {
            ULONG written = 0;
            result = stream->Write(m_bytes.data() + call.offset, static_cast<ULONG>(call.size), &written);
            answer = written;
            break;
        }
        case Op::Seek: {
            LARGE_INTEGER move;
            move.QuadPart = static_cast<LONGLONG>(call.size);
            ULARGE_INTEGER position{};
            result = stream->Seek(move, call.flags, &position);
            answer = position.QuadPart;
            break;
        }
        case Op::SetSize: {
            ULARGE_INTEGER size;
            size.QuadPart = call.size;
            result = stream->SetSize(size);
            break;
        }
        case Op::StreamCommit:
            result = stream->Commit(call.flags);
            break;
        case Op::StreamRevert:
            result = stream->Revert();
            break;
        case Op::Release:
            objects.storages[call.object] = nullptr;
            objects.streams[call.object] = nullptr;
            objects.elements[call.object] = nullptr;
            break;
        }
        if (result != call.result || answer != call.answer)
            throw std::runtime_error(
                StrFormat("replayed call %d (of kind %d, on \"%s\") answered 0x%08X, %d "
                          "where it had answered 0x%08X, %d",
                          static_cast<int>(&call - m_calls.data()), static_cast<int>(call.op),
                          name(call.name) ? name(call.name) : L"", result, static_cast<int>(answer),
                          call.result, static_cast<int>(call.answer)));
    }
}

} // namespace bench
