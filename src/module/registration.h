#pragma once

#include <windows.h>

enum class RegistrationScope
{
    Machine, ///< HKEY_CLASSES_ROOT
    User,    ///< HKEY_CURRENT_USER\Software\Classes
};

/// Writes the class, the component categories and the type library of `module` into the registry. The first
/// failing step throws ECOMError.
void RegisterModule(HINSTANCE module, RegistrationScope scope);

/// Removes the class and the type library again, and fails likewise. The component categories stay: other
/// plug-ins of the host are registered in them too.
void UnregisterModule(HINSTANCE module, RegistrationScope scope);
