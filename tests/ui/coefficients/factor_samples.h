#pragma once

// Coefficient records as the tests of the coefficient windows make them.

#include "common/text.h"
#include "host/expense_factor.h"
#include "host/factor_kz.h"
#include "master/jobkinds/factor_records.h"

#include <objbase.h>

#include <string>
#include <vector>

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

/// A correction of overhead and profit as the base of indirect costs offers it.
inline _FACTORKZCALC Correction(const std::wstring& name, double overhead, double profit, bool used = false)
{
    _FACTORKZCALC factor{};
    CopyText(factor.wcCorrectFactor, WideView(name));
    factor.dblOverhead = overhead;
    factor.dblProfit = profit;
    factor.fUsed = used ? 1 : 0;
    return factor;
}

inline std::wstring NameOf(const EXPENSE_FACTOR& factor)
{
    return std::wstring(TextOf(factor.wcName));
}

inline std::vector<std::wstring> Names(const std::vector<EXPENSE_FACTOR>& factors)
{
    std::vector<std::wstring> names;
    for (const EXPENSE_FACTOR& factor : factors)
        names.push_back(NameOf(factor));
    return names;
}

/// Puts `value` at the start of a stream of a coefficient file, as a newer or damaged file would hold it.
inline HRESULT OverwriteStreamStart(const wchar_t* path, const wchar_t* stream, int value)
{
    constexpr DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    IStorage* storage = nullptr;
    HRESULT result = StgOpenStorage(path, nullptr, mode, nullptr, 0, &storage);
    if (FAILED(result))
        return result;
    IStream* opened = nullptr;
    result = storage->OpenStream(stream, nullptr, mode, 0, &opened);
    if (SUCCEEDED(result)) {
        result = opened->Write(&value, sizeof value, nullptr);
        opened->Release();
    }
    storage->Release();
    return result;
}
