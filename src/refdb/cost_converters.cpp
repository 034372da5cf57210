#include "refdb/cost_converters.h"

#include "common/numbers.h"
#include "common/text.h"

#include <cstring>

namespace {

template <class Source, class Target>
void CopyHead(const Source& source, Target& target, bool keepName)
{
    CopyText(target.wcCode, TextOf(source.wcCode));
    if (!keepName)
        CopyText(target.wcName, TextOf(source.wcName));
    CopyText(target.wcUnit, TextOf(source.wcUnit));
}

void ConvertLoadUnload(const BASE_LOADUNLOAD& source, EXPENSE_MATERIAL& target, bool keepName,
                       const char* work, double price, double rate)
{
    CopyText(target.wcCode, TextOf(source.wcCode));
    if (!keepName)
        CopyText(target.wcName, AnsiView(StrFormat(work, ToAnsi(source.wcName))));
    CopyText(target.wcUnit, TextOf(source.wcUnit));
    target.dblPrice = price;
    target.dblRate = rate;
}

} // namespace

void ConvertBaseMaterialToResource(const BASE_MATERIAL& source, EXPENSE_MATERIAL& target, bool keepName)
{
    CopyHead(source, target, keepName);
    target.dblPrice = source.dblPrice;
    target.dblRate = source.dblQuantity;
    target.dblBuyPrice = source.dblBuyPrice;
}

void ConvertBaseMachineToResource(const BASE_MACHINE& source, EXPENSE_MACHINE& target, bool keepName)
{
    CopyHead(source, target, keepName);
    target.dblPrice = source.dblPrice;
}

void ConvertBaseTransportToResource(const BASE_TRANSPORT& source, EXPENSE_MATERIAL& target, bool keepName)
{
    CopyHead(source, target, keepName);
    target.dblPrice = source.dblPrice;
    target.iPos = source.iPos;
}

void ConvertBaseLoadingToResource(const BASE_LOADUNLOAD& source, EXPENSE_MATERIAL& target, bool keepName)
{
    ConvertLoadUnload(source, target, keepName, "Погрузочные работы: %s", source.dblLoadPrice,
                      source.dblLoadRate);
}

void ConvertBaseUnloadingToResource(const BASE_LOADUNLOAD& source, EXPENSE_MATERIAL& target, bool keepName)
{
    ConvertLoadUnload(source, target, keepName, "Разгрузочные работы: %s", source.dblUnloadPrice,
                      source.dblUnloadRate);
}

void ConvertBaseLabourToResource(const BASE_LABOUR& source, LabourCost& target, bool keepName)
{
    CopyHead(source, target, keepName);
    target.dblPrice = source.dblPrice;
    target.dblCost = source.dblCost;
    target.dblAverageGrade = source.dblGrade;
}

BASE_MATERIAL& ConvertResourceToBaseMaterial(BASE_MATERIAL& target, const EXPENSE_MATERIAL& source,
                                             const SINGLE_EXPENSE* rate)
{
    std::memset(&target, 0, sizeof target);
    CopyText(target.wcCode, TextOf(source.wcCode));
    CopyText(target.wcName, TextOf(source.wcName));
    CopyText(target.wcUnit, TextOf(source.wcUnit));
    target.dblQuantity = source.dblRate;
    if (rate) {
        CopyText(target.wcRateCode, TextOf(rate->wcCode));
        CopyText(target.wcRateName, TextOf(rate->wcName));
    }
    return target;
}

bool CheckRateComponents(const SINGLE_EXPENSE* rate)
{
    if (!rate)
        return true;
    const auto zero = [](double value) { return IsNearlyEqual(value, 0.0); };
    return zero(rate->dblDirectCost) || !zero(rate->dblSalary) || !zero(rate->dblMachines) ||
           !zero(rate->dblMaterials);
}

TOTAL_VALUE& AddCostComponents(TOTAL_VALUE& target, const TOTAL_VALUE& added)
{
    target.dblDir += added.dblDir;
    target.dblSal += added.dblSal;
    target.dblMach += added.dblMach;
    target.dblMachSal += added.dblMachSal;
    target.dblMat += added.dblMat;
    target.dblLC += added.dblLC;
    target.dblMachLC += added.dblMachLC;
    return target;
}
