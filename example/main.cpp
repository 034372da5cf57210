// Drives Corvant.dll as a host does, and is the place to start reading how to drive it.
//
//   example        builds a small estimate from the sample base
//   example FILE   starts from an estimate.stg or estimate.xml that an earlier run wrote
//
// Either way it recalculates the table, prints it with its totals, saves it as estimate.stg (a compound
// file), opens that file again to check that the totals came back, and exports the table as estimate.xml,
// both in the current folder. Nothing is written unless every step succeeded.

#include "common/text.h"
#include "devhost/host/host.h"
#include "devhost/module_dll.h"
#include "devhost/reference/reference_server.h"
#include "example/estimate.h"
#include "example/table_view.h"

#include <ole2.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kSavedFile[] = L"estimate.stg";
constexpr wchar_t kExportedFile[] = L"estimate.xml";
/// What is written goes here first, and takes the place of the earlier files only at the end.
constexpr wchar_t kPendingSuffix[] = L".new";

/// The text in UTF-8, whatever the code page of the console.
std::string Utf8(const std::wstring& text)
{
    const int length = static_cast<int>(text.size());
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()),
                        nullptr, nullptr);
    return bytes;
}

void PrintLine(const std::wstring& text, FILE* to = stdout)
{
    const std::string line = Utf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), to);
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && EqualsNoCase(WideView(text).substr(text.size() - end.size()), end);
}

/// The estimate of the file, or of the sample base when there is none. Throws ECOMError when the file cannot
/// be read.
void Start(example::Estimate& estimate, const std::wstring& file)
{
    if (file.empty()) {
        PrintLine(L"A new estimate from the sample base:");
        estimate.CreateTable();
        estimate.FillFromSampleBase();
    } else if (EndsWith(file, L".stg")) {
        estimate.Open(file);
    } else if (EndsWith(file, L".xml")) {
        estimate.ImportXml(file);
    } else {
        throw ECOMError(E_INVALIDARG, L"only .stg and .xml files can be opened");
    }
}

void Show(example::Estimate& estimate)
{
    for (const std::wstring& row : example::TableRows(estimate.Table()))
        PrintLine(row);
    PrintLine(L"");
    for (const std::wstring& row : example::TotalRows(example::TotalsOf(estimate.Table())))
        PrintLine(row);
    PrintLine(L"");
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
        if (!MoveFileExW(saved.c_str(), kSavedFile, MOVEFILE_REPLACE_EXISTING) ||
            !MoveFileExW(exported.c_str(), kExportedFile, MOVEFILE_REPLACE_EXISTING))
            throw ECOMError(HRESULT_FROM_WIN32(GetLastError()));
    } catch (...) {
        DeleteFileW(saved.c_str());
        DeleteFileW(exported.c_str());
        throw;
    }
    PrintLine(StrFormat(L"Saved %s, opened it again to the same totals, and exported %s.", kSavedFile,
                        kExportedFile));
}

void Run(const std::wstring& file)
{
    ThrowIfFailed(OleInitialize(nullptr));
    const devhost::ModuleDll module;
    // A host finds the table by its class id, as regsvr32 registered it.
    ThrowIfFailed(module.RegisterServer());
    {
        // The host's own classes and its reference-database server, which the table calls back.
        const devhost::Host host;
        const devhost::ReferenceServer base;
        example::Estimate estimate;
        Start(estimate, file);
        estimate.Recalculate();
        Show(estimate);
        SaveAndExport(estimate);
    }
    // Once the document is closed, nothing of the module may be left alive.
    if (module.CanUnloadNow() != S_OK)
        throw ECOMError(E_UNEXPECTED, L"an object of the module is still alive");
    ThrowIfFailed(module.UnregisterServer());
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
        const std::wstring reason =
            error.Description().empty() ? StrFormat(L"error 0x%08lX", error.Code()) : error.Description();
        PrintLine(file.empty() ? L"example: " + reason : L"example: cannot use " + file + L": " + reason,
                  stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "example: %s\n", error.what());
    }
    return 1;
}
