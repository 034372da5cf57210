#include "dataaccess/data_access.h"

#include "dataaccess/bde_consumer.h"
#include "dataaccess/fb_consumer.h"
#include "dataaccess/fb_service.h"
#include "dataaccess/oledb_consumer.h"

#include <span>

namespace {

template <class Interface>
struct DataClass
{
    const CLSID& id;
    ComPtr<Interface> (*make)();
};

template <class Class, class Interface>
ComPtr<Interface> Make()
{
    return MakeCom<Class>();
}

const DataClass<IDBDataConsumer> kConsumers[] = {
    {CLSID_FBConsumer, &Make<CDBDataConsumer_FB, IDBDataConsumer>},
    {CLSID_BDEConsumer, &Make<CDBDataConsumer_BDE, IDBDataConsumer>},
    {CLSID_OLEDBConsumer, &Make<CDBDataConsumer_OLEDB, IDBDataConsumer>},
};

const DataClass<IDBService> kServices[] = {
    {CLSID_FBService, &Make<CDBService_FB, IDBService>},
};

template <class Interface>
HRESULT Create(std::span<const DataClass<Interface>> classes, REFCLSID classId, Interface** result)
{
    return ComBoundary([&] {
        if (!result)
            return E_POINTER;
        for (const DataClass<Interface>& known : classes) {
            if (IsEqualCLSID(known.id, classId)) {
                *result = known.make().Detach();
                return S_OK;
            }
        }
        return E_NOINTERFACE;
    });
}

} // namespace

HRESULT CreateDataConsumer(REFCLSID classId, IDBDataConsumer** consumer)
{
    return Create<IDBDataConsumer>(kConsumers, classId, consumer);
}

HRESULT CreateDBService(REFCLSID classId, IDBService** service)
{
    return Create<IDBService>(kServices, classId, service);
}
