// The coefficients of a line condensed to one text: per cost component the product of its multipliers.

#include "common/text.h"
#include "host/host_line.h"
#include "master/expense/expense_master.h"

#include <cstring>

namespace {

/// A product as text: "1.15*1.2".
void Append(std::string& product, double value)
{
    product += StrFormat(product.empty() ? "%lg" : "*%lg", value);
}

} // namespace

std::string CJobKindHooks::FormatFactorText(IFormLine* line)
{
    std::string text;
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    if (!list)
        return text;
    std::string wages, machines, machinistWages, materials, labour, machinistLabour, general, regional;
    const int32_t count = list->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor;
        std::memset(&factor, 0, sizeof factor);
        factor.cbSize = sizeof(EXPENSE_FACTOR);
        factor.dwFlags = LF_COMPONENT;
        // A coefficient that cannot be read names no multiplier; it must not print as one of zeros.
        if (FAILED(list->ReadFactor(index, &factor)))
            continue;
        if (factor.iType == SI_NONE || factor.iType == SI_TIGHTNESS) {
            if (factor.fSingle == 1)
                Append(general, factor.dblDir);
            else {
                Append(wages, factor.dblSal);
                Append(machines, factor.dblMach);
                Append(machinistWages, factor.dblMachSal);
                Append(labour, factor.dblLC);
                Append(machinistLabour, factor.dblMachLC);
                if (factor.iType == SI_NONE)
                    Append(materials, factor.dblMat);
            }
        } else if (factor.iType == SI_REGIONAL) {
            Append(wages, factor.dblDir);
            Append(machinistWages, factor.dblDir);
            Append(regional, factor.dblDir);
        } else
            return text;

        const char* w = wages.c_str();
        const char* m = machines.c_str();
        const char* s = machinistWages.c_str();
        const char* t = materials.c_str();
        const char* l = labour.c_str();
        const char* ml = machinistLabour.c_str();
        const char* k = general.c_str();
        const char* r = regional.c_str();
        if (!general.empty() && !wages.empty() && !materials.empty())
            text = StrFormat("Kзпл=%s;Kмаш=%s;Kзмш=%s;Kмат=%s;Kтзт=%s;Kтзм=%s;K=%s;", w, m, s, t, l, ml, k);
        if (general.empty() && !wages.empty() && !materials.empty())
            text = StrFormat("Kзпл=%s;Kмаш=%s;Kзмш=%s;Kмат=%s;Kтзт=%s;Kтзм=%s;", w, m, s, t, l, ml);
        if (!general.empty() && !wages.empty() && materials.empty())
            text = StrFormat("Kзпл=%s;Kмаш=%s;Kзмш=%s;Kтзт=%s;Kтзм=%s;K=%s;", w, m, s, l, ml, k);
        if (general.empty() && !wages.empty() && materials.empty())
            text = StrFormat("Kзпл=%s;Kмаш=%s;Kзмш=%s;Kтзт=%s;Kтзм=%s;", w, m, s, l, ml);
        if (!general.empty() && wages.empty() && regional.empty())
            text = StrFormat("K=%s;", k);
        if (general.empty() && machines.empty() && !regional.empty())
            text = StrFormat("Kзпл=%s;Kзмш=%s;", r, r);
        if (!general.empty() && machines.empty() && !regional.empty())
            text = StrFormat("Kзпл=%s;Kзмш=%s;К=%s;", r, r, k);
    }
    return text;
}
