#pragma once

// The table's output into an OLE DB data source that the host hands over, and the row-set notifications
// that the host may listen to while it runs.

#include "host/oledb_output.h"
#include "platform/com_object.h"
#include "platform/oledb_ids.h"

#include <map>
#include <utility>
#include <vector>

class CExpenseMaster;

/// The connections of one save between its row sets and the master's own IRowsetNotify. They are undone
/// when the object goes, whichever way the save ends.
class CRowsetNotifyConnections
{
public:
    explicit CRowsetNotifyConnections(IRowsetNotify* sink) : m_sink(sink) {}
    CRowsetNotifyConnections(const CRowsetNotifyConnections&) = delete;
    CRowsetNotifyConnections& operator=(const CRowsetNotifyConnections&) = delete;
    ~CRowsetNotifyConnections() { DisconnectAll(); }

    /// E_NOINTERFACE for a row set without notifications, E_FAIL when it refuses the sink.
    HRESULT Connect(IUnknown* rowset);
    void DisconnectAll() noexcept;

private:
    IRowsetNotify* m_sink;
    std::vector<std::pair<ComPtr<IConnectionPoint>, DWORD>> m_connections;
};

/// IPersistOleDB and IRowsetNotify of the registered class.
class CTableOutput final : public ComPart<IPersistOleDB, IRowsetNotify>
{
public:
    CTableOutput(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    HRESULT STDMETHODCALLTYPE PrepareDataSource(IUnknown* dataSource) override;
    HRESULT STDMETHODCALLTYPE LoadFromDataSource(IUnknown* dataSource, VARIANT formId) override;
    HRESULT STDMETHODCALLTYPE SaveToDataSource(IUnknown* dataSource, VARIANT formId, BOOL prepared) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;

    // Each hands the notification to every registered sink; S_FALSE when one of them vetoed.
    HRESULT STDMETHODCALLTYPE OnFieldChange(IRowset* rowset, HROW row, DBORDINAL columnCount,
                                            DBORDINAL columns[], DBREASON reason, DBEVENTPHASE phase,
                                            BOOL cantDeny) override;
    HRESULT STDMETHODCALLTYPE OnRowChange(IRowset* rowset, DBCOUNTITEM rowCount, const HROW rows[],
                                          DBREASON reason, DBEVENTPHASE phase, BOOL cantDeny) override;
    HRESULT STDMETHODCALLTYPE OnRowsetChange(IRowset* rowset, DBREASON reason, DBEVENTPHASE phase,
                                             BOOL cantDeny) override;

private:
    /// Calls every sink, each held while it is called, so that a sink may unadvise itself or others.
    template <class Call>
    HRESULT Forward(Call call);

    CExpenseMaster& m_master;
    std::map<DWORD, ComPtr<IRowsetNotify>> m_sinks;
};
