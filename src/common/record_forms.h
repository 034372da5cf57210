#pragma once

// How the shared records lie in streams. Texts come back terminated; SINGLE_EXPENSE keeps its stored size in
// both builds and leaves its pointers out.

#include "common/stored_form.h"
#include "host/expense_factor.h"
#include "host/factor_kz.h"
#include "host/jobkind_record.h"
#include "host/line_extra_data.h"
#include "host/line_records.h"
#include "host/master_data.h"
#include "host/resource_entry.h"

template <>
struct StoredForm<TOTAL_VALUE> : RawStoredForm<TOTAL_VALUE>
{
};

template <>
struct StoredForm<EXPENSE_MATERIAL> : StoredWithTexts<EXPENSE_MATERIAL, &EXPENSE_MATERIAL::wcCode,
                                                      &EXPENSE_MATERIAL::wcName, &EXPENSE_MATERIAL::wcUnit>
{
};

template <>
struct StoredForm<EXPENSE_MACHINE> : StoredWithTexts<EXPENSE_MACHINE, &EXPENSE_MACHINE::wcCode,
                                                     &EXPENSE_MACHINE::wcName, &EXPENSE_MACHINE::wcUnit>
{
};

template <>
struct StoredForm<LabourCost>
    : StoredWithTexts<LabourCost, &LabourCost::wcCode, &LabourCost::wcName, &LabourCost::wcUnit>
{
};

template <>
struct StoredForm<EXP_MATERIAL>
    : StoredWithTexts<EXP_MATERIAL, &EXP_MATERIAL::wcCode, &EXP_MATERIAL::wcName, &EXP_MATERIAL::wcUnit>
{
};

template <>
struct StoredForm<EXP_MATERIAL2>
    : StoredWithTexts<EXP_MATERIAL2, &EXP_MATERIAL2::wcCode, &EXP_MATERIAL2::wcName, &EXP_MATERIAL2::wcUnit>
{
};

template <>
struct StoredForm<EXP_MACHINE2>
    : StoredWithTexts<EXP_MACHINE2, &EXP_MACHINE2::wcCode, &EXP_MACHINE2::wcName, &EXP_MACHINE2::wcUnit>
{
};

template <>
struct StoredForm<TOTAL_BLOCK> : StoredWithTexts<TOTAL_BLOCK, &TOTAL_BLOCK::wcCaption>
{
};

template <>
struct StoredForm<EXPENSE_FACTOR> : StoredWithTexts<EXPENSE_FACTOR, &EXPENSE_FACTOR::wcCode,
                                                    &EXPENSE_FACTOR::wcName, &EXPENSE_FACTOR::wcReason>
{
};

template <>
struct StoredForm<JOBKIND_RECORD> : StoredWithTexts<JOBKIND_RECORD, &JOBKIND_RECORD::wcName>
{
};

template <>
struct StoredForm<SUBCONTRACTOR_DATA> : StoredWithTexts<SUBCONTRACTOR_DATA, &SUBCONTRACTOR_DATA::wcName>
{
};

template <>
struct StoredForm<JOB_CHARACTER_DATA> : StoredWithTexts<JOB_CHARACTER_DATA, &JOB_CHARACTER_DATA::wcName>
{
};

template <>
struct StoredForm<RESOURCE_ENTRY>
    : StoredWithTexts<RESOURCE_ENTRY, &RESOURCE_ENTRY::wcCode, &RESOURCE_ENTRY::wcBaseCode,
                      &RESOURCE_ENTRY::wcBaseName, &RESOURCE_ENTRY::wcText>
{
};

template <>
struct StoredForm<_FACTORKZCALC>
    : StoredWithTexts<_FACTORKZCALC, &_FACTORKZCALC::wcCorrectFactor, &_FACTORKZCALC::wcDocumentOverheadNames,
                      &_FACTORKZCALC::wcDocumentProfitNames>
{
};

template <>
struct StoredForm<MASTER_DATA> : StoredWithTexts<MASTER_DATA, &MASTER_DATA::wcIndexBaseCode>
{
};

/// A rate as the "SE" stream holds it: 1724 bytes, in which each resource list is its int32 count and a
/// 32-bit pointer. The counts are written as they stand and the pointers as zero; on loading both are
/// empty, for the reader fills the lists from their own streams.
template <>
struct StoredForm<SINGLE_EXPENSE>
{
    static constexpr std::size_t kSize = 1724;

    static void Store(const SINGLE_EXPENSE& value, std::byte* bytes);
    static void Load(SINGLE_EXPENSE& value, const std::byte* bytes);
};
