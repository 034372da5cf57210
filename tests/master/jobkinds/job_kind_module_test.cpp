#include "common/host_text.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/job_kind_info.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

class JobKindModuleTest : public InProcessMasterTest
{
protected:
    ComPtr<IJobKindModule> module = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(master));

    void AddPair(int32_t indexing, int32_t indirect, std::string text)
    {
        JOBKIND_INFO pair;
        pair.jkIndexing.iID = indexing;
        pair.jkIndirect.iID = indirect;
        pair.strIndexText = std::move(text);
        master->JobKindState().jobKinds.push_back(pair);
    }
};

TEST_F(JobKindModuleTest, HandsOutThePairsOfTheEstimate)
{
    AddPair(3, 7, "1, 2");
    AddPair(4, -1, "5");
    int count = -1;
    ASSERT_EQ(module->GetJobKindInfoCount(&count), S_OK);
    EXPECT_EQ(count, 2);

    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    ComPtr<IHostText> text;
    ASSERT_EQ(module->GetJobKindInfo(1, &indexing, &indirect, text.Put()), S_OK);
    EXPECT_EQ(indexing.iID, 4);
    EXPECT_EQ(indirect.iID, -1);
    EXPECT_EQ(HostTextA(text.Get()), "5");
}

TEST_F(JobKindModuleTest, RefusesAnIndexOutsideThePairs)
{
    AddPair(3, 7, "1");
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    ComPtr<IHostText> text;

    EXPECT_EQ(module->GetJobKindInfo(1, &indexing, &indirect, text.Put()), E_INVALIDARG);
    EXPECT_EQ(module->GetJobKindInfo(-1, &indexing, &indirect, text.Put()), E_INVALIDARG);
    EXPECT_EQ(module->GetJobKindInfo(INT_MIN, &indexing, &indirect, text.Put()), E_INVALIDARG);
    EXPECT_EQ(module->GetJobKindInfo(0, nullptr, &indirect, text.Put()), E_INVALIDARG);
    EXPECT_EQ(module->GetJobKindInfo(0, &indexing, &indirect, nullptr), E_INVALIDARG);
    EXPECT_EQ(module->GetJobKindInfoCount(nullptr), E_INVALIDARG);
    EXPECT_FALSE(text);
}

TEST_F(JobKindModuleTest, TellsTheDocumentOfChangedOptionsWithTheFormerWord)
{
    uint32_t options = 0;
    ASSERT_EQ(module->GetOptions(&options), S_OK);
    EXPECT_EQ(options, 8770u);
    const size_t before = document->PendingNotices().size();

    EXPECT_EQ(module->SetOptions(8770), S_OK);
    EXPECT_EQ(document->PendingNotices().size(), before);
    EXPECT_EQ(module->SetOptions(0x101), S_OK);

    ASSERT_EQ(document->PendingNotices().size(), before + 1);
    const auto& notice = document->PendingNotices().back();
    EXPECT_EQ(notice.kind, Notice::PropertyChanged);
    EXPECT_EQ(notice.value, Property::JobKindOptions);
    module->GetOptions(&options);
    EXPECT_EQ(options, 0x101u);
    EXPECT_EQ(module->GetOptions(nullptr), E_POINTER);
}

} // namespace

namespace {

TEST_F(JobKindModuleTest, GivesThePairsTotalsFromTheAmountTable)
{
    master->Amounts().SetValue({0, 3, 7, AT_DIRECT}, 12.5);
    master->Amounts().SetValue({0, 3, 7, AT_GROUP_BUILD}, 1.0);
    const int indexing = 3;
    const int indirect = 7;
    const int skip = 1;
    double total = -1;

    EXPECT_EQ(module->GetJobKindTotalByType(&indexing, &indirect, AT_DIRECT, &total, nullptr), S_OK);
    EXPECT_EQ(total, 12'500.0) << "the registered class hands money out in roubles";
    EXPECT_EQ(module->GetJobKindTotalByType(&indexing, &indirect, AT_SALARY, &total, nullptr), S_OK);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(module->GetJobKindTotalByType(&indexing, &indirect, AT_GROUP_BUILD, &total, nullptr), E_FAIL);
    EXPECT_EQ(module->GetJobKindTotalByType(&indexing, &indirect, AT_GROUP_BUILD, &total, &skip), S_OK);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(module->GetJobKindTotalByType(nullptr, &indirect, AT_DIRECT, &total, nullptr), E_INVALIDARG);
    EXPECT_EQ(module->GetJobKindTotalByType(&indexing, &indirect, AT_DIRECT, nullptr, nullptr), E_INVALIDARG);
}

} // namespace
