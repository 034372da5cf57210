#include "common/expense_factors.h"

#include "common/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double EXPENSE_FACTOR::*kMultipliers[] = {
    &EXPENSE_FACTOR::dblMachLC,  &EXPENSE_FACTOR::dblDir,  &EXPENSE_FACTOR::dblSal,
    &EXPENSE_FACTOR::dblMach,    &EXPENSE_FACTOR::dblMat,  &EXPENSE_FACTOR::dblLC,
    &EXPENSE_FACTOR::dblMachSal, &EXPENSE_FACTOR::dblMat2,
};

EXPENSE_FACTOR* SetMultipliers(EXPENSE_FACTOR* factor, double value)
{
    if (factor)
        for (double EXPENSE_FACTOR::*multiplier : kMultipliers)
            factor->*multiplier = value;
    return factor;
}

} // namespace

EXPENSE_FACTOR* MakeDefaultIndexingFactor(EXPENSE_FACTOR* factor)
{
    if (!factor)
        return nullptr;
    std::memset(factor, 0, sizeof(EXPENSE_FACTOR));
    SetFactorMultipliersToOne(factor);
    factor->cbSize = sizeof(EXPENSE_FACTOR);
    factor->iType = SI_INDEXING;
    factor->dwFlags = LF_COMPONENT;
    CopyText(factor->wcName, L"Индексация");
    return factor;
}

EXPENSE_FACTOR* ResetFactorMultipliers(EXPENSE_FACTOR* factor)
{
    return SetMultipliers(factor, 0.0);
}

EXPENSE_FACTOR* SetFactorMultipliersToOne(EXPENSE_FACTOR* factor)
{
    return SetMultipliers(factor, 1.0);
}

bool IsCorrectionFactorType(int type)
{
    return type >= SI_PROFIT_CORRECTION && type <= SI_PROFIT_BASE_CORRECTION;
}

int IsFactorTypeApplicable(int type, int winter, int indexing)
{
    switch (type) {
    case SI_NONE:
    case SI_TIGHTNESS:
    case SI_USER_DEFINED:
    case SI_TECH_UNIT:
        return 1;
    case SI_WINTER:
    case SI_WINTER_MATERIAL:
        return winter;
    case SI_INDEXING:
    case SI_OTHERS:
        return indexing;
    default:
        return 0;
    }
}

void NormalizeFactorApplyFlags(EXPENSE_FACTOR* factor)
{
    if (!factor)
        return;
    std::uint32_t& flags = factor->dwFlags;
    if (flags & LF_COMPONENT)
        flags = (flags & ~(LF_COMPONENT | LF_DIRECT)) | LF_FOT;
    else if (flags & LF_DIRECT)
        flags &= ~(LF_COMPONENT | LF_FOT);
    else if (flags & LF_FOT)
        flags &= ~(LF_COMPONENT | LF_DIRECT);
}

bool IsSameFactor(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b)
{
    return TextOf(a.wcCode) == TextOf(b.wcCode) && TextOf(a.wcName) == TextOf(b.wcName) &&
           TextOf(a.wcReason) == TextOf(b.wcReason) && a.cbSize == b.cbSize && a.iDefiner == b.iDefiner &&
           a.dblReserved == b.dblReserved && a.dwFlags == b.dwFlags &&
           std::ranges::all_of(kMultipliers, [&](double EXPENSE_FACTOR::*m) { return a.*m == b.*m; });
}
