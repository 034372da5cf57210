#include "common/host_records.h"
#include "common/text.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "tests/master/transfer/transfer_table.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::Pair;

EXPENSE_FACTOR Factor(int type, double value, uint32_t flags = LF_COMPONENT)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblDir = value;
    return factor;
}

JOBKIND_RECORD JobKind(int id, const wchar_t* name)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = id;
    CopyText(jobKind.wcName, WideView(name));
    return jobKind;
}

using Entry = std::pair<int, double>;

/// Type and value of each record, in order.
std::vector<Entry> Entries(const std::vector<EXPENSE_FACTOR>& factors)
{
    std::vector<Entry> entries;
    for (const EXPENSE_FACTOR& factor : factors)
        entries.emplace_back(factor.iType, factor.dblDir);
    return entries;
}

/// A rate of another table with both job kinds and the coefficients they supplied, pasted into the target
/// table under its options.
class PastedJobKindsTest : public TransferTableTest
{
protected:
    ComPtr<devhost::FormLine> PastedRate(uint32_t options, uint32_t calcFlags = 0)
    {
        const auto module = QueryAs<IJobKindModule>(target);
        EXPECT_EQ(module->SetOptions(options), S_OK);
        const int32_t id = AddRateTo(*Source(), L"01-01-001-01");
        auto line = ComPtr(static_cast<devhost::FormLine*>(LineOf(*Source(), id).Get()));
        const JOBKIND_RECORD indexing = JobKind(7, L"Жилые здания");
        const JOBKIND_RECORD indirect = JobKind(9, L"Земляные работы");
        line->SetIndexingJobKind(&indexing);
        line->SetIndirectJobKind(&indirect);
        line->SetCalcFlags(0, calcFlags);
        for (const EXPENSE_FACTOR& factor : {Factor(SI_INDEXING, 1.1), Factor(SI_OVERHEAD, 1.2)})
            line->AddIndexingFactor(&factor);
        for (const EXPENSE_FACTOR& factor : {Factor(SI_OVERHEAD, 0.9), Factor(SI_PROFIT_BASE, 0.5)})
            line->AddIndirectFactor(&factor);
        for (const EXPENSE_FACTOR& factor :
             {Factor(1, 1.05), Factor(SI_INDEXING, 2.0, LF_COMPONENT | LF_JOBKIND_INDICIAL),
              Factor(SI_OVERHEAD, 3.0, LF_COMPONENT | LF_JOBKIND_INDIRECT),
              Factor(SI_OVERHEAD_CORRECTION, 1.3, LF_COMPONENT | LF_JOBKIND_INDIRECT)})
            line->AddFactor(&factor);
        const devhost::CopiedLines copied = sourceForm.CopyLines(*Source(), {id});
        const std::vector<int32_t> placed = second.PasteLines(*target, -1, copied, /*keepIds=*/false);
        EXPECT_EQ(placed.size(), 1u);
        return ComPtr(static_cast<devhost::FormLine*>(LineOf(*target, placed.at(0)).Get()));
    }

    CQVKMaster* Source()
    {
        if (!m_source)
            m_source = &AddCostTable(sourceForm);
        return m_source;
    }

    /// The job-kind notices that wait for delivery: kind and value.
    std::vector<std::pair<int32_t, int32_t>> JobKindNotices() const
    {
        std::vector<std::pair<int32_t, int32_t>> notices;
        for (const devhost::NoticeRecord& notice : document->PendingNotices())
            if (notice.kind == Notice::IndexingJobKindChanged ||
                notice.kind == Notice::IndirectJobKindChanged)
                notices.emplace_back(notice.kind, notice.value);
        return notices;
    }

    using CountOf = HRESULT (STDMETHODCALLTYPE devhost::FormLine::*)(int32_t*);
    using FactorOf = HRESULT (STDMETHODCALLTYPE devhost::FormLine::*)(int32_t, EXPENSE_FACTOR*);

    static std::vector<EXPENSE_FACTOR> List(devhost::FormLine& line, CountOf count, FactorOf factor)
    {
        std::vector<EXPENSE_FACTOR> factors;
        int32_t size = 0;
        (line.*count)(&size);
        for (int32_t i = 0; i < size; ++i)
            (line.*factor)(i, &factors.emplace_back());
        return factors;
    }

    static std::vector<EXPENSE_FACTOR> Indexing(devhost::FormLine& line)
    {
        return List(line, &devhost::FormLine::GetIndexingFactorCount, &devhost::FormLine::GetIndexingFactor);
    }

    static std::vector<EXPENSE_FACTOR> Indirect(devhost::FormLine& line)
    {
        return List(line, &devhost::FormLine::GetIndirectFactorCount, &devhost::FormLine::GetIndirectFactor);
    }

    static int32_t IndexingId(devhost::FormLine& line)
    {
        JOBKIND_RECORD jobKind = NoJobKind();
        line.GetIndexingJobKind(&jobKind);
        return jobKind.iID;
    }

    static int32_t IndirectId(devhost::FormLine& line)
    {
        JOBKIND_RECORD jobKind = NoJobKind();
        line.GetIndirectJobKind(&jobKind);
        return jobKind.iID;
    }

private:
    CQVKMaster* m_source = nullptr;
};

TEST_F(PastedJobKindsTest, ByDefaultARateKeepsItsJobKindsWithTheValuesItCarried)
{
    const auto rate = PastedRate(8770);

    EXPECT_EQ(IndexingId(*rate), 7);
    EXPECT_EQ(IndirectId(*rate), 9);
    // Neither job kind puts its coefficients into the list: only the line's own is left.
    EXPECT_THAT(Entries(rate->Coefficients()), ElementsAre(Entry{1, 1.05}));
    // Each carried value replaces the first record of its type, and serves no other.
    EXPECT_THAT(Entries(Indexing(*rate)), ElementsAre(Entry{SI_INDEXING, 2.0}, Entry{SI_OVERHEAD, 3.0}));
    EXPECT_THAT(Entries(Indirect(*rate)), ElementsAre(Entry{SI_OVERHEAD, 0.9}, Entry{SI_PROFIT_BASE, 0.5}));
    for (const EXPENSE_FACTOR& factor : Indexing(*rate))
        EXPECT_TRUE(factor.dwFlags & LF_JOBKIND_INDICIAL);
    for (const EXPENSE_FACTOR& factor : Indirect(*rate))
        EXPECT_TRUE(factor.dwFlags & LF_JOBKIND_INDIRECT);
    EXPECT_THAT(JobKindNotices(), ElementsAre(Pair(Notice::IndexingJobKindChanged, 7),
                                              Pair(Notice::IndirectJobKindChanged, 9)));
}

TEST_F(PastedJobKindsTest, JobKindCoefficientsComeBackIntoTheListWhereTheOptionsUseThem)
{
    const auto rate = PastedRate(8770 | USE_INDICIAL | USE_JOBKIND_INDIRECT);

    // Indices first, then the norms of both lists, then the corrections the line carried.
    EXPECT_THAT(Entries(rate->Coefficients()),
                ElementsAre(Entry{1, 1.05}, Entry{SI_INDEXING, 2.0}, Entry{SI_OVERHEAD, 3.0},
                            Entry{SI_OVERHEAD, 0.9}, Entry{SI_PROFIT_BASE, 0.5},
                            Entry{SI_OVERHEAD_CORRECTION, 1.3}));
}

TEST_F(PastedJobKindsTest, ARateChoosingItsIndirectJobKindAnewKeepsItsOwnCorrectionsOnlyWhenItSaysSo)
{
    // No reference base answers here: the job kinds stay, and the base supplies no norms or corrections.
    const uint32_t options = 8770 | UPDATE_JOBKIND_COPY_INDIRECT | USE_JOBKIND_INDIRECT;
    const auto own = PastedRate(options, LineFlag::OwnCorrections);
    EXPECT_THAT(Entries(own->Coefficients()),
                ElementsAre(Entry{1, 1.05}, Entry{SI_OVERHEAD, 3.0}, Entry{SI_OVERHEAD_CORRECTION, 1.3}));
    EXPECT_TRUE(Indirect(*own).empty());

    const auto fresh = PastedRate(options);
    EXPECT_THAT(Entries(fresh->Coefficients()), ElementsAre(Entry{1, 1.05}, Entry{SI_OVERHEAD, 3.0}));
}

TEST_F(PastedJobKindsTest, WithoutJobKindsEveryLineLosesThemAndWhatTheySupplied)
{
    const auto rate = PastedRate(SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);

    EXPECT_EQ(IndexingId(*rate), -1);
    EXPECT_EQ(IndirectId(*rate), -1);
    EXPECT_TRUE(Indexing(*rate).empty());
    EXPECT_TRUE(Indirect(*rate).empty());
    EXPECT_THAT(Entries(rate->Coefficients()), ElementsAre(Entry{1, 1.05}));
    EXPECT_TRUE(JobKindNotices().empty());
}

TEST_F(PastedJobKindsTest, SectionJobKindsReplaceThoseOfTheLine)
{
    const auto section = QueryAs<IJobKindData>(target);
    const JOBKIND_RECORD indexing = JobKind(21, L"Раздел");
    section->SetIndexingJobKind(&indexing);
    const EXPENSE_FACTOR index = Factor(SI_INDEXING, 4.5, LF_COMPONENT | LF_JOBKIND_INDICIAL);
    section->AddIndexingFactor(&index);

    const auto rate = PastedRate(SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT);

    EXPECT_EQ(IndexingId(*rate), 21);
    EXPECT_THAT(Entries(Indexing(*rate)), ElementsAre(Entry{SI_INDEXING, 4.5}));
    EXPECT_THAT(Entries(rate->Coefficients()), ElementsAre(Entry{1, 1.05}));
}

} // namespace
