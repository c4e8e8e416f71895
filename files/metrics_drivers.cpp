// The metrics export and import drivers: which files are written beside a
// font, and which are looked for when one is opened (see metrics_data.h).
#include <cstring>

#include "files/metrics_data.h"
#include "files/metrics_internal.h"
#include "files/metrics_mm.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "platform/core/file_helpers.h"

using namespace metrics_detail;

// Needs at least one flag in the high 16 bits, else -1. A multiple-master font without 0x40000
// gets one whole-font file instead of per-instance files.
int32_t ExportMetrics(FONT& font, const char* pathIn, uint32_t flags, int32_t master) {
  const char* path = pathIn != nullptr ? pathIn : font.file_name;
  if ((flags & 0xFFFF0000u) == 0 || path == nullptr || path[0] == 0) return -1;
  const uint32_t low = flags & 0xFFFF;
  const int32_t masters = font.design_space != nullptr ? font.design_space->master_count : 1;
  if (masters >= 2 && (flags & 0x40000) == 0) {
    if (flags & 0x2000) return WriteAMFM(font, ReplaceExtension(path, ".amm").c_str(), low);
    return WriteMMM(font, ReplaceExtension(path, ".mmm").c_str());
  }
  // The menu name falls back through the family names to the font name.
  std::string menu = FirstSet({font.info.menu_name, font.info.family_name, font.info.pref_family_name,
                               font.info.font_name});
  std::string name = FirstSet({font.info.font_name, font.info.family_name, font.info.pref_family_name});
  WEIGHTVECTOR weights(masters);
  // A master index selects one master. Otherwise the font's weight vector is used, and a
  // multiple-master font gets instance names.
  if (master >= 0) {
    weights.SetSingleMaster(master);
  } else {
    weights.Copy(&font.info.weight_vector);
    if (masters > 1 && font.design_space != nullptr) {
      char text[256];
      font.design_space->MakeInstanceName(text, sizeof text, menu.c_str(), weights, "_");
      menu = text;
      font.design_space->MakeInstanceName(text, sizeof text, name.c_str(), weights, "_");
      name = text;
    }
  }
  // Passing 0 skips FromFont's instance naming, since the names are set right after.
  METRICS_DATA record(&font, &weights, 0);
  StrAssign(&record.menu_name, menu.c_str());
  StrAssign(&record.font_name, name.c_str());
  // Each writer overwrites result, so the last one run decides it and an earlier failure is not
  // reported. It stays -1 when no writer runs.
  int32_t result = -1;
  if (flags & 0x20000) result = WriteAFM(record, ReplaceExtension(path, ".afm").c_str(), low);
  // INF is written unless 0x80000 is set.
  if ((flags & 0x80000) == 0) result = WriteINF(record, ReplaceExtension(path, ".inf").c_str(), low);
  if (flags & 0x10000) result = WritePFM(record, ReplaceExtension(path, ".pfm").c_str(), low);
  return result;
}

namespace {

// path in its folder's sub-folder "pfm", with the extension replaced.
std::string InPfmFolder(const std::string& path, const char* extension) {
  // For example, "fonts/a.pfb" gives "fonts/pfm/a.afm" and a bare "a.pfb" gives "pfm/a.afm".
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return ReplaceExtension(folder + "pfm/" + file, extension);
}

}  // namespace

int32_t ImportMetrics(FONT& font, const char* pathIn, int32_t master, READ_ERROR* error, std::string* readPath) {
  const char* path = pathIn != nullptr ? pathIn : font.file_name;
  if (path == nullptr || path[0] == 0) return -1;
  const std::string base = path;
  const int32_t masters = font.design_space != nullptr ? font.design_space->master_count : 1;
  // With no master chosen, the first .mmm found (beside the font, then in pfm) is read and its
  // result returned. If none is found, master 0 is used with the single-instance files.
  if (masters > 1 && master < 0) {
    for (const std::string& mmm : {ReplaceExtension(base, ".mmm"), InPfmFolder(base, ".mmm")}) {
      if (!FileExists(mmm.c_str())) continue;
      if (readPath != nullptr) *readPath = mmm;
      return ReadMMM(font, mmm.c_str(), 0x09, error);
    }
    master = 0;
  }
  if (master < 0) master = 0;
  std::string found;
  bool afm = false;
  // The first existing candidate wins, in order: .afm then .pfm beside the font, then the same in
  // pfm.
  for (const auto& [candidate, isAfm] :
       {std::pair{ReplaceExtension(base, ".afm"), true}, std::pair{ReplaceExtension(base, ".pfm"), false},
        std::pair{InPfmFolder(base, ".afm"), true}, std::pair{InPfmFolder(base, ".pfm"), false}}) {
    if (FileExists(candidate.c_str())) {
      found = candidate;
      afm = isAfm;
      break;
    }
  }
  if (found.empty()) return -1;
  if (readPath != nullptr) *readPath = found;
  METRICS_DATA record;
  int32_t result = 0;
  if (afm) {
    result = ReadAFM(record, found.c_str(), error);
    // The .inf is read only after the AFM succeeded. readPath names it when it is the file that
    // failed.
    const std::string inf = ReplaceExtension(found, ".inf");
    if (result == 0 && FileExists(inf.c_str())) {
      result = ReadINF(record, inf.c_str(), error);
      if (result != 0 && readPath != nullptr) *readPath = inf;
    }
  } else {
    // PFM codes are named through the record's encoding, so the font's encoding is copied in
    // first.
    if (font.encoding != nullptr) record.encoding.Assign(font.encoding);
    result = ReadPFM(record, found.c_str(), error);
  }
  // The font changes only after a successful read. saveUndo false records nothing for undo.
  if (result == 0) {
    StrFree(&font.info.menu_name);
    StrFree(&font.info.apple_name);
    ApplyMetrics(font, record, 0x0110, 0.1, master, nullptr, false);
  }
  return result;
}
