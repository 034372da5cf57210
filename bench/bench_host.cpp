#include "bench/bench_host.h"

#include "bench/table_family.h"

#include "common/host_objects.h"
#include "common/text.h"
#include "devhost/engine/calc_engine.h"
#include "host/calc_engine.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/module_class.h"
#include "host/reference_objects.h"
#include "platform/class_factory.h"
#include "platform/com_error.h"

#include <ole2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <stdexcept>

namespace bench {

namespace {

using namespace devhost::sample;

/// Computes nothing and answers nothing: what is left of a recalculation is the module's own work.
class IdleEngine : public ComObject<ICalcEngine, ICalcEngineMachineAux>
{
public:
    HRESULT STDMETHODCALLTYPE SetLines(CountedArray<LINE_CALC_ITEM>*, int32_t, LineIdArray*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSettings(const void*, int32_t) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Calculate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetLineValue(double*, int32_t, int32_t) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetJobKindInfo(std::vector<JOBKIND_INFO>*, int32_t) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetResourceTotals(KEYED_VALUE_ARRAY** totals) override
    {
        if (!totals)
            return E_POINTER;
        *totals = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FlushLog() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EndCalculation() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE NotifyPriceDatesChanged() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddMachinistWage(const int32_t*, const EXPRES_ITEM*, const wchar_t*,
                                               const double*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearMachinistWages() override { return S_OK; }
};

template <class T>
ComPtr<IClassFactory> FactoryFor()
{
    return MakeCom<ClassFactory>(
        [](IUnknown* outer, REFIID iid, void** result) { return CreateComInstance<T>(outer, iid, result); });
}

/// The sample data with the rate base grown to the largest table: every rate with ten resources, made of
/// those of the sample's excavation rate, each with an id of its own.
devhost::ReferenceData BenchData()
{
    devhost::ReferenceData data = devhost::ReferenceData::Sample();
    devhost::RefBase& rates = *data.BaseById(kRates2020Id);
    const devhost::RefRate model = rates.rates.at(kExcavation);
    // Kinds: materials, machines, labour; four, two and four of them.
    constexpr int kPerKind[3] = {4, 2, 4};
    int nextId = 100000;
    for (int index = 0; index < kLargeRates; ++index) {
        devhost::RefRate rate = model;
        rate.item.id = nextId++;
        rate.item.Text(ExpText::CODE, RateCode(index));
        for (int kind = 0; kind < 3; ++kind) {
            rate.resources[kind].clear();
            for (int n = 0; n < kPerKind[kind]; ++n) {
                devhost::RefItem resource = model.resources[kind][n % model.resources[kind].size()];
                resource.id = nextId++;
                rate.resources[kind].push_back(std::move(resource));
            }
        }
        rates.rates[rate.item.Code()] = std::move(rate);
    }
    return data;
}

/// The files of the prepared table of that size in the directory, the registered table's or a family's: its
/// two storages and its document.
std::wstring PreparedFile(const std::wstring& directory, const TableFamily* family, int rates,
                          const wchar_t* part)
{
    return directory + L"\\" + (family ? ToWide(family->name) : L"table") + std::to_wstring(rates) + L"-" +
           part;
}

constexpr wchar_t kOwnPart[] = L"own.streams";
constexpr wchar_t kTablePart[] = L"table.streams";
constexpr wchar_t kXmlPart[] = L"exchange.xml";

/// Where this process reads its prepared tables; empty when it builds them itself.
std::wstring& PreparedDirectory()
{
    static std::wstring directory;
    return directory;
}

/// The file of a storage: its streams, each as the length of its path, the path, the length of its content
/// and the content. Writing a compound file of the large table takes Wine many minutes.
void WriteStorageFile(const devhost::MemoryStorage& storage, const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        throw std::runtime_error("the bench could not write its prepared files");
    bool written = true;
    const auto put = [&](const void* data, size_t size) {
        written = written && (size == 0 || std::fwrite(data, size, 1, file) == 1);
    };
    for (const auto& [name, content] : storage.Streams()) {
        const uint64_t nameLength = name.size();
        const uint64_t contentLength = content.size();
        put(&nameLength, sizeof nameLength);
        put(name.data(), name.size() * sizeof(wchar_t));
        put(&contentLength, sizeof contentLength);
        put(content.data(), content.size());
    }
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("the bench could not write its prepared files");
}

devhost::MemoryStorage ReadStorageFile(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        throw std::runtime_error("the bench could not read its prepared files");
    const auto get = [&](void* data, size_t size) {
        return size == 0 || std::fread(data, size, 1, file) == 1;
    };
    devhost::MemoryStorage storage;
    bool whole = true;
    for (uint64_t nameLength = 0; get(&nameLength, sizeof nameLength);) {
        std::wstring name(static_cast<size_t>(nameLength), L'\0');
        uint64_t contentLength = 0;
        whole = get(name.data(), name.size() * sizeof(wchar_t)) && get(&contentLength, sizeof contentLength);
        devhost::Bytes content(whole ? static_cast<size_t>(contentLength) : 0);
        whole = whole && get(content.data(), content.size());
        if (!whole)
            break;
        storage.Put(name, std::move(content));
    }
    std::fclose(file);
    if (!whole)
        throw std::runtime_error("the bench's prepared files are cut");
    return storage;
}

void WriteTextFile(const std::wstring& text, const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        throw std::runtime_error("the bench could not write its prepared files");
    const size_t written = std::fwrite(text.data(), sizeof(wchar_t), text.size(), file);
    const bool closed = std::fclose(file) == 0;
    if (written != text.size() || !closed)
        throw std::runtime_error("the bench could not write its prepared files");
}

std::wstring ReadTextFile(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        throw std::runtime_error("the bench could not read its prepared files");
    std::wstring text;
    wchar_t buffer[4096];
    for (size_t read; (read = std::fread(buffer, sizeof(wchar_t), std::size(buffer), file)) > 0;)
        text.append(buffer, read);
    std::fclose(file);
    return text;
}

} // namespace

std::wstring RateCode(int index)
{
    wchar_t code[32];
    std::swprintf(code, std::size(code), L"90-%02d-%03d-01", index / 1000, index % 1000);
    return code;
}

BenchHost& BenchHost::Get()
{
    static BenchHost host;
    return host;
}

BenchHost::BenchHost()
{
    ThrowIfFailed(OleInitialize(nullptr));
    m_host = std::make_unique<devhost::Host>();
    m_module = std::make_unique<devhost::ModuleDll>();
    m_host->Offer(CLSID_ExpenseTabrelon, m_module->Factory());
    m_server = std::make_unique<devhost::ReferenceServer>(BenchData());
}

BenchHost::~BenchHost()
{
    m_saved.clear();
    m_server.reset();
    m_host.reset();
}

void BenchHost::UseIdleEngine(bool idle)
{
    for (const CLSID& engineClass : devhost::kStandInEngineClasses)
        m_host->Offer(engineClass, idle ? FactoryFor<IdleEngine>() : FactoryFor<devhost::CalcEngine>());
}

void BenchHost::InsertRates(damage::EstimateSession& session, int rates)
{
    CQVKMaster& table = session.Table();
    table.SetCalcSuspended(true);
    for (int index = 0; index < rates; ++index) {
        m_server->script.chosenRates.push_back({RateCode(index)});
        session.Form().InsertLine(table, -1, {damage::kLineTypeBase + LT_EXPENSE, 0, 0});
    }
    m_server->ClearCalls();
}

const SavedTable& BenchHost::Saved(int rates, const TableFamily* family)
{
    for (const SavedOfSize& kept : m_saved)
        if (kept.family == family && kept.rates == rates)
            return kept.saved;
    if (!PreparedDirectory().empty()) {
        SavedTable saved{ReadStorageFile(PreparedFile(PreparedDirectory(), family, rates, kOwnPart)),
                         ReadStorageFile(PreparedFile(PreparedDirectory(), family, rates, kTablePart))};
        return m_saved.emplace_back(family, rates, std::move(saved)).saved;
    }
    if (family)
        return m_saved.emplace_back(family, rates, SaveFamilyTable(*family, rates)).saved;
    damage::EstimateSession session;
    session.NewTable();
    InsertRates(session, rates);
    session.Table().SetCalcSuspended(false);
    if (session.LineIds().size() != static_cast<size_t>(rates))
        throw std::runtime_error("the table took " + std::to_string(session.LineIds().size()) + " lines of " +
                                 std::to_string(rates));
    SavedTable saved;
    if (!devhost::Form::SaveMaster(session.Table(), saved.own.Get(), saved.table.Get()))
        throw std::runtime_error("the host could not save the table");
    return m_saved.emplace_back(family, rates, std::move(saved)).saved;
}

std::unique_ptr<damage::EstimateSession> BenchHost::Open(int rates)
{
    const SavedTable& saved = Saved(rates);
    auto session = std::make_unique<damage::EstimateSession>();
    if (!session->OpenTable(saved.own.Clone().Get(), saved.table.Clone().Get()))
        throw std::runtime_error("the host could not open the table");
    if (session->LineIds().size() != static_cast<size_t>(rates))
        throw std::runtime_error("the table opened with " + std::to_string(session->LineIds().size()) +
                                 " lines of " + std::to_string(rates));
    return session;
}

std::wstring BenchHost::ExportedXml(int rates)
{
    if (!PreparedDirectory().empty())
        return ReadTextFile(PreparedFile(PreparedDirectory(), nullptr, rates, kXmlPart));
    return Open(rates)->ExportXml();
}

void BenchHost::ReadPrepared(std::wstring directory)
{
    PreparedDirectory() = std::move(directory);
}

void BenchHost::RemovePrepared(const std::wstring& directory)
{
    for (const int rates : kPreparedSizes) {
        for (const wchar_t* part : {kOwnPart, kTablePart, kXmlPart})
            DeleteFileW(PreparedFile(directory, nullptr, rates, part).c_str());
        for (const TableFamily& family : TableFamilies())
            for (const wchar_t* part : {kOwnPart, kTablePart})
                DeleteFileW(PreparedFile(directory, &family, rates, part).c_str());
    }
    RemoveDirectoryW(directory.c_str());
}

void BenchHost::WritePrepared(const std::wstring& directory)
{
    for (const int rates : kPreparedSizes) {
        const SavedTable& saved = Saved(rates);
        WriteStorageFile(saved.own, PreparedFile(directory, nullptr, rates, kOwnPart));
        WriteStorageFile(saved.table, PreparedFile(directory, nullptr, rates, kTablePart));
        WriteTextFile(ExportedXml(rates), PreparedFile(directory, nullptr, rates, kXmlPart));
    }
    // The families' tables are written as each is built, and are not kept: they are many times larger.
    for (const TableFamily& family : TableFamilies())
        for (const int rates : {kSmallRates, kLargeRates}) {
            const SavedTable saved = SaveFamilyTable(family, rates);
            WriteStorageFile(saved.own, PreparedFile(directory, &family, rates, kOwnPart));
            WriteStorageFile(saved.table, PreparedFile(directory, &family, rates, kTablePart));
        }
}

size_t HeapBytesInUse()
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(std::size(heaps)), heaps);
    size_t bytes = 0;
    for (DWORD i = 0; i < count && i < std::size(heaps); ++i) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

size_t RecordBytes(CQVKMaster& table)
{
    ComPtr<IEnumLines> lines;
    ThrowIfFailed(table.GetLines(lines.Put()));
    size_t bytes = 0;
    ComPtr<IFormLine> line;
    LinePosition position{};
    for (HRESULT result = lines->First(line.Put(), &position); SUCCEEDED(result);
         result = lines->Next(position, line.Put(), &position)) {
        if (const ComPtr<ICoefficient> coefficients = QueryCoefficientList(line.Get()))
            bytes += sizeof(EXPENSE_FACTOR) * static_cast<size_t>(std::max(coefficients->GetCount(), 0));
        const _EXTENDED_DATA* data = line->GetData();
        if (!data)
            continue;
        bytes += sizeof *data;
        if (data->iType == RecordType::Expense) {
            const SINGLE_EXPENSE& rate = data->Expense;
            bytes += sizeof *data *
                     static_cast<size_t>(rate.iMaterialCount + rate.iMachineCount + rate.iLabourCount);
        } else if (data->iType == RecordType::Blocks) {
            for (const int size : data->Blocks.cbBlocks)
                bytes += static_cast<size_t>(std::max(size, 0));
        }
    }
    return bytes;
}

} // namespace bench
