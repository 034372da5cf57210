#include "host/master_protocol.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A pointer to a virtual member holds one more than the slot's byte offset in the table.
template <class Interface, class Member>
size_t SlotOf(Member Interface::*member)
{
    ptrdiff_t word = 0;
    std::memcpy(&word, &member, sizeof(word));
    return static_cast<size_t>(word - 1) / sizeof(void*);
}

/// The members hold the consecutive slots from `first` on.
template <class... Members>
void ExpectSlotsInOrder(size_t first, Members... members)
{
    const size_t slots[] = {SlotOf(members)...};
    for (size_t i = 0; i < std::size(slots); ++i)
        EXPECT_EQ(slots[i], first + i) << "operation " << i + 1 << " of the list";
}

TEST(MasterProtocolTest, SlotsStayWhereTheHostCallsThem)
{
    // Every operation after IUnknown, in the host's order.
    ExpectSlotsInOrder(
        3, &CQVKMaster::GetRounder, &CQVKMaster::GetClassID, &CQVKMaster::GetMasterID,
        &CQVKMaster::SetMasterID, &CQVKMaster::Reserved7, &CQVKMaster::Reserved8, &CQVKMaster::InitNew,
        &CQVKMaster::GetEmptyLineTypes, &CQVKMaster::Configure, &CQVKMaster::LockLines,
        &CQVKMaster::UnlockLines, &CQVKMaster::Save, &CQVKMaster::Load, &CQVKMaster::SetLoadEventSink,
        &CQVKMaster::GetLoadEventSink, &CQVKMaster::SetForm, &CQVKMaster::GetForm, &CQVKMaster::SetSite,
        &CQVKMaster::GetLineGroupIds, &CQVKMaster::GetLineGroupName, &CQVKMaster::GetLineTypesOfGroup,
        &CQVKMaster::GetGroupsOfLine, &CQVKMaster::Reserved25, &CQVKMaster::GetTypeName,
        &CQVKMaster::GetSettingsSection, &CQVKMaster::GetLineTypes, &CQVKMaster::GetLineTypeInfo,
        &CQVKMaster::GetTypeLinks, &CQVKMaster::GetLines, &CQVKMaster::GetLineIds, &CQVKMaster::GetLine,
        &CQVKMaster::ChangeLineId, &CQVKMaster::CanInsertLineEx, &CQVKMaster::CanInsertLine,
        &CQVKMaster::AddLineEx, &CQVKMaster::AddLine, &CQVKMaster::AttachPastedLines,
        &CQVKMaster::GetLinesToCopy, &CQVKMaster::InitNewLine, &CQVKMaster::InitNewLineFromBase,
        &CQVKMaster::CompareLines, &CQVKMaster::InsertExpenseLine, &CQVKMaster::IsLineTypeAllowed,
        &CQVKMaster::DeleteLine, &CQVKMaster::MoveLine, &CQVKMaster::MoveLines,
        &CQVKMaster::FillPropertySheet, &CQVKMaster::AddLinePropPages, &CQVKMaster::IsGroupMarkLine,
        &CQVKMaster::MapColumnToLine, &CQVKMaster::AreLinesCompatible, &CQVKMaster::Reserved54,
        &CQVKMaster::Reserved55, &CQVKMaster::Reserved56, &CQVKMaster::GetColumns, &CQVKMaster::GetCellFlags,
        &CQVKMaster::SetCellValue, &CQVKMaster::GetCellValue, &CQVKMaster::EditCell, &CQVKMaster::GetAmountIf,
        &CQVKMaster::GetAmount, &CQVKMaster::GetAmountOfType, &CQVKMaster::GetAmountLineIds,
        &CQVKMaster::GetFactorAmount, &CQVKMaster::GetPrecision, &CQVKMaster::SetPrecision,
        &CQVKMaster::GetSinglePrecision, &CQVKMaster::SetSinglePrecision, &CQVKMaster::GetSection,
        &CQVKMaster::SetSection, &CQVKMaster::SetSectionEx, &CQVKMaster::GetJobKindText,
        &CQVKMaster::GetPropertyIds, &CQVKMaster::GetPropertyInfo, &CQVKMaster::GetProperty,
        &CQVKMaster::SetProperty, &CQVKMaster::SaveCommonDefaultProperty,
        &CQVKMaster::SaveTypeDefaultProperty, &CQVKMaster::GetPropertyAlias, &CQVKMaster::SuspendNotify,
        &CQVKMaster::Recalculate, &CQVKMaster::HandleChangeNotice, &CQVKMaster::SyncLine,
        &CQVKMaster::SetCalcSuspended, &CQVKMaster::SetAutoRecalc, &CQVKMaster::GetStorageInfo,
        &CQVKMaster::SaveToDocument, &CQVKMaster::LoadFromDocument, &CQVKMaster::CreateLineByName,
        &CQVKMaster::CreateLine, &CQVKMaster::NotifyForm, &CQVKMaster::FilterLineCommands,
        &CQVKMaster::UpdateEmptyText, &CQVKMaster::OnIdle, &CQVKMaster::AfterLoad,
        &CQVKMaster::GetExternalPartCalculator, &CQVKMaster::LoadNumberFormats,
        &CQVKMaster::ApplyCompatibilitySwitch, &CQVKMaster::ParseNumber, &CQVKMaster::Reserved102,
        &CQVKMaster::Reserved103, &CQVKMaster::Reserved104, &CQVKMaster::CopyFromMaster,
        &CQVKMaster::Reserved106, &CQVKMaster::WalkResourceEnumerators);
    EXPECT_EQ(SlotOf(&CQVKMaster::WalkResourceEnumerators), 107u);

    ExpectSlotsInOrder(3, &IEnumLines::GetLineIds, &IEnumLines::GetLineById, &IEnumLines::First,
                       &IEnumLines::Last, &IEnumLines::Next, &IEnumLines::Prev, &IEnumLines::Clone,
                       &IEnumLines::HasLines, &IEnumLines::GetCount);
}

} // namespace
