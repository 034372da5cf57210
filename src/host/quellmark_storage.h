#pragma once

#include "platform/guid.h"
#include "platform/task_memory.h"

/// The roots of the settings storage.
namespace QuellmarkRoot {
constexpr int None = -1;
constexpr int CurrentUser = 0;
constexpr int LocalMachine = 1;
} // namespace QuellmarkRoot

struct QUELLMARK_ROOT
{
    int handle;
    int mode;
};

/// GUIDs in task memory, which the receiver frees unless `notOwned` is set. The layout is ours: it must be
/// matched to the installed library.
struct GUID_LIST_HOLDER
{
    CountedArray<GUID> list;
    int position;
    BOOL notOwned;
};

/// The storage object of "Quellmark.dll". It stands in for the registry, for class registration and for
/// component categories. Every value is a text; a path names a key below the root.
struct IQuellmarkStorage : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE OpenRootKey(QUELLMARK_ROOT* root, BSTR first, BSTR second,
                                                  BOOL readOnly) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloseRootKey(int handle) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumValueName(BSTR* name, int root, BSTR path, int index) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumSubKeyName(BSTR* name, int root, BSTR path, int index) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetValue(BSTR* text, int root, BSTR path, BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetValue(int root, BSTR path, BSTR name, BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteValue(int root, BSTR path, BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteKey(int root, BSTR path, BSTR subKey) = 0;
    /// Checks that the key exists, or creates it.
    virtual HRESULT STDMETHODCALLTYPE OpenKey(int root, BSTR path, BOOL create) = 0;
    UNUSED_SLOT(12)
    UNUSED_SLOT(13)
    UNUSED_SLOT(14)
    UNUSED_SLOT(15)
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    UNUSED_SLOT(18)
    virtual HRESULT STDMETHODCALLTYPE GetClassesOfCategory(GUID_LIST_HOLDER* classes, REFGUID category,
                                                           BOOL creatableOnly) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCategoriesOfClass(GUID_LIST_HOLDER* categories,
                                                           REFCLSID classId) = 0;
    UNUSED_SLOT(21)
    /// Only S_OK promises a factory.
    virtual HRESULT STDMETHODCALLTYPE GetClassObject(IClassFactory** factory, REFCLSID classId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Shutdown() = 0;
};
DECLARE_IID(IQuellmarkStorage, "77CE98BC-BA3D-472F-9D50-07F7161DCECF")

inline constexpr CLSID CLSID_QuellmarkStorage = MakeGuid("A96DE849-7898-4A04-A348-9F8FA64E7162");
