#include "devhost/storage/storage_tree.h"

#include "devhost/storage/memory_storage.h"
#include "platform/com_object.h"
#include "platform/task_memory.h"

#include <cwchar>
#include <stdexcept>

namespace devhost {
namespace {

constexpr size_t kMaxNameLength = 31;
constexpr ULONGLONG kMaxStreamSize = 1 << 30;
constexpr DWORD kAccessBits = STGM_READ | STGM_WRITE | STGM_READWRITE;
constexpr DWORD kShareBits = STGM_SHARE_DENY_NONE | STGM_SHARE_DENY_READ;
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

bool Writes(DWORD mode)
{
    return (mode & kAccessBits) != STGM_READ;
}

HRESULT Describe(const StorageElement& element, const std::wstring& name, DWORD flags, STATSTG& status)
{
    status = {};
    status.type = element.isStorage ? STGTY_STORAGE : STGTY_STREAM;
    status.cbSize.QuadPart = element.content.Size();
    status.clsid = element.ClassId();
    if (!(flags & STATFLAG_NONAME))
        status.pwcsName = CopyToTaskString(name).Detach();
    return S_OK;
}

/// One opening of an element, which lasts while its COM object and the clones of that live.
struct Opening
{
    ElementPtr element;
    std::wstring name;
    DWORD mode;
    std::shared_ptr<StorageFaults> faults;
    std::weak_ptr<Opening> parent;
    bool isRoot;

    ~Opening() { element->isOpen = false; }

    bool IsReverted() const
    {
        const std::shared_ptr<Opening> above = parent.lock();
        return element->isDestroyed || (!isRoot && (!above || above->IsReverted()));
    }

    /// Counts a call and runs its body, unless the call is to fail.
    template <class Body>
    HRESULT Call(Body&& body) const
    {
        const int call = ++faults->calls;
        if (call >= faults->firstFailing && call <= faults->lastFailing) {
            faults->hasFailed = true;
            return faults->error;
        }
        return IsReverted() ? STG_E_REVERTED : ComBoundary(body);
    }

    template <class Body>
    HRESULT Change(Body&& body) const
    {
        return Call([&] { return Writes(mode) ? ComBoundary(body) : STG_E_ACCESSDENIED; });
    }

    HRESULT Stat(STATSTG* status, DWORD flags) const
    {
        return Call([&] {
            Describe(*element, name, flags, Deref(status));
            status->grfMode = mode;
        });
    }
};

class TreeStream : public ComObject<WithBases<IStream, ISequentialStream>>
{
public:
    explicit TreeStream(std::shared_ptr<Opening> opening) : m_opening(std::move(opening)) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) override
    {
        Report(done, 0);
        return m_opening->Call([&] {
            const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(size, Left()));
            if (count)
                Content().Read(static_cast<size_t>(m_position), buffer, count);
            m_position += count;
            Report(done, count);
        });
    }

    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* done) override
    {
        Report(done, 0);
        return m_opening->Change([&] {
            if (!buffer)
                return STG_E_INVALIDPOINTER;
            if (size > Left())
                CheckSize(m_position + size);
            if (size)
                Content().Write(static_cast<size_t>(m_position), buffer, size);
            m_position += size;
            Report(done, size);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return m_opening->Call([&] {
            const ULONGLONG origins[] = {0, m_position, Content().Size()};
            if (origin >= std::size(origins) || static_cast<LONGLONG>(origins[origin] + move.QuadPart) < 0)
                return STG_E_INVALIDFUNCTION;
            m_position = origins[origin] + move.QuadPart;
            if (position)
                position->QuadPart = m_position;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override
    {
        return m_opening->Change([&] { Resize(size.QuadPart); });
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override
    {
        Bytes bytes(static_cast<size_t>(std::min(size.QuadPart, Left())));
        ULONG taken = 0;
        ULONG given = 0;
        HRESULT result =
            target ? Read(bytes.data(), static_cast<ULONG>(bytes.size()), &taken) : STG_E_INVALIDPOINTER;
        if (SUCCEEDED(result) && taken)
            result = target->Write(bytes.data(), taken, &given);
        if (read)
            read->QuadPart = taken;
        if (written)
            written->QuadPart = given;
        return result;
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD) override
    {
        return m_opening->Call([] {});
    }
    HRESULT STDMETHODCALLTYPE Revert() override
    {
        return m_opening->Call([] {});
    }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override
    {
        return m_opening->Stat(status, flags);
    }

    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override
    {
        return m_opening->Call([&] {
            auto& target = Deref(copy);
            target = MakeCom<TreeStream>(*this).Detach();
        });
    }

private:
    static void Report(ULONG* done, ULONG count)
    {
        if (done)
            *done = count;
    }

    StreamContent& Content() const { return m_opening->element->content; }
    ULONGLONG Left() const { return m_position < Content().Size() ? Content().Size() - m_position : 0; }

    static void CheckSize(ULONGLONG size)
    {
        if (size > kMaxStreamSize)
            throw ECOMError(STG_E_MEDIUMFULL);
    }

    void Resize(ULONGLONG size)
    {
        CheckSize(size);
        Content().Resize(static_cast<size_t>(size));
    }

    std::shared_ptr<Opening> m_opening;
    ULONGLONG m_position = 0;
};

/// Enumerates the elements that a storage had when it was asked.
class ElementEnumerator : public ComObject<IEnumSTATSTG>
{
public:
    explicit ElementEnumerator(const std::shared_ptr<Opening>& storage)
        : m_storage(storage),
          m_elements(storage->element->Children().begin(), storage->element->Children().end())
    {
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, STATSTG* items, ULONG* fetched) override
    {
        ULONG taken = 0;
        const HRESULT result = m_storage->Call([&] {
            for (; taken < count && m_position < m_elements.size(); ++taken) {
                const auto& [name, element] = m_elements[m_position++];
                Describe(*element, name, STATFLAG_DEFAULT, items[taken]);
            }
            return taken == count ? S_OK : S_FALSE;
        });
        if (fetched)
            *fetched = taken;
        return result;
    }

    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        m_position += count;
        return m_position <= m_elements.size() ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_position = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Clone(IEnumSTATSTG** copy) override
    {
        return ComBoundary([&] {
            auto& target = Deref(copy);
            target = MakeCom<ElementEnumerator>(*this).Detach();
        });
    }

private:
    std::shared_ptr<Opening> m_storage;
    std::vector<std::pair<std::wstring, ElementPtr>> m_elements;
    size_t m_position = 0;
};

void CopyElement(StorageElement& element, const wchar_t* name, IStorage& target)
{
    if (!element.isStorage) {
        ComPtr<IStream> stream;
        ThrowIfFailed(target.CreateStream(name, STGM_CREATE | kReadWrite, 0, 0, &stream));
        // The copy is written in one call, as a stream is copied from a compound file.
        const Bytes& content = element.content.Joined();
        if (!content.empty())
            ThrowIfFailed(stream->Write(content.data(), static_cast<ULONG>(content.size()), nullptr));
        return;
    }
    // A storage is merged into an existing one of its name.
    ComPtr<IStorage> storage;
    if (FAILED(target.OpenStorage(name, nullptr, kReadWrite, nullptr, 0, &storage)))
        ThrowIfFailed(target.CreateStorage(name, STGM_CREATE | kReadWrite, 0, 0, &storage));
    ThrowIfFailed(storage->SetClass(element.ClassId()));
    for (const auto& [childName, child] : element.Children())
        CopyElement(*child, childName.c_str(), *storage);
}

class TreeStorage : public ComObject<IStorage>
{
public:
    explicit TreeStorage(std::shared_ptr<Opening> opening) : m_opening(std::move(opening)) {}

    HRESULT STDMETHODCALLTYPE CreateStream(const wchar_t* name, DWORD mode, DWORD, DWORD,
                                           IStream** stream) override
    {
        return Create<TreeStream>(name, mode, stream);
    }

    HRESULT STDMETHODCALLTYPE OpenStream(const wchar_t* name, void*, DWORD mode, DWORD,
                                         IStream** stream) override
    {
        return Open<TreeStream>(name, mode, stream);
    }

    HRESULT STDMETHODCALLTYPE CreateStorage(const wchar_t* name, DWORD mode, DWORD, DWORD,
                                            IStorage** storage) override
    {
        return Create<TreeStorage>(name, mode, storage);
    }

    HRESULT STDMETHODCALLTYPE OpenStorage(const wchar_t* name, IStorage*, DWORD mode, SNB, DWORD,
                                          IStorage** storage) override
    {
        return Open<TreeStorage>(name, mode, storage);
    }

    HRESULT STDMETHODCALLTYPE CopyTo(DWORD excludedKinds, const IID*, SNB excludedNames,
                                     IStorage* target) override
    {
        if (excludedKinds || excludedNames)
            return E_NOTIMPL;
        return m_opening->Call([&] {
            ThrowIfFailed(Deref(target).SetClass(Element().ClassId()));
            for (const auto& [name, child] : Element().Children())
                CopyElement(*child, name.c_str(), *target);
        });
    }

    HRESULT STDMETHODCALLTYPE MoveElementTo(const wchar_t* name, IStorage* target, const wchar_t* newName,
                                            DWORD flags) override
    {
        const HRESULT copied = m_opening->Call([&] {
            const auto child = Child(name);
            if (child)
                CopyElement(*child, newName, Deref(target));
            return child ? S_OK : STG_E_FILENOTFOUND;
        });
        return SUCCEEDED(copied) && flags == STGMOVE_MOVE ? DestroyElement(name) : copied;
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD) override
    {
        return m_opening->Call([] {});
    }
    HRESULT STDMETHODCALLTYPE Revert() override
    {
        return m_opening->Call([] {});
    }

    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** elements) override
    {
        return m_opening->Call([&] {
            auto& target = Deref(elements);
            target = MakeCom<ElementEnumerator>(m_opening).Detach();
        });
    }

    HRESULT STDMETHODCALLTYPE DestroyElement(const wchar_t* name) override
    {
        return m_opening->Change(
            [&] { return name && Element().RemoveChild(name) ? S_OK : STG_E_FILENOTFOUND; });
    }

    HRESULT STDMETHODCALLTYPE RenameElement(const wchar_t* oldName, const wchar_t* newName) override
    {
        return m_opening->Change([&] {
            const auto child = Child(oldName);
            if (!child)
                return STG_E_FILENOTFOUND;
            if (!IsValidName(newName))
                return STG_E_INVALIDNAME;
            if (child->isOpen)
                return STG_E_ACCESSDENIED;
            if (!Element().Children().emplace(newName, child).second)
                return STG_E_FILEALREADYEXISTS;
            Element().Children().erase(oldName);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE SetElementTimes(const wchar_t*, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override
    {
        return m_opening->Change([] {});
    }

    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID classId) override
    {
        return m_opening->Change([&] { Element().SetClassId(classId); });
    }

    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD, DWORD) override
    {
        return m_opening->Change([] {});
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override
    {
        return m_opening->Stat(status, flags);
    }

private:
    static bool IsValidName(const wchar_t* name)
    {
        return name && *name && std::wcslen(name) <= kMaxNameLength && !std::wcspbrk(name, L"/\\:!");
    }

    StorageElement& Element() const { return *m_opening->element; }

    ElementPtr Child(const wchar_t* name) const
    {
        const auto found = Element().Children().find(name ? name : L"");
        return found == Element().Children().end() ? nullptr : found->second;
    }

    HRESULT CheckRequest(const wchar_t* name, DWORD mode) const
    {
        if (!IsValidName(name))
            return STG_E_INVALIDNAME;
        if ((mode & kShareBits) != STGM_SHARE_EXCLUSIVE)
            return STG_E_INVALIDFLAG;
        if (Writes(mode) && !Writes(m_opening->mode))
            return STG_E_ACCESSDENIED;
        StorageFaults& faults = *m_opening->faults;
        const auto fault = faults.elements.find(name);
        if (fault == faults.elements.end())
            return S_OK;
        faults.hasFailed = true;
        return fault->second;
    }

    template <class Object, class Interface>
    HRESULT Create(const wchar_t* name, DWORD mode, Interface** result)
    {
        if (!result)
            return STG_E_INVALIDPOINTER;
        *result = nullptr;
        return m_opening->Change([&] {
            if (const HRESULT refusal = CheckRequest(name, mode); FAILED(refusal))
                return refusal;
            if (!(mode & STGM_CREATE) && Child(name))
                return STG_E_FILEALREADYEXISTS;
            *result = Wrap<Object>(Element().AddChild(name, std::is_same_v<Object, TreeStorage>), name, mode);
            return S_OK;
        });
    }

    template <class Object, class Interface>
    HRESULT Open(const wchar_t* name, DWORD mode, Interface** result)
    {
        if (!result)
            return STG_E_INVALIDPOINTER;
        *result = nullptr;
        return m_opening->Call([&] {
            if (const HRESULT refusal = CheckRequest(name, mode); FAILED(refusal))
                return refusal;
            const auto child = Child(name);
            if (!child || child->isStorage != std::is_same_v<Object, TreeStorage>)
                return STG_E_FILENOTFOUND;
            if (child->isOpen)
                return STG_E_ACCESSDENIED;
            *result = Wrap<Object>(child, name, mode);
            return S_OK;
        });
    }

    template <class Object>
    Object* Wrap(const ElementPtr& child, const wchar_t* name, DWORD mode)
    {
        child->isOpen = true;
        return MakeCom<Object>(
                   std::make_shared<Opening>(child, name, mode, m_opening->faults, m_opening, false))
            .Detach();
    }

    std::shared_ptr<Opening> m_opening;
};

std::shared_ptr<Opening> OpenRoot(ElementPtr root, std::shared_ptr<StorageFaults> faults)
{
    return std::make_shared<Opening>(root, L"Root", kReadWrite, faults, std::weak_ptr<Opening>(), true);
}

wchar_t AsciiUpper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

} // namespace

bool ElementNameLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names are mostly ASCII, which is compared here; from the first other character on the platform
    // compares the rest, as it compares whole names: the characters before it are equal.
    for (size_t i = 0; i < a.size(); ++i) {
        const wchar_t left = a[i];
        const wchar_t right = b[i];
        if (left >= 0x80 || right >= 0x80) {
            const int rest = static_cast<int>(a.size() - i);
            return CompareStringOrdinal(a.data() + i, rest, b.data() + i, rest, TRUE) == CSTR_LESS_THAN;
        }
        if (AsciiUpper(left) != AsciiUpper(right))
            return AsciiUpper(left) < AsciiUpper(right);
    }
    return false;
}

StorageElement::StorageElement(bool storage)
    : isStorage(storage), m_branch(storage ? std::make_unique<Branch>() : nullptr)
{
}

const CLSID& StorageElement::ClassId() const
{
    return m_branch ? m_branch->classId : CLSID_NULL;
}

void StorageElement::SetClassId(const CLSID& classId)
{
    Children();
    m_branch->classId = classId;
}

const StorageElement::ChildMap& StorageElement::Children() const
{
    static const ChildMap none;
    return m_branch ? m_branch->children : none;
}

StorageElement::ChildMap& StorageElement::Children()
{
    if (!m_branch)
        throw std::logic_error("a stream has no children");
    return m_branch->children;
}

ElementPtr StorageElement::AddChild(const std::wstring& name, bool storage)
{
    ElementPtr child = ElementPtr::Make(storage);
    ChildMap& children = Children();
    // One walk of the children finds the place, and a replaced element is reverted.
    auto place = children.lower_bound(name);
    if (place != children.end() && !children.key_comp()(name, place->first)) {
        place->second->isDestroyed = true;
        place = children.erase(place);
    }
    children.emplace_hint(place, name, child);
    return child;
}

bool StorageElement::RemoveChild(const std::wstring& name)
{
    const auto removed = Children().extract(name);
    if (removed)
        removed.mapped()->isDestroyed = true;
    return !removed.empty();
}

ComPtr<IStorage> OpenRootStorage(ElementPtr root, std::shared_ptr<StorageFaults> faults)
{
    return MakeCom<TreeStorage>(OpenRoot(std::move(root), std::move(faults)));
}

ComPtr<IStream> CreateMemoryStream(Bytes content)
{
    ElementPtr element = ElementPtr::Make(false);
    element->content = StreamContent(std::move(content));
    return MakeCom<TreeStream>(OpenRoot(element, std::make_shared<StorageFaults>()));
}

} // namespace devhost
