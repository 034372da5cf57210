#include "master/jobkinds/correction_factors.h"

#include "common/host_log.h"
#include "common/line_items.h"
#include "common/record_forms.h"
#include "common/registry_key.h"
#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "platform/com_error.h"

namespace {

constexpr int32_t kKzOrdered = 0x20000000;

constexpr wchar_t kListStream[] = L"Factors KZ Calc";
constexpr wchar_t kBaseListStream[] = L"BaseFactors KZ Calc";
constexpr wchar_t kCacheStream[] = L"FactorsKZ_JK Cache";
constexpr wchar_t kBaseCacheStream[] = L"BaseFactorsKZ_JK Cache";

using FactorCache = std::map<int32_t, FactorsKZ>;

FactorsKZ& ListOf(CExpenseMaster& master, bool base)
{
    return base ? master.JobKindState().m_lstBaseFactorsKZ : master.JobKindState().m_lstFactorsKZ;
}

FactorCache& CacheOf(CExpenseMaster& master, bool base)
{
    return base ? master.JobKindState().m_mapBaseFactorsJobKindCache
                : master.JobKindState().m_mapFactorsJobKindCache;
}

void SaveFactorsKZList(IStorage* storage, const wchar_t* name, const FactorsKZ& list)
{
    CStreamWriter out(CreateSubStream(storage, name));
    out.WriteCounted(list);
    out.Flush();
    out.Stream()->Commit(STGC_DEFAULT);
}

void SaveFactorsKZCache(IStorage* storage, const wchar_t* name, const FactorCache& cache)
{
    CStreamWriter out(CreateSubStream(storage, name));
    out.WriteCount(cache.size());
    for (const auto& [jobKind, list] : cache) {
        out.Write(jobKind);
        out.WriteCounted(list);
    }
    out.Flush();
}

void LoadFactorsKZList(IStorage* storage, const wchar_t* name, FactorsKZ& list)
{
    list.clear();
    CStreamReader in(OpenSubStream(storage, name));
    // What was read before a short read stays.
    const int32_t count = in.Read<int32_t>();
    for (int32_t index = 0; index < count; ++index)
        list.push_back(in.Read<_FACTORKZCALC>());
}

void LoadFactorsKZCache(IStorage* storage, const wchar_t* name, FactorCache& cache)
{
    cache.clear();
    const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
    if (!stream)
        return;
    CStreamReader in(stream);
    const int32_t entries = in.Read<int32_t>();
    for (int32_t entry = 0; entry < entries; ++entry) {
        const int32_t jobKind = in.Read<int32_t>();
        cache[jobKind] = in.ReadCounted<_FACTORKZCALC>();
    }
}

/// The products of the used corrections of `list` that `cache` holds for the job kind, by id.
int CorrectionProducts(const FactorsKZ& list, const FactorCache& cache, int jobKindId, double* overhead,
                       double* profit)
{
    if (!overhead || !profit)
        return 0;
    const auto cached = cache.find(jobKindId);
    if (cached == cache.end() || cached->second.empty())
        return 0;
    double overheadProduct = 1.0;
    double profitProduct = 1.0;
    int matched = 0;
    for (const _FACTORKZCALC& used : list) {
        if (!used.fUsed)
            continue;
        for (const _FACTORKZCALC& candidate : cached->second)
            if (candidate.iID == used.iID) {
                overheadProduct *= used.dblOverhead;
                profitProduct *= used.dblProfit;
                ++matched;
                break;
            }
    }
    *overhead = overheadProduct;
    *profit = profitProduct;
    return matched;
}

/// A correction's name as a registry key of one level: a backslash (and the escape sign itself) is written as
/// an escape, and read back the same way.
std::string KeyNameOf(const std::string& name)
{
    std::string key;
    for (const char c : name)
        if (c == '%')
            key += "%25";
        else if (c == '\\')
            key += "%5C";
        else
            key += c;
    return key;
}

std::string NameOfKey(const std::string& key)
{
    std::string name;
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] == '%' && key.compare(i, 3, "%25") == 0) {
            name += '%';
            i += 2;
        } else if (key[i] == '%' && key.compare(i, 3, "%5C") == 0) {
            name += '\\';
            i += 2;
        } else
            name += key[i];
    return name;
}

bool WriteUsingStates(const std::string& path, const FactorsKZ& list)
{
    bool written = true;
    for (const _FACTORKZCALC& factor : list) {
        const std::string name = ToAnsi(WideView(TextOf(factor.wcCorrectFactor)));
        if (name.empty())
            continue;
        CUniRegistryKey key(JoinRegPath(path, KeyNameOf(name)), KeyMode::Write);
        if (!written || key.IsClosed()) {
            written = false;
            continue;
        }
        written = key.WriteDword("Value", static_cast<DWORD>(factor.fUsed)) && key.WriteDword("Type", 0);
    }
    return written;
}

void ReadUsingStates(const std::string& path, FactorsKZ& list)
{
    CUniRegistryKey root(path);
    if (root.IsClosed())
        return;
    std::string keyName;
    while (root.EnumSubKey(keyName)) {
        const std::string name = NameOfKey(keyName);
        for (_FACTORKZCALC& factor : list) {
            if (name.empty() || ToAnsi(WideView(TextOf(factor.wcCorrectFactor))) != name)
                continue;
            const CUniRegistryKey key(JoinRegPath(path, keyName));
            if (!key.IsClosed() && key.GetDword("Type", 0) == 0)
                factor.fUsed = static_cast<int>(key.GetDword("Value", 0));
        }
    }
}

} // namespace

bool PersistKZUsingStates(bool write, FactorsKZ* baseList, FactorsKZ* currentList)
{
    static const std::string kBasePath = JoinRegPath(MakeRegSectionPath("KZUsingStates"), "Base");
    static const std::string kCurrentPath = JoinRegPath(MakeRegSectionPath("KZUsingStates"), "Current");
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        if (baseList) {
            if (!write)
                ReadUsingStates(kBasePath, *baseList);
            else if (!WriteUsingStates(kBasePath, *baseList))
                return false;
        }
        if (currentList) {
            if (!write)
                ReadUsingStates(kCurrentPath, *currentList);
            else if (!WriteUsingStates(kCurrentPath, *currentList))
                return false;
        }
        return true;
    });
}

void SyncFactorsKZUsedFlags(const FactorsKZ& source, FactorsKZ& target)
{
    if (source.empty())
        return;
    for (_FACTORKZCALC& factor : target) {
        factor.fUsed = 0;
        for (const _FACTORKZCALC& named : source)
            if (TextOf(named.wcCorrectFactor) == TextOf(factor.wcCorrectFactor)) {
                factor.fUsed = named.fUsed;
                break;
            }
    }
}

void SyncJobKindFactorCache(CExpenseMaster& master)
{
    CJobKindState& state = master.JobKindState();
    for (auto& [jobKind, list] : state.m_mapFactorsJobKindCache)
        SyncFactorsKZUsedFlags(state.m_lstFactorsKZ, list);
}

void LoadJobKindFactorsKZ(CExpenseMaster& master, int32_t jobKindId)
{
    CJobKindState& state = master.JobKindState();
    if (jobKindId == -1 || state.m_mapFactorsJobKindCache.contains(jobKindId))
        return;
    FactorsKZ corrections;
    const std::wstring base = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndirectCostBase));
    if (!LoadJobKindFactorsKZList(master.GetFormPropertyText283(), master.GetDefaultCapacity(), jobKindId,
                                  corrections, base))
        return;
    SyncFactorsKZUsedFlags(state.m_lstFactorsKZ, corrections);
    state.m_mapFactorsJobKindCache[jobKindId] = std::move(corrections);
}

bool AnyFactorKZUsed(const FactorsKZ& factors)
{
    for (const _FACTORKZCALC& factor : factors)
        if (factor.fUsed)
            return true;
    return false;
}

void ResetFactorsKZ(CExpenseMaster& master)
{
    CJobKindState& state = master.JobKindState();
    bool changed = false;
    for (FactorsKZ* list : {&state.m_lstFactorsKZ, &state.m_lstBaseFactorsKZ})
        for (_FACTORKZCALC& factor : *list)
            if (factor.fUsed) {
                factor.fUsed = 0;
                changed = true;
            }
    for (FactorCache* cache : {&state.m_mapFactorsJobKindCache, &state.m_mapBaseFactorsJobKindCache})
        if (!cache->empty()) {
            // The corrections of the job kinds come again from the base at the next recalculation.
            changed = false;
            cache->clear();
        }
    if (changed) {
        ReportToHostLogA("Настройки поправочных коэффициентов косвенных затрат сброшены.", 0);
        ReportToHostLogA(
            "Для корректной работы обновите виды работ косвенных затрат и восстановите настройки.", 0);
    }
}

void SaveFactorsKZOrdered(IStorage* storage)
{
    CStreamWriter ordered(CreateSubStream(storage, kFactorsKZOrderedStream));
    ordered.Write(int32_t{1});
    ordered.Flush();
}

void LoadFactorsKZOrdered(CExpenseMaster& master, IStorage* storage)
{
    if (CStreamReader(OpenSubStream(storage, kFactorsKZOrderedStream)).Read<int32_t>() == 0)
        master.SetCompatibility36(master.Compatibility36() & ~kKzOrdered);
}

void SaveFactorsKZData(CExpenseMaster& master, IStorage* storage)
{
    if (!storage)
        return;
    // Saving the corrections is optional; the streams written so far stay.
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        SaveFactorsKZList(storage, kListStream, ListOf(master, false));
        SaveFactorsKZCache(storage, kCacheStream, CacheOf(master, false));
        SaveFactorsKZList(storage, kBaseListStream, ListOf(master, true));
        SaveFactorsKZCache(storage, kBaseCacheStream, CacheOf(master, true));
        SaveFactorsKZOrdered(storage);
    });
}

void LoadFactorsKZ(CExpenseMaster& master, IStorage* storage)
{
    if (!storage)
        return;
    // An older document without the corrections: the steps after the missing stream do not run.
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        LoadFactorsKZList(storage, kListStream, ListOf(master, false));
        LoadFactorsKZCache(storage, kCacheStream, CacheOf(master, false));
        LoadFactorsKZList(storage, kBaseListStream, ListOf(master, true));
        LoadFactorsKZCache(storage, kBaseCacheStream, CacheOf(master, true));
        LoadFactorsKZOrdered(master, storage);
        if (!(master.Compatibility36() & kKzOrdered))
            SyncJobKindFactorCache(master);
    });
}

HRESULT CFactorsKZList::GetFactors(CountedArray<_FACTORKZCALC>* factors, int baseList)
{
    if (!factors)
        return E_POINTER;
    return ComBoundary([&] {
        TaskArray<_FACTORKZCALC>::Adopt(*factors).Reset();
        *factors = TaskArray<_FACTORKZCALC>(ListOf(m_master, baseList != 0)).Detach();
    });
}

HRESULT CFactorsKZList::SetFactors(const CountedArray<_FACTORKZCALC>* factors, int baseList)
{
    if (!factors)
        return E_POINTER;
    return ComBoundary([&] { ListOf(m_master, baseList != 0) = factors->ToVector(); });
}

int CFactorsKZList::GetJobKindCorrections(int jobKindId, double* overhead, double* profit)
{
    return CorrectionProducts(ListOf(m_master, false), CacheOf(m_master, false), jobKindId, overhead, profit);
}

int CFactorsKZList::GetBaseJobKindCorrections(int jobKindId, double* overhead, double* profit)
{
    return CorrectionProducts(ListOf(m_master, true), CacheOf(m_master, true), jobKindId, overhead, profit);
}

int CFactorsKZList::GetCachedJobKindCorrections(int jobKindId, double* overhead, double* profit)
{
    if (!overhead || !profit)
        return 0;
    *overhead = 1.0;
    *profit = 1.0;
    const FactorCache& cache = CacheOf(m_master, false);
    const auto cached = cache.find(jobKindId);
    if (cached == cache.end())
        return 0;
    int used = 0;
    for (const _FACTORKZCALC& factor : cached->second)
        if (factor.fUsed) {
            *overhead *= factor.dblOverhead;
            *profit *= factor.dblProfit;
            ++used;
        }
    return used;
}
