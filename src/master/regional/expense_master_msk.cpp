#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "master/regional/enum_property_wrapper.h"
#include "master/regional/expense_master_msk.h"

#include "master/regional/msk_markers.h"
#include "master/regional/msk_tuning_interface.h"

namespace {

/// The identifier of the regional table's storage.
constexpr GUID kStorageInfo = MakeGuid("5B212397-0004-46B2-8E1C-96D9C73F9E73");

/// The job-kind columns, which this master does not show.
constexpr int32_t kIndexJobKindColumn = 7;
constexpr int32_t kIndirectJobKindColumn = 8;

/// The bits of the second compatibility word that every regional table has.
constexpr int32_t kRegionalCompatibility = 0x3;

/// The variant of a rate made with its labour, which is marked.
constexpr int32_t kLabourRateVariant = 4;

/// The form's property that tells whether the estimate keeps restoration works apart, and then how the
/// first item of the cost kind reads.
constexpr int32_t kRestorationWorksProperty = 299;
constexpr int32_t kRestorationItem = 1;
constexpr wchar_t kRestorationWorks[] = L"реставрационных работ";

} // namespace

CExpenseMasterMsk::CExpenseMasterMsk(const char* objectName) : CExpenseMasterMTSNNew(objectName)
{
    SetCompatibility40(Compatibility40() | kRegionalCompatibility);
    SetLineKinds(RegionalLineKinds());
    // Rates of this master are computed without an external part.
    ReleaseExternalPartCalculator();
}

void CExpenseMasterMsk::AddInterfaces(ComRoot& identity)
{
    CExpenseMasterMTSNNew::AddInterfaces(identity);
    // The master of a regional table changes its normative base itself.
    AddDatabaseChange(identity);
    m_interfaces.Add<CMskMarkers>(identity);
    m_interfaces.Add<CMskTuning>(identity, *this);
}

void CExpenseMasterMsk::GetStorageInfo(GUID* info)
{
    if (info)
        *info = kStorageInfo;
}

const COLUMN_INFO* CExpenseMasterMsk::GetColumnInfo(int32_t column)
{
    if (column == kIndexJobKindColumn || column == kIndirectJobKindColumn)
        return nullptr;
    return CExpenseMaster::GetColumnInfo(column);
}

bool CExpenseMasterMsk::InitNewEmptyExpenseLine(IFormLine* line)
{
    return CExpenseMaster::InitNewEmptyExpenseLine(line);
}

bool CExpenseMasterMsk::InitNewExpenseLineWithLabour(IFormLine* line)
{
    if (!CExpenseMasterMTSNNew::InitNewExpenseLineWithLabour(line))
        return false;
    if (GetLineIndex(line) == kLabourRateVariant)
        line->SetCalcFlags(0, kMarkedRate);
    return true;
}

HRESULT CExpenseMasterMsk::GetProperty(int32_t id, IQVCellData** value)
{
    if (!value)
        return E_POINTER;
    const HRESULT result = CExpenseMasterMTSNNew::GetProperty(id, value);
    if (FAILED(result) || id != Property::CostKind || !*value || !GetFormA() || !Document())
        return result;
    ComPtr<IHostForm> entry;
    if (FAILED(Document()->GetDocumentForm(FormProxy().GetFormID(), entry.Put())) || !entry ||
        GetFormPropertyInt(entry.Get(), kRestorationWorksProperty) == 0)
        return result;
    ComPtr<IQVCellData> plain;
    plain.Attach(*value);
    *value = nullptr;
    auto wrapper = MakeCom<CMskEnumPropertyWrapper>();
    if (const HRESULT wrapped = wrapper->SetWrappedObject(plain.Get()); FAILED(wrapped))
        return wrapped;
    CELL_ASSOCIATION restoration;
    MakeCellAssociationEntry(restoration, MakeHostText(kRestorationWorks).Get(), -1, -1);
    if (const HRESULT associated = wrapper->SetCellAssociation(kRestorationItem, &restoration);
        FAILED(associated))
        return associated;
    *value = wrapper.Detach();
    return result;
}
