// wqy-zenhei's first font (about 45,000 glyphs), imported once per run.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/options/options.h"

namespace bench {

// Null when the collection could not be read.
inline FONT* Zenhei() {
  // Reads and imports the collection's first font on the first call only, keeping it for the rest
  // of the run, so later calls return the same pointer, or null again if that one attempt failed.
  static std::unique_ptr<FONT> font = [] {
    std::ifstream in("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing file reads as no bytes, and fewer than 16 leave no first offset.
    if (bytes.size() < 16) return std::unique_ptr<FONT>();
    // In a TrueType collection header, bytes 12 to 15 hold the big-endian offset of the first
    // font's table directory.
    const int32_t offset = int32_t(uint32_t(bytes[12]) << 24 | uint32_t(bytes[13]) << 16 | uint32_t(bytes[14]) << 8 | bytes[15]);
    TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    TT_IMPORTER importer(&file);
    importer.SetFontOffset(offset);
    FONT* made = nullptr;
    // Any nonzero result counts as failure.
    if (importer.ImportFont(&made, nullptr, TrueTypeImportOptions(GlobalOptions(), false)) != 0) return std::unique_ptr<FONT>();
    return std::unique_ptr<FONT>(made);
  }();
  return font.get();
}

}  // namespace bench
