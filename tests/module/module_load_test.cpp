#include "devhost/module_dll.h"
#include "tests/module/module_test.h"

#include <gmock/gmock.h>

#include <tlhelp32.h>

#include <cstdlib>
#include <set>

using testing::ElementsAre;

namespace {

// Set for the copy of this program that plays the host in a folder of its own.
constexpr char kHostVariable[] = "CORVANT_LOAD_TEST_HOST";

std::wstring FolderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring FileNameOf(const std::wstring& path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

/// The file names of the libraries of this process that lie in the program's folder or below it, in lower
/// case.
std::set<std::wstring> OurLibraries()
{
    std::wstring folder = FolderOf(PathOf(nullptr)) + L"\\";
    CharLowerW(folder.data());
    std::set<std::wstring> names;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
        std::wstring path = entry.szExePath;
        CharLowerW(path.data());
        if (path.starts_with(folder) && entry.hModule != GetModuleHandleW(nullptr))
            names.insert(FileNameOf(path));
    }
    CloseHandle(snapshot);
    return names;
}

/// The libraries that this program loaded itself: its C++ run time, which the module does not need.
std::set<std::wstring> Without(std::set<std::wstring> names, const std::set<std::wstring>& others)
{
    for (const std::wstring& name : others)
        names.erase(name);
    return names;
}

void CopyInto(const std::wstring& from, const std::wstring& to)
{
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << GetLastError();
}

/// A folder laid out as the host's: this program with its run time, the module, and in "System" the resource
/// library and the settings library. Removed with what it holds.
class HostFolder
{
public:
    HostFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"corvant_load_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
        CreateDirectoryW((m_path + L"\\System").c_str(), nullptr);
    }
    HostFolder(const HostFolder&) = delete;

    ~HostFolder()
    {
        for (const std::wstring& file : m_files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW((m_path + L"\\System").c_str());
        RemoveDirectoryW(m_path.c_str());
    }

    /// Copies the file into the folder, under `name` there.
    void Take(const std::wstring& file, const std::wstring& name)
    {
        m_files.push_back(m_path + L"\\" + name);
        CopyInto(file, m_files.back());
    }

    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    std::vector<std::wstring> m_files;
};

/// Runs the copy of this program in the folder with only the test that plays the host; its exit code.
DWORD RunHost(const std::wstring& program)
{
    std::wstring commandLine = L"\"" + program + L"\" --gtest_filter=ModuleLoadTest.InTheHostsFolder";
    SetEnvironmentVariableA(kHostVariable, "1");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, FolderOf(program).c_str(), &startup, &process);
    SetEnvironmentVariableA(kHostVariable, nullptr);
    if (!started)
        return GetLastError();
    // Where 32-bit programs are emulated, a process takes about a minute to start.
    constexpr DWORD kPatienceMs = 5 * 60 * 1000;
    DWORD code = WAIT_TIMEOUT;
    if (WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The host's loader holds the system's loader lock while the module starts and ends: a library loaded then
// can deadlock the host. The settings library comes with the first call, and goes when the module answers
// that it may be unloaded.
TEST(ModuleLoadTest, LoadingAndFreeingTheModuleLoadsNoOtherLibraryOfOurs)
{
    if (std::getenv(kHostVariable))
        GTEST_SKIP() << "the copy that plays the host";
    const std::wstring program = PathOf(nullptr);
    const std::wstring bin = FolderOf(program);
    HostFolder folder;
    folder.Take(program, FileNameOf(program));
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((bin + L"\\*.dll").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found))
        folder.Take(bin + L"\\" + found.cFileName, found.cFileName);
    FindClose(search);
    folder.Take(bin + L"\\System\\Tamsorel.dll", L"System\\Tamsorel.dll");
    folder.Take(bin + L"\\settings\\Quellmark.dll", L"System\\Quellmark.dll");

    EXPECT_EQ(RunHost(folder.Path() + L"\\" + FileNameOf(program)), 0u);
}

TEST(ModuleLoadTest, InTheHostsFolder)
{
    if (!std::getenv(kHostVariable))
        GTEST_SKIP() << "run by the test above";
    const std::set<std::wstring> runTime = OurLibraries();
    ASSERT_FALSE(runTime.contains(L"quellmark.dll")) << "this program must not have loaded it either";

    const HMODULE module = LoadLibraryW(devhost::ModuleDll::kFileName);
    ASSERT_NE(module, nullptr);
    EXPECT_THAT(Without(OurLibraries(), runTime), ElementsAre(L"corvant.dll"));

    {
        const devhost::ModuleDll dll;
        ComPtr<IUnknown> master = dll.CreateMaster();
        EXPECT_THAT(Without(OurLibraries(), runTime), ElementsAre(L"corvant.dll", L"quellmark.dll"))
            << "a master reads its settings through the settings library";
        EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
        master = nullptr;
        EXPECT_EQ(dll.CanUnloadNow(), S_OK);
        EXPECT_THAT(Without(OurLibraries(), runTime), ElementsAre(L"corvant.dll"))
            << "let go once the module may be unloaded";
        ASSERT_NE(dll.CreateMaster(), nullptr) << "and taken again by the next call";
        EXPECT_EQ(dll.CanUnloadNow(), S_OK);
    }

    // Once by this test and once by the ModuleDll.
    FreeLibrary(module);
    FreeLibrary(module);
    EXPECT_THAT(Without(OurLibraries(), runTime), testing::IsEmpty());
}

} // namespace
