#include "platform/automation.h"
#include "platform/class_factory.h"
#include "platform/com_enumerator.h"

#include <gmock/gmock.h>

namespace {

constexpr IID kOtherIdOfPersist = MakeGuid("0F6B7C52-63D1-4B7E-9A41-5D0C2E8F7A10");

class WindowPart : public ComPart<IOleWindow>
{
public:
    explicit WindowPart(ComRoot& owner) : ComExtend(owner) {}
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
};

class Plain : public ComObject<WithIids<IPersist, IID_IPersist, kOtherIdOfPersist>>
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return S_OK; }
};

class Whole : public ComExtend<Plain, ErrorInfoFor<IPersist>>
{
public:
    IUnknown* FindInterface(REFIID iid) override
    {
        IUnknown* found = m_window.FindInterface(iid);
        return found ? found : ComExtend::FindInterface(iid);
    }

private:
    // Taking references at both ends of life must not destroy the object.
    void FinalConstruct() override { QueryAs<IOleWindow>(ControllingUnknown()); }
    void FinalRelease() noexcept override { QueryAs<IOleWindow>(ControllingUnknown()); }

    WindowPart m_window{*this};
};

class Stillborn : public Plain
{
    void FinalConstruct() override { throw EInvalidArg(); }
};

TEST(ComPtrTest, TransfersAndComparesReferences)
{
    const auto object = MakeCom<Plain>();
    ComPtr<IPersist> source = object;
    ComPtr<IPersist> target;

    target = std::move(source);
    EXPECT_EQ(object->ReferenceCount(), 2u);
    source.Attach(target.Detach());
    EXPECT_EQ(object->ReferenceCount(), 2u);
    EXPECT_NE(object, MakeCom<Plain>());
}

TEST(ComPtrTest, AFieldOfAHostRecordHoldsAReferenceOfItsOwn)
{
    const auto first = MakeCom<Plain>();
    const auto second = MakeCom<Plain>();
    IPersist* field = nullptr;

    HoldInField<IPersist>(field, first.Get());
    EXPECT_EQ(first->ReferenceCount(), 2u);
    HoldInField<IPersist>(field, second.Get());
    EXPECT_EQ(first->ReferenceCount(), 1u);
    EXPECT_EQ(second->ReferenceCount(), 2u);
    ReleaseField(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(second->ReferenceCount(), 1u);

    // An object that only the field holds survives being put there again.
    HoldInField(field, static_cast<IPersist*>(MakeCom<Plain>().Get()));
    HoldInField(field, field);
    EXPECT_EQ(static_cast<Plain*>(field)->ReferenceCount(), 1u);
    ReleaseField(field);
    ReleaseField(field);
}

TEST(ComObjectTest, AllInterfacesAndPartsShareOneIdentityAndOneLife)
{
    const long before = ModuleLockCount();
    auto whole = MakeCom<Whole>();
    auto window = QueryAs<IOleWindow>(whole);
    ASSERT_TRUE(window);

    EXPECT_EQ(QueryAs<IUnknown>(window).Get(), static_cast<IPersist*>(whole.Get()));
    EXPECT_EQ(QueryAs<IPersist>(window, kOtherIdOfPersist), QueryAs<IPersist>(whole));
    EXPECT_EQ(QueryAs<ISupportErrorInfo>(window)->InterfaceSupportsErrorInfo(IID_IOleWindow), S_FALSE);
    EXPECT_FALSE(QueryAs<IStream>(window));

    whole = nullptr;
    EXPECT_EQ(ModuleLockCount(), before + 1);
    EXPECT_EQ(window->GetWindow(nullptr), S_FALSE);
    window = nullptr;
    EXPECT_EQ(ModuleLockCount(), before);
}

TEST(ClassFactoryTest, AnAggregatedObjectAndItsPartsDelegateToTheOuterOne)
{
    const auto factory = MakeCom<ClassFactory>(CreateComInstance<Whole>);
    const auto outer = MakeCom<Plain>();
    ComPtr<IUnknown> inner;
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IPersist, inner.PutVoid()), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, inner.PutVoid()), S_OK);
    EXPECT_EQ(outer->ReferenceCount(), 1u);

    const auto persist = QueryAs<IPersist>(inner);
    const auto window = QueryAs<IOleWindow>(inner);

    EXPECT_EQ(outer->ReferenceCount(), 3u);
    EXPECT_TRUE(IsSameObject(persist.Get(), outer.Get()));
    EXPECT_TRUE(IsSameObject(window.Get(), outer.Get()));
    EXPECT_EQ(QueryAs<IUnknown>(inner), inner);
}

TEST(ClassFactoryTest, AFailedCreationLeavesNothing)
{
    const auto factory = MakeCom<ClassFactory>(CreateComInstance<Whole>);
    void* result = &result;

    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IStream, &result), E_NOINTERFACE);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(CreateComInstance<Stillborn>(nullptr, IID_IUnknown, &result), E_INVALIDARG);
}

TEST(EnumeratorTest, HandsOutCopiesAndClonesGoTheirOwnWay)
{
    const auto texts = MakeCom<ComEnumerator<IEnumVARIANT, VARIANT, Variant>>(
        std::vector{Variant(L"один"), Variant(L"два"), Variant(L"три")});
    Variant items[3];
    ULONG fetched = 0;
    ComPtr<IEnumVARIANT> clone;

    EXPECT_EQ(texts->Next(2, items, nullptr), E_POINTER);
    EXPECT_EQ(texts->Skip(1), S_OK);
    ASSERT_EQ(texts->Clone(&clone), S_OK);
    EXPECT_EQ(texts->Next(3, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(items[1].ToText(), L"три");

    EXPECT_EQ(clone->Next(1, items[0].Put(), nullptr), S_OK);
    EXPECT_EQ(items[0].ToText(), L"два");
    EXPECT_EQ(clone->Skip(ULONG_MAX), S_FALSE);
    EXPECT_EQ(clone->Next(1, items[0].Put(), nullptr), S_FALSE);
}

TEST(EnumeratorTest, CollectingStartsOverAndSkipsItemsWithoutTheInterface)
{
    const auto whole = MakeCom<Whole>();
    const auto objects = MakeCom<UnknownEnumerator>(
        std::vector<ComPtr<IUnknown>>{whole->ControllingUnknown(), MakeCom<Plain>(), nullptr});
    objects->Skip(1);
    std::vector<ComPtr<IOleWindow>> windows(2);

    CollectEnumItems(objects.Get(), windows);
    EXPECT_THAT(windows, testing::ElementsAre(QueryAs<IOleWindow>(whole)));

    CollectEnumItems(nullptr, windows);
    EXPECT_TRUE(windows.empty());
}

} // namespace
