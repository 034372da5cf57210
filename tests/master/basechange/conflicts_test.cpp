#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/position_contexts.h"

#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "refdb/cost_records.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

_EXTENDED_DATA LineData(int type)
{
    _EXTENDED_DATA data{};
    data.iType = type;
    CopyText(data.Material.wcCode, WideView(L"101-0001"));
    return data;
}

/// A conflict of a line, recorded by a master of a form.
ComPtr<IConflictInfo> Conflict(int kind, int lineId, int dataType = RecordType::Material, int value = -1)
{
    return CreateConflictForLine(kind, "заголовок", value, LineData(dataType), "", lineId, 7, 3);
}

std::vector<int> Kinds(const ConflictList& conflicts)
{
    std::vector<int> kinds;
    for (const ComPtr<IConflictInfo>& conflict : conflicts)
        kinds.push_back(conflict->GetKind());
    return kinds;
}

TEST(ConflictTest, ACopyKeepsTheIdAndDataOfItsSource)
{
    const ComPtr<IConflictInfo> source = CreateConflictWithNote(ConflictKind::ResourceUnit, "единица", 4,
                                                                LineData(RecordType::Material), L"м3 - т");
    source->AddChild(Conflict(ConflictKind::ResourceFound, 2).Get());
    source->SetSolved();
    const ComPtr<IConflictInfo> first = CreateConflictFromSource(source.Get(), "копия", 12, 7, 3);
    const ComPtr<IConflictInfo> second = CreateConflictFromSource(source.Get(), "", 13, 7, 3);
    EXPECT_TRUE(IsEqualGUID(first->GetId(), source->GetId()));
    EXPECT_TRUE(IsEqualGUID(second->GetId(), source->GetId()));
    EXPECT_EQ(first->GetMessage(), "копия");
    EXPECT_EQ(first->GetLineId(), 12);
    EXPECT_EQ(first->GetOwner(), 3);
    EXPECT_EQ(first->GetJobKindID(), 4);
    EXPECT_EQ(*first->GetNote(), "м3 - т");
    EXPECT_EQ(first->IsSolved(), 1);
    EXPECT_EQ(first->GetChildCount(), 1);

    // The line data of a material is no rate.
    EXPECT_EQ(first->GetExpenseRecord(), nullptr);
    ASSERT_NE(first->GetRecordOfKind1(), nullptr);
    EXPECT_EQ(std::wstring(static_cast<EXPENSE_MATERIAL*>(first->GetRecordOfKind1())->wcCode), L"101-0001");
    EXPECT_EQ(first->GetRecordOfKind2(), nullptr);

    IConflictInfo* child = reinterpret_cast<IConflictInfo*>(0x1);
    EXPECT_FALSE(first->GetChild(-1, &child));
    EXPECT_FALSE(first->GetChild(1, &child));
    EXPECT_EQ(child, reinterpret_cast<IConflictInfo*>(0x1));
    first->ClearChildren();
    EXPECT_EQ(first->GetChildCount(), 0);
    EXPECT_EQ(source->GetChildCount(), 1);
}

TEST(ConflictTest, ASolutionGivesBackWhatWasSet)
{
    const ComPtr<IConflictSolution> solution = CreateConflictSolution();
    BASE_MATERIAL material{};
    EXPECT_FALSE(solution->GetDBRecord7176(&material));
    material.dblPrice = 5;
    solution->SetDBRecord7176(&material);
    BASE_MATERIAL back{};
    ASSERT_TRUE(solution->GetDBRecord7176(&back));
    EXPECT_DOUBLE_EQ(back.dblPrice, 5.0);
    EXPECT_DOUBLE_EQ(solution->GetValue(), 1.0);

    _EXTENDED_DATA resources[2] = {};
    SINGLE_EXPENSE rate{};
    rate.dblDirectCost = 10;
    rate.iMaterialCount = 2;
    rate.pMaterials = resources;
    solution->SetRate(&rate, L"01-01-001-01");
    SINGLE_EXPENSE kept{};
    std::wstring code;
    ASSERT_TRUE(solution->GetRate(&kept, &code));
    EXPECT_EQ(kept.iMaterialCount, 0);
    EXPECT_EQ(kept.pMaterials, nullptr);
    EXPECT_EQ(code, L"01-01-001-01");

    const ComPtr<IConflictSolution> jobKind = MakeJobKindSolution(NoJobKind(), 1, 1);
    JOBKIND_RECORD record{};
    int mode = 0;
    EXPECT_TRUE(jobKind->GetJobKind(&record, &mode, 1));
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(jobKind->GetJobKind(&record, &mode, 0));
}

TEST(ConflictTest, CollectionsOfCoefficientsAreComparedAsBags)
{
    const ComPtr<IFactorCollection> empty = MakeFactorCollection(nullptr, false);
    EXPECT_EQ(empty->GetCount(), 0);
    EXPECT_TRUE(IsSameObject(empty.Get(), MakeFactorCollection(nullptr, true).Get()))
        << "one shared collection";
    EXPECT_FALSE(IsCollectedFactorType(SI_OVERHEAD_BASE, false));
    EXPECT_TRUE(IsCollectedFactorType(SI_OVERHEAD_BASE, true));
    EXPECT_TRUE(IsCollectedFactorType(SI_OVERHEAD_CORRECTION, false));
    EXPECT_TRUE(IsCollectedFactorType(SI_WINTER, false));

    const ComPtr<IJobKindReplacementCache> cache = CreateReplacementCache();
    JOBKIND_RECORD replaced = NoJobKind();
    JOBKIND_RECORD replacement{};
    replacement.iID = 77;
    EXPECT_EQ(cache->GetReplacement(&replaced, &replacement), S_FALSE);
    EXPECT_EQ(replacement.iID, 77);
    EXPECT_EQ(cache->SetReplacement(&replaced, nullptr), E_INVALIDARG);

    const ComPtr<IConflictInfoPositionContextStorage> storage = CreatePositionContextStorage();
    const ComPtr<IConflictInfoPositionContext> context = CreatePositionContext(nullptr, false);
    EXPECT_EQ(storage->Put(1, 2, 3, context.Get()), S_OK);
    ComPtr<IUnknown> found;
    EXPECT_EQ(storage->Get(1, 2, 4, found.Put()), S_FALSE);
    EXPECT_EQ(storage->Get(1, 2, 3, found.Put()), S_OK);
    EXPECT_EQ(context->IsSameAs(CreatePositionContext(nullptr, false).Get(), 1), S_OK);
}

TEST(ConflictSearchTest, TheLastMatchDecides)
{
    ConflictList conflicts{Conflict(ConflictKind::ResourceNotFound, 10),
                           Conflict(ConflictKind::ResourceSeveral, 10),
                           Conflict(ConflictKind::RateNotFound, 11, RecordType::Expense)};
    const std::set<int> resources{ConflictKind::ResourceNotFound, ConflictKind::ResourceSeveral};
    EXPECT_EQ(FindConflict(conflicts, {}, true), nullptr);
    EXPECT_EQ(FindConflict(conflicts, {&resources}, false), conflicts[1]);

    conflicts[1]->SetSolved();
    EXPECT_EQ(FindConflict(conflicts, {&resources}, false), nullptr) << "an earlier match is not tried";
    EXPECT_EQ(FindConflict(conflicts, {&resources}, true), conflicts[1]);
    // An empty set of kinds matches nothing, however well the keys match; no set matches every kind.
    const std::set<int> none;
    const int resourceLine = 10;
    EXPECT_EQ(FindConflict(conflicts, {&none, &resourceLine}, true), nullptr);
    EXPECT_EQ(FindConflict(conflicts, {nullptr, &resourceLine}, true), conflicts[1]);

    const int material = RecordType::Material;
    const int line = 11;
    EXPECT_EQ(FindConflict(conflicts, {nullptr, &line, nullptr, nullptr, nullptr, &material}, true), nullptr);

    ConflictList selected{conflicts[2]};
    const std::set<int> absent{ConflictKind::CorrectionsUpdated};
    EXPECT_TRUE(SelectConflicts(selected, conflicts, {&absent}, true)) << "it held one before";
    EXPECT_TRUE(SelectConflicts(selected, conflicts, {&resources}, false));
    EXPECT_THAT(Kinds(selected), ElementsAre(ConflictKind::RateNotFound, ConflictKind::ResourceNotFound));

    ConflictList children;
    conflicts[0]->AddChild(conflicts[2].Get());
    conflicts[0]->AddChild(conflicts[1].Get());
    CollectChildConflicts(conflicts[0].Get(), nullptr, children);
    CollectChildConflicts(nullptr, nullptr, children);
    EXPECT_THAT(Kinds(children), ElementsAre(ConflictKind::RateNotFound, ConflictKind::ResourceSeveral));
}

TEST(ConflictSearchTest, TheIndexAnswersAsTheWholeListDoes)
{
    ConflictList conflicts;
    CConflictIndex index(conflicts);
    const int kinds[] = {ConflictKind::ResourceNotFound, ConflictKind::ResourceSeveral,
                         ConflictKind::RateFound};
    for (int i = 0; i < 60; ++i) {
        conflicts.push_back(
            Conflict(kinds[i % 3], i % 7, i % 2 ? RecordType::Material : RecordType::Machine, i % 5));
        if (i % 11 == 0)
            conflicts.back()->SetSolved();
        // Asked while the list grows, as a walk does.
        for (int lineId = 0; lineId < 8; ++lineId)
            for (int value : {-1, 0, 3}) {
                const std::set<int> resources{ConflictKind::ResourceNotFound, ConflictKind::ResourceSeveral};
                const ConflictCriteria criteria{&resources, &lineId, nullptr, nullptr,
                                                value < 0 ? nullptr : &value};
                for (bool solved : {false, true})
                    ASSERT_EQ(index.Find(criteria, solved), FindConflict(conflicts, criteria, solved))
                        << i << " " << lineId << " " << value;
            }
    }
    conflicts.resize(5);
    const int line = 6;
    EXPECT_EQ(index.Find({nullptr, &line}, true), nullptr) << "a shorter list is read again";
}

TEST(ChangeParametersTest, ANewRecordHoldsTheDefaults)
{
    DATABASE_CHANGE_PARAMS params;
    EXPECT_EQ(params.fChangeNormativeBase, 0);
    EXPECT_EQ(params.fBaseWorkersLabour, 1);
    EXPECT_EQ(params.fCurrentUsedMachines, 0);
    EXPECT_EQ(params.fCurrentUnloading, 1);
    EXPECT_EQ(params.fUseDefaultIndirectJobKind, 1);
    EXPECT_EQ(params.fKeepTechPartFactors, 1);
    EXPECT_EQ(params.fKeepMaterials, 0);
    EXPECT_EQ(params.fCostSearchOption, 1);
    EXPECT_EQ(params.iLineMark, 1578239);
    EXPECT_EQ(params.iExpenseLineMark, 2670591);
    EXPECT_EQ(params.fReuseFactorsKZ, 0);
    ASSERT_TRUE(params.pPositionContexts);

    const ComPtr<IConflictInfo> line = CreateConflictWithKind(0, "");
    EXPECT_FALSE(params.HasLine(line.Get()));
    params.AddLine(line.Get());
    EXPECT_TRUE(params.HasLine(line.Get()));
    EXPECT_TRUE(IsSuccessConflictKind(ConflictKind::IndirectJobKindFound));
    EXPECT_FALSE(IsSuccessConflictKind(ConflictKind::AccountedStateChanged));
}

} // namespace
