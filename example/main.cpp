// Drives the module as a host does: registers it, creates a cost table through COM and lets it go again.

#include "devhost/module_dll.h"
#include "host/module_class.h"

#include <ole2.h>

#include <cstdio>

namespace {

void CreateAndRelease(const devhost::ModuleDll& module)
{
    ComPtr<IUnknown> table;
    ThrowIfFailed(CoCreateInstance(CLSID_ExpenseTabrelon, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   table.PutVoid()));
    std::puts("Created a cost table.");

    table = nullptr;
    if (module.CanUnloadNow() != S_OK)
        throw EFail();
    std::puts("Released it; the module can be unloaded.");
}

} // namespace

int main()
{
    const HRESULT result = ComBoundary([] {
        ThrowIfFailed(OleInitialize(nullptr));
        const devhost::ModuleDll module;
        ThrowIfFailed(module.RegisterServer());
        std::puts("Registered Corvant.dll.");
        CreateAndRelease(module);
        ThrowIfFailed(module.UnregisterServer());
    });
    if (FAILED(result))
        std::fprintf(stderr, "The example failed with 0x%08lX.\n", result);
    return FAILED(result) ? 1 : 0;
}
