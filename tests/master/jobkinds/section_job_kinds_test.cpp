// The job kinds of the master's section as the host sets them, the option word, and the job kind that
// applies to a line under it.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "master/jobkinds/job_kind_factors.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/factor_records.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/master/jobkinds/job_kind_values.h"

#include <gmock/gmock.h>

namespace {

std::vector<const devhost::NoticeRecord*> NoticesOf(const devhost::Document& document, int kind)
{
    std::vector<const devhost::NoticeRecord*> found;
    for (const devhost::NoticeRecord& notice : document.PendingNotices())
        if (notice.kind == kind)
            found.push_back(&notice);
    return found;
}

class HostSetsJobKindsTest : public HostTest
{
protected:
    void SetUp() override { document->DeliverAllNotices(); }

    CQVKMaster& table = AddCostTable();
    ComPtr<IJobKindModule> module = QueryAs<IJobKindModule>(&table);
    ComPtr<IJobKindData> section = QueryAs<IJobKindData>(&table);
};

} // namespace

TEST_F(HostSetsJobKindsTest, OptionsAndSectionJobKindsReachTheDocument)
{
    ASSERT_TRUE(module && section);
    uint32_t previous = 0;
    ASSERT_EQ(module->GetOptions(&previous), S_OK);
    ASSERT_EQ(module->SetOptions(SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT), S_OK);
    const auto options = NoticesOf(*document, Notice::PropertyChanged);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0]->value, Property::JobKindOptions);
    ComPtr<IQVCellData> before = QueryAs<IQVCellData>(options[0]->valueObject.Get());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->GetInt(), static_cast<int32_t>(previous));

    EXPECT_EQ(module->SetOptions(SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT), S_OK);
    EXPECT_EQ(NoticesOf(*document, Notice::PropertyChanged).size(), 1u) << "the same word tells nothing";
    table.SuspendNotify(Notice::PropertyChanged, Property::JobKindOptions, 1);
    EXPECT_EQ(module->SetOptions(SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT), S_OK);
    EXPECT_EQ(NoticesOf(*document, Notice::PropertyChanged).size(), 1u) << "the host held the notice back";
    uint32_t stored = 0;
    module->GetOptions(&stored);
    EXPECT_EQ(stored, static_cast<uint32_t>(SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT));
    table.SuspendNotify(Notice::PropertyChanged, Property::JobKindOptions, 0);
    EXPECT_EQ(module->SetOptions(SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT), S_OK);

    const JOBKIND_RECORD earth = JobKind(12, L"Земляные работы", 2);
    ASSERT_EQ(section->SetIndexingJobKind(&earth), S_OK);
    ASSERT_EQ(section->SetIndexingJobKind(&earth), S_OK);
    const JOBKIND_RECORD concrete = JobKind(30, L"Бетонные работы", 2);
    ASSERT_EQ(section->SetIndirectJobKind(&concrete), S_OK);
    const auto indexing = NoticesOf(*document, Notice::IndexingJobKindChanged);
    ASSERT_EQ(indexing.size(), 1u);
    EXPECT_EQ(indexing[0]->value, 12);
    const auto indirect = NoticesOf(*document, Notice::IndirectJobKindChanged);
    ASSERT_EQ(indirect.size(), 1u);
    EXPECT_EQ(indirect[0]->value, 30);

    JOBKIND_RECORD read{};
    ASSERT_EQ(section->GetIndirectJobKind(&read), S_OK);
    EXPECT_TRUE(SameJobKind(read, concrete));
}

TEST_F(HostSetsJobKindsTest, SectionJobKindKeepsItsList)
{
    int32_t count = 0;
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    EXPECT_EQ(section->GetIndexingFactorCount(&count), E_FAIL) << "no job kind has no list";
    EXPECT_EQ(section->AddIndexingFactor(&factor), E_FAIL);
    EXPECT_EQ(section->GetIndexingFactor(0, &factor), E_FAIL);

    const JOBKIND_RECORD earth = JobKind(12, L"Земляные работы", 2);
    section->SetIndexingJobKind(&earth);
    factor.iType = SI_INDEXING;
    EXPECT_EQ(section->AddIndexingFactor(&factor), S_OK);
    EXPECT_EQ(section->AddIndexingFactor(nullptr), E_INVALIDARG);
    ASSERT_EQ(section->GetIndexingFactorCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(section->GetIndexingFactor(-1, &factor), E_INVALIDARG);
    EXPECT_EQ(section->GetIndexingFactor(1, &factor), E_INVALIDARG);
    EXPECT_EQ(section->GetIndexingFactor(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(document->PendingNotices().size(), 0u) << "indexation is not chosen per section";

    const JOBKIND_RECORD other = JobKind(13, L"Другие работы", 2);
    section->SetIndexingJobKind(&other);
    ASSERT_EQ(section->GetIndexingFactorCount(&count), S_OK);
    EXPECT_EQ(count, 1) << "another job kind keeps the list";
    section->SetIndexingJobKind(nullptr);
    JOBKIND_RECORD read{};
    section->GetIndexingJobKind(&read);
    EXPECT_EQ(read.iID, -1);
    EXPECT_STREQ(read.wcName, L"<Нет вида работ>");
    EXPECT_EQ(section->Reserved16(&count), E_NOTIMPL);
}

namespace {

class EffectiveJobKindTest : public InProcessMasterTest
{
protected:
    EffectiveJobKindTest()
    {
        const JOBKIND_RECORD own = JobKind(12, L"Свой", 7);
        rate->SetIndexingJobKind(&own);
        rate->SetIndirectJobKind(&own);
        const JOBKIND_RECORD sectionKind = JobKind(40, L"Раздел", 3);
        QueryAs<IJobKindData>(static_cast<CQVKMaster*>(master))->SetIndexingJobKind(&sectionKind);
        QueryAs<IJobKindData>(static_cast<CQVKMaster*>(master))->SetIndirectJobKind(&sectionKind);
    }

    ComPtr<devhost::FormLine> rate = Add(2);
};

} // namespace

TEST_F(EffectiveJobKindTest, OptionWordChoosesTheJobKind)
{
    struct Case
    {
        uint32_t options;
        int32_t indexingId, indexingType, indirectId, indirectType;
        bool fromMaster;
    };
    const Case cases[] = {
        // The registered class: the line names its job kind, but its type is that of none.
        {SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT, 12, 1, 12, 1, false},
        {SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT, 12, 7, 12, 7, false},
        {SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT, 40, 3, 40, 3, true},
        {SELECT_SECTION_INDICIAL, 40, 3, -1, 1, true},
    };
    for (const Case& c : cases) {
        master->Options().jobKindOptions = c.options;
        ComPtr<IJobKindData> used;
        EXPECT_EQ(master->GetEffectiveIndexingJobKindID(rate.Get(), used.Put()), c.indexingId) << c.options;
        EXPECT_EQ(master->GetEffectiveIndexingJobKindType(rate.Get()), c.indexingType) << c.options;
        EXPECT_EQ(master->GetEffectiveIndirectJobKindID(rate.Get(), nullptr), c.indirectId) << c.options;
        EXPECT_EQ(master->GetEffectiveIndirectJobKindType(rate.Get()), c.indirectType) << c.options;
        const ComPtr<IUnknown> fromMaster = QueryAs<IUnknown>(static_cast<CQVKMaster*>(master));
        EXPECT_EQ(QueryAs<IUnknown>(used.Get()) == fromMaster, c.fromMaster) << c.options;
    }

    master->Options().jobKindOptions = 0;
    ComPtr<IJobKindData> used;
    EXPECT_EQ(master->GetEffectiveIndexingJobKindID(rate.Get(), used.Put()), -1);
    EXPECT_FALSE(used);
}

TEST(JobKindFactorsTest, StreamFormOmitsTheTypeAndNothingOfNone)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    JOBKIND_FACTORS none;
    none.kind = 2;
    none.factors.resize(3, MakeFactorReadDefaults());
    ASSERT_EQ(none.Write(stream.Get()), S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(stat.cbSize.QuadPart, 8u);

    JOBKIND_FACTORS kept;
    kept.jobKind = JobKind(5, L"Прежний", 2);
    kept.factors.resize(1, MakeFactorReadDefaults());
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(kept.Read(stream.Get()), S_OK);
    EXPECT_EQ(kept.jobKind.iID, -1);
    EXPECT_STREQ(kept.jobKind.wcName, L"Прежний");
    EXPECT_EQ(kept.factors.size(), 1u);

    JOBKIND_FACTORS full;
    full.jobKind = JobKind(9, L"Монтаж", 4);
    full.factors.resize(2, MakeFactorReadDefaults());
    full.factors[1].dblDir = 1.5;
    ComPtr<IStream> second;
    CreateStreamOnHGlobal(nullptr, TRUE, second.Put());
    ASSERT_EQ(full.Write(second.Get()), S_OK);
    second->Seek({}, STREAM_SEEK_SET, nullptr);
    JOBKIND_FACTORS back;
    ASSERT_EQ(back.Read(second.Get()), S_OK);
    EXPECT_EQ(back.jobKind.iID, 9);
    EXPECT_EQ(back.jobKind.iType, 1) << "the type is not stored";
    EXPECT_STREQ(back.jobKind.wcName, L"Монтаж");
    ASSERT_EQ(back.factors.size(), 2u);
    EXPECT_EQ(back.factors[1].dblDir, 1.5);
}

TEST(JobKindFactorsTest, NegativeCountReadsAsEmptyAndShortStreamFails)
{
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
    const int32_t head[] = {0, 4};
    stream->Write(head, sizeof head, nullptr);
    wchar_t name[255] = L"Имя";
    stream->Write(name, sizeof name, nullptr);
    const int32_t count = -3;
    stream->Write(&count, sizeof count, nullptr);
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    JOBKIND_FACTORS read;
    read.factors.resize(2, MakeFactorReadDefaults());
    ASSERT_EQ(read.Read(stream.Get()), S_OK);
    EXPECT_TRUE(read.factors.empty());

    const int32_t many = 1000;
    stream->Write(&many, sizeof many, nullptr);
    LARGE_INTEGER back{};
    back.QuadPart = -4;
    stream->Seek(back, STREAM_SEEK_CUR, nullptr);
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    // Overwrite the count with one the stream cannot hold.
    LARGE_INTEGER at{};
    at.QuadPart = 8 + sizeof name;
    stream->Seek(at, STREAM_SEEK_SET, nullptr);
    stream->Write(&many, sizeof many, nullptr);
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    EXPECT_TRUE(FAILED(read.Read(stream.Get())));
}

TEST(JobKindUsedFactorsTest, NamesOfTheUsedCorrectionsInOrder)
{
    std::vector<_FACTORKZCALC> factors(3, _FACTORKZCALC{});
    CopyText(factors[0].wcCorrectFactor, L"Первая");
    CopyText(factors[1].wcCorrectFactor, L"Вторая");
    CopyText(factors[2].wcCorrectFactor, L"Третья");
    factors[0].fUsed = factors[2].fUsed = 1;
    const CJobKindUsedFactors used(factors);
    ASSERT_EQ(used.uCount, 2u);
    EXPECT_STREQ(used.ppwcNames[0], L"Первая");
    EXPECT_STREQ(used.ppwcNames[1], L"Третья");

    factors[0].fUsed = factors[2].fUsed = 0;
    const CJobKindUsedFactors none(factors);
    EXPECT_EQ(none.uCount, 0u);
    EXPECT_EQ(none.ppwcNames, nullptr);
}
