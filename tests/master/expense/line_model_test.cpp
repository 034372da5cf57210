#include "common/extended_data.h"
#include "devhost/host/form_line.h"
#include "host/expense_master.h"
#include "host/line_kinds.h"
#include "host/line_objects.h"
#include "host/line_records.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

constexpr int kBase = 4900;
constexpr GUID kIdentity = {0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};

class LineModelTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();
    ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(&master);

    /// A line as the host places it, with its data when given.
    ComPtr<devhost::FormLine> AddLine(int kind, int variant = 0, const _EXTENDED_DATA* data = nullptr)
    {
        auto line = AddHostLine(master, kBase + kind, data, variant);
        return line;
    }

    ComPtr<devhost::FormLine> AddRate(uint16_t marker, const GUID& guid, double quantity)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.wcIDFlag = marker;
        data.Expense.guidID = guid;
        data.Expense.dblQuantity = quantity;
        return AddLine(LT_EXPENSE, 0, &data);
    }

    ComPtr<devhost::FormLine> AddMaterial(int kind, uint16_t marker, const GUID& guid, double quantity)
    {
        EXP_MATERIAL2 material{};
        material.wcIDFlag = marker;
        material.guidID = guid;
        material.dblQuantity = quantity;
        _EXTENDED_DATA data = MakeBlockData(material);
        return AddLine(kind, 0, &data);
    }
};

TEST_F(LineModelTest, TellsTheKindsOfLineTypesFromItsBase)
{
    using Test = int (STDMETHODCALLTYPE IExpenseMaster::*)(int);
    struct Case
    {
        const char* name;
        Test test;
        int kind;
    };
    const Case cases[] = {
        {"IsExpenseLine", &IExpenseMaster::IsExpenseLine, LT_EXPENSE},
        {"IsTotalLine", &IExpenseMaster::IsTotalLine, LT_TOTAL},
        {"IsAdditionalSumLine", &IExpenseMaster::IsAdditionalSumLine, LT_ADDITIONAL_SUM},
        {"IsFactorLine", &IExpenseMaster::IsFactorLine, LT_FACTOR},
        {"IsMaterialResourceLine", &IExpenseMaster::IsMaterialResourceLine, LT_RESOURCE},
        {"IsTextLine", &IExpenseMaster::IsTextLine, LT_TEXT},
        {"IsSectionNameLine", &IExpenseMaster::IsSectionNameLine, LT_SECTION},
        {"IsMaterialLine", &IExpenseMaster::IsMaterialLine, LT_MATERIAL},
        {"IsMachineResourceLine", &IExpenseMaster::IsMachineResourceLine, LT_MACHINE_RESOURCE},
        {"IsLabourResourceLine", &IExpenseMaster::IsLabourResourceLine, LT_LABOUR_RESOURCE},
        {"IsMachinistLabourResourceLine", &IExpenseMaster::IsMachinistLabourResourceLine,
         LT_MACHINIST_LABOUR_RESOURCE},
        {"IsReturnableMaterialResourceLine", &IExpenseMaster::IsReturnableMaterialResourceLine,
         LT_RESOURCE_BACK},
        {"IsTransportLine", &IExpenseMaster::IsTransportLine, LT_TRANSPORT},
        {"IsMachineLine", &IExpenseMaster::IsMachineLine, LT_MACHINE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(((*model).*c.test)(kBase + c.kind), 1) << c.name;
        EXPECT_EQ(((*model).*c.test)(c.kind), 0) << c.name << " takes absolute type ids";
        EXPECT_EQ(((*model).*c.test)(kBase + c.kind + 1), 0) << c.name;
    }
    EXPECT_EQ(model->IsTransportLine(kBase + LT_TRANSPORT_ALTERNATIVE), 0);
    EXPECT_EQ(model->IsExpenseLineV1(kBase + LT_EXPENSE, 0), 0);
    EXPECT_EQ(model->IsExpenseLineV1(kBase + LT_EXPENSE, 1), 1);
    EXPECT_EQ(model->IsExpenseLineV1(kBase + LT_EXPENSE, 2), 0);
    EXPECT_EQ(model->IsMaterialLineV1(kBase + LT_MATERIAL, 1), 1);
    EXPECT_EQ(model->Reserved3(), 0);
    EXPECT_EQ(model->Reserved4(), 0);
    EXPECT_EQ(model->Reserved29(), 1);
    EXPECT_EQ(QueryAs<ISectionLineInfo>(model)->IsSectionNameLine(kBase + LT_SECTION), 1);
}

TEST_F(LineModelTest, TellsLoadingFromUnloadingByTheVariant)
{
    const auto loading = AddLine(LT_LOAD_UNLOAD, 0);
    const auto unloading = AddLine(LT_LOAD_UNLOAD, 1);
    const auto alternative = AddLine(LT_LOAD_UNLOAD_ALTERNATIVE, 0);

    EXPECT_EQ(model->IsLoadingLine(loading.Get()), 1);
    EXPECT_EQ(model->IsUnloadingLine(loading.Get()), 0);
    EXPECT_EQ(model->IsLoadingLine(unloading.Get()), 0);
    EXPECT_EQ(model->IsUnloadingLine(unloading.Get()), 1);
    EXPECT_EQ(model->IsLoadingLine(alternative.Get()), 0);
    EXPECT_EQ(model->IsLoadingLine(nullptr), 0);
    EXPECT_EQ(model->IsUnloadingLine(nullptr), 0);
}

TEST_F(LineModelTest, ReadsTheIdentityOfPricedLines)
{
    const auto rate = AddRate(IdentityMarker::First, kIdentity, 2.5);
    const auto material = AddMaterial(LT_MATERIAL, IdentityMarker::Second, kIdentity, 4.0);
    const auto text = AddLine(LT_TEXT);
    const auto alternative = AddMaterial(LT_TRANSPORT_ALTERNATIVE, IdentityMarker::First, kIdentity, 1.0);

    GUID guid{};
    uint16_t marker = 0;
    double quantity = 0;
    EXPECT_EQ(model->GetLineIdentity(rate->GetLineID(), &guid, &marker, &quantity), S_OK);
    EXPECT_EQ(guid, kIdentity);
    EXPECT_EQ(marker, IdentityMarker::First);
    EXPECT_EQ(quantity, 2.5);
    EXPECT_EQ(model->GetLineIdentity(material->GetLineID(), nullptr, nullptr, &quantity), S_OK);
    EXPECT_EQ(quantity, 4.0);

    EXPECT_EQ(model->GetLineIdentity(text->GetLineID(), &guid, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(model->GetLineIdentity(alternative->GetLineID(), &guid, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(model->GetLineIdentity(rate->GetLineID(), nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(model->GetLineIdentity(12345, &guid, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(LineModelTest, TellsTheLineOnlyOfAChangedQuantity)
{
    const auto rate = AddRate(0, GUID_NULL, 2.5);
    const int id = rate->GetLineID();

    const uint16_t marker = IdentityMarker::Second;
    EXPECT_EQ(model->SetLineIdentity(id, &kIdentity, &marker, nullptr), S_OK);
    const double same = 2.5 * (1 + 1e-14);
    EXPECT_EQ(model->SetLineIdentity(id, nullptr, nullptr, &same), S_OK);
    EXPECT_EQ(rate->ChangeCount(), 0);
    EXPECT_EQ(rate->GetData()->Expense.dblQuantity, 2.5);

    const double other = 3.0;
    EXPECT_EQ(model->SetLineIdentity(id, nullptr, nullptr, &other), S_OK);
    EXPECT_EQ(rate->ChangeCount(), 1);
    EXPECT_EQ(rate->GetData()->Expense.dblQuantity, 3.0);
    EXPECT_EQ(rate->GetData()->Expense.guidID, kIdentity);
    EXPECT_EQ(rate->GetData()->Expense.wcIDFlag, IdentityMarker::Second);

    EXPECT_EQ(model->SetLineIdentity(id, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(model->SetLineIdentity(AddLine(LT_TOTAL)->GetLineID(), &kIdentity, nullptr, nullptr), E_FAIL);
}

TEST_F(LineModelTest, KeepsTheMachinistsGradeAndTellsTheDocumentOfAChange)
{
    double grade = 0;
    EXPECT_EQ(model->GetAverageMachinistGrade(&grade), S_OK);
    EXPECT_EQ(grade, 6.0);
    EXPECT_EQ(model->GetAverageMachinistGrade(nullptr), E_FAIL);
    EXPECT_EQ(model->SetAverageMachinistGrade(nullptr), E_FAIL);
    const size_t before = document->PendingNotices().size();

    const double negative = -5.0;
    EXPECT_EQ(model->SetAverageMachinistGrade(&negative), S_OK);
    model->GetAverageMachinistGrade(&grade);
    EXPECT_EQ(grade, -1.0);
    const double unset = -1.0;
    model->SetAverageMachinistGrade(&unset);
    const double set = 4.5;
    model->SetAverageMachinistGrade(&set);

    const auto& notices = document->PendingNotices();
    ASSERT_EQ(notices.size(), before + 2);
    EXPECT_EQ(notices.back().kind, 256);
    EXPECT_EQ(notices.back().value, 122);
}

TEST_F(LineModelTest, GivesLineObjectsOnlyForPricedAndResourceLines)
{
    ComPtr<IExpDataLine> object;
    EXPECT_EQ(model->CreateExpDataLine(nullptr, object.Put()), E_POINTER);
    const auto total = AddLine(LT_TOTAL);
    EXPECT_EQ(model->CreateExpDataLine(total.Get(), nullptr), E_POINTER);
    for (const int kind : {LT_TOTAL, LT_TEXT}) {
        EXPECT_EQ(model->CreateExpDataLine(AddLine(kind).Get(), object.Put()), E_FAIL) << kind;
        EXPECT_FALSE(object);
    }
    const auto rate = AddRate(0xABCD, kIdentity, 2.0);
    EXPECT_EQ(model->CreateExpDataLine(rate.Get(), object.Put()), S_OK);
    EXPECT_TRUE(QueryAs<ISingleExpense>(object));
}

TEST_F(LineModelTest, PointsIntoTheRateRecordItIsGivenAndIntoNoneWithoutOne)
{
    SINGLE_EXPENSE rate{};
    const auto* const block = static_cast<const std::uint8_t*>(model->GetLineBlockAt1568(&rate));
    EXPECT_GE(block, rate.bReserved) << "among the reserved bytes";
    EXPECT_LT(block, rate.bReserved + sizeof rate.bReserved);
    EXPECT_EQ(model->GetLineIdentityAt1604(&rate), &rate.guidID);
    EXPECT_EQ(model->GetLineBlockAt1568(nullptr), nullptr);
    EXPECT_EQ(model->GetLineIdentityAt1604(nullptr), nullptr);
}

} // namespace
