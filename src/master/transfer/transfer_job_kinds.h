#pragma once

// The job kinds and coefficients of lines that arrive from another master, by paste or by import. Each line
// brings the job kinds of its own master and their coefficients merged into its coefficient list; here it
// takes the job kinds that the receiving master's options prescribe, and the job-kind part of its list is
// rebuilt: from what it carried, or from the reference base for job kinds chosen anew.

#include "host/expense_factor.h"
#include "host/jobkind_record.h"
#include "master/jobkinds/job_kind_factors.h"

#include <cstdint>
#include <string>
#include <vector>

class CExpenseMaster;
struct ICoefficient;
struct IFormLine;
struct IJobKindData;
struct SINGLE_EXPENSE;

/// What one paste or import needs of the receiving master, gathered once before its lines.
struct TransferJobKindContext
{
    uint32_t options = 0;
    /// The master's own (section) job kinds, with their coefficients.
    JOBKIND_FACTORS indexing;
    JOBKIND_FACTORS indirect;
    int month = 1;
    int year = 1984;
    int capacity = 0;
    std::string zoneText;         ///< Form property 224.
    std::string normSetText;      ///< Form property 283.
    std::wstring indexBase;       ///< Form property 308.
    std::wstring indirectBase;    ///< Form property 309.
    bool defaultIndexing = false; ///< Default job kinds, chosen per rate.
    bool copyIndexing = false;    ///< The same, chosen anew on copying.
    bool defaultIndirect = false;
    bool copyIndirect = false;
    /// The third coefficient list of a line's job kinds stays (bit 0 of the document's flag word).
    bool keepThirdList = false;
};

TransferJobKindContext PrepareTransferJobKinds(CExpenseMaster& master);

/// What the first steps leave of a line: its job kinds as the options set them, and the coefficients that
/// its job kinds had supplied, taken off its list in their order.
struct TakenJobKindFactors
{
    JOBKIND_RECORD indexing;
    JOBKIND_RECORD indirect;
    std::vector<EXPENSE_FACTOR> others;
    /// The indirect-cost corrections.
    std::vector<EXPENSE_FACTOR> corrections;
};

/// Sets the line's job kinds by the options (none, the section's or its own), empties its third list unless
/// it is kept, and takes every coefficient that a job kind supplied off its coefficient list.
TakenJobKindFactors TakeOffJobKindFactors(const TransferJobKindContext& context, IJobKindData& jobKinds,
                                          ICoefficient& coefficients);

/// The steps of a pasted rate, in their order. First its indices leave its coefficient list when the options
/// put the job kind's indices there.
void DropPastedRateIndices(const TransferJobKindContext& context, ICoefficient* coefficients);
/// Machinists' labour of a rate from another master takes this master's average grade, in the masters that
/// grade arriving rates.
void GradePastedRateMachinists(CExpenseMaster& master, IFormLine* line, const SINGLE_EXPENSE& rate);
/// When job kinds are chosen per rate: chooses them anew where the options ask for it and rebuilds the
/// rate's job-kind lists and the job-kind part of its coefficients. The notices of both job kinds follow.
void RelinkPastedRate(CExpenseMaster& master, const TransferJobKindContext& context, IFormLine* line,
                      IJobKindData* jobKinds, ICoefficient* coefficients, TakenJobKindFactors& taken,
                      const SINGLE_EXPENSE& rate);
/// A pasted material, transport, loading or machine line: chooses its job kinds anew where the options ask
/// for it. Its coefficients stay as the first steps left them.
void RelinkPastedFreeLine(CExpenseMaster& master, const TransferJobKindContext& context,
                          IJobKindData& jobKinds, const TakenJobKindFactors& taken, const wchar_t* code,
                          const wchar_t* name);

/// What one import remembers of the question on differing index bases.
struct ImportJobKindQuestion
{
    std::wstring sourceIndexBase;
    bool answered = false;
};

/// An imported line with job kinds and coefficients. Only a rate, while job kinds are chosen per rate, gets
/// the coefficients back; the user may be asked whether to choose the job kind anew when the index bases of
/// the two forms differ. `context.options` may take the copy option for the rest of the import.
void RelinkImportedLine(CExpenseMaster& master, TransferJobKindContext& context,
                        ImportJobKindQuestion& question, IFormLine* line, IJobKindData& jobKinds,
                        ICoefficient& coefficients);
