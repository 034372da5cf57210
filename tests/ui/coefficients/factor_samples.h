#pragma once

// Coefficient records as the tests of the coefficient windows make them.

#include "common/text.h"
#include "host/expense_factor.h"
#include "master/jobkinds/factor_records.h"

#include <string>

inline EXPENSE_FACTOR Factor(const std::wstring& name, int type = SI_NONE, double value = 1.0,
                             const std::wstring& code = L"", const std::wstring& reason = L"")
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    CopyText(factor.wcName, WideView(name));
    CopyText(factor.wcCode, WideView(code));
    CopyText(factor.wcReason, WideView(reason));
    factor.dblDir = factor.dblSal = value;
    return factor;
}

inline std::wstring NameOf(const EXPENSE_FACTOR& factor)
{
    return std::wstring(TextOf(factor.wcName));
}
