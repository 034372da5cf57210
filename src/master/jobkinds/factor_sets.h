#pragma once

// The working sets into which a rate's coefficient list is split when the coefficients of its job kinds are
// applied again: what the job kind supplies, what the line holds of its own, and the rest. Built for one
// line and dropped after it.

#include "host/expense_factor.h"

#include <array>
#include <vector>

struct ICoefficient;
struct IJobKindData;

using FactorList = std::vector<EXPENSE_FACTOR>;

struct INDEXING_FACTOR_SET
{
    FactorList jobKind; ///< The indices the job kind supplies.
    FactorList own;     ///< The line's own indices.
    /// The job kind's list was replaced by the job-kind index the line already held.
    bool replaced = false;
};

/// The four norm types of indirect costs, in the order in which they are written back.
constexpr std::array<int, 4> kNormTypes = {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE};

struct INDIRECT_FACTOR_SETS
{
    /// The job kind's norms by type: kNormTypes, then those of the machinists' wages.
    std::array<FactorList, 8> jobKind;
    FactorList all;
    std::array<FactorList, 4> own;
    FactorList corrections;
    std::array<bool, 4> replaced = {};
};

struct LINE_FACTOR_GROUPS
{
    FactorList others;
    FactorList indexing;
    /// By kNormTypes.
    std::array<FactorList, 4> norms;
    FactorList corrections;
};

/// The index of a norm type in kNormTypes; -1 for other types.
int NormIndex(int type);
bool IsCorrectionType(int type);

bool ReadJobKindIndexingFactors(IJobKindData* data, INDEXING_FACTOR_SET* set);
bool ReadJobKindIndirectFactors(IJobKindData* data, INDIRECT_FACTOR_SETS* sets);
bool SplitLineFactorsForIndexing(ICoefficient* list, LINE_FACTOR_GROUPS* groups, INDEXING_FACTOR_SET* set);
bool SplitLineFactorsForIndirect(ICoefficient* list, LINE_FACTOR_GROUPS* groups, INDIRECT_FACTOR_SETS* sets);
bool AppendFactors(FactorList& destination, const FactorList& source);
void MarkFactors(FactorList& factors, uint32_t flag);
inline void MarkFactorsJobKindIndicial(FactorList& factors)
{
    MarkFactors(factors, LF_JOBKIND_INDICIAL);
}
inline void MarkFactorsJobKindIndirect(FactorList& factors)
{
    MarkFactors(factors, LF_JOBKIND_INDIRECT);
}
/// The flags of the first record of the type; `fallback` when there is none.
uint32_t FindJobKindValue(const FactorList* factors, int type, uint32_t fallback);
/// Moves the line's first record that a job kind supplied to `corrections` (types 30 to 33) or to `others`;
/// false for a null argument.
bool TakeFirstJobKindFactor(ICoefficient* list, FactorList* others, FactorList* corrections);
/// Adds every record in order; the list is not cleared first.
void WriteFactorsToLine(ICoefficient* list, const FactorList& factors);
/// The line's records that change something, read with the second read.
FactorList CollectLineFactors(ICoefficient* list, double neutral);
/// Equal lists of what changes something; `amounts` for lines of coefficients, whose neutral value is 0.
bool AreLineFactorListsEqual(ICoefficient* first, ICoefficient* second, bool amounts);
/// Every multiplier of every record 0.0.
void ResetFactorListMultipliers(FactorList& factors);
/// Puts the line's corrections (types 30 to 33) behind all its other records, each part in its order. A line
/// without corrections is not rewritten; false for a null list.
bool MoveCorrectionsLast(ICoefficient* list);
