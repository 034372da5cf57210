// A list property shown with one item relabelled, as the regional master shows the kind of works of an
// estimate of restoration.

#include "tests/support/host_test.h"

#include "common/host_text.h"
#include "devhost/storage/memory_storage.h"
#include "master/regional/enum_property_wrapper.h"

#include <gmock/gmock.h>

namespace {

using devhost::ContentOf;
using devhost::CreateMemoryStream;

constexpr wchar_t kRestoration[] = L"реставрационных работ";

ComPtr<IQVCellData> MakeList()
{
    ComPtr<IQVCellData> list;
    ThrowIfFailed(
        CoCreateInstance(CLSID_ListValue, nullptr, CLSCTX_INPROC_SERVER, IID_IQVCellData, list.PutVoid()));
    const auto items = QueryOrThrow<IQVEnumCellAssociation>(list);
    items->AddItem(0, MakeHostText(L"<неопределено>").Get(), 0);
    items->AddItem(1, MakeHostText(L"строительных работ").Get(), 0);
    items->AddItem(2, MakeHostText(L"ремонтных работ").Get(), 0);
    return list;
}

std::wstring Shown(IQVCellData* value)
{
    ComPtr<IHostText> text;
    EXPECT_EQ(value->GetText(text.Put()), S_OK);
    return HostTextW(text.Get());
}

/// The caption, key and value of list item `index`.
struct Item
{
    std::wstring caption;
    int32_t key = 0;
    int32_t value = 0;
    bool operator==(const Item&) const = default;
};

Item ItemOf(IQVEnumCellAssociation* list, int32_t index)
{
    Item item;
    ComPtr<IHostText> caption;
    EXPECT_EQ(list->GetItem(index, &item.key, caption.Put(), &item.value), S_OK);
    item.caption = HostTextW(caption.Get());
    return item;
}

/// A value object that offers neither a list of items nor a stream of its own, as a line field does.
class PlainValue final : public ComObject<IQVCellData>
{
public:
    HRESULT STDMETHODCALLTYPE SetInt(int32_t value) override { return m_key = value, S_OK; }
    HRESULT STDMETHODCALLTYPE SetDouble(double) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetText(const wchar_t*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetFromText(IHostText*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStringAlt(const wchar_t*) override { return S_OK; }
    int32_t STDMETHODCALLTYPE GetInt() override { return m_key; }
    double STDMETHODCALLTYPE GetDouble() override { return 0; }
    double STDMETHODCALLTYPE GetDoubleAt(int32_t) override { return 0; }
    HRESULT STDMETHODCALLTYPE GetText(IHostText** text) override { return MakeHostTextOut(L"plain", text); }
    HRESULT STDMETHODCALLTYPE GetTextString(BSTR*) override { return E_NOTIMPL; }
    int32_t STDMETHODCALLTYPE GetKind() override { return 0; }
    HRESULT STDMETHODCALLTYPE Clone(IQVCellData**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Assign(IQVCellData*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRounder(IRoundingService*) override { return S_OK; }

private:
    int32_t m_key = 0;
};

class EnumPropertyWrapperTest : public HostTest
{
protected:
    EnumPropertyWrapperTest()
    {
        EXPECT_EQ(wrapper->SetWrappedObject(list.Get()), S_OK);
        CELL_ASSOCIATION restoration;
        restoration.text = MakeHostText(kRestoration);
        EXPECT_EQ(wrapper->SetCellAssociation(1, &restoration), S_OK);
    }

    ComPtr<IQVCellData> list = MakeList();
    ComPtr<CMskEnumPropertyWrapper> wrapper = MakeCom<CMskEnumPropertyWrapper>();
};

TEST_F(EnumPropertyWrapperTest, TheRelabelledItemShowsItsNewCaptionAndTheOthersTheirOwn)
{
    const auto items = QueryOrThrow<IQVEnumCellAssociation>(wrapper);
    EXPECT_EQ(items->GetCount(), 3);
    EXPECT_EQ(ItemOf(items.Get(), 1), (Item{kRestoration, 1, 0}));
    EXPECT_EQ(ItemOf(items.Get(), 2), (Item{L"ремонтных работ", 2, 0}));

    // Choosing the new caption chooses the item's key; another caption goes to the list as it is.
    EXPECT_EQ(wrapper->SetText(kRestoration), S_OK);
    EXPECT_EQ(list->GetInt(), 1);
    EXPECT_EQ(Shown(wrapper.Get()), kRestoration);
    BSTR text = nullptr;
    ASSERT_EQ(wrapper->GetTextString(&text), S_OK);
    EXPECT_STREQ(text, kRestoration);
    SysFreeString(text);

    EXPECT_EQ(wrapper->SetFromText(MakeHostText(L"ремонтных работ").Get()), S_OK);
    EXPECT_EQ(list->GetInt(), 2);
    EXPECT_EQ(Shown(wrapper.Get()), L"ремонтных работ");
    EXPECT_EQ(wrapper->SetFromText(nullptr), E_INVALIDARG);
}

TEST_F(EnumPropertyWrapperTest, AnAssociationMayReplaceTheItemsKeyAndValue)
{
    CELL_ASSOCIATION renumbered;
    renumbered.iKey = 7;
    renumbered.iValue = 9;
    renumbered.text = MakeHostText(L"прочих работ");
    ASSERT_EQ(wrapper->SetCellAssociation(2, &renumbered), S_OK);

    const auto items = QueryOrThrow<IQVEnumCellAssociation>(wrapper);
    EXPECT_EQ(ItemOf(items.Get(), 2), (Item{L"прочих работ", 7, 9}));
    int32_t key = 0;
    EXPECT_EQ(items->GetItem(2, &key, nullptr, nullptr), E_POINTER);

    EXPECT_EQ(wrapper->SetCellAssociation(3, nullptr), E_INVALIDARG);
    const CELL_ASSOCIATION textless;
    EXPECT_EQ(wrapper->SetCellAssociation(3, &textless), E_INVALIDARG);
    EXPECT_EQ(wrapper->SetWrappedObject(nullptr), E_INVALIDARG);
}

TEST_F(EnumPropertyWrapperTest, AClonesAssociationsAreItsOwn)
{
    ComPtr<IQVCellData> clone;
    ASSERT_EQ(wrapper->Clone(clone.Put()), S_OK);
    clone->SetInt(1);
    EXPECT_EQ(Shown(clone.Get()), kRestoration);
    EXPECT_EQ(list->GetInt(), 0) << "the clone wraps a clone of the list";

    // Clearing the first wrapper empties its list and its associations, and leaves the clone's alone.
    EXPECT_EQ(QueryOrThrow<IQVEnumCellAssociation>(wrapper)->Clear(), S_OK);
    EXPECT_EQ(QueryOrThrow<IQVEnumCellAssociation>(wrapper)->GetCount(), 0);
    EXPECT_EQ(Shown(clone.Get()), kRestoration);
    EXPECT_EQ(QueryOrThrow<IQVEnumCellAssociation>(clone)->GetCount(), 3);
}

TEST_F(EnumPropertyWrapperTest, ItSavesExactlyWhatTheWrappedValueSaves)
{
    list->SetInt(1);
    const ComPtr<IStream> own = CreateMemoryStream();
    ASSERT_EQ(QueryOrThrow<IPersistStream>(list)->Save(own.Get(), FALSE), S_OK);
    const ComPtr<IStream> wrapped = CreateMemoryStream();
    ASSERT_EQ(QueryOrThrow<IPersistStream>(wrapper)->Save(wrapped.Get(), FALSE), S_OK);
    EXPECT_EQ(ContentOf(wrapped.Get()), ContentOf(own.Get()));

    CLSID classId{};
    EXPECT_EQ(QueryOrThrow<IPersistStream>(wrapper)->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_ListValue);
}

TEST_F(EnumPropertyWrapperTest, AValueWithoutListOrStreamIsRefusedThoseInterfacesCalls)
{
    const auto plain = MakeCom<PlainValue>();
    ASSERT_EQ(wrapper->SetWrappedObject(plain.Get()), S_OK);

    const auto items = QueryOrThrow<IQVEnumCellAssociation>(wrapper);
    EXPECT_EQ(items->GetCount(), 0);
    ComPtr<IHostText> caption;
    int32_t key = -5;
    EXPECT_EQ(items->GetItem(0, &key, caption.Put(), nullptr), E_NOINTERFACE);
    EXPECT_EQ(key, -5);
    EXPECT_EQ(items->AddItem(4, MakeHostText(L"x").Get(), 0), E_NOINTERFACE);

    // The value itself still answers, relabelled where an association says so.
    EXPECT_EQ(Shown(wrapper.Get()), L"plain");
    plain->SetInt(1);
    EXPECT_EQ(Shown(wrapper.Get()), kRestoration);
    EXPECT_EQ(items->Clear(), E_NOINTERFACE);
    EXPECT_EQ(Shown(wrapper.Get()), L"plain") << "the associations are gone all the same";

    const auto persist = QueryOrThrow<IPersistStream>(wrapper);
    CLSID classId{};
    EXPECT_EQ(persist->GetClassID(&classId), E_NOINTERFACE);
    EXPECT_EQ(persist->IsDirty(), E_NOINTERFACE);
    EXPECT_EQ(persist->Save(CreateMemoryStream().Get(), FALSE), E_NOINTERFACE);
    EXPECT_EQ(persist->Load(CreateMemoryStream().Get()), E_NOINTERFACE);
    ULARGE_INTEGER size{};
    EXPECT_EQ(persist->GetSizeMax(&size), E_NOINTERFACE);
}

} // namespace
