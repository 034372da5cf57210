#pragma once

// What a test may do to the stand-in settings library beyond what the module asks of it.

#include "platform/guid.h"

/// Every storage object of the library answers for this interface too. The settings live in the library,
/// once per process, whichever storage object is asked.
struct ISettingsControl : IUnknown
{
    /// Forgets every key, value, category and refusal.
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    /// From now on `GetClassObject` answers `code`, without a factory, for that class.
    virtual HRESULT STDMETHODCALLTYPE RefuseClass(REFCLSID classId, HRESULT code) = 0;
    /// Lists the class under the category.
    virtual HRESULT STDMETHODCALLTYPE AddCategory(REFCLSID classId, REFGUID category) = 0;
};
DECLARE_IID(ISettingsControl, "3F1E6A52-8C0D-4B7A-9E21-5D6C7B8A9F10")
