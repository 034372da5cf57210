#include "exchange/arps/arps_save.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/registry_key.h"
#include "exchange/arps/arps_records.h"
#include "exchange/arps/line_properties.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/sections/section_number.h"
#include "platform/com_error.h"

namespace {

/// The default digits of per-unit values for a master that does not round them apart.
constexpr int32_t kDefaultSingleDigits = 2;

/// Origins of coefficient rows.
constexpr int32_t kRateFactorOrigin = 0;
constexpr int32_t kLineFactorOrigin = 2;

/// A position of the line with what every kind shares: number, definer and texts.
template <class Record>
void FillCommon(OwnedPosition& position, IFormLine* line, const Record& record)
{
    position.record.iNumber = GetLinePropertyInt(line, LineField::Caption);
    position.record.iDefiner = ExchangedDefiner(line);
    position.SetTexts(record.wcCode, record.wcUnit, record.wcName);
}

/// Sets a slot of both vectors.
void SetBoth(ARPS_POSITION& position, int slot, double value)
{
    position.dblUnit[slot] = value;
    position.dblPerUnit[slot] = value;
}

HRESULT WriteWithDefiner(IARPSWriter* writer, OwnedPosition& position, PropertyList& list)
{
    return writer->WritePositionWithDefiner(&position.record, position.record.iDefiner, list.Count(),
                                            list.Items());
}

JOBKIND_RECORD IndexingJobKindOf(IFormLine* line)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    const auto data = QueryAs<IJobKindData>(line);
    if (!data || FAILED(data->GetIndexingJobKind(&jobKind)))
        jobKind = NoJobKind();
    return jobKind;
}

/// The rule and the factor code of a coefficient by its type.
struct FactorWriting
{
    FactorRule rule;
    int32_t factorCode;
};

FactorWriting RateFactorWriting(int type)
{
    switch (type) {
    case SI_INDEXING:
        return {FactorRule::Indexing, ArpsFactorCode::Indexation};
    case SI_OVERHEAD:
        return {FactorRule::OverheadOrProfit, ArpsFactorCode::Overhead};
    case SI_PROFIT:
        return {FactorRule::OverheadOrProfit, ArpsFactorCode::Profit};
    case SI_TIGHTNESS:
        return {FactorRule::Tightness, ArpsFactorCode::Tightness};
    case SI_REGIONAL:
        return {FactorRule::Regional, ArpsFactorCode::Other};
    default:
        return {FactorRule::UserDefined, ArpsFactorCode::Other};
    }
}

FactorWriting LineFactorWriting(int type)
{
    switch (type) {
    case SI_TIGHTNESS:
        return {FactorRule::Tightness, ArpsFactorCode::Tightness};
    case SI_REGIONAL:
        return {FactorRule::Regional, ArpsFactorCode::Other};
    default:
        return {FactorRule::UserDefined, ArpsFactorCode::Other};
    }
}

/// Every coefficient of the line as rows; refused rows are passed over.
void WriteFactors(ICoefficient* factors, IARPSWriter* writer, bool forLines)
{
    const int32_t count = factors->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        if (FAILED(factors->GetFactor(index, &factor)))
            continue;
        const FactorWriting writing =
            forLines ? LineFactorWriting(factor.iType) : RateFactorWriting(factor.iType);
        OwnedFactorRow row;
        row.record.iFactorCode = writing.factorCode;
        row.record.iOrigin = forLines ? kLineFactorOrigin : kRateFactorOrigin;
        row.SetTexts(factor.wcName, factor.wcReason);
        EmitFactorSummaryValues(writing.rule, factor, row.record, writer, forLines, forLines ? 0.0 : 1.0);
    }
}

/// One resource row of the rate written last; E_FAIL when the writer refused it.
HRESULT EmitLineSummaryRecords(IARPSWriter* writer, OwnedResource& resource, double norm, double price,
                               bool resourceChangeMode, PropertyList& list)
{
    resource.record.dblNorm = norm;
    resource.record.dblPrice = price;
    resource.record.dblCurrentPrice = resourceChangeMode ? price : 0.0;
    return FAILED(writer->WritePositionResource(&resource.record, list.Count(), list.Items())) ? E_FAIL
                                                                                               : S_OK;
}

bool IsAccounted(int usage)
{
    return usage == UM_USED || usage >= UM_TRANSPORT;
}

/// The rows of the rate's labour, machines and accounted materials. The arrays come from stored data: an
/// entry of another kind than its array holds is passed over.
void WriteRateResources(const SINGLE_EXPENSE& rate, IARPSWriter* writer, bool resourceChangeMode)
{
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pLabourCosts, rate.iLabourCount)) {
        if (entry.iType != RecordType::Labour)
            continue;
        const LabourCost& labour = entry.Labour;
        OwnedResource resource(ArpsResourceKind::Labour, labour);
        PropertyList list;
        BuildLabourResourceProperties(*list.Put(), labour);
        EmitLineSummaryRecords(writer, resource, labour.dblCost, labour.dblPrice, resourceChangeMode, list);
    }
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pMachines, rate.iMachineCount)) {
        if (entry.iType != RecordType::Machine)
            continue;
        const EXPENSE_MACHINE& machine = entry.Machine;
        OwnedResource resource(ArpsResourceKind::Machine, machine);
        PropertyList list;
        BuildMachineResourceProperties(*list.Put());
        EmitLineSummaryRecords(writer, resource, machine.dblRate, machine.dblPrice, resourceChangeMode, list);
    }
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pMaterials, rate.iMaterialCount)) {
        if (entry.iType != RecordType::Material)
            continue;
        const EXPENSE_MATERIAL& material = entry.Material;
        if (!IsAccounted(material.fUsed))
            continue;
        OwnedResource resource(ArpsResourceKind::Material, material);
        PropertyList list;
        BuildMaterialResourceProperties(*list.Put(), material);
        EmitLineSummaryRecords(writer, resource, material.dblRate, material.dblPrice, resourceChangeMode,
                               list);
    }
}

/// The unaccounted materials of a rate go as positions of their own after it.
void WriteUnaccountedMaterials(IFormLine* line, const SINGLE_EXPENSE& rate, IARPSWriter* writer,
                               bool includeInTotal)
{
    const bool print = GetLinePrintFlag(line) != 0;
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pMaterials, rate.iMaterialCount)) {
        if (entry.iType != RecordType::Material)
            continue;
        const EXPENSE_MATERIAL& material = entry.Material;
        if (IsAccounted(material.fUsed))
            continue;
        OwnedPosition position;
        position.record.iDefiner = ExchangedDefiner(line);
        position.SetTexts(material.wcCode, material.wcUnit, material.wcName);
        SetBoth(position.record, ArpsSlot::Direct, material.dblPrice);
        SetBoth(position.record, ArpsSlot::Materials, material.dblPrice);
        position.record.dblNorm = material.dblRate;
        PropertyList list;
        BuildUnusedResourceProperties(*list.Put(), material, print, includeInTotal);
        WriteWithDefiner(writer, position, list);
    }
}

} // namespace

HRESULT CArpsSave::Save(IARPSWriter* writer)
{
    if (!writer)
        return E_INVALIDARG;
    return ComBoundary([&] {
        OwnedSection section;
        section.record.iNumber = GetSectionNumber(m_master);
        section.SetName(SectionNameOf(m_master));
        PropertyList sectionList;
        BuildSectionProperties(m_master, *sectionList.Put());
        writer->WriteSection(&section.record, sectionList.Count(), sectionList.Items());

        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
        if (!model)
            return;
        const bool resourceChangeMode = CheckResourceChangeMode(m_master);
        for (const LineEntry& entry : m_master.Lines()) {
            IFormLine* line = entry.line.Get();
            const int32_t type = GetLineType(line);
            const bool includeInTotal = IsLineStateBit0Set(line);
            if (model->IsExpenseLine(type))
                ArpsWriteExpenseLine(line, writer, resourceChangeMode, includeInTotal);
            else if (model->IsFactorLine(type))
                ArpsWriteLineFactors(line, writer);
            else if (model->IsMaterialLine(type))
                ArpsWriteMaterialLine(line, writer, includeInTotal);
            else if (model->IsTransportLine(type))
                ArpsWriteTransportLine(line, writer, includeInTotal);
            else if (model->IsLoadingLine(line))
                ArpsWriteLoadUnloadLine(line, writer, true, includeInTotal);
            else if (model->IsUnloadingLine(line))
                ArpsWriteLoadUnloadLine(line, writer, false, includeInTotal);
            else if (model->IsMachineLine(type))
                ArpsWriteMachineLine(line, writer, includeInTotal);
            else if (model->IsAdditionalSumLine(type))
                ArpsWriteAddSumLine(line, writer, includeInTotal);
        }
    });
}

void BuildSectionProperties(CExpenseMaster& master, ArpsPropertyList& out)
{
    CLSID classId{};
    const bool known = SUCCEEDED(master.GetClassID(&classId));
    int32_t numberDigits = 0;
    int32_t moneyDigits = 0;
    master.GetPrecision(&numberDigits, &moneyDigits);
    int32_t singleNumberDigits = kDefaultSingleDigits;
    int32_t singleMoneyDigits = kDefaultSingleDigits;
    if (FAILED(master.GetSinglePrecision(&singleNumberDigits, &singleMoneyDigits))) {
        singleNumberDigits = kDefaultSingleDigits;
        singleMoneyDigits = kDefaultSingleDigits;
    }
    const auto text = [&](const char* key, int id) {
        return MakePropertyKeyText(PropertyGroup::Section, key, GetMasterPropertyText(&master, id));
    };
    const auto number = [](const char* key, int value) {
        return MakePropertyKeyInt(PropertyGroup::Section, key, value);
    };
    MakePropertyList(
        out,
        {known ? GetClassDisplayName(classId) : std::string(),
         MakePropertyKeyGuid(PropertyGroup::Section, "SECTION", classId), number("MONEYROUND", moneyDigits),
         number("NUMBERROUND", numberDigits), text("SINGLEROUNDENABLED", Property::RoundUnitValues),
         number("SINGLEMONEYROUND", singleMoneyDigits), number("SINGLENUMBERROUND", singleNumberDigits),
         text("INCLUDEINTOTAL", Property::InTotalOfAllSections), text("AUTOENUM", Property::AutoNumbering),
         text("DIRECTWITHUNUSEDMAT", Property::SumUnusedMaterials),
         text("DIRECTWITHUNUSEDMACH", Property::SumUnusedMachines),
         text("USEMATERIALFACTOR", Property::MaterialFactorInMaterialLine),
         number("COMPUTECOLUMN", GetMasterPropertyInt(&master, Property::ComputedColumn))});
}

HRESULT ArpsWriteExpenseLine(IFormLine* line, IARPSWriter* writer, bool resourceChangeMode,
                             bool includeInTotal)
{
    if (!line || !writer)
        return E_INVALIDARG;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        return E_FAIL;
    OwnedPosition position;
    FillCommon(position, line, *rate);
    ARPS_POSITION& record = position.record;
    const double perUnit[] = {rate->dblDirectCost, rate->dblSalary, rate->dblMachines, rate->dblMachSalary,
                              rate->dblMaterials};
    std::copy(std::begin(perUnit), std::end(perUnit), record.dblUnit);
    record.dblUnit[ArpsSlot::LabourHours] = WorkersLabourHours(*rate);
    record.dblUnit[ArpsSlot::MachLabourHours] = rate->dblMachLabourCost;
    if (!IsNearlyEqual(rate->dblQuantity, 0.0)) {
        const double totals[] = {rate->dblDirectTotal, rate->dblSalaryTotal, rate->dblMachinesTotal,
                                 rate->dblMachSalaryTotal, rate->dblMaterialsTotal};
        for (size_t slot = 0; slot < std::size(totals); ++slot)
            record.dblPerUnit[slot] = totals[slot] / rate->dblQuantity;
        record.dblPerUnit[ArpsSlot::LabourHours] = rate->dblLabourCostTotal / rate->dblQuantity;
        record.dblPerUnit[ArpsSlot::MachLabourHours] = rate->dblMachLabourCostTotal / rate->dblQuantity;
    }
    record.dblQuantity = rate->dblQuantity;

    const JOBKIND_RECORD jobKind = IndexingJobKindOf(line);
    const bool recalcDirect = (line->GetCalcFlags() & LineFlag::DirectCostOnly) == 0;
    PropertyList list;
    BuildExpenseLineProperties(*list.Put(), recalcDirect, GetLinePrintFlag(line) != 0, includeInTotal,
                               jobKind);
    const HRESULT written =
        jobKind.iID != 0 && jobKind.iID != -1
            ? writer->WritePositionWithJobKind(&record, jobKind.iID, list.Count(), list.Items())
            : WriteWithDefiner(writer, position, list);
    if (FAILED(written))
        return E_FAIL;

    WriteRateResources(*rate, writer, resourceChangeMode);
    if (const auto factors = QueryCoefficientList(line))
        WriteFactors(factors.Get(), writer, false);
    WriteUnaccountedMaterials(line, *rate, writer, includeInTotal);
    return S_OK;
}

HRESULT ArpsWriteAddSumLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal)
{
    if (!line || !writer)
        return E_INVALIDARG;
    const SINGLE_EXPENSE* sum = GetLineExpenseRecord(line);
    if (!sum)
        return E_FAIL;
    OwnedPosition position;
    FillCommon(position, line, *sum);
    const double totals[] = {sum->dblDirectTotal, sum->dblSalaryTotal, sum->dblMachinesTotal,
                             sum->dblMachSalaryTotal, sum->dblMaterialsTotal};
    for (size_t slot = 0; slot < std::size(totals); ++slot)
        SetBoth(position.record, static_cast<int>(slot), totals[slot]);
    SetBoth(position.record, ArpsSlot::LabourHours, sum->dblLabourCostTotal);
    SetBoth(position.record, ArpsSlot::MachLabourHours, sum->dblMachLabourCostTotal);
    position.record.dblQuantity = 1.0;
    PropertyList list;
    BuildAddSumLineProperties(*list.Put(), GetLinePrintFlag(line) != 0, includeInTotal);
    return FAILED(WriteWithDefiner(writer, position, list)) ? E_FAIL : S_OK;
}

namespace {

/// The position of a stand-alone line: its record's number, texts, definer and quantity, then what `fill`
/// adds (the kind's vectors and its list). E_INVALIDARG without line, writer or line data; E_FAIL without
/// the record or when the writer refused the position.
template <class Record, class Fill>
HRESULT WriteStandAloneLine(IFormLine* line, IARPSWriter* writer, Fill fill)
{
    if (!line || !writer || !QueryExpenseLine(line))
        return E_INVALIDARG;
    const auto* record = StandAloneRecord<Record>(line);
    if (!record)
        return E_FAIL;
    OwnedPosition position;
    FillCommon(position, line, *record);
    position.record.dblQuantity = record->dblQuantity;
    SetBoth(position.record, ArpsSlot::Direct, record->dblPrice);
    PropertyList list;
    fill(*record, position.record, *list.Put());
    return FAILED(WriteWithDefiner(writer, position, list)) ? E_FAIL : S_OK;
}

} // namespace

HRESULT ArpsWriteMaterialLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal)
{
    return WriteStandAloneLine<EXP_MATERIAL2>(
        line, writer, [&](const EXP_MATERIAL2& material, ARPS_POSITION& position, ArpsPropertyList& list) {
            SetBoth(position, ArpsSlot::Materials, material.dblPrice);
            BuildUnusedMaterialLineProperties(list, material, GetLinePrintFlag(line) != 0, includeInTotal);
        });
}

HRESULT ArpsWriteMachineLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal)
{
    return WriteStandAloneLine<EXP_MACHINE2>(
        line, writer, [&](const EXP_MACHINE2& machine, ARPS_POSITION& position, ArpsPropertyList& list) {
            SetBoth(position, ArpsSlot::Machines, machine.dblPrice);
            SetBoth(position, ArpsSlot::MachSalary, machine.dblMachSalary);
            SetBoth(position, ArpsSlot::MachLabourHours, machine.dblMachLabourCost);
            BuildUnusedMachineLineProperties(list, GetLinePrintFlag(line) != 0, includeInTotal);
        });
}

HRESULT ArpsWriteTransportLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal)
{
    return WriteStandAloneLine<EXP_MATERIAL2>(
        line, writer, [&](const EXP_MATERIAL2& transport, ARPS_POSITION& position, ArpsPropertyList& list) {
            const uint32_t flags = line->GetCalcFlags();
            if (flags & (LineFlag::TransportToUnusedMaterials | LineFlag::TransportToMaterials))
                SetBoth(position, ArpsSlot::Materials, transport.dblPrice);
            else if (flags & (LineFlag::TransportToMachines | LineFlag::TransportToUnusedMachines))
                SetBoth(position, ArpsSlot::Machines, transport.dblPrice);
            BuildTransportLineProperties(list, GetLinePrintFlag(line) != 0, includeInTotal, flags != 0,
                                         transport.liExpenceLineID, transport.iPos);
        });
}

HRESULT ArpsWriteLoadUnloadLine(IFormLine* line, IARPSWriter* writer, bool loading, bool includeInTotal)
{
    return WriteStandAloneLine<EXP_MATERIAL2>(
        line, writer, [&](const EXP_MATERIAL2& cargo, ARPS_POSITION& position, ArpsPropertyList& list) {
            const uint32_t flags = line->GetCalcFlags();
            if (flags & (LineFlag::LoadToMaterials | LineFlag::LoadToUnusedMaterials)) {
                SetBoth(position, ArpsSlot::Materials, cargo.dblPrice);
            } else if (flags & (LineFlag::LoadingTotal | LineFlag::UnloadingTotal)) {
                // Counted in the loading totals only.
            } else if (flags & (LineFlag::LoadToUnusedMachines | LineFlag::LoadToMachines)) {
                SetBoth(position, ArpsSlot::Machines, cargo.dblPrice);
                SetBoth(position, ArpsSlot::MachSalary, cargo.dblRate);
            } else if (flags & LineFlag::LoadToSalary) {
                SetBoth(position, ArpsSlot::Salary, cargo.dblPrice);
            } else {
                SetBoth(position, ArpsSlot::Materials, cargo.dblPrice);
            }
            BuildLoadUnloadLineProperties(list, loading, GetLinePrintFlag(line) != 0, includeInTotal,
                                          flags != 0, cargo.dblRate, cargo.iOldDBID);
        });
}

HRESULT ArpsWriteLineFactors(IFormLine* line, IARPSWriter* writer)
{
    if (!line || !writer)
        return E_INVALIDARG;
    const auto factors = QueryCoefficientList(line);
    if (!factors)
        return E_FAIL;
    WriteFactors(factors.Get(), writer, true);
    return S_OK;
}
