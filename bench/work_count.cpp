#include "bench/work_count.h"

#include "bench/cold_caches.h"
#include "common/text.h"

#include <windows.h>

#include <callgrind.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

/// The bytes of a cache line of the counter's caches.
constexpr size_t kCountedLineBytes = 64;
/// The counter's last cache: larger than any table's memory, so that it keeps all that a run touched and
/// misses each line once.
constexpr size_t kCountedCacheBytes = size_t{1} << 30;
constexpr int kCountedCacheWays = 16;

/// Where the counter leaves its counts; empty while the process times its runs.
std::wstring& Folder()
{
    static std::wstring folder;
    return folder;
}

std::vector<Work>& Runs()
{
    static std::vector<Work> runs;
    return runs;
}

/// The counter's figures of the last run, which it wrote as its `dump`-th file of counts ("count.PID.N"),
/// and removes the file.
Work ReadCounts(size_t dump)
{
    const std::wstring suffix = L"." + std::to_wstring(dump);
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((Folder() + L"\\count.*" + suffix).c_str(), &entry);
    std::wstring path;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name.size() > suffix.size() && name.ends_with(suffix))
                path = Folder() + L"\\" + name;
        } while (path.empty() && FindNextFileW(search, &entry));
        FindClose(search);
    }
    FILE* file = path.empty() ? nullptr : _wfopen(path.c_str(), L"r");
    if (!file)
        throw std::runtime_error("the counter wrote no counts of run " + std::to_string(dump));
    // "events: Ir Dr ..." names the columns of "totals: 123 45 ...", which leaves out zeros at its end.
    std::vector<std::string> events;
    std::vector<double> totals;
    char line[4096];
    while (std::fgets(line, sizeof line, file)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "events:")
            for (std::string event; words >> event;)
                events.push_back(event);
        else if (kind == "totals:")
            for (double total = 0; words >> total;)
                totals.push_back(total);
    }
    std::fclose(file);
    DeleteFileW(path.c_str());
    const auto total = [&](const char* event) {
        for (size_t i = 0; i < events.size() && i < totals.size(); ++i)
            if (events[i] == event)
                return totals[i];
        return 0.0;
    };
    if (events.empty())
        throw std::runtime_error("the counter's counts of run " + std::to_string(dump) + " name no events");
    // Misses of the last cache, which keeps every line: each line that the run read or wrote, once.
    const double lines = total("ILmr") + total("DLmr") + total("DLmw");
    return {total("Ir"), lines * kCountedLineBytes};
}

/// The Linux name of a file.
std::string LinuxName(const std::wstring& windowsName)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = convert ? convert(windowsName.c_str()) : nullptr;
    if (!name)
        throw std::runtime_error("the bench runs under no Wine that names " + ToAnsi(windowsName));
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

/// Removes the files of the folder, and the folder.
void RemoveFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

bool CountingWork()
{
    return !Folder().empty();
}

void CountWorkIn(const std::wstring& folder)
{
    if (!RUNNING_ON_VALGRIND)
        throw std::runtime_error("the round that counts runs under no instruction counter");
    Folder() = folder;
}

double CountWork(const std::function<void()>& work)
{
    // Starting to count empties the counter's caches.
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS;
    Runs().push_back(ReadCounts(Runs().size() + 1));
    return static_cast<double>(Runs().size());
}

const Work& CountedRun(double number)
{
    const auto index = static_cast<size_t>(number);
    if (index < 1 || index > Runs().size())
        throw std::logic_error("no counted run has the number " + std::to_string(number));
    return Runs()[index - 1];
}

std::wstring CountFolder(const std::wstring& directory, const std::string& name)
{
    return directory + L"\\count-" + ToWide(name);
}

bool RunCountedRound(const std::string& name, const std::wstring& directory)
{
    const std::wstring folder = CountFolder(directory, name);
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length == MAX_PATH || !CreateDirectoryW(folder.c_str(), nullptr))
        return false;
    const std::wstring programName(program, length);
    const HMODULE linux =
        LoadLibraryW((programName.substr(0, programName.rfind(L'\\')) + L"\\benchlinux.dll").c_str());
    using Run = int(WINAPI*)(char* const*);
    const auto run =
        linux ? reinterpret_cast<Run>(reinterpret_cast<void*>(GetProcAddress(linux, "benchlinux_run")))
              : nullptr;
    if (!run)
        throw std::runtime_error("the bench's door to Linux programs, benchlinux.dll, is missing");

    // The counter follows the private Wine's start into the bench's process, and counts only what the
    // process asks it to; its own messages go into the folder.
    const std::string linuxFolder = LinuxName(folder);
    std::vector<std::string> words = {"valgrind",
                                      "--tool=callgrind",
                                      "--trace-children=yes",
                                      "--instr-atstart=no",
                                      "--collect-atstart=no",
                                      "--cache-sim=yes",
                                      "--LL=" + std::to_string(kCountedCacheBytes) + "," +
                                          std::to_string(kCountedCacheWays) + "," +
                                          std::to_string(kCountedLineBytes),
                                      "--log-file=" + linuxFolder + "/counter.%p.log",
                                      "--callgrind-out-file=" + linuxFolder + "/count.%p",
                                      "wine",
                                      LinuxName(programName),
                                      kCountArgument,
                                      name,
                                      ToAnsi(directory)};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    if (run(arguments.data()) != 0) {
        std::printf("%s: the round under the instruction counter failed; its messages are in %s\n",
                    name.c_str(), linuxFolder.c_str());
        return false;
    }
    RemoveFolder(folder);
    return true;
}
