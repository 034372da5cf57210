#include "common/host_values.h"
#include "devhost/settings_library.h"
#include "devhost/storage/memory_storage.h"
#include "host/line_records.h"
#include "tests/master/zevu/zevu_table.h"
#include "tests/support/error_of.h"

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

// The texts of the cells that each kind of line keeps come back into the same cells of the lines of a table
// that opens the saved one, formulas too: each kind is written and read back by its own pair of the master's
// calls.
TEST_F(InstitutesTest, EachKindOfLineGetsItsTextsBackFromTheSavedTable)
{
    using Getter = bool (CExpenseTabrelon::*)(int32_t, int32_t, std::string&);
    struct Kind
    {
        const char* name;
        LINE_TYPE_KEY key;
        Getter getter;
        int32_t whole;
        int32_t unitPrice;
        Entries texts;
    };
    const Kind kinds[] = {
        {"rate", {4902, 0, 0}, &CExpenseTabrelon::CanStoreExpenseInstitute, 4, 0, {{-1, "2*3"}}},
        {"material",
         {4911, 0, 0},
         &CExpenseTabrelon::CanStoreMaterialInstitute,
         7,
         5,
         {{-1, "2*4"}, {1, "2,5"}}},
        {"machine", {4920, 0, 0}, &CExpenseTabrelon::CanStoreMachineInstitute, 4, 5, {{-1, "1+2"}, {1, "4"}}},
        {"transport",
         {4918, 0, 0},
         &CExpenseTabrelon::CanStoreTransportInstitute,
         7,
         5,
         {{-1, "3*4"}, {1, "1,5"}}},
        {"loading",
         {4919, 0, 0},
         &CExpenseTabrelon::CanStoreLoadUnloadInstitute,
         7,
         5,
         {{-1, "10/2"}, {1, "0,5"}}},
    };
    for (const Kind& kind : kinds) {
        const ComPtr<IFormLine> line = Insert(kind.key);
        // A rate takes the quantity typed into it only with a record to hold it.
        if (kind.key.iTypeID == kinds[0].key.iTypeID) {
            _EXTENDED_DATA data{};
            data.iType = RecordType::Expense;
            ASSERT_EQ(line->SetData(&data), S_OK);
        }
        form.WriteField(*line.Get(), kind.whole, ToWide(kind.texts[0].second).c_str());
        if (kind.texts.size() > 1)
            form.WriteField(*line.Get(), kind.unitPrice, ToWide(kind.texts[1].second).c_str());
        document->DeliverAllNotices();
    }
    const devhost::MemoryStorage stored;
    ASSERT_TRUE(table.SaveToDocument(stored.Get()));

    const auto object = MakeCom<CMasterObject<CExpenseTabrelon>>();
    document->AddForm("Копия").AddMaster(static_cast<CQVKMaster*>(object.Get()));
    CExpenseTabrelon& copy = *object;
    ASSERT_TRUE(copy.LoadFromDocument(stored.Get(), nullptr));
    const std::vector<int32_t> ids = LineIds(copy);
    ASSERT_EQ(ids.size(), std::size(kinds));
    for (std::size_t index = 0; index < std::size(kinds); ++index) {
        Entries read;
        for (const auto& [key, text] : kinds[index].texts) {
            std::string held;
            if ((copy.*kinds[index].getter)(ids[index], key, held))
                read.emplace_back(key, held);
        }
        EXPECT_EQ(read, kinds[index].texts) << kinds[index].name;
    }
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

TEST_F(SourceRoundingTest, AParserThatTheHostAnswersWithoutAnObjectFailsTheRounding)
{
    const devhost::SettingsLibrary library;
    // The master's own number check keeps the parser it made first, for the life of the process: it is made
    // here before the host refuses the class, whichever test ran before.
    ASSERT_TRUE(table.ParseNumber("2,5"));
    library.Control().RefuseClass(CLSID_ExpressionParser, S_FALSE);
    EXPECT_EQ(ErrorOf([&] { table.ApplySourceInstituteText(rate.Get(), 2, "2,5", 1, 2, 0x10000); }).Code(),
              E_FAIL);
    EXPECT_EQ(Machines(), 2.456);
}

} // namespace
