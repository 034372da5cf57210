#include "master/jobkinds/definer_cost_kinds.h"

#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"

namespace {

constexpr wchar_t kStreamName[] = L"CacheCostsKindByDefiner";
/// Definer and cost kind.
constexpr std::size_t kPairSize = 2 * sizeof(std::int32_t);

} // namespace

void WriteCostsKindByDefiner(IStorage* storage, const CostKindsByDefiner& kinds)
{
    try {
        CStreamWriter writer(CreateSubStream(storage, kStreamName));
        writer.WriteCount(kinds.size());
        for (const auto& [definer, kind] : kinds) {
            writer.Write(definer);
            writer.Write(kind);
        }
        writer.Flush();
    } catch (...) {
    }
}

void ReadCostsKindByDefiner(IStorage* storage, CostKindsByDefiner& kinds)
{
    try {
        CStreamReader reader(OpenSubStream(storage, kStreamName));
        kinds.clear();
        const std::size_t count = reader.ReadCount(kPairSize);
        for (std::size_t index = 0; index < count; ++index) {
            const auto definer = reader.Read<std::int32_t>();
            kinds[definer] = reader.Read<std::int32_t>();
        }
    } catch (...) {
    }
}
