// The unit prices of a stored rate, rounded again when the master that wrote them kept them as plain numbers
// that the host does not take for a calculation.

#include "common/numbers.h"
#include "common/quellmark_client.h"
#include "common/text.h"
#include "host/host_services.h"
#include "host/line_records.h"
#include "master/recalc/calc_context.h"
#include "master/zevu/expense_master_pi.h"
#include "platform/automation.h"

namespace {

/// The unit price of a rate that an institute key stands for; null for other keys.
double* UnitPriceOf(SINGLE_EXPENSE& rate, int32_t key)
{
    switch (key) {
    case 1:
        return &rate.dblSalary;
    case 2:
        return &rate.dblMachines;
    case 3:
        return &rate.dblMaterials;
    case 10:
        return &rate.dblMachSalary;
    default:
        return nullptr;
    }
}

} // namespace

bool CExpenseMasterPI::ApplySourceInstituteText(IFormLine* line, int32_t key, std::string text, int32_t mode,
                                                int32_t digits, int32_t flags)
{
    if (!line || !ParseNumber(text.c_str()) || !(flags & Compatibility40Flag::PreparedUnitPrices))
        return false;
    ComPtr<IUnknown> context;
    ThrowIfFailed(GetCalcContext(*this, context.Put()));
    const auto expression = CreateHostObjectOrThrow<IExpressionParser>(CLSID_ExpressionParser);
    expression->SetCalcContext(context.Get());
    const Bstr normalised(WithDecimalPoint(ToWide(text)));
    if (expression->SetText(normalised.Get()) != S_OK || SUCCEEDED(expression->Evaluate()))
        return false;
    _EXTENDED_DATA* data = line->GetData();
    if (mode != 1 || digits < 0 || !data || data->iType != RecordType::Expense)
        return false;
    double* price = UnitPriceOf(data->Expense, key);
    if (!price)
        return false;
    *price = RoundValue(*price, digits);
    return true;
}
