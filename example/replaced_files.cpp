#include "example/replaced_files.h"

#include "platform/com_error.h"

#include <windows.h>

namespace example {
namespace {

/// A target waits under this name until its new file is in place.
constexpr wchar_t kAsideSuffix[] = L".old";

} // namespace

void ReplaceTogether(const std::vector<Replacement>& replacements)
{
    std::vector<const Replacement*> aside, placed;
    const auto undo = [&](DWORD error) {
        for (auto file = placed.rbegin(); file != placed.rend(); ++file)
            MoveFileExW((*file)->target.c_str(), (*file)->written.c_str(), 0);
        std::wstring kept;
        for (auto file = aside.rbegin(); file != aside.rend(); ++file) {
            const std::wstring& target = (*file)->target;
            if (!MoveFileExW((target + kAsideSuffix).c_str(), target.c_str(), 0))
                kept += L" " + target + kAsideSuffix;
        }
        if (!kept.empty())
            throw ECOMError(HRESULT_FROM_WIN32(error),
                            L"the earlier files could not all come back, and are kept as" + kept);
        throw ECOMError(HRESULT_FROM_WIN32(error));
    };

    for (const Replacement& file : replacements) {
        const DWORD attributes = GetFileAttributesW(file.target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        // Only files are replaced: a folder of the name stays where it is.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            undo(ERROR_ACCESS_DENIED);
        if (!MoveFileExW(file.target.c_str(), (file.target + kAsideSuffix).c_str(),
                         MOVEFILE_REPLACE_EXISTING))
            undo(GetLastError());
        aside.push_back(&file);
    }
    for (const Replacement& file : replacements) {
        if (!MoveFileExW(file.written.c_str(), file.target.c_str(), 0))
            undo(GetLastError());
        placed.push_back(&file);
    }
    for (const Replacement* file : aside)
        DeleteFileW((file->target + kAsideSuffix).c_str());
}

} // namespace example
