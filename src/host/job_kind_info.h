#pragma once

#include "host/jobkind_record.h"

#include <string>

/// One pair of job kinds (indexation, indirect costs) met in an estimate, with the totals of the lines that
/// carry it. A master keeps each pair once, in the order it first met them; the engine fills the totals.
struct JOBKIND_INFO
{
    JOBKIND_RECORD jkIndexing;
    JOBKIND_RECORD jkIndirect;
    /// Direct cost, workers' wages, machine operation, machinists' wages, materials, workers' and
    /// machinists' labour hours.
    double dblTotals[7] = {};
    /// Workers' wages, machine operation, materials, machinists' wages.
    double dblIndices[4] = {1.0, 1.0, 1.0, 1.0};
    double dblReserved = 0.0;
    double dblProfit = 0.0;
    double dblOverhead = 0.0;
    /// The numbers of the lines that carry the pair.
    std::string strIndexText;

    /// Both job kinds "no job kind".
    JOBKIND_INFO();

    bool HasPair(int32_t indexingId, int32_t indirectId) const
    {
        return jkIndexing.iID == indexingId && jkIndirect.iID == indirectId;
    }
};
