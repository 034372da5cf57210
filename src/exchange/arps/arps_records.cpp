#include "exchange/arps/arps_records.h"

#include "common/host_text.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "platform/com_error.h"

BSTR MakeExchangeString(WideView text)
{
    BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!made)
        throw EMemory();
    return made;
}

void OwnedPosition::SetTexts(WideView code, WideView unit, WideView name)
{
    ReleaseExchangeRecord(record);
    record.bstrCode = MakeExchangeString(code);
    record.bstrUnit = MakeExchangeString(unit);
    record.bstrName = MakeExchangeString(name);
}

void OwnedResource::SetTexts(WideView code, WideView unit, WideView name)
{
    ReleaseExchangeRecord(record);
    record.bstrCode = MakeExchangeString(code);
    record.bstrUnit = MakeExchangeString(unit);
    record.bstrName = MakeExchangeString(name);
}

void OwnedFactorRow::SetTexts(WideView name, WideView reason)
{
    ReleaseExchangeRecord(record);
    record.bstrName = MakeExchangeString(name);
    record.bstrReason = MakeExchangeString(reason);
}

void OwnedSection::SetName(WideView name)
{
    ReleaseExchangeRecord(record);
    record.bstrName = MakeExchangeString(name);
}

int32_t ExchangedDefiner(IFormLine* line)
{
    int32_t definer = 0;
    if (line)
        line->GetDefiner(&definer);
    return definer == 0 ? -1 : definer;
}

std::wstring SectionNameOf(CExpenseMaster& master)
{
    IHostForm* form = master.GetForm();
    ComPtr<IHostSection> section;
    if (!form || FAILED(form->GetFormSection(master.GetSection(), section.Put())) || !section)
        return {};
    return ToWide(HostTextA(section.Get()));
}

int32_t FindImportInsertionPoint(CExpenseMaster& master)
{
    // The imported positions go first in the body of the table, which begins after its sub-header.
    bool afterSubheader = false;
    for (const LineEntry& entry : master.Lines()) {
        if (LineKindOf(master, entry.line.Get()) == LT_TABLE_SUBHEADER)
            afterSubheader = true;
        else if (afterSubheader)
            return entry.id;
    }
    return -1;
}
