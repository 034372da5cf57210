#include "damage/case_runner.h"

#include "damage/case_guard.h"
#include "damage/coefficient_file.h"
#include "damage/file_damage.h"
#include "common/compound_file_check.h"
#include "damage/heap_count.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/console_text.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/exchange_interfaces.h"
#include "host/line_kinds.h"
#include "host/module_class.h"
#include "platform/automation.h"
#include "platform/com_object.h"
#include "tests/support/task_memory_watch.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <typeinfo>

namespace damage {

namespace {

/// The most that a case may take beyond what the process held before it: a table of this size needs a
/// small part of it.
constexpr size_t kMemoryAllowance = size_t{16} << 20;

/// The index, in the saved table, of the line whose stream that is; none for the table's own streams.
std::optional<size_t> LineOfStream(const std::wstring& path, const std::vector<int32_t>& ids)
{
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(L'/', start), path.size());
        const std::wstring name = path.substr(start, end - start);
        if (!name.empty() && name.size() < 10 && std::ranges::all_of(name, iswdigit)) {
            const auto found = std::ranges::find(ids, std::stoi(name));
            if (found != ids.end())
                return static_cast<size_t>(found - ids.begin());
        }
        start = end + 1;
    }
    return std::nullopt;
}

/// The text with its line breaks as spaces, for a report of one line.
std::wstring OnOneLine(std::wstring_view text)
{
    std::wstring line;
    for (const wchar_t c : text)
        if (c != L'\r')
            line += c == L'\n' ? L' ' : c;
    while (!line.empty() && line.back() == L' ')
        line.pop_back();
    return line;
}

/// Whether XML can hold the text: no character that it forbids, and no half of a character.
bool XmlCanHold(std::wstring_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < L' ' && c != L'\t' && c != L'\n' && c != L'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (IS_HIGH_SURROGATE(c) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]))
            ++i;
        else if (IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c))
            return false;
    }
    return true;
}

/// How many attribute values and texts of the node and below it XML cannot hold.
size_t TextsXmlCannotHold(IXMLDOMNode* node)
{
    size_t count = 0;
    const auto check = [&](IXMLDOMNode* holder) {
        Bstr text;
        if (SUCCEEDED(holder->get_text(text.Put())) && text.Get() && !XmlCanHold(text.Get()))
            ++count;
    };
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    long attributeCount = 0;
    if (SUCCEEDED(node->get_attributes(attributes.Put())) && attributes)
        attributes->get_length(&attributeCount);
    for (long i = 0; i < attributeCount; ++i) {
        ComPtr<IXMLDOMNode> attribute;
        if (SUCCEEDED(attributes->get_item(i, attribute.Put())) && attribute)
            check(attribute.Get());
    }
    ComPtr<IXMLDOMNode> child;
    node->get_firstChild(child.Put());
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_TEXT || type == NODE_CDATA_SECTION)
            check(child.Get());
        else if (type == NODE_ELEMENT)
            count += TextsXmlCannotHold(child.Get());
        ComPtr<IXMLDOMNode> next;
        child->get_nextSibling(next.Put());
        child = std::move(next);
    }
    return count;
}

/// The texts that the log took from `from` on.
std::vector<std::wstring> LogSince(const devhost::Host& host, size_t from)
{
    std::vector<std::wstring> texts;
    for (size_t i = from; i < host.Log().size(); ++i)
        texts.push_back(host.Log()[i].text);
    return texts;
}

/// Whether the log, from `from` on, holds a line beyond those that the sound table's load posts: every load
/// of a saved table says something (it tries an older layout of a stream first), and only more than that
/// tells of the damage.
bool SaysMoreThan(const devhost::Host& host, size_t from, std::vector<std::wstring> sound)
{
    for (const std::wstring& text : LogSince(host, from)) {
        const auto known = std::ranges::find(sound, text);
        if (known == sound.end())
            return true;
        sound.erase(known);
    }
    return false;
}

// The saved estimate's file as the example writes it: the table's own storage and its table's, side by side.
constexpr wchar_t kOwnStorage[] = L"CostTable";
constexpr wchar_t kTableStorage[] = L"CostTableLines";
constexpr DWORD kReadFile = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr DWORD kReadChild = STGM_READ | STGM_SHARE_EXCLUSIVE;

devhost::Bytes EstimateFileOf(const SavedTable& saved)
{
    Streams both;
    for (const auto& [prefix, streams] :
         {std::pair{kOwnStorage, &saved.own}, std::pair{kTableStorage, &saved.table}})
        for (const auto& [path, bytes] : *streams)
            both.emplace(std::wstring(prefix) + L"/" + path, bytes);
    return ImageOf(both);
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream stream{path, std::ios::binary};
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

/// What the last call that raised an exception raised, for the report of a replayed case.
std::string g_raised;

/// Makes a call whose failure the module raises to the host as an exception (the storage and the loading of
/// a document do); answers whether it raised one.
template <class Call>
bool Raises(Call call)
{
    try {
        call();
        return false;
    } catch (const ECOMError& error) {
        g_raised = "ECOMError " + std::to_string(error.Code()) + " " + ToUtf8(error.Description());
    } catch (const std::exception& error) {
        g_raised = typeid(error).name();
    }
    return true;
}

} // namespace

CaseRunner::CaseRunner(devhost::Host& host, const devhost::ModuleDll& module, const DamagedTable& damaged,
                       devhost::ReferenceServer& server)
    : m_host(host), m_module(module), m_table(damaged)
{
    m_host.Offer(CLSID_ExpenseTabrelon, m_table.factory);
    m_saved = m_table.build(server);
    EstimateSession session = NewSession();
    const devhost::CompoundFile own = CompoundFileOf(m_saved.own);
    const devhost::CompoundFile table = CompoundFileOf(m_saved.table);
    size_t logBefore = m_host.Log().size();
    if (!session.OpenTable(own.Get(), table.Get()))
        throw ECOMError(E_FAIL, L"the sound table does not open");
    m_ownLoadLog = LogSince(m_host, logBefore);
    session.Table().Recalculate();
    m_ownLines = session.Lines();
    {
        EstimateSession fromTable = NewSession();
        logBefore = m_host.Log().size();
        if (!fromTable.OpenFromDocument(own.Get(), table.Get()))
            throw ECOMError(E_FAIL, L"the sound table does not open from its document storage");
        m_tableLoadLog = LogSince(m_host, logBefore);
        fromTable.Table().Recalculate();
        m_tableLines = fromTable.Lines();
    }

    const devhost::MemoryStorage ownSave;
    const devhost::MemoryStorage tableSave;
    const int ownBefore = ownSave.CallCount();
    session.Table().Save(ownSave.Get());
    m_ownSaveCalls = ownSave.CallCount() - ownBefore;
    const int tableBefore = tableSave.CallCount();
    if (!session.Table().SaveToDocument(tableSave.Get()))
        throw ECOMError(E_FAIL, L"the sound table does not save");
    m_tableSaveCalls = tableSave.CallCount() - tableBefore;
    m_soundOwnSave = ownSave.Streams();
    m_soundTableSave = tableSave.Streams();
    m_tableFile = EstimateFileOf(m_saved);
    m_soundFileStreams = devhost::MemoryStorage::CopyOf(devhost::CompoundFile(m_tableFile).Get()).Streams();
}

EstimateSession CaseRunner::NewSession() const
{
    return EstimateSession(m_table.lineTypeBase, m_table.viewer);
}

std::vector<std::string> CaseRunner::Run(const DamageCase& damage, bool verbose) const
{
    m_host.Offer(CLSID_ExpenseTabrelon, m_table.factory);
    std::vector<std::string> faults;
    m_host.ClearLog();
    const size_t logBefore = m_host.Log().size();
    const size_t peakBefore = PeakMemory();
    TakeHeapPeak();
    const long objectsBefore = ModuleLockCount();
    {
        const TaskMemoryWatch memory;
        try {
            switch (damage.place) {
            case Place::Own:
            case Place::Table:
                if (damage.damage == Damage::FailSaveCall)
                    RunSaveFailure(damage, verbose, faults);
                else
                    RunStreamCase(damage, verbose, faults);
                break;
            case Place::Xml:
                RunXmlCase(damage, verbose, faults);
                break;
            case Place::CoefficientFile:
                RunCoefficientFileCase(ImageOf(Damaged(SampleCoefficientFile(), damage)), verbose, faults);
                break;
            case Place::Template:
                RunTemplateCase(ImageOf(Damaged(SampleTemplate(), damage)), verbose, faults);
                break;
            case Place::TableFile:
                RunTableFileCase(damage, verbose, faults);
                break;
            case Place::CoefficientFileImage:
                RunCoefficientFileCase(DamagedImage(SampleCoefficientImage(), damage), verbose, faults);
                break;
            case Place::TemplateImage:
                RunTemplateCase(DamagedImage(SampleTemplateImage(), damage), verbose, faults);
                break;
            }
        } catch (const ECOMError& error) {
            char code[sizeof("0xFFFFFFFF")];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(error.Code()));
            faults.push_back(std::string("the host's side of the case failed with ") + code);
        } catch (const std::exception& error) {
            faults.push_back(std::string("the host's side of the case failed: ") + error.what());
        }
        SetErrorInfo(0, nullptr);
        if (const size_t blocks = memory.LiveBlocks())
            faults.push_back("leaked " + std::to_string(blocks) + " block(s) of task memory:\n" +
                             memory.DescribeLiveBlocks());
    }
    if (ModuleLockCount() > objectsBefore)
        faults.push_back("leaked " + std::to_string(ModuleLockCount() - objectsBefore) +
                         " COM object(s) of the host");
    if (m_module.CanUnloadNow() != S_OK)
        faults.push_back("an object of the module is still alive");
    if (const size_t peak = PeakMemory(); peak > peakBefore + kMemoryAllowance)
        faults.push_back("took " + std::to_string((peak - peakBefore) >> 20) + " MiB more than before");
    const size_t asked = TakeHeapPeak();
    if (asked > kMemoryAllowance)
        faults.push_back("asked the heap for " + std::to_string(asked >> 20) +
                         " MiB more than it held before");
    if (verbose) {
        std::printf("  the process held at most %zu MiB before the case and %zu MiB after it\n",
                    peakBefore >> 20, PeakMemory() >> 20);
        std::printf("  the module and the C++ run time held at most %zu KiB more of the heap than before\n",
                    asked >> 10);
    }
    if (verbose)
        for (size_t i = logBefore; i < m_host.Log().size(); ++i)
            std::printf("  log: %s\n", ToUtf8(OnOneLine(m_host.Log()[i].text)).c_str());
    return faults;
}

void CaseRunner::RunStreamCase(const DamageCase& damage, bool verbose, std::vector<std::string>& faults) const
{
    // The lines of a table come from the master's own storage; only when that brings none, from the
    // table's. So a damaged table storage is read alone, as it is then.
    const bool own = damage.place == Place::Own;
    const devhost::CompoundFile ownFile = CompoundFileOf(own ? Damaged(m_saved.own, damage) : m_saved.own);
    const devhost::CompoundFile tableFile =
        CompoundFileOf(own ? m_saved.table : Damaged(m_saved.table, damage));
    CheckOpened(damage, ownFile.Get(), tableFile.Get(), own, verbose, faults);
}

void CaseRunner::RunTableFileCase(const DamageCase& damage, bool verbose,
                                  std::vector<std::string>& faults) const
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (L"corvant_damage_estimate_" + std::to_wstring(GetCurrentProcessId()) + L".stg");
    {
        const devhost::Bytes image = DamagedImage(m_tableFile, damage);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    const std::string before = FileBytes(path);
    // The host's side refuses a file whose structure does not hold together, with its own message, and
    // hands the module nothing.
    if (!CompoundFileIsSound(path.wstring())) {
        if (verbose)
            std::printf("  the file's structure does not hold together: the host says it is damaged\n");
    } else if (!ReadThroughPlatform(path, m_soundFileStreams)) {
        faults.push_back("the platform's storage did not return from the file within " +
                         std::to_string(kOpenLimit.count()) + " s");
        return;
    } else {
        ComPtr<IStorage> file;
        ComPtr<IStorage> own;
        ComPtr<IStorage> table;
        if (FAILED(StgOpenStorage(path.c_str(), nullptr, kReadFile, nullptr, 0, file.Put())) ||
            FAILED(file->OpenStorage(kOwnStorage, nullptr, kReadChild, nullptr, 0, own.Put())) ||
            FAILED(file->OpenStorage(kTableStorage, nullptr, kReadChild, nullptr, 0, table.Put()))) {
            if (verbose)
                std::printf("  the platform does not open the file or its storages: the host says so\n");
        } else {
            CheckOpened(damage, own.Get(), table.Get(), /*fromOwn=*/true, verbose, faults);
        }
    }
    if (FileBytes(path) != before)
        faults.push_back("opening the damaged file changed it");
    std::filesystem::remove(path);
}

void CaseRunner::CheckOpened(const DamageCase& damage, IStorage* ownStorage, IStorage* tableStorage, bool own,
                             bool verbose, std::vector<std::string>& faults) const
{
    const std::vector<LineView>& sound = own ? m_ownLines : m_tableLines;
    const size_t logBefore = m_host.Log().size();

    EstimateSession session = NewSession();
    bool loaded = false;
    const bool raised = Raises([&] {
        loaded = own ? session.OpenTable(ownStorage, tableStorage)
                     : session.OpenFromDocument(ownStorage, tableStorage);
    });
    session.Table().Recalculate();
    const std::vector<LineView> lines = session.Lines();
    const bool told = raised || SaysMoreThan(m_host, logBefore, own ? m_ownLoadLog : m_tableLoadLog);
    if (verbose && raised)
        std::printf("  opening it raised %s\n", g_raised.c_str());
    if (verbose)
        for (const LineView& line : lines)
            std::printf("  line: %s\n", Describe(line).c_str());
    if (!loaded && !told)
        faults.push_back("the table did not load, and the log says nothing");
    if (lines.size() < sound.size() && !told)
        faults.push_back("lines were lost, and the log says nothing");
    if (!own)
        CheckOtherLines(damage, lines, faults);
    UseTable(session, verbose, faults);
}

void CaseRunner::CheckOtherLines(const DamageCase& damage, const std::vector<LineView>& lines,
                                 std::vector<std::string>& faults) const
{
    const std::optional<size_t> damagedLine = LineOfStream(damage.path, m_saved.ids);
    if (!damagedLine)
        return;
    // The sound lines must come back in their order, wherever the damaged one went.
    size_t next = 0;
    for (size_t i = 0; i < m_tableLines.size(); ++i) {
        if (i == *damagedLine || m_table.isDerived(m_tableLines[i].kind))
            continue;
        const auto found = std::find(lines.begin() + static_cast<ptrdiff_t>(std::min(next, lines.size())),
                                     lines.end(), m_tableLines[i]);
        if (found == lines.end()) {
            faults.push_back("line " + std::to_string(i) + " changed: it was " + Describe(m_tableLines[i]));
            if (i < lines.size())
                faults.push_back("  and there is now " + Describe(lines[i]));
            return;
        }
        next = static_cast<size_t>(found - lines.begin()) + 1;
    }
}

void CaseRunner::UseTable(EstimateSession& session, bool verbose, std::vector<std::string>& faults) const
{
    session.Table().Recalculate();
    const size_t logBefore = m_host.Log().size();
    const devhost::CompoundFile own;
    const devhost::CompoundFile table;
    bool saved = false;
    const bool raised =
        Raises([&] { saved = devhost::Form::SaveMaster(session.Table(), own.Get(), table.Get()); });
    if (!saved && !raised && m_host.Log().size() == logBefore)
        faults.push_back("the save failed, and the log says nothing");
    try {
        // The export builds the document's element; writing that out as text is the host's part, and the
        // host's XML writer complains on its own of every text that the damage made unwritable.
        const ComPtr<IXMLDOMNode> exported = session.ExportElement();
        if (verbose)
            if (const size_t unwritable = TextsXmlCannotHold(exported.Get()))
                std::printf(
                    "  the export holds %zu text(s) that no XML file can hold, as the damage left them\n",
                    unwritable);
    } catch (const ECOMError&) {
        // An export that says it failed has done its duty.
    }
}

void CaseRunner::RunSaveFailure(const DamageCase& damage, bool verbose,
                                std::vector<std::string>& faults) const
{
    const devhost::CompoundFile ownFile = CompoundFileOf(m_saved.own);
    const devhost::CompoundFile tableFile = CompoundFileOf(m_saved.table);
    EstimateSession session = NewSession();
    if (!session.OpenTable(ownFile.Get(), tableFile.Get()))
        throw ECOMError(E_FAIL, L"the sound table does not open");
    session.Table().Recalculate();

    const devhost::MemoryStorage own;
    const devhost::MemoryStorage table;
    const bool failOwn = damage.place == Place::Own;
    (failOwn ? own : table).FailAtCall(static_cast<int>(damage.at));
    const size_t logBefore = m_host.Log().size();
    bool saved = false;
    const bool raised = Raises([&] {
        session.Table().Save(own.Get());
        saved = session.Table().SaveToDocument(table.Get());
    });
    const bool told = raised || m_host.Log().size() > logBefore;
    const devhost::MemoryStorage& failed = failOwn ? own : table;
    if (!failed.HasFailed())
        return;
    failed.StopFailing();
    const Streams written = failed.Streams();
    const Streams& sound = failOwn ? m_soundOwnSave : m_soundTableSave;
    const bool complete = written == sound;
    if (verbose)
        for (const auto& [path, bytes] : sound)
            if (const auto found = written.find(path); found == written.end() || found->second != bytes)
                std::printf("  the save wrote %s otherwise\n", ToUtf8(path).c_str());
    if (complete)
        return;
    if (failOwn && !told)
        faults.push_back("the save of the master's own storage lost data, and the log says nothing");
    if (!failOwn && saved && !told)
        faults.push_back("the save of the table lost data and answered success, and the log says nothing");
}

void CaseRunner::RunXmlCase(const DamageCase& damage, bool verbose, std::vector<std::string>& faults) const
{
    const ComPtr<IXMLDOMElement> document = devhost::ParseXml(m_saved.xml);
    DamageXml(document.Get(), damage);
    EstimateSession session = NewSession();
    CQVKMaster& table = session.NewTable();
    const auto exchange = QueryAs<IPelitExchange>(&table);
    const auto context = MakeCom<devhost::SyncIdMap>();
    exchange->Import(QueryAs<IXMLDOMNode>(document.Get(), IID_IXMLDOMNode).Get(), context.Get());
    UseTable(session, verbose, faults);
}

} // namespace damage
