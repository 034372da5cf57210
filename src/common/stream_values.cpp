#include "common/stream_values.h"

#include "common/numbers.h"
#include "common/storage.h"

#include <cstdint>

namespace {

template <class Char>
HRESULT WriteTerminated(IStream* stream, std::basic_string_view<Char> view)
{
    return ComBoundary([&] {
        const std::basic_string<Char> text(view.substr(0, view.find(Char{})));
        WriteStreamExact(stream, text.c_str(), static_cast<ULONG>((text.size() + 1) * sizeof(Char)));
    });
}

template <class Char>
std::basic_string<Char> ReadTerminated(IStream* stream)
{
    std::basic_string<Char> text;
    try {
        for (Char c{}; ReadStreamExact(stream, &c, sizeof c), c != Char{};)
            text += c;
    } catch (const ECOMError&) {
        // Already posted; the text read so far is the answer.
    }
    return text;
}

} // namespace

void WriteCountedString(IStream* stream, AnsiView text)
{
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    WriteStreamExact(stream, &length, sizeof length);
    WriteStreamExact(stream, text.data(), length);
}

std::string ReadCountedString(IStream* stream)
{
    std::int32_t length = 0;
    ReadStreamExact(stream, &length, sizeof length);
    if (length < 0)
        throw EFail();
    // In pieces, so that a damaged length fails at the end of the stream instead of taking all memory.
    constexpr std::int32_t kPiece = 0x10000;
    std::string text;
    while (length > 0) {
        const std::int32_t piece = std::min(length, kPiece);
        text.append(piece, '\0');
        ReadStreamExact(stream, text.data() + text.size() - piece, piece);
        length -= piece;
    }
    return text.substr(0, text.find('\0'));
}

HRESULT WriteStringZ(IStream* stream, AnsiView text)
{
    return WriteTerminated<char>(stream, text);
}

HRESULT WriteWStringZ(IStream* stream, WideView text)
{
    return WriteTerminated<wchar_t>(stream, text);
}

std::string ReadStringZ(IStream* stream)
{
    return ReadTerminated<char>(stream);
}

std::wstring ReadWStringZ(IStream* stream)
{
    return ReadTerminated<wchar_t>(stream);
}

void WriteBool32(IStream* stream, bool flag)
{
    const std::int32_t stored = flag;
    WriteStreamExact(stream, &stored, sizeof stored);
}

bool ReadBool32(IStream* stream)
{
    std::int32_t stored = 0;
    ReadStreamExact(stream, &stored, sizeof stored);
    return stored != 0;
}

void PercentValue::Parse(AnsiView text)
{
    isPercent = text.ends_with('%');
    value = TextToDouble(text);
}

std::string PercentValue::Format() const
{
    constexpr int kDecimals = 6;
    return FormatNumberTrimmed(value, kDecimals) + (isPercent ? "%" : "");
}

void PercentValue::Read(IStream* stream)
{
    PercentValue stored{.isPercent = ReadBool32(stream)};
    ReadStreamExact(stream, &stored.value, sizeof stored.value);
    *this = stored;
}

void PercentValue::Write(IStream* stream) const
{
    WriteBool32(stream, isPercent);
    WriteStreamExact(stream, &value, sizeof value);
}
