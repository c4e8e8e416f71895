// What the TrueType import answers for damaged and foreign files: which
// files it refuses and why, which damaged tables it leaves out while the
// font still imports, and where a bad glyph is reported. The fixtures are
// made here from Debian's Liberation and DejaVu fonts; glyph counts are
// compared with fontTools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "formats/truetype/tt_import.h"
#include "formats/truetype/tt_kinds.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/support/temp_files.h"

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

namespace {

// The tests build their fixtures from these installed font files, so both paths must exist on the
// machine that runs them.
const char* const kLiberation = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Each char is cast to uint8_t before shifting, so a byte above 0x7F is not sign-extended into the
// higher bits; the value is read big-endian, as sfnt stores it, and at + 3 must lie inside b.
uint32_t Get32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}
uint16_t Get16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }
// Writes v most significant byte first; operator[] does not grow the string, so the four bytes
// must already exist.
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
}
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}

// The directory entry of a tag (its position in the file), or 0.
size_t EntryOf(const std::string& font, const char* tag) {
  // numTables sits at byte 4 of the sfnt header and the directory starts at byte 12 with 16 bytes
  // per entry (tag, checksum, offset, length), so entry i lies at 12 + 16 * i, e.g. 44 for the
  // third.
  const uint16_t count = Get16(font, 4);
  for (size_t i = 0; i < count; ++i)
    if (font.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
  // 0 cannot be a real entry, because the 12-byte header fills bytes 0 to 11.
  return 0;
}
// Byte 8 of a directory entry holds the table's offset in the file.
uint32_t OffsetOf(const std::string& font, const char* tag) { return Get32(font, EntryOf(font, tag) + 8); }

// The glyph count fontTools reads from a file, -1 when it cannot.
int32_t FontToolsGlyphCount(const std::string& path) {
  // Runs the interpreter named by QUORVIN_PYTHON on a one-line fontTools script that prints the
  // glyph-order length; stderr is discarded, so only that number reaches the pipe.
  const std::string command = std::string(QUORVIN_PYTHON) +
                              " -c \"import sys; from fontTools.ttLib import TTFont; "
                              "print(len(TTFont(sys.argv[1], lazy=True).getGlyphOrder()))\" '" +
                              path + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char line[64] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  // Only the first output line is parsed; when the script prints nothing, as when fontTools cannot
  // open the file, the count is -1.
  return got ? std::atoi(line) : -1;
}

// The importer's return code, the font it built if any, and the error record it filled in.
struct IMPORTED {
  int32_t result = -1;
  std::unique_ptr<FONT> font;
  READ_ERROR reason;
};

IMPORTED ImportPath(const std::string& path) {
  IMPORTED out;
  TT_IMPORTER importer(path.c_str());
  FONT* font = nullptr;
  // The pointer is handed to the unique_ptr even when it stays null, so a font from a partly
  // failed import is still freed.
  out.result = importer.ImportFont(&font, nullptr, 0, &out.reason);
  out.font.reset(font);
  return out;
}

}  // namespace

TEST(TtReadError, DamagedAndForeignFilesAnswerWithTheirReason) {
  const std::string liberation = ReadFile(kLiberation);
  // The fixed count 681 below assumes fontTools agrees on the unaltered file; when fontTools is
  // unavailable this returns -1 and the test stops here.
  ASSERT_EQ(FontToolsGlyphCount(kLiberation), 681);
  // An entry whose length reaches one byte past the end of the file.
  auto pastEnd = [&](const char* tag) {
    std::string bytes = liberation;
    const size_t entry = EntryOf(bytes, tag);
    // The new length is size - offset + 1, so offset + length ends one byte past the file: a table
    // at 1000 in a 2000-byte file gets length 1001 and reaches byte 2001.
    Put32(bytes, entry + 12, uint32_t(bytes.size()) - Get32(bytes, entry + 8) + 1);
    return bytes;
  };
  std::string noHead = liberation;
  // Renaming the tag leaves the head bytes where they are but gives the reader no entry tagged
  // head.
  noHead.replace(EntryOf(noHead, "head"), 4, "hexd");
  struct Case {
    const char* what;
    std::string bytes;
    int32_t result;
    int32_t glyphs;  // -1: as fontTools reads the file
    int32_t code;
    int32_t part;
    const char* table;
    int64_t offset;
    uint32_t reason;
  } cases[] = {
      {"empty file", "", 1, 0, kReadErrorNotThisFormat, kReadPartFile, nullptr, 0, 0},
      {"text", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n", 1, 0,
       kReadErrorNotThisFormat, kReadPartFile, nullptr, 0, 0},
      {"12-byte header", liberation.substr(0, 12), 1, 0, kReadErrorCut, kReadPartFile, nullptr, 12, 0},
      {"cut by one byte", liberation.substr(0, liberation.size() - 1), 0, -1, kReadErrorCut, kReadPartTable, "FFTM",
       int64_t(liberation.size()) - 1, 0},
      {"kern past the end", pastEnd("kern"), 0, 681, kReadErrorCut, kReadPartTable, "kern",
       int64_t(liberation.size()), 0},
      {"gasp past the end", pastEnd("gasp"), 0, 681, kReadErrorCut, kReadPartTable, "gasp",
       int64_t(liberation.size()), 0},
      {"cvt past the end", pastEnd("cvt "), 0, 681, kReadErrorCut, kReadPartTable, "cvt ",
       int64_t(liberation.size()), 0},
      {"GDEF past the end", pastEnd("GDEF"), 0, 681, kReadErrorCut, kReadPartTable, "GDEF",
       int64_t(liberation.size()), 0},
      {"head past the end", pastEnd("head"), 1, 0, kReadErrorCut, kReadPartTable, "head",
       int64_t(liberation.size()), 0},
      {"glyf past the end", pastEnd("glyf"), 1, 0, kReadErrorCut, kReadPartTable, "glyf",
       int64_t(liberation.size()), 0},
      {"no head", noHead, 1, 0, kReadErrorBadData, kReadPartTable, "head", -1, kTtReasonMissing},
      {"sound", liberation, 0, 681, kReadErrorNone, kReadPartFile, nullptr, 0, 0},
  };
  // Every case overwrites the same path inside this one folder.
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.Path() + "font.ttf";
    WriteFile(path, c.bytes);
    const IMPORTED got = ImportPath(path);
    EXPECT_EQ(got.result, c.result);
    // A font comes back exactly when the result is 0; the cases that expect 1 must leave it null.
    EXPECT_EQ(got.font != nullptr, c.result == 0);
    if (got.font) {
      // For the file cut by one byte the count is not fixed, so fontTools is asked about the very
      // file written for that case.
      EXPECT_EQ(got.font->GlyphCount(), c.glyphs < 0 ? FontToolsGlyphCount(path) : c.glyphs);
    }
    EXPECT_EQ(got.reason.code, c.code);
    EXPECT_EQ(got.reason.part, c.part);
    if (c.table != nullptr) {
      // The record holds the four-byte tag as one number; it is compared only when a case names a
      // table.
      EXPECT_EQ(uint32_t(got.reason.record), TagValue(c.table));
    }
    // The offset is where the reader stopped: the file length for tables cut at the end, 12 for
    // the bare header, -1 for the missing head.
    EXPECT_EQ(got.reason.offset, c.offset);
    EXPECT_EQ(got.reason.reason, c.reason);
  }
}

TEST(TtReadError, ABadGlyphIsReportedWithItsNumberAndByte) {
  // Glyph 36 of Liberation Sans ("A"): its last contour end raised so
  // that its points run past its body.
  std::string bytes = ReadFile(kLiberation);
  const uint32_t loca = OffsetOf(bytes, "loca"), glyf = OffsetOf(bytes, "glyf");
  // indexToLocFormat sits at byte 50 of head; 1 means 32-bit loca entries, otherwise 16-bit
  // entries hold half the byte offset.
  const bool longLoca = Get16(bytes, OffsetOf(bytes, "head") + 50) == 1;
  auto locaAt = [&](int32_t g) {
    // A short entry of 0x0100 thus places a glyph 512 bytes into glyf.
    return longLoca ? Get32(bytes, loca + 4 * size_t(g)) : uint32_t(Get16(bytes, loca + 2 * size_t(g))) * 2;
  };
  const int32_t glyph = 36;
  const size_t start = glyf + locaAt(glyph), end = glyf + locaAt(glyph + 1);
  // numberOfContours is signed; a negative count marks a composite, which has no end-point list to
  // damage.
  const int16_t contours = int16_t(Get16(bytes, start));
  ASSERT_GT(contours, 0);
  // The 10-byte glyph header (contour count and box) is followed by the end-point words, so the
  // last one sits at start + 10 + 2 * (contours - 1); 30000 asks for 30001 points, far more than
  // the body holds.
  Put16(bytes, start + 10 + 2 * size_t(contours - 1), 30000);
  TempFolder folder;
  const std::string path = folder.Path() + "font.ttf";
  WriteFile(path, bytes);

  // The import goes on without the glyph's outline and tells why.
  const IMPORTED got = ImportPath(path);
  // The import still succeeds: the bad glyph costs only its own outline.
  ASSERT_EQ(got.result, 0);
  EXPECT_EQ(got.font->GlyphCount(), 681);
  EXPECT_EQ(got.font->GetGlyph(glyph)->nodeCount, 0);
  // The next glyph keeps its nodes, so the damage stays inside glyph 36.
  EXPECT_GT(got.font->GetGlyph(glyph + 1)->nodeCount, 0);
  EXPECT_EQ(got.reason.code, kReadErrorBadData);
  EXPECT_EQ(got.reason.part, kReadPartTable);
  EXPECT_EQ(uint32_t(got.reason.record), TagValue("glyf"));
  EXPECT_EQ(got.reason.item, glyph);
  EXPECT_EQ(got.reason.reason, kTtReasonGlyphPoints);
  // The reported byte lies after the glyph's first byte and no further than its end.
  EXPECT_GT(got.reason.offset, int64_t(start));
  EXPECT_LE(got.reason.offset, int64_t(end));

  // Read whole (no glyph on demand), the same glyph fails the glyf table.
  TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  // Option 0 reads every glyph during Read rather than on demand, so the bad glyph fails the whole
  // glyf table.
  TTF font(0);
  EXPECT_EQ(font.Read(&file), TT_ERR_FORMAT);
  const TTF_TABLE* table = font.GetTable(TT_KIND_glyf);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->readError.item, glyph);
  EXPECT_EQ(table->readError.reason, kTtReasonGlyphPoints);
  // Both readers name the same byte for the same damage.
  EXPECT_EQ(table->readError.offset, got.reason.offset);
}

TEST(TtReadError, NameTextsAreTakenAsTheyStand) {
  // DejaVu's copyright and licence texts end with a line feed.
  const IMPORTED got = ImportPath(kDejaVu);
  ASSERT_EQ(got.result, 0);
  ASSERT_NE(got.font->info.copyright, nullptr);
  ASSERT_NE(got.font->info.license, nullptr);
  const std::string copyright = got.font->info.copyright, license = got.font->info.license;
  EXPECT_EQ(copyright.back(), '\n');
  // The last 20 characters are compared as stored, final line feed included.
  EXPECT_EQ(copyright.substr(copyright.size() - 20), "re in public domain\n");
  EXPECT_EQ(license.substr(license.size() - 20), "avmjong @ free\n. fr.");
}
