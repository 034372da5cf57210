#pragma once

// IARPSLoad: the positions of one section of the host's ARPS reader become new lines of the master,
// directly after the table's sub-header. Existing lines are never touched; a second load adds the lines
// again.

#include "host/exchange_interfaces.h"
#include "host/exchange_objects.h"
#include "host/line_records.h"
#include "platform/com_object.h"

class CExpenseMaster;
struct IFormLine;

class CArpsLoad final : public ComPart<IARPSLoad>
{
public:
    CArpsLoad(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// E_POINTER for a null argument, E_FAIL when the reader cannot count the positions; S_OK otherwise,
    /// whatever became of single positions, resources and coefficients.
    HRESULT STDMETHODCALLTYPE Load(IARPSReader* reader, int* section) override;

private:
    CExpenseMaster& m_master;
};

// The readers of one new line each, from its position and list. A line that cannot take the data is left
// as the master made it.
void ArpsReadAddSumLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list);
void ArpsReadMaterialLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list);
void ArpsReadMachineLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list);
void ArpsReadTransportLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list);
void ArpsReadLoadUnloadLine(IFormLine* line, const ARPS_POSITION& position, const ArpsPropertyList& list);
/// The print flag and bit 0 of the state word, each when the list has it.
void ArpsReadLineFlags(IFormLine* line, const ArpsPropertyList& list);
/// The recalculation of the direct cost and the indexation job kind of a rate.
void ReadExpenseLineProperties(const ArpsPropertyList& list, IFormLine* line);
/// A labour entry of a rate from an exchanged resource row.
void FillLabourCostFromResource(const ArpsPropertyList& list, const ARPS_RESOURCE& resource,
                                LabourCost& labour);
