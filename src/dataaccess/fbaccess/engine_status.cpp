#include "dataaccess/fbaccess/engine_status.h"

namespace fbaccess_detail {
namespace {

constexpr int32_t kNoSqlCode = -999;
constexpr short kTextBufferSize = 1024;

// The engine's texts of a status vector, one to a line.
std::string EngineTexts(GDS& gds, std::array<ISC_STATUS, ISC_STATUS_LENGTH> words)
{
    std::string texts;
    Quietly([&] {
        char text[kTextBufferSize] = {};
        ISC_STATUS* cursor = words.data();
        gds.Call().isc_interprete(text, &cursor);
        texts = text;
        while (gds.Call().isc_interprete(text, &cursor) != 0)
            texts += std::string("\n") + text;
    });
    return texts;
}

} // namespace

void EngineStatus::Reset()
{
    m_words = {};
    m_message.clear();
}

int32_t EngineStatus::SqlCode() const
{
    return m_gds->Call().isc_sqlcode(m_words.data());
}

int32_t EngineStatus::EngineCode() const
{
    return m_words[0] == isc_arg_gds ? static_cast<int32_t>(m_words[1]) : 0;
}

const std::string& EngineStatus::ErrorMessage() const
{
    if (!m_message.empty())
        return m_message;

    std::string message;
    if (const int32_t code = SqlCode(); code != kNoSqlCode) {
        char text[kTextBufferSize] = {};
        m_gds->Call().isc_sql_interprete(static_cast<short>(code), text, kTextBufferSize);
        message = "SQL Message : " + std::to_string(code) + "\n" + text + "\n\n";
    }
    message += "Engine Code    : " + std::to_string(EngineCode()) + "\n";
    m_message = message + "Engine Message :\n" + EngineTexts(*m_gds, m_words) + "\n";
    return m_message;
}

} // namespace fbaccess_detail
