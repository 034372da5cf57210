#include "master/jobkinds/definer_cost_kinds.h"

#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "platform/com_error.h"

namespace {

constexpr wchar_t kStreamName[] = L"CacheCostsKindByDefiner";
/// Definer and cost kind.
constexpr std::size_t kPairSize = 2 * sizeof(std::int32_t);

} // namespace

// A failure ends either operation without a word; what was written or read so far stays.

void WriteCostsKindByDefiner(IStorage* storage, const CostKindsByDefiner& kinds)
{
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        CStreamWriter writer(CreateSubStream(storage, kStreamName));
        writer.WriteCount(kinds.size());
        for (const auto& [definer, kind] : kinds) {
            writer.Write(definer);
            writer.Write(kind);
        }
        writer.Flush();
    });
}

void ReadCostsKindByDefiner(IStorage* storage, CostKindsByDefiner& kinds)
{
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        CStreamReader reader(OpenSubStream(storage, kStreamName));
        kinds.clear();
        const std::size_t count = reader.ReadCount(kPairSize);
        for (std::size_t index = 0; index < count; ++index) {
            const auto definer = reader.Read<std::int32_t>();
            kinds[definer] = reader.Read<std::int32_t>();
        }
    });
}
