#pragma once

// IARPSSave: the master's section and its lines, written into the host's ARPS writer as records with
// property lists. Totals, texts, section names, headers and the resource lines shown under a rate are not
// written. Nothing of the master changes.

#include "host/exchange_interfaces.h"
#include "host/exchange_objects.h"
#include "platform/com_object.h"

class CExpenseMaster;
struct IFormLine;

class CArpsSave final : public ComPart<IARPSSave>
{
public:
    CArpsSave(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// E_INVALIDARG for a null writer; S_OK otherwise, whatever the writer answered.
    HRESULT STDMETHODCALLTYPE Save(IARPSWriter* writer) override;

private:
    CExpenseMaster& m_master;
};

/// The 13 items of the master's section list.
void BuildSectionProperties(CExpenseMaster& master, ArpsPropertyList& out);

// The writers of one line each. E_INVALIDARG without line or writer, E_FAIL when the line has no usable
// record or the writer refused its position; a refused resource or coefficient row is passed over.
HRESULT ArpsWriteExpenseLine(IFormLine* line, IARPSWriter* writer, bool resourceChangeMode,
                             bool includeInTotal);
HRESULT ArpsWriteAddSumLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal);
HRESULT ArpsWriteMaterialLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal);
HRESULT ArpsWriteMachineLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal);
HRESULT ArpsWriteTransportLine(IFormLine* line, IARPSWriter* writer, bool includeInTotal);
HRESULT ArpsWriteLoadUnloadLine(IFormLine* line, IARPSWriter* writer, bool loading, bool includeInTotal);
HRESULT ArpsWriteLineFactors(IFormLine* line, IARPSWriter* writer);
