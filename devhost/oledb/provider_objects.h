#pragma once

#include "devhost/oledb/test_database.h"
#include "platform/com_object.h"
#include "platform/oledb_ids.h"

#include <memory>

namespace devhost::oledb_provider {

inline constexpr CLSID kProviderClassId = MakeGuid("6A1F3C2E-9B4D-4E8A-A7C5-3D2B1E0F9C84");

class DataSourceObject : public ComObject<IDBInitialize, IDBProperties, IDBCreateSession, IPersist>
{
public:
    explicit DataSourceObject(std::shared_ptr<OleDbDatabase> database);
    ~DataSourceObject() override;

    // IDBInitialize
    HRESULT STDMETHODCALLTYPE Initialize() override;
    HRESULT STDMETHODCALLTYPE Uninitialize() override;

    // IDBProperties
    HRESULT STDMETHODCALLTYPE GetProperties(ULONG count, const DBPROPIDSET ids[], ULONG* setCount,
                                            DBPROPSET** sets) override;
    HRESULT STDMETHODCALLTYPE GetPropertyInfo(ULONG count, const DBPROPIDSET ids[], ULONG* setCount,
                                              DBPROPINFOSET** sets, OLECHAR** descriptions) override;
    HRESULT STDMETHODCALLTYPE SetProperties(ULONG count, DBPROPSET sets[]) override;

    // IDBCreateSession
    HRESULT STDMETHODCALLTYPE CreateSession(IUnknown* outer, REFIID iid, IUnknown** session) override;

    // IPersist
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;

private:
    std::shared_ptr<OleDbDatabase> m_database;
    std::wstring m_dataSource;
    bool m_initialized = false;
};

} // namespace devhost::oledb_provider
