// The lines in the master's own storage: "Lines" with the lines' own data, "LinesPropertyTree" and "Cache"
// with what the lines share. Older documents hold "Lines" packed; it is read, never written.

#include "common/error_texts.h"
#include "common/host_log.h"
#include "common/quellmark_client.h"
#include "common/registry_key.h"
#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/stored_versions.h"
#include "master/base/lzw_codec.h"
#include "master/base/standard_master.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <span>

namespace {

constexpr wchar_t kLinesStream[] = L"Lines";
constexpr wchar_t kTreeStream[] = L"LinesPropertyTree";
constexpr wchar_t kCacheStream[] = L"Cache";

/// The mark of the current layout, in place of the sizes of the packed one.
constexpr int32_t kCurrentLayout = -1;

constexpr char kLineLost[] = "Строка потеряна";
constexpr char kLinesLost[] = "\nЧасть строк потеряны";

// A packed block unpacks to at most this, and takes at least a first and an end code.
constexpr uint64_t kLargestBlock = 30000;
constexpr uint64_t kSmallestBlockBits = 13;

/// The key under which the n-th line of the list stores itself: "LL.L" and the position in decimal. Made for
/// every line of every save and load, without formatting.
std::string LineKey(int32_t position)
{
    std::string key = "LL.L";
    char digits[std::numeric_limits<int32_t>::digits10 + 2];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), position);
    key.append(digits, end);
    return key;
}

/// What the lines of a document of that version store of themselves.
int32_t VersionClass(uint32_t version)
{
    if (version < StoredVersion::V400)
        return 0;
    return version <= StoredVersion::V401 ? 1 : 2;
}

/// The property tree of the stored lines; null when it cannot be read.
ComPtr<ILinePropertyTree> LoadTree(IStorage* storage)
{
    try {
        const ComPtr<IStream> stream = TryOpenSubStream(storage, kTreeStream);
        if (!stream)
            return nullptr;
        const ComPtr<IStream> wrapped = WrapForHost(stream.Get(), StreamAdapterMode::Read);
        const ComPtr<ILinePropertyTree> tree =
            CreateHostObjectOrThrow<ILinePropertyTree>(CLSID_LinePropertyTree);
        CheckResultWithErrorInfo(tree->Load(wrapped.Get()), tree);
        return tree;
    } catch (const std::exception&) {
        return nullptr;
    }
}

/// The value that follows in the stream; throws, without a word to the log, when it is not there in full.
template <class T>
T ReadValue(IStream* stream)
{
    T value{};
    ULONG read = 0;
    if (FAILED(stream->Read(&value, sizeof value, &read)) || read != sizeof value)
        throw ECOMError(E_FAIL);
    return value;
}

/// A stream of its own over the bytes, positioned at their start.
ComPtr<IStream> StreamOver(std::span<const std::byte> bytes)
{
    ComPtr<IStream> stream;
    ThrowIfFailed(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
    if (!bytes.empty())
        WriteStreamExact(stream.Get(), bytes.data(), static_cast<ULONG>(bytes.size()));
    ThrowIfFailed(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
    return stream;
}

/// Reads as much as there is, up to `size` bytes.
std::vector<std::byte> ReadUpTo(IStream* stream, uint32_t size)
{
    std::vector<std::byte> bytes;
    for (uint32_t done = 0; done < size;) {
        const ULONG wanted = std::min<uint32_t>(size - done, 0x100000);
        bytes.resize(done + wanted);
        ULONG read = 0;
        if (FAILED(stream->Read(bytes.data() + done, wanted, &read)) || read == 0) {
            bytes.resize(done);
            break;
        }
        done += read;
        bytes.resize(done);
    }
    return bytes;
}

} // namespace

int32_t CStandardMaster::SaveLineTree(IStorage* storage)
{
    if (!storage)
        return 0;
    const int32_t versionClass = VersionClass(DocumentVersion());
    std::vector<ComPtr<IFormLine>> lines;
    lines.reserve(m_lines.size());
    for (const LineEntry& entry : m_lines)
        lines.push_back(entry.line);

    const ComPtr<ILineCache> cache = CreateHostObjectOrThrow<ILineCache>(CLSID_LineCache);
    const ComPtr<ILinePropertyTree> tree = CreateHostObjectOrThrow<ILinePropertyTree>(CLSID_LinePropertyTree);

    const ComPtr<IStream> stream = CreateSubStream(storage, kLinesStream);
    CheckResultWithErrorInfo(stream->SetSize(ULARGE_INTEGER{}), stream);
    {
        CStreamWriter header(stream);
        header.Write(kCurrentLayout);
        header.Write(kCurrentLayout);
    }
    const ComPtr<IStream> wrapped = WrapForHost(stream.Get(), StreamAdapterMode::Write);
    const int32_t count = static_cast<int32_t>(lines.size());
    WriteStreamExact(wrapped.Get(), &count, sizeof count);
    for (int32_t position = 0; position < count; ++position) {
        IFormLine* line = lines[position].Get();
        if (versionClass < 2)
            PublishLineFactors(line);
        CheckResultWithErrorInfo(line->SaveToStream(wrapped.Get(), cache.Get(), versionClass, tree.Get(),
                                                    LineKey(position).c_str()),
                                 line, IID_ILineObject);
    }
    CheckResultWithErrorInfo(wrapped->Commit(STGC_DEFAULT), wrapped);

    const ComPtr<IStream> treeStream = CreateSubStream(storage, kTreeStream);
    CheckResultWithErrorInfo(tree->Save(WrapForHost(treeStream.Get(), StreamAdapterMode::Write).Get()), tree);
    CheckResultWithErrorInfo(cache->Save(CreateSubStream(storage, kCacheStream).Get()), cache);
    return 1;
}

int32_t CStandardMaster::LoadLineTree(IStorage* storage)
{
    if (!storage)
        return 0;
    const ComPtr<ILinePropertyTree> tree = LoadTree(storage);
    // Without "Lines" the master simply has no lines.
    const ComPtr<IStream> lines = TryOpenSubStream(storage, kLinesStream);
    if (!lines)
        return 0;
    try {
        const auto first = ReadValue<int32_t>(lines.Get());
        const auto second = ReadValue<int32_t>(lines.Get());
        if (first == kCurrentLayout && second == kCurrentLayout)
            return LoadCurrentLines(storage, lines.Get(), tree.Get());
        return LoadPackedLines(lines.Get(), first, second);
    } catch (const std::exception&) {
        // So little is left that not even the number of lines is known.
        ReportToHostLogA(kLinesLost + ClassSuffix(), LogKind::Failure);
        return 0;
    }
}

int32_t CStandardMaster::LoadCurrentLines(IStorage* storage, IStream* lines, ILinePropertyTree* tree)
{
    const ComPtr<ILineCache> cache = CreateHostObjectOrThrow<ILineCache>(CLSID_LineCache);
    try {
        if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kCacheStream))
            cache->Load(stream.Get());
    } catch (const std::exception&) {
        // The lines come without what they share.
    }
    const ComPtr<IStream> wrapped = WrapForHost(lines, StreamAdapterMode::Read);
    const auto count = ReadValue<int32_t>(wrapped.Get());
    if (count < 0)
        throw ECOMError(E_FAIL);

    return LoadLines(wrapped.Get(), count, cache.Get(), tree, true);
}

int32_t CStandardMaster::LoadPackedLines(IStream* lines, int32_t unpackedSize, int32_t packedSize)
{
    if (unpackedSize < 0 || packedSize < 0)
        throw ECOMError(E_FAIL);
    // The sizes are stored data: the packed bytes are those the stream holds, and no more can unpack from
    // them than their blocks hold.
    const std::vector<std::byte> packed = ReadUpTo(lines, static_cast<uint32_t>(packedSize));
    const uint64_t blocks = packed.size() * 8 / kSmallestBlockBits + 1;
    const auto limit = static_cast<std::size_t>(
        std::min<uint64_t>(static_cast<uint32_t>(unpackedSize), blocks * kLargestBlock));
    std::vector<std::byte> unpacked;
    CLzwDecoder().Decode(unpacked, limit, packed);

    // The lines read what was unpacked, and no more.
    const ComPtr<IStream> stream = StreamOver(unpacked);
    unpacked = {};
    const auto count = ReadValue<int32_t>(stream.Get());
    if (count < 0)
        throw ECOMError(E_FAIL);
    return LoadLines(stream.Get(), count, nullptr, nullptr, false);
}

int32_t CStandardMaster::LoadLines(IStream* stream, int32_t count, ILineCache* cache, ILinePropertyTree* tree,
                                   bool keyed)
{
    int32_t lost = 0;
    int32_t position = 0;
    // The lines follow each other in the stream, so once one cannot be read, neither can those after it.
    try {
        while (position < count) {
            const ComPtr<IFormLine> line = CreateHostObjectOrThrow<IFormLine>(CLSID_FormLine);
            if (m_loadEvents)
                ThrowIfFailed(m_loadEvents->BeforeLineLoad(this, line.Get(), stream, cache));
            const std::string key = keyed ? LineKey(position) : std::string();
            ThrowIfFailed(line->LoadFromStream(stream, cache, tree, keyed ? key.c_str() : nullptr));
            if (m_loadEvents)
                ThrowIfFailed(m_loadEvents->AfterLineLoad(this, line.Get(), stream, cache));
            // Once handed to the site the line is in the table, or lost alone: what follows ends only the
            // rest.
            ++position;
            InsertLoadedLine(line.Get(), stream, cache, lost);
        }
    } catch (const std::exception&) {
        lost += count - position;
        ReportToHostLogA(GetErrorMessage(GetLastError()) + kLinesLost + ClassSuffix(), LogKind::Failure);
    }
    return lost;
}

void CStandardMaster::InsertLoadedLine(IFormLine* line, IStream* stream, ILineCache* cache, int32_t& lost)
{
    if (!m_site)
        return;
    // A second line of a stored id would be dropped from the table without a word, while the site kept it.
    const int32_t id = line->GetLineID();
    if ((id != -1 && m_lines.Contains(id)) || FAILED(m_site->AddLine(-1, line, CreateMode::Loaded))) {
        ++lost;
        ReportToHostLogA(kLineLost + ClassSuffix(), LogKind::Failure);
    }
    if (m_loadEvents)
        ThrowIfFailed(m_loadEvents->AfterLineInsert(this, line, stream, cache));
}

std::string CStandardMaster::ClassSuffix()
{
    CLSID classId{};
    if (FAILED(GetClassID(&classId)))
        return {};
    return ". " + GetClassDisplayName(classId);
}
