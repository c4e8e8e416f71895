#include "files/encoding_list.h"

#include <algorithm>
#include <cstring>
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
      encoding->Load((list.items.data + i)->path, &DataFileWarnings());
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
