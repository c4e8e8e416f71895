#include "files/encoding_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/data_folder_scan.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "model/base/strings.h"

namespace {

bool NoCaseEqual(const char* a, const char* b) { return StrIEqual(a, b, true) || (!*a && !*b); }

// Menus: items with a group first, by group; then by name.
bool Before(const ENCODING_FILE& a, const ENCODING_FILE& b) {
  bool ga = a.group[0] != 0, gb = b.group[0] != 0;
  if (ga != gb) return ga;
  if (ga && gb && !NoCaseEqual(a.group, b.group)) return std::strcmp(a.group, b.group) < 0;
  return std::strcmp(a.name, b.name) < 0;
}

// Encoding files as last parsed, by path: every font opened in names mode
// fills its encoding from one of them, and parsing the file again each time
// is wasted while it has not changed. An entry holds while the file's size,
// times and identity are those it was parsed with; a file changed within
// the last seconds is never kept, since a change in the same clock tick
// would leave its times as they were.
struct PARSED_ENCODING {
  struct stat stamp {};
  ENCODING encoding;
  std::vector<std::string> warnings;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool SettledFor(const struct stat& info, int64_t seconds) {
  const int64_t changed = std::max<int64_t>(info.st_mtim.tv_sec, info.st_ctim.tv_sec);
  return int64_t(std::time(nullptr)) - changed > seconds;
}

// The slots of from into to, as ENCODING::Load leaves them, then the
// Unicode values of the glyph-name table now in force.
void CopyParsed(const ENCODING& from, ENCODING* to) {
  to->Reset();
  for (int32_t i = 0; i < from.names.count; ++i)
    if (const char* name = from.names.data[i]) to->SetName(i, name);
  to->FillUnicodes();
}

void LoadEncodingFile(ENCODING* encoding, const char* path) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<PARSED_ENCODING>> parsed;
  struct stat info {};
  if (path == nullptr || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
    encoding->Load(path, &DataFileWarnings());
    return;
  }
  std::lock_guard<std::mutex> hold(lock);
  auto found = parsed.find(path);
  if (found != parsed.end() && SameFile(found->second->stamp, info)) {
    CopyParsed(found->second->encoding, encoding);
    std::vector<std::string>& warnings = DataFileWarnings();
    warnings.insert(warnings.end(), found->second->warnings.begin(), found->second->warnings.end());
    return;
  }
  if (found != parsed.end()) parsed.erase(found);
  auto entry = std::make_unique<PARSED_ENCODING>();
  entry->stamp = info;
  entry->encoding.Load(path, &entry->warnings);
  CopyParsed(entry->encoding, encoding);
  std::vector<std::string>& warnings = DataFileWarnings();
  warnings.insert(warnings.end(), entry->warnings.begin(), entry->warnings.end());
  // Kept only when the file is as it was when parsed and has settled.
  struct stat after {};
  if (::stat(path, &after) == 0 && SameFile(after, info) && SettledFor(info, 1)) parsed.emplace(path, std::move(entry));
}

}  // namespace

ENCODING_LIST::~ENCODING_LIST() { Clear(); }

void ENCODING_LIST::Clear() {
  for (int32_t i = 0; i < items.count; ++i) StrFree(&items.At(i)->path);
  items.RemoveAll();
}

int32_t ENCODING_LIST::Find(const ENCODING_FILE* item, int32_t id) const {
  for (int32_t i = 0; i < items.count; ++i) {
    const ENCODING_FILE* e = (items.data + i);
    if (NoCaseEqual(e->name, item->name) && (e->id == id || e->id < 0 || id < 0)) return i;
  }
  return -1;
}

int32_t ENCODING_LIST::AddFile(const char* path) {
  ENCODING_FILE item{};
  if (!item.ReadHeader(path, &DataFileWarnings())) return 0;
  int32_t i = Find(&item, item.id);
  if (i >= 0) {
    StrFree(&items.At(i)->path);
    *items.At(i) = item;
  } else {
    items.Append(&item, 1);
  }
  return 1;
}

void ENCODING_LIST::Sort() {
  std::stable_sort(items.data, items.data + items.count, Before);
}

int32_t ENCODING_LIST::Scan(const char* folder) {
  std::vector<std::string> paths;
  if (!folder || !ScanDataSubFolder(folder, "encoding", ".enc", paths)) return 0;
  for (const std::string& p : paths) AddFile(p.c_str());
  Sort();
  return 1;
}

void ENCODING_LIST::ScanDataFolders() {
  Clear();
  const OPTIONS& o = GlobalOptions();
  Scan(o.ApplicationPathPC);
  Scan(o.SharedPathPC);
  Scan(o.ApplicationPathUser);
  Scan(o.SharedPathUser);
}

int32_t ENCODING_LIST::FindMatching(const ENCODING* encoding) const {
  if (!encoding) return -1;
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i < items.count; ++i) {
      const ENCODING_FILE* e = (items.data + i);
      if ((pass == 0) == (e->id == 65535)) continue;
      ENCODING candidate;
      candidate.Load(e->path, &DataFileWarnings());
      if (pass == 0 && candidate.names.count > 256) continue;
      if (candidate.Contains(encoding)) return i;
    }
  }
  return -1;
}

ENCODING_LIST& EncodingList() {
  static ENCODING_LIST list;
  return list;
}

int32_t FillEncodingById(ENCODING* encoding, int32_t id, int32_t fill) {
  if (!encoding) return 0;
  if (id == 2) {
    encoding->SetStandard();
    return 1;
  }
  const ENCODING_LIST& list = EncodingList();
  for (int32_t i = 0; i < list.items.count; ++i) {
    if ((list.items.data + i)->id == id) {
      LoadEncodingFile(encoding, (list.items.data + i)->path);
      return 1;
    }
  }
  if (fill) {
    encoding->Reset();
    encoding->FillUnencoded();
  }
  return 0;
}

void InstallFontEncodingServices() {
  static const FONT_ENCODING_SERVICES services = {FillEncodingById};
  SetFontEncodingServices(&services);
}
