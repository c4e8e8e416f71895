// The feature compiler's host: the values it hands makeotfexe reach the
// compiled font, includes stay inside their folders, messages and failures
// come back as lines and codes, and the layout-only compile gives GSUB,
// GPOS and the largest context.
#include "files/feature_compiler_host.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/codepage_list.h"
#include "formats/type1/t1_writer.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/name_record.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "tests/files/layout_font_fixture.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace {

using layout_fixture::HaveCompiler;

using measure_test::AddBoxGlyph;
using namespace test_files;

// .notdef, space, f, i, f_i, A, V, acutecomb.
std::unique_ptr<FONT> LigatureFont() {
  auto font = layout_fixture::LigatureFont("My Sans", "Bold Italic");
  AddBoxGlyph(*font, "acutecomb", {{-150, 600, -50, 750}}, 0, 0x301);
  font->info.version_major = 2;
  font->info.version_minor = 1000;
  return font;
}

std::vector<uint8_t> Type1Of(FONT& font) {
  T1ESTREAM stream(false);
  EXPECT_EQ(stream.WriteFont(&font, kT1LongMatrix | kT1WriteFSType, nullptr), 1);
  return stream.Bytes();
}

std::map<std::string, std::string> ValuesOf(const std::string& path) {
  const test_run::RunResult run =
      test_run::RunProgram({QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/files/data/otf_values.py", path});
  EXPECT_EQ(run.status, 0) << path;
  std::map<std::string, std::string> values;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

struct BUILT {
  int32_t result = 0;
  std::string path;
  std::vector<std::string> lines;
};

BUILT Build(FONT& font, const TempFolder& folder, const std::string& features = std::string()) {
  OTF_BUILD_REQUEST request;
  request.type1 = Type1Of(font);
  request.features = features;
  COMPILER_RUN run;
  BUILT built;
  run.report = [&built](int32_t level, const std::string& text) {
    built.lines.push_back(FormatCompilerMessage(level, text));
  };
  std::vector<uint8_t> bytes;
  built.result = BuildOpenTypeFont(font, request, run, &bytes);
  built.path = folder.Path() + "built.otf";
  WriteFile(built.path, std::string(bytes.begin(), bytes.end()));
  return built;
}

// The values of the font-wide steps in the compiled font: the revision's
// minor part 1000 counted as 999 (65,469), names, weight and width, the
// vertical metrics scaled to the font's units, the ranges as stored.
TEST(FeatureCompilerHost, FontValuesReachTheCompiledFont) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  OptionsGuard options;
  TempFolder folder;
  GlobalOptions().TTESmartFontName = 0;
  auto font = LigatureFont();
  font->info.weight_code = 700;
  StrAssign(&font->info.width, "Condensed");
  StrAssign(&font->info.copyright, "Copyright \x93Q\x94");
  std::memcpy(font->info.vendor, "QVRN", 4);
  const uint8_t panose[10] = {2, 11, 6, 3, 3, 8, 4, 2, 2, 4};
  std::memcpy(font->info.panose, panose, 10);
  TT_INFO& tt = font->ttinfo;
  tt.head_units_per_em = 2000;  // values stored for 2000 units, the font has 1000
  tt.os2_s_typo_ascender = 1600;
  tt.os2_s_typo_descender = -401;
  tt.os2_s_typo_line_gap = 180;
  tt.os2_us_win_ascent = 1900;
  tt.os2_us_win_descent = 500;
  tt.hhea_ascender = 1700;
  tt.hhea_descender = -450;
  tt.hhea_line_gap = 20;
  tt.os2_fs_type = 8;
  tt.os2_ul_unicode_range[0] = 0x80000003u;
  tt.os2_ul_unicode_range[2] = 7;
  tt.os2_ul_code_page_range1 = 0x20000001u;

  BUILT built = Build(*font, folder);
  ASSERT_EQ(built.result, kCompilerOk);
  std::map<std::string, std::string> v = ValuesOf(built.path);
  EXPECT_EQ(v["fontRevision"], std::to_string(2 * 65536 + 65469));
  EXPECT_EQ(v["weight"], "700");
  EXPECT_EQ(v["width"], "3");
  EXPECT_EQ(v["fsType"], "8");
  EXPECT_EQ(v["vendor"], "QVRN");
  EXPECT_EQ(v["panose"], "2,11,6,3,3,8,4,2,2,4");
  EXPECT_EQ(v["typo"], "800,-201,90");  // -200.5 less one half, rounded up
  EXPECT_EQ(v["win"], "950,250");
  EXPECT_EQ(v["hhea"], "850,-225,10");
  EXPECT_EQ(v["unicodeRanges"], std::to_string(0x80000003u) + ",0,7,0");
  EXPECT_EQ(v["codePageRanges"], std::to_string(0x20000001u) + ",0");
  EXPECT_EQ(v["name1"], "My Sans");
  EXPECT_EQ(v["name4"], "My Sans Bold Italic");
  EXPECT_EQ(v["name6"], "MySans-BoldItalic");
  EXPECT_EQ(v["name0"], "Copyright \u201cQ\u201d");
  // The values set in the compiled bytes keep the checksums right.
  EXPECT_EQ(v["checksums"], "ok");

  // hhea from the typographic values when the stored hhea is empty.
  tt.hhea_ascender = tt.hhea_descender = 0;
  built = Build(*font, folder);
  ASSERT_EQ(built.result, kCompilerOk);
  EXPECT_EQ(ValuesOf(built.path)["hhea"], "800,-201,90");
}

// Name texts reach the compiled font whole: Macintosh records in Mac Roman
// (another script's records when plain ASCII), a Macintosh record its
// script cannot hold left out while its Windows twin stays, and the font's
// own Windows records in any script (not through Windows-1252).
TEST(FeatureCompilerHost, NameTextsKeepTheirCharacters) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  OptionsGuard options;
  TempFolder folder;
  auto font = LigatureFont();
  StrAssign(&font->info.family_name, "Caf\xe9 Sans");           // é: Mac Roman 0x8E
  StrAssign(&font->info.designer, "\x8Aimon \xbd");             // Š and ½: not in Mac Roman
  StrAssign(&font->info.notice, "\x93Quoted\x94 \xa9 \x86");   // “”, ©, †: all in Mac Roman
  auto stored = [&font](uint16_t pid, uint16_t eid, uint16_t lid, uint16_t nid, const std::u16string& text) {
    NAME_RECORD* record = new NAME_RECORD;
    record->pid = pid, record->eid = eid, record->lid = lid, record->nid = nid;
    record->name = new char16_t[text.size() + 1];
    std::copy(text.begin(), text.end(), record->name);
    record->name[text.size()] = 0;
    font->ttinfo.fontnames.Add(&record);
  };
  stored(3, 1, 0x419, 1, u"\u0428\u0440\u0438\u0444\u0442");  // Cyrillic
  stored(1, 0, 0, 13, u"\u03a9 \u2260 \u221e");                 // Ω ≠ ∞: in Mac Roman
  stored(1, 0, 0, 14, u"\u0428");                                 // not in Mac Roman
  stored(1, 1, 11, 11, u"plain");                                  // Japanese script, ASCII
  stored(1, 1, 11, 12, u"\u65e5\u672c");                         // not written

  BUILT built = Build(*font, folder);
  std::string lines;
  for (const std::string& line : built.lines) lines += line + "\n";
  ASSERT_EQ(built.result, kCompilerOk) << lines;
  std::map<std::string, std::string> v = ValuesOf(built.path);
  struct Case {
    const char* key;     // platform/encoding/language/id
    const char* text;    // as the record's encoding decodes it; null: no record
    const char* bytes;   // a Macintosh record's bytes, or null
  };
  const Case cases[] = {
      {"1/0/0/1", "Caf\u00e9 Sans", "4361668e2053616e73"},
      // The compiler's own 16 would be the menu names' ASCII "Caf Sans";
      // given whole it equals name 1, and the compiler leaves it out.
      {"3/1/1033/16", nullptr, nullptr},
      {"1/0/0/16", nullptr, nullptr},
      {"3/1/1033/1", "Caf\u00e9 Sans", nullptr},
      {"1/0/0/9", nullptr, nullptr},
      {"3/1/1033/9", "\u0160imon \u00bd", nullptr},
      {"1/0/0/10", "\u201cQuoted\u201d \u00a9 \u2020", "d251756f746564d320a920a0"},
      {"3/1/1049/1", "\u0428\u0440\u0438\u0444\u0442", nullptr},
      {"1/0/0/13", "\u03a9 \u2260 \u221e", "bd20ad20b0"},
      {"1/0/0/14", nullptr, nullptr},
      {"1/1/11/11", "plain", nullptr},
      {"1/1/11/12", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string key = std::string("record:") + c.key;
    if (c.text == nullptr) {
      EXPECT_EQ(v.count(key), 0u) << v[key];
      continue;
    }
    EXPECT_EQ(v[key], c.text);
    if (c.bytes != nullptr) EXPECT_EQ(v[std::string("bytes:") + c.key], c.bytes);
  }
  const test_run::RunResult ots = test_run::RunProgram({"ots-sanitize", built.path});
  EXPECT_EQ(ots.status, 0) << ots.out;
}

// Variation sequences and the Macintosh script reach the compiled cmap: a
// format 14 subtable with the default and non-default sequences, a
// Macintosh subtable, and ots-sanitize accepts the font. Entries the file
// cannot hold are left out.
TEST(FeatureCompilerHost, VariationSequencesAndMacintoshSubtable) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  TempFolder folder;
  auto font = LigatureFont();
  OTF_BUILD_REQUEST request;
  request.type1 = Type1Of(*font);
  request.macScript = 0;
  request.macLanguage = 0;
  request.variations = {
      {'A', 0xFE00, "A"},        // the base's own glyph: a default sequence
      {'A', 0xFE01, "V"},
      {'i', 0xE0100, "f_i"},
      {'A', 0x41, "V"},          // no selector
      {0xD800, 0xFE00, "A"},     // a surrogate
      {'V', 0xFE02, "bad;name"},
  };
  EXPECT_EQ(VariationSequencesText(request.variations), "0041 FE00; A\n0041 FE01; V\n0069 E0100; f_i\n");
  COMPILER_RUN run;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(BuildOpenTypeFont(*font, request, run, &bytes), kCompilerOk);
  const std::string path = folder.Path() + "uvs.otf";
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
  const test_run::RunResult read = test_run::RunProgram(
      {QUORVIN_PYTHON, "-c",
       "import sys\nfrom fontTools.ttLib import TTFont\n"
       "for t in TTFont(sys.argv[1])['cmap'].tables:\n"
       "  v = sorted((s, b, g) for s, l in t.uvsDict.items() for b, g in l) if t.format == 14 else ''\n"
       "  print(t.platformID, t.platEncID, t.format, t.language, v)\n",
       path});
  ASSERT_EQ(read.status, 0) << read.out;
  EXPECT_NE(read.out.find("0 5 14 255 [(65024, 65, None), (65025, 65, 'V'), (917760, 105, 'f_i')]"),
            std::string::npos)
      << read.out;
  EXPECT_NE(read.out.find("1 0 "), std::string::npos) << read.out;
  const test_run::RunResult ots = test_run::RunProgram({"ots-sanitize", path});
  EXPECT_EQ(ots.status, 0) << ots.out;
}

// The Macintosh subtable follows TTECmap10: 0 keeps the compiler's one
// made from the glyph names; 1 takes the font window's cells, which here
// differ from Mac Roman; 2 or more a loaded code page (1251); a code page
// that is not loaded keeps the compiler's. The Windows subtables stay as
// compiled, and ots-sanitize accepts every font.
TEST(FeatureCompilerHost, MacintoshSubtableFollowsTheChosenEncoding) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  ClearCodePages();
  ASSERT_EQ(LoadCodePages(QUORVIN_SOURCE_DIR "/data/"), 1);
  const int32_t cp1251 = FindWindowsCodePage(1251);
  ASSERT_GE(cp1251, 0);
  TempFolder folder;
  auto font = LigatureFont();
  AddBoxGlyph(*font, "afii10017", {{10, 0, 590, 700}}, 600, 0x410);
  // Cells in encoding order: 'A' shows V, 'V' shows A, 0xC0 the ligature.
  auto setCells = [](FONT& f, std::initializer_list<std::pair<int32_t, const char*>> cells) {
    f.mode = 1;
    for (int32_t i = 0; i < 256; ++i) {
      const int32_t none = 0xFFFF;
      f.cells->Append(&none, 1);
    }
    for (const auto& [cell, name] : cells) f.FindGlyph(name, &f.cells->data[cell], 0);
    f.last_cell = 255;
    f.cells_valid = 1;
  };
  setCells(*font, {{0x20, "space"}, {'A', "V"}, {'V', "A"}, {0xC0, "f_i"}});
  // .notdef after other glyphs still has glyph id 0 in the compiled font.
  auto late = measure_test::MakeFont(1);
  AddBoxGlyph(*late, "A", {{10, 0, 590, 700}}, 600, 'A');
  AddBoxGlyph(*late, "f", {{50, 0, 250, 700}}, 300, 'f');
  AddBoxGlyph(*late, ".notdef", {{50, 0, 450, 700}}, 500);
  AddBoxGlyph(*late, "i", {{50, 0, 150, 500}}, 200, 'i');
  setCells(*late, {{'A', "A"}, {'f', "f"}, {'i', "i"}});

  // The compiler's own subtable, from the glyph names (tab and return
  // as space).
  const std::string compilers =
      "0 {9: 'space', 13: 'space', 32: 'space', 65: 'A', 86: 'V', 102: 'f', 105: 'i', 222: 'f_i'}";
  struct Case {
    FONT* font;
    int32_t macEncoding;
    std::string want;  // the (1,0) subtable's format and its codes with a glyph
  } cases[] = {
      {font.get(), 0, compilers},
      {font.get(), 1, "0 {32: 'space', 65: 'V', 86: 'A', 192: 'f_i'}"},
      {font.get(), 2 + cp1251, "0 {32: 'space', 65: 'A', 86: 'V', 102: 'f', 105: 'i', 192: 'afii10017'}"},
      {font.get(), 2 + 1000, compilers},
      {late.get(), 1, "0 {65: 'A', 102: 'f', 105: 'i'}"},
  };
  std::string script =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "for path in sys.argv[1:]:\n"
      "  for t in TTFont(path)['cmap'].tables:\n"
      "    m = {c: g for c, g in sorted(t.cmap.items()) if g != '.notdef'}\n"
      "    print(path[-6:], t.platformID, t.platEncID, t.format if t.platformID == 1 else '', m)\n";
  std::vector<std::string> argv = {QUORVIN_PYTHON, "-c", script};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macEncoding);
    OTF_BUILD_REQUEST request;
    request.type1 = Type1Of(*c.font);
    request.macScript = 0;
    request.macLanguage = 0;
    request.macEncoding = c.macEncoding;
    COMPILER_RUN run;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(BuildOpenTypeFont(*c.font, request, run, &bytes), kCompilerOk);
    const std::string path = folder.Path() + "m" + std::to_string(&c - cases) + ".otf";
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    argv.push_back(path);
    const test_run::RunResult ots = test_run::RunProgram({"ots-sanitize", path});
    EXPECT_EQ(ots.status, 0) << ots.out;
  }
  // One fontTools run reads every font.
  const test_run::RunResult read = test_run::RunProgram(argv);
  ASSERT_EQ(read.status, 0) << read.out;
  std::map<const FONT*, std::string> unicode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macEncoding);
    const std::string name = "m" + std::to_string(&c - cases) + ".otf";
    std::istringstream lines(read.out);
    std::string mac, others;
    for (std::string line; std::getline(lines, line);) {
      if (line.compare(0, name.size(), name) != 0) continue;
      if (line.compare(name.size(), 5, " 1 0 ") == 0) mac = line.substr(name.size() + 5);
      else others += line.substr(name.size()) + "\n";
    }
    EXPECT_EQ(mac, c.want) << read.out;
    // The Unicode subtables of every build of a font read the same.
    EXPECT_NE(others.find(" 3 1 "), std::string::npos) << read.out;
    EXPECT_EQ(others, unicode.emplace(c.font, others).first->second);
  }
  ClearCodePages();
}

// The cmap rewrite on its own: the other subtables are copied once each
// (a shared one stays shared), a missing Macintosh record is added in its
// sorted place, the old subtable's language is kept, and a table it cannot
// read gives nothing rather than a damaged one.
TEST(FeatureCompilerHost, MacintoshSubtableRewrite) {
  // A format 4 subtable of one segment (0xFFFF only).
  const std::vector<uint8_t> format4 = {0, 4, 0, 24, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0,
                                        0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0};
  // A format 6 Macintosh subtable, language 3, codes 65-66.
  const std::vector<uint8_t> format6 = {0, 6, 0, 14, 0, 3, 0, 65, 0, 2, 0, 7, 0, 8};
  auto cmapOf = [&](std::vector<std::array<uint16_t, 2>> ids, std::vector<int32_t> which) {
    std::vector<uint8_t> t = {0, 0, 0, uint8_t(ids.size())};
    const size_t base = 4 + 8 * ids.size();
    for (size_t i = 0; i < ids.size(); ++i) {
      const size_t offset = base + (which[i] == 4 ? 0 : format4.size());
      t.insert(t.end(), {uint8_t(ids[i][0] >> 8), uint8_t(ids[i][0]), uint8_t(ids[i][1] >> 8), uint8_t(ids[i][1]),
                         0, 0, uint8_t(offset >> 8), uint8_t(offset)});
    }
    t.insert(t.end(), format4.begin(), format4.end());
    t.insert(t.end(), format6.begin(), format6.end());
    return t;
  };
  std::vector<uint16_t> small(256, 0);
  small['A'] = 5;
  std::vector<uint16_t> codes = small;
  codes[0xC0] = 300;  // beyond what format 0 holds: the subtable becomes format 6
  auto u16 = [](const std::vector<uint8_t>& t, size_t at) { return uint16_t(t[at] << 8 | t[at + 1]); };
  struct Case {
    const char* what;
    std::vector<uint8_t> cmap;
    std::vector<std::array<uint16_t, 2>> records;  // expected, in order
    uint16_t language;
    bool wide;  // an id above 255
  } cases[] = {
      {"replaced", cmapOf({{0, 3}, {1, 0}, {3, 1}}, {4, 6, 4}), {{0, 3}, {1, 0}, {3, 1}}, 3, false},
      {"added", cmapOf({{0, 3}, {3, 1}}, {4, 4}), {{0, 3}, {1, 0}, {3, 1}}, 0, false},
      {"replaced, wide", cmapOf({{0, 3}, {1, 0}, {3, 1}}, {4, 6, 4}), {{0, 3}, {1, 0}, {3, 1}}, 3, true},
      {"added, wide", cmapOf({{0, 3}, {3, 1}}, {4, 4}), {{0, 3}, {1, 0}, {3, 1}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> out = WithMacintoshSubtable(c.cmap, c.wide ? codes : small);
    ASSERT_EQ(out.size(), 4 + 8 * c.records.size() + format4.size() + (c.wide ? 522 : 262));
    ASSERT_EQ(u16(out, 2), c.records.size());
    size_t unicodeAt = 0;
    for (size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(u16(out, 4 + 8 * i), c.records[i][0]);
      EXPECT_EQ(u16(out, 6 + 8 * i), c.records[i][1]);
      const size_t at = u16(out, 10 + 8 * i);
      if (c.records[i][0] == 1) {
        if (c.wide) {
          // format 6, length 522, the language, first code 0, 256 codes
          EXPECT_EQ(std::vector<uint8_t>(out.begin() + long(at), out.begin() + long(at) + 10),
                    (std::vector<uint8_t>{0, 6, 2, 10, 0, uint8_t(c.language), 0, 0, 1, 0}));
          EXPECT_EQ(u16(out, at + 10 + 2 * 'A'), 5);
          EXPECT_EQ(u16(out, at + 10 + 2 * 0xC0), 300);
        } else {
          EXPECT_EQ(std::vector<uint8_t>(out.begin() + long(at), out.begin() + long(at) + 6),
                    (std::vector<uint8_t>{0, 0, 1, 6, 0, uint8_t(c.language)}));
          EXPECT_EQ(out[at + 6 + 'A'], 5);
        }
      } else {
        if (unicodeAt == 0) unicodeAt = at;
        EXPECT_EQ(at, unicodeAt);  // still one shared subtable
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + long(at), out.begin() + long(at + format4.size())), format4);
      }
    }
  }
  std::vector<uint8_t> unknown = cmapOf({{0, 3}, {1, 0}}, {4, 6});
  unknown[4 + 16] = 0x7F;  // the format 4 subtable's format becomes unknown
  std::vector<uint8_t> truncated = cmapOf({{0, 3}, {1, 0}}, {4, 6});
  truncated.resize(4 + 16 + 10);
  EXPECT_TRUE(WithMacintoshSubtable(unknown, codes).empty());
  EXPECT_TRUE(WithMacintoshSubtable(truncated, codes).empty());
  EXPECT_TRUE(WithMacintoshSubtable(cmapOf({{0, 3}}, {4}), std::vector<uint16_t>(255, 0)).empty());
}

// Names and ranges the steps derive: an unnamed font is "Untitled" in every
// name; a symbol character set has code page bit 31 alone and no Unicode
// ranges, whatever the font stores.
TEST(FeatureCompilerHost, DerivedNamesAndSymbolRanges) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  TempFolder folder;
  auto font = LigatureFont();
  StrAssign(&font->info.family_name, nullptr);
  StrAssign(&font->info.style_name, nullptr);
  font->info.ms_charset = 2;
  font->ttinfo.os2_ul_unicode_range[1] = 0xFF;
  font->ttinfo.os2_ul_code_page_range1 = 1;
  BUILT built = Build(*font, folder);
  ASSERT_EQ(built.result, kCompilerOk);
  std::map<std::string, std::string> v = ValuesOf(built.path);
  EXPECT_EQ(v["name1"], "Untitled");
  EXPECT_EQ(v["name4"], "Untitled");
  EXPECT_EQ(v["name6"], "Untitled");
  EXPECT_EQ(v["unicodeRanges"], "0,0,0,0");
  EXPECT_EQ(v["codePageRanges"], std::to_string(0x80000000u) + ",0");
  EXPECT_EQ(v["checksums"], "ok");
}

TEST(FeatureCompilerHost, RevisionAndMessageForms) {
  struct RevisionCase {
    int32_t major, minor;
    uint32_t revision;
  };
  const RevisionCase revisions[] = {
      {0, 0, 65536}, {1, 500, 65536 + 32767}, {3, 999, 3 * 65536 + 65469}, {1, 1000, 65536 + 65469}, {1, 1, 65536 + 66}};
  for (const RevisionCase& c : revisions) {
    SCOPED_TRACE(c.minor);
    EXPECT_EQ(CompilerFontRevision(c.major, c.minor), c.revision);
  }
  struct LineCase {
    const char* line;
    int32_t level;
    const char* text;
  };
  const LineCase lines[] = {
      {"makeotfexe [NOTE] Wrote new font file 'x.otf'.", 0, "Wrote new font file 'x.otf'."},
      {"makeotfexe [WARNING] unhinted <A>", 1, "unhinted <A>"},
      {"makeotfexe [ERROR] <x.fea:3> syntax error", 2, "<x.fea:3> syntax error"},
      {"makeotfexe [FATAL] aborting because of errors", 3, "aborting because of errors"},
      {"a plain line with [NOTE] inside", -1, "a plain line with [NOTE] inside"},
  };
  for (const LineCase& c : lines) {
    SCOPED_TRACE(c.line);
    const COMPILER_MESSAGE m = ParseCompilerLine(c.line);
    EXPECT_EQ(m.level, c.level);
    EXPECT_EQ(m.text, c.text);
  }
  EXPECT_EQ(FormatCompilerMessage(3, "x"), "[FATAL] x");
  EXPECT_EQ(FormatCompilerMessage(-1, "x"), "x");
  // A long message is kept whole.
  const std::string longText(5000, 'm');
  EXPECT_EQ(ParseCompilerLine("makeotfexe [ERROR] " + longText).text, longText);
}

// Includes are resolved by the host, only below the font's folder and the
// feature folder.
TEST(FeatureCompilerHost, IncludesStayInTheirFolders) {
  TempFolder top;
  const std::string fontFolder = top.Path() + "font";
  const std::string featureFolder = top.Path() + "features";
  std::filesystem::create_directories(fontFolder + "/sub");
  std::filesystem::create_directories(featureFolder);
  WriteFile(fontFolder + "/kern.fea", "pos A V -50;");
  WriteFile(fontFolder + "/sub/nested.fea", "include(../kern.fea);");
  WriteFile(fontFolder + "/sub/inner.fea", "sub f i by f_i;");
  WriteFile(featureFolder + "/shared.fea", "include(sub/inner.fea);");
  WriteFile(top.Path() + "secret.txt", "SECRET");
  std::filesystem::create_symlink(top.Path() + "secret.txt", fontFolder + "/link.fea");
  WriteFile(fontFolder + "/self.fea", "include(self.fea);");
  struct Case {
    const char* text;
    bool ok;
    const char* contains;  // in the result, or in the problem
  };
  const Case cases[] = {
      {"feature kern { include(kern.fea); } kern;", true, "pos A V -50;"},
      {"feature kern { include ( kern.fea ) ; } kern;", true, "pos A V -50;"},
      {"include(sub/inner.fea);", true, "sub f i by f_i;"},
      // Found in the feature folder; its own include then found in the font's.
      {"include(shared.fea);", true, "sub f i by f_i;"},
      {"# include(/etc/passwd);\nsub a by b;", true, "# include(/etc/passwd);"},
      {"name \"include(/etc/passwd)\";", true, "include(/etc/passwd)"},
      {"include(/etc/passwd);", false, "absolute"},
      {"include(../secret.txt);", false, ".."},
      {"include(sub/nested.fea);", false, ".."},
      {"include(link.fea);", false, "not found"},
      {"include(missing.fea);", false, "not found"},
      {"include(self.fea);", false, "32 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "unchanged", problem;
    const bool ok = ResolveFeatureIncludes(c.text, {fontFolder, "", featureFolder}, &out, &problem);
    EXPECT_EQ(ok, c.ok) << problem;
    if (ok) {
      EXPECT_NE(out.find(c.contains), std::string::npos) << out;
      EXPECT_EQ(out.find("SECRET"), std::string::npos);
    } else {
      EXPECT_EQ(out, "unchanged");
      EXPECT_NE(problem.find(c.contains), std::string::npos) << problem;
    }
  }
}

// A refused include stops a build before the compiler runs.
TEST(FeatureCompilerHost, RefusedIncludeFailsTheBuild) {
  TempFolder folder;
  auto font = LigatureFont();
  BUILT built = Build(*font, folder, "include(/etc/passwd);\n");
  EXPECT_EQ(built.result, kCompilerIncludeRefused);
  ASSERT_FALSE(built.lines.empty());
  EXPECT_NE(built.lines[0].find("absolute"), std::string::npos);
}

// The layout-only compile: GSUB and GPOS from the stub font, the largest
// context, and nothing at all for a null result or text without rules.
TEST(FeatureCompilerHost, LayoutOnlyCompile) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  auto font = LigatureFont();
  const int32_t order[] = {0, 1, 2, 3, 4, 5, 6, 7};
  FEATURE_COMPILE compile(*font, order, 8);
  COMPILER_RUN run;
  std::vector<std::string> lines;
  run.report = [&lines](int32_t level, const std::string& text) { lines.push_back(FormatCompilerMessage(level, text)); };
  const std::string features =
      "languagesystem DFLT dflt;\nfeature liga { sub f i by f_i; } liga;\n"
      "feature kern { pos A V -80; } kern;\n"
      "feature calt { sub A' V by V; } calt;\n";
  EXPECT_EQ(compile.Compile(features, nullptr, false, run), 0);
  COMPILE_RESULT result;
  ASSERT_EQ(compile.Compile(features, &result, false, run), 1);
  EXPECT_GT(result.gsub.size(), 10u);
  EXPECT_GT(result.gpos.size(), 10u);
  EXPECT_EQ(result.maxContext, 2);

  COMPILE_RESULT empty;
  ASSERT_EQ(compile.Compile("languagesystem DFLT dflt;\n", &empty, false, run), 1);
  EXPECT_TRUE(empty.gsub.empty());
  EXPECT_TRUE(empty.gpos.empty());
  EXPECT_EQ(empty.maxContext, 0);

  // A name the font lacks fails with the compiler's messages; an added
  // glyph makes it known.
  lines.clear();
  const std::string extra = "languagesystem DFLT dflt;\nfeature liga { sub f f by f_f; } liga;\n";
  EXPECT_EQ(compile.Compile(extra, &result, false, run), kCompilerFailed);
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(compile.AddGlyph("f_f"), 0);
  EXPECT_EQ(compile.AddGlyph("f_f"), -1);
  EXPECT_EQ(compile.GlyphCount(), 9);
  ASSERT_EQ(compile.Compile(extra, &result, false, run), 1);
  EXPECT_GT(result.gsub.size(), 10u);

  // Names the program text cannot carry keep their places under made-up
  // names: the stub still compiles.
  font->GetGlyph(5)->SetName("A(x)", 0);
  font->GetGlyph(6)->SetName("V V", 0);
  FEATURE_COMPILE odd(*font, order, 8);
  ASSERT_EQ(odd.Compile("languagesystem DFLT dflt;\nfeature liga { sub f i by f_i; } liga;\n", &result, false, run),
            1);
  EXPECT_GT(result.gsub.size(), 10u);
}

// Without the compiler, or when the run is cancelled, nothing is made and
// the answer says why.
TEST(FeatureCompilerHost, MissingCompilerAndCancel) {
  TempFolder folder;
  auto font = LigatureFont();
  OTF_BUILD_REQUEST request;
  request.type1 = Type1Of(*font);
  std::vector<uint8_t> bytes = {1, 2, 3};
  COMPILER_RUN missing;
  missing.program = folder.Path() + "no-such-makeotfexe";
  EXPECT_EQ(BuildOpenTypeFont(*font, request, missing, &bytes), kCompilerMissing);
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(CompilerResultTextId(kCompilerMissing), 0u);

  // A program that never ends is stopped by the cancel.
  const std::string sleeper = folder.Path() + "sleeper";
  WriteFile(sleeper, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(sleeper.c_str(), 0700);
  COMPILER_RUN cancelled;
  cancelled.program = sleeper;
  int32_t polls = 0;
  cancelled.cancel = [&polls] { return ++polls >= 3 ? 1 : 0; };
  EXPECT_EQ(BuildOpenTypeFont(*font, request, cancelled, &bytes), kCompilerCancelled);
  EXPECT_TRUE(bytes.empty());
  COMPILER_RUN timed;
  timed.program = sleeper;
  timed.timeoutMs = 200;
  EXPECT_EQ(BuildOpenTypeFont(*font, request, timed, &bytes), kCompilerCancelled);

  // Not a Type 1 program.
  request.type1 = {'x', 'y', 'z'};
  COMPILER_RUN run;
  if (HaveCompiler()) EXPECT_EQ(BuildOpenTypeFont(*font, request, run, &bytes), kCompilerBadInput);
}

}  // namespace
