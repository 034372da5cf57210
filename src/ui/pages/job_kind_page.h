#pragma once

// The job kinds that the pages of one rate share while its property sheet is open: the first job-kind page
// built decides them, the rate page changes them, and the last page that goes resets them.

#include "common/property_page.h"
#include "host/jobkind_record.h"

/// A page that shows or edits the job kinds of a rate.
class CCommonJobKind : public CDlgPropBaseTamsorel
{
public:
    /// Each record may be null; it is remembered only when none is remembered yet.
    CCommonJobKind(std::string title, CCategoryIdentifier category, UINT templateId, HWND parent,
                   const JOBKIND_RECORD* indexation, const JOBKIND_RECORD* indirect);
    /// Resets both remembered job kinds.
    ~CCommonJobKind() override;
};

/// Copies the remembered job kinds, with their variant values, and the flags that the rate page changed
/// them; every output may be null. True when either was changed; the flag of each job kind copied is
/// cleared.
bool GetSharedJobKinds(JOBKIND_RECORD* indexation, int* indexationVariant, JOBKIND_RECORD* indirect,
                       BYTE* indirectVariant, BYTE* indexationChanged, BYTE* indirectChanged);

/// Remembers each given job kind whose id differs from the remembered one, and marks it changed. Id -1
/// resets one.
void SetSharedJobKinds(const JOBKIND_RECORD* indexation, const int* indexationVariant,
                       const JOBKIND_RECORD* indirect, const BYTE* indirectVariant);

/// Whether a coefficients page of the open sheet has been initialised. The rate page writes the job kinds
/// picked on it into its line only while none has: else that page carries them into its list and the line.
/// Each of the two pages clears it when it is built; the coefficients page sets it as it initialises.
bool IsCoeffPageInitialised();
void SetCoeffPageInitialised(bool initialised);
