// Opening TrueType and OpenType files: the reader's road from a path and
// from memory, the native font stored in a font file's private table (read
// from memory, nothing written beside the font), the formats without a
// reader, and refusals that leave the list as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/font_list.h"
#include "files/native/vfb_font.h"
#include "files/read_error_text.h"
#include "formats/opentype/otf_font.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/data/encoding.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "tests/files/native/rich_font.h"
#include "tests/formats/opentype/otf_fixtures.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

using otf_test::Fixtures;
using otf_test::WithPrivateTable;


std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class OpenTypeOpen : public ::testing::Test {
protected:
  void SetUp() override { dir = folder.Path(); }
  void TearDown() override { list.Clear(); }
  TempFolder folder;
  std::string dir;
  FONT_LIST list;
};

TEST_F(OpenTypeOpen, TrueTypeOutlinesOpenUnderEitherExtension) {
  const std::string simple = ReadFile(Fixtures() + "simple.ttf");
  for (const char* name : {"a.ttf", "b.OTF", "c.tte"}) {
    SCOPED_TRACE(name);
    WriteFile(dir + name, simple);
    int32_t index = -1;
    ASSERT_EQ(list.OpenPath((dir + name).c_str(), &index), 0);
    FONT* font = list.GetCurrentFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GlyphCount(), 4);
    EXPECT_FALSE(list.openedFromStoredData);
    // No layout table: no layout data is kept.
    EXPECT_EQ(font->layout, nullptr);
    // The pair naming glyph 999 is gone.
    EXPECT_EQ(font->GetGlyph(2)->kernPairs.count, 0);
    // The same path again: nothing read, the entry named.
    EXPECT_EQ(list.OpenPath((dir + name).c_str(), &index), -64);
    EXPECT_EQ(index, list.Count() - 1);
  }
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(OpenTypeOpen, RefusalsSayWhyAndAddNothing) {
  const std::string simple = ReadFile(Fixtures() + "simple.ttf");
  struct CASE {
    const char* name;
    std::string bytes;
    const char* text;  // the end of the reason's words
  };
  const CASE cases[] = {
      {"cut.ttf", simple.substr(0, simple.size() / 2), nullptr},
      {"cff2.otf", ReadFile(Fixtures() + "cff2.otf"), "CFF2: CFF2 outlines are not supported."},
      {"zero.otf", std::string(64, '\0'), "is not a font file this program reads."},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir + c.name, c.bytes);
    READ_ERROR why;
    int32_t index = 0;
    EXPECT_EQ(list.OpenPath((dir + c.name).c_str(), &index, &why), -14);
    EXPECT_TRUE(why.IsSet());
    const std::string text = ReadErrorText((dir + c.name).c_str(), why);
    if (c.text != nullptr) EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(OpenTypeOpen, StoredNativeFontOpensFromMemoryAndLeavesNoFile) {
  auto native = rich_font::Make(1);
  StrAssign(&native->info.family_name, "Stored Family");
  const std::string vfb = dir + "stored.vfb";
  ASSERT_EQ(SaveFontFile(vfb.c_str(), native.get()), kSaveFontOk);
  const std::string payload = ReadFile(vfb);
  std::filesystem::remove(vfb);
  const std::string simple = ReadFile(Fixtures() + "simple.ttf");

  // A folder the program may not write to changes nothing: nothing is
  // written beside the font.
  const std::string shelf = dir + "shelf/";
  std::filesystem::create_directory(shelf);
  WriteFile(shelf + "Font.ttf", WithPrivateTable(simple, payload));
  WriteFile(shelf + "Broken.ttf", WithPrivateTable(simple, "not a native font"));
  WriteFile(shelf + "Font.~fv", "the user's own file");
  ::chmod(shelf.c_str(), 0555);
  const std::vector<std::string> before = FolderNames(shelf);

  int32_t code = 1;
  std::unique_ptr<FONT> font(list.OpenFile((shelf + "Font.ttf").c_str(), &code));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(list.openedFromStoredData);
  EXPECT_STREQ(font->info.family_name, "Stored Family");
  EXPECT_EQ(font->GlyphCount(), native->GlyphCount());

  // Stored data that does not read: the visible tables are read instead.
  std::unique_ptr<FONT> fallback(list.OpenFile((shelf + "Broken.ttf").c_str(), &code));
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(list.openedFromStoredData);
  EXPECT_EQ(fallback->GlyphCount(), 4);

  EXPECT_EQ(FolderNames(shelf), before);
  EXPECT_EQ(ReadFile(shelf + "Font.~fv"), "the user's own file");
  ::chmod(shelf.c_str(), 0755);
}

TEST_F(OpenTypeOpen, FromMemory) {
  const std::string simple = ReadFile(Fixtures() + "simple.ttf");
  const auto* bytes = reinterpret_cast<const uint8_t*>(simple.data());
  int32_t code = 7;
  std::unique_ptr<FONT> font(list.OpenFromMemory(6, bytes, int32_t(simple.size()), &code));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(font->GlyphCount(), 4);
  // Kerning to a glyph the font lacks is dropped by the reader itself.
  EXPECT_EQ(font->GetGlyph(2)->kernPairs.count, 0);
  EXPECT_EQ(font->GetGlyph(1)->kernPairs.count, 2);
  // A native file's bytes in a TrueType file's place: -14 with the reason.
  READ_ERROR why;
  code = 7;
  EXPECT_EQ(list.OpenFromMemory(3, bytes, 12, &code, &why), nullptr);
  EXPECT_EQ(code, -14);
  EXPECT_TRUE(why.IsSet());
  code = 7;
  EXPECT_EQ(list.OpenFromMemory(3, nullptr, 0, &code), nullptr);
  EXPECT_EQ(code, -10);
  // Type 1 bytes that are no Type 1 program are refused by its reader;
  // other codes leave the code as it was.
  for (int32_t format : {1, 2}) {
    code = 7;
    EXPECT_EQ(list.OpenFromMemory(format, bytes, int32_t(simple.size()), &code), nullptr);
    EXPECT_EQ(code, -12);
  }
  for (int32_t format : {0, 11}) {
    code = 7;
    EXPECT_EQ(list.OpenFromMemory(format, bytes, int32_t(simple.size()), &code), nullptr);
    EXPECT_EQ(code, 7);
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST(OpenTypeOpenFormats, FormatsWithoutAReaderAreNamed) {
  struct CASE {
    const char* name;
    int32_t code;
    uint32_t text;
  };
  const CASE cases[] = {
      {"a.pfb", -12, 0},     {"a.PFA", -12, 0},     {"a.ps", -12, 0},      {"a.vfa", -32, 63809},
      {"a.ik", -32, 63810},  {"a.pnt", -32, 63811}, {"a.vlm", -32, 63812}, {"a.CID", -16, 0},
      {"a.ttc", -17, 0},     {"a.TTC", -17, 0},     {"a.txt", -1, 0},
  };
  TempFolder folder;
  FONT_LIST list;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    // A collection is refused by its name: this one cannot even be opened.
    const std::string path = folder.Path() + c.name;
    WriteFile(path, "x");
    // Type 1 files have their reader: this one is read and refused.
    if (c.code != -12) ::chmod(path.c_str(), 0);
    int32_t code = 0;
    EXPECT_EQ(list.OpenFile(path.c_str(), &code), nullptr);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(FONT_LIST::NoReaderTextId(FONT_LIST::FormatFromExtension(path.c_str())), c.text);
  }
}

// ---- Layout data and cells of an opened TrueType or OpenType font ----

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kTermes = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf";

// Whether the prefix text names the script in a language system.
bool HasScript(const OT_DATA& layout, const char* tag) {
  return layout.prefix_text != nullptr &&
         std::strstr(layout.prefix_text, (std::string("languagesystem ") + tag).c_str()) != nullptr;
}

bool HasFeatureText(const OT_DATA& layout, const char* tag) {
  for (int32_t i = 0; i < layout.feature_texts.count; ++i)
    if (std::memcmp(layout.feature_texts.data[i]->tag, tag, 4) == 0) return true;
  return false;
}

int32_t GlyphNamed(const FONT& font, const char* name) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    if (const GLYPH* g = font.GetGlyph(i); g != nullptr && g->name != nullptr && std::strcmp(g->name, name) == 0)
      return i;
  return -1;
}

TEST_F(OpenTypeOpen, LayoutComesIntoTheOpenedFont) {
  struct CASE {
    const char* path;
    int32_t lookups;          // GPOS and GSUB together, as fontTools counts them
    const char* script;
    const char* features[2];  // one of GPOS, one of GSUB
    const char* mark;         // a glyph of GDEF class 3, or none
    const char* anchored;     // a glyph GPOS gives anchors, or none
  };
  // DejaVu Sans also has a 'kern' table: a font with one keeps only the
  // feature texts made from its layout, not the lookups.
  const CASE cases[] = {
      {kDejaVuSans, 0, "latn", {"kern", "liga"}, "acutecomb", "uni05D0"},
      {kTermes, 24, "latn", {"kern", "liga"}, nullptr, nullptr},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string bytes = ReadFile(c.path);
    ASSERT_FALSE(bytes.empty());
    int32_t code = 1;
    std::unique_ptr<FONT> opened(list.OpenFile(c.path, &code));
    std::unique_ptr<FONT> fromMemory(
        list.OpenFromMemory(6, reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), &code));
    for (FONT* font : {opened.get(), fromMemory.get()}) {
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(code, 0);
      EXPECT_FALSE(list.layoutFault.IsSet());
      ASSERT_NE(font->layout, nullptr);
      const OT_DATA& layout = *font->layout;
      EXPECT_EQ(layout.lookups.count, c.lookups);
      EXPECT_TRUE(HasScript(layout, c.script));
      for (const char* tag : c.features) EXPECT_TRUE(HasFeatureText(layout, tag)) << tag;
      if (c.mark != nullptr) {
        const GLYPH* mark = font->GetGlyph(GlyphNamed(*font, c.mark));
        ASSERT_TRUE(mark != nullptr && mark->anchors != nullptr);
        EXPECT_EQ(mark->anchors->glyphClass, 3);
      }
      if (c.anchored != nullptr) {
        const GLYPH* base = font->GetGlyph(GlyphNamed(*font, c.anchored));
        ASSERT_TRUE(base != nullptr && base->anchors != nullptr);
        EXPECT_GT(base->anchors->anchors.count, 0);
      }
      // The encoding read is kept as the font's own; the window shows code
      // pages.
      EXPECT_EQ(font->mode, 3);
      ASSERT_NE(font->saved_encoding, nullptr);
      ASSERT_NE(font->encoding, nullptr);
      EXPECT_NE(font->saved_encoding, font->encoding);
      for (int32_t slot : {32, 65, 97, 200})
        EXPECT_STREQ(font->saved_encoding->GetName(slot), font->encoding->GetName(slot)) << slot;
    }
  }
}

uint32_t TableStart(const std::string& font, const char* tag) {
  auto get16 = [&](size_t at) { return uint32_t(uint8_t(font[at])) << 8 | uint8_t(font[at + 1]); };
  for (uint32_t i = 0; i < get16(4); ++i)
    if (font.compare(12 + 16 * i, 4, tag) == 0) return get16(12 + 16 * i + 8) << 16 | get16(12 + 16 * i + 10);
  return 0;
}

TEST_F(OpenTypeOpen, DamagedLayoutTablesWarnAndTheRestOpens) {
  const std::string dejavu = ReadFile(kDejaVuSans);
  ASSERT_FALSE(dejavu.empty());
  struct CASE {
    const char* name;
    const char* table;
    uint32_t at;  // the byte of the table overwritten with 0xFFF0
    uint32_t tag;
    int32_t fewestTexts;  // feature texts still made from what was read
  };
  const CASE cases[] = {
      // The GPOS LookupList offset past the table: no GPOS lookup, GSUB's.
      {"gpos.ttf", "GPOS", 8, 0x47504F53, 8},
      // The GlyphClassDef offset past the table: GPOS and GSUB still read.
      {"gdef.ttf", "GDEF", 4, 0x47444546, 12},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = dejavu;
    const uint32_t start = TableStart(bytes, c.table);
    ASSERT_NE(start, 0u);
    bytes[start + c.at] = char(0xFF);
    bytes[start + c.at + 1] = char(0xF0);
    WriteFile(dir + c.name, bytes);
    READ_ERROR why;
    ASSERT_EQ(list.OpenPath((dir + c.name).c_str(), nullptr, &why), 0);
    FONT* font = list.GetCurrentFont();
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GlyphCount(), 5000);
    ASSERT_TRUE(list.layoutFault.IsSet());
    EXPECT_EQ(uint32_t(list.layoutFault.record), c.tag);
    ASSERT_NE(font->layout, nullptr);
    EXPECT_GE(font->layout->feature_texts.count, c.fewestTexts);
  }
  // The next open starts without the warning.
  std::unique_ptr<FONT> again(list.OpenFile(kDejaVuSans, nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(list.layoutFault.IsSet());
}

TEST_F(OpenTypeOpen, LayoutReadingOffGivesNoLayoutData) {
  OptionsGuard options;
  options->TTIReadOT = 0;
  int32_t code = 1;
  std::unique_ptr<FONT> font(list.OpenFile(kDejaVuSans, &code));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(font->layout, nullptr);
  // The GDEF classes come with the layout reading only.
  EXPECT_EQ(font->GetGlyph(GlyphNamed(*font, "acutecomb"))->anchors, nullptr);
}

}  // namespace
