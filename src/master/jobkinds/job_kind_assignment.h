#pragma once

// What the job kinds of a line and of the section are looked up in: the form's bases and catalogues.

#include "master/expense/expense_master.h"

#include <string>

struct JobKindSide;

struct JobKindSources
{
    /// The price zone: the catalogue of the indexation job kinds.
    std::string priceZone;
    /// The norm set of the indirect-cost job kinds and its year.
    std::string normSet;
    int normYear;
    std::wstring indexBase;
    std::wstring indirectBase;
    /// Whether the norms come with their base-price copies.
    bool basePrices;
    /// The price level of the indices.
    int year;
    int month;
};

JobKindSources JobKindSourcesOf(CExpenseMaster& master);

/// The correction factors of an indirect-cost job kind for the corrections the document uses, then those of
/// the base prices when the norms come with them.
std::vector<EXPENSE_FACTOR> LoadUsedJobKindCorrections(CExpenseMaster& master, const JobKindSources& sources,
                                                       const JOBKIND_RECORD& jobKind);

/// The coefficients that the reference base gives one side's job kind; false when it gives none.
bool LoadSideFactors(CExpenseMaster& master, const JobKindSide& side, const JOBKIND_RECORD& jobKind,
                     std::vector<EXPENSE_FACTOR>& factors);
/// The same from the bases and catalogues given.
bool LoadSideFactors(const JobKindSources& sources, const JobKindSide& side, const JOBKIND_RECORD& jobKind,
                     std::vector<EXPENSE_FACTOR>& factors);
