#include "refdb/exchange_objects.h"

#include "common/text.h"
#include "platform/automation.h"
#include "platform/task_memory.h"
#include "refdb/rate_records.h"

#include <gmock/gmock.h>

namespace {

using namespace QVEXP;
using testing::ElementsAre;

std::vector<int> Ids(ID_LIST list)
{
    const TaskPtr<int> owned(list.pIds);
    return std::vector<int>(list.pIds, list.pIds + list.iCount);
}

/// A rate record with materials of the given statuses, one machine and one labour entry; it owns its arrays.
struct RateRecord
{
    explicit RateRecord(std::vector<std::uint8_t> statuses)
    {
        record.iType = RecordType::Expense;
        CopyText(record.Expense.wcCode, WideView(L"01-01-001-01"));
        record.Expense.dblDirectCost = 5000;
        for (std::uint8_t status : statuses) {
            _EXTENDED_DATA entry{};
            entry.iType = RecordType::Material;
            CopyText(entry.Material.wcCode, WideView(L"101-0001"));
            entry.Material.fUsed = status;
            entry.Material.dblRate = 1.5;
            materials.push_back(entry);
        }
        machines.resize(1);
        machines[0].iType = RecordType::Machine;
        labour.resize(1);
        labour[0].iType = RecordType::Labour;
        labour[0].Labour.dblAverageGrade = 3.5;
        record.Expense.iMaterialCount = static_cast<int>(materials.size());
        record.Expense.pMaterials = materials.data();
        record.Expense.iMachineCount = 1;
        record.Expense.pMachines = machines.data();
        record.Expense.iLabourCount = 1;
        record.Expense.pLabourCosts = labour.data();
    }

    _EXTENDED_DATA record{};
    std::vector<_EXTENDED_DATA> materials, machines, labour;
};

std::vector<ComPtr<IQVExpResource>> ResourcesOf(IQVExpExpense& rate, int kind)
{
    ComPtr<IEnumUnknown> items;
    EXPECT_EQ(rate.GetResources(items.Put(), kind, -1), S_OK);
    return CollectResourceEnumItems(items.Get());
}

TEST(ExchangeObjectTest, NumbersAndTextsByTheirIds)
{
    const ComPtr<CInputResource> input = MakeCom<CInputResource>();
    input->SetDescription(ResourceKind::Material, "101-0001", "Вода", "01-01-001-01", nullptr, nullptr);
    BSTR text = nullptr;
    EXPECT_EQ(input->GetText(ExpText::Unit, &text), E_INVALIDARG);
    EXPECT_EQ(input->GetText(ExpText::CODE, nullptr), E_POINTER);
    Bstr name;
    ASSERT_EQ(input->GetText(ExpText::NAME, name.Put()), S_OK);
    EXPECT_EQ(name.Text(), L"Вода");
    Bstr replaced(L"Вода питьевая");
    BSTR replacedText = replaced.Get();
    EXPECT_EQ(input->SetText(ExpText::NAME, &replacedText), S_OK);
    EXPECT_EQ(input->GetText(ExpText::NAME, name.Put()), S_OK);
    EXPECT_EQ(name.Text(), L"Вода питьевая");
    EXPECT_DOUBLE_EQ(input->GetNumber(ExpNumber::Price), 0.0);
    ID_LIST ids{};
    ASSERT_EQ(input->GetTextIds(&ids), S_OK);
    EXPECT_THAT(Ids(ids), ElementsAre(0, 1));
    EXPECT_EQ(input->GetId(), -1);
    EXPECT_EQ(input->GetKind(), ResourceKind::Material);

    ComPtr<IUnknown> parent;
    ASSERT_EQ(input->GetParent(parent.Put()), S_OK);
    const auto rate = QueryAs<IQVExpExpense>(parent);
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->GetResources(nullptr, 0, 0), E_NOTIMPL);

    // The module's own rates and resources keep no texts that they are given.
    const ComPtr<CQVExpResource> resource = MakeCom<CQVExpResource>();
    EXPECT_EQ(resource->SetText(ExpText::NAME, &replacedText), S_OK);
    EXPECT_EQ(resource->GetText(ExpText::NAME, name.Put()), E_INVALIDARG);
}

TEST(ExchangeObjectTest, TheEnumeratorEndsWithItsOwnCode)
{
    ComPtr<CResourceEnum> empty;
    ASSERT_EQ(CreateResourceEnum(empty), S_OK);
    EXPECT_EQ(empty->Reset(), kEndOfItems);
    IUnknown* items[3] = {};
    ULONG fetched = 9;
    EXPECT_EQ(empty->Next(1, items, &fetched), kEndOfItems);
    EXPECT_EQ(fetched, 0u);

    const ComPtr<IEnumUnknown> two = MakeResourceEnum({ComPtr<IUnknown>(MakeCom<CQVExpResource>().Get()),
                                                       ComPtr<IUnknown>(MakeCom<CQVExpResource>().Get())});
    EXPECT_EQ(two->Next(3, items, &fetched), kEndOfItems);
    EXPECT_EQ(fetched, 2u);
    AdoptCom(items[0]);
    AdoptCom(items[1]);
    EXPECT_EQ(two->Reset(), S_OK);
    EXPECT_EQ(two->Skip(1), S_OK);
    ComPtr<IEnumUnknown> clone;
    ASSERT_EQ(two->Clone(clone.Put()), S_OK);
    EXPECT_EQ(clone->Skip(1), kEndOfItems) << "the clone is where its original was";
}

TEST(ExchangeObjectTest, ASkipPastTheEndStaysThere)
{
    // The server may skip by any count; the enumerator must not read before or beyond its items then.
    const ComPtr<CQVExpResource> first = MakeCom<CQVExpResource>();
    const ComPtr<CQVExpResource> second = MakeCom<CQVExpResource>();
    const ComPtr<IEnumUnknown> two =
        MakeResourceEnum({ComPtr<IUnknown>(static_cast<IQVExpResource*>(first.Get())),
                          ComPtr<IUnknown>(static_cast<IQVExpResource*>(second.Get()))});
    for (ULONG count : {ULONG{0xFFFFFFFF}, ULONG{0x80000000}, ULONG{3}}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(two->Reset(), S_OK);
        EXPECT_EQ(two->Skip(1), S_OK);
        EXPECT_EQ(two->Skip(count), kEndOfItems);
        ComPtr<IUnknown> item;
        ULONG fetched = 9;
        EXPECT_EQ(two->Next(1, item.Put(), &fetched), kEndOfItems);
        EXPECT_EQ(fetched, 0u);
        EXPECT_EQ(item, nullptr);
    }
    EXPECT_EQ(two->Reset(), S_OK);
    EXPECT_EQ(two->Skip(1), S_OK);
    ComPtr<IUnknown> last;
    EXPECT_EQ(two->Next(1, last.Put(), nullptr), S_OK);
    EXPECT_TRUE(IsSameObject(last.Get(), static_cast<IQVExpResource*>(second.Get())));
}

TEST(ExchangeObjectTest, ARateRecordDescribesItselfWithItsResources)
{
    const RateRecord rate({0, 12, 1});
    const ComPtr<CQVExpExpense> expense = MakeCom<CQVExpExpense>();
    expense->LoadExpense(&rate.record, nullptr, "работы", 101);
    EXPECT_DOUBLE_EQ(expense->GetNumber(ExpNumber::DirectCost), 5000.0);
    EXPECT_DOUBLE_EQ(expense->GetNumber(ExpNumber::RateId), 101.0);
    Bstr text;
    ASSERT_EQ(expense->GetText(ExpText::WorkType, text.Put()), S_OK);
    EXPECT_EQ(text.Text(), L"работы");

    const std::vector<ComPtr<IQVExpResource>> materials = ResourcesOf(*expense.Get(), ResourceKind::Material);
    ASSERT_EQ(materials.size(), 3u);
    std::vector<double> classes;
    for (const ComPtr<IQVExpResource>& material : materials)
        classes.push_back(material->GetNumber(ExpNumber::StatusClass));
    EXPECT_THAT(classes, ElementsAre(1.0, 5.0, 0.0));
    EXPECT_EQ(ResourcesOf(*expense.Get(), ResourceKind::Labour)[0]->GetKind(), ResourceKind::Labour);
    EXPECT_TRUE(ResourcesOf(*expense.Get(), 7).empty());

    // While the rate lives its resources answer with it.
    ComPtr<IUnknown> parent;
    ASSERT_EQ(materials[0]->GetParent(parent.Put()), S_OK);
    EXPECT_TRUE(IsSameObject(parent.Get(), static_cast<IQVExpExpense*>(expense.Get())));

    const RateRecord empty({});
    const ComPtr<CQVExpExpense> bare = MakeCom<CQVExpExpense>();
    bare->LoadExpense(&empty.record, nullptr, nullptr, 0);
    EXPECT_TRUE(ResourcesOf(*bare.Get(), ResourceKind::Material).empty());
}

TEST(ExchangeObjectTest, ARateAndItsResourcesGoTogether)
{
    // Each resource knows its rate: the rate must still go when its last holder lets it go.
    const long locks = ModuleLockCount();
    ComPtr<IQVExpResource> kept;
    {
        const RateRecord rate({0, 0});
        const ComPtr<CQVExpExpense> expense = MakeCom<CQVExpExpense>();
        expense->LoadExpense(&rate.record, nullptr, nullptr, 0);
        kept = ResourcesOf(*expense.Get(), ResourceKind::Material)[1];
    }
    EXPECT_EQ(ModuleLockCount(), locks + 1) << "only the resource that is still held";
    ComPtr<IUnknown> parent;
    ASSERT_EQ(kept->GetParent(parent.Put()), S_OK);
    EXPECT_EQ(parent, nullptr);
    kept = nullptr;
    EXPECT_EQ(ModuleLockCount(), locks);
}

TEST(ExchangeObjectTest, AResourceBecomesAnEntryOfItsKind)
{
    struct Case
    {
        int kind;
        int status;
        double statusClass;
        int type;
        int usage;
    };
    const Case cases[] = {
        {ResourceKind::Material, ResourceStatus::Accounted, 0, RecordType::Material, 1},
        {ResourceKind::Material, ResourceStatus::Unaccounted, 0, RecordType::Material, 0},
        {ResourceKind::Material, ResourceStatus::Returnable, 0, RecordType::Material, 3},
        {ResourceKind::Material, ResourceStatus::GroundSoil, 0, RecordType::Material, 13},
        {ResourceKind::Material, 77, 0, RecordType::Material, 0},
        {ResourceKind::Equipment, ResourceStatus::Unaccounted, 0, RecordType::Material, 4},
        {ResourceKind::Equipment, ResourceStatus::Accounted, 0, RecordType::Material, 0},
        {ResourceKind::Transport, 0, 6.7, RecordType::Material, 6},
        {ResourceKind::Machine, 0, 0, RecordType::Machine, -1},
        {ResourceKind::Labour, 0, 0, RecordType::Labour, -1},
        {9, 0, 0, 0, -1},
    };
    // A resource of the server, as far as the conversion reads it.
    class Item : public CQVExpObject<IQVExpResource>
    {
    public:
        Item(int kind, int status) : kind(kind), status(status) {}
        int STDMETHODCALLTYPE GetKind() override { return kind; }
        int STDMETHODCALLTYPE GetVariant() override { return 0; }
        HRESULT STDMETHODCALLTYPE SetVariant(int) override { return S_OK; }
        int STDMETHODCALLTYPE GetStatus() override { return status; }
        HRESULT STDMETHODCALLTYPE GetParent(IUnknown** parent) override
        {
            *parent = nullptr;
            return S_OK;
        }
        int kind;
        int status;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.kind << " " << test.status);
        const ComPtr<Item> item = MakeCom<Item>(test.kind, test.status);
        item->Values().SetText(ExpText::CODE, std::string(30, '7'));
        item->Values().SetNumber(ExpNumber::StatusClass, test.statusClass);
        item->Values().SetNumber(ExpNumber::Price, 2.5);
        _EXTENDED_DATA entry{};
        ASSERT_EQ(MakeResourceEntryRecord(item.Get(), &entry, 4), S_OK);
        EXPECT_EQ(entry.iType, test.type);
        if (test.type == RecordType::Material) {
            EXPECT_EQ(entry.Material.fUsed, test.usage);
            EXPECT_EQ(entry.Material.iPos, 4);
            EXPECT_EQ(std::wstring(entry.Material.wcCode), std::wstring(19, L'7'));
            EXPECT_DOUBLE_EQ(entry.Material.dblPrice, 2.5);
        }
    }
    EXPECT_EQ(MakeResourceEntryRecord(nullptr, nullptr, 0), E_POINTER);
}

} // namespace
