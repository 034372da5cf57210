#include "bench/table_family.h"

#include "bench/bench_host.h"
#include "host/line_kinds.h"
#include "master/expense/master_object.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_line_types.h"
#include "platform/com_object.h"
#include "tests/support/regional_master.h"

#include <stdexcept>
#include <string>

namespace bench {
namespace {

template <class Master>
ComPtr<IUnknown> NewMaster()
{
    return QueryAs<IUnknown>(static_cast<CQVKMaster*>(MakeCom<CMasterObject<Master>>().Get()));
}

} // namespace

const std::vector<TableFamily>& TableFamilies()
{
    static const std::vector<TableFamily> families = {
        {"mtsn", kMtsnLineTypeBase, &NewMaster<CExpenseMasterMTSNNew>},
        {"regional", kMtsnLineTypeBase, &NewMaster<CTestRegionalMaster>},
    };
    return families;
}

FamilyTable::FamilyTable(const TableFamily& family) : m_family(family)
{
    BenchHost::Get();
}

void FamilyTable::New()
{
    m_table = &m_document->Form().AddMaster(m_family.newMaster().Get());
    m_table->InitNew();
}

void FamilyTable::Open(IStorage* own, IStorage* table)
{
    if (!m_document->Form().OpenMaster(m_family.newMaster().Get(), own, table))
        throw std::runtime_error(std::string(m_family.name) + ": the host could not open the table");
    m_table = &m_document->Form().Master(0);
}

size_t FamilyTable::LineCount() const
{
    ComPtr<IEnumLines> lines;
    ThrowIfFailed(m_table->GetLines(lines.Put()));
    return static_cast<size_t>(lines->GetCount());
}

void FamilyTable::InsertRates(int rates)
{
    devhost::ReferenceServer& server = BenchHost::Get().Server();
    m_table->SetCalcSuspended(true);
    for (int index = 0; index < rates; ++index) {
        server.script.chosenRates.push_back({RateCode(index)});
        m_document->Form().InsertLine(*m_table, -1, {m_family.lineTypeBase + LT_EXPENSE, 0, 0});
    }
    server.ClearCalls();
    m_table->SetCalcSuspended(false);
}

std::pair<devhost::MemoryStorage, devhost::MemoryStorage> FamilyTable::Save() const
{
    std::pair<devhost::MemoryStorage, devhost::MemoryStorage> saved;
    if (!devhost::Form::SaveMaster(*m_table, saved.first.Get(), saved.second.Get()))
        throw std::runtime_error("the host could not save the table");
    return saved;
}

void RequireRows(const TableFamily& family, const FamilyTable& table, int rates)
{
    if (table.LineCount() <= 2 * static_cast<size_t>(rates))
        throw std::runtime_error(std::string(family.name) + ": " + std::to_string(rates) + " rates gave " +
                                 std::to_string(table.LineCount()) + " lines");
}

SavedTable SaveFamilyTable(const TableFamily& family, int rates)
{
    SavedTable saved;
    size_t lines = 0;
    {
        FamilyTable built(family);
        built.New();
        built.InsertRates(rates);
        RequireRows(family, built, rates);
        lines = built.LineCount();
        auto [own, table] = built.Save();
        saved = {std::move(own), std::move(table)};
    }
    FamilyTable opened(family);
    opened.Open(saved.own.Clone().Get(), saved.table.Clone().Get());
    if (opened.LineCount() != lines)
        throw std::runtime_error(std::string(family.name) + ": the table opened with " +
                                 std::to_string(opened.LineCount()) + " lines of " + std::to_string(lines));
    return saved;
}

std::unique_ptr<FamilyTable> OpenFamilyTable(const TableFamily& family, int rates)
{
    const SavedTable& saved = BenchHost::Get().Saved(rates, &family);
    auto table = std::make_unique<FamilyTable>(family);
    table->Open(saved.own.Clone().Get(), saved.table.Clone().Get());
    RequireRows(family, *table, rates);
    return table;
}

} // namespace bench
