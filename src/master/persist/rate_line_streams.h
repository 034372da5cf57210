#pragma once

// The parts of a rate line's sub-storage that every master of the module writes and reads alike: the rate
// record with its three resource lists, the line's flags, job kinds, work type, definer, coefficients and
// institute texts, and the rounding of the master that wrote it. Each master class puts them together with
// the streams of its own.

#include "host/expense_factor.h"

#include <objidl.h>

#include <cstdint>
#include <set>
#include <vector>

class CExpenseMaster;
class CLineDataFilter;
struct ICopyContext;
struct IFormLine;

/// The rounding of the master that wrote a rate ("SourceRoundParameters"), as far as its reader uses it.
struct SourceRounding
{
    int32_t piMode = 0;
    int32_t singleNumberDigits = -1;
    int32_t singleMoneyDigits = -1;
    int32_t numberDigits = -1;
    int32_t moneyDigits = -1;
    int32_t compatibility40 = 0;
};

/// "Add", "SE", "Lbr", "Mach" and "Mat", for a line whose record (or the filter's) is a rate: the record
/// without its array addresses, and each list that is not empty.
void WriteRateRecord(CExpenseMaster& master, IStorage* storage, IFormLine* line, CLineDataFilter* filter);
/// "CalcFlags", the two job kinds the line gives, "WorkType", "Definer", "Coeff" and the institute texts
/// that the master keeps ("ProjectInstitutes").
void WriteRateAttributes(CExpenseMaster& master, IStorage* storage, IFormLine* line);
/// "SourceRoundParameters": this master's rounding.
void WriteRounding(CExpenseMaster& master, IStorage* storage);

/// Gives the new rate line the stored rate: "Add", "SE" (a new identity within a copy context) and the
/// resource lists, each as far as the stream holds it in full, never a count without as many entries.
void ReadRateRecord(CExpenseMaster& master, IStorage* storage, IFormLine* line, ICopyContext* copy);
/// "CalcFlags", the job kinds (the indirect one only after the indexing one), "WorkType" and "Definer",
/// each stream on its own.
void ReadRateAttributes(IStorage* storage, IFormLine* line);
/// The rounding of the writer; the defaults where the stream is missing or ends.
SourceRounding ReadRounding(IStorage* storage);
/// Offers each stored institute text to the master, and rounds the rate's unit price of its component as
/// the writer did where the master keeps no such text; a text that fails to be taken ends the texts, and
/// the rate is read on. Answers the keys met.
std::set<int32_t> ReadRateInstitutes(CExpenseMaster& master, IStorage* storage, IFormLine* line,
                                     const SourceRounding& rounding);
/// Lets the master fill the texts of the keys that were not stored.
void FillUnstoredInstitutes(CExpenseMaster& master, IFormLine* line, const std::set<int32_t>& stored);
