#pragma once

// The small operations on coefficient records that the coefficient code shares: the defaults of a read,
// neutrality, the overhead and profit records of a job kind, the reference base's record, captions, the
// components of an imported coefficient and the order of a list by kind.

#include "host/expense_factor.h"

#include <vector>

struct BASE_FACTOR;
struct BASE_INDEX_FACTOR;

/// What a record holds before a list read fills it: size 801, every multiplier 1.0, per component, zeros
/// otherwise. A record that a failed read leaves alone keeps these.
EXPENSE_FACTOR MakeFactorReadDefaults();

/// True when the coefficient changes nothing. `value` is the neutral multiplier of the user kinds (1.0 on a
/// rate, 0.0 on a line of coefficients); the other kinds have their own.
bool IsNeutralFactor(const EXPENSE_FACTOR& factor, double value);

/// The overhead and profit records that an indirect-cost job kind puts on a line: on the wage fund, every
/// multiplier 1.0, or 0.0 when `zero` is set.
void MakeOverheadFactor(EXPENSE_FACTOR& factor, bool zero);
void MakeProfitFactor(EXPENSE_FACTOR& factor, bool zero);
void MakeBaseOverheadFactor(EXPENSE_FACTOR& factor, bool zero);
void MakeBaseProfitFactor(EXPENSE_FACTOR& factor, bool zero);

/// Takes the texts, multipliers, type and flags of the reference base's record; size, definer and the
/// reserved value stay as the caller set them. One common value unless the record is per component.
void ConvertFactorRecordFromAnsi(EXPENSE_FACTOR& factor, const BASE_FACTOR& base);

/// Takes the name, the seven multipliers, the type and the flags of an indexation record of the reference
/// base; the rest of `factor` stays as the caller set it.
void ConvertIndexFactorRecordFromAnsi(EXPENSE_FACTOR& factor, const BASE_INDEX_FACTOR& base);

/// Puts the name of the job kind that supplies the coefficient into its name, for the kinds that show it.
void AddJobKindCaption(EXPENSE_FACTOR& factor, const wchar_t* jobKindName);

/// One coefficient value of an imported coefficient line. The texts belong to the importer.
struct IMPORTED_FACTOR_COMPONENT
{
    int group;     ///< Which kind of coefficient the import line belongs to.
    int component; ///< 0 wages .. 5 machinists' labour hours, 10 the general multiplier.
    double value;
    const wchar_t* name;
    const wchar_t* reason;
};

/// Whether an import group may continue a coefficient of `type`.
bool ImportedFactorGroupMatches(int group, int type);

/// Sets the component on the last record of `factors` when it is the same coefficient and the component is
/// still `unset` there (true); otherwise appends a new record of it (false). `direct` makes an appended
/// indexation, overhead, profit or regional record one on the direct cost; `type` is the type of a record
/// of a group that names none.
bool MergeImportedFactorComponent(std::vector<EXPENSE_FACTOR>& factors,
                                  const IMPORTED_FACTOR_COMPONENT& component, bool direct, int type,
                                  double unset);

/// Applies the coefficient per component (`perComponentFlag`: LF_COMPONENT for an index, LF_FOT for a norm on
/// the wage fund), else on the direct cost; the coefficient keeps what its other flags say.
void SetApplication(EXPENSE_FACTOR& factor, bool byComponent, uint32_t perComponentFlag);

/// Equal kind, flags and texts, and equal multipliers where the kind reads them: the per-component ones of a
/// per-component user, winter, technical-part or index record, the general one otherwise.
bool AreFactorRecordsEqual(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b);

/// The weight by which a list is ordered: the heavier kinds come first.
int GetFactorKindBit(int type);
/// Orders by descending kind weight; records of one weight keep their order.
void SortFactorsByKind(std::vector<EXPENSE_FACTOR>& factors);
