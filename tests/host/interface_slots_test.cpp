#include "host/coefficient_interfaces.h"
#include "host/conflicts.h"
#include "host/database_change.h"
#include "host/exchange_interfaces.h"
#include "host/expense_master.h"
#include "host/external_part.h"
#include "host/jobkind_interfaces.h"
#include "host/line_objects.h"
#include "host/oledb_output.h"
#include "host/price_index.h"
#include "host/resource_access.h"
#include "host/summary_interfaces.h"
#include "host/test_interfaces.h"
#include "vtable_slot.h"

#include <gtest/gtest.h>

namespace {

// The host and the peers call these by position; the positions come from the published tables and from the
// slot numbers that the names of reserved operations carry.
TEST(InterfaceSlotsTest, OperationsSitWhereTheirCallersLookForThem)
{
    struct Case
    {
        const char* name;
        std::size_t slot, expected;
    };
    const Case cases[] = {
        {"IExpenseMaster::Reserved3", SlotOf(&IExpenseMaster::Reserved3), 3},
        {"IExpenseMaster::IsExpenseLine", SlotOf(&IExpenseMaster::IsExpenseLine), 5},
        {"IExpenseMaster::IsSectionNameLine", SlotOf(&IExpenseMaster::IsSectionNameLine), 22},
        {"IExpenseMaster::Reserved29", SlotOf(&IExpenseMaster::Reserved29), 29},
        {"IExpDataLine::GetLineID", SlotOf(&IExpDataLine::GetLineID), 3},
        {"IExpDataCommon::Reserved13", SlotOf(&IExpDataCommon::Reserved13), 13},
        {"IExpDataCommon::Reserved23", SlotOf(&IExpDataCommon::Reserved23), 23},
        {"IExpResourceData::Reserved26", SlotOf(&IExpResourceData::Reserved26), 26},
        {"IExpMaterial::Reserved40", SlotOf(&IExpMaterial::Reserved40), 40},
        {"IExpMachine::Reserved38", SlotOf(&IExpMachine::Reserved38), 38},
        {"IExpMachine::SetMachSalary", SlotOf(&IExpMachine::SetMachSalary), 43},
        {"ISingleExpense::GetTotals", SlotOf(&ISingleExpense::GetTotals), 38},
        {"IExpLabourCost::GetAverageGrade", SlotOf(&IExpLabourCost::GetAverageGrade), 26},
        {"IExpTransportLoadUnLoad::SetRate", SlotOf(&IExpTransportLoadUnLoad::SetRate), 27},
        {"IExpFactor::GetValue", SlotOf(&IExpFactor::GetValue), 4},
        {"IExternalPartCalculator::Reserved5", SlotOf(&IExternalPartCalculator::Reserved5), 5},
        {"IExternalPartCalculator::Reserved11", SlotOf(&IExternalPartCalculator::Reserved11), 11},
        {"ICmltSpecificCalc::GetMappedValue", SlotOf(&ICmltSpecificCalc::GetMappedValue), 4},
        {"ICmltSpecificCalc::SetMachinistWage", SlotOf(&ICmltSpecificCalc::SetMachinistWage), 11},
        {"IExpMastersActCorrection::ClearFormulaFields",
         SlotOf(&IExpMastersActCorrection::ClearFormulaFields), 3},
        {"ITransForm::Reserved5", SlotOf(&ITransForm::Reserved5), 5},
        {"IFactorsKZList::Reserved5", SlotOf(&IFactorsKZList::Reserved5), 5},
        {"IFactorsKZList::Reserved9", SlotOf(&IFactorsKZList::Reserved9), 9},
        {"IExpCoeff::Reserved5", SlotOf(&IExpCoeff::Reserved5), 5},
        {"IQVCoeffToolbarData::OpenFactorsDialog", SlotOf(&IQVCoeffToolbarData::OpenFactorsDialog), 11},
        {"IQVCoeffToolbarData::IsUserFactorType", SlotOf(&IQVCoeffToolbarData::IsUserFactorType), 21},
        {"IOptionalDataInfo::Reserved4", SlotOf(&IOptionalDataInfo::Reserved4), 4},
        {"IExpMasterExchangeData::LoadExchangeData", SlotOf(&IExpMasterExchangeData::LoadExchangeData), 7},
        {"IDatabaseChange::ChangeIndices", SlotOf(&IDatabaseChange::ChangeIndices), 7},
        {"IDatabaseChange::ProcessPriceConflictsEx", SlotOf(&IDatabaseChange::ProcessPriceConflictsEx), 17},
        {"IConflictInfo::GetAttachment", SlotOf(&IConflictInfo::GetAttachment), 32},
        {"IConflictSolution::GetValue", SlotOf(&IConflictSolution::GetValue), 24},
        {"IMaterialTemplate::AcceptsStatus", SlotOf(&IMaterialTemplate::AcceptsStatus), 32},
        {"IExpenses::GetExpenses", SlotOf(&IExpenses::GetExpenses), 7},
        {"IExpense::GetResources", SlotOf(&IExpense::GetResources), 16},
        {"IMaterial::GetKind", SlotOf(&IMaterial::GetKind), 12},
        {"IPersistOleDB::Unadvise", SlotOf(&IPersistOleDB::Unadvise), 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

} // namespace
