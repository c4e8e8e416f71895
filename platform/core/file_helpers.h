// Small file-system helpers. Paths are the file system's bytes (UTF-8),
// '/' separated; wildcards are not interpreted.
#pragma once
#include <cstdint>

// True when path names an existing entry that is not a directory.
bool FileExists(const char* path);
// True when path names an existing directory; false for null or empty. A
// trailing '/' is allowed.
bool DirectoryExists(const char* path);
// Writes the temporary folder ($TMPDIR, else /tmp) ending in '/' into buffer
// (bufferSize bytes with the terminator). 0 on success; -1 when it does not
// fit (the buffer is then left as it was).
int32_t GetTempFolder(int32_t bufferSize, char* buffer);

// Results of RenameFile.
constexpr int32_t kRenameOk = 0;
constexpr int32_t kRenameNoSource = -1;
constexpr int32_t kRenameAccessDenied = -2;
constexpr int32_t kRenameFailed = -3;

// Renames source to target in one atomic step, replacing an existing target
// file. kRenameOk on success; kRenameNoSource when the source does not exist;
// kRenameAccessDenied when permission is refused; kRenameFailed for any other
// failure (a target that is a directory, another file system, ...), with
// errno telling the reason. On failure nothing is changed.
int32_t RenameFile(const char* source, const char* target);

// Reads the file type and creator of a MacBinary header (4 bytes each from
// offset 65). 0 when both were read; -1 when the file cannot be opened or is
// too short, and type and creator are then left as they were.
int32_t ReadMacTypeCreator(const char* path, char type[4], char creator[4]);
