// A host built without the compiler's shared run time, as a host of another compiler is. It has the module
// fail inside, where the module's own unwinder must find the handler, then loads the shared run time, as
// another plug-in of the host may, and has the module fail again; it exits with 0 when the table answers both
// failures.

#include "devhost/module_dll.h"
#include "host/host_line.h"
#include "host/master_protocol.h"

#include <cstdio>

namespace {

/// The shared run time of the compiler that holds its unwinder.
#ifdef _WIN64
constexpr wchar_t kSharedUnwinder[] = L"libgcc_s_seh-1.dll";
#else
constexpr wchar_t kSharedUnwinder[] = L"libgcc_s_dw2-1.dll";
#endif

bool SharedRunTimeIsLoaded()
{
    return GetModuleHandleW(kSharedUnwinder) || GetModuleHandleW(L"libstdc++-6.dll");
}

} // namespace

int main()
{
    HRESULT alone = S_OK;
    HRESULT beside = S_OK;
    bool sharedLoaded = false;
    const HRESULT outcome = ComBoundary([&] {
        ThrowIfFailed(CoInitialize(nullptr));
        const devhost::ModuleDll module;
        ComPtr<CQVKMaster> table;
        ThrowIfFailed(module.Factory()->CreateInstance(nullptr, __uuidof(CQVKMaster), table.PutVoid()));
        ComPtr<IFormLine> line;
        // A type of line that the table does not know.
        alone = table->CreateLine(-1, 999, 0, 0, 0, line.Put());
        sharedLoaded = SharedRunTimeIsLoaded();
        // The module's frames stay with the unwinder that had them when it was loaded.
        if (!LoadLibraryW(kSharedUnwinder))
            throw ECOMError(HRESULT_FROM_WIN32(GetLastError()));
        beside = table->CreateLine(-1, 999, 0, 0, 0, line.Put());
    });
    if (sharedLoaded) {
        std::fputs("the compiler's shared run time was loaded with the module\n", stderr);
        return 1;
    }
    if (FAILED(outcome) || alone != E_FAIL || beside != E_FAIL) {
        std::fprintf(
            stderr,
            "the table answered 0x%08lX alone and 0x%08lX beside the shared run time (the host's side "
            "0x%08lX), not E_FAIL\n",
            static_cast<unsigned long>(alone), static_cast<unsigned long>(beside),
            static_cast<unsigned long>(outcome));
        return 1;
    }
    return 0;
}
