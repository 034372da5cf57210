// Drives Corvant.dll as a host does, and is the place to start reading how to drive it.
//
//   example        builds a small estimate from the sample base
//   example FILE   starts from an estimate.stg or estimate.xml that an earlier run wrote
//
// Either way it recalculates the table, prints it with its totals, saves it as estimate.stg (a compound
// file), opens that file again to check that the totals came back, and exports the table as estimate.xml,
// both in the current folder. Nothing is written unless every step succeeded.

#include "common/text.h"
#include "devhost/console_text.h"
#include "devhost/host/host.h"
#include "devhost/module_dll.h"
#include "devhost/reference/reference_server.h"
#include "example/estimate.h"
#include "example/replaced_files.h"
#include "example/table_view.h"

#include <ole2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSavedFile[] = L"estimate.stg";
constexpr wchar_t kExportedFile[] = L"estimate.xml";
/// What is written goes here first, and takes the place of the earlier files only at the end.
constexpr wchar_t kPendingSuffix[] = L".new";

using devhost::PrintUtf8Line;

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && EqualsNoCase(WideView(text).substr(text.size() - end.size()), end);
}

/// Throws ECOMError, with the reason, when the file is not there, is a folder, cannot be read or is empty.
void CheckReadable(const std::wstring& file)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &attributes)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw ECOMError(HRESULT_FROM_WIN32(error), L"there is no such file");
        throw ECOMError(HRESULT_FROM_WIN32(error), L"it cannot be read");
    }
    if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw ECOMError(E_INVALIDARG, L"it is a folder");
    if (!std::ifstream(std::filesystem::path(file), std::ios::binary))
        throw ECOMError(STG_E_ACCESSDENIED, L"it cannot be read");
    if (attributes.nFileSizeHigh == 0 && attributes.nFileSizeLow == 0)
        throw ECOMError(E_INVALIDARG, L"it is empty");
}

/// The estimate of the file, or of the sample base when there is none. Throws ECOMError when the file cannot
/// be read.
void Start(example::Estimate& estimate, const std::wstring& file)
{
    if (file.empty()) {
        PrintUtf8Line(L"A new estimate from the sample base:");
        estimate.CreateTable();
        estimate.FillFromSampleBase();
        return;
    }
    const bool saved = EndsWith(file, L".stg");
    if (!saved && !EndsWith(file, L".xml"))
        throw ECOMError(E_INVALIDARG, L"only .stg and .xml files can be opened");
    CheckReadable(file);
    if (saved)
        estimate.Open(file);
    else
        estimate.ImportXml(file);
}

void Show(example::Estimate& estimate)
{
    for (const std::wstring& row : example::TableRows(estimate.Table()))
        PrintUtf8Line(row);
    PrintUtf8Line(
        L"(Under each rate: the resources it brought, with their consumption per unit of the rate, and");
    PrintUtf8Line(L" the coefficients on it, К.)");
    PrintUtf8Line(L"");
    for (const std::wstring& row : example::TotalRows(example::TotalsOf(estimate.Table())))
        PrintUtf8Line(row);
    PrintUtf8Line(L"");
}

/// Saves, opens the saved file in a second estimate to compare its totals, and exports; then the new files
/// take the place of the old ones.
void SaveAndExport(example::Estimate& estimate)
{
    const std::wstring saved = std::wstring(kSavedFile) + kPendingSuffix;
    const std::wstring exported = std::wstring(kExportedFile) + kPendingSuffix;
    try {
        estimate.Save(saved);
        {
            example::Estimate reopened;
            reopened.Open(saved);
            reopened.Recalculate();
            if (example::TotalsOf(reopened.Table()) != example::TotalsOf(estimate.Table()))
                throw ECOMError(E_FAIL, L"the saved table came back with other totals");
        }
        estimate.ExportXml(exported);
        // The table and its export stay a pair: either both are new or both as they were.
        example::ReplaceTogether({{saved, kSavedFile}, {exported, kExportedFile}});
    } catch (...) {
        DeleteFileW(saved.c_str());
        DeleteFileW(exported.c_str());
        throw;
    }
    PrintUtf8Line(StrFormat(L"Saved %s, opened it again to the same totals, and exported %s.", kSavedFile,
                            kExportedFile));
}

/// What went wrong, in words.
std::wstring ReasonOf(const ECOMError& error)
{
    return error.Description().empty() ? StrFormat(L"error 0x%08lX", error.Code()) : error.Description();
}

/// The module registered as regsvr32 registers it, for as long as the example runs, however it ends.
class Registration
{
public:
    explicit Registration(const devhost::ModuleDll& module) : m_module(module)
    {
        ThrowIfFailed(module.RegisterServer());
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { m_module.UnregisterServer(); }

private:
    const devhost::ModuleDll& m_module;
};

/// The file as the user named it: `run` passes the name that was typed beside the one that Windows programs
/// see.
std::wstring ShownName(const std::wstring& file)
{
    wchar_t typed[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"CORVANT_EXAMPLE_FILE_NAME", typed, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(typed, length) : file;
}

/// What the table posted to the host's log since the log held `before` entries, as the host would show it.
void ShowLog(const devhost::Host& host, size_t before)
{
    const std::vector<std::wstring> log = host.LogTexts();
    if (log.size() <= before)
        return;
    PrintUtf8Line(L"The host's log:");
    for (size_t i = before; i < log.size(); ++i)
        PrintUtf8Line(L"  " + log[i]);
    PrintUtf8Line(L"");
}

void Run(const std::wstring& file)
{
    ThrowIfFailed(OleInitialize(nullptr));
    const devhost::ModuleDll module;
    // A host finds the table by its class id, as regsvr32 registered it.
    const Registration registration(module);
    {
        // The host's own classes and its reference-database server, which the table calls back.
        const devhost::Host host;
        const devhost::ReferenceServer base;
        example::Estimate estimate;
        const size_t logged = host.LogTexts().size();
        try {
            Start(estimate, file);
        } catch (const ECOMError& error) {
            if (file.empty())
                throw;
            throw ECOMError(error.Code(), L"cannot use " + ShownName(file) + L": " + ReasonOf(error));
        }
        // What an import could not take as it stood, such as a number that is none, the table tells the log.
        if (EndsWith(file, L".xml"))
            ShowLog(host, logged);
        estimate.Recalculate();
        Show(estimate);
        if (!file.empty())
            PrintUtf8Line(L"This is the estimate of " + ShownName(file) + L".");
        SaveAndExport(estimate);
    }
    // Once the document is closed, nothing of the module may be left alive.
    if (module.CanUnloadNow() != S_OK)
        throw ECOMError(E_UNEXPECTED, L"an object of the module is still alive");
}

/// The file named on the command line, if any; taken as wide text, so that any name arrives whole.
bool FileArgument(std::wstring& file)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count == 2)
        file = arguments[1];
    LocalFree(arguments);
    return count <= 2;
}

} // namespace

int main()
{
    devhost::EndLinesWithLineFeeds();
    std::wstring file;
    if (!FileArgument(file)) {
        std::fputs("usage: example [FILE.stg | FILE.xml]\n", stderr);
        return 2;
    }
    try {
        Run(file);
        return 0;
    } catch (const ECOMError& error) {
        std::fflush(stdout);
        PrintUtf8Line(L"example: " + ReasonOf(error), stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "example: %s\n", error.what());
    }
    return 1;
}
