#include "damage/sample_table.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "damage/estimate_session.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/mtsn_interface.h"
#include "master/mtsn/mtsn_line_types.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/support/special_line_resources.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace damage {

namespace {

using namespace devhost::sample;

ComPtr<IFormLine> Insert(EstimateSession& session, int32_t kind, int32_t variant = 0,
                         int32_t base = kLineTypeBase, int32_t before = -1)
{
    return session.Form().InsertLine(session.Table(), before, {base + kind, 0, variant});
}

void AddCoefficient(IFormLine* line, int32_t type, double salaryFactor)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dblSal = salaryFactor;
    if (const ComPtr<ICoefficient> coefficients = QueryCoefficientList(line))
        coefficients->AddFactor(&factor);
}

/// The lines after the rates: a material, a machine of the kind given, transport, loading and unloading,
/// returns, a text, an empty line, an additional sum, the winter and tightness coefficients and a total.
void InsertFreeLines(EstimateSession& session, int32_t base, int32_t machineKind)
{
    const ComPtr<IFormLine> material = Insert(session, LT_MATERIAL, 0, base);
    session.Form().WriteField(*material.Get(), LineField::Name, L"Песок");
    Insert(session, machineKind, 0, base);
    Insert(session, LT_TRANSPORT, 0, base);
    Insert(session, LT_LOAD_UNLOAD, 0, base);
    Insert(session, LT_LOAD_UNLOAD, 1, base);
    Insert(session, LT_BACK_TOTAL, 0, base);
    const ComPtr<IFormLine> text = Insert(session, LT_TEXT, 0, base);
    SetLinePropertyText(text.Get(), LineField::Caption, L"Примечание к разделу");
    Insert(session, LT_EMPTY, 0, base);
    Insert(session, LT_ADDITIONAL_SUM, 0, base);
    const ComPtr<IFormLine> winter = Insert(session, LT_FACTOR, 0, base);
    AddCoefficient(winter.Get(), SI_WINTER, 1.02);
    const ComPtr<IFormLine> tightness = Insert(session, LT_FACTOR, 1, base);
    AddCoefficient(tightness.Get(), SI_TIGHTNESS, 1.1);
    Insert(session, LT_TOTAL, 0, base);
}

void FillTable(EstimateSession& session, devhost::ReferenceServer& server)
{
    devhost::Form& form = session.Form();
    // With resource lines, the materials of the rates show as lines of their own.
    SetMasterPropertyInt(&session.Table(), Property::AddWithUnusedMaterials, 1);
    Insert(session, LT_TABLE_HEADER);
    Insert(session, LT_TABLE_SUBHEADER);
    Insert(session, LT_SECTION);

    server.script.chosenRates = {{kExcavation, kBackfill}};
    const ComPtr<IFormLine> backfill = Insert(session, LT_EXPENSE);
    form.WriteField(*backfill.Get(), LineField::Quantity, L"2,5");
    AddCoefficient(backfill.Get(), SI_USER_DEFINED, 1.15);
    const ComPtr<IFormLine> empty = Insert(session, LT_EXPENSE, 2);
    form.WriteField(*empty.Get(), LineField::Name, L"Расценка без базы");

    InsertFreeLines(session, kLineTypeBase, LT_MACHINE);

    server.script.chosenRates = {{kExcavation}};
    Insert(session, LT_EXPENSE);
    Insert(session, LT_TOTAL);
    session.Table().Recalculate();
}

/// The MTSN lines of `FillMtsnTable`.
ComPtr<IFormLine> InsertMtsn(EstimateSession& session, int32_t kind, int32_t variant = 0, int32_t before = -1)
{
    return Insert(session, kind, variant, kMtsnLineTypeBase, before);
}

/// The id of the line `offset` lines after `line`.
int32_t IdAfter(EstimateSession& session, IFormLine* line, size_t offset)
{
    const std::vector<int32_t> ids = session.LineIds();
    const auto at = std::ranges::find(ids, line->GetLineID());
    return static_cast<size_t>(ids.end() - at) > offset ? at[static_cast<ptrdiff_t>(offset)] : -1;
}

/// The id of the first MTSN line of that kind from the line `from` on (-1: the first line); -1: none.
int32_t IdOfKind(EstimateSession& session, int32_t kind, int32_t from = -1)
{
    const std::vector<int32_t> ids = session.LineIds();
    for (auto at = from == -1 ? ids.begin() : std::ranges::find(ids, from); at != ids.end(); ++at) {
        ComPtr<IFormLine> after;
        ThrowIfFailed(session.Table().GetLine(*at, after.Put()));
        if (GetLineType(after.Get()) == kMtsnLineTypeBase + kind)
            return *at;
    }
    return -1;
}

/// A coefficient of one of the groups of an MTSN rate, by the group's name.
EXPENSE_FACTOR GroupFactor(const wchar_t* name, double salaryFactor)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    CopyText(factor.wcName, WideView(name));
    factor.dblSal = salaryFactor;
    return factor;
}

/// What the user types into a rate: its quantity and its unit costs.
struct TypedRate
{
    double quantity;
    double salary;
    double machines;
    double materials;
};

/// An MTSN rate of that variant, typed in.
ComPtr<IFormLine> InsertTypedRate(EstimateSession& session, int32_t variant, const wchar_t* name,
                                  const TypedRate& typed)
{
    const ComPtr<IFormLine> rate = InsertMtsn(session, LT_EXPENSE, variant);
    if (SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get())) {
        CopyText(record->wcName, WideView(name));
        record->dblQuantity = typed.quantity;
        record->dblSalary = typed.salary;
        record->dblMachines = typed.machines;
        record->dblMaterials = typed.materials;
    }
    return rate;
}

/// The rates of an MTSN table and the lines under them, before the lines that follow the rates.
void FillMtsnRates(EstimateSession& session, devhost::ReferenceServer& server)
{
    SetMasterPropertyInt(&session.Table(), Property::AddWithUnusedMaterials, 1);
    InsertMtsn(session, LT_TABLE_HEADER);
    InsertMtsn(session, LT_TABLE_SUBHEADER);
    InsertMtsn(session, LT_SECTION);

    // The cells of an MTSN line show nothing of its records, so the user's entries are written into them.
    // A rate from the base, with its rows and a coefficient of one of its groups.
    server.script.chosenRates = {{kExcavation}};
    const ComPtr<IFormLine> excavation = InsertMtsn(session, LT_EXPENSE);
    if (SINGLE_EXPENSE* record = GetLineExpenseRecord(excavation.Get()))
        record->dblQuantity = 2.5;
    const std::vector<EXPENSE_FACTOR> factors = {GroupFactor(L"Коэффициенты пересчета", 1.15)};
    if (const auto groups = QueryAs<IExpenseMasterMTSN>(&session.Table()))
        groups->ApplyLineFactors(&factors, excavation.Get());

    // A rate typed in, with a material under its materials component and a returned material after it.
    const ComPtr<IFormLine> typed = InsertTypedRate(session, 2, L"Расценка без базы", {3.0, 10.0, 0.0, 4.0});
    const ComPtr<IFormLine> water = InsertMtsn(session, LT_RESOURCE, 0, IdAfter(session, typed.Get(), 5));
    if (EXP_MATERIAL* material = FindExpMaterial(water.Get())) {
        CopyText(material->wcCode, WideView(L"101-0001"));
        CopyText(material->wcName, WideView(L"Вода"));
        material->dblQuantity = 0.5;
    }
    const ComPtr<IFormLine> returned =
        InsertMtsn(session, LT_RESOURCE_BACK, 0, IdAfter(session, water.Get(), 1));
    if (EXP_MATERIAL* material = FindExpMaterial(returned.Get()))
        CopyText(material->wcCode, WideView(L"101-0782"));
}

void FillMtsnTable(EstimateSession& session, devhost::ReferenceServer& server)
{
    FillMtsnRates(session, server);
    // The MTSN table's machine line is of the kind that holds the machines of a rate elsewhere.
    InsertFreeLines(session, kMtsnLineTypeBase, LT_MACHINE_RESOURCE);
    session.Table().Recalculate();
}

/// The MTSN table's lines, with a rate of each of the two variants that only the regional table has, the last
/// one with its labour and the eight special lines, which take their figures from the rate above them.
void FillRegionalTable(EstimateSession& session, devhost::ReferenceServer& server)
{
    FillMtsnRates(session, server);
    // A rate of variant 3 keeps what the host gave it, which is no record here.
    InsertMtsn(session, LT_EXPENSE, 3);
    const ComPtr<IFormLine> labour =
        InsertTypedRate(session, 4, L"Расценка с трудозатратами", {2.0, 120.0, 45.0, 0.0});
    // A special line shows a resource of its rate and stands in the rate's block, before its total: without
    // either, the recalculation takes it away.
    ThrowIfFailed(AddSpecialLineResources(labour.Get()));
    const int32_t total = IdOfKind(session, LT_EXP_TOTAL, labour->GetLineID());
    for (int32_t kind = LT_SALARY_UNIVERSAL; kind <= LT_OTHERS; ++kind)
        InsertMtsn(session, kind, 0, total);
    InsertFreeLines(session, kMtsnLineTypeBase, LT_MACHINE_RESOURCE);
    session.Table().Recalculate();
    for (int32_t kind = LT_SALARY_UNIVERSAL; kind <= LT_OTHERS; ++kind)
        if (IdOfKind(session, kind) == -1)
            throw ECOMError(E_FAIL, L"the recalculation took a special line of the regional table away");
}

} // namespace

SavedTable SaveTable(EstimateSession& session)
{
    SavedTable saved;
    const devhost::CompoundFile own;
    const devhost::CompoundFile table;
    if (!devhost::Form::SaveMaster(session.Table(), own.Get(), table.Get()))
        throw ECOMError(STG_E_WRITEFAULT);
    saved.own = devhost::MemoryStorage::CopyOf(own.Get()).Streams();
    saved.table = devhost::MemoryStorage::CopyOf(table.Get()).Streams();
    saved.ids = session.LineIds();
    saved.xml = session.ExportXml();
    return saved;
}

devhost::CompoundFile CompoundFileOf(const Streams& streams)
{
    devhost::MemoryStorage storage;
    for (const auto& [path, bytes] : streams)
        storage.Put(path, bytes);
    return devhost::CompoundFile::CopyOf(storage.Get());
}

SavedTable BuildSampleTable(devhost::ReferenceServer& server)
{
    EstimateSession session;
    session.NewTable();
    FillTable(session, server);
    return SaveTable(session);
}

SavedTable BuildMtsnTable(devhost::ReferenceServer& server)
{
    EstimateSession session(kMtsnLineTypeBase);
    session.NewTable();
    FillMtsnTable(session, server);
    return SaveTable(session);
}

SavedTable BuildRegionalTable(devhost::ReferenceServer& server)
{
    EstimateSession session(kMtsnLineTypeBase);
    session.NewTable();
    FillRegionalTable(session, server);
    return SaveTable(session);
}

} // namespace damage
