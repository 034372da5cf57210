#pragma once

// Making, resetting, comparing and classifying coefficient records. None allocates; a record is the
// caller's.

#include "host/expense_factor.h"

/// Makes `factor` the default indexation coefficient: type SI_INDEXING, per component, every multiplier
/// 1.0, named "Индексация". Answers `factor`, null for null.
EXPENSE_FACTOR* MakeDefaultIndexingFactor(EXPENSE_FACTOR* factor);

/// The eight multipliers to 0.0, resp. 1.0. Answer `factor`, null for null.
EXPENSE_FACTOR* ResetFactorMultipliers(EXPENSE_FACTOR* factor);
EXPENSE_FACTOR* SetFactorMultipliersToOne(EXPENSE_FACTOR* factor);

/// True for the corrections of overhead and profit norms (SI_PROFIT_CORRECTION to SI_PROFIT_BASE_CORRECTION);
/// not for those of the machinists' norms.
bool IsCorrectionFactorType(int type);

/// Whether a coefficient of `type` may be applied: always for the neutral kinds, as `winter` says for the
/// winter kinds, as `indexing` says for indexation and others, never for the rest.
int IsFactorTypeApplicable(int type, int winter, int indexing);

/// Leaves exactly one of the application modes LF_COMPONENT, LF_DIRECT and LF_FOT: per component becomes
/// the wage fund, the direct cost wins over the wage fund. Other bits stay; null does nothing.
void NormalizeFactorApplyFlags(EXPENSE_FACTOR* factor);

/// Equality as the coefficient lists look a record up: texts exactly, size, definer, the reserved value,
/// the flags and the eight multipliers without tolerance. The type and the single flag take no part.
bool IsSameFactor(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b);
