// Line snapshots and the identity tests of lines and collected items.

#include "common/extended_data.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "host/expense_factor.h"
#include "host/job_kind_data.h"
#include "host/line_extra_data.h"
#include "master/jobkinds/factor_records.h"
#include "master/summary/line_comparison.h"
#include "master/summary/line_snapshot.h"
#include "master/summary/snapshot_compare.h"
#include "tests/master/jobkinds/job_kind_values.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBase = 4900;

EXPENSE_FACTOR Factor(int type, double value = 1.2)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dblDir = value;
    return factor;
}

/// A rate line with one material of its own, a coefficient and a job kind.
ComPtr<devhost::FormLine> RateLine(const wchar_t* code, double quantity, const wchar_t* unit = L"м3")
{
    EXPENSE_MATERIAL material{};
    CopyText(material.wcCode, L"401-0001");
    material.dblPrice = 512.0;
    _EXTENDED_DATA entry{};
    entry.iType = RecordType::Material;
    entry.Material = material;

    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, code);
    CopyText(data.Expense.wcName, L"Бетонирование");
    CopyText(data.Expense.wcUnit, unit);
    data.Expense.dblQuantity = quantity;
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = &entry;

    auto line = MakeCom<devhost::FormLine>();
    line->InitLine(kBase + 2, 0, 0, -1);
    EXPECT_EQ(line->SetData(&data), S_OK);
    const EXPENSE_FACTOR factor = Factor(SI_USER_DEFINED);
    line->AddFactor(&factor);
    const JOBKIND_RECORD earth = JobKind(51, L"Земляные работы");
    line->SetIndexingJobKind(&earth);
    return line;
}

/// A line of a type-5 record: materials, loading, transport (EXP_MATERIAL2) or machines (EXP_MACHINE2).
template <class Record>
ComPtr<devhost::FormLine> BlockLine(int kind, double quantity, const wchar_t* unit = L"т")
{
    Record record{};
    CopyText(record.wcCode, L"C-1");
    CopyText(record.wcName, L"Песок");
    CopyText(record.wcUnit, unit);
    record.dblQuantity = quantity;
    _EXTENDED_DATA data = MakeBlockData(record);
    auto line = MakeCom<devhost::FormLine>();
    line->InitLine(kBase + kind, 0, 0, -1);
    EXPECT_EQ(line->SetData(&data), S_OK);
    return line;
}

double QuantityOf(IFormLine& line, int kind)
{
    const double* quantity = SnapshotQuantityOf(line.GetData(), kind);
    return quantity ? *quantity : -1.0;
}

} // namespace

TEST(LineSnapshotTest, KeepsItsOwnCopiesWhenTheSourceLineChangesOrGoes)
{
    auto source = RateLine(L"E06-01-001", 2.0);
    LINE_EXTRA_DATA extra{};
    ClearLineExtraData(extra);
    CopyText(extra.SubContractor.wcName, L"Подрядчик");
    QueryAs<ILineExtraData>(source)->SetData(&extra);
    CResumptiveData snapshot(SnapshotKind::Rate, source.Get());

    // The source's records, arrays and extra records are freed and replaced.
    _EXTENDED_DATA other{};
    other.iType = RecordType::Expense;
    source->SetData(&other);
    LINE_EXTRA_DATA cleared{};
    ClearLineExtraData(cleared);
    QueryAs<ILineExtraData>(source)->SetData(&cleared);
    CResumptiveData copy = snapshot;
    snapshot = CResumptiveData();

    auto target = MakeCom<devhost::FormLine>();
    target->InitLine(kBase + 2, 0, 0, -1);
    copy.ApplyToLine(target.Get());
    const SINGLE_EXPENSE& rate = target->GetData()->Expense;
    EXPECT_STREQ(rate.wcCode, L"E06-01-001");
    ASSERT_EQ(rate.iMaterialCount, 1);
    EXPECT_STREQ(rate.pMaterials[0].Material.wcCode, L"401-0001");
    EXPECT_DOUBLE_EQ(rate.dblQuantity, 2.0);
    EXPECT_STREQ(QueryAs<ILineExtraData>(target)->GetData()->pSubContractor->wcName, L"Подрядчик");
}

TEST(LineSnapshotTest, QuantitiesLiveWhereTheKindKeepsThem)
{
    struct Case
    {
        int kind;
        ComPtr<devhost::FormLine> line;
    };
    const Case cases[] = {
        {SnapshotKind::Rate, RateLine(L"E01", 2.5)},
        {SnapshotKind::Material, BlockLine<EXP_MATERIAL2>(11, 2.5)},
        {SnapshotKind::Loading, BlockLine<EXP_MATERIAL2>(19, 2.5)},
        {SnapshotKind::Transport, BlockLine<EXP_MATERIAL2>(18, 2.5)},
        {SnapshotKind::Machine, BlockLine<EXP_MACHINE2>(20, 2.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CResumptiveData a(c.kind, c.line.Get());
        a.AddQuantity(CResumptiveData(c.kind, c.line.Get()));
        a.AddQuantity(CResumptiveData(c.kind + 1, c.line.Get()));
        EXPECT_DOUBLE_EQ(a.Quantity(), 5.0);
        auto target = MakeCom<devhost::FormLine>();
        a.ApplyToLine(target.Get());
        EXPECT_DOUBLE_EQ(QuantityOf(*target.Get(), c.kind), 5.0);
    }

    // A rate snapshot of a type-5 record takes no quantity and writes none.
    const auto material = BlockLine<EXP_MATERIAL2>(11, 3.0);
    CResumptiveData wrong(SnapshotKind::Rate, material.Get());
    EXPECT_EQ(wrong.Quantity(), 0.0);
    auto target = MakeCom<devhost::FormLine>();
    wrong.ApplyToLine(target.Get());
    EXPECT_DOUBLE_EQ(QuantityOf(*target.Get(), SnapshotKind::Material), 3.0);
}

TEST(LineSnapshotTest, ApplyingMakesFlagsAndJobKindsExactlyTheSnapshots)
{
    auto source = BlockLine<EXP_MATERIAL2>(11, 1.0);
    source->SetCalcFlags(~0u, 0x5);
    const CResumptiveData snapshot(SnapshotKind::Material, source.Get());
    EXPECT_EQ(snapshot.SourceLineId(), source->GetLineID());

    auto target = RateLine(L"E01", 1.0);
    target->SetCalcFlags(~0u, 0x1000008);
    // The source has job-kind data without job kinds: the target's are cleared.
    snapshot.ApplyToLine(target.Get());
    EXPECT_EQ(target->GetCalcFlags(), 0x5u);
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    ReadJobKinds(target.Get(), indexing, indirect);
    EXPECT_EQ(indexing.iID, -1);
    EXPECT_EQ(target->GetCount(), 0);

    CResumptiveData().ApplyToLine(nullptr);
}

TEST(LineSnapshotTest, SameSnapshotNeedsEqualUnitsDefinersAndCoefficients)
{
    const auto a = RateLine(L"E01", 1.0);
    const auto b = RateLine(L"E01", 4.0);
    EXPECT_TRUE(IsSameResumptiveData(CResumptiveData(0, a.Get()), CResumptiveData(0, b.Get())));

    // Quantities of different units are no one position.
    const auto litres = RateLine(L"E01", 1.0, L"л");
    EXPECT_FALSE(IsSameResumptiveData(CResumptiveData(0, a.Get()), CResumptiveData(0, litres.Get())));
    const auto sandTonnes = BlockLine<EXP_MATERIAL2>(11, 1.0);
    const auto sandCubes = BlockLine<EXP_MATERIAL2>(11, 1.0, L"м3");
    EXPECT_TRUE(
        IsSameResumptiveData(CResumptiveData(1, sandTonnes.Get()), CResumptiveData(1, sandTonnes.Get())));
    EXPECT_FALSE(
        IsSameResumptiveData(CResumptiveData(1, sandTonnes.Get()), CResumptiveData(1, sandCubes.Get())));

    const auto defined = RateLine(L"E01", 1.0);
    defined->SetDefiner(7);
    EXPECT_FALSE(IsSameResumptiveData(CResumptiveData(0, a.Get()), CResumptiveData(0, defined.Get())));
    const auto factored = RateLine(L"E01", 1.0);
    const EXPENSE_FACTOR more = Factor(SI_SALARY);
    factored->AddFactor(&more);
    EXPECT_FALSE(IsSameResumptiveData(CResumptiveData(0, a.Get()), CResumptiveData(0, factored.Get())));
    EXPECT_FALSE(IsSameResumptiveData(CResumptiveData(0, a.Get()), CResumptiveData(1, a.Get())));
}

TEST(LineSnapshotTest, SameResumptiveDataOfResourcesByPriceFlagsAndMachineValues)
{
    const auto price = [](int kind, double value) {
        auto line = BlockLine<EXP_MATERIAL2>(kind, 1.0);
        static_cast<EXP_MATERIAL2*>(line->GetData()->Blocks.pBlocks[LineBlock::Record])->dblPrice = value;
        return line;
    };
    const auto machine = [](double price, double wage, uint8_t status) {
        auto line = BlockLine<EXP_MACHINE2>(20, 1.0);
        auto* record = static_cast<EXP_MACHINE2*>(line->GetData()->Blocks.pBlocks[LineBlock::Record]);
        record->dblPrice = price;
        record->dblMachSalary = wage;
        record->fUsed = status;
        return line;
    };
    const auto same = [](int kind, IFormLine* a, IFormLine* b) {
        return IsSameResumptiveData(CResumptiveData(kind, a), CResumptiveData(kind, b));
    };

    EXPECT_TRUE(same(SnapshotKind::Material, price(11, 100.0).Get(), price(11, 100.0 * (1 + 1e-13)).Get()));
    EXPECT_FALSE(same(SnapshotKind::Material, price(11, 100.0).Get(), price(11, 100.01).Get()));
    EXPECT_TRUE(same(SnapshotKind::Machine, machine(80.0, 12.0, 1).Get(),
                     machine(80.0 * (1 + 1e-13), 12.0, 1).Get()));
    EXPECT_FALSE(same(SnapshotKind::Machine, machine(80.0, 12.0, 1).Get(), machine(80.0, 12.5, 1).Get()));
    EXPECT_FALSE(same(SnapshotKind::Machine, machine(80.0, 12.0, 1).Get(), machine(80.0, 12.0, 0).Get()));

    // Loading, unloading and transport lines differ by their calculation flags; materials do not.
    const auto flagged = [&](int kind, uint32_t flags) {
        auto line = price(kind, 5.0);
        line->SetCalcFlags(~0u, flags);
        return line;
    };
    EXPECT_FALSE(same(SnapshotKind::Loading, flagged(19, 0x80).Get(), flagged(19, 0x100).Get()));
    EXPECT_FALSE(same(SnapshotKind::Transport, flagged(18, 0x1).Get(), flagged(18, 0x2).Get()));
    EXPECT_TRUE(same(SnapshotKind::Material, flagged(11, 0x1).Get(), flagged(11, 0x2).Get()));
    EXPECT_FALSE(same(6, price(4, 5.0).Get(), price(4, 5.0).Get()));
}

TEST(LineSnapshotTest, DerivedItemCopiesOwnTheirRecord)
{
    const auto line = RateLine(L"E01", 3.0);
    auto first = std::make_unique<DERIVED_LIST_ITEM>(line.Get(), line->GetData(), L"1/3", line.Get(), 0,
                                                     NoJobKind(), NoJobKind(), "", DerivedKind::Rate);
    DERIVED_LIST_ITEM copy = *first;
    first.reset();
    ASSERT_TRUE(copy.data);
    EXPECT_STREQ(copy.data->Expense.pMaterials[0].Material.wcCode, L"401-0001");
    EXPECT_NE(copy.data.get(), line->GetData());
}

TEST(SnapshotCompareTest, NamesLoseATrailingParenthesisedPartUnlessExact)
{
    struct Case
    {
        const wchar_t* name;
        const char* loose;
        const char* exact;
    };
    const Case cases[] = {
        {L"  Concrete (M200) ", "Concrete", "Concrete (M200)"},
        {L"Wall (inner) left", "Wall (inner) left", "Wall (inner) left"},
        {L"Wall (a (b))", "Wall (a (b))", "Wall (a (b))"},
        {L"Wall )", "Wall )", "Wall )"},
        {L"   ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseName(c.name, false), c.loose);
        EXPECT_EQ(NormaliseName(c.name, true), c.exact);
    }
}

TEST(SnapshotCompareTest, RatePredicateMatchesByCodeNameUnitAndJobKinds)
{
    const auto line = RateLine(L"E01", 1.0);
    // Left out of the total, as the reference below, whose state word is 0.
    line->SetCalcFlags(~0u, 0);
    SINGLE_EXPENSE reference = line->GetData()->Expense;
    CopyText(reference.wcName, L"Бетонирование (M300)");
    const JOBKIND_RECORD earth = JobKind(51, L"Земляные работы");
    const auto item = [&](int32_t definer) {
        return DERIVED_LIST_ITEM(line.Get(), line->GetData(), L"", line.Get(), definer, earth, NoJobKind(),
                                 "", DerivedKind::Rate);
    };
    const DefectExpCodeAndNameCompare2 loose(reference, nullptr, 0, false, false, earth, NoJobKind(), 0, 0,
                                             false);
    EXPECT_TRUE(loose(item(9))); // without coefficients the definer does not count
    EXPECT_FALSE(DefectExpCodeAndNameCompare2_(reference, nullptr, 0, false, false, earth, NoJobKind(), 0,
                                               0)(item(0)));
    EXPECT_FALSE(DefectExpCodeAndNameCompare2(reference, nullptr, 0, false, false, NoJobKind(), NoJobKind(),
                                              0, 0, false)(item(0)));

    // With coefficients: a missing list never matches, an equal one does, the definer counts.
    const DefectExpCodeAndNameCompare2 strict(reference, line.Get(), 0, true, false, earth, NoJobKind(), 0, 0,
                                              false);
    EXPECT_TRUE(strict(item(0)));
    EXPECT_FALSE(strict(item(9)));
    DERIVED_LIST_ITEM bare = item(0);
    bare.coefficients = nullptr;
    EXPECT_FALSE(strict(bare));
    EXPECT_FALSE(DefectExpCodeAndNameCompare2(reference, nullptr, 0, true, false, earth, NoJobKind(), 0, 0,
                                              false)(item(0)));
}

TEST(SnapshotCompareTest, BaseOverheadIsLeftOutOfTheSecondListOnly)
{
    const auto a = MakeCom<devhost::FormLine>();
    const auto b = MakeCom<devhost::FormLine>();
    const EXPENSE_FACTOR base = Factor(SI_OVERHEAD_BASE);
    a->AddFactor(&base);
    b->AddFactor(&base);
    EXPECT_FALSE(AreFactorListsEqualIgnoringTypes(a.Get(), b.Get(), false));
    EXPECT_TRUE(AreFactorListsEqualIgnoringTypes(a.Get(), b.Get(), true));
    EXPECT_FALSE(AreFactorListsEqualIgnoringTypes(a.Get(), nullptr, true));

    const auto none = MakeCom<devhost::FormLine>();
    EXPECT_TRUE(AreFactorListsEqualIgnoringTypes(none.Get(), a.Get(), false));

    // Corrections at current prices always count.
    const auto c = MakeCom<devhost::FormLine>();
    const EXPENSE_FACTOR correction = Factor(SI_OVERHEAD_CORRECTION);
    c->AddFactor(&correction);
    EXPECT_FALSE(AreFactorListsEqualIgnoringTypes(none.Get(), c.Get(), false));
    EXPECT_TRUE(AreFactorListsEqualIgnoringTypes(c.Get(), c.Get(), false));
}
