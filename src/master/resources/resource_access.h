#pragma once

// The host's way of adding and editing the resources of a rate with the module's own dialogs.

#include "host/resource_access.h"
#include "platform/com_object.h"

class CExpenseMaster;

/// IResourceAccess of the expense master. Each operation opens its dialog with the resource library's
/// templates, applies the confirmed values through the master's resource operations (which ask before
/// correcting the rate's costs) and keeps the master's hidden resources and machinists' wages in step. Each
/// answers S_OK or S_FALSE, never an error: a failure, an exception among them, is S_FALSE.
class CResourceAccess final : public ComPart<IResourceAccess>
{
public:
    CResourceAccess(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE AddLabour(int rateLineId, int noWorkers, int noMachinists) override;
    /// S_FALSE also when the rate refused the machine; no hidden resource is then recorded.
    HRESULT STDMETHODCALLTYPE AddMachine(int rateLineId) override;
    /// S_FALSE also when the rate refused the material; no hidden resource is then recorded.
    HRESULT STDMETHODCALLTYPE AddMaterial(int rateLineId) override;
    /// The edits answer S_FALSE also when the rate no longer holds the resource once the dialog closes, and
    /// then change nothing more.
    HRESULT STDMETHODCALLTYPE EditLabour(int rateLineId, int position) override;
    HRESULT STDMETHODCALLTYPE EditMachine(int rateLineId, int position) override;
    HRESULT STDMETHODCALLTYPE EditMaterial(int rateLineId, int position) override;
    /// S_FALSE when the rate did not delete the resource; an unknown kind deletes nothing and answers S_OK.
    HRESULT STDMETHODCALLTYPE DeleteExpenseResource(int rateLineId, int position, int kind) override;

private:
    CExpenseMaster& m_master;
};
