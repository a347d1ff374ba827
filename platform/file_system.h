#pragma once
#include <cstdio>
#include <string>

namespace platform {

// Paths are UTF-8; on Windows either separator goes.

// Creates the folder and any missing folders above it, readable by others
// (the user's file-creation mask applies; on Windows the folder above decides). True when the folder exists
// afterwards; false, with errno telling why, otherwise (ENOTDIR when the path
// names something that is not a folder). On Windows backslashes and slashes both
// separate folders, and new folders take the permissions of the one above.
bool CreateFolders(const std::string& path);

// True for a character that separates folders in a path: '/', and on Windows
// also '\\'.
bool IsPathSeparator(char c);

// The length of the part of the path that does not depend on the current
// folder: 0 for a relative path; "/" here; "C:\\", "C:", "\\\\server\\share\\" or
// "\\" on Windows.
std::size_t PathRootLength(const std::string& path);

// Opens a file as fopen does, with the path in UTF-8 on every platform (the C
// library of Windows takes its narrow paths in the system's code page, so a
// path with other characters needs the wide call there).
std::FILE* OpenFile(const std::string& path, const char* mode);

// True when the path names anything in the file system, following links,
// whether or not we may read it.
bool PathExists(const std::string& path);

// True when the path names a regular file, following links.
bool IsRegularFile(const std::string& path);

// True when both paths name the same existing file, however they name it
// (links, "..", on Windows also case and short names).
bool SameFile(const std::string& a, const std::string& b);

// How a program's file name ends: "" here, ".exe" on Windows.
const char* ProgramFileSuffix();

// Writes `content` as the whole of a file that only the user may read and
// write (mode 0600; on Windows an access list granting the user alone), creating
// it or emptying it first; an existing file is made private too. False when it could not be opened, written in full or closed.
bool WritePrivateFile(const std::string& path, const std::string& content);

// Makes `content` the whole of the file at `path`, readable by others (mode
// 0644; on Windows the folder's permissions apply): written to a new file
// beside it, on disk, and renamed over it, so the path names the old file or
// the complete new one and a failure leaves nothing else behind. False, with
// errno telling why, otherwise.
bool ReplaceFileWith(const std::string& path, const std::string& content);

// True when this process can create a file in the folder, found out by
// creating one: permission bits do not tell (an administrator, access control
// lists, a read-only mount). Nothing is left behind. False when the path is
// not a folder.
bool CanCreateFilesIn(const std::string& folder);

}  // namespace platform
