#include "common/text.h"
#include "platform/com_enumerator.h"
#include "refdb/exchange_objects.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Item : public ComObject<IPersist>
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return S_OK; }
};

/// A peer's enumerator that answers Next from a script. A step that succeeds hands its item over with a
/// reference (a copy of its text); one that fails only leaves it in the out place, as a careless peer would.
/// Past the script it answers S_OK and hands out nothing, as a broken peer would, until it has been asked
/// `kMaxCalls` times; then S_FALSE, so that a walk that does not stop by itself still ends.
template <class Interface, class Item, class Stored>
class ScriptedEnumerator : public ComObject<Interface>
{
public:
    static constexpr int kMaxCalls = 50;

    struct Step
    {
        HRESULT code;
        Stored item;
        ULONG fetched;
    };

    explicit ScriptedEnumerator(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG, Item* items, ULONG* fetched) override
    {
        ++calls;
        if (m_next == m_steps.size()) {
            *fetched = 0;
            return calls < kMaxCalls ? S_OK : S_FALSE;
        }
        const Step& step = m_steps[m_next++];
        *fetched = step.fetched;
        *items = HandOut(step.item, SUCCEEDED(step.code));
        return step.code;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Interface**) override { return E_NOTIMPL; }

    int calls = 0;

private:
    static IUnknown* HandOut(const ComPtr<IUnknown>& item, bool handedOver)
    {
        return handedOver ? ComPtr<IUnknown>(item).Detach() : item.Get();
    }
    static LPOLESTR HandOut(const std::optional<std::wstring>& text, bool handedOver)
    {
        return text && handedOver ? CopyToTaskString(*text).Detach() : nullptr;
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
};

using ObjectScript = ScriptedEnumerator<IEnumUnknown, IUnknown*, ComPtr<IUnknown>>;
using TextScript = ScriptedEnumerator<IEnumString, LPOLESTR, std::optional<std::wstring>>;

TEST(EnumeratorWalkTest, PeersThatBreakTheRulesNeitherHangNorLeakTheWalk)
{
    const auto items = std::vector{MakeCom<Item>(), MakeCom<Item>()};
    const ComPtr<IUnknown> first = items[0];
    const ComPtr<IUnknown> second = items[1];
    const ComPtr<IUnknown> none;
    struct Case
    {
        const char* peer;
        std::vector<ObjectScript::Step> script;
        std::vector<ComPtr<IUnknown>> all;
        size_t persists;
        int calls;
    };
    const Case cases[] = {
        {"answers S_OK and hands out nothing", {{S_OK, first, 1}}, {first}, 1, 2},
        {"hands out an item with S_FALSE", {{S_OK, first, 1}, {S_FALSE, second, 1}}, {first}, 1, 2},
        {"fails and leaves a pointer that is not ours", {{E_FAIL, second, 0}}, {}, 0, 1},
        {"answers S_OK with an item it does not count",
         {{S_OK, first, 0}, {S_FALSE, none, 0}},
         {first},
         1,
         2},
        {"counts a null item", {{S_OK, none, 1}, {S_OK, first, 1}, {S_FALSE, none, 0}}, {none, first}, 1, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.peer);
        const auto peer = MakeCom<ObjectScript>(test.script);
        const ULONG references[] = {items[0]->ReferenceCount(), items[1]->ReferenceCount()};

        EXPECT_EQ(ReadEnumItems(peer.Get()), test.all);
        EXPECT_EQ(peer->calls, test.calls);
        std::vector<ComPtr<IPersist>> persists;
        CollectEnumItems(peer.Get(), persists);
        EXPECT_EQ(persists.size(), test.persists);
        EXPECT_EQ(peer->calls, 2 * test.calls);

        // What was handed out is released once, and only that.
        persists.clear();
        EXPECT_EQ(items[0]->ReferenceCount(), references[0]);
        EXPECT_EQ(items[1]->ReferenceCount(), references[1]);
    }
}

TEST(EnumeratorWalkTest, TextsEndAtTheFirstAnswerOtherThanSOkAndFreeWhatItHandedOut)
{
    const auto peer = MakeCom<TextScript>(std::vector<TextScript::Step>{
        {S_OK, L"Сметная база", 1}, {S_OK, L"2001", 0}, {S_FALSE, L"лишний", 1}});

    EXPECT_THAT(QVEXP::ReadEnumStrings(peer.Get()), ElementsAre(ToAnsi(WideView(L"Сметная база")), "2001"));
    EXPECT_EQ(peer->calls, 3);

    const auto silent = MakeCom<TextScript>(std::vector<TextScript::Step>{});
    EXPECT_THAT(QVEXP::ReadEnumStrings(silent.Get()), IsEmpty());
    EXPECT_EQ(silent->calls, 1);
}

} // namespace
