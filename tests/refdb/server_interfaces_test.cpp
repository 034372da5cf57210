#include "host/reference_server.h"
#include "tests/host/vtable_slot.h"

#include <gtest/gtest.h>

namespace {

// The facade reaches the host's reference-database server only through these slots, and the server reaches
// the module's rates and resources through those of the exchange objects: one that moves calls another
// operation of the other side.
TEST(ReferenceServerInterfacesTest, OperationsSitWhereTheOtherSideCallsThem)
{
    struct Case
    {
        const char* name;
        std::size_t slot, expected;
    };
    const Case cases[] = {
        {"IQVExpServer::Method3", SlotOf(&IQVExpServer::Method3), 3},
        {"IQVExpServer::Method4", SlotOf(&IQVExpServer::Method4), 4},
        {"IQVExpServer::Method7", SlotOf(&IQVExpServer::Method7), 7},
        {"IQVExpServer::ShowSelection", SlotOf(&IQVExpServer::ShowSelection), 8},
        {"IQVExpServer::CreateView", SlotOf(&IQVExpServer::CreateView), 9},
        {"IQVExpServer::EnumBases", SlotOf(&IQVExpServer::EnumBases), 11},
        {"IQVExpServer::GetCurrentBase", SlotOf(&IQVExpServer::GetCurrentBase), 12},
        {"IQVExpServer::SetCurrentBase", SlotOf(&IQVExpServer::SetCurrentBase), 13},
        {"IQVExpServer::FindBases", SlotOf(&IQVExpServer::FindBases), 14},
        {"IQVExpServer::SetViewMode", SlotOf(&IQVExpServer::SetViewMode), 18},
        {"IQVExpServer::SetSearchText", SlotOf(&IQVExpServer::SetSearchText), 21},
        {"IQVExpServer::GetPositions", SlotOf(&IQVExpServer::GetPositions), 22},
        {"IQVExpServer::RemovePositions", SlotOf(&IQVExpServer::RemovePositions), 23},
        {"IQVExpServer::GetPositionCount", SlotOf(&IQVExpServer::GetPositionCount), 24},
        {"IQVExpServer::GetVersion", SlotOf(&IQVExpServer::GetVersion), 30},
        {"IQVExpServer::FindExpenses", SlotOf(&IQVExpServer::FindExpenses), 33},
        {"IQVExpServer::AskUnitFactor", SlotOf(&IQVExpServer::AskUnitFactor), 34},
        {"IQVExpServer::TranslateAccelerator", SlotOf(&IQVExpServer::TranslateAccelerator), 35},
        {"IQVExpServer::GetBaseLists", SlotOf(&IQVExpServer::GetBaseLists), 36},
        {"IQVExpServer::ChooseFromList", SlotOf(&IQVExpServer::ChooseFromList), 37},
        {"IQVExpBaseInfo::FindTechPartBase", SlotOf(&IQVExpBaseInfo::FindTechPartBase), 4},
        {"IQVExpBaseInfo::MapPosition", SlotOf(&IQVExpBaseInfo::MapPosition), 6},
        {"IQVExpBase::GetText", SlotOf(&IQVExpBase::GetText), 6},
        {"IQVExpBase::GetDate", SlotOf(&IQVExpBase::GetDate), 10},
        {"IQVExpBase::GetKind", SlotOf(&IQVExpBase::GetKind), 12},
        {"IQVExpBase::GetFlags", SlotOf(&IQVExpBase::GetFlags), 13},
        {"IQVExpBase::GetModelClass", SlotOf(&IQVExpBase::GetModelClass), 18},
        {"IQVExpBase::GetProperty", SlotOf(&IQVExpBase::GetProperty), 19},
        {"IQVExpBase::GetPropertyList", SlotOf(&IQVExpBase::GetPropertyList), 21},
        {"IQVExpRateBase::FindExpense", SlotOf(&IQVExpRateBase::FindExpense), 3},
        {"IQVExpRateBase::ChooseExpenses", SlotOf(&IQVExpRateBase::ChooseExpenses), 4},
        {"IQVExpRateBase::GetFactorsByCode", SlotOf(&IQVExpRateBase::GetFactorsByCode), 5},
        {"IQVExpRateBase::GetFactorsById", SlotOf(&IQVExpRateBase::GetFactorsById), 6},
        {"IQVExpRateBase::ContainsExpense", SlotOf(&IQVExpRateBase::ContainsExpense), 7},
        {"IQVExpRateBase::GetExpense", SlotOf(&IQVExpRateBase::GetExpense), 8},
        {"IQVExpRateBase::GetExpenseText", SlotOf(&IQVExpRateBase::GetExpenseText), 10},
        {"IQVExpRateBase::GetExpenseTextEx", SlotOf(&IQVExpRateBase::GetExpenseTextEx), 11},
        {"IQVExpResourceBase::FindByGrade", SlotOf(&IQVExpResourceBase::FindByGrade), 3},
        {"IQVExpResourceBase::QueryPrices", SlotOf(&IQVExpResourceBase::QueryPrices), 12},
        {"IQVExpResourceBase::ChooseReplacement", SlotOf(&IQVExpResourceBase::ChooseReplacement), 13},
        {"IQVExpResourceBase::FindResource", SlotOf(&IQVExpResourceBase::FindResource), 14},
        {"IQVExpResourceBase::FindMaterial", SlotOf(&IQVExpResourceBase::FindMaterial), 15},
        {"IQVExpResourceBase::GetResource", SlotOf(&IQVExpResourceBase::GetResource), 16},
        {"IQVExpResourceBase::PutResources", SlotOf(&IQVExpResourceBase::PutResources), 18},
        {"IQVExpJobkindBase::EnumJobKinds", SlotOf(&IQVExpJobkindBase::EnumJobKinds), 3},
        {"IQVExpJobkindBase::GetJobKind", SlotOf(&IQVExpJobkindBase::GetJobKind), 4},
        {"IQVExpJobkindBase::FindJobKindsOfExpense", SlotOf(&IQVExpJobkindBase::FindJobKindsOfExpense), 5},
        {"IQVExpJobkindBase::FindJobKindsByName", SlotOf(&IQVExpJobkindBase::FindJobKindsByName), 6},
        {"IQVExpJobkindBase::GetGroupNames", SlotOf(&IQVExpJobkindBase::GetGroupNames), 7},
        {"IQVExpJobkindBase::FindJobKindsOfResources", SlotOf(&IQVExpJobkindBase::FindJobKindsOfResources),
         8},
        {"IQVExpJobkindBase::GetResourceFactors", SlotOf(&IQVExpJobkindBase::GetResourceFactors), 9},
        {"IQVExpJobkindBase::GetJobKindTexts", SlotOf(&IQVExpJobkindBase::GetJobKindTexts), 10},
        {"IQVExpJobkindBase2::EnumJobKinds", SlotOf(&IQVExpJobkindBase2::EnumJobKinds), 3},
        {"IQVExpJobkindBase2::GetJobKind", SlotOf(&IQVExpJobkindBase2::GetJobKind), 4},
        {"IQVExpJobkindBase2::FindJobKindsOfExpense", SlotOf(&IQVExpJobkindBase2::FindJobKindsOfExpense), 5},
        {"IQVExpJobkindBase2::FindJobKindsOfResources", SlotOf(&IQVExpJobkindBase2::FindJobKindsOfResources),
         6},
        {"IQVExpJobkindBase2::FindJobKindsByName", SlotOf(&IQVExpJobkindBase2::FindJobKindsByName), 8},
        {"IQVExpJobkindBase2::GetIndirectNorms", SlotOf(&IQVExpJobkindBase2::GetIndirectNorms), 9},
        {"IQVExpJobkindBase2::EnumCorrectionFactors", SlotOf(&IQVExpJobkindBase2::EnumCorrectionFactors), 13},
        {"IQVExpJobkindBase2::GetCorrectionFactors", SlotOf(&IQVExpJobkindBase2::GetCorrectionFactors), 14},
        {"IQVExpTechPartBase::GetPartType", SlotOf(&IQVExpTechPartBase::GetPartType), 3},
        {"IQVExpView::Create", SlotOf(&IQVExpView::Create), 10},
        {"IQVExpView::GetWindow", SlotOf(&IQVExpView::GetWindow), 11},
        {"IQVExpView::TranslateAccelerator", SlotOf(&IQVExpView::TranslateAccelerator), 12},
        {"IQVExpObject::GetId", SlotOf(&IQVExpObject::GetId), 3},
        {"IQVExpObject::GetNumber", SlotOf(&IQVExpObject::GetNumber), 4},
        {"IQVExpObject::GetNumberIds", SlotOf(&IQVExpObject::GetNumberIds), 5},
        {"IQVExpObject::GetText", SlotOf(&IQVExpObject::GetText), 6},
        {"IQVExpObject::SetText", SlotOf(&IQVExpObject::SetText), 7},
        {"IQVExpObject::GetTextIds", SlotOf(&IQVExpObject::GetTextIds), 8},
        {"IQVExpObject::GetOwner", SlotOf(&IQVExpObject::GetOwner), 9},
        {"IQVExpResource::GetKind", SlotOf(&IQVExpResource::GetKind), 10},
        {"IQVExpResource::GetVariant", SlotOf(&IQVExpResource::GetVariant), 11},
        {"IQVExpResource::SetVariant", SlotOf(&IQVExpResource::SetVariant), 12},
        {"IQVExpResource::GetStatus", SlotOf(&IQVExpResource::GetStatus), 13},
        {"IQVExpResource::GetParent", SlotOf(&IQVExpResource::GetParent), 14},
        {"IQVExpExpense::GetResources", SlotOf(&IQVExpExpense::GetResources), 10},
        {"IQVExpExpense::Reserved11", SlotOf(&IQVExpExpense::Reserved11), 11},
        {"IQVExpExpense::Reserved12", SlotOf(&IQVExpExpense::Reserved12), 12},
        {"IQVExpJobkind::GetType", SlotOf(&IQVExpJobkind::GetType), 10},
        {"IQVExpJobkind::GetFactors", SlotOf(&IQVExpJobkind::GetFactors), 11},
        {"IQVExpJobkind::GetSubEntries", SlotOf(&IQVExpJobkind::GetSubEntries), 13},
        {"IQVExpCoeff::GetType", SlotOf(&IQVExpCoeff::GetType), 10},
        {"IQVExpCoeff::GetFlags", SlotOf(&IQVExpCoeff::GetFlags), 11},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.slot, test.expected) << test.name;
}

} // namespace
