#pragma once

#include "dataaccess/fbaccess/entry_points.h"

#include <ibase.h>
#include <windows.h>

#include <cstdint>
#include <string>

namespace fbaccess_detail {

// One client library and its entry points. Once loaded, the library stays until the process ends.
struct GDS
{
    // The generation of the client API that the layer needs, and that every loaded library counts as.
    static constexpr int32_t kApiVersion = 60;

    explicit GDS(bool embeddedLibrary) : embedded(embeddedLibrary) {}

    // The table, loaded and bound; every engine call goes through it. Throws when loading fails.
    GDS& Call()
    {
        if (!ready)
            Load();
        return *this;
    }

    bool ready = false;
    int32_t version = 0;
    bool embedded;
    HMODULE library = nullptr;
    std::string path;

// isc_interprete is deprecated, but older libraries have nothing else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define FBACCESS_DECLARE(name) decltype(&::name) name = nullptr;
    FBACCESS_ENTRY_POINTS(FBACCESS_DECLARE)
#undef FBACCESS_DECLARE
#pragma GCC diagnostic pop

private:
    void Load();
};

// The length by which the engine is told to read a text up to its zero.
constexpr int16_t kZeroTerminated = 0;

// The engine's lengths have 16 bits, and a longer text must not reach it cut short.
inline int16_t LengthForEngine(const std::string& text)
{
    return text.size() <= INT16_MAX ? static_cast<int16_t>(text.size()) : kZeroTerminated;
}

class IGds
{
public:
    virtual GDS* Gds() = 0;

protected:
    ~IGds() = default;
};

} // namespace fbaccess_detail
