#include "damage/heap_count.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace damage {

namespace {

/// The run time whose heap the module and the C++ run time use.
constexpr char kRunTime[] = "msvcrt.dll";

using Malloc = void*(__cdecl*)(size_t);
using Calloc = void*(__cdecl*)(size_t, size_t);
using Realloc = void*(__cdecl*)(void*, size_t);
using Free = void(__cdecl*)(void*);
using Size = size_t(__cdecl*)(void*);

Malloc g_malloc;
Calloc g_calloc;
Realloc g_realloc;
Free g_free;
Size g_size;

std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_base{0};
std::atomic<int64_t> g_peak{0};

void NotePeak(int64_t value)
{
    int64_t peak = g_peak.load();
    while (value > peak && !g_peak.compare_exchange_weak(peak, value)) {
    }
}

/// Before the call: what would be held if it succeeded, even when it does not.
void Asking(size_t bytes)
{
    NotePeak(g_held.load() + static_cast<int64_t>(std::min<uint64_t>(bytes, INT64_MAX / 2)));
}

void Took(void* block)
{
    if (block)
        NotePeak(g_held += static_cast<int64_t>(g_size(block)));
}

void Gave(void* block)
{
    if (block)
        g_held -= static_cast<int64_t>(g_size(block));
}

void* __cdecl CountedMalloc(size_t bytes)
{
    Asking(bytes);
    void* block = g_malloc(bytes);
    Took(block);
    return block;
}

void* __cdecl CountedCalloc(size_t count, size_t bytes)
{
    Asking(bytes && count > SIZE_MAX / bytes ? SIZE_MAX : count * bytes);
    void* block = g_calloc(count, bytes);
    Took(block);
    return block;
}

void* __cdecl CountedRealloc(void* block, size_t bytes)
{
    Asking(bytes);
    const int64_t before = block ? static_cast<int64_t>(g_size(block)) : 0;
    void* moved = g_realloc(block, bytes);
    if (moved || bytes == 0) {
        g_held -= before;
        Took(moved);
    }
    return moved;
}

void __cdecl CountedFree(void* block)
{
    Gave(block);
    g_free(block);
}

struct Replacement
{
    const char* name;
    void* counted;
    void** original;
};

const Replacement kReplacements[] = {
    {"malloc", reinterpret_cast<void*>(&CountedMalloc), reinterpret_cast<void**>(&g_malloc)},
    {"calloc", reinterpret_cast<void*>(&CountedCalloc), reinterpret_cast<void**>(&g_calloc)},
    {"realloc", reinterpret_cast<void*>(&CountedRealloc), reinterpret_cast<void**>(&g_realloc)},
    {"free", reinterpret_cast<void*>(&CountedFree), reinterpret_cast<void**>(&g_free)},
};

/// Points the module's imports of the run time's heap calls at the counted ones.
void Redirect(HMODULE module)
{
    auto* const base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), kRunTime) != 0)
            continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const char* name =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            for (const Replacement& replacement : kReplacements) {
                if (std::strcmp(name, replacement.name) != 0)
                    continue;
                void** slot = reinterpret_cast<void**>(&slots->u1.Function);
                DWORD protection = 0;
                VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
                if (*slot != replacement.counted)
                    *slot = replacement.counted;
                VirtualProtect(slot, sizeof *slot, protection, &protection);
            }
        }
    }
}

} // namespace

void CountHeapCallsOf(std::initializer_list<const wchar_t*> modules)
{
    const HMODULE runTime = GetModuleHandleA(kRunTime);
    if (!runTime)
        return;
    for (const Replacement& replacement : kReplacements)
        *replacement.original = reinterpret_cast<void*>(GetProcAddress(runTime, replacement.name));
    g_size = reinterpret_cast<Size>(reinterpret_cast<void*>(GetProcAddress(runTime, "_msize")));
    if (!g_malloc || !g_calloc || !g_realloc || !g_free || !g_size)
        return;
    for (const wchar_t* name : modules)
        if (const HMODULE module = GetModuleHandleW(name))
            Redirect(module);
}

size_t TakeHeapPeak()
{
    const int64_t held = g_held.load();
    const int64_t peak = g_peak.exchange(held);
    const int64_t base = g_base.exchange(held);
    return peak > base ? static_cast<size_t>(peak - base) : 0;
}

} // namespace damage
