// The module carries its own C++ run time, and with it its own unwinder, which must know the module's frames
// for an exception thrown inside the module to find its handler there. The 32-bit build unwinds by the frame
// tables of its image, which its start-up code hands to an unwinder as the module starts: to the shared run
// time of the compiler whenever the process has loaded that one (as programs built with the same compiler do,
// and other plug-ins of the host may), and only otherwise to the module's own. There the module's own
// unwinder would find no handler and end the process at the first exception; so it is given the tables
// itself when it does not know them yet. The 64-bit build unwinds by the system's tables, and needs none of
// this.

#if !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include <windows.h>

#include <cstring>

extern "C" {
// The unwinder's own entry points, from the compiler's run time that the module links.
void __register_frame_info(const void* tables, void* object);
void* __deregister_frame_info(const void* tables);
const void* _Unwind_Find_FDE(void* address, void* bases);

extern IMAGE_DOS_HEADER __ImageBase;
}

namespace {

/// The start of the image's frame tables, whose section name the image keeps to eight characters; null when
/// the image has none.
const void* FrameTables()
{
    auto* const base = reinterpret_cast<const BYTE*>(&__ImageBase);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::memcmp(section->Name, ".eh_fram", IMAGE_SIZEOF_SHORT_NAME) == 0)
            return base + section->VirtualAddress;
    }
    return nullptr;
}

/// Whether the module's unwinder finds the frame of a function of the module. This one calls others, so it
/// has a frame in the tables.
bool OwnUnwinderKnowsTheModule()
{
    // What the unwinder tells of the frame it finds: three pointers.
    void* bases[3] = {};
    return _Unwind_Find_FDE(reinterpret_cast<void*>(&OwnUnwinderKnowsTheModule), bases) != nullptr;
}

class CFrameTablesRegistration
{
public:
    CFrameTablesRegistration()
    {
        const void* tables = FrameTables();
        if (!tables || OwnUnwinderKnowsTheModule())
            return;
        __register_frame_info(tables, m_object);
        m_tables = tables;
    }
    CFrameTablesRegistration(const CFrameTablesRegistration&) = delete;
    CFrameTablesRegistration& operator=(const CFrameTablesRegistration&) = delete;

    ~CFrameTablesRegistration()
    {
        if (m_tables)
            __deregister_frame_info(m_tables);
    }

private:
    const void* m_tables = nullptr;
    // The unwinder's record of the tables, which it keeps while they are registered: some seven pointers in
    // this version of the run time, with room to spare.
    alignas(void*) BYTE m_object[16 * sizeof(void*)] = {};
};

// Before every other object of the module is made, since making one may throw. The start-up code registers
// the tables before any of them.
[[gnu::init_priority(101)]] CFrameTablesRegistration g_frameTables;

} // namespace

#endif
