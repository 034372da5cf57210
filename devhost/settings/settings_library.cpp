// The stand-in of the host's settings library: registry-like keys in memory, class objects from COM, and
// component categories that a test lists.

#include "devhost/settings/settings_control.h"
#include "devhost/settings/settings_store.h"
#include "host/quellmark_storage.h"
#include "platform/class_factory.h"

#include <set>

namespace devhost {
namespace {

const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
const HRESULT kNoMoreItems = HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);

std::wstring TextOf(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

/// What the library holds for the whole process.
struct LibraryState
{
    SettingsStore store;
    std::map<CLSID, HRESULT, GuidLess> refusals;
    std::map<CLSID, std::set<GUID, GuidLess>, GuidLess> categoriesOfClass;
};

LibraryState& State()
{
    static LibraryState state;
    return state;
}

HRESULT ReturnText(BSTR* out, const std::wstring& text)
{
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void FillHolder(GUID_LIST_HOLDER& holder, const std::vector<GUID>& guids)
{
    holder.list = TaskArray<GUID>(std::span<const GUID>(guids)).Detach();
    holder.position = 0;
    holder.notOwned = FALSE;
}

class SettingsStorage : public ComObject<IQuellmarkStorage, ISettingsControl>
{
public:
    HRESULT STDMETHODCALLTYPE OpenRootKey(QUELLMARK_ROOT* root, BSTR first, BSTR second, BOOL) override
    {
        return ComBoundary(
            [&] { Deref(root).handle = Store().RootNamed(TextOf(first) + L"\\" + TextOf(second)); });
    }

    HRESULT STDMETHODCALLTYPE CloseRootKey(int) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE EnumValueName(BSTR* name, int root, BSTR path, int index) override
    {
        return ComBoundary([&] {
            Deref(name) = nullptr;
            const SettingsKey* key = Store().Find(root, TextOf(path));
            if (!key)
                return kNotFound;
            if (index < 0 || static_cast<size_t>(index) >= key->values.size())
                return kNoMoreItems;
            return ReturnText(name, std::next(key->values.begin(), index)->first);
        });
    }

    HRESULT STDMETHODCALLTYPE EnumSubKeyName(BSTR* name, int root, BSTR path, int index) override
    {
        return ComBoundary([&] {
            Deref(name) = nullptr;
            const SettingsKey* key = Store().Find(root, TextOf(path));
            if (!key)
                return kNotFound;
            if (index < 0 || static_cast<size_t>(index) >= key->subKeys.size())
                return kNoMoreItems;
            return ReturnText(name, std::next(key->subKeys.begin(), index)->first);
        });
    }

    HRESULT STDMETHODCALLTYPE GetValue(BSTR* text, int root, BSTR path, BSTR name) override
    {
        return ComBoundary([&] {
            Deref(text) = nullptr;
            const SettingsKey* key = Store().Find(root, TextOf(path));
            const auto value = key ? key->values.find(TextOf(name)) : decltype(key->values.end()){};
            if (!key || value == key->values.end())
                return kNotFound;
            return ReturnText(text, value->second);
        });
    }

    HRESULT STDMETHODCALLTYPE SetValue(int root, BSTR path, BSTR name, BSTR text) override
    {
        return ComBoundary([&] {
            // As in the registry, a value goes into a key that exists.
            SettingsKey* key = Store().Find(root, TextOf(path));
            if (!key)
                return kNotFound;
            key->values[TextOf(name)] = TextOf(text);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE DeleteValue(int root, BSTR path, BSTR name) override
    {
        return ComBoundary([&] {
            SettingsKey* key = Store().Find(root, TextOf(path));
            return key && key->values.erase(TextOf(name)) ? S_OK : kNotFound;
        });
    }

    HRESULT STDMETHODCALLTYPE DeleteKey(int root, BSTR path, BSTR subKey) override
    {
        return ComBoundary([&] {
            SettingsKey* key = Store().Find(root, TextOf(path));
            return key && key->subKeys.erase(TextOf(subKey)) ? S_OK : kNotFound;
        });
    }

    HRESULT STDMETHODCALLTYPE OpenKey(int root, BSTR path, BOOL create) override
    {
        return ComBoundary(
            [&] { return Store().Find(root, TextOf(path), create != FALSE) ? S_OK : kNotFound; });
    }

    HRESULT STDMETHODCALLTYPE GetClassesOfCategory(GUID_LIST_HOLDER* classes, REFGUID category,
                                                   BOOL creatableOnly) override
    {
        return ComBoundary([&] {
            std::vector<GUID> found;
            for (const auto& [classId, categories] : State().categoriesOfClass)
                if (categories.contains(category) && (!creatableOnly || IsCreatable(classId)))
                    found.push_back(classId);
            FillHolder(Deref(classes), found);
        });
    }

    HRESULT STDMETHODCALLTYPE GetCategoriesOfClass(GUID_LIST_HOLDER* categories, REFCLSID classId) override
    {
        return ComBoundary([&] {
            const auto found = State().categoriesOfClass.find(classId);
            std::vector<GUID> listed;
            if (found != State().categoriesOfClass.end())
                listed.assign(found->second.begin(), found->second.end());
            FillHolder(Deref(categories), listed);
        });
    }

    HRESULT STDMETHODCALLTYPE GetClassObject(IClassFactory** factory, REFCLSID classId) override
    {
        return ComBoundary([&] {
            Deref(factory) = nullptr;
            if (const auto refusal = State().refusals.find(classId); refusal != State().refusals.end())
                return refusal->second;
            // The host's own classes are registered with COM by the running program.
            return CoGetClassObject(classId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                    reinterpret_cast<void**>(factory));
        });
    }

    HRESULT STDMETHODCALLTYPE Shutdown() override { return S_OK; }

    HRESULT STDMETHODCALLTYPE Clear() override
    {
        State().store.Clear();
        State().refusals.clear();
        State().categoriesOfClass.clear();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE RefuseClass(REFCLSID classId, HRESULT code) override
    {
        return ComBoundary([&] { State().refusals[classId] = code; });
    }

    HRESULT STDMETHODCALLTYPE AddCategory(REFCLSID classId, REFGUID category) override
    {
        return ComBoundary([&] { State().categoriesOfClass[classId].insert(category); });
    }

private:
    static SettingsStore& Store() { return State().store; }

    static bool IsCreatable(REFCLSID classId)
    {
        ComPtr<IClassFactory> factory;
        return CoGetClassObject(classId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                factory.PutVoid()) == S_OK;
    }
};

} // namespace
} // namespace devhost

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (classId != CLSID_QuellmarkStorage)
        return CLASS_E_CLASSNOTAVAILABLE;
    return ComBoundary([&] {
        const auto create = [](IUnknown* outer, REFIID wanted, void** object) {
            return CreateComInstance<devhost::SettingsStorage>(outer, wanted, object);
        };
        return MakeCom<ClassFactory>(create)->QueryInterface(iid, result);
    });
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}
