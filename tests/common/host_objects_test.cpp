#include "common/category_enumerator.h"
#include "common/paths.h"
#include "common/quellmark_client.h"
#include "devhost/settings_library.h"
#include "host/message_log.h"
#include "platform/com_object.h"

#include "tests/support/error_of.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

GUID NewGuid()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return guid;
}

/// A category with one class that cannot be created, registered for the length of a test.
class RegisteredCategory
{
public:
    RegisteredCategory()
    {
        CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                         m_register.PutVoid());
        CATEGORYINFO info{category, 0x400, L"Corvant test category"};
        m_register->RegisterCategories(1, &info);
        m_register->RegisterClassImplCategories(member, 1, &category);
    }

    ~RegisteredCategory()
    {
        m_register->UnRegisterClassImplCategories(member, 1, &category);
        m_register->UnRegisterCategories(1, &category);
    }

    GUID category = NewGuid();
    CLSID member = NewGuid();

private:
    ComPtr<ICatRegister> m_register;
};

std::vector<GUID> All(CCategoryEnumerator& enumerator)
{
    std::vector<GUID> found;
    for (GUID id; enumerator.Next(id);)
        found.push_back(id);
    return found;
}

TEST(HostObjectsTest, WithoutTheSettingsLibraryCategoriesComeFromTheSystem)
{
    ASSERT_FALSE(IsQuellmarkLoaded());
    const RegisteredCategory registered;

    CCategoryEnumerator classes(registered.category, true);
    EXPECT_EQ(All(classes), std::vector<GUID>{registered.member});
    EXPECT_TRUE(classes.IsClassInCategory(registered.member, registered.category));
    EXPECT_FALSE(classes.IsClassInCategory(NewGuid(), registered.category));

    CCategoryEnumerator creatable(registered.category, true, true);
    EXPECT_TRUE(All(creatable).empty());

    CCategoryEnumerator categories(registered.member, false);
    EXPECT_EQ(All(categories), std::vector<GUID>{registered.category});
}

TEST(HostObjectsTest, ACreationWithoutAnObjectIsAFailure)
{
    EXPECT_EQ(CreateHostObject<IUnknown>(NewGuid()), nullptr);
    EXPECT_EQ(ErrorOf([] { CreateHostObjectOrThrow<IUnknown>(NewGuid()); }).Code(), REGDB_E_CLASSNOTREG);
    // What the settings library may answer: success, and no object.
    EXPECT_EQ(ErrorOf([] { ThrowUnlessCreated(S_FALSE, false); }).Code(), E_FAIL);
    EXPECT_NO_THROW(ThrowUnlessCreated(S_OK, true));

    EXPECT_NE(CreateHostObjectOrThrow<ICatInformation>(CLSID_StdComponentCategoriesMgr), nullptr);
}

/// A class of the test's own, registered while it lives, which counts how often its class object is looked
/// up and how many objects it makes.
class CountingClass : public ComObject<IClassFactory>
{
public:
    CountingClass() { Register(); }
    void Register()
    {
        CoRegisterClassObject(classId, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    }
    void Revoke() { CoRevokeClassObject(m_cookie); }

    IUnknown* FindInterface(REFIID iid) override
    {
        if (iid == IID_IClassFactory)
            ++lookups;
        return ComObject<IClassFactory>::FindInterface(iid);
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID iid, void** object) override
    {
        if (FAILED(refusal))
            return refusal;
        ++made;
        return MakeCom<Item>()->QueryInterface(iid, object);
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    const CLSID classId = NewGuid();
    int lookups = 0;
    int made = 0;
    /// What CreateInstance answers in place of an object, while it is a failure.
    HRESULT refusal = S_OK;

private:
    class Item : public ComObject<IPersist>
    {
        HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    };

    DWORD m_cookie = 0;
};

TEST(HostObjectsTest, WhileAClassCacheLivesEachClassIsLookedUpOnce)
{
    const ComPtr<CountingClass> counting = MakeCom<CountingClass>();
    const int lookupsBefore = counting->lookups;
    const ULONG referencesBefore = counting->ReferenceCount();
    {
        const CHostClassCache cache;
        const CHostClassCache inner;
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(CreateHostObject<IPersist>(counting->classId), nullptr);
        // A class that is not there fails as it does without the cache, and again when asked again.
        const CLSID missing = NewGuid();
        for (int i = 0; i < 2; ++i) {
            ComPtr<IUnknown> object;
            EXPECT_EQ(CreateHostObject(object, missing), REGDB_E_CLASSNOTREG);
        }
    }
    EXPECT_EQ(counting->made, 3);
    EXPECT_EQ(counting->lookups - lookupsBefore, 1);
    EXPECT_EQ(counting->ReferenceCount(), referencesBefore);

    // Without a cache every object looks its class up again.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(CreateHostObject<IPersist>(counting->classId), nullptr);
    EXPECT_EQ(counting->lookups - lookupsBefore, 3);
    counting->Revoke();
}

TEST(HostObjectsTest, ThroughAKeptClassAFailedCreationIsAnsweredAsWithoutIt)
{
    const ComPtr<CountingClass> counting = MakeCom<CountingClass>();
    counting->Revoke();
    const CHostClassCache cache;
    // A class that is not there yet: the failed look-up is not kept, so the class is found once it is.
    ComPtr<IPersist> missing;
    EXPECT_EQ(CreateHostObject(missing, counting->classId), REGDB_E_CLASSNOTREG);
    counting->Register();
    const int lookupsBefore = counting->lookups;
    EXPECT_NE(CreateHostObject<IPersist>(counting->classId), nullptr);

    // The kept class object refuses one object: its answer is the creation's, with no object, and the
    // next object is made through the same class object.
    counting->refusal = E_OUTOFMEMORY;
    ComPtr<IPersist> refused;
    EXPECT_EQ(CreateHostObject(refused, counting->classId), E_OUTOFMEMORY);
    EXPECT_EQ(refused, nullptr);
    counting->refusal = S_OK;
    EXPECT_NE(CreateHostObject<IPersist>(counting->classId), nullptr);
    EXPECT_EQ(counting->made, 2);
    EXPECT_EQ(counting->lookups - lookupsBefore, 1);
    counting->Revoke();
}

TEST(HostObjectsTest, WithTheSettingsLibraryCategoriesComeFromIt)
{
    const devhost::SettingsLibrary library;
    const GUID category = NewGuid();
    const CLSID member = NewGuid();
    library.Control().AddCategory(member, category);

    CCategoryEnumerator classes(category, true);
    EXPECT_EQ(All(classes), std::vector<GUID>{member});
    EXPECT_TRUE(classes.IsClassInCategory(member, category));
    EXPECT_FALSE(classes.IsClassInCategory(NewGuid(), category));

    CCategoryEnumerator categories(member, false);
    EXPECT_EQ(All(categories), std::vector<GUID>{category});
}

TEST(HostObjectsTest, ALibraryThatAnswersSuccessWithoutAnObjectFailsTheCreation)
{
    const devhost::SettingsLibrary library;
    library.Control().RefuseClass(CLSID_MessageLog, S_FALSE);

    ComPtr<IMessageLog> log;
    EXPECT_EQ(CreateHostObject(log, CLSID_MessageLog), S_FALSE);
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(ErrorOf([] { CreateHostObjectOrThrow<IMessageLog>(CLSID_MessageLog); }).Code(), E_FAIL);
}

TEST(HostObjectsTest, TheSettingsLibraryIsTakenOnlyFromAFullPath)
{
    // What the library's path becomes when the host's folder cannot be had: it would be found beside the
    // current folder, or at the root of the current drive.
    const std::string folder = GetHostFolder();
    ASSERT_TRUE(SetCurrentFolder(folder.c_str()));
    for (const std::string& path :
         {std::string("settings\\Quellmark.dll"), folder.substr(2) + "\\settings\\Quellmark.dll"}) {
        CQuellmarkClient::Instance().Load(path);
        EXPECT_FALSE(IsQuellmarkLoaded()) << path;
    }
    CQuellmarkClient::Instance().Load(folder + "\\settings\\Quellmark.dll");
    EXPECT_TRUE(IsQuellmarkLoaded());
    CQuellmarkClient::Instance().Load({});
}

} // namespace
