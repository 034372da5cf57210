#include "common/host_values.h"
#include "host/line_records.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

namespace {

class InstitutesTest : public ZevuTableTest
{
protected:
    /// The keys a line kind keeps, and their texts, as a writer asks for them from -1 back to 1.
    template <class Getter>
    std::vector<std::pair<int32_t, std::string>> Stored(Getter getter, int32_t lineId)
    {
        std::vector<std::pair<int32_t, std::string>> entries;
        for (int32_t key : {-1, 13, 12, 10, 3, 2, 1}) {
            std::string text;
            if ((table.*getter)(lineId, key, text))
                entries.emplace_back(key, text);
        }
        return entries;
    }
    using Entries = std::vector<std::pair<int32_t, std::string>>;
};

TEST_F(InstitutesTest, ARateKeepsTheTextOfItsQuantity)
{
    const ComPtr<IFormLine> rate = Insert({4902, 0, 0});
    Field(rate.Get(), 4).SetText(L"2*3");
    Field(rate.Get(), 5).SetText(L"7");
    EXPECT_EQ(Stored(&CExpenseTabrelon::CanStoreExpenseInstitute, rate->GetLineID()), (Entries{{-1, "2*3"}}));
}

TEST_F(InstitutesTest, TransportKeepsQuantityAndUnitPrice)
{
    const ComPtr<IFormLine> transport = Insert({4918, 0, 0});
    Field(transport.Get(), 7).SetText(L"12");
    Field(transport.Get(), 5).SetText(L"1,5");
    EXPECT_EQ(Stored(&CExpenseTabrelon::CanStoreTransportInstitute, transport->GetLineID()),
              (Entries{{-1, "12"}, {1, "1,5"}}));
    const ComPtr<IFormLine> machine = Insert({4920, 0, 0});
    Field(machine.Get(), 4).SetText(L"3");
    Field(machine.Get(), 5).SetText(L"4");
    EXPECT_EQ(Stored(&CExpenseTabrelon::CanStoreMachineInstitute, machine->GetLineID()),
              (Entries{{-1, "3"}, {1, "4"}}));
    EXPECT_EQ(Stored(&CExpenseTabrelon::CanStoreResourceInstitute, machine->GetLineID()), Entries{});
    EXPECT_EQ(Stored(&CExpenseTabrelon::CanStoreMachineInstitute, 999), Entries{});
}

TEST_F(InstitutesTest, ReadingPutsTheTextsBackIntoTheirCells)
{
    const ComPtr<IFormLine> material = Insert({4911, 0, 0});
    const int32_t id = material->GetLineID();
    EXPECT_TRUE(table.SetMaterialInstitute(id, -1, "8"));
    EXPECT_TRUE(table.SetMaterialInstitute(id, 1, "2,5"));
    EXPECT_FALSE(table.SetMaterialInstitute(id, 2, "9"));
    EXPECT_FALSE(table.SetExpenseInstitute(id, 1, "9"));
    EXPECT_FALSE(table.SetMaterialInstitute(999, -1, "9"));
    EXPECT_EQ(GetLinePropertyText(material.Get(), 7), L"8");
    EXPECT_EQ(GetLinePropertyText(material.Get(), 5), L"2,5");
}

} // namespace

namespace {

class SourceRoundingTest : public ZevuTableTest
{
protected:
    SourceRoundingTest()
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblMachines = 2.456;
        rate->SetData(&data);
    }

    double Machines() const { return rate->GetData()->Expense.dblMachines; }

    ComPtr<IFormLine> rate = Insert({4902, 0, 0});
};

TEST_F(SourceRoundingTest, APriceTheHostCalculatesIsLeftAsItWasStored)
{
    constexpr int32_t kRounded = 0x10000;
    struct Case
    {
        const char* what;
        int32_t key;
        const char* text;
        int32_t flags;
    };
    const Case cases[] = {
        {"a number the host evaluates", 2, "2,5", kRounded},
        {"a writer that did not round", 2, "2,5", 0},
        {"a text that is no number", 2, "abc", kRounded},
        {"a key of no unit price", 5, "2,5", kRounded},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(table.ApplySourceInstituteText(rate.Get(), c.key, c.text, 1, 2, c.flags)) << c.what;
        EXPECT_EQ(Machines(), 2.456) << c.what;
    }
    EXPECT_FALSE(table.ApplySourceInstituteText(nullptr, 2, "2,5", 1, 2, kRounded));
}

} // namespace
