#pragma once

// The DEZ import: the host's statement names rates by their codes, and each becomes a rate line loaded from
// the price base, in the master's section of the statement's name. The lines go where an ARPS import puts
// them: directly after the table's sub-header, in reading order.

#include "host/exchange_interfaces.h"
#include "host/exchange_objects.h"
#include "platform/com_object.h"

class CExpenseMaster;

/// The first form, which no class hands out: a new section on every call, and the quantities of the
/// statement. E_POINTER for a null argument, E_FAIL when the reader cannot give the section; S_OK otherwise,
/// whatever became of single items.
HRESULT LoadAvsSection(CExpenseMaster& master, IAVSReader* reader, int* section);

class CAvsLoad2 final : public ComPart<IAVSLoad2>
{
public:
    CAvsLoad2(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// Into the section of the statement's name, made when the form has none. E_POINTER for a null
    /// argument; S_OK otherwise, whatever the reader answered.
    HRESULT STDMETHODCALLTYPE Load(IAVSReader2* reader, int* section, int keepBaseTexts) override;

private:
    CExpenseMaster& m_master;
};
