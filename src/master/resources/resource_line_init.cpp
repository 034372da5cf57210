// New lines that show one resource: the resource lines under a rate and the stand-alone material, machine,
// transport and loading lines, their filling from an item of the reference database, and a material put
// into its line by the code typed there.

#include "common/extended_data.h"
#include "common/form_dates.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/resources/cost_lookups_by_code.h"
#include "master/expense/expense_master.h"
#include "master/resources/labour_defaults.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/expense/line_kinds.h"
#include "master/resources/stand_alone_lines.h"
#include "platform/wait_cursor.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <cstring>
#include <type_traits>

namespace {

/// The rate field of a stand-alone material line, which belongs to no rate: a 0 there would name a line that
/// the exchange of the line's material then takes for the rate of the material.
constexpr int32_t kNoRate = -1;

/// The master kind whose new material lines may be priced in base prices.
constexpr int32_t kBasePriceMasterKind = 3;

const QVEXP::CQVExpWrapperNew& Facade()
{
    return *QVEXP::GetWrapper();
}

/// The rate line above `line`, or null.
ComPtr<IFormLine> RateAbove(CExpenseMaster& master, IFormLine* line)
{
    ComPtr<IFormLine> rate;
    if (FAILED(master.FindLine(line, master.LineTypes().base + LT_EXPENSE, rate.Put())))
        return nullptr;
    return rate;
}

int32_t DefinerOf(IFormLine* line)
{
    int32_t definer = 0;
    line->GetDefiner(&definer);
    return definer;
}

/// The workers' or the machinists' labour of a new labour line.
LabourCost DefaultLabour(CExpenseMaster& master, bool machinists)
{
    LabourCost labour;
    std::memset(&labour, 0, sizeof labour);
    CopyText(labour.wcCode, machinists ? kMachinistsLabourCode : kWorkersLabourCode);
    CopyText(labour.wcName, machinists ? kMachinistsLabourName : kWorkersLabourName);
    CopyText(labour.wcUnit, kLabourHoursUnit);
    labour.dblAverageGrade = machinists ? kMachinistsDefaultGrade : kWorkersDefaultGrade;
    if (machinists && GetMasterPropertyInt(&master, Property::MachinistSalaryByAverageGrade) != 0)
        labour.dblAverageGrade = master.Options().averageMachinistGrade;
    return labour;
}

/// The price level that the master asks the reference database at, in the request block that ends a
/// price-base record.
template <class BaseRecord>
void FillPriceLevel(CExpenseMaster& master, BaseRecord& record)
{
    record.iYear = master.Year();
    record.iMonth = master.Month();
    CopyText(record.wcFormText, GetFormPropertyText(master.GetFormA(), FormProperty::PriceZone));
    CopyText(record.wcBaseCode, GetFormPropertyText(master.GetFormA(), FormProperty::CurrentPriceBase));
}

/// Completes a copied choice request from the form: the price date, the selected price base and the
/// caption of the price date.
void CompleteRequest(CExpenseMaster& master, BASE_POSITION& request)
{
    int month = 0;
    int year = 0;
    if (GetFormPropertyMonthYear(master.GetFormA(), FormProperty::PriceDate, &month, &year)) {
        request.iMonth = month;
        request.iYear = year;
    }
    CopyText(request.wcFormText, GetFormPropertyText(master.GetFormA(), FormProperty::PriceZone));
    std::string caption;
    master.GetPriceDate(0, nullptr, nullptr, &caption);
    CopyText(request.wcBaseCode, caption);
}

/// A copy of the host's request, completed when its marker asks for it.
BASE_POSITION PrepareRequest(CExpenseMaster& master, const BASE_POSITION& given, int32_t completeOn)
{
    BASE_POSITION request = given;
    if (request.iMarker == completeOn)
        CompleteRequest(master, request);
    return request;
}

bool IsOptionOn(CExpenseMaster& master, int32_t property)
{
    return GetMasterPropertyInt(&master, property) != 0;
}

/// The common end of the stand-alone lines: the record, the extra data and field marks where the kind has
/// them, and the hook of the kind. The job kinds of the line are chosen from its price base later.
template <class Record, class Hook>
bool FinishStandAloneLine(CExpenseMaster& master, IFormLine* line, Record& record, bool extraData, Hook hook)
{
    SetResourceRecord(line, &record, sizeof record);
    if (extraData) {
        ResetLineExtraData(line);
        MarkLineFields(line);
    }
    master.SelectLineIndexJobKind(line);
    master.SelectLineIndirectJobKind(line);
    (master.*hook)(line);
    return true;
}

/// The common end of the resource lines under a rate: the record, the rate's item as the line's definer,
/// and the hook of the kind. A machine or labour line names its rate in a field of its own, which starts
/// unlinked as a material line's record does: a field the host leaves at 0 would name a rate line that the
/// passes over the rates' resources then take the line for, and drop it with its resource.
template <class Record, class Hook>
bool FinishResourceLine(CExpenseMaster& master, IFormLine* line, IFormLine* rate, Record& record, Hook hook)
{
    SetResourceRecord(line, &record, sizeof record);
    if constexpr (!std::is_base_of_v<EXPENSE_MATERIAL, Record>)
        SetLinePropertyInt(line, LineField::ParentRate, -1);
    line->SetDefiner(DefinerOf(rate));
    (master.*hook)(line);
    return true;
}

/// What every new stand-alone material line has, whether or not the user picked it in a base.
void CompleteMaterialLine(CExpenseMaster& master, IFormLine* line, EXP_MATERIAL2& material)
{
    material.iOldDBID = -line->GetLineID();
    material.dblRate = 1.0;
    material.liExpenceLineID = kNoRate;
    if (master.MasterKind() == kBasePriceMasterKind &&
        GetLineDbText(line) == GetFormPropertyText(master.GetFormA(), FormProperty::BasePriceBase))
        material.fUsed = UM_UNUSED_BASE;
}

void TakeChosenMachine(CExpenseMaster& master, IFormLine* line, const BASE_MACHINE& chosen,
                       EXP_MACHINE2& machine)
{
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    ConvertBaseMachineToResource(chosen, machine, false);
    machine.dblMachSalary = chosen.dblMachSalary;
    master.CheckFactorMarks(&machine, chosen.wcBaseCode);
}

bool IsLoadingVariant(IFormLine* line)
{
    return LineKeyOf(line).iKey == 0;
}

/// A material chosen for a resource line under a rate, as a plain or a returnable material.
bool FillMaterialResource(CExpenseMaster& master, IFormLine* line, const BASE_POSITION* given,
                          bool returnable)
{
    if (!line || !given || !Facade().ChooseMaterial)
        return false;
    BASE_POSITION request = *given;
    const ComPtr<IFormLine> rate = RateAbove(master, line);
    if (!rate)
        return false;
    const int32_t rateItem = DefinerOf(rate.Get());
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    BASE_MATERIAL chosen{};
    if (request.iMarker == 1)
        CompleteRequest(master, request);
    if (!Facade().ChooseMaterial(&request, &chosen))
        return false;
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    ConvertBaseMaterialToResource(chosen, material, false);
    material.iPos = 0;
    material.liExpenceLineID = -1;
    if (returnable) {
        material.iOldDBID = 1;
        material.fUsed = UM_BACK;
    } else {
        material.iOldDBID = -line->GetLineID();
        master.CheckResourceMarks(&material, chosen.wcBaseCode);
    }
    SetResourceRecord(line, &material, sizeof material);
    line->SetDefiner(rateItem);
    StoreHiddenMaterial(master, rate->GetLineID(), material.iPos > 0 ? material.iPos : -1, chosen);
    if (returnable)
        master.SetupReturnableMaterialResourceLine(line);
    else
        master.SetupMaterialResourceLine(line);
    return true;
}

/// Labour chosen for a labour line under a rate, over the defaults of the workers or the machinists.
bool FillLabourResource(CExpenseMaster& master, IFormLine* line, const BASE_POSITION* given, bool machinists)
{
    if (!line || !given || !Facade().ChooseLabour)
        return false;
    BASE_POSITION request = PrepareRequest(master, *given, 0);
    const ComPtr<IFormLine> rate = RateAbove(master, line);
    if (!rate)
        return false;
    LabourCost labour = DefaultLabour(master, machinists);
    BASE_LABOUR chosen{};
    if (!Facade().ChooseLabour(&request, &chosen))
        return false;
    ConvertBaseLabourToResource(chosen, labour, false);
    return FinishResourceLine(master, line, rate.Get(), labour,
                              machinists ? &CExpenseMaster::SetupMachinistLabourResourceLine
                                         : &CExpenseMaster::SetupLabourResourceLine);
}

bool InitLabourResource(CExpenseMaster& master, IFormLine* line, bool machinists)
{
    if (!line)
        return false;
    const ComPtr<IFormLine> rate = RateAbove(master, line);
    if (!rate)
        return false;
    LabourCost labour = DefaultLabour(master, machinists);
    return FinishResourceLine(master, line, rate.Get(), labour,
                              machinists ? &CExpenseMaster::SetupMachinistLabourResourceLine
                                         : &CExpenseMaster::SetupLabourResourceLine);
}

/// A new transport line of either numbering; `alternative` picks its hook.
bool InitTransport(CExpenseMaster& master, IFormLine* line, bool alternative)
{
    if (!line)
        return false;
    EXP_MATERIAL2 transport;
    std::memset(&transport, 0, sizeof transport);
    if (IsOptionOn(master, Property::ChooseTransport) && Facade().ReplaceTransport) {
        BASE_TRANSPORT chosen{};
        FillPriceLevel(master, chosen);
        if (Facade().ReplaceTransport(&chosen))
            TakeChosenTransport(line, chosen, transport);
    }
    SetTransportDefaults(transport);
    line->SetCalcFlags(0, static_cast<uint32_t>(master.Options().transportDefault));
    return FinishStandAloneLine(master, line, transport, false,
                                alternative ? &CExpenseMaster::SetupTransportLine2
                                            : &CExpenseMaster::SetupTransportLine);
}

bool InitLoadUnload(CExpenseMaster& master, IFormLine* line, bool alternative)
{
    if (!line)
        return false;
    const bool loading = IsLoadingVariant(line);
    EXP_MATERIAL2 record;
    std::memset(&record, 0, sizeof record);
    if (IsOptionOn(master, Property::ChooseLoadUnload) && Facade().ReplaceLoadUnload) {
        BASE_LOADUNLOAD chosen{};
        FillPriceLevel(master, chosen);
        if (Facade().ReplaceLoadUnload(&chosen))
            TakeChosenLoading(line, chosen, loading, record);
    }
    record.fUsed = loading ? UM_LOADING : UM_UNLOADING;
    line->SetCalcFlags(0, static_cast<uint32_t>(LoadUnloadBits(master, loading)));
    return FinishStandAloneLine(master, line, record, false,
                                alternative ? &CExpenseMaster::SetupUnloadingLine
                                            : &CExpenseMaster::SetupLoadingLine);
}

bool FillTransport(CExpenseMaster& master, IFormLine* line, const BASE_POSITION* request, bool alternative)
{
    if (!line || !request || !Facade().ChooseTransport)
        return false;
    EXP_MATERIAL2 transport;
    std::memset(&transport, 0, sizeof transport);
    BASE_TRANSPORT chosen{};
    if (!Facade().ChooseTransport(request, &chosen))
        return false;
    TakeChosenTransport(line, chosen, transport);
    SetTransportDefaults(transport);
    return FinishStandAloneLine(master, line, transport, false,
                                alternative ? &CExpenseMaster::SetupTransportLine2
                                            : &CExpenseMaster::SetupTransportLine);
}

bool FillLoadUnload(CExpenseMaster& master, IFormLine* line, const BASE_POSITION* request, bool alternative)
{
    if (!line || !request || !Facade().ChooseLoadUnload)
        return false;
    const bool loading = IsLoadingVariant(line);
    EXP_MATERIAL2 record;
    std::memset(&record, 0, sizeof record);
    BASE_LOADUNLOAD chosen{};
    if (!Facade().ChooseLoadUnload(request, &chosen))
        return false;
    TakeChosenLoading(line, chosen, loading, record);
    record.fUsed = loading ? UM_LOADING : UM_UNLOADING;
    return FinishStandAloneLine(master, line, record, false,
                                alternative ? &CExpenseMaster::SetupUnloadingLine
                                            : &CExpenseMaster::SetupLoadingLine);
}

/// The material record of a material line, or null.
EXP_MATERIAL2* MaterialLineRecord(IFormLine* line)
{
    _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] != static_cast<int32_t>(sizeof(EXP_MATERIAL2)))
        return nullptr;
    return static_cast<EXP_MATERIAL2*>(data->Blocks.pBlocks[LineBlock::Record]);
}

/// A typed code without the blanks around it and one pair of square brackets.
std::wstring TypedMaterialCode(const wchar_t* code)
{
    std::wstring text = Trim(WideView(code ? code : L""));
    if (!text.empty() && text.front() == L'[')
        text = Trim(WideView(text).substr(1));
    if (!text.empty() && text.back() == L']') {
        text.pop_back();
        text = Trim(WideView(text));
    }
    return text;
}

} // namespace

void StoreHiddenMaterial(CExpenseMaster& master, int32_t rateId, int32_t entryId, const BASE_MATERIAL& chosen)
{
    HIDDEN_RESOURCE_ENTRY entry;
    std::memset(&entry, 0, sizeof entry);
    entry.iID = entryId;
    entry.iKind = RecordType::Material;
    CopyText(entry.wcCode, TextOf(chosen.wcCode));
    CopyText(entry.wcBaseCode, TextOf(chosen.wcBaseCode));
    if (const auto name = FindBaseName(std::wstring(TextOf(chosen.wcBaseCode))))
        CopyText(entry.wcBaseName, *name);
    master.ResourceState().m_mapHiddenResources[rateId].push_back(entry);
}

void SetResourceRecord(IFormLine* line, void* record, int32_t size)
{
    const _EXTENDED_DATA data = MakeBlockData(record, size);
    ThrowIfFailed(line->SetData(&data));
}

void TakeChosenTransport(IFormLine* line, const BASE_TRANSPORT& chosen, EXP_MATERIAL2& transport)
{
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    SetLineDbText(line, ToAnsi(TextOf(chosen.wcName)));
    ConvertBaseTransportToResource(chosen, transport, false);
    transport.liExpenceLineID = chosen.iProp25;
}

void TakeChosenLoading(IFormLine* line, const BASE_LOADUNLOAD& chosen, bool loading, EXP_MATERIAL2& target)
{
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    SetLineDbText(line, ToAnsi(TextOf(chosen.wcName)));
    if (loading)
        ConvertBaseLoadingToResource(chosen, target, false);
    else
        ConvertBaseUnloadingToResource(chosen, target, false);
}

void SetTransportDefaults(EXP_MATERIAL2& transport)
{
    transport.dblRate = 0.0;
    transport.fUsed = UM_TRANSPORT;
}

int32_t LoadUnloadBits(const CExpenseMaster& master, bool loading)
{
    // Each kind's bit stands for the other when the option names its partner.
    constexpr int32_t kLoading = LineFlag::LoadingTotal;
    constexpr int32_t kUnloading = LineFlag::UnloadingTotal;
    const int32_t option = master.Options().loadUnloadDefault;
    if (loading)
        return option == kUnloading ? kLoading : option;
    return option == kLoading ? kUnloading : option;
}

bool CLineInitHooks::InitNewResourceLine(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    const ComPtr<IFormLine> rate = RateAbove(master, line);
    if (!rate)
        return false;
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    material.iOldDBID = -line->GetLineID();
    // Unlinked, as every other new resource line: 0 would name a rate line that the passes over the
    // rates' resources then take this line for.
    material.liExpenceLineID = -1;
    return FinishResourceLine(master, line, rate.Get(), material, &CExpenseMaster::SetupMaterialResourceLine);
}

bool CLineInitHooks::InitNewResourceBackLine(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    const ComPtr<IFormLine> rate = RateAbove(master, line);
    if (!rate)
        return false;
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    material.iOldDBID = 1;
    material.dblPrice = 1.0;
    material.fUsed = UM_BACK;
    material.liExpenceLineID = -1;
    return FinishResourceLine(master, line, rate.Get(), material,
                              &CExpenseMaster::SetupReturnableMaterialResourceLine);
}

bool CLineInitHooks::InitNewMachineResourceLine(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    const ComPtr<IFormLine> rate = RateAbove(master, line);
    if (!rate)
        return false;
    EXPENSE_MACHINE machine;
    std::memset(&machine, 0, sizeof machine);
    machine.iOldDBID = -line->GetLineID();
    return FinishResourceLine(master, line, rate.Get(), machine, &CExpenseMaster::SetupMachineResourceLine);
}

bool CLineInitHooks::InitNewLabourResourceLine(IFormLine* line)
{
    return InitLabourResource(MasterOf(*this), line, false);
}

bool CLineInitHooks::InitNewMachinistLabourResourceLine(IFormLine* line)
{
    return InitLabourResource(MasterOf(*this), line, true);
}

bool CLineInitHooks::InitNewMaterialLine(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    if (LineKeyOf(line).iKey != 1 && IsOptionOn(master, Property::ChooseMaterial) &&
        Facade().ReplaceMaterial) {
        BASE_MATERIAL chosen{};
        FillPriceLevel(master, chosen);
        if (Facade().ReplaceMaterial(&chosen)) {
            SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
            ConvertBaseMaterialToResource(chosen, material, false);
        }
    }
    CompleteMaterialLine(master, line, material);
    return FinishStandAloneLine(master, line, material, true, &CExpenseMaster::SetupMaterialLine);
}

bool CLineInitHooks::InitNewMachineLine(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    EXP_MACHINE2 machine;
    std::memset(&machine, 0, sizeof machine);
    if (IsOptionOn(master, Property::ChooseMachine) && Facade().ReplaceMachine) {
        BASE_MACHINE chosen{};
        FillPriceLevel(master, chosen);
        if (Facade().ReplaceMachine(&chosen))
            TakeChosenMachine(master, line, chosen, machine);
    }
    machine.dblMachLabourCost = 1.0;
    return FinishStandAloneLine(master, line, machine, true, &CExpenseMaster::SetupMachineLine);
}

bool CLineInitHooks::InitNewTransportLine(IFormLine* line)
{
    return InitTransport(MasterOf(*this), line, false);
}

bool CLineInitHooks::InitNewTransportLine2(IFormLine* line)
{
    return InitTransport(MasterOf(*this), line, true);
}

bool CLineInitHooks::InitNewLoadUnloadLine(IFormLine* line)
{
    return InitLoadUnload(MasterOf(*this), line, false);
}

bool CLineInitHooks::InitNewLoadUnloadLine2(IFormLine* line)
{
    return InitLoadUnload(MasterOf(*this), line, true);
}

bool CLineInitHooks::FillResourceLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillMaterialResource(MasterOf(*this), line, request, false);
}

bool CLineInitHooks::FillResourceBackLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillMaterialResource(MasterOf(*this), line, request, true);
}

bool CLineInitHooks::FillMachineResourceLineFromBase(IFormLine* line, const BASE_POSITION* given)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !given || !Facade().ChooseMachine)
        return false;
    BASE_POSITION request = PrepareRequest(master, *given, 1);
    const ComPtr<IFormLine> rate = RateAbove(master, line);
    if (!rate)
        return false;
    EXPENSE_MACHINE machine;
    std::memset(&machine, 0, sizeof machine);
    BASE_MACHINE chosen{};
    if (!Facade().ChooseMachine(&request, &chosen))
        return false;
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    ConvertBaseMachineToResource(chosen, machine, false);
    machine.iOldDBID = -line->GetLineID();
    machine.iPos = 0;
    return FinishResourceLine(master, line, rate.Get(), machine, &CExpenseMaster::SetupMachineResourceLine);
}

bool CLineInitHooks::FillLabourResourceLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillLabourResource(MasterOf(*this), line, request, false);
}

bool CLineInitHooks::FillMachinistLabourResourceLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillLabourResource(MasterOf(*this), line, request, true);
}

bool CLineInitHooks::FillMaterialLineFromBase(IFormLine* line, const BASE_POSITION* given)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !given || !Facade().ChooseMaterial)
        return false;
    BASE_POSITION request = PrepareRequest(master, *given, 1);
    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    BASE_MATERIAL chosen{};
    if (!Facade().ChooseMaterial(&request, &chosen))
        return false;
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    ConvertBaseMaterialToResource(chosen, material, false);
    material.iOldDBID = -line->GetLineID();
    material.dblRate = 1.0;
    material.liExpenceLineID = kNoRate;
    master.CheckResourceMarks(&material, chosen.wcBaseCode);
    return FinishStandAloneLine(master, line, material, true, &CExpenseMaster::SetupMaterialLine);
}

bool CLineInitHooks::FillMachineLineFromBase(IFormLine* line, const BASE_POSITION* given)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !given || !Facade().ChooseMachine)
        return false;
    BASE_POSITION request = PrepareRequest(master, *given, 1);
    EXP_MACHINE2 machine;
    std::memset(&machine, 0, sizeof machine);
    BASE_MACHINE chosen{};
    if (!Facade().ChooseMachine(&request, &chosen))
        return false;
    TakeChosenMachine(master, line, chosen, machine);
    machine.dblMachLabourCost = 1.0;
    return FinishStandAloneLine(master, line, machine, true, &CExpenseMaster::SetupMachineLine);
}

bool CLineInitHooks::FillTransportLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillTransport(MasterOf(*this), line, request, false);
}

bool CLineInitHooks::FillTransportLine2FromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillTransport(MasterOf(*this), line, request, true);
}

bool CLineInitHooks::FillLoadUnloadLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillLoadUnload(MasterOf(*this), line, request, false);
}

bool CLineInitHooks::FillLoadUnloadLine2FromBase(IFormLine* line, const BASE_POSITION* request)
{
    return FillLoadUnload(MasterOf(*this), line, request, true);
}

bool CLineInitHooks::FillMaterialLineFromCode(IFormLine* line, const wchar_t* code, int32_t month,
                                              int32_t year, const wchar_t* baseName, const wchar_t* caption)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !baseName || !caption)
        return false;
    EXP_MATERIAL2* current = MaterialLineRecord(line);
    if (!current)
        return false;
    const std::wstring currentCode = Trim(TextOf(current->wcCode));
    const std::wstring newCode = TypedMaterialCode(code);
    if (newCode == currentCode)
        return false;

    if (newCode.empty()) {
        SetLineBaseCode(line, "");
        EXP_MATERIAL2 empty;
        std::memset(&empty, 0, sizeof empty);
        SetResourceRecord(line, &empty, sizeof empty);
        line->SetDefiner(0);
        if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
            jobKinds->SetIndexingJobKind(nullptr);
            jobKinds->SetIndirectJobKind(nullptr);
        }
        master.SetupMaterialLine(line);
        return true;
    }

    // Without the lookup the code cannot be checked: the line stays as it is.
    if (!Facade().FindMaterialCostEx)
        return false;
    const CWaitCursor wait;
    BASE_MATERIAL query{};
    CopyText(query.wcCode, newCode);
    CopyText(query.wcBaseCode, WideView(caption));
    query.iYear = year;
    query.iMonth = month;
    CopyText(query.wcFormText, WideView(baseName));
    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    const bool found = FindMaterialRecordByCode(&query) != 0;
    if (found) {
        SetLineBaseCode(line, ToAnsi(TextOf(query.wcBaseCode)));
        ConvertBaseMaterialToResource(query, material, false);
    } else {
        SetLineBaseCode(line, "");
        CopyText(material.wcCode, newCode);
    }
    // The quantity is the estimator's, whatever the base knows of the code.
    material.dblQuantity = current->dblQuantity;
    material.fUsed = current->fUsed;
    material.iOldDBID = current->iOldDBID;
    material.dblRate = 1.0;
    material.liExpenceLineID = kNoRate;
    if (found) {
        master.CheckResourceMarks(&material, query.wcBaseCode);
    } else if (material.fUsed == UM_UNUSED_BASE) {
        material.fUsed = UM_UNUSED;
    } else if (material.fUsed == UM_EQUIPMENT_BASE) {
        material.fUsed = UM_EQUIPMENT;
    }
    *current = material;
    master.SetupMaterialLine(line);
    return true;
}

bool CLineInitHooks::FillMaterialLineFromText(IFormLine* line, const wchar_t* code)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line)
        return false;
    bool basePrices = false;
    if (const EXP_MATERIAL2* material = MaterialLineRecord(line))
        basePrices = material->fUsed == UM_UNUSED_BASE || material->fUsed == UM_BACK ||
                     material->fUsed == UM_EQUIPMENT_BASE;
    IHostForm* form = master.GetFormA();
    const auto [month, year] = GetFormPropertyMonthYearOr(
        form, basePrices ? FormProperty::BaseDate : FormProperty::PriceDate, kDefaultPriceDate);
    const std::wstring caption = ToWide(
        GetFormPropertyText(form, basePrices ? FormProperty::BasePriceBase : FormProperty::CurrentPriceBase));
    const std::wstring baseName = ToWide(GetFormPropertyText(form, FormProperty::PriceZone));
    return FillMaterialLineFromCode(line, code, month, year, baseName.c_str(), caption.c_str());
}
