// A generated folder tree for the font search: 20 folders of 10 folders of
// 100 files each (20,000 files), small files of many extensions (font
// formats in both cases, and others), with some of the font-named entries
// links to real fonts, a link back to the root (which a scan must not
// follow) and an empty folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace font_tree {

// The real fonts the links point to (those present).
inline std::vector<std::string> RealFonts() {
  std::vector<std::string> fonts;
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf",
                           "DejaVuSansCondensed.ttf", "DejaVuSerif-Italic.ttf"}) {
    const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + name;
    if (std::filesystem::exists(path)) fonts.push_back(path);
  }
  return fonts;
}

constexpr int32_t kFolders = 20, kSubfolders = 10, kFiles = 100;

// Makes the tree below `root` (an existing folder ending in '/'); false
// when a file could not be made.
inline bool Make(const std::string& root) {
  static const char* const kExtensions[] = {".ttf", ".otf", ".pfb", ".vfb", ".txt",
                                            ".TTF", ".woff", ".pfa", ".afm", ".Otf"};
  const std::vector<std::string> fonts = RealFonts();
  std::error_code error;
  std::filesystem::create_directories(root + "empty", error);
  if (::symlink(root.c_str(), (root + "loop").c_str()) != 0) return false;
  int32_t link = 0;
  std::string data;
  for (int32_t d = 0; d < kFolders; ++d) {
    for (int32_t s = 0; s < kSubfolders; ++s) {
      char folder[64];
      std::snprintf(folder, sizeof folder, "d%02d/s%02d/", int(d), int(s));
      const std::string dir = root + folder;
      std::filesystem::create_directories(dir, error);
      if (error) return false;
      for (int32_t f = 0; f < kFiles; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d%s", int(f), kExtensions[f % 10]);
        const std::string path = dir + name;
        if (!fonts.empty() && f % 10 == 0 && f % 20 == 0) {
          if (::symlink(fonts[size_t(link++) % fonts.size()].c_str(), path.c_str()) != 0) return false;
          continue;
        }
        data.assign(size_t((d * 7 + s * 3 + f) % 64), 'x');
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) return false;
        std::fwrite(data.data(), 1, data.size(), out);
        std::fclose(out);
      }
    }
  }
  return true;
}

}  // namespace font_tree
