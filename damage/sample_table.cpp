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

#include <cwchar>

namespace damage {

namespace {

using namespace devhost::sample;

ComPtr<IFormLine> Insert(EstimateSession& session, int32_t kind, int32_t variant = 0)
{
    return session.Form().InsertLine(session.Table(), -1, {kLineTypeBase + kind, 0, variant});
}

void AddCoefficient(IFormLine* line, int32_t type, double salaryFactor)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dblSal = salaryFactor;
    if (const ComPtr<ICoefficient> coefficients = QueryCoefficientList(line))
        coefficients->AddFactor(&factor);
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

    const ComPtr<IFormLine> material = Insert(session, LT_MATERIAL);
    form.WriteField(*material.Get(), LineField::Name, L"Песок");
    Insert(session, LT_MACHINE);
    Insert(session, LT_TRANSPORT);
    Insert(session, LT_LOAD_UNLOAD, 0);
    Insert(session, LT_LOAD_UNLOAD, 1);
    Insert(session, LT_BACK_TOTAL);
    const ComPtr<IFormLine> text = Insert(session, LT_TEXT);
    SetLinePropertyText(text.Get(), LineField::Caption, L"Примечание к разделу");
    Insert(session, LT_EMPTY);
    Insert(session, LT_ADDITIONAL_SUM);
    const ComPtr<IFormLine> winter = Insert(session, LT_FACTOR);
    AddCoefficient(winter.Get(), SI_WINTER, 1.02);
    const ComPtr<IFormLine> tightness = Insert(session, LT_FACTOR, 1);
    AddCoefficient(tightness.Get(), SI_TIGHTNESS, 1.1);
    Insert(session, LT_TOTAL);

    server.script.chosenRates = {{kExcavation}};
    Insert(session, LT_EXPENSE);
    Insert(session, LT_TOTAL);
    session.Table().Recalculate();
}

} // namespace

SavedTable BuildSampleTable(devhost::ReferenceServer& server)
{
    EstimateSession session;
    session.NewTable();
    FillTable(session, server);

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

} // namespace damage
