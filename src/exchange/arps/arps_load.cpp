#include "exchange/arps/arps_load.h"

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "exchange/arps/arps_records.h"
#include "exchange/arps/line_properties.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "platform/com_error.h"

#include <cstdlib>
#include <vector>

namespace {

/// Masters that answer this recalculate the direct cost of an imported rate from its resources.
constexpr IID kRecalculatesImportedRates = MakeGuid("DB3DEC86-0974-4220-AB48-EBB40C2EE484");

constexpr char kTypeKey[] = "TYPE";

std::string Value(const ArpsPropertyList& list, const char* group, const char* key)
{
    return FindLinePropertyValue(group, key, list);
}

void SetDefinerOf(IFormLine* line, const ARPS_POSITION& position)
{
    line->SetDefiner(position.iDefiner == -1 ? 0 : position.iDefiner);
}

template <class Record>
void TakeTexts(Record& record, const ARPS_POSITION& position)
{
    CopyText(record.wcCode, WideView(position.bstrCode));
    CopyText(record.wcName, WideView(position.bstrName));
    CopyText(record.wcUnit, WideView(position.bstrUnit));
}

/// Stores a stand-alone record into the line as block 0 of a type-5 record.
template <class Record>
void StoreRecord(IFormLine* line, Record& record)
{
    const _EXTENDED_DATA data = MakeBlockData(record);
    line->SetData(&data);
}

EXP_MATERIAL2 StandAloneMaterial(const ARPS_POSITION& position)
{
    EXP_MATERIAL2 record{};
    TakeTexts(record, position);
    record.dblPrice = position.dblPerUnit[ArpsSlot::Direct];
    record.dblRate = 1.0;
    record.dblQuantity = position.dblQuantity;
    return record;
}

/// The line and id of the rate that unaccounted materials join; none until a rate was made.
struct CurrentRate
{
    ComPtr<IFormLine> line;
    int32_t id = -1;
};

class CArpsImport
{
public:
    CArpsImport(CExpenseMaster& master, IARPSReader* reader, int32_t section)
        : m_master(master), m_reader(reader), m_section(section)
    {
        ComPtr<IUnknown> answer;
        m_recalculatesRates = SUCCEEDED(static_cast<CQVKMaster&>(master).QueryInterface(
                                  kRecalculatesImportedRates, answer.PutVoid())) &&
                              answer;
        m_anchor = FindImportInsertionPoint(master);
    }

    void ReadPosition(int32_t index);

private:
    ComPtr<IFormLine> MakeLine(LINE_TYPE_KEY key, int mode);
    void ReadRate(const ARPS_POSITION& position, const ArpsPropertyList& list);
    /// Adds an unaccounted material read after a rate to that rate; nothing without a current rate.
    void FillLineFromImportRecord(const ARPS_POSITION& position, const ArpsPropertyList& list);
    void ReadRateLine(IFormLine* line, int32_t index, const ARPS_POSITION& position,
                      const ArpsPropertyList& list);
    /// False when the reader cannot count them: the rest of the rate is not read.
    bool ReadResources(int32_t rateId, int32_t index);
    void ReadFactors(ICoefficient* factors, int32_t index);
    void ReadPlainFactors(ICoefficient* factors, int32_t index);

    CExpenseMaster& m_master;
    IARPSReader* m_reader;
    int32_t m_section;
    bool m_recalculatesRates = false;
    int32_t m_anchor = -1;
    CurrentRate m_rate;
};

ComPtr<IFormLine> CArpsImport::MakeLine(LINE_TYPE_KEY key, int mode)
{
    return NewLine(&m_master, m_anchor, key, mode);
}

void CArpsImport::ReadPosition(int32_t index)
{
    OwnedPosition position;
    PropertyList list;
    if (FAILED(m_reader->GetPosition(m_section, index, &position.record, list.Put()))) {
        // What follows a position that could not be read belongs to no rate of ours.
        m_rate = {};
        return;
    }
    const std::string type = Value(list.Get(), PropertyGroup::Line, kTypeKey);
    const int32_t base = m_master.LineTypes().base;
    if (type == LinePropertyType::ExpenseUnusedMaterial) {
        FillLineFromImportRecord(position.record, list.Get());
    } else if (type == LinePropertyType::AddSum) {
        if (const auto line = MakeLine({base + LT_ADDITIONAL_SUM, 0, 0}, CreateMode::ImportPrepared))
            ArpsReadAddSumLine(line.Get(), position.record, list.Get());
    } else if (type == LinePropertyType::Material) {
        if (const auto line = MakeLine({base + LT_MATERIAL, 0, 0}, CreateMode::ImportFilled))
            ArpsReadMaterialLine(line.Get(), position.record, list.Get());
    } else if (type == LinePropertyType::Machine) {
        if (const auto line = MakeLine({base + LT_MACHINE, 0, 0}, CreateMode::ImportFilled))
            ArpsReadMachineLine(line.Get(), position.record, list.Get());
    } else if (type == LinePropertyType::Transport) {
        if (const auto line = MakeLine(GetTransportLineType(m_master), CreateMode::ImportFilled))
            ArpsReadTransportLine(line.Get(), position.record, list.Get());
    } else if (type == LinePropertyType::LoadUnload) {
        LINE_TYPE_KEY key = GetLoadUnloadLineType(m_master);
        key.iKey = Value(list.Get(), PropertyGroup::LoadUnload, kTypeKey) == "0" ? 0 : 1;
        if (const auto line = MakeLine(key, CreateMode::ImportFilled))
            ArpsReadLoadUnloadLine(line.Get(), position.record, list.Get());
    } else if (type == LinePropertyType::Total) {
        // Totals are the master's own.
    } else if (IsNearlyEqual(position.record.dblNorm, 0.0)) {
        const auto line = MakeLine({base + LT_EXPENSE, 0, 1}, CreateMode::ImportPrepared);
        m_rate = line ? CurrentRate{line, line->GetLineID()} : CurrentRate{};
        if (line)
            ReadRateLine(line.Get(), index, position.record, list.Get());
        if (line && !m_recalculatesRates)
            line->SetCalcFlags(0, LineFlag::DirectCostOnly);
    } else {
        FillLineFromImportRecord(position.record, list.Get());
    }
}

void CArpsImport::FillLineFromImportRecord(const ARPS_POSITION& position, const ArpsPropertyList& list)
{
    if (!m_rate.line)
        return;
    EXPENSE_MATERIAL material{};
    TakeTexts(material, position);
    material.dblPrice = position.dblUnit[ArpsSlot::Direct];
    material.dblRate = position.dblNorm;
    material.fUsed = UM_UNUSED;
    ReadUnusedResourceProperties(list, material);
    m_master.AddExpenseMaterial(m_rate.id, &material, -1, false, nullptr);
}

void CArpsImport::ReadRateLine(IFormLine* line, int32_t index, const ARPS_POSITION& position,
                               const ArpsPropertyList& list)
{
    if (!QueryExpenseLine(line))
        return;
    // A site that leaves a new rate line without its record gets the empty one, so that the rate can
    // take what was read.
    if (!GetLineExpenseRecord(line))
        m_master.InitExpenseLineData(line);
    ReadExpenseLineProperties(list, line);
    ArpsReadLineFlags(line, list);
    const int32_t id = line->GetLineID();
    m_master.DeleteAllExpenseMaterials(id, false);
    m_master.DeleteAllExpenseMachines(id, false);
    m_master.DeleteAllExpenseLabour(id, false);

    if (SINGLE_EXPENSE* rate = GetLineExpenseRecord(line)) {
        TakeTexts(*rate, position);
        double* perUnit[] = {&rate->dblDirectCost, &rate->dblSalary, &rate->dblMachines, &rate->dblMachSalary,
                             &rate->dblMaterials};
        for (size_t slot = 0; slot < std::size(perUnit); ++slot)
            *perUnit[slot] = position.dblUnit[slot];
        // The workers' labour hours come back with the labour rows; the multiplier of machinists' labour
        // is no place for them.
        rate->dblMachLabourCost = position.dblUnit[ArpsSlot::MachLabourHours];
        rate->dblQuantity = position.dblQuantity;
    }
    SetDefinerOf(line, position);

    if (!ReadResources(id, index))
        return;
    const auto factors = QueryCoefficientList(line);
    if (!factors)
        return;
    ReadFactors(factors.Get(), index);
    ReadPlainFactors(factors.Get(), index);
}

bool CArpsImport::ReadResources(int32_t rateId, int32_t index)
{
    int32_t count = 0;
    if (FAILED(m_reader->GetResourceCount(m_section, index, &count)))
        return false;
    for (int32_t row = 0; row < count; ++row) {
        OwnedResource resource;
        PropertyList list;
        if (FAILED(m_reader->GetResource(m_section, index, row, &resource.record, list.Put())))
            continue;
        switch (resource.record.iKind) {
        case ArpsResourceKind::Labour: {
            LabourCost labour{};
            FillLabourCostFromResource(list.Get(), resource.record, labour);
            m_master.AddExpenseLabour(rateId, &labour, -1, false, nullptr);
            break;
        }
        case ArpsResourceKind::Machine: {
            EXPENSE_MACHINE machine{};
            FillResourceEntryFromResource(resource.record, machine);
            m_master.AddExpenseMachine(rateId, &machine, -1, false, nullptr);
            break;
        }
        case ArpsResourceKind::Material: {
            EXPENSE_MATERIAL material{};
            FillResourceEntryFromPosition(list.Get(), resource.record, material);
            m_master.AddExpenseMaterial(rateId, &material, -1, false, nullptr);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

void CArpsImport::ReadFactors(ICoefficient* factors, int32_t index)
{
    int32_t count = 0;
    if (FAILED(m_reader->GetFactorCount(m_section, index, &count)))
        return;
    std::vector<EXPENSE_FACTOR> built;
    for (int32_t row = 0; row < count; ++row) {
        OwnedFactorRow factor;
        PropertyList list;
        if (FAILED(m_reader->GetFactor(m_section, index, row, &factor.record, list.Put())))
            continue;
        const bool direct = Value(list.Get(), PropertyGroup::Factor, "APPLYTO") == "1";
        const int type = FactorKeyToSummaryItem(Value(list.Get(), PropertyGroup::Factor, kTypeKey));
        const IMPORTED_FACTOR_COMPONENT component = {factor.record.iFactorCode, factor.record.iComponent,
                                                     factor.record.dblValue, factor.record.bstrName,
                                                     factor.record.bstrReason};
        MergeImportedFactorComponent(built, component, direct, type, 1.0);
    }
    if (built.empty())
        return;
    factors->ClearFactors();
    for (const EXPENSE_FACTOR& factor : built)
        factors->AddFactor(&factor);
}

void CArpsImport::ReadPlainFactors(ICoefficient* factors, int32_t index)
{
    int32_t count = 0;
    if (FAILED(m_reader->GetPlainFactorCount(m_section, index, &count)))
        return;
    for (int32_t row = 0; row < count; ++row) {
        OwnedPlainFactor plain;
        PropertyList list;
        if (FAILED(m_reader->GetPlainFactor(m_section, index, row, &plain.record, list.Put())))
            continue;
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = SI_NONE;
        factor.dwFlags = 0;
        CopyText(factor.wcName, WideView(plain.record.bstrName));
        factor.dblDir = plain.record.dblValue;
        factors->AddFactor(&factor);
    }
}

} // namespace

HRESULT CArpsLoad::Load(IARPSReader* reader, int* section)
{
    if (!reader || !section)
        return E_POINTER;
    return ComBoundary([&] {
        CArpsImport import(m_master, reader, *section);
        int32_t count = 0;
        if (FAILED(reader->GetPositionCount(*section, &count)))
            throw ECOMError(E_FAIL);
        for (int32_t index = 0; index < count; ++index)
            import.ReadPosition(index);
        SetMasterPropertyInt(&m_master, Property::AutoLabourPrice, 0);
    });
}

void ArpsReadAddSumLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list)
{
    SINGLE_EXPENSE* sum = GetLineExpenseRecord(line);
    if (!sum)
        return;
    SetDefinerOf(line, position);
    TakeTexts(*sum, position);
    double* totals[] = {&sum->dblDirectTotal, &sum->dblSalaryTotal, &sum->dblMachinesTotal,
                        &sum->dblMachSalaryTotal, &sum->dblMaterialsTotal};
    for (size_t slot = 0; slot < std::size(totals); ++slot)
        *totals[slot] = position.dblPerUnit[slot];
    sum->dblLabourCostTotal = position.dblPerUnit[ArpsSlot::LabourHours];
    sum->dblMachLabourCostTotal = position.dblPerUnit[ArpsSlot::MachLabourHours];
    ArpsReadLineFlags(line, list);
}

void ArpsReadMaterialLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list)
{
    SetDefinerOf(line, position);
    EXP_MATERIAL2 record = StandAloneMaterial(position);
    ReadMaterialLineProperties(list, record);
    StoreRecord(line, record);
    ArpsReadLineFlags(line, list);
}

void ArpsReadMachineLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list)
{
    SetDefinerOf(line, position);
    EXP_MACHINE2 record{};
    TakeTexts(record, position);
    record.dblPrice = position.dblPerUnit[ArpsSlot::Direct];
    record.dblRate = 1.0;
    record.dblQuantity = position.dblQuantity;
    record.dblMachSalary = position.dblPerUnit[ArpsSlot::MachSalary];
    record.dblMachLabourCost = position.dblPerUnit[ArpsSlot::MachLabourHours];
    StoreRecord(line, record);
    ArpsReadLineFlags(line, list);
}

void ArpsReadTransportLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list)
{
    SetDefinerOf(line, position);
    EXP_MATERIAL2 record = StandAloneMaterial(position);
    ReadTransportLineProperties(list, line, record);
    StoreRecord(line, record);
    ArpsReadLineFlags(line, list);
}

void ArpsReadLoadUnloadLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list)
{
    SetDefinerOf(line, position);
    EXP_MATERIAL2 record = StandAloneMaterial(position);
    ReadLoadUnloadLineProperties(list, line, record);
    StoreRecord(line, record);
    ArpsReadLineFlags(line, list);
}

void ArpsReadLineFlags(IFormLine* line, const ArpsPropertyList& list)
{
    const std::string print = Value(list, PropertyGroup::Line, "PRINT");
    if (!print.empty())
        SetLinePrintFlag(line, print != "0" ? 1 : 0);
    const std::string include = Value(list, PropertyGroup::Line, "INCLUDEINTOTAL");
    if (!include.empty())
        SetLineStateBit0(line, include != "0");
}

void ReadExpenseLineProperties(const ArpsPropertyList& list, IFormLine* line)
{
    if (Value(list, PropertyGroup::Line, kTypeKey) != LinePropertyType::Expense)
        return;
    const bool recalcDirect = Value(list, PropertyGroup::Expense, "RECALCDIRECT") == "1";
    line->SetCalcFlags(LineFlag::DirectCostOnly, recalcDirect ? 0u : uint32_t{LineFlag::DirectCostOnly});
    const auto jobKinds = QueryAs<IJobKindData>(line);
    if (!jobKinds)
        return;
    JOBKIND_RECORD jobKind = NoJobKind();
    if (const std::string id = Value(list, PropertyGroup::Expense, "JOBKINDID"); !id.empty())
        jobKind.iID = std::atoi(id.c_str());
    if (const std::string type = Value(list, PropertyGroup::Expense, "JOBKINDTYPE"); !type.empty())
        jobKind.iType = std::atoi(type.c_str());
    if (const std::string name = Value(list, PropertyGroup::Expense, "JOBKINDNAME"); !name.empty())
        CopyText(jobKind.wcName, ToWide(name));
    jobKinds->SetIndexingJobKind(&jobKind);
}

void FillLabourCostFromResource(const ArpsPropertyList& list, const ARPS_RESOURCE& resource,
                                LabourCost& labour)
{
    CopyText(labour.wcCode, WideView(resource.bstrCode));
    CopyText(labour.wcUnit, WideView(resource.bstrUnit));
    CopyText(labour.wcName, WideView(resource.bstrName));
    labour.dblCost = resource.dblNorm;
    labour.dblPrice = resource.dblPrice;
    if (Value(list, PropertyGroup::Resource, "KIND") != "LABOUR")
        return;
    if (const std::string code = Value(list, PropertyGroup::Resource, kTypeKey); !code.empty())
        CopyText(labour.wcCode, ToWide(code));
    if (const std::string grade = Value(list, PropertyGroup::Resource, "AVERAGEGRADE"); !grade.empty())
        ParseLocaleDouble(&labour.dblAverageGrade, grade.c_str());
}
