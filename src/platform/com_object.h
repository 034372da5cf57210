#pragma once

// COM objects. A class names its interfaces and implements their own slots; IUnknown comes from here:
//
//     class CPipe : public ComObject<WithBases<IStream, ISequentialStream>, IPersist> { ... };
//     ComPtr<CPipe> pipe = MakeCom<CPipe>(arguments);

#include "platform/com_error.h"

#include <oaidl.h>

/// Locks keep this DLL (or program) loaded. Every live COM object holds one.
void LockModule() noexcept;
void UnlockModule() noexcept;
long ModuleLockCount() noexcept;

/// What all our COM objects share: the count, the module lock and aggregation. An object is born with one
/// reference, which MakeCom hands to its caller.
class ComRoot
{
public:
    ComRoot() noexcept;
    /// A copy is a new object with a count of its own.
    ComRoot(const ComRoot&) noexcept : ComRoot() {}
    ComRoot& operator=(const ComRoot&) noexcept { return *this; }
    virtual ~ComRoot();

    /// The object as others know it: the outer object when aggregated. Adds no reference.
    IUnknown* ControllingUnknown() noexcept { return m_outer ? m_outer : PrimaryInterface(); }
    ULONG ReferenceCount() const noexcept { return m_references; }

    /// The interface for `iid` without a new reference, or null. Override it to answer with parts or
    /// conditionally, and fall back on the base class.
    virtual IUnknown* FindInterface(REFIID) { return nullptr; }

protected:
    /// Runs once the whole object is built and knows its outer object. Throw to fail the creation.
    virtual void FinalConstruct() {}
    /// Runs before the destructors, while the whole object can still be called.
    virtual void FinalRelease() noexcept {}
    /// For an object that the module itself keeps, and that must not keep the module loaded in turn.
    void GiveUpModuleLock() noexcept;

    virtual IUnknown* PrimaryInterface() noexcept { return nullptr; }
    HRESULT DelegateQuery(REFIID iid, void** result) noexcept;
    ULONG DelegateAddRef() noexcept { return m_outer ? m_outer->AddRef() : m_inner.AddRef(); }
    ULONG DelegateRelease() noexcept { return m_outer ? m_outer->Release() : m_inner.Release(); }

private:
    friend ComPtr<IUnknown> StartComObject(ComRoot* object, IUnknown* outer);

    /// The IUnknown that never delegates; an outer object holds us by it.
    struct InnerUnknown final : IUnknown
    {
        explicit InnerUnknown(ComRoot& root) : root(root) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
        ComRoot& root;
    };

    InnerUnknown m_inner{*this};
    IUnknown* m_outer = nullptr;
    LONG m_references = 1;
    bool m_locksModule = true;
};

/// Entry of an interface list: `Interface`, also answering for the interfaces it derives from.
template <class Interface, class... Bases>
struct WithBases : Interface
{
    static bool AnswersTo(REFIID iid)
    {
        return iid == __uuidof(Interface) || (... || (iid == __uuidof(Bases)));
    }
};

/// Entry of an interface list: `Interface`, answering for exactly these ids. It serves one table known under
/// several ids, and interfaces without __uuidof.
template <class Interface, const IID&... Ids>
struct WithIids : Interface
{
    static bool AnswersTo(REFIID iid) { return (... || (iid == Ids)); }
};

/// Entry of an interface list: ISupportErrorInfo, saying S_OK for the given interfaces (for all, when none
/// is given) and S_FALSE for others.
template <class... Interfaces>
struct ErrorInfoFor : ISupportErrorInfo
{
    static bool AnswersTo(REFIID iid) { return iid == __uuidof(ISupportErrorInfo); }

    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo([[maybe_unused]] REFIID iid) override
    {
        return sizeof...(Interfaces) == 0 || (... || (iid == __uuidof(Interfaces))) ? S_OK : S_FALSE;
    }
};

/// Adds interfaces to `Base`, a class that already is a COM object or a part.
template <class Base, class First, class... Others>
class ComExtend : public Base, public First, public Others...
{
public:
    using Base::Base;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        return this->DelegateQuery(iid, result);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return this->DelegateAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return this->DelegateRelease(); }

    IUnknown* FindInterface(REFIID iid) override
    {
        IUnknown* found = Match<First>(this, iid);
        ((found = found ? found : Match<Others>(this, iid)), ...);
        return found ? found : Base::FindInterface(iid);
    }

protected:
    IUnknown* PrimaryInterface() noexcept override
    {
        IUnknown* inherited = Base::PrimaryInterface();
        return inherited ? inherited : static_cast<First*>(this);
    }

private:
    template <class Entry>
    static IUnknown* Match(Entry* entry, REFIID iid)
    {
        if constexpr (requires { Entry::AnswersTo(iid); })
            return Entry::AnswersTo(iid) ? entry : nullptr;
        else
            return iid == __uuidof(Entry) ? entry : nullptr;
    }
};

/// Base of a COM object with the given interfaces; the first is its identity.
template <class... Interfaces>
using ComObject = ComExtend<ComRoot, Interfaces...>;

/// What all parts share; see ComPart.
class ComPartRoot
{
public:
    explicit ComPartRoot(ComRoot& owner) : m_owner(owner) {}
    ComPartRoot(const ComPartRoot&) = delete;
    ComPartRoot& operator=(const ComPartRoot&) = delete;
    virtual ~ComPartRoot() = default;

    IUnknown* ControllingUnknown() noexcept { return m_owner.ControllingUnknown(); }
    /// The part's own interface for `iid` without a new reference, or null.
    virtual IUnknown* FindInterface(REFIID) { return nullptr; }

protected:
    virtual IUnknown* PrimaryInterface() noexcept { return nullptr; }
    HRESULT DelegateQuery(REFIID iid, void** result)
    {
        return ControllingUnknown()->QueryInterface(iid, result);
    }
    ULONG DelegateAddRef() { return ControllingUnknown()->AddRef(); }
    ULONG DelegateRelease() { return ControllingUnknown()->Release(); }

private:
    ComRoot& m_owner;
};

/// Base of a class that implements secondary interfaces of another object and shares that owner's identity
/// and lifetime. Construct it with `ComExtend(owner)`. The owner keeps it (as a member, or as a
/// unique_ptr<ComPartRoot>) and asks its FindInterface from its own.
template <class... Interfaces>
using ComPart = ComExtend<ComPartRoot, Interfaces...>;

/// Takes over a new object, runs its FinalConstruct and returns its non-delegating IUnknown.
ComPtr<IUnknown> StartComObject(ComRoot* object, IUnknown* outer);

/// Creates an object. Throws what its constructor or FinalConstruct throws.
template <class T, class... Arguments>
ComPtr<T> MakeCom(Arguments&&... arguments)
{
    T* object = new T(std::forward<Arguments>(arguments)...);
    StartComObject(object, nullptr).Detach();
    return AdoptCom(object);
}

/// Creates an object as a class factory does: aggregated when `outer` is given, and then only as IUnknown.
template <class T, class... Arguments>
HRESULT CreateComInstance(IUnknown* outer, REFIID iid, void** result, Arguments&&... arguments) noexcept
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (outer && iid != __uuidof(IUnknown))
        return CLASS_E_NOAGGREGATION;
    return ComBoundary([&] {
        return StartComObject(new T(std::forward<Arguments>(arguments)...), outer)
            ->QueryInterface(iid, result);
    });
}
