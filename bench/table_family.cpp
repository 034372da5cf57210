#include "bench/table_family.h"

#include "bench/bench_host.h"
#include "host/line_kinds.h"
#include "master/expense/master_object.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_line_types.h"
#include "platform/com_object.h"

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
    };
    return families;
}

FamilyTable::FamilyTable(const TableFamily& family) : m_family(family)
{
    BenchHost::Get();
    m_table = &m_document->Form().AddMaster(family.newMaster().Get());
    m_table->InitNew();
}

FamilyTable::FamilyTable(const TableFamily& family, IStorage* own, IStorage* table) : m_family(family)
{
    BenchHost::Get();
    if (!m_document->Form().OpenMaster(family.newMaster().Get(), own, table))
        throw std::runtime_error("the host could not open the table");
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

} // namespace bench
