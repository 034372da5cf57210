#include "common/paths.h"

#include "common/text.h"

#include <windows.h>
#include <shlwapi.h>

namespace {

struct PathParts
{
    std::string_view drive, folder, name, extension;
};

// The run time's own splitter ends the process on a path that is too long.
PathParts Split(std::string_view path)
{
    const auto take = [&](std::size_t length) {
        const std::string_view part = path.substr(0, length);
        path.remove_prefix(part.size());
        return part;
    };
    PathParts parts;
    parts.drive = take(path.size() > 1 && path[1] == ':' ? 2 : 0);
    const std::size_t lastSeparator = path.find_last_of("\\/");
    parts.folder = take(lastSeparator == path.npos ? 0 : lastSeparator + 1);
    parts.name = take(path.rfind('.'));
    parts.extension = path;
    return parts;
}

void TakePart(const char* path, std::string_view PathParts::*member, std::string* result)
{
    if (!path || !result)
        return;
    const std::string part(Split(path).*member);
    *result = part.size() < MAX_PATH ? part : std::string();
}

bool HasStrayColon(const std::string& path)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == ':' && path[i + 1] != '\\')
            return true;
    }
    return false;
}

bool MakeRelative(std::string& path, const std::string& executable)
{
    char relative[MAX_PATH] = {};
    if (!PathRelativePathToA(relative, executable.c_str(), FILE_ATTRIBUTE_NORMAL, path.c_str(), 0))
        return false;
    path = TextOf(relative);
    return true;
}

// Joins the texts instead of switching the current folder, which belongs to the whole process.
bool MakeAbsolute(std::string& path, const std::string& folder)
{
    if (path.empty())
        return false;
    const auto isSeparatorAt = [&](std::size_t i) { return path[i] == '\\' || path[i] == '/'; };
    std::wstring joined = ToWide(path);
    if (isSeparatorAt(0) && !isSeparatorAt(1)) {
        std::wstring root = ToWide(folder);
        PathStripToRootW(root.data());
        joined.insert(0, root.c_str());
    } else if (!isSeparatorAt(0) && Split(path).drive.empty()) {
        joined.insert(0, ToWide(folder + '\\'));
    }
    std::wstring full(GetFullPathNameW(joined.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(GetFullPathNameW(joined.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    if (full.empty())
        return false;
    path = ToAnsi(full);
    return true;
}

} // namespace

void SplitPathDrive(const char* path, std::string* drive)
{
    TakePart(path, &PathParts::drive, drive);
}

void SplitPathDir(const char* path, std::string* folder)
{
    TakePart(path, &PathParts::folder, folder);
}

void SplitPathName(const char* path, std::string* name)
{
    TakePart(path, &PathParts::name, name);
}

void SplitPathExt(const char* path, std::string* extension)
{
    TakePart(path, &PathParts::extension, extension);
}

void MakePath(const char* drive, const char* folder, const char* name, const char* extension,
              std::string* path)
{
    if (!path)
        return;
    std::string result;
    if (!AnsiView(drive).empty())
        result = {drive[0], ':'};
    result += AnsiView(folder);
    if (!AnsiView(folder).empty() && !result.ends_with('\\') && !result.ends_with('/'))
        result += '\\';
    result += AnsiView(name);
    if (!AnsiView(extension).empty() && extension[0] != '.')
        result += '.';
    result += AnsiView(extension);
    *path = result.size() < MAX_PATH ? result : std::string();
}

std::string GetHostExecutablePath()
{
    char name[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    return std::string(name, length < MAX_PATH ? length : 0);
}

std::string GetHostFolder()
{
    const std::string executable = GetHostExecutablePath();
    const std::size_t separator = executable.rfind('\\');
    return separator == std::string::npos ? std::string() : executable.substr(0, separator);
}

bool IsFullPath(const std::string& path)
{
    const bool onDrive = path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return onDrive || path.starts_with("\\\\");
}

void ExpandHostFolderPath(std::string& path)
{
    if (path.starts_with('$'))
        path.replace(0, 1, GetHostFolder());
}

bool ConvertHostRelativePath(std::string& path, PathDirection direction)
{
    const std::string executable = GetHostExecutablePath();
    if (HasStrayColon(path) || executable.empty())
        return false;
    return direction == PathDirection::ToRelative ? MakeRelative(path, executable)
                                                  : MakeAbsolute(path, GetHostFolder());
}

bool SetCurrentFolder(const char* path)
{
    return path && SetCurrentDirectoryA(path);
}
