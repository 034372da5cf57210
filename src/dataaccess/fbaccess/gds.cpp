#include "dataaccess/fbaccess/gds.h"

#include "dataaccess/fbaccess/errors.h"

namespace fbaccess_detail {
namespace {

// The search path is never used: only the host's own folder is trusted to hold the library.
HMODULE LoadBesideHost(const char* fileName)
{
    char host[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, host, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::string file(host, length);
    file.resize(std::min(file.rfind('\\'), file.size()));
    return LoadLibraryA((file + fileName).c_str());
}

template <class Function>
void Bind(HMODULE library, const char* name, Function& entry)
{
    entry = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    if (!entry)
        throw LogicExceptionImpl("GDS:gds()", "Entry-point %s not found", name);
}

} // namespace

void GDS::Load()
{
    library = LoadBesideHost(embedded ? "\\fbembed.dll" : "\\fbclient.dll");
    Require(library, "GDS::Call()", "Can't find or load FBCLIENT.DLL or GDS32.DLL");
    version = kApiVersion;
#define FBACCESS_BIND(name) Bind(library, #name, name);
    FBACCESS_ENTRY_POINTS(FBACCESS_BIND)
#undef FBACCESS_BIND
    ready = true;
}

} // namespace fbaccess_detail
