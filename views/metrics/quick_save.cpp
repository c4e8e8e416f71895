#include "views/metrics/quick_save.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/metrics_data.h"
#include "files/metrics_mm.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_collection.h"
#include "model/font/mm_design_space.h"
#include "platform/core/file_helpers.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "views/metrics/metrics_commands.h"
#include "views/metrics/quick_save_identity.h"

namespace {

constexpr uint32_t kTextNotWritten = 65240;  // "The metrics could not be quick-saved to %s."
constexpr uint32_t kTextNoQuickSave = 65241;  // "There is no quick save of this font's metrics."
constexpr uint32_t kTextNotRead = 65242;      // "The quick-saved metrics in %s could not be read."
constexpr uint32_t kTextHours = 59579;        // "%i hours and "
constexpr uint32_t kTextMinutes = 59580;      // "%i minutes"
constexpr uint32_t kTextSeconds = 59581;      // "%i seconds"

int32_t MasterCountOf(const FONT& font) {
  return font.design_space != nullptr ? std::max<int32_t>(font.design_space->master_count, 1) : 1;
}

std::string Message(uint32_t id, const std::string& path) {
  char text[2048];
  std::snprintf(text, sizeof text, std::string(GetStringText(id)).c_str(), PathToScreenText(path.c_str()).c_str());
  return text;
}

std::string IdentityPath(const std::string& path) { return path + ".id"; }

}  // namespace

std::string QuickSaveIdentity(const FONT& font) {
  if (font.file_name != nullptr && font.file_name[0] != 0) return std::string("file:") + font.file_name;
  // A font never saved is known for this run only: by this process's
  // random token and the font's own, never by its address.
  char place[32];
  std::snprintf(place, sizeof place, "@%08x.%08x", static_cast<unsigned>(GlyphCollectionModuleToken()),
                static_cast<unsigned>(GlyphCollectionFontToken(&font)));
  return std::string("font:") + (font.info.full_name != nullptr ? font.info.full_name : "") + place;
}

std::string QuickSavePath(const std::string& sharedFolder, const FONT& font) {
  // FNV-1a of the identity names the file.
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : QuickSaveIdentity(font)) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  std::string folder = sharedFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  char name[64];
  std::snprintf(name, sizeof name, "autosave/~SAVE-%016llx.%s", static_cast<unsigned long long>(hash),
                MasterCountOf(font) >= 2 ? "mmm" : "afm");
  return folder + name;
}

bool QuickSaveMetrics(FONT& font, const std::string& sharedFolder, int32_t master, std::string* error) {
  const std::string path = QuickSavePath(sharedFolder, font);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  int32_t written = -1;
  if (!ec) SaveMetricsFile(font, path, master, nullptr, false, &written);
  // The identity goes last: a quick save whose metrics did not go out
  // leaves the previous identity, and so the previous pair, as it was.
  if (written != 0 || SaveFileSafely(IdentityPath(path).c_str(), QuickSaveIdentity(font)) != 0) {
    if (error != nullptr) *error = Message(kTextNotWritten, path);
    return false;
  }
  return true;
}

bool QuickOpenMetrics(FONT& font, const std::string& sharedFolder, int32_t master, bool keepCurrent,
                      std::string* error) {
  const std::string path = QuickSavePath(sharedFolder, font);
  std::string identity;
  READ_ERROR why;
  if (!ReadQuickSaveIdentity(IdentityPath(path), &identity, &why)) {
    if (error != nullptr)
      *error = why.code == kReadErrorCannotOpen ? std::string(GetStringText(kTextNoQuickSave))
                                                : ReadErrorText(IdentityPath(path).c_str(), why);
    return false;
  }
  if (identity != QuickSaveIdentity(font) || !FileExists(path.c_str())) {
    if (error != nullptr) *error = std::string(GetStringText(kTextNoQuickSave));
    return false;
  }
  // The metrics the font has now, kept beside the quick save until it has
  // been read.
  const std::string kept = path.substr(0, path.size() - 4) + "-previous" + path.substr(path.size() - 4);
  if (keepCurrent) {
    int32_t written = -1;
    SaveMetricsFile(font, kept, master, nullptr, false, &written);
    if (written != 0) {
      if (error != nullptr) *error = Message(kTextNotWritten, kept);
      return false;
    }
  }
  bool read = false;
  if (MasterCountOf(font) >= 2) {
    // Read into the font only when the whole file reads.
    std::string bytes;
    read = ReadMetricsFile(path.c_str(), bytes, &why) == 0 && ReadMMMBytes(font, bytes, 3, &why) == 0;
  } else {
    METRICS_DATA record;
    read = ReadAFM(record, path.c_str(), &why) == 0;
    if (read) ApplyMetrics(font, record, 17, 0.0, master);
  }
  // The kept metrics become the quick save only when it was read: a
  // damaged quick save stays as it was, for the designer to look at.
  std::error_code ec;
  if (keepCurrent && read) std::filesystem::rename(kept, path, ec);
  if (keepCurrent && (!read || ec)) std::filesystem::remove(kept, ec);
  if (!read && error != nullptr)
    *error = why.IsSet() ? ReadErrorText(path.c_str(), why) : Message(kTextNotRead, path);
  return read;
}

std::string QuickSaveAgeText(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  char part[128];
  std::string text;
  if (seconds >= 3600) {
    std::snprintf(part, sizeof part, std::string(GetStringText(kTextHours)).c_str(), int(seconds / 3600));
    text += part;
  }
  if (seconds >= 60)
    std::snprintf(part, sizeof part, std::string(GetStringText(kTextMinutes)).c_str(), int(seconds % 3600 / 60));
  else
    std::snprintf(part, sizeof part, std::string(GetStringText(kTextSeconds)).c_str(), int(seconds));
  return text + part;
}
