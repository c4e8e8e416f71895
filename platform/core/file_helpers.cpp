#include "platform/core/file_helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <ctime>

bool FileExists(const char* path) {
  if (!path || !*path) return false;
  struct stat info;
  return ::stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const char* path) {
  if (!path || !*path) return false;
  std::string p(path);
  // "folder/" is looked up as "folder"; "/" stays the root.
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat info;
  return ::stat(p.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int32_t GetTempFolder(int32_t bufferSize, char* buffer) {
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  std::string folder(dir);
  if (folder.back() != '/') folder.push_back('/');
  if (!buffer || bufferSize < 0 || folder.size() + 1 > size_t(bufferSize)) return -1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return 0;
}

int32_t RenameFile(const char* source, const char* target) {
  if (!source || !*source) {
    errno = ENOENT;
    return kRenameNoSource;
  }
  if (!target || !*target) {
    errno = ENOENT;
    return kRenameFailed;
  }
  if (std::rename(source, target) == 0) return kRenameOk;
  int error = errno;
  int32_t result = kRenameFailed;
  if (error == EACCES || error == EPERM) {
    result = kRenameAccessDenied;
  } else if (error == ENOENT) {
    // ENOENT also names a missing target folder: tell the two apart.
    struct stat info;
    if (::lstat(source, &info) != 0) result = kRenameNoSource;
  }
  errno = error;
  return result;
}

int32_t ReadMacTypeCreator(const char* path, char type[4], char creator[4]) {
  if (!path || !*path) return -1;
  // O_NONBLOCK: a FIFO or device given as path must not hang the caller.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  char header[8];
  ssize_t got = ::pread(fd, header, sizeof header, 65);
  ::close(fd);
  if (got != ssize_t(sizeof header)) return -1;
  if (type) std::memcpy(type, header, 4);
  if (creator) std::memcpy(creator, header + 4, 4);
  return 0;
}

namespace {

FILE_KIND KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FILE_KIND::Regular;
  if (S_ISDIR(mode)) return FILE_KIND::Directory;
  if (S_ISFIFO(mode)) return FILE_KIND::Fifo;
  if (S_ISCHR(mode)) return FILE_KIND::CharDevice;
  if (S_ISBLK(mode)) return FILE_KIND::BlockDevice;
  if (S_ISSOCK(mode)) return FILE_KIND::Socket;
  return FILE_KIND::Other;
}

// The errno that tells a refused kind.
int RefusalError(FILE_KIND kind) { return kind == FILE_KIND::Directory ? EISDIR : ENXIO; }

// The folder part of path ("." for none) and the last component.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = path;
  } else {
    *folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    *name = path.substr(slash + 1);
  }
}

bool WriteWhole(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
  }
  return true;
}

int SyncFile(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r;
}

void SyncFolder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    SyncFile(dir);
    ::close(dir);
  }
}

constexpr int kSuffixLength = 6;

// Six characters for a temporary name, not guessable in advance.
std::string RandomSuffix() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint32_t> counter{0};
  uint8_t bytes[kSuffixLength];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
    uint64_t mix = uint64_t(::getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(std::time(nullptr)) ^
                   (uint64_t(++counter) << 32);
    for (uint8_t& b : bytes) {
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      b = uint8_t(mix >> 56);
    }
  }
  std::string out;
  for (uint8_t b : bytes) out.push_back(kChars[b % (sizeof kChars - 1)]);
  return out;
}

bool SameEntry(int fd, const std::string& name) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A new temporary file beside the target with the given mode, locked for
// this writer; -1 when none can be made.
int CreateLockedTemp(const std::string& prefix, int mode, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = prefix + RandomSuffix();
    int fd = ::open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    int r;
    do {
      r = ::flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    // A cleaner may have taken it for stale between the create and the lock.
    if (r == 0 && SameEntry(fd, *name)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// No write bit at all, or none this user may use (the effective ids, as
// the kernel checks them; a privileged user passes that check, so the mode
// alone speaks for it).
bool ReadOnlyFile(const std::string& path, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) return true;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The extended attributes of the file at path (not followed), copied onto
// fd. Those this user may not set (other users' security labels, trusted
// ones) are left out, as an owner that cannot be given is.
void CopyExtendedAttributes(const std::string& path, int fd) {
  std::string names;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return;
    names.assign(size_t(size), '\0');
    const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(size_t(got));
      break;
    }
    if (errno != ERANGE) return;
    names.clear();
  }
  std::string value;
  for (size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
      if (size < 0) break;
      value.assign(size_t(size), '\0');
      const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
      if (got >= 0) {
        (void)::fsetxattr(fd, name, value.data(), size_t(got), 0);
        break;
      }
      if (errno != ERANGE) break;
    }
  }
}

// Gives the new file the replaced one's owner, group, extended attributes
// and mode. After the writing, which clears the set-id bits of a file
// written by an unprivileged user; the mode last, since a change of owner
// clears them too and an access list sets the group bits.
void KeepAttributes(int fd, const std::string& target, const struct stat& existing) {
  if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), existing.st_gid);
  CopyExtendedAttributes(target, fd);
  ::fchmod(fd, existing.st_mode & 07777);
}

}  // namespace

int OpenRegularFile(const char* path, int hostFlags, int mode, FILE_KIND* kind) {
  if (kind) *kind = FILE_KIND::Missing;
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path, hostFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    struct stat info;
    if (::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
      if (kind) *kind = KindOf(info.st_mode);
      errno = RefusalError(KindOf(info.st_mode));
    } else {
      errno = error;
    }
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  const FILE_KIND found = KindOf(info.st_mode);
  if (kind) *kind = found;
  if (found != FILE_KIND::Regular) {
    ::close(fd);
    errno = RefusalError(found);
    return -1;
  }
  // Reads and writes of a regular file block as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

const char* FileKindRefusal(FILE_KIND kind) {
  switch (kind) {
    case FILE_KIND::Regular: return "";
    case FILE_KIND::Missing: return "does not exist";
    case FILE_KIND::Directory: return "is a folder";
    case FILE_KIND::Fifo: return "is a pipe (FIFO)";
    case FILE_KIND::CharDevice:
    case FILE_KIND::BlockDevice: return "is a device";
    case FILE_KIND::Socket: return "is a socket";
    case FILE_KIND::Other: break;
  }
  return "is not a regular file";
}

std::string ResolveSaveTarget(const char* path) {
  if (!path || !*path) return std::string();
  std::string current(path);
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string link(size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n <= 0 || size_t(n) >= link.size()) return current;
    link.resize(size_t(n));
    if (link[0] == '/') {
      current = link;
    } else {
      std::string folder, name;
      SplitPath(current, &folder, &name);
      current = folder + "/" + link;
    }
  }
  return std::string();  // a loop of links
}

std::string SaveTempPrefix(const std::string& target) {
  std::string folder, name;
  SplitPath(target, &folder, &name);
  return folder + "/." + name + ".qvsave-";
}

int32_t RemoveStaleSaveFiles(const char* path) {
  const std::string target = ResolveSaveTarget(path);
  if (target.empty()) return 0;
  std::string folder, name;
  SplitPath(target, &folder, &name);
  const std::string stem = "." + name + ".qvsave-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int32_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entryName(entry->d_name);
    if (entryName.size() != stem.size() + kSuffixLength || entryName.compare(0, stem.size(), stem) != 0)
      continue;
    const std::string full = folder + "/" + entryName;
    int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    // Held locked: its writer is still at work.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        SameEntry(fd, full) && ::unlink(full.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

int32_t SaveFileSafely(const char* path, const std::function<bool(int fd)>& write, uint32_t flags) {
  if (!path || !*path || !write) return kSaveFileCannotCreate;
  const std::string target = ResolveSaveTarget(path);
  if (target.empty()) {
    errno = ELOOP;
    return kSaveFileCannotCreate;
  }
  RemoveStaleSaveFiles(target.c_str());
  struct stat existing;
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  if (replacing && !S_ISREG(existing.st_mode)) {
    errno = RefusalError(KindOf(existing.st_mode));
    return kSaveFileCannotCreate;
  }
  if (replacing && existing.st_nlink > 1) {
    errno = EMLINK;
    return kSaveFileLinked;
  }
  if (replacing && (flags & kSaveReplaceReadOnly) == 0 && ReadOnlyFile(target, existing)) {
    errno = EACCES;
    return kSaveFileReadOnly;
  }
  std::string temp;
  // A new file takes 0666 through the umask; a replaced one is private until
  // it is given the old file's attributes.
  int fd = CreateLockedTemp(SaveTempPrefix(target), replacing ? 0600 : 0666, &temp);
  if (fd < 0) return kSaveFileCannotCreate;
  bool written = write(fd);
  if (written && replacing) KeepAttributes(fd, target, existing);
  written = written && SyncFile(fd) == 0;
  int32_t result = kSaveFileOk;
  if (!written) {
    result = kSaveFileWriteFailed;
  } else if (RenameFile(temp.c_str(), target.c_str()) != kRenameOk) {
    // Renamed while still locked, so no cleaner can take it for stale.
    result = kSaveFileRenameFailed;
  }
  const int error = errno;
  if (result != kSaveFileOk) ::unlink(temp.c_str());
  ::close(fd);
  if (result == kSaveFileOk) {
    std::string folder, name;
    SplitPath(target, &folder, &name);
    SyncFolder(folder);
  }
  errno = error;
  return result;
}

int32_t SaveFileSafely(const char* path, std::string_view bytes, uint32_t flags) {
  return SaveFileSafely(path, [bytes](int fd) { return WriteWhole(fd, bytes.data(), bytes.size()); }, flags);
}

bool IsReadOnlySaveTarget(const char* path) {
  const std::string target = ResolveSaveTarget(path);
  struct stat info;
  return !target.empty() && ::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ReadOnlyFile(target, info);
}
