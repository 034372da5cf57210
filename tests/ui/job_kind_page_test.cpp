#include "common/host_records.h"
#include "common/text.h"
#include "ui/pages/job_kind_page.h"

#include <gtest/gtest.h>

namespace {

JOBKIND_RECORD JobKind(int id, const wchar_t* name)
{
    JOBKIND_RECORD record = NoJobKind();
    record.iID = id;
    CopyText(record.wcName, name);
    return record;
}

class Page : public CCommonJobKind
{
public:
    Page(const JOBKIND_RECORD* indexation, const JOBKIND_RECORD* indirect)
        : CCommonJobKind("Расценка", {}, 0, nullptr, indexation, indirect)
    {
    }
};

TEST(JobKindPageTest, TheFirstPageDecidesTheJobKindsAndTheLastResetsThem)
{
    const JOBKIND_RECORD building = JobKind(7, L"Строительные работы");
    const JOBKIND_RECORD montage = JobKind(9, L"Монтажные работы");
    JOBKIND_RECORD indexation{}, indirect{};
    {
        const Page first(&building, nullptr);
        const Page second(&montage, &montage);
        GetSharedJobKinds(&indexation, nullptr, &indirect, nullptr, nullptr, nullptr);
        EXPECT_EQ(indexation.iID, 7);
        EXPECT_EQ(indirect.iID, 9);
    }
    GetSharedJobKinds(&indexation, nullptr, &indirect, nullptr, nullptr, nullptr);
    EXPECT_EQ(indexation.iID, -1);
    EXPECT_EQ(TextOf(indexation.wcName), L"<Нет вида работ>");
    EXPECT_EQ(indirect.iID, -1);
}

TEST(JobKindPageTest, TheRatePageMarksWhatItChanged)
{
    const JOBKIND_RECORD building = JobKind(7, L"Строительные работы");
    const Page page(&building, nullptr);

    const int variant = 3;
    SetSharedJobKinds(&building, &variant, nullptr, nullptr);
    BYTE indexationChanged = 2, indirectChanged = 2;
    EXPECT_FALSE(GetSharedJobKinds(nullptr, nullptr, nullptr, nullptr, &indexationChanged, &indirectChanged))
        << "the same job kind is no change";
    EXPECT_EQ(indexationChanged, FALSE);

    const JOBKIND_RECORD other = JobKind(8, L"Прочие работы");
    SetSharedJobKinds(&other, &variant, nullptr, nullptr);
    EXPECT_TRUE(GetSharedJobKinds(nullptr, nullptr, nullptr, nullptr, &indexationChanged, nullptr));
    JOBKIND_RECORD indexation{};
    int indexationVariant = 0;
    EXPECT_TRUE(GetSharedJobKinds(&indexation, &indexationVariant, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(indexation.iID, 8);
    EXPECT_EQ(indexationVariant, 3);
    EXPECT_FALSE(GetSharedJobKinds(&indexation, nullptr, nullptr, nullptr, nullptr, nullptr));
}

} // namespace
