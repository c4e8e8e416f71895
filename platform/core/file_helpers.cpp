#include "platform/core/file_helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
