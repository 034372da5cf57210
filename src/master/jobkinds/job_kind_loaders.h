#pragma once

// What the master takes of job kinds from the reference bases: the coefficients a job kind supplies, the
// overhead and profit norms and their corrections, the correction factors of a base and the job kinds
// proposed for a rate. Each asks the facade only when it offers the operation, frees what it receives and
// answers false for any failure; none throws or publishes error information. Base codes are those of the
// form's properties.

#include "host/base_position.h"
#include "host/expense_factor.h"
#include "host/factor_kz.h"
#include "host/jobkind_record.h"

#include <string>
#include <vector>

struct JOBKIND_RECORD_EX;

using FactorList = std::vector<EXPENSE_FACTOR>;
using CorrectionList = std::vector<_FACTORKZCALC>;

/// The coefficients of a rate: of the rate at the base position `item` when its item id is not 0, else of
/// the rate of that code in the base `baseCode`. A rate without any keeps the list as it is.
bool LoadFactorListFromBase(const std::wstring& code, const std::wstring& baseCode, FactorList& factors,
                            const BASE_POSITION& item = {});
inline bool LoadFactorListFromBaseFull(const std::wstring& code, const std::wstring& baseCode,
                                       FactorList& factors, const BASE_POSITION& item = {})
{
    return LoadFactorListFromBase(code, baseCode, factors, item);
}

/// Appends the indexation coefficients of a job kind at a price period, captioned with its name. Nothing
/// for "no job kind". An empty region is sent as "1".
bool LoadJobKindIndexingFactors(const std::string& region, int year, int month, const JOBKIND_RECORD& jobKind,
                                FactorList& factors, const std::wstring& baseCode);
/// Appends the overhead and profit norms of an indirect-cost job kind, and their base-price copies when
/// `basePrices` is set.
bool LoadJobKindIndirectNorms(const std::string& baseName, int baseYear, const JOBKIND_RECORD& jobKind,
                              FactorList& factors, bool basePrices, const std::wstring& baseCode);
/// Appends the corrections of a job kind that `usedNames` lists (null: none is in use, so none is asked
/// for), as records of the current or, with `basePrices`, of the base prices.
bool LoadJobKindIndirectCorrections(const std::string& baseName, int baseYear, const JOBKIND_RECORD& jobKind,
                                    FactorList& factors, const tagCAFactorsKZ* usedNames, bool basePrices,
                                    const std::wstring& baseCode);
/// Replaces `corrections` by every correction of a job kind, none marked as used.
bool LoadJobKindFactorsKZList(const std::string& baseName, int baseYear, int jobKindId,
                              CorrectionList& corrections, const std::wstring& baseCode);
/// Replaces `factors` by the correction records of every correction of a job kind: that of the current
/// prices and, with `basePrices`, that of the base prices after it.
bool LoadJobKindCorrectionFactors(const std::string& baseName, int baseYear, int jobKindId,
                                  FactorList& factors, const std::wstring& baseCode, bool basePrices);
/// Replaces `corrections` by every correction of a base; false for none.
bool LoadFactorsKZFromBase(const std::string& baseName, int baseYear, CorrectionList& corrections,
                           const std::wstring& baseCode);

/// The job kinds proposed for a rate, after "no job kind"; all of the base's without a rate code. The
/// catalogue and its period go to the base as they are. `foundId` receives the one the base prefers (-1 for
/// none).
bool FindIndexingJobKindsForRate(const std::wstring& catalogue, int year, int month,
                                 const std::wstring& rateCode, std::vector<JOBKIND_RECORD>& jobKinds,
                                 int* foundId, const std::wstring& baseCode);
bool FindIndirectJobKindsForRate(const std::string& baseName, int baseYear, const std::wstring& rateCode,
                                 std::vector<JOBKIND_RECORD>& jobKinds, int* foundId,
                                 const std::wstring& baseCode);
/// The job kinds proposed for a resource by the candidates it came with, after "no job kind". `firstId`
/// receives the id of the first found (-1 for none).
bool FindIndexingJobKindsForResource(const std::wstring& catalogue, int year, int month,
                                     const std::vector<JOBKIND_RECORD>& context,
                                     std::vector<JOBKIND_RECORD>& jobKinds, int* firstId,
                                     const std::wstring& baseCode);
/// The same for indirect costs; without the base's operation only "no job kind" and true.
bool FindIndirectJobKindsForResource(const std::wstring& catalogue, int year,
                                     const std::vector<JOBKIND_RECORD_EX>& context,
                                     std::vector<JOBKIND_RECORD>& jobKinds, int* firstId,
                                     const std::wstring& baseCode);

/// A correction as the base gives it, with its used flag.
void ConvertBaseFactorKZ(const struct BASE_FACTOR_KZ& base, _FACTORKZCALC& target, int used);
