#include "master/jobkinds/job_kind_loaders.h"

#include "common/host_records.h"
#include "common/numbers.h"
#include "common/text.h"
#include "master/jobkinds/factor_records.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <cstring>

namespace {

EXPENSE_FACTOR NormFactor(int type, const wchar_t* name, double percent, const wchar_t* reason,
                          const JOBKIND_RECORD& jobKind)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = LF_COMPONENT | LF_FOT | LF_PERCENT | LF_JOBKIND_INDIRECT;
    factor.dblDir = factor.dblSal = factor.dblMachSal = percent / 100.0;
    CopyText(factor.wcName, name);
    CopyText(factor.wcReason, WideView(std::wstring_view(reason, wcsnlen(reason, 1023))));
    AddJobKindCaption(factor, jobKind.wcName);
    return factor;
}

EXPENSE_FACTOR CorrectionFactor(int type, const wchar_t* name, double value, const wchar_t* reason)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = LF_JOBKIND_INDIRECT | LF_DIRECT;
    factor.dblDir = value;
    CopyText(factor.wcName, WideView(std::wstring_view(name, wcsnlen(name, 255))));
    CopyText(factor.wcReason, WideView(std::wstring_view(reason, wcsnlen(reason, 1023))));
    return factor;
}

} // namespace

void ConvertBaseFactorKZ(const BASE_FACTOR_KZ& base, _FACTORKZCALC& target, int used)
{
    std::memset(&target, 0, sizeof target);
    target.iID = base.iID;
    target.dblOverhead = base.dblOverhead;
    target.dblProfit = base.dblProfit;
    CopyText(target.wcCorrectFactor, WideView(TextOf(base.wcCorrectFactor)));
    CopyText(target.wcDocumentOverheadNames, WideView(TextOf(base.wcDocumentOverheadNames)));
    CopyText(target.wcDocumentProfitNames, WideView(TextOf(base.wcDocumentProfitNames)));
    target.fUsed = used;
}

bool LoadFactorListFromBase(const std::wstring& code, const std::wstring& baseCode, FactorList& factors,
                            const BASE_POSITION& item)
{
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetFactorsByCode || !facade.GetFactorsById)
            return false;
        const std::string ansiCode = ToAnsi(code);
        const std::string ansiBase = ToAnsi(baseCode);
        const auto records = FetchRecords<BASE_FACTOR>([&](BASE_FACTOR** out) {
            return item.iExpenseID != 0 ? facade.GetFactorsById(&item, out)
                                        : facade.GetFactorsByCode(ansiCode.c_str(), ansiBase.c_str(), out);
        });
        if (records.empty())
            return true;
        factors.assign(records.size(), MakeFactorReadDefaults());
        for (size_t index = 0; index < records.size(); ++index)
            ConvertFactorRecordFromAnsi(factors[index], records[index]);
        return true;
    });
}

bool LoadJobKindIndexingFactors(const std::string& region, int year, int month, const JOBKIND_RECORD& jobKind,
                                FactorList& factors, const std::wstring& baseCode)
{
    if (jobKind.iID == -1)
        return true;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetJobKindIndexingFactors)
            return false;
        const std::string catalogue = region.empty() ? "1" : region;
        const auto records = FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
            return facade.GetJobKindIndexingFactors(catalogue.c_str(), year, month, jobKind.iID,
                                                    baseCode.c_str(), out);
        });
        if (records.empty())
            return false;
        for (const BASE_INDEX_FACTOR& record : records) {
            EXPENSE_FACTOR factor = MakeFactorReadDefaults();
            ConvertIndexFactorRecordFromAnsi(factor, record);
            factor.dwFlags |= LF_JOBKIND_INDICIAL;
            if (factor.iType == SI_OVERHEAD || factor.iType == SI_PROFIT) {
                // Overhead and profit of an index go on the wage fund.
                factor.dblDir = factor.dblSal;
                factor.dwFlags = (factor.dwFlags & ~0x6u) | LF_FOT;
            }
            AddJobKindCaption(factor, jobKind.wcName);
            factors.push_back(factor);
        }
        return true;
    });
}

bool LoadJobKindIndirectNorms(const std::string& baseName, int baseYear, const JOBKIND_RECORD& jobKind,
                              FactorList& factors, bool basePrices, const std::wstring& baseCode)
{
    if (jobKind.iID == -1)
        return true;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetJobKindIndirectNorms)
            return false;
        const auto records = FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
            return facade.GetJobKindIndirectNorms(baseName.c_str(), baseYear, jobKind.iID, out, nullptr,
                                                  baseCode.c_str());
        });
        if (records.empty())
            return false;
        for (const BASE_FACTOR_KZ& record : records) {
            EXPENSE_FACTOR overhead =
                NormFactor(SI_OVERHEAD, L"НР", record.dblOverhead, record.wcDocumentOverheadNames, jobKind);
            EXPENSE_FACTOR profit =
                NormFactor(SI_PROFIT, L"СП", record.dblProfit, record.wcDocumentProfitNames, jobKind);
            factors.push_back(overhead);
            factors.push_back(profit);
            if (basePrices) {
                overhead.iType = SI_OVERHEAD_BASE;
                AddJobKindCaption(overhead, jobKind.wcName);
                profit.iType = SI_PROFIT_BASE;
                AddJobKindCaption(profit, jobKind.wcName);
                factors.push_back(overhead);
                factors.push_back(profit);
            }
        }
        return true;
    });
}

bool LoadJobKindIndirectCorrections(const std::string& baseName, int baseYear, const JOBKIND_RECORD& jobKind,
                                    FactorList& factors, const tagCAFactorsKZ* usedNames, bool basePrices,
                                    const std::wstring& baseCode)
{
    if (jobKind.iID == -1)
        return true;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetJobKindIndirectCorrections)
            return true;
        std::vector<std::string> names;
        if (usedNames && usedNames->ppwcNames)
            for (std::uint32_t index = 0; index < usedNames->uCount; ++index)
                names.push_back(ToAnsi(usedNames->ppwcNames[index]));
        std::vector<const char*> pointers;
        for (const std::string& name : names)
            pointers.push_back(name.c_str());
        const auto records = FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
            return facade.GetJobKindIndirectCorrections(
                baseName.c_str(), baseYear, jobKind.iID, pointers.empty() ? nullptr : pointers.data(),
                static_cast<int>(pointers.size()), out, baseCode.c_str());
        });
        for (const BASE_FACTOR_KZ& record : records) {
            if (!IsNearlyEqual(record.dblOverhead, 1.0))
                factors.push_back(CorrectionFactor(
                    basePrices ? SI_OVERHEAD_BASE_CORRECTION : SI_OVERHEAD_CORRECTION, record.wcCorrectFactor,
                    record.dblOverhead, record.wcDocumentOverheadNames));
            if (!IsNearlyEqual(record.dblProfit, 1.0))
                factors.push_back(
                    CorrectionFactor(basePrices ? SI_PROFIT_BASE_CORRECTION : SI_PROFIT_CORRECTION,
                                     record.wcCorrectFactor, record.dblProfit, record.wcDocumentProfitNames));
        }
        return true;
    });
}

bool LoadJobKindFactorsKZList(const std::string& baseName, int baseYear, int jobKindId,
                              CorrectionList& corrections, const std::wstring& baseCode)
{
    corrections.clear();
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetJobKindIndirectCorrections2)
            return false;
        const auto records = FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
            return facade.GetJobKindIndirectCorrections2(baseName.c_str(), baseYear, jobKindId, out,
                                                         baseCode.c_str());
        });
        corrections.resize(records.size());
        for (size_t index = 0; index < records.size(); ++index)
            ConvertBaseFactorKZ(records[index], corrections[index], 0);
        return true;
    });
}

bool LoadJobKindCorrectionFactors(const std::string& baseName, int baseYear, int jobKindId,
                                  FactorList& factors, const std::wstring& baseCode, bool basePrices)
{
    factors.clear();
    CorrectionList corrections;
    if (!LoadJobKindFactorsKZList(baseName, baseYear, jobKindId, corrections, baseCode))
        return false;
    for (const _FACTORKZCALC& correction : corrections) {
        if (!IsNearlyEqual(correction.dblOverhead, 1.0)) {
            EXPENSE_FACTOR factor =
                CorrectionFactor(SI_OVERHEAD_CORRECTION, correction.wcCorrectFactor, correction.dblOverhead,
                                 correction.wcDocumentOverheadNames);
            factors.push_back(factor);
            if (basePrices) {
                factor.iType = SI_OVERHEAD_BASE_CORRECTION;
                factors.push_back(factor);
            }
        }
        if (!IsNearlyEqual(correction.dblProfit, 1.0)) {
            EXPENSE_FACTOR factor = CorrectionFactor(SI_PROFIT_CORRECTION, correction.wcCorrectFactor,
                                                     correction.dblProfit, correction.wcDocumentProfitNames);
            factors.push_back(factor);
            if (basePrices) {
                factor.iType = SI_PROFIT_BASE_CORRECTION;
                factors.push_back(factor);
            }
        }
    }
    return true;
}

bool LoadFactorsKZFromBase(const std::string& baseName, int baseYear, CorrectionList& corrections,
                           const std::wstring& baseCode)
{
    corrections.clear();
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetFactorsKZ)
            return false;
        const auto records = FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
            return facade.GetFactorsKZ(baseName.c_str(), baseYear, out, baseCode.c_str());
        });
        corrections.resize(records.size());
        for (size_t index = 0; index < records.size(); ++index)
            ConvertBaseFactorKZ(records[index], corrections[index], 0);
        return !records.empty();
    });
}

bool FindIndexingJobKindsForRate(const std::wstring& catalogue, int year, int month,
                                 const std::wstring& rateCode, std::vector<JOBKIND_RECORD>& jobKinds,
                                 int* foundId, const std::wstring& baseCode)
{
    jobKinds.push_back(NoJobKind());
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        const std::string ansiCatalogue = ToAnsi(catalogue);
        std::vector<JOBKIND_RECORD> found;
        if (!rateCode.empty()) {
            if (baseCode.empty() || !facade.GetIndexingJobKindsOfExpense)
                return false;
            int proposed = -1;
            if (foundId)
                *foundId = -1;
            const std::string code = ToAnsi(rateCode);
            found = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
                return facade.GetIndexingJobKindsOfExpense(ansiCatalogue.c_str(), year, month, code.c_str(),
                                                           baseCode.c_str(), out, &proposed);
            });
            if (foundId)
                *foundId = proposed;
        } else {
            if (!facade.GetAllIndexingJobKinds)
                return false;
            found = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
                return facade.GetAllIndexingJobKinds(ansiCatalogue.c_str(), year, month, baseCode.c_str(),
                                                     out);
            });
        }
        for (JOBKIND_RECORD& record : found) {
            TerminateText(record.wcName);
            jobKinds.push_back(record);
        }
        return !found.empty();
    });
}

bool FindIndirectJobKindsForRate(const std::string& baseName, int baseYear, const std::wstring& rateCode,
                                 std::vector<JOBKIND_RECORD>& jobKinds, int* foundId,
                                 const std::wstring& baseCode)
{
    jobKinds.push_back(NoJobKind());
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        std::vector<JOBKIND_RECORD> found;
        if (!rateCode.empty()) {
            if (baseCode.empty() || !facade.GetIndirectJobKindsOfExpense)
                return false;
            int proposed = -1;
            const std::string code = ToAnsi(rateCode);
            found = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
                return facade.GetIndirectJobKindsOfExpense(baseName.c_str(), baseYear, code.c_str(), out,
                                                           &proposed, baseCode.c_str());
            });
            if (!found.empty() && foundId)
                *foundId = proposed;
        } else {
            if (!facade.GetAllIndirectJobKinds)
                return false;
            found = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
                return facade.GetAllIndirectJobKinds(baseName.c_str(), baseYear, out, baseCode.c_str());
            });
        }
        for (JOBKIND_RECORD& record : found) {
            TerminateText(record.wcName);
            jobKinds.push_back(record);
        }
        return !found.empty();
    });
}

bool FindIndexingJobKindsForResource(const std::wstring& catalogue, int year, int month,
                                     const std::vector<JOBKIND_RECORD>& context,
                                     std::vector<JOBKIND_RECORD>& jobKinds, int* firstId,
                                     const std::wstring& baseCode)
{
    if (!firstId)
        return false;
    jobKinds.push_back(NoJobKind());
    *firstId = -1;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetIndexingJobKindsOfResource)
            return false;
        const std::string ansiCatalogue = ToAnsi(catalogue);
        // The facade reads the array even when it is empty.
        const JOBKIND_RECORD none = NoJobKind();
        const auto found = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
            return facade.GetIndexingJobKindsOfResource(
                ansiCatalogue.c_str(), year, month, static_cast<int>(context.size()),
                context.empty() ? &none : context.data(), baseCode.c_str(), out);
        });
        if (!found.empty())
            *firstId = found.front().iID;
        jobKinds.insert(jobKinds.end(), found.begin(), found.end());
        return true;
    });
}

bool FindIndirectJobKindsForResource(const std::wstring& catalogue, int year,
                                     const std::vector<JOBKIND_RECORD_EX>& context,
                                     std::vector<JOBKIND_RECORD>& jobKinds, int* firstId,
                                     const std::wstring& baseCode)
{
    if (!firstId)
        return false;
    jobKinds.push_back(NoJobKind());
    *firstId = -1;
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetIndirectJobKindsOfResource)
            return true;
        const std::string ansiCatalogue = ToAnsi(catalogue);
        const JOBKIND_RECORD_EX none{};
        const auto found = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
            return facade.GetIndirectJobKindsOfResource(
                ansiCatalogue.c_str(), year, static_cast<int>(context.size()),
                context.empty() ? &none : context.data(), out, baseCode.c_str());
        });
        if (!found.empty())
            *firstId = found.front().iID;
        jobKinds.insert(jobKinds.end(), found.begin(), found.end());
        return true;
    });
}
