#include "devhost/oledb/test_provider.h"

#include "devhost/oledb/provider_objects.h"
#include "platform/class_factory.h"

namespace devhost {

using oledb_provider::DataSourceObject;
using oledb_provider::kProviderClassId;

OleDbTestProvider::OleDbTestProvider() : m_database(std::make_shared<OleDbDatabase>())
{
    wchar_t classId[64] = {};
    StringFromGUID2(kProviderClassId, classId, std::size(classId));
    const std::wstring key = std::wstring(kProgId) + L"\\CLSID";
    ThrowIfFailed(HRESULT_FROM_WIN32(RegSetValueW(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, classId, 0)));

    const auto factory =
        MakeCom<ClassFactory>([database = m_database](IUnknown* outer, REFIID iid, void** result) {
            return CreateComInstance<DataSourceObject>(outer, iid, result, database);
        });
    ThrowIfFailed(CoRegisterClassObject(kProviderClassId, factory.Get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &m_registration));
}

OleDbTestProvider::~OleDbTestProvider()
{
    CoRevokeClassObject(m_registration);
}

std::wstring OleDbTestProvider::InitString() const
{
    return std::wstring(L"Provider=") + kProgId + L";Data Source=" + m_database->name;
}

ComPtr<IOpenRowset> OleDbTestProvider::OpenSession()
{
    const auto source = MakeCom<DataSourceObject>(m_database);
    VARIANT name{};
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(m_database->name.c_str());
    DBPROP property{};
    property.dwPropertyID = DBPROP_INIT_DATASOURCE;
    property.vValue = name;
    DBPROPSET set{&property, 1, oledb::kInitProperties};
    const HRESULT setAnswer = source->SetProperties(1, &set);
    VariantClear(&name);
    ThrowIfFailed(setAnswer);
    ThrowIfFailed(source->Initialize());
    ComPtr<IUnknown> session;
    ThrowIfFailed(source->CreateSession(nullptr, __uuidof(IOpenRowset), session.Put()));
    return QueryOrThrow<IOpenRowset>(session);
}

} // namespace devhost
