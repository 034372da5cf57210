#include "master/testregime/line_dumps.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_records.h"
#include "master/testregime/block_trace.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "master/testregime/test_regime.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"

namespace {

/// Which record a line of the kind holds, and so what its dump can show.
enum class RecordShape
{
    None,
    Rate,
    Material,
    Machine,
    Labour,
};

/// The kinds of the loading line and of the unloading line, which share one line type.
constexpr int32_t kLoadingKind = LT_LOAD_UNLOAD;
constexpr int32_t kUnloadingKind = -LT_LOAD_UNLOAD;

/// What a master class shows of a line after its record; null: nothing.
using DetailsDump = bool (CConstantHooks::*)(IFormLine*);

/// The dumps of one line kind, in the order in which they are written: the record and its details when
/// `recordBit` is set, the coefficients when `factorsBit` is, then the job kinds with `LineDump::JobKinds`
/// when `jobKinds`.
struct KindDump
{
    int32_t kind;
    RecordShape shape;
    const wchar_t* label;
    int32_t recordBit;
    int32_t factorsBit;
    bool jobKinds;
    DetailsDump details = nullptr;
};

constexpr KindDump kKindDumps[] = {
    {LT_EXPENSE, RecordShape::Rate, L"Расценка", LineDump::Lines, LineDump::RateFactors, true},
    {LT_MATERIAL, RecordShape::Material, L"Материал", LineDump::Lines, 0, true,
     &CConstantHooks::DumpMaterialLineDetails},
    {LT_MACHINE, RecordShape::Machine, L"Машина", LineDump::Lines, 0, true,
     &CConstantHooks::DumpMachineLineDetails},
    {LT_TRANSPORT, RecordShape::Material, L"Перевозка", LineDump::Lines, 0, true},
    {kLoadingKind, RecordShape::Material, L"Погрузка", LineDump::Lines, 0, true},
    {kUnloadingKind, RecordShape::Material, L"Разгрузка", LineDump::Lines, 0, true},
    {LT_MACHINE_RESOURCE, RecordShape::Machine, L"Машина расценки", LineDump::MachineResources, 0, false,
     &CConstantHooks::DumpMachineResourceDetails},
    {LT_RESOURCE, RecordShape::Material, L"Материал расценки", LineDump::MaterialResources, 0, false,
     &CConstantHooks::DumpMaterialResourceDetails},
    {LT_RESOURCE_BACK, RecordShape::Material, L"Возвратный материал расценки", LineDump::MaterialResources, 0,
     false, &CConstantHooks::DumpReturnMaterialResourceDetails},
    {LT_LABOUR_RESOURCE, RecordShape::Labour, L"Затраты труда рабочих", LineDump::LabourResources, 0, false,
     &CConstantHooks::DumpLabourResourceDetails},
    {LT_MACHINIST_LABOUR_RESOURCE, RecordShape::Labour, L"Затраты труда машинистов",
     LineDump::LabourResources, 0, false},
    {25, RecordShape::None, L"Строка вида 25", LineDump::Kind25, 0, false},
    {26, RecordShape::None, L"Строка вида 26", LineDump::Kind26, LineDump::KindFactors, false},
    {27, RecordShape::None, L"Строка вида 27", LineDump::Kind27, LineDump::KindFactors, false},
    {29, RecordShape::None, L"Строка вида 29", LineDump::Kind29, LineDump::KindFactors, false},
};

ITestLog* LogOf(CExpenseMaster& master)
{
    return master.RecalcState().testLog.Get();
}

void Write(CExpenseMaster& master, const std::wstring& text)
{
    if (ITestLog* log = LogOf(master))
        log->WriteText(text.c_str());
}

/// The kind by which a line is dumped: transport and loading lines of the other numbering count as such,
/// and an unloading line is told from a loading one.
int32_t DumpKindOf(CExpenseMaster& master, IFormLine* line)
{
    const int32_t kind = DispatchKindOf(master, line);
    if (kind == LT_TRANSPORT_ALTERNATIVE)
        return LT_TRANSPORT;
    if (kind != LT_LOAD_UNLOAD && kind != LT_LOAD_UNLOAD_ALTERNATIVE)
        return kind;
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    return model && model->IsUnloadingLine(line) ? kUnloadingKind : kLoadingKind;
}

const KindDump* FindKindDump(int32_t kind)
{
    for (const KindDump& entry : kKindDumps)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

template <class Record>
std::wstring DescribeResource(const CResourceRecord& record)
{
    const Record* resource = record.As<Record>();
    if (!resource)
        return L": нет записи";
    return StrFormat(L": %s %s, цена %g", TextOf(resource->wcCode), TextOf(resource->wcName),
                     resource->dblPrice);
}

std::wstring DescribeRecord(IFormLine* line, RecordShape shape)
{
    if (shape == RecordShape::None)
        return {};
    if (shape == RecordShape::Rate) {
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
        if (!rate)
            return L": нет записи";
        return StrFormat(L": %s %s, количество %g, прямые затраты %g", TextOf(rate->wcCode),
                         TextOf(rate->wcName), rate->dblQuantity, rate->dblDirectTotal);
    }
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    const CResourceRecord record(data.Get());
    if (shape == RecordShape::Machine)
        return DescribeResource<EXPENSE_MACHINE>(record);
    if (shape == RecordShape::Labour)
        return DescribeResource<LabourCost>(record);
    return DescribeResource<EXPENSE_MATERIAL>(record);
}

void WriteRecord(CExpenseMaster& master, IFormLine* line, const KindDump& entry)
{
    Write(master,
          StrFormat(L"\n%s, строка %d", entry.label, line->GetLineID()) + DescribeRecord(line, entry.shape));
}

void DumpByKind(CExpenseMaster& master, IFormLine* line, void* target, int32_t options)
{
    // A master class whose rates have rows of their own dumps them itself.
    if (const LineDumpStep dump = master.LineKinds().Row(DispatchKindOf(master, line)).rateRow.dump) {
        (master.*dump)(line, options);
        return;
    }
    const KindDump* entry = FindKindDump(DumpKindOf(master, line));
    if (!entry)
        return;
    if (options & entry->recordBit) {
        WriteRecord(master, line, *entry);
        if (entry->details)
            (master.*entry->details)(line);
    }
    if (options & entry->factorsBit)
        DumpLineFactors(master, line, target);
    if (entry->jobKinds && (options & LineDump::JobKinds))
        DumpLineJobKind(master, line, target);
}

} // namespace

bool DumpLineFactors(CExpenseMaster& master, IFormLine* line, void* target)
{
    if (!LogOf(master) || !target)
        return false;
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    if (!list)
        return false;
    Write(master, L"\n\n ");
    const int32_t count = list->GetCount();
    Write(master, StrFormat(L"Число коэффициентов: %d", count));
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        list->GetFactor(i, &factor);
        DumpLine(master, factor, i, target);
    }
    Write(master, L"\n\n");
    return true;
}

bool DumpLinesData(CExpenseMaster& master, void* target, int32_t flags)
{
    ITestLog* log = LogOf(master);
    if (!log || !target)
        return false;
    const CBlockTrace block(true, log, master.FormatIdentity() + L" Отображение внутренних данных строк");
    const int32_t options = GetLineOptions(master);
    if (!(flags & kDumpLinesRequest) || options == 0)
        return false;
    if (options & LineDump::Lines)
        for (const LineEntry& entry : master.Lines())
            DumpByKind(master, entry.line.Get(), target, options);
    return true;
}

void DumpLine(CExpenseMaster& master, const EXPENSE_FACTOR& factor, int32_t index, void* target)
{
    if (!target)
        return;
    // The multipliers under their labels of the test regime; the eighth is never shown.
    Write(master, StrFormat(L"\n%d. Тип %d, флаги 0x%08X, %s %s: dir = %g, sal = %g, mach = %g, mat = %g, "
                            L"machsal = %g, lc = %g, machlc = %g",
                            index, factor.iType, factor.dwFlags, TextOf(factor.wcCode), TextOf(factor.wcName),
                            factor.dblDir, factor.dblSal, factor.dblMach, factor.dblMat, factor.dblMachSal,
                            factor.dblLC, factor.dblMachLC));
}

void DumpLineJobKind(CExpenseMaster& master, IFormLine* line, void* target)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data || !target)
        return;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    data->GetIndexingJobKind(&indexing);
    data->GetIndirectJobKind(&indirect);
    Write(master, StrFormat(L"\nВид работ для индексации: %d %s\nВид работ для НР и СП: %d %s", indexing.iID,
                            TextOf(indexing.wcName), indirect.iID, TextOf(indirect.wcName)));
}

bool DumpLineType(CExpenseMaster& master, IFormLine* line)
{
    if (!line || !LogOf(master))
        return false;
    const LINE_TYPE_KEY key = LineKeyOf(line);
    Write(master, StrFormat(L"\nТип строки: %d, вариант %d", key.iTypeID, key.iKey));
    return true;
}

bool DumpExpMaterial(CExpenseMaster& master, const EXP_MATERIAL* material)
{
    if (!material || !LogOf(master))
        return false;
    Write(master,
          StrFormat(L"Структура EXP_MATERIAL: %s %s, цена %f, строка расценки %d", TextOf(material->wcCode),
                    TextOf(material->wcName), material->dblPrice, material->liExpenceLineID));
    return true;
}
