#pragma once

#include "platform/class_factory.h"

#include <mutex>
#include <vector>

/// The module as a COM server: its creatable classes and their factories. There is one, for as long as the
/// DLL is loaded.
class CCorvantApp
{
public:
    void InitInstance(HINSTANCE instance);
    /// Lets go of the class factories.
    void ExitInstance();

    HINSTANCE Instance() const { return m_instance; }

    /// A class has one factory, made at the first request.
    HRESULT GetClassObject(REFCLSID classId, REFIID iid, void** result);

private:
    struct ObjectMapEntry
    {
        CLSID classId;
        InstanceCreator createInstance;
        ComPtr<IClassFactory> factory;
    };

    ComPtr<IClassFactory> FactoryOf(ObjectMapEntry& entry);

    HINSTANCE m_instance = nullptr;
    std::vector<ObjectMapEntry> m_objectMap;
    std::mutex m_factoryMutex;
};
