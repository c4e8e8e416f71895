// Enumerating a data sub-folder ("encoding", "codepage") and its sub-folders
// one level deep for files of one extension.
#pragma once
#include <string>
#include <vector>

// False when <folder><subFolder> is not a folder. Else the paths of the
// files ending in extension in it and in its direct sub-folders, sorted.
bool ScanDataSubFolder(const std::string& folder, const char* subFolder, const char* extension,
                       std::vector<std::string>& paths);
