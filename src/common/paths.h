#pragma once

#include <string>

/// The parts of "C:\dir\name.ext": "C:", "\dir\", "name" and ".ext". The result is emptied first, and stays
/// empty when a part is longer than MAX_PATH allows. Nothing happens for a null argument.
void SplitPathDrive(const char* path, std::string* drive);
void SplitPathDir(const char* path, std::string* folder);
void SplitPathName(const char* path, std::string* name);
void SplitPathExt(const char* path, std::string* extension);

/// Joins the parts, any of which may be null, adding the separators that they lack. The result is empty
/// when it would be longer than MAX_PATH allows.
void MakePath(const char* drive, const char* folder, const char* name, const char* extension,
              std::string* path);

/// The full name of the host executable, and its folder without a trailing backslash. Empty when unknown.
std::string GetHostExecutablePath();
std::string GetHostFolder();

/// Whether the path names a drive or a network share from its root. A library is loaded only from such a
/// path: any other would be looked for wherever the process happens to stand, and what lies there would run
/// as ours.
bool IsFullPath(const std::string& path);

/// Replaces a leading '$' by the folder of the host executable.
void ExpandHostFolderPath(std::string& path);

enum class PathDirection
{
    ToRelative = 0,
    ToAbsolute = 1,
};

/// Converts between an absolute path and one relative to the host executable. False, with the path
/// unchanged, when it has no such form: it lies on another drive or holds a ':' without a backslash.
bool ConvertHostRelativePath(std::string& path, PathDirection direction);

bool SetCurrentFolder(const char* path);
