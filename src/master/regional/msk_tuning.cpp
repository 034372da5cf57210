// The tuning of a regional table's lines: a priced line starts again from quantity 0 and is set up anew.

#include "common/host_records.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"

namespace {

/// The line's record of `size` bytes as its first block, when the line holds it.
template <class Record>
Record* FirstBlock(IFormLine* line)
{
    return static_cast<Record*>(LineBlockOfSize(line, LineBlock::Record, sizeof(Record)));
}

} // namespace

HRESULT CExpenseMasterMsk::TuneLine(int32_t lineId)
{
    const auto entry = Lines().Find(lineId);
    if (entry == Lines().end())
        return E_FAIL;
    if (const SetupLineStep tune = LineKindRowOf(*this, entry->line.Get()).rateRow.tune)
        (this->*tune)(entry->line.Get());
    return S_OK;
}

HRESULT CExpenseMasterMsk::TuneAllLines()
{
    for (const LineEntry& entry : Lines()) {
        const RateRowSteps& row = LineKindRowOf(*this, entry.line.Get()).rateRow;
        if (row.tune && row.tunedWithAll)
            (this->*row.tune)(entry.line.Get());
    }
    return S_OK;
}

bool CExpenseMasterMsk::TuneExpenseLine(IFormLine* line)
{
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        return false;
    rate->dblQuantity = 0.0;
    return SetupExpenseLine(line);
}

bool CExpenseMasterMsk::TuneMaterialLine(IFormLine* line)
{
    EXP_MATERIAL2* material = FirstBlock<EXP_MATERIAL2>(line);
    if (!material || !FindComponentDataSecond(line))
        return false;
    material->dblQuantity = 0.0;
    return SetupMaterialLine(line);
}

bool CExpenseMasterMsk::TuneMachineLine(IFormLine* line)
{
    EXP_MACHINE2* machine = FirstBlock<EXP_MACHINE2>(line);
    if (!machine)
        return false;
    machine->dblQuantity = 0.0;
    return SetupMachineLine(line);
}

bool CExpenseMasterMsk::TuneTransportLine(IFormLine* line)
{
    EXP_MATERIAL2* transport = FirstBlock<EXP_MATERIAL2>(line);
    if (!transport)
        return false;
    transport->dblQuantity = 0.0;
    return SetupTransportLine(line);
}

bool CExpenseMasterMsk::TuneLoadingLine(IFormLine* line)
{
    EXP_MATERIAL2* loading = FirstBlock<EXP_MATERIAL2>(line);
    if (!loading)
        return false;
    loading->dblQuantity = 0.0;
    return SetupLoadingLine(line);
}
