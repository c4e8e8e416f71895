// The files found on disk for the font search: one record per file (path,
// attributes, size, times) and an ordered array of them that fills itself by
// scanning a folder, and optionally its sub-folders, for wildcard patterns.
//
// A scan can run on a worker thread: its stop flag and counter are atomics
// that another thread sets and reads at any time, and the folder being
// scanned is kept in a SCAN_FOLDER_TEXT, which hands out copies under its
// lock, so a window reading it never sees a half-written string.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Attribute bits of a record.
inline constexpr uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr uint32_t kFileAttributeFolder = 0x10;
inline constexpr uint32_t kFileAttributeNormal = 0x80;

class CFileInfo {
 public:
  int32_t userValue = 0;  // free for the array's owner; scans store 0
  std::string path;       // UTF-8, '/' separated
  uint32_t attributes = 0xFFFFFFFFu;  // all bits: not yet known
  uint64_t size = 0;
  int64_t creationTime = 0;    // seconds since 1 January 1970, UTC (the
  int64_t lastAccessTime = 0;  // file system keeps no creation time: the
  int64_t lastWriteTime = 0;   // last change of the file's status)

  // Fills the record for `name` in `folder` (which ends with '/') from the
  // file system, without following a last symbolic link. False when the
  // entry cannot be read (the record is then left as it was).
  bool FromFile(const std::string& folder, const std::string& name, int32_t user);

  bool IsFolder() const { return attributes != 0xFFFFFFFFu && (attributes & kFileAttributeFolder) != 0; }
  // The parts of the path: the drive (always empty here), the folder with
  // its leading and trailing '/', the title without extension, and the
  // extension with its dot. Each may be empty.
  std::string GetDrive() const { return {}; }
  std::string GetFolder() const;
  std::string GetTitle() const;
  std::string GetExtension() const;
};

// The folder a running scan is in, read by another thread for display.
class SCAN_FOLDER_TEXT {
 public:
  void Set(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = folder;
  }
  std::string Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// Sort codes of CFileInfoArray::Insert.
enum : int32_t {
  kFileSortNone = 0,
  kFileSortSizeUp = 2,
  kFileSortSizeDown = 3,
  kFileSortPathUp = 4,
  kFileSortPathDown = 5,
};

class CFileInfoArray {
 public:
  virtual ~CFileInfoArray() = default;

  // Whether a found file (its full path) is taken; every file by default.
  virtual bool Accept(const std::string& path);
  // Inserts a copy of the record before the first record it must precede
  // in the sort code's order (so before the records equal to it; at the end
  // for no order) and answers its index. The array being kept in that
  // order, the place is found by halving.
  virtual int32_t Insert(const CFileInfo& info, int32_t sortCode);

  // Scans `folder` (ending with '/'): first its sub-folders (each a record
  // when includeFolders is on, each scanned in turn when recurse is on),
  // then, for each of the ';'-separated patterns (trimmed), its files that
  // match and that Accept takes. Answers the records this call and its
  // nested ones added. Symbolic links to folders are not followed (a
  // link may lead back up the tree). A folder that cannot be read adds
  // nothing. stop, counter and currentFolder may each be null; the scan
  // reads stop after every entry and ends there when it is set, keeping the
  // records it found.
  int32_t ScanFolder(const std::string& folder, const std::string& patterns, bool recurse, int32_t sortCode,
                     bool includeFolders, const std::atomic<bool>* stop, std::atomic<int32_t>* counter,
                     SCAN_FOLDER_TEXT* currentFolder);

  std::vector<CFileInfo> items;
};

// Whether a name matches a wildcard pattern ('*' any run, '?' one
// character, case as written; "*.*" is every name).
bool MatchFilePattern(const std::string& pattern, const std::string& name);
