#include "master/rates/rate_reload_holder.h"

#include "common/text.h"
#include "host/host_line.h"
#include "host/master_protocol.h"

void CExpenseReloadHolder::Load(CQVKMaster* master, const _EXTENDED_DATA* data, const std::string& lookupText,
                                const std::string& baseCode)
{
    Release();
    // A rate without a code would have the user pick one.
    if (!data || data->iType != RecordType::Expense || !data->Expense.wcCode[0])
        return;
    const SINGLE_EXPENSE& rate = data->Expense;
    m_quantity = rate.dblQuantity;
    m_marker = rate.wcIDFlag;
    m_identity = rate.guidID;
    m_loader = std::make_unique<CExpensesLoader>(CExpensesLoaderOptions{
        .m_pMaster = master,
        // A price insertion: the resources are priced anew.
        .m_bResourceChangeMode = true,
        .m_strLookupText = ToWide(lookupText),
        .m_strBaseCode = ToWide(baseCode),
        .m_strCode = std::wstring(TextOf(rate.wcCode)),
    });
}

_EXTENDED_DATA* CExpenseReloadHolder::LastRecord() const
{
    _EXTENDED_DATA* record = m_loader ? m_loader->LastRecord() : nullptr;
    if (!record || record->iType != RecordType::Expense)
        return nullptr;
    record->Expense.dblQuantity = m_quantity;
    record->Expense.wcIDFlag = m_marker;
    record->Expense.guidID = m_identity;
    return record;
}

void CExpenseReloadHolder::Release()
{
    m_loader.reset();
}
