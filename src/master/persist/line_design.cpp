#include "master/persist/line_design.h"

#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/host_line.h"
#include "host/master_protocol.h"
#include "master/persist/entry_count.h"
#include "master/persist/line_storage_hooks.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

/// An entry as the stream holds it: the field word, the quad, the second and the first attribute, the text.
template <>
struct StoredForm<LINES_DESIGN_ENTRY>
{
    static constexpr std::size_t kTextSize = sizeof(LINES_DESIGN_ENTRY::wcText);
    static constexpr std::size_t kSize =
        sizeof(int16_t) + sizeof(LINES_DESIGN_ENTRY::sQuad) + 2 * sizeof(int32_t) + kTextSize;

    static void Store(const LINES_DESIGN_ENTRY& entry, std::byte* bytes)
    {
        bytes = Put(bytes, &entry.sFieldWord, sizeof entry.sFieldWord);
        bytes = Put(bytes, entry.sQuad, sizeof entry.sQuad);
        bytes = Put(bytes, &entry.iAttribute2, sizeof entry.iAttribute2);
        bytes = Put(bytes, &entry.iAttribute1, sizeof entry.iAttribute1);
        Put(bytes, entry.wcText, kTextSize);
    }

    static void Load(LINES_DESIGN_ENTRY& entry, const std::byte* bytes)
    {
        bytes = Get(bytes, &entry.sFieldWord, sizeof entry.sFieldWord);
        bytes = Get(bytes, entry.sQuad, sizeof entry.sQuad);
        bytes = Get(bytes, &entry.iAttribute2, sizeof entry.iAttribute2);
        bytes = Get(bytes, &entry.iAttribute1, sizeof entry.iAttribute1);
        Get(bytes, entry.wcText, kTextSize);
        entry.wcText[std::size(entry.wcText) - 1] = 0;
    }

private:
    static std::byte* Put(std::byte* to, const void* from, std::size_t size)
    {
        std::memcpy(to, from, size);
        return to + size;
    }
    static const std::byte* Get(const std::byte* from, void* to, std::size_t size)
    {
        std::memcpy(to, from, size);
        return from + size;
    }
};

static_assert(StoredForm<LINES_DESIGN_ENTRY>::kSize == 78);

namespace {

/// The stream form gained the line value with version 2 and the identity with version 3.
constexpr int32_t kVersionWithLineValue = 2;
constexpr int32_t kVersionWithIdentity = 3;

bool FieldIdsOf(IFormLine& line, TaskArray<int32_t>& ids)
{
    CountedArray<int32_t>* out = ids.Put();
    return SUCCEEDED(line.GetPropertyIds(&out->items, &out->count)) && out->items;
}

void CaptureField(IFormLine& line, int32_t field, LINES_DESIGN_ENTRY& entry)
{
    line.GetCellShort(field, &entry.sFieldWord);
    int32_t quad[4] = {};
    line.GetCellQuad(field, &quad[0], &quad[1], &quad[2], &quad[3]);
    std::ranges::transform(quad, entry.sQuad, [](int32_t value) { return static_cast<int16_t>(value); });
    line.GetCellAttribute1(field, &entry.iAttribute1);
    line.GetCellAttribute2(field, &entry.iAttribute2);
    line.GetCellRecord(field, entry.wcText);
    entry.wcText[std::size(entry.wcText) - 1] = 0;
}

void ApplyField(IFormLine& line, int32_t field, const LINES_DESIGN_ENTRY& entry)
{
    line.SetCellShort(field, entry.sFieldWord);
    line.SetCellQuad(field, entry.sQuad[0], entry.sQuad[1], entry.sQuad[2], entry.sQuad[3]);
    line.SetCellAttribute1(field, entry.iAttribute1);
    line.SetCellAttribute2(field, entry.iAttribute2);
    line.SetCellRecord(field, entry.wcText);
}

} // namespace

LINES_DESIGN::LINES_DESIGN(IFormLine* line)
{
    Capture(line);
}

LINES_DESIGN::LINES_DESIGN(IStream* stream)
{
    Read(stream);
}

LINES_DESIGN::LINES_DESIGN(const LINES_DESIGN& other)
    : iLineID(other.iLineID), entries(other.entries), iLineValue(other.iLineValue), identity(other.identity)
{
}

LINES_DESIGN& LINES_DESIGN::operator=(const LINES_DESIGN& other)
{
    iVersion = kCurrentVersion;
    iLineID = other.iLineID;
    entries = other.entries;
    iLineValue = other.iLineValue;
    identity = other.identity;
    return *this;
}

LINES_DESIGN::LINES_DESIGN(LINES_DESIGN&& other) noexcept
    : iLineID(other.iLineID), entries(std::move(other.entries)), iLineValue(other.iLineValue),
      identity(other.identity)
{
}

LINES_DESIGN& LINES_DESIGN::operator=(LINES_DESIGN&& other) noexcept
{
    iVersion = kCurrentVersion;
    iLineID = other.iLineID;
    entries = std::move(other.entries);
    iLineValue = other.iLineValue;
    identity = other.identity;
    return *this;
}

void LINES_DESIGN::Init()
{
    *this = LINES_DESIGN();
}

bool LINES_DESIGN::Capture(IFormLine* line)
{
    if (!line)
        return false;
    iLineID = line->GetLineID();
    const auto formLine = QueryAs<IFormLine>(line);
    TaskArray<int32_t> ids;
    if (!formLine || !FieldIdsOf(*formLine.Get(), ids))
        return false;
    entries.clear();
    entries.reserve(ids.count);
    for (const int32_t field : ids)
        CaptureField(*formLine.Get(), field, entries.emplace_back());
    formLine->GetLineValue(&iLineValue);
    formLine->GetLineIdentity(&identity);
    return true;
}

bool LINES_DESIGN::ApplyTo(IFormLine* line) const
{
    if (!line || entries.empty())
        return false;
    const auto formLine = QueryAs<IFormLine>(line);
    if (!formLine)
        return false;
    GUID present{};
    formLine->GetLineIdentity(&present);
    TaskArray<int32_t> ids;
    if (std::memcmp(&present, &identity, sizeof present) != 0 || !FieldIdsOf(*formLine.Get(), ids) ||
        static_cast<std::size_t>(ids.count) != entries.size())
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        ApplyField(*formLine.Get(), ids.items[i], entries[i]);
    formLine->SetLineValue(iLineValue);
    return true;
}

bool LINES_DESIGN::Write(IStream* stream) const
{
    try {
        {
            CStreamWriter out(stream);
            out.Reserve(3 * sizeof(int32_t) + entries.size() * StoredForm<LINES_DESIGN_ENTRY>::kSize +
                        sizeof(int32_t) + sizeof(GUID));
            out.Write(iVersion);
            out.Write(iLineID);
            out.WriteCounted(entries);
            out.Write(iLineValue);
            out.Write(identity);
        }
        return SUCCEEDED(stream->Commit(STGC_DEFAULT));
    } catch (const ECOMError&) {
        return false;
    }
}

bool LINES_DESIGN::Read(IStream* stream)
{
    try {
        CStreamReader in{ComPtr<IStream>(stream)};
        iVersion = in.Read<int32_t>();
        iLineID = in.Read<int32_t>();
        const int32_t count = ReadEntryCount(in);
        entries.clear();
        if (count > 0)
            entries.reserve(
                std::min<std::size_t>(count, in.Remaining() / StoredForm<LINES_DESIGN_ENTRY>::kSize));
        // Read one by one: a cut stream keeps the entries before the cut.
        for (int32_t i = 0; i < count; ++i)
            entries.push_back(in.Read<LINES_DESIGN_ENTRY>());
        if (iVersion >= kVersionWithLineValue)
            iLineValue = in.Read<int32_t>();
        if (iVersion >= kVersionWithIdentity)
            identity = in.Read<GUID>();
        return true;
    } catch (const ECOMError&) {
        return false;
    }
}

void CLineStorageHooks::CopyLineDesign(IFormLine* source, IFormLine* target)
{
    LINES_DESIGN(source).ApplyTo(target);
}

namespace {

/// The lines of a master in table order, as its line enumerator gives them.
std::vector<ComPtr<IFormLine>> LinesOf(CQVKMaster& master)
{
    std::vector<ComPtr<IFormLine>> found;
    ComPtr<IEnumLines> lines;
    if (FAILED(master.GetLines(lines.Put())) || !lines)
        return found;
    found.reserve(static_cast<size_t>(std::max(lines->GetCount(), 0)));
    ComPtr<IFormLine> line;
    LinePosition position = nullptr;
    for (HRESULT hr = lines->First(line.Put(), &position); SUCCEEDED(hr) && line;
         hr = lines->Next(position, line.Put(), &position))
        found.push_back(line);
    return found;
}

} // namespace

void CopyLinesDesign(CQVKMaster* source, CQVKMaster* target)
{
    if (!source || !target)
        return;
    const int32_t masterId = source->GetMasterID();
    std::vector<LINES_DESIGN> designs;
    for (const ComPtr<IFormLine>& line : LinesOf(*source))
        designs.emplace_back(line.Get());
    if (target->GetMasterID() != masterId)
        return;
    const std::vector<ComPtr<IFormLine>> lines = LinesOf(*target);
    if (lines.size() != designs.size())
        return;
    for (size_t i = 0; i < lines.size(); ++i)
        designs[i].ApplyTo(lines[i].Get());
}
