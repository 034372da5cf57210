#pragma once

#include "dataaccess/fbaccess/errors.h"
#include "dataaccess/fbaccess/gds.h"

#include <array>
#include <string>

namespace fbaccess_detail {

// The status vector of one engine call. Its words point to texts that later calls overwrite, so make
// the exception before calling the engine again.
class EngineStatus
{
public:
    explicit EngineStatus(GDS& gds) : m_gds(&gds) {}
    EngineStatus(const EngineStatus& other) : m_words(other.m_words), m_gds(other.m_gds) {}
    EngineStatus& operator=(const EngineStatus&) = delete;

    ISC_STATUS* Words() { return m_words.data(); }
    void Reset();
    bool Errors() const { return m_words[0] == isc_arg_gds && m_words[1] > 0; }
    int32_t SqlCode() const;
    int32_t EngineCode() const;
    const std::string& ErrorMessage() const;

    // Throws SQLException when the call has failed.
    void Check(const char* origin, const char* message = "") const
    {
        if (Errors()) [[unlikely]]
            throw SQLExceptionImpl(*this, origin, "%s", message);
    }

private:
    std::array<ISC_STATUS, ISC_STATUS_LENGTH> m_words = {};
    mutable std::string m_message;
    GDS* m_gds;
};

// Calls an entry point with a fresh status vector before `arguments`, and answers that status.
template <class Function, class... Arguments>
[[nodiscard]] EngineStatus CallEngine(GDS& gds, Function GDS::*entry, Arguments... arguments)
{
    EngineStatus status(gds);
    (gds.Call().*entry)(status.Words(), arguments...);
    return status;
}

} // namespace fbaccess_detail
