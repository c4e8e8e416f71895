// Fonts added to this process and the user's font folder, through
// fontconfig.
#include "platform/gdi/app_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/gdi/font_engine.h"

namespace {

// The files added, in order. fontconfig can only drop all added files at
// once, so a removal drops them all and adds the others again.
std::vector<std::string>& Added() {
  // Function-local static, built on first use and shared by every call in this file.
  static std::vector<std::string> files;
  return files;
}

// The pointer is valid only while the string lives unchanged.
const FcChar8* Bytes(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// The first value of a text property, empty when there is none.
std::string First(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  // The value points into the pattern, so it is copied into a std::string before the caller
  // destroys the pattern.
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

}  // namespace

// XDG_DATA_HOME=/data gives /data/fonts/; without it, HOME=/u gives /u/.local/share/fonts/.
std::string UserFontFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The base directory rules ignore a relative value.
  if (data != nullptr && data[0] == '/') {
    std::string folder = data;
    // The leading '/' check guarantees a nonempty string, so back() is valid.
    if (folder.back() != '/') folder += '/';
    return folder + "fonts/";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  std::string folder = home;
  if (folder.back() != '/') folder += '/';
  return folder + ".local/share/fonts/";
}

bool AddApplicationFont(const std::string& path) {
  // FcInit loads the default configuration when that has not happened yet; failure leaves the list
  // untouched.
  if (!FcInit()) return false;
  std::vector<std::string>& files = Added();
  // A repeated path answers true without adding it again, so the list holds each path once.
  if (std::find(files.begin(), files.end(), path) != files.end()) return true;
  // A null configuration means fontconfig's current one.
  if (!FcConfigAppFontAddFile(nullptr, Bytes(path))) return false;
  files.push_back(path);
  // The shared font engine forgets its matches after every change to the added set.
  FontEngine::Shared().ForgetMatches();
  return true;
}

void RemoveApplicationFont(const std::string& path) {
  std::vector<std::string>& files = Added();
  auto found = std::find(files.begin(), files.end(), path);
  if (found == files.end()) return;
  files.erase(found);
  // fontconfig has no single-file removal: everything is cleared and the remaining files are added
  // back in order, and any file that now fails drops out of the list.
  FcConfigAppFontClear(nullptr);
  std::vector<std::string> kept;
  for (const std::string& file : files)
    if (FcConfigAppFontAddFile(nullptr, Bytes(file))) kept.push_back(file);
  files = std::move(kept);
  FontEngine::Shared().ForgetMatches();
}

std::vector<std::string> ApplicationFonts() { return Added(); }

void RescanFontFolder(const std::string& folder) {
  if (folder.empty() || !FcInit()) return;
  // The rescan writes the folder's cache as a side effect; the cache it returns is not needed and
  // is unloaded at once.
  if (FcCache* cache = FcDirCacheRescan(Bytes(folder), nullptr)) FcDirCacheUnload(cache);
}

bool QueryFontFileNames(const std::string& path, std::string* family, std::string* style) {
  int count = 0;
  // Face index 0 is the file's first face; the face count it reports is not used.
  FcPattern* pattern = FcFreeTypeQuery(Bytes(path), 0, nullptr, &count);
  if (pattern == nullptr) return false;
  *family = First(pattern, FC_FAMILY);
  *style = First(pattern, FC_STYLE);
  FcPatternDestroy(pattern);
  // Success needs a family name; the style may be empty.
  return !family->empty();
}

std::string FindFontFile(const std::string& family, const std::string& style, const std::string& except) {
  if (family.empty() || !FcInit()) return {};
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return {};
  FcPatternAddString(pattern, FC_FAMILY, Bytes(family));
  // An empty style leaves the style open, so any style of the family matches.
  if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, Bytes(style));
  // Only the file property is asked for, since only the path is returned.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  std::string file;
  // Stops at the first listed file that differs from `except`, in fontconfig's listing order.
  for (int i = 0; set != nullptr && i < set->nfont && file.empty(); ++i) {
    std::string candidate = First(set->fonts[i], FC_FILE);
    if (candidate != except) file = std::move(candidate);
  }
  if (set != nullptr) FcFontSetDestroy(set);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return file;
}

std::vector<INSTALLED_FAMILY> InstalledFontFamilies() {
  std::vector<INSTALLED_FAMILY> out;
  if (!FcInit()) return out;
  FcPattern* pattern = FcPatternCreate();
  // A character set holding only 'A' limits the listing to faces that cover that letter.
  FcCharSet* letters = FcCharSetCreate();
  if (pattern == nullptr || letters == nullptr) {
    if (pattern != nullptr) FcPatternDestroy(pattern);
    if (letters != nullptr) FcCharSetDestroy(letters);
    return out;
  }
  FcCharSetAddChar(letters, 'A');
  FcPatternAddCharSet(pattern, FC_CHARSET, letters);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_FONTFORMAT, nullptr);
  FcFontSet* set = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  std::unordered_map<std::string, size_t> seen;
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcPattern* face = set->fonts[i];
    std::string name = First(face, FC_FAMILY);
    if (name.empty()) continue;
    // A face without a spacing property counts as proportional.
    int spacing = FC_PROPORTIONAL;
    const bool mono = FcPatternGetInteger(face, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO;
    const std::string format = First(face, FC_FONTFORMAT);
    const uint32_t type =
        format == "TrueType" ? kFontTypeTrueType : (format == "CFF" ? kFontTypeOpenType : kFontTypeDevice);
    // `seen` maps a family name to its position in `out`, so later faces of a known family update
    // the first entry instead of adding another.
    auto [it, added] = seen.emplace(name, out.size());
    if (added) {
      out.push_back(INSTALLED_FAMILY{std::move(name), type, mono});
    } else {
      INSTALLED_FAMILY& known = out[it->second];
      // A family is monospaced when any of its faces is.
      known.monospaced = known.monospaced || mono;
      // Only a device type gives way: a Type 1 face then a TrueType face gives TrueType, while an
      // earlier TrueType or OpenType entry stays.
      if (known.fontType == kFontTypeDevice) known.fontType = type;
    }
  }
  if (set != nullptr) FcFontSetDestroy(set);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  FcCharSetDestroy(letters);
  FcPatternDestroy(pattern);
  return out;
}

std::vector<INSTALLED_FILE> InstalledFontFiles() {
  std::vector<INSTALLED_FILE> out;
  if (!FcInit()) return out;
  FcPattern* pattern = FcPatternCreate();
  // The empty pattern matches every font fontconfig knows.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_FONTFORMAT, nullptr);
  FcFontSet* set = pattern != nullptr && objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  // A file's first face names it; its other faces and instances are skipped.
  std::unordered_map<std::string, std::pair<size_t, int>> seen;
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcPattern* face = set->fonts[i];
    std::string path = First(face, FC_FILE);
    if (path.empty()) continue;
    int index = 0;
    // A face without an index keeps 0.
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    INSTALLED_FILE file{path, First(face, FC_FAMILY), First(face, FC_STYLE), First(face, FC_FONTFORMAT)};
    // Maps each path to its position in `out` and the smallest face index seen so far for it.
    auto [it, added] = seen.emplace(std::move(path), std::make_pair(out.size(), index));
    if (added) {
      out.push_back(std::move(file));
    } else if (index < it->second.second) {
      it->second.second = index;
      out[it->second.first] = std::move(file);
    }
  }
  if (set != nullptr) FcFontSetDestroy(set);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  return out;
}

std::vector<std::string> FontFolders() {
  std::vector<std::string> out;
  if (!FcInit()) return out;
  // The list belongs to the caller and is released with FcStrListDone.
  FcStrList* dirs = FcConfigGetFontDirs(nullptr);
  if (dirs == nullptr) return out;
  while (FcChar8* dir = FcStrListNext(dirs)) {
    std::string path = reinterpret_cast<const char*>(dir);
    if (path.empty()) continue;
    if (path.back() != '/') path += '/';
    out.push_back(std::move(path));
  }
  FcStrListDone(dirs);
  return out;
}
