#include "host/calc_engine.h"
#include "host/copy_context.h"
#include "host/exchange_objects.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_services.h"
#include "host/host_values.h"
#include "host/job_kind_data.h"
#include "host/statement_masters.h"
#include "host/test_log.h"
#include "vtable_slot.h"

#include <gtest/gtest.h>

namespace {

// The host calls these slots by number; a slot that moves breaks every document the host opens.
TEST(HostInterfacesTest, LineSlotsStayWhereTheHostCallsThem)
{
    EXPECT_EQ(SlotOf(&IFormLine::GetLineType), 3u);
    EXPECT_EQ(SlotOf(&IFormLine::GetMasterID), 6u);
    EXPECT_EQ(SlotOf(&IFormLine::GetDefiner), 8u);
    EXPECT_EQ(SlotOf(&IFormLine::GetFactorRecord), 10u);
    EXPECT_EQ(SlotOf(&IFormLine::GetData), 12u);
    EXPECT_EQ(SlotOf(&IFormLine::GetFactor), 14u);
    EXPECT_EQ(SlotOf(&IFormLine::GetCalcFlags), 17u);
    EXPECT_EQ(SlotOf(&IFormLine::GetWorkTypeText), 19u);
    EXPECT_EQ(SlotOf(&IFormLine::SaveToStream), 21u);
    EXPECT_EQ(SlotOf(&IFormLine::GetPropertyIds), 23u);
    EXPECT_EQ(SlotOf(&IFormLine::GetProperty), 24u);
    EXPECT_EQ(SlotOf(&IFormLine::GetAdditionalData), 28u);
    EXPECT_EQ(SlotOf(&IFormLine::GetAdditionalDataKeys), 30u);
    EXPECT_EQ(SlotOf(&IFormLine::FinishInsert), 41u);
    EXPECT_EQ(SlotOf(&IFormLine::GetPrintFlag), 61u);

    EXPECT_EQ(SlotOf(&IExpenseLineData::AddMaterial), 3u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::AddLabourCost), 5u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::DeleteResource), 6u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::SetChanged), 8u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::GetResourcePosition), 10u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::UpgradeResources), 11u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::GetMaterial), 13u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::GetLabour), 15u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::FindLabour), 18u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::GetExpense), 19u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::GetRecord), 20u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::GetValueLocation), 21u);
    EXPECT_EQ(SlotOf(&IExpenseLineData::GetRecordSize), 22u);

    EXPECT_EQ(SlotOf(&ILineExtraData::GetData), 3u);
    EXPECT_EQ(SlotOf(&ILineExtraData::SetChanged), 5u);

    EXPECT_EQ(SlotOf(&ICoefficient::AddFactor), 3u);
    EXPECT_EQ(SlotOf(&ICoefficient::GetFactor), 6u);
    EXPECT_EQ(SlotOf(&ICoefficient::ClearFactors), 9u);
    EXPECT_EQ(SlotOf(&ICoefficient::GetCount), 10u);
    EXPECT_EQ(SlotOf(&ICoefficient::GetFactorEx3), 13u);
    EXPECT_EQ(SlotOf(&ICoefficient::CopyFrom), 15u);
    EXPECT_EQ(SlotOf(&ICoefficient::GetCapabilities), 16u);

    EXPECT_EQ(SlotOf(&IJobKindData::SetIndexingJobKind), 3u);
    EXPECT_EQ(SlotOf(&IJobKindData::ClearIndirectFactors), 14u);
    EXPECT_EQ(SlotOf(&IJobKindData::Reserved15), 15u);
    EXPECT_EQ(SlotOf(&IJobKindData::Reserved18), 18u);

    EXPECT_EQ(SlotOf(&ICalcContextReceiver::SetText), 4u);
}

TEST(HostInterfacesTest, ValueSlotsStayWhereTheHostCallsThem)
{
    EXPECT_EQ(SlotOf(&IQVCellData::SetInt), 3u);
    EXPECT_EQ(SlotOf(&IQVCellData::SetFromText), 6u);
    EXPECT_EQ(SlotOf(&IQVCellData::GetInt), 8u);
    EXPECT_EQ(SlotOf(&IQVCellData::GetDouble), 9u);
    EXPECT_EQ(SlotOf(&IQVCellData::GetText), 11u);
    EXPECT_EQ(SlotOf(&IQVCellData::GetTextString), 12u);
    EXPECT_EQ(SlotOf(&IQVCellData::Clone), 14u);
    EXPECT_EQ(SlotOf(&IQVCellData::SetRounder), 19u);
    EXPECT_EQ(SlotOf(&IQVDateCellData::SetDate), 20u);
    EXPECT_EQ(SlotOf(&IJobKindCellData::GetJobKindID), 20u);

    EXPECT_EQ(SlotOf(&IQVEnumCellAssociation::AddItem), 4u);
    EXPECT_EQ(SlotOf(&IQVEnumCellAssociation::GetItem), 6u);
    EXPECT_EQ(SlotOf(&IQVCellState::SetState), 3u);
    EXPECT_EQ(SlotOf(&IQVCellState::GetFlag), 5u);
    EXPECT_EQ(SlotOf(&IQVCellState::SetFlag), 6u);
    EXPECT_EQ(SlotOf(&IFieldValue::SetSecondText), 4u);
    EXPECT_EQ(SlotOf(&IFieldValue::GetFirstValue), 7u);
    EXPECT_EQ(SlotOf(&IFieldValue::QuerySecondState), 12u);
    EXPECT_EQ(SlotOf(&IFieldFormat::GetShownValue), 11u);
    EXPECT_EQ(SlotOf(&IFieldFormat::SetDigits), 20u);
    EXPECT_EQ(SlotOf(&IFieldFormat::ExchangeValue), 22u);

    EXPECT_EQ(SlotOf(&IHostText::GetTextW), 3u);
    EXPECT_EQ(SlotOf(&IHostText::GetTextA), 4u);
    EXPECT_EQ(SlotOf(&IHostTextFactory::CreateTextA), 4u);
}

TEST(HostInterfacesTest, DocumentAndServiceSlotsStayWhereTheHostCallsThem)
{
    EXPECT_EQ(SlotOf(&IHostSite::GetDocument), 3u);
    EXPECT_EQ(SlotOf(&IHostDocument::GetDocumentFormGroup), 5u);
    EXPECT_EQ(SlotOf(&IHostForm::GetSectionIds), 47u);
    EXPECT_EQ(SlotOf(&IHostForm::GetFormSection), 48u);
    EXPECT_EQ(SlotOf(&IHostForm::AddSection), 49u);
    EXPECT_EQ(SlotOf(&IHostForm::SetProperty), 60u);
    EXPECT_EQ(SlotOf(&IChangeNoticeList::Next), 3u);
    EXPECT_EQ(SlotOf(&IChangeNotice::GetKind), 4u);
    EXPECT_EQ(SlotOf(&IChangeNotice::GetMaster), 5u);
    EXPECT_EQ(SlotOf(&IChangeNotice::GetLine), 6u);
    EXPECT_EQ(SlotOf(&IChangeNotice::GetValueObject), 12u);
    EXPECT_EQ(SlotOf(&IRoundingService::Round), 3u);
    EXPECT_EQ(SlotOf(&IRoundingServiceSource::GetRoundingService), 3u);
    EXPECT_EQ(SlotOf(&IClassCatalogue::GetEntry), 9u);
    EXPECT_EQ(SlotOf(&IClassEntry::GetDisplayName), 4u);
    EXPECT_EQ(SlotOf(&IMasterLoadEvents::AfterLineInsert), 7u);
    EXPECT_EQ(SlotOf(&IStorageFactory::OpenStorage), 4u);
    EXPECT_EQ(SlotOf(&IExpressionParser::SetCalcContext), 3u);
    EXPECT_EQ(SlotOf(&IExpressionParser::Evaluate), 4u);
    EXPECT_EQ(SlotOf(&IExpressionParser::SetText), 6u);
    EXPECT_EQ(SlotOf(&IExpressionParser::Check), 10u);
    EXPECT_EQ(SlotOf(&IFormLineConditions::GetCondition1), 9u);
    EXPECT_EQ(SlotOf(&IFormLineConditions::GetCondition4), 12u);
    EXPECT_EQ(SlotOf(&IRateReplacementLog::Resume), 5u);
    EXPECT_EQ(SlotOf(&ICopyContext::GetValue), 4u);
    EXPECT_EQ(SlotOf(&IDefectMaster::GetHiddenResources), 10u);
    EXPECT_EQ(SlotOf(&IMaterialsSourceMaster::IsUnloadingLine), 9u);
    EXPECT_EQ(SlotOf(&ITestHost::IsReady), 9u);
    EXPECT_EQ(SlotOf(&ITestHost::TakeEngineOutput), 22u);
}

TEST(HostInterfacesTest, EngineSlotsStayWhereTheMasterCallsThem)
{
    EXPECT_EQ(SlotOf(&ICalcEngine::SetLines), 3u);
    EXPECT_EQ(SlotOf(&ICalcEngine::SetSettings), 4u);
    EXPECT_EQ(SlotOf(&ICalcEngine::Calculate), 5u);
    EXPECT_EQ(SlotOf(&ICalcEngine::GetLineValue), 7u);
    EXPECT_EQ(SlotOf(&ICalcEngine::GetJobKindInfo), 8u);
    EXPECT_EQ(SlotOf(&ICalcEngine::GetResourceTotals), 9u);
    EXPECT_EQ(SlotOf(&ICalcEngine::EndCalculation), 11u);
    EXPECT_EQ(SlotOf(&ICalcEngineMachineAux::NotifyPriceDatesChanged), 3u);
    EXPECT_EQ(SlotOf(&ICalcEngineMachineAux::AddMachinistWage), 5u);
    EXPECT_EQ(SlotOf(&ICalcEngineMachineAux::ClearMachinistWages), 6u);
    EXPECT_EQ(SlotOf(&ICalcEngineTest::HasTestOutput), 6u);
    EXPECT_EQ(SlotOf(&ICalcEngineTest::SetTestSettings), 12u);
}

} // namespace
