// The module carries its own C++ run time, and with it its own unwinder. The 32-bit build unwinds by the
// frame tables of each image, which the image's start-up code hands to the compiler's shared run time
// whenever the process has loaded that one (as programs built with the same compiler do, and other plug-ins
// of the host may), and only otherwise to the image's own unwinder. The module's unwinder then knows neither
// the module's frames nor those of the program that calls it, and an exception thrown inside the module would
// end the process, whether the module catches it itself or raises it to a caller of the same compiler, as its
// plain operations do. So in such a process the module unwinds with the shared unwinder, which knows every
// frame: the link passes each call of the module and its run time into the unwinder through here (see
// CMakeLists.txt). One unwinder runs an exception from its throw to its end, and the one that made a frame's
// context answers for it. The 64-bit build unwinds by the system's tables, and needs none of this.

#if !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include <windows.h>

#include <unwind.h>

namespace {

/// What the unwinder tells of the frame that it finds.
struct FrameBases
{
    void* tbase;
    void* dbase;
    void* func;
};

} // namespace

extern "C" {

// The module's own unwinder: its search for the frame of an address, and the calls that the link hands to the
// wrappers below in its place.
const void* _Unwind_Find_FDE(void* address, FrameBases* bases);
_Unwind_Reason_Code __real__Unwind_RaiseException(_Unwind_Exception* exception);
void __real__Unwind_Resume(_Unwind_Exception* exception);
_Unwind_Reason_Code __real__Unwind_Resume_or_Rethrow(_Unwind_Exception* exception);
void __real__Unwind_DeleteException(_Unwind_Exception* exception);
void* __real__Unwind_GetLanguageSpecificData(_Unwind_Context* context);
_Unwind_Ptr __real__Unwind_GetRegionStart(_Unwind_Context* context);
_Unwind_Ptr __real__Unwind_GetIPInfo(_Unwind_Context* context, int* beforeInstruction);
void __real__Unwind_SetGR(_Unwind_Context* context, int index, _Unwind_Word value);
void __real__Unwind_SetIP(_Unwind_Context* context, _Unwind_Ptr value);
_Unwind_Ptr __real__Unwind_GetDataRelBase(_Unwind_Context* context);
_Unwind_Ptr __real__Unwind_GetTextRelBase(_Unwind_Context* context);
}

namespace {

/// The shared run time of this compiler that holds the unwinder, as the start-up code names it.
constexpr wchar_t kSharedUnwinder[] = L"libgcc_s_dw2-1.dll";

/// The shared unwinder's entry points; all null while the module unwinds with its own.
struct SharedUnwinder
{
    decltype(&__real__Unwind_RaiseException) raiseException = nullptr;
    decltype(&__real__Unwind_Resume) resume = nullptr;
    decltype(&__real__Unwind_Resume_or_Rethrow) resumeOrRethrow = nullptr;
    decltype(&__real__Unwind_DeleteException) deleteException = nullptr;
    decltype(&__real__Unwind_GetLanguageSpecificData) getLanguageSpecificData = nullptr;
    decltype(&__real__Unwind_GetRegionStart) getRegionStart = nullptr;
    decltype(&__real__Unwind_GetIPInfo) getIPInfo = nullptr;
    decltype(&__real__Unwind_SetGR) setGR = nullptr;
    decltype(&__real__Unwind_SetIP) setIP = nullptr;
    decltype(&__real__Unwind_GetDataRelBase) getDataRelBase = nullptr;
    decltype(&__real__Unwind_GetTextRelBase) getTextRelBase = nullptr;
};

template <class Function>
bool Take(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

/// The shared unwinder when the start-up code handed the module's frames to it, which then keeps that library
/// loaded for as long as the module is; otherwise none.
SharedUnwinder FindSharedUnwinder()
{
    FrameBases bases{};
    if (_Unwind_Find_FDE(reinterpret_cast<void*>(&FindSharedUnwinder), &bases))
        return {};
    const HMODULE library = GetModuleHandleW(kSharedUnwinder);
    SharedUnwinder shared;
    if (!library || !Take(library, "_Unwind_RaiseException", shared.raiseException) ||
        !Take(library, "_Unwind_Resume", shared.resume) ||
        !Take(library, "_Unwind_Resume_or_Rethrow", shared.resumeOrRethrow) ||
        !Take(library, "_Unwind_DeleteException", shared.deleteException) ||
        !Take(library, "_Unwind_GetLanguageSpecificData", shared.getLanguageSpecificData) ||
        !Take(library, "_Unwind_GetRegionStart", shared.getRegionStart) ||
        !Take(library, "_Unwind_GetIPInfo", shared.getIPInfo) ||
        !Take(library, "_Unwind_SetGR", shared.setGR) || !Take(library, "_Unwind_SetIP", shared.setIP) ||
        !Take(library, "_Unwind_GetDataRelBase", shared.getDataRelBase) ||
        !Take(library, "_Unwind_GetTextRelBase", shared.getTextRelBase))
        return {};
    return shared;
}

// Found before any other object of the module is made, since making one may throw; the start-up code has
// handed the frames on before any of them.
[[gnu::init_priority(101)]] const SharedUnwinder g_shared = FindSharedUnwinder();

} // namespace

extern "C" {

_Unwind_Reason_Code __wrap__Unwind_RaiseException(_Unwind_Exception* exception)
{
    return g_shared.raiseException ? g_shared.raiseException(exception)
                                   : __real__Unwind_RaiseException(exception);
}

void __wrap__Unwind_Resume(_Unwind_Exception* exception)
{
    g_shared.resume ? g_shared.resume(exception) : __real__Unwind_Resume(exception);
}

_Unwind_Reason_Code __wrap__Unwind_Resume_or_Rethrow(_Unwind_Exception* exception)
{
    return g_shared.resumeOrRethrow ? g_shared.resumeOrRethrow(exception)
                                    : __real__Unwind_Resume_or_Rethrow(exception);
}

void __wrap__Unwind_DeleteException(_Unwind_Exception* exception)
{
    g_shared.deleteException ? g_shared.deleteException(exception)
                             : __real__Unwind_DeleteException(exception);
}

void* __wrap__Unwind_GetLanguageSpecificData(_Unwind_Context* context)
{
    return g_shared.getLanguageSpecificData ? g_shared.getLanguageSpecificData(context)
                                            : __real__Unwind_GetLanguageSpecificData(context);
}

_Unwind_Ptr __wrap__Unwind_GetRegionStart(_Unwind_Context* context)
{
    return g_shared.getRegionStart ? g_shared.getRegionStart(context)
                                   : __real__Unwind_GetRegionStart(context);
}

_Unwind_Ptr __wrap__Unwind_GetIPInfo(_Unwind_Context* context, int* beforeInstruction)
{
    return g_shared.getIPInfo ? g_shared.getIPInfo(context, beforeInstruction)
                              : __real__Unwind_GetIPInfo(context, beforeInstruction);
}

void __wrap__Unwind_SetGR(_Unwind_Context* context, int index, _Unwind_Word value)
{
    g_shared.setGR ? g_shared.setGR(context, index, value) : __real__Unwind_SetGR(context, index, value);
}

void __wrap__Unwind_SetIP(_Unwind_Context* context, _Unwind_Ptr value)
{
    g_shared.setIP ? g_shared.setIP(context, value) : __real__Unwind_SetIP(context, value);
}

_Unwind_Ptr __wrap__Unwind_GetDataRelBase(_Unwind_Context* context)
{
    return g_shared.getDataRelBase ? g_shared.getDataRelBase(context)
                                   : __real__Unwind_GetDataRelBase(context);
}

_Unwind_Ptr __wrap__Unwind_GetTextRelBase(_Unwind_Context* context)
{
    return g_shared.getTextRelBase ? g_shared.getTextRelBase(context)
                                   : __real__Unwind_GetTextRelBase(context);
}
}

#endif
