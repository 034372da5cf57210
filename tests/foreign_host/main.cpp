// A host built without the compiler's shared run time, as a host of another compiler is. It has the module
// fail inside, where the module's own unwinder must find the handler, and exits with 0 when the table answers
// the failure.

#include "devhost/module_dll.h"
#include "host/host_line.h"
#include "host/master_protocol.h"

#include <cstdio>

namespace {

bool SharedRunTimeIsLoaded()
{
    return GetModuleHandleW(L"libgcc_s_dw2-1.dll") || GetModuleHandleW(L"libgcc_s_seh-1.dll") ||
           GetModuleHandleW(L"libstdc++-6.dll");
}

} // namespace

int main()
{
    HRESULT answer = S_OK;
    const HRESULT outcome = ComBoundary([&] {
        ThrowIfFailed(CoInitialize(nullptr));
        const devhost::ModuleDll module;
        ComPtr<CQVKMaster> table;
        ThrowIfFailed(module.Factory()->CreateInstance(nullptr, __uuidof(CQVKMaster), table.PutVoid()));
        ComPtr<IFormLine> line;
        // A type of line that the table does not know.
        answer = table->CreateLine(-1, 999, 0, 0, 0, line.Put());
    });
    if (SharedRunTimeIsLoaded()) {
        std::fputs("the compiler's shared run time was loaded\n", stderr);
        return 1;
    }
    if (FAILED(outcome) || answer != E_FAIL) {
        std::fprintf(stderr, "the table answered 0x%08lX (the host's side 0x%08lX), not E_FAIL\n",
                     static_cast<unsigned long>(answer), static_cast<unsigned long>(outcome));
        return 1;
    }
    return 0;
}
