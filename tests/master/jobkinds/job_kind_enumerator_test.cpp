#include "master/jobkinds/job_kind_enumerator.h"

#include "common/host_records.h"

#include <gtest/gtest.h>

namespace {

JOBKIND_RECORD Record(int id, int type = 0)
{
    JOBKIND_RECORD record = NoJobKind();
    record.iID = id;
    record.iType = type;
    return record;
}

} // namespace

TEST(JobKindEnumeratorTest, RecordsComeInIdOrderAndTheLastOfAnIdStays)
{
    const std::vector<JOBKIND_RECORD> records = {Record(7, 1), Record(3), Record(7, 2)};
    const ComPtr<IEnumJobKind> enumerator = CreateJobKindEnumerator(records);
    ASSERT_TRUE(enumerator);
    JOBKIND_RECORD out[3] = {};
    ULONG fetched = 9;
    EXPECT_EQ(enumerator->Next(3, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(out[0].iID, 3);
    EXPECT_EQ(out[1].iType, 2);
    EXPECT_EQ(enumerator->Next(1, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(enumerator->Next(0, out, nullptr), S_OK);
    EXPECT_EQ(enumerator->Next(1, nullptr, nullptr), E_POINTER);

    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(enumerator->Skip(5), S_FALSE);
    ComPtr<IEnumJobKind> clone;
    ASSERT_EQ(enumerator->Clone(clone.Put()), S_OK);
    EXPECT_EQ(clone->Next(1, out, nullptr), S_OK) << "a clone starts at the first record";
    EXPECT_EQ(out[0].iID, 3);
}

TEST(JobKindEnumeratorTest, CountsAndFindsByIds)
{
    const JOBKIND_RECORD records[] = {Record(-1), Record(4), Record(9)};
    const ComPtr<IEnumJobKind> enumerator = CreateJobKindEnumerator(std::begin(records), std::end(records));
    const int none[] = {-1};
    const int twice[] = {4, 4};
    EXPECT_EQ(enumerator->CountIDs(none, 1), 2);
    EXPECT_EQ(enumerator->CountIDs(nullptr, 0), 3);
    EXPECT_EQ(enumerator->CountIDs(twice, 2), 2);
    JOBKIND_RECORD found = Record(100);
    EXPECT_EQ(enumerator->FindByID(5, &found), S_FALSE);
    EXPECT_EQ(found.iID, 100);
    EXPECT_EQ(enumerator->FindByID(9, &found), S_OK);
    EXPECT_EQ(found.iID, 9);

    EXPECT_FALSE(CreateJobKindEnumerator(std::vector<JOBKIND_RECORD>()));
    EXPECT_TRUE(CreateJobKindEnumerator(std::begin(records), std::begin(records)));
}
