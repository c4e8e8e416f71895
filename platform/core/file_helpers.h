// Small file-system helpers. Paths are the file system's bytes (UTF-8),
// '/' separated; wildcards are not interpreted.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// The kind of entry a path names, as OpenRegularFile found it.
enum class FILE_KIND : int32_t {
  Missing,      // nothing there, or it could not be opened
  Regular,
  Directory,
  Fifo,
  CharDevice,
  BlockDevice,
  Socket,
  Other,
};

// Opens path with the host open flags (O_RDONLY, O_RDWR, O_CREAT, ...) and
// the mode for a new file (the umask applies), and keeps the descriptor only
// when it names a regular file. A FIFO or device is opened without blocking,
// so it is refused at once instead of hanging the caller. The descriptor
// (blocking, close-on-exec), or -1: errno EISDIR for a folder, ENXIO for a
// FIFO, device or socket, else the open's own; *kind tells what was found.
int OpenRegularFile(const char* path, int hostFlags, int mode, FILE_KIND* kind = nullptr);
// Why an entry of that kind cannot be opened as a file, for messages:
// "is a folder", "is a pipe (FIFO)", "is a device", ... Empty for Regular.
const char* FileKindRefusal(FILE_KIND kind);

// ---- Saving without losing the file ----
// A save writes a temporary file in the target's folder, named
// ".<target name>.qvsave-XXXXXX", and holds an exclusive lock on it while
// it writes; the file is flushed, synced and renamed over the target, and
// the folder is synced. A temporary file of the target that nobody holds
// locked was left by a writer that died, and the next save or open of that
// target removes it. A target that is a symbolic link is followed: the file
// it leads to is replaced, in its own folder, and the link stays. A replaced
// file keeps its mode (set-user-id and set-group-id included, where the
// saving user may set them), its extended attributes, its group and, where
// permitted, its owner; a new one gets 0666 less the umask.
//
// Two kinds of existing file are not replaced as they stand. A file with
// more than one hard link is refused (kSaveFileLinked, errno EMLINK): a new
// file would cut it off from its other names, and writing it in place could
// leave it half written; nothing is touched and the caller says why (Save
// As writes elsewhere). A read-only file (no write bit, or none this user
// may use) is replaced only when the caller passes kSaveReplaceReadOnly,
// after asking whoever saves; else kSaveFileReadOnly (errno EACCES). It
// stays read-only after the save.
constexpr int32_t kSaveFileOk = 0;
constexpr int32_t kSaveFileCannotCreate = -1;  // no temporary file beside the target
constexpr int32_t kSaveFileWriteFailed = -2;   // writing or syncing it failed
constexpr int32_t kSaveFileRenameFailed = -3;  // it could not replace the target
constexpr int32_t kSaveFileReadOnly = -4;      // the target is read-only; not replaced
constexpr int32_t kSaveFileLinked = -5;        // the target has other hard links; not replaced

// Flags of SaveFileSafely.
constexpr uint32_t kSaveReplaceReadOnly = 1;  // the user agreed to replace a read-only file

// Saves path with write, which is given the temporary file's descriptor
// (positioned at 0) and answers whether everything was written. On any
// failure the temporary file is removed and the target is left as it was.
int32_t SaveFileSafely(const char* path, const std::function<bool(int fd)>& write, uint32_t flags = 0);
// The same for bytes held in memory.
int32_t SaveFileSafely(const char* path, std::string_view bytes, uint32_t flags = 0);
// Whether a save of path (after following links) would meet a read-only
// file, so that the caller asks before passing kSaveReplaceReadOnly.
bool IsReadOnlySaveTarget(const char* path);
// Removes the temporary files of earlier saves of path (after following
// links, as a save would) whose writers are gone; the number removed.
int32_t RemoveStaleSaveFiles(const char* path);
// The file a save of path replaces: path with every symbolic link along the
// last component followed (a relative link is taken from its own folder).
// path itself when it is not a link; empty when the links form a loop.
std::string ResolveSaveTarget(const char* path);
// The prefix of the temporary file names of saves of path (the target, not
// followed): ".<name>.qvsave-" in path's folder.
std::string SaveTempPrefix(const std::string& target);
