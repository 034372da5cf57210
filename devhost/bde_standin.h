#pragma once

#include "devhost/bde/standin_control.h"

#include <windows.h>

#include <string>

namespace devhost {

/// The stand-in BDE engine (devhost/bde), loaded from the program's folder for the life of the object. Its
/// tables and counts start afresh each time it is loaded anew.
class BdeStandIn
{
public:
    static constexpr wchar_t kFileName[] = L"bdeengine.dll";

    /// Throws ECOMError when the library cannot be loaded.
    BdeStandIn();
    BdeStandIn(const BdeStandIn&) = delete;
    BdeStandIn& operator=(const BdeStandIn&) = delete;
    ~BdeStandIn();

    /// A reference of its own to the library, for the module's holder to take over.
    HMODULE Load() const;

    BdeStandInState State() const;
    /// See BdeStandInFail.
    void Fail(const char* entry, DBIResult status, int passes = 0, const DBI_ERROR_INFO* info = nullptr,
              const char* statusText = nullptr) const;
    int Calls(const char* entry) const;
    /// All calls of entry points since the library was loaded.
    int AllCalls() const { return State().calls; }

private:
    template <class Function>
    Function Control(const char* name) const;

    HMODULE m_module;
};

} // namespace devhost
