#include "module/corvant_app.h"

#include "host/module_class.h"
#include "master/zevu/create_master.h"
#include "ui/coefficients/coeff_page_launcher.h"
#include "ui/selection/selection_window.h"

void CCorvantApp::InitInstance(HINSTANCE instance)
{
    m_instance = instance;
    // The facade's choices of job kinds and coefficients open the module's own window.
    InstallSelectionWindow();
    m_objectMap = {{CLSID_ExpenseTabrelon, CreateExpenseTabrelonInstance}};
    InstallCoefficientDialogs();
}

void CCorvantApp::ExitInstance()
{
    m_objectMap.clear();
}

HRESULT CCorvantApp::GetClassObject(REFCLSID classId, REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    for (ObjectMapEntry& entry : m_objectMap) {
        if (entry.classId == classId)
            return FactoryOf(entry)->QueryInterface(iid, result);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

ComPtr<IClassFactory> CCorvantApp::FactoryOf(ObjectMapEntry& entry)
{
    const std::lock_guard lock(m_factoryMutex);
    if (!entry.factory)
        entry.factory = MakeCom<ClassFactory>(entry.createInstance);
    return entry.factory;
}
