#include "master/zevu/norm_values.h"

#include "common/text.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "platform/com_ptr.h"

#include <cwchar>

bool SetNormValue(SINGLE_EXPENSE* rate, IFormLine* line, const wchar_t* name, double value)
{
    if (!rate || !line || WideView(name).empty())
        return false;
    const CountedArray<_EXTENDED_DATA> labour{rate->iLabourCount, rate->pLabourCosts};
    for (_EXTENDED_DATA& entry : labour)
        if (std::wcscoll(std::wstring(TextOf(entry.Labour.wcCode)).c_str(), name) == 0) {
            entry.Labour.dblCost = value;
            return true;
        }
    const ComPtr<IExpenseLineData> resources = QueryAs<IExpenseLineData>(line);
    if (!resources)
        return false;
    LabourCost entry{};
    CopyText(entry.wcCode, WideView(name));
    entry.dblCost = value;
    int32_t position = 0;
    resources->AddLabourCost(&entry, -1, &position);
    return true;
}

bool FitRateUnit(std::string& unit)
{
    if (unit.size() <= kRateUnitLimit)
        return false;
    unit.resize(kRateUnitLimit);
    return true;
}
