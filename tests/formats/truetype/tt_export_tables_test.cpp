// The table steps of TrueType generation over small fonts: each test fills
// an sfnt container through the steps, writes it and reads it back with
// fontTools (every table decompiled), then compares the values fontTools
// sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/tt_bitmaps.h"
#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_feature_compiler.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_import.h"
#include "formats/truetype/tt_kern.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_name.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/ttf.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "model/data/codepage.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/image/image.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "tests/support/temp_files.h"

namespace {

using Values = std::map<std::string, std::string>;

// A font of named glyphs with values and advances, the container the steps
// fill, and the options the steps read (a record of the test's own).
class ExportFixture {
public:
  // Both unit counts start at 1000. Container derives head.unitsPerEm from info.upm and the
  // state's scale, and the companion tests raise only this head record (to 2048), so the two can
  // differ.
  ExportFixture() {
    font->info.upm = 1000;
    font->ttinfo.head_units_per_em = 1000;
  }

  // Appends a named glyph with its Unicode values and advance, and returns its index: the first
  // call gives 0, the next 1, and so on. The tests rely on these indices when they write kerning
  // pairs and expected cmap values. The name index is dropped after every append, because the
  // glyph list has just grown.
  int32_t Add(const char* name, std::initializer_list<int32_t> codes = {}, int16_t advance = 500) {
    auto* g = new GLYPH(1);
    g->SetName(name, 0);
    for (int32_t c : codes) g->AddUnicode(c);
    g->advance[0].x = advance;
    font->glyphs->Append(&g, 1);
    font->InvalidateNameIndex();
    return font->GlyphCount() - 1;
  }
  // Adds one pair to the left glyph's own kerning list; the right side is a glyph index, not a
  // name.
  void Kern(int32_t left, int32_t right, int16_t value) {
    font->GetGlyph(left)->AppendKerningPairs(&right, &value, 1);
  }
  // Cases pass nullptr here for fields they leave unset, as well as real text.
  static void Text(char*& field, const char* text) { StrAssign(&field, text); }

  // The report callback captures the fixture, so the fixture must outlive every state it hands
  // out. Tests that need them set flags, scale, order or status on the copy afterwards.
  TT_EXPORT_STATE State() {
    TT_EXPORT_STATE s;
    s.font = font.get();
    s.glyphCount = font->GlyphCount();
    s.options = &options;
    // Messages are kept in arrival order with their level; tests count them or search their text.
    s.report = [this](int32_t level, const std::string& text) { messages.push_back({level, text}); };
    return s;
  }
  // A container with one empty record per glyph of the state, advances
  // from the glyphs, head at the font's units per em.
  std::unique_ptr<TTF> Container(const TT_EXPORT_STATE& state) {
    // Container reads state.glyphCount and state.ExportGlyph, so state fields that change the
    // glyph count or order must be set before this call. The kern test does exactly that.
    auto ttf = std::make_unique<TTF>();
    auto* glyf = dynamic_cast<glyfTABLE*>(ttf->GetTable(TT_KIND_glyf));
    glyf->SetGlyphCount(state.glyphCount);
    for (int32_t i = 0; i < state.glyphCount; ++i) {
      const GLYPH* g = state.ExportGlyph(i);
      // The advance is scaled and then truncated by the cast. For example, 500 at scale 2.048
      // gives 1024, and 600 at 0.256 gives 153.6, which becomes 153. A slot with no exported glyph
      // gets 0.
      ttf->GetGlyph(i)->advanceWidth = g ? static_cast<uint16_t>(g->advance[0].x * state.scale) : 0;
    }
    // A square .notdef: a font of empty glyphs is not a font to the peers.
    if (TTGLYPH* notdef = ttf->GetGlyph(0)) {
      TTpoint square[4];
      const int16_t xy[4][2] = {{50, 0}, {450, 0}, {450, 700}, {50, 700}};
      for (int32_t k = 0; k < 4; ++k) {
        // Flag bit 0 marks an on-curve point in a TrueType outline, so the four corners form a
        // straight-sided square.
        square[k].flags = 1;
        square[k].x = xy[k][0];
        square[k].y = xy[k][1];
      }
      notdef->kind = 1;
      notdef->AddPoints(square, 4);
      // Bounds are computed only after the points are added; otherwise the record would keep empty
      // bounds.
      notdef->CalcBounds();
    }
    auto* head = dynamic_cast<headTABLE*>(ttf->GetTable(TT_KIND_head));
    // Adding 0.5 before the cast rounds to the nearest unit. For example, 1000 × 2.048 + 0.5 =
    // 2048.5, which gives 2048.
    head->unitsPerEm = static_cast<uint16_t>(font->info.upm * state.scale + 0.5);
    return ttf;
  }

  std::unique_ptr<FONT> font = std::make_unique<FONT>();
  OPTIONS options;
  std::vector<std::pair<int32_t, std::string>> messages;
};

// Writes the container as a font, the way generation finishes it.
std::string WriteFont(TTF& ttf) {
  // Each kind is tried as both table types, and only the cast that matches the stored table
  // succeeds. The maxp and hhea tables are refreshed from the glyph records before head and before
  // the write.
  for (int32_t kind : {TT_KIND_maxp, TT_KIND_hhea}) {
    if (auto* maxp = dynamic_cast<maxpTABLE*>(ttf.GetTable(kind))) maxp->UpdateFromGlyphs();
    if (auto* hhea = dynamic_cast<hheaTABLE*>(ttf.GetTable(kind))) hhea->UpdateFromGlyphs();
  }
  if (auto* head = dynamic_cast<headTABLE*>(ttf.GetTable(TT_KIND_head))) head->UpdateFromGlyphs();
  // The driver's character map is not among these steps: an empty Windows
  // subtable stands in where a test built none.
  if (auto* cmap = dynamic_cast<cmapTABLE*>(ttf.GetTable(TT_KIND_cmap)); cmap && cmap->GetChildCount() == 0)
    cmap->GetOrAddEncoding(3, 1, 4);
  // The write is checked with EXPECT rather than ASSERT, so a failed write still returns whatever
  // bytes were written, and fontTools then reports on them.
  TTF_FILE_RAM file(4096);
  EXPECT_EQ(TT_ERR_NONE, ttf.Write(&file));
  return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.Length()));
}

// fontTools' view of a font file: every table must decompile, and, when
// asked, the OpenType sanitizer must pass it.
Values ReadBackBytes(const std::string& bytes, bool sanitize) {
  // One temporary folder is shared by every call in the run. Files are numbered by the serial
  // counter, so no read-back overwrites another.
  static const test_files::TempFolder folder;
  // When this variable names a folder, every font read back is also copied there under its own
  // running number, so it can be looked at after the run.
  if (const char* keep = std::getenv("QUORVIN_KEEP_EXPORT_FONTS")) {
    static int32_t kept = 0;
    test_files::WriteFile(std::string(keep) + "/font" + std::to_string(kept++) + ".ttf", bytes);
  }
  static int32_t serial = 0;
  const std::string path = folder.Path() + "font" + std::to_string(serial++) + ".ttf";
  test_files::WriteFile(path, bytes);
  const std::string out = path + ".txt";
  // The dump script's standard output goes to the .txt file beside the font. A non-zero exit
  // status fails the expectation below, but parsing continues on whatever was written.
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/formats/truetype/dump_export_tables.py " + path + " > " + out;
  EXPECT_EQ(0, std::system(command.c_str())) << "fontTools refused the font";
  if (sanitize) {
    // The sanitizer writes its cleaned copy beside the font and its messages to a third file. On
    // failure those messages are printed with the expectation.
    const std::string ots = "ots-sanitize " + path + " " + path + ".ots > " + path + ".ots.txt 2>&1";
    EXPECT_EQ(0, std::system(ots.c_str())) << test_files::ReadFile(path + ".ots.txt");
  }
  Values values;
  std::istringstream lines(test_files::ReadFile(out));
  // Each line of the form "key = value" becomes one entry. Lines without the separator are
  // skipped, and a repeated key keeps its last value.
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(" = ");
    if (at != std::string::npos) values[line.substr(0, at)] = line.substr(at + 3);
  }
  return values;
}

// Fonts built from a container are always sanitized as well. The companion tests call
// ReadBackBytes directly with sanitizing off.
Values ReadBack(TTF& ttf) { return ReadBackBytes(WriteFont(ttf), true); }

std::string Get(const Values& values, const std::string& key) {
  const auto found = values.find(key);
  return found == values.end() ? "<none>" : found->second;
}

// A square contour, clockwise with y up.
void AddSquare(GLYPH* glyph, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // The corners go (x0,y0), (x0,y1), (x1,y1), (x1,y0): up the left side, across the top and down
  // the right side. This is clockwise with y pointing up.
  const uint16_t headers[4] = {nMOVE, nLINE, nLINE, nLINE};
  const SHORTPOINT points[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  glyph->AddPointNodes(headers, points, 4);
}

// ---- Names ----

TEST(TrueTypeExportNames, PostScriptNameKeepsOnlyPlainPrintableBytes) {
  // Each case expects spaces, punctuation and non-ASCII bytes to be removed. A "Regular" style, in
  // either case, adds no suffix; any other style is joined with a hyphen. A set font_name replaces
  // family and style: "My_Sans (Test)" becomes "MySansTest".
  struct Case {
    const char* family;
    const char* style;
    const char* fontName;
    const char* expected;
  } cases[] = {
      {"My Sans", "Bold Italic", nullptr, "MySans-BoldItalic"},
      {"My Sans", "Regular", nullptr, "MySans"},
      {"My Sans", "regular", nullptr, "MySans"},
      {"My Sans", "Bold", "My_Sans (Test)", "MySansTest"},
      {"Caf\xE9 Sans", "Bold", nullptr, "CafSans-Bold"},
      {"A{b}[c]`d'e\"f?g/h\\i", nullptr, nullptr, "Abcdefghi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FONT_INFO info;
    ExportFixture::Text(info.family_name, c.family);
    ExportFixture::Text(info.style_name, c.style);
    ExportFixture::Text(info.font_name, c.fontName);
    EXPECT_EQ(c.expected, MakePostScriptName(info));
  }
}

// From the cases: a set tt_u_id is returned unchanged. Otherwise source, or vendor when source is
// blank, is joined with the full name (or else the font name) and the year by ": ". Spaces inside
// the source are removed, a year of 0 leaves the text ending in ": ", and with no name at all the
// result is "AB: 1999".
TEST(TrueTypeExportNames, UniqueIdFromSourceVendorNameAndYear) {
  struct Case {
    const char* uid;
    const char* source;
    const char* vendor;
    const char* fullName;
    const char* fontName;
    uint16_t year;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "ABCD", "My Sans Bold", nullptr, 2009, "ABCD: My Sans Bold: 2009"},
      {nullptr, "Some Foundry", "ABCD", nullptr, "MySans", 0, "SomeFoundry: MySans: "},
      {"own id", "Foundry", "ABCD", "Full", nullptr, 2001, "own id"},
      {nullptr, " \t ", "AB", nullptr, nullptr, 1999, "AB: 1999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FONT_INFO info;
    ExportFixture::Text(info.tt_u_id, c.uid);
    ExportFixture::Text(info.source, c.source);
    // The vendor field is cleared first, so a short code such as "AB" is followed by zero bytes
    // rather than by the previous case's letters.
    std::memset(info.vendor, 0, 4);
    std::memcpy(info.vendor, c.vendor, std::strlen(c.vendor));
    ExportFixture::Text(info.full_name, c.fullName);
    ExportFixture::Text(info.font_name, c.fontName);
    info.year = c.year;
    EXPECT_EQ(c.expected, BuildUniqueID(info));
  }
}

// The test expects an empty version to give empty text and a plain version to gain the "Version "
// prefix. A 10,000-character version is cut to exactly kTtNameTextMost characters and still starts
// with the prefix. A set tt_version is used unchanged instead.
TEST(TrueTypeExportNames, VersionTextIsBoundedWhateverTheVersionLength) {
  FONT_INFO info;
  EXPECT_EQ("", ExportVersionText(info));
  ExportFixture::Text(info.version, "1.000");
  EXPECT_EQ("Version 1.000", ExportVersionText(info));
  const std::string longVersion(10000, '7');
  ExportFixture::Text(info.version, longVersion.c_str());
  const std::string text = ExportVersionText(info);
  EXPECT_EQ(kTtNameTextMost, text.size());
  EXPECT_EQ(0u, text.rfind("Version 777", 0));
  ExportFixture::Text(info.tt_version, "Version 3.1");
  EXPECT_EQ("Version 3.1", ExportVersionText(info));
}

TEST(TrueTypeExportNames, RecordsWindowsCopiesAndPreferredNames) {
  struct Case {
    const char* name;
    const char* prefStyle;
    bool smart;
    uint16_t charset;
    uint32_t flags;
    Values expected;  // "<none>" for a record that must be missing
  } cases[] = {
      {"same preferred names: no 16 and 17", "Bold", true, 0, 0,
       {{"name 1 0 0 2", "Bold"}, {"name 3 1 1033 2", "Bold"}, {"name 1 0 0 16", "<none>"},
        {"name 3 1 1033 17", "<none>"}, {"name 1 0 0 6", "MySans-Bold"}, {"name 3 1 1033 5", "Version 1.000"}}},
      {"smart Macintosh names", "Heavy", true, 0, 0,
       {{"name 1 0 0 2", "Heavy"}, {"name 3 1 1033 2", "Bold"}, {"name 3 1 1033 17", "Heavy"},
        {"name 1 0 0 17", "Heavy"}}},
      {"plain Macintosh names", "Heavy", false, 0, 0, {{"name 1 0 0 2", "Bold"}, {"name 3 1 1033 17", "Heavy"}}},
      {"symbol font", "Bold", true, 2, 0,
       {{"name 3 0 1033 1", "My Sans"}, {"name 3 1 1033 1", "<none>"}, {"name 3 0 1033 0", "(c) Someone"}}},
      {"preview font", "Heavy", true, 2, kTtStepPreview,
       {{"name 3 1 1033 1", "My Sans"}, {"name 1 0 0 0", "<none>"}, {"name 3 1 1033 0", "<none>"},
        {"name 3 1 1033 17", "<none>"}, {"name 1 0 0 2", "Bold"}, {"name 3 1 1033 4", "My Sans Heavy"},
        {"name 3 1 1033 3", "ABCD: My Sans Bold: 2009"}, {"name 3 1 1033 6", "MySans-Bold"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    f.Add(".notdef");
    FONT_INFO& info = f.font->info;
    ExportFixture::Text(info.family_name, "My Sans");
    ExportFixture::Text(info.style_name, "Bold");
    ExportFixture::Text(info.pref_family_name, "My Sans");
    ExportFixture::Text(info.pref_style_name, c.prefStyle);
    ExportFixture::Text(info.full_name, "My Sans Bold");
    ExportFixture::Text(info.version, "1.000");
    ExportFixture::Text(info.copyright, "(c) Someone");
    std::memcpy(info.vendor, "ABCD", 4);
    info.year = 2009;
    info.ms_charset = c.charset;
    f.options.TTESmartMacNames = c.smart;
    TT_EXPORT_STATE state = f.State();
    // Flags are set on the state after State() returns, because State() does not set them.
    state.flags = c.flags;
    auto ttf = f.Container(state);
    BuildNameRecords(*ttf, state);
    const Values values = ReadBack(*ttf);
    for (const auto& [key, text] : c.expected) EXPECT_EQ(text, Get(values, key)) << key;
  }
}

// The font carries its own Windows family record and an extra record 200. Options 0 and 2 keep
// both; option 1 drops them for the family built from info. Only option 2 leaves out the Macintosh
// family record.
TEST(TrueTypeExportNames, FontNamesOptionChoosesBuiltOrOwnRecords) {
  struct Case {
    int32_t fontNames;
    const char* family;  // Windows record 1
    const char* own;     // the font's own record 200
  } cases[] = {{0, "Own Family", "own"}, {1, "My Sans", "<none>"}, {2, "Own Family", "own"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontNames);
    ExportFixture f;
    f.Add(".notdef");
    ExportFixture::Text(f.font->info.family_name, "My Sans");
    f.font->ttinfo.SetName(3, 1, 1033, 1, "Own Family");
    f.font->ttinfo.SetName(3, 1, 1033, 200, "own");
    f.options.TTEFontNames = c.fontNames;
    TT_EXPORT_STATE state = f.State();
    auto ttf = f.Container(state);
    BuildNameRecords(*ttf, state);
    const Values values = ReadBack(*ttf);
    EXPECT_EQ(c.family, Get(values, "name 3 1 1033 1"));
    EXPECT_EQ(c.own, Get(values, "name 3 1 1033 200"));
    // The Macintosh family record is expected under options 0 and 1 and absent only under 2.
    EXPECT_EQ(c.fontNames == 2 ? "<none>" : "My Sans", Get(values, "name 1 0 0 1"));
  }
}

TEST(TrueTypeExportNames, AccentedNamesReachBothPlatformsAsTheSameCharacters) {
  ExportFixture f;
  f.Add(".notdef");
  ExportFixture::Text(f.font->info.family_name, "Caf\xE9 \x80");  // Windows-1252: e acute, euro
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  BuildNameRecords(*ttf, state);
  const Values values = ReadBack(*ttf);
  EXPECT_EQ("Caf\\xe9 \\u20ac", Get(values, "name 3 1 1033 1"));
  EXPECT_EQ("Caf\\xe9 \\u20ac", Get(values, "name 1 0 0 1"));
}

// In numbers: 6 × 4,095 = 24,570 single-byte Macintosh characters plus 49,140 bytes of UTF-16
// Windows copies come to 73,710 bytes. That is past the 65,535 that the name table's 16-bit string
// offsets can reach.
TEST(TrueTypeExportNames, NameTableOverTheLimitFailsTheWrite) {
  ExportFixture f;
  f.Add(".notdef");
  // Each field is cut at 4,095 characters; six of them, with their
  // Windows copies, need some 73,000 bytes.
  const std::string text(4095, 'x');
  FONT_INFO& info = f.font->info;
  for (char** field : {&info.license, &info.notice, &info.copyright, &info.trademark, &info.designer,
                       &info.license_url})
    ExportFixture::Text(*field, text.c_str());
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  BuildNameRecords(*ttf, state);
  TTF_FILE_RAM file(4096);
  bool thrown = false;
  // Write reports this failure by throwing an int code, not through its return value, so the test
  // catches int and compares it with nameTABLE::kTooLarge.
  try {
    ttf->Write(&file);
  } catch (int code) {
    thrown = code == nameTABLE::kTooLarge;
  }
  EXPECT_TRUE(thrown);
}

// ---- Header, metrics and OS/2 ----

TEST(TrueTypeExportHeader, RevisionItalicAngleAndCaretSlope) {
  // The minor version is read as thousandths in 16.16 fixed point: 5/1000 × 65536 = 327.68, which
  // rounds to 328 (0x148) beside the major 2. A minor above 999 is expected to give the same value
  // as 999.
  EXPECT_EQ(0x00020148u, ExportFontRevision(2, 5));
  EXPECT_EQ(ExportFontRevision(1, 999), ExportFontRevision(1, 1500));
  // The angle is 16.16 fixed point: -12.5 × 65536 = -819,200, which is -12 × 65536 - 32768.
  EXPECT_EQ(-12 * 65536 - 32768, ExportItalicAngle(-12.5));
  // With a rise of 1000, the run follows the slant: tan(12.5°) × 1000 ≈ 221.7, which rounds to
  // 222. An upright font has a run of 0.
  EXPECT_EQ(222, ExportCaretSlopeRun(1000, -12.5));
  EXPECT_EQ(0, ExportCaretSlopeRun(1000, 0));

  ExportFixture f;
  f.Add(".notdef");
  f.Add("A", {0x41});
  FONT_INFO& info = f.font->info;
  info.italic_angle = -12.5;
  info.version_major = 2;
  info.version_minor = 5;
  info.underline_position = -100;
  info.underline_thickness = 50;
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  FillHeaderValues(*ttf, state);
  FinishOS2(*ttf, state);
  const Values values = ReadBack(*ttf);
  EXPECT_EQ("-12.5", Get(values, "post.italicAngle"));
  // The post value -75 matches the underline's centre: position -100 plus half of the thickness of
  // 50.
  EXPECT_EQ("-75", Get(values, "post.underlinePosition"));
  EXPECT_EQ("50", Get(values, "post.underlineThickness"));
  // fontTools reads the fixed value 0x00020148 as 2 + 328/65536 = 2.0050048828125.
  EXPECT_EQ("2.0050048828125", Get(values, "head.fontRevision"));
  EXPECT_EQ("1000", Get(values, "hhea.caretSlopeRise"));
  EXPECT_EQ("222", Get(values, "hhea.caretSlopeRun"));
}

// From the cases: below version 4 the charset goes into the high byte of fsSelection (238 << 8 |
// 0x20 = 60,960), and from version 4 only the style bits remain. A vendor code ending in zero
// bytes reads back padded with spaces. An unknown weight word gives 400. A charset of 2 sets only
// the top code-page bit and clears the Unicode ranges. Version 0 has no version-2 fields.
TEST(TrueTypeExportHeader, OS2ValuesByCase) {
  struct Case {
    const char* name;
    uint16_t charset;
    int32_t version;
    const char* weight;
    const char* vendor;  // 4 bytes
    Values expected;
  } cases[] = {
      {"charset byte below version 4", 238, 3, "Bold", "AB\0\0",
       {{"OS/2.fsSelection", std::to_string(238 << 8 | 0x20)}, {"OS/2.usWeightClass", "700"},
        {"OS/2.achVendID", "AB  "}, {"OS/2.version", "3"}, {"OS/2.usBreakChar", "32"}}},
      {"no charset byte from version 4", 238, 4, "Bold", "ABCD",
       {{"OS/2.fsSelection", "32"}, {"OS/2.achVendID", "ABCD"}, {"OS/2.version", "4"}}},
      {"unknown weight word", 0, 3, "Splendid", "ABCD", {{"OS/2.usWeightClass", "400"}}},
      {"symbol font", 2, 3, nullptr, "ABCD",
       {{"OS/2.ulCodePageRange1", "2147483648"}, {"OS/2.ulCodePageRange2", "0"}, {"OS/2.ulUnicodeRange1", "0"},
        {"OS/2.fsSelection", "32"}}},
      {"version 0 has no version-2 values", 0, 0, nullptr, "ABCD",
       {{"OS/2.version", "0"}, {"OS/2.sxHeight", "<none>"}, {"OS/2.ulCodePageRange1", "<none>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    f.Add(".notdef");
    f.Add("A", {0x41});
    FONT_INFO& info = f.font->info;
    info.ms_charset = c.charset;
    info.font_style = 0x20;
    // With the weight code at -1, the weight class comes from the weight word: "Bold" is expected
    // to give 700.
    info.weight_code = -1;
    ExportFixture::Text(info.weight, c.weight);
    std::memcpy(info.vendor, c.vendor, 4);
    f.options.TTEVersionOS2 = c.version;
    f.options.TTEExportUnicode = 0x4001;
    TT_EXPORT_STATE state = f.State();
    auto ttf = f.Container(state);
    FillHeaderValues(*ttf, state);
    FinishOS2(*ttf, state);
    const Values values = ReadBack(*ttf);
    for (const auto& [key, text] : c.expected) EXPECT_EQ(text, Get(values, key)) << key;
  }
}

// This test reads the container directly, without a write, so it checks ulCodePageRange as the
// step left it. Full coverage of 0x20 to 0xFF sets bit 0. Five letters are too few for any page,
// yet bit 0 is still set, and the symbol bit is never set here.
TEST(TrueTypeExportHeader, CodePageListFromCoverage) {
  struct Case {
    const char* name;
    int32_t first, last;  // Unicode values carried by the glyphs
    uint32_t range1;
  } cases[] = {
      {"Latin 1 coverage sets bit 0", 0x20, 0xFF, 0x1},
      {"too little of any page: bit 0 as a fallback", 0x41, 0x45, 0x1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    f.Add(".notdef");
    for (int32_t u = c.first; u <= c.last; ++u) f.Add(("u" + std::to_string(u)).c_str(), {u});
    TT_EXPORT_STATE state = f.State();
    auto ttf = f.Container(state);
    FillHeaderValues(*ttf, state);
    FinishOS2(*ttf, state);
    auto* os2 = dynamic_cast<OS2TABLE*>(ttf->GetTable(TT_KIND_OS2));
    EXPECT_EQ(c.range1, os2->ulCodePageRange[0] & 0x1u);
    EXPECT_EQ(0u, os2->ulCodePageRange[0] & 0x80000000u);
  }
}

TEST(TrueTypeExportHeader, GaspPcltAndVerticalMetricsReadBack) {
  ExportFixture f;
  f.Add(".notdef");
  f.Add("A", {0x41});
  TT_INFO& tt = f.font->ttinfo;
  // The ranges are static and are detached from the font again before it is destroyed, as the
  // comment below says. They hold a maximum ppem of 8 with behaviour 2, and 0xFFFF with 15.
  static TT_GASP ranges[] = {{8, 2}, {0xFFFF, 0xF}};
  tt.gasp = ranges;
  tt.gasp_count = 2;
  tt.head_flags |= 0x100000;
  f.font->pclt.present = 1;
  f.font->pclt.cap_height = 700;
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  FillHeaderValues(*ttf, state);
  BuildVerticalMetrics(*ttf, state);
  const Values values = ReadBack(*ttf);
  tt.gasp = nullptr;  // the fixture's static ranges are not the font's to free
  tt.gasp_count = 0;
  EXPECT_EQ("1", Get(values, "gasp.version"));
  EXPECT_EQ("2", Get(values, "gasp[8]"));
  EXPECT_EQ("15", Get(values, "gasp[65535]"));
  // fontTools keeps PCLT as bytes: capHeight is the word at byte 16.
  EXPECT_EQ("02bc", Get(values, "PCLT.bytes").substr(32, 4));
  // The test expects vhea ascent and descent of 500 each, half of the 1000-unit em, and a caret
  // slope run of 1.
  EXPECT_EQ("500", Get(values, "vhea.ascent"));
  EXPECT_EQ("500", Get(values, "vhea.descent"));
  EXPECT_EQ("1", Get(values, "vhea.caretSlopeRun"));
}

TEST(TrueTypeExportHeader, BitmapRowsGoTopRowFirst) {
  ExportFixture f;
  f.Add(".notdef");
  const int32_t a = f.Add("A", {0x41});
  GLYPH_BITMAP bitmap;
  bitmap.ppem = 12;
  bitmap.left = 1;
  bitmap.top = -1;
  bitmap.advance = 7;
  bitmap.image = new IMAGE;
  bitmap.image->Create(5, 3);
  const uint8_t rows[3] = {0x80, 0x40, 0xF8};  // stored bottom row first
  // The image is 5 pixels wide, so each row fits in its first byte. Only that byte is set in each
  // of the three rows, and rowBytes steps from row to row.
  for (int32_t r = 0; r < 3; ++r) bitmap.image->data[r * bitmap.image->rowBytes] = rows[r];
  f.font->GetGlyph(a)->bitmaps.Append(&bitmap, 1);
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  // The last argument is the exported slot; the record is expected to carry glyph index 1 rather
  // than the font's own index.
  AddExportBitmaps(*ttf, *f.font->GetGlyph(a), 1);
  auto* ebdt = dynamic_cast<ebdtTABLE*>(ttf->GetTable(TT_KIND_EBDT));
  ASSERT_NE(nullptr, ebdt);
  ASSERT_NE(nullptr, ttf->GetTable(TT_KIND_EBLC));
  ASSERT_EQ(1, ebdt->GetChildCount());
  const TTBitglyphTable* record = ebdt->GetStrike(0)->GetGlyph(0);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(1, record->glyphIndex);
  // The top row, stored last in the image (0xF8), comes first in the table, and the bottom row
  // (0x80) comes third.
  EXPECT_EQ(0xF8, record->bitmap[0]);
  EXPECT_EQ(0x80, record->bitmap[2 * record->bytesPerRow]);
  EXPECT_EQ(7, record->advance);
  const Values values = ReadBack(*ttf);
  EXPECT_NE(std::string::npos, Get(values, "tables").find("EBDT"));
  EXPECT_NE(std::string::npos, Get(values, "tables").find("EBLC"));
}

// ---- cmap ----

void AddRecord(FONT& font, uint16_t pid, uint16_t eid, uint16_t format, int32_t type, const char* page = "",
               uint16_t lid = 0) {
  // Each call adds one custom cmap record to the font, which takes ownership of it. snprintf cuts
  // a page name that is too long to fit the fixed field.
  auto r = std::make_unique<CMAP_RECORD>();
  r->Init();
  r->pid = pid;
  r->eid = eid;
  r->lid = lid;
  r->format = format;
  r->type = type;
  std::snprintf(r->pagename, sizeof(r->pagename), "%s", page);
  font.ttinfo.cmaptables.Adopt(std::move(r));
}

// Glyph 10 also carries 0x41, after glyph 5, and every record maps A to 10. The second record for
// platform 0, encoding 3 differs only in format, and it is expected to be reported once by
// platform, encoding and format.
TEST(TrueTypeExportCmap, RecordsByTypeAndFormat) {
  ExportFixture f;
  f.Add(".notdef");
  for (int32_t i = 1; i < 5; ++i) f.Add(("g" + std::to_string(i)).c_str());
  f.Add("A", {0x41});             // 5
  f.Add("B", {0x42});             // 6
  f.Add("C", {0x43});             // 7
  f.Add("eacute", {0xE9});        // 8
  f.Add("smile", {0x1F600});      // 9
  f.Add("Aalt", {0x41, 0x100});   // 10: carries A too
  AddRecord(*f.font, 3, 1, 4, CMAPTYPE_UNICODE);
  AddRecord(*f.font, 3, 10, 12, CMAPTYPE_UNICODE);
  AddRecord(*f.font, 1, 0, 0, CMAPTYPE_CODEPAGE, "no such page", 17);
  AddRecord(*f.font, 0, 3, 4, CMAPTYPE_UNICODE);
  AddRecord(*f.font, 0, 3, 12, CMAPTYPE_UNICODE);  // same platform and encoding, other format
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  BuildCustomCmap(*ttf, state);
  ASSERT_EQ(1u, f.messages.size());
  EXPECT_NE(std::string::npos, f.messages[0].second.find("platform 0, encoding 3, format 12"));
  const Values values = ReadBack(*ttf);
  struct Expect {
    const char* key;
    const char* value;
  } expected[] = {
      {"cmap 3 1 format", "4"},    {"cmap 3 1 [65]", "10"},   {"cmap 3 1 [66]", "6"},
      {"cmap 3 1 [67]", "7"},      {"cmap 3 1 [68]", "<none>"}, {"cmap 3 1 count", "5"},
      {"cmap 3 10 format", "12"},  {"cmap 3 10 [66]", "6"},   {"cmap 3 10 [128512]", "9"},
      {"cmap 3 10 [65]", "10"},    {"cmap 1 0 format", "0"},  {"cmap 1 0 language", "17"},
      {"cmap 1 0 [142]", "8"},     {"cmap 1 0 [65]", "10"},   {"cmap 0 3 format", "4"},
  };
  for (const Expect& e : expected) EXPECT_EQ(e.value, Get(values, e.key)) << e.key;
  // Format 12 groups: consecutive codes on consecutive glyphs share one.
  auto* cmap = dynamic_cast<cmapTABLE*>(ttf->GetTable(TT_KIND_cmap));
  const TTcmapSubtable* groups = cmap->FindEncoding(3, 10);
  ASSERT_NE(nullptr, groups);
  // Groups are sorted by code. B and C are consecutive codes on consecutive glyphs 6 and 7, so
  // they share one group; the two codes of glyph 10 are far apart, so each gets its own group.
  const std::vector<TT_CMAP_GROUP> expectedGroups = {
      {0x41, 0x41, 10}, {0x42, 0x43, 6}, {0xE9, 0xE9, 8}, {0x100, 0x100, 10}, {0x1F600, 0x1F600, 9}};
  EXPECT_EQ(expectedGroups, groups->groups);
}

// The font-window record of a symbol font places the cell at 0xF000 plus the cell code. Here 0x41
// is found at 0xF041, and 0x41 itself is left unmapped.
TEST(TrueTypeExportCmap, FormatZeroAndFontWindowOfASymbolFont) {
  ExportFixture f;
  f.Add(".notdef");
  f.Add("A", {0x41});
  f.Add("wide", {0x141});
  f.font->info.ms_charset = 2;
  f.font->mode = 4;
  *f.font->cells->At(0x41) = 1;
  f.font->last_cell = 0x41;
  f.font->cells_valid = 1;
  AddRecord(*f.font, 3, 0, 4, CMAPTYPE_FONTWINDOW);
  AddRecord(*f.font, 1, 0, 0, CMAPTYPE_UNICODE);
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  BuildCustomCmap(*ttf, state);
  auto* cmap = dynamic_cast<cmapTABLE*>(ttf->GetTable(TT_KIND_cmap));
  ASSERT_EQ(1, f.font->CellToGlyph(0x41));
  EXPECT_EQ(1, cmap->FindEncoding(3, 0)->GlyphSlot(0xF041));
  EXPECT_EQ(0, cmap->FindEncoding(3, 0)->GlyphSlot(0x41));
  const Values values = ReadBack(*ttf);
  EXPECT_EQ("1", Get(values, "cmap 1 0 [65]"));
  // Format 0 covers single-byte codes only, so U+0141 (321) cannot enter and the count stays at 1.
  EXPECT_EQ("1", Get(values, "cmap 1 0 count"));  // U+0141 lies past format 0
}

// One loaded code page, "Test Page": single-byte 0x41 is U+0042, and the
// lead byte 0x81 carries 0x8140 U+0043 and 0x8141 U+1F600.
struct TestCodePage {
  // Entries are indexed from 1 in both tables, which is why each write adds 1 to the byte. The
  // first entry of the lead-byte block holds the lead byte itself, 0x81, and unused trail bytes
  // stay -1.
  TestCodePage() {
    std::snprintf(page.name, sizeof(page.name), "Test Page");
    page.table[1 + 0x41] = 0x42;
    auto* block = new int32_t[257];
    std::fill(block, block + 257, -1);
    block[0] = 0x81;
    block[1 + 0x40] = 0x43;
    block[1 + 0x41] = 0x1F600;
    page.sub_tables.Append(&block, 1);
    current = &page;
    // The services are global. The destructor clears them, and the page pointer, before the page
    // is destroyed, so no later test can reach this object.
    SetCodePageServices(&services);
  }
  ~TestCodePage() {
    SetCodePageServices(nullptr);
    current = nullptr;
  }
  CODEPAGE page;
  static inline CODEPAGE* current = nullptr;
  // Only index 0 yields a page, and that page is the one currently alive. The range-table lookup
  // is passed to the built-in tables, and the other lookups report -1.
  TT_CODEPAGE_SERVICES services{[](int32_t) { return -1; },
                                [](int32_t i) -> const CODEPAGE* { return i == 0 ? current : nullptr; },
                                [](int32_t n) { return BuiltInRangeTable(n); }, [] { return -1; },
                                [] { return -1; }};
};

TEST(TrueTypeExportCmap, CodePageRecordsWalkSingleAndLeadByteTables) {
  TestCodePage loaded;
  ExportFixture f;
  f.Add(".notdef");
  f.Add("B", {0x42});          // 1
  f.Add("C", {0x43});          // 2
  f.Add("smile", {0x1F600});   // 3
  // The page names differ in case from "Test Page", yet both records are expected to find it. Code
  // 0x8140 is 33088 and 0x8141 is 33089 in the read-back keys.
  AddRecord(*f.font, 3, 3, 2, CMAPTYPE_CODEPAGE, "test PAGE");
  AddRecord(*f.font, 3, 1, 4, CMAPTYPE_CODEPAGE, "test page");
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  BuildCustomCmap(*ttf, state);
  const Values values = ReadBack(*ttf);
  struct Expect {
    const char* key;
    const char* value;
  } expected[] = {
      {"cmap 3 3 format", "2"},  {"cmap 3 3 [65]", "1"},   {"cmap 3 3 [33088]", "2"},
      {"cmap 3 3 [33089]", "3"}, {"cmap 3 1 [65]", "1"},   {"cmap 3 1 [33088]", "2"},
  };
  for (const Expect& e : expected) EXPECT_EQ(e.value, Get(values, e.key)) << e.key;
}

// ---- kern ----

TEST(TrueTypeExportKern, ScalingDedupAndDroppedPairs) {
  // The cases expect scaled values to be rounded: 3 × 2.048 = 6.144 gives 6, and 1 × 0.256 = 0.256
  // gives 0, which drops the pair. A repeated pair keeps the larger value, -10 over -20. 20000 ×
  // 2.048 = 40,960 is clamped to 32767 (and the negative to -32768) with one message. A left class
  // lists A and C, so the pair is written for both.
  struct Case {
    const char* name;
    double scale;
    std::vector<std::tuple<int32_t, int32_t, int16_t>> pairs;
    int32_t unexportedGlyph;  // -1 none
    Values expected;
    int32_t messages;
    const char* kerningClass = nullptr;  // a class of the font
  } cases[] = {
      {"3 at 2048 of 1000 is 6", 2.048, {{1, 2, 3}}, -1, {{"kern.0 [1 2]", "6"}, {"kern.0.pairs", "1"}}, 0},
      {"1 at 256 of 1000 is dropped", 0.256, {{1, 2, 1}}, -1, {{"kern.subtables", "<none>"}}, 0},
      {"the larger of two values stays", 1.0, {{1, 2, -20}, {1, 2, -10}}, -1, {{"kern.0 [1 2]", "-10"}}, 0},
      {"a pair of a glyph not exported is dropped", 1.0, {{1, 2, -20}, {1, 3, -30}}, 3,
       {{"kern.0 [1 2]", "-20"}, {"kern.0.pairs", "1"}}, 1},
      {"a value past 16 bits is clamped", 2.048, {{1, 2, 20000}, {2, 1, -20000}}, -1,
       {{"kern.0 [1 2]", "32767"}, {"kern.0 [2 1]", "-32768"}}, 1},
      {"a left kerning class is expanded to its members", 1.0, {{1, 2, -20}}, -1,
       {{"kern.0 [1 2]", "-20"}, {"kern.0 [3 2]", "-20"}, {"kern.0.pairs", "2"}}, 0, "_A: A' C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    for (const char* name : {".notdef", "A", "B", "C"}) f.Add(name);
    for (const auto& [l, r, v] : c.pairs) f.Kern(l, r, v);
    if (c.kerningClass != nullptr) {
      char* text = StrDup(c.kerningClass);
      f.font->classes.Append(&text, 1);
      EXARRAY<CLASS_KERNING_FLAGS> flags;
      // One flags record for the single class, marking it for the left side of kerning, as the
      // case's name says.
      const CLASS_KERNING_FLAGS left{0, 1, 0, -1, 0, 0};
      flags.Append(&left, 1);
      f.font->SetClassFlags(flags);
    }
    TT_EXPORT_STATE state = f.State();
    state.scale = c.scale;
    // Order lists exported glyphs by slot; reverse maps each font glyph to its slot. Dropping
    // glyph 3 shortens order and marks reverse with -1, and the glyph count is lowered before
    // Container sizes the records.
    std::vector<int32_t> order = {0, 1, 2, 3}, reverse = {0, 1, 2, 3};
    if (c.unexportedGlyph >= 0) {
      order.resize(3);
      reverse[static_cast<size_t>(c.unexportedGlyph)] = -1;
      state.glyphCount = 3;
    }
    state.order = order.data();
    state.reverse = reverse.data();
    state.reverseCount = 4;
    auto ttf = f.Container(state);
    BuildKernTable(*ttf, state);
    EXPECT_EQ(static_cast<size_t>(c.messages), f.messages.size());
    const Values values = ReadBack(*ttf);
    for (const auto& [key, text] : c.expected) EXPECT_EQ(text, Get(values, key)) << key;
  }
}

TEST(TrueTypeExportKern, OnlyTheFirstMasterCounts) {
  ExportFixture f;
  for (const char* name : {".notdef", "A", "B"}) f.Add(name);
  auto* two = new GLYPH(2);
  two->SetName("C", 0);
  f.font->glyphs->Append(&two, 1);
  const int32_t right = 1;
  const int16_t value = 5;
  two->AppendKerningPairs(&right, &value, 1);
  // The glyph was made with two sets of values; only the first is cleared, so the pair counts as
  // empty and no kern table is made.
  two->kernValues->data[0] = 0;  // master 0; master 1 keeps 5
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  EXPECT_EQ(0, BuildKernTable(*ttf, state).pairs);
  EXPECT_EQ(nullptr, ttf->GetTable(TT_KIND_kern));
}

TEST(TrueTypeExportKern, PairsSplitIntoSubtablesOf10920) {
  struct Case {
    int32_t pairs;
    std::vector<size_t> subtables;
  } cases[] = {{10920, {10920}}, {10921, {10920, 1}}, {21840, {10920, 10920}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    ExportFixture f;
    const int32_t glyphs = 150;
    for (int32_t i = 0; i < glyphs; ++i) f.Add(("g" + std::to_string(i)).c_str());
    // Pair n goes from glyph n/150 to n%150, with a value from -1 to -100. Even 21,840 pairs reach
    // left glyph 145 only, so the existing pair 148→149 never collides with them.
    for (int32_t n = 0; n < c.pairs; ++n) f.Kern(n / glyphs, n % glyphs, static_cast<int16_t>(-1 - n % 100));
    TT_EXPORT_STATE state = f.State();
    auto ttf = f.Container(state);
    // A kern table already there keeps its subtable first.
    {
      // The pre-built table's own subtable holds one pair, valued 7, and the built pairs follow
      // it.
      auto made = CreateTable(TT_KIND_kern, ttf.get(), 0, 0, 0);
      made->Reset();
      auto own = std::make_unique<TTkernSubtable>(0, 0, 0x0001, 0);
      own->pairs.push_back({148, 149, 7});
      made->AppendChanged(std::move(own));
      ttf->SetTable(TT_KIND_kern, std::move(made));
    }
    EXPECT_EQ(c.pairs, BuildKernTable(*ttf, state).pairs);
    auto* kern = dynamic_cast<kernTABLE*>(ttf->GetTable(TT_KIND_kern));
    // A format 0 subtable has a 16-bit length: a 14-byte header plus 6 bytes per pair. So 14 + 6 ×
    // 10,920 = 65,534 fits, and one pair more does not.
    ASSERT_EQ(static_cast<int32_t>(c.subtables.size()) + 1, kern->GetChildCount());
    for (size_t i = 0; i < c.subtables.size(); ++i)
      EXPECT_EQ(c.subtables[i], kern->GetSubtable(static_cast<int32_t>(i) + 1)->pairs.size());
    const Values values = ReadBack(*ttf);
    EXPECT_EQ(std::to_string(c.subtables.size() + 1), Get(values, "kern.subtables"));
    EXPECT_EQ("7", Get(values, "kern.0 [148 149]"));
    // Pair 0 (glyphs 0 and 0, value -1 - 0) opens the first built subtable.
    EXPECT_EQ("-1", Get(values, "kern.1 [0 0]"));
    EXPECT_EQ(std::to_string(c.subtables.back()), Get(values, "kern." + std::to_string(c.subtables.size()) + ".pairs"));
  }
}

// ---- VDMX ----

TEST(TrueTypeExportVdmx, RowsFromAscentDescentZonesAndStoredRows) {
  // At ppem p, the rows are expected to be the rounded-up ascent 900p/1000 and descent 300p/1000.
  // At 10 that gives 9 and -3; at 11, 9.9 and 3.3 give 10 and -4. The 248 rows run from ppem 8 to
  // 255. Stored rows are used only outside the preview.
  struct Case {
    const char* name;
    bool zoneDelta;
    bool stored;
    uint32_t flags;
    Values expected;
  } cases[] = {
      {"ascent and descent", false, false, 0,
       {{"VDMX.0.rows", "248"}, {"VDMX.0 [10]", "9 -3"}, {"VDMX.0 [11]", "10 -4"}, {"VDMX.ratio.0", "1 1 1 1"}}},
      {"a zone delta inside the rows", true, false, 0, {{"VDMX.0 [12]", "11 -4"}}},
      {"stored rows when nothing changed", false, true, 0, {{"VDMX.0.rows", "2"}, {"VDMX.0 [10]", "20 -5"}}},
      {"the preview never takes stored rows", false, true, kTtStepPreview,
       {{"VDMX.0.rows", "248"}, {"VDMX.0 [10]", "9 -3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    f.Add(".notdef");
    f.Add("A", {0x41});
    TT_INFO& tt = f.font->ttinfo;
    tt.head_flags = 0x20000 | 0x10000;
    tt.os2_us_win_ascent = 900;
    tt.os2_us_win_descent = 300;
    if (c.zoneDelta) {
      TT_ZONE zone{};
      zone.position = 700;
      zone.width = 20;
      tt.top_zones.Append(&zone, 1);
      tt.SetZoneDelta(0, 12, 8);
    }
    // The stored rows are static, so they are detached again before the font is destroyed.
    static TT_VDMX stored[] = {{10, 20, -5}, {11, 21, -6}};
    if (c.stored) {
      tt.vdmx = stored;
      tt.vdmx_count = 2;
    }
    TT_EXPORT_STATE state = f.State();
    state.flags = c.flags;
    auto ttf = f.Container(state);
    // Glyph 1's top is set to 700, below the ascent, so the outlines leave the computed rows
    // unchanged.
    ttf->GetGlyph(1)->yMax = 700;
    FillHeaderValues(*ttf, state);
    BuildVDMX(*ttf, state);
    tt.vdmx = nullptr;
    tt.vdmx_count = 0;
    const Values values = ReadBack(*ttf);
    for (const auto& [key, text] : c.expected) EXPECT_EQ(text, Get(values, key)) << key;
  }
}

TEST(TrueTypeExportVdmx, AComponentAboveTheAscentChangesTheRows) {
  ExportFixture f;
  f.Add(".notdef");
  f.Add("A", {0x41});
  // The accent's top of 200, raised 800 by its component shift, reaches 1000, above the ascent of
  // 900. That is expected to make the stored single row give way to all 248 computed rows.
  const int32_t acute = f.Add("acute");
  const int32_t aacute = f.Add("Aacute", {0xC1});
  GLYPH* composite = f.font->GetGlyph(aacute);
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA base, accent;
  base.glyphIndex = 1;
  accent.glyphIndex = acute;
  accent.shift[0].y = 800;
  composite->components->Append(&base, 1);
  composite->components->Append(&accent, 1);
  TT_INFO& tt = f.font->ttinfo;
  tt.head_flags = 0x20000 | 0x10000;
  tt.os2_us_win_ascent = 900;
  tt.os2_us_win_descent = 300;
  static TT_VDMX stored[] = {{10, 20, -5}};
  tt.vdmx = stored;
  tt.vdmx_count = 1;
  TT_EXPORT_STATE state = f.State();
  auto ttf = f.Container(state);
  ttf->GetGlyph(acute)->yMax = 200;
  FillHeaderValues(*ttf, state);
  BuildVDMX(*ttf, state);
  tt.vdmx = nullptr;
  tt.vdmx_count = 0;
  const auto* vdmx = dynamic_cast<vdmxTABLE*>(ttf->GetTable(TT_KIND_VDMX));
  ASSERT_NE(nullptr, vdmx);
  ASSERT_EQ(1u, vdmx->groups.size());
  EXPECT_EQ(248u, vdmx->groups[0].entries.size());
}

// A glyph whose visual program rounds its top (at 905, above the ascent of
// 900) upwards: run at each size, the program widens the rows; counted as a
// plain glyph it only stops the stored rows from being taken.
TEST(TrueTypeExportVdmx, VisualProgramsWidenTheRowsTheyReach) {
  for (const uint8_t status : {uint8_t(0), uint8_t(3)}) {
    SCOPED_TRACE(status);
    ExportFixture f;
    AddSquare(f.font->GetGlyph(f.Add(".notdef")), 50, 0, 450, 700);
    const int32_t a = f.Add("A", {0x41});
    GLYPH* glyph = f.font->GetGlyph(a);
    AddSquare(glyph, 100, 0, 500, 905);
    {
      TTH_INTERPRETER program(glyph, f.font.get());
      // The command is built inside a scope, so the interpreter is gone before the glyph's saved
      // program is checked.
      program.commands.push_back(std::make_unique<TTH_COMMAND_ALIGNV>(1, 2));  // point 1, rounded up
      program.SaveProgram(glyph);
    }
    ASSERT_GT(glyph->ttProgramLength, 0);
    TT_INFO& tt = f.font->ttinfo;
    tt.head_flags = 0x20000 | 0x10000;
    tt.os2_us_win_ascent = 900;
    tt.os2_us_win_descent = 300;
    TT_EXPORT_STATE state = f.State();
    // The status is given per slot: .notdef is 0, and A gets the case's status. Only 3 is expected
    // to make the program run at each size.
    const std::vector<uint8_t> statuses = {0, status};
    state.glyphStatus = statuses.data();
    auto ttf = f.Container(state);
    ttf->GetGlyph(a)->yMax = 905;
    FillHeaderValues(*ttf, state);
    BuildVDMX(*ttf, state);
    const auto* vdmx = dynamic_cast<vdmxTABLE*>(ttf->GetTable(TT_KIND_VDMX));
    ASSERT_NE(nullptr, vdmx);
    const VDMX_ENTRY& row10 = vdmx->groups[0].entries[10 - 8];
    // At ppem 10 the top is 905 × 10/1000 = 9.05, so running the program gives 10, while counting
    // it as a plain glyph gives 9.
    EXPECT_EQ(status == 3 ? 10 : 9, row10.yMax);  // ceil(9.05) against ceil(9.0)
    EXPECT_EQ(-3, row10.yMin);
  }
}

// ---- Layout and custom tables ----

class FakeCompiler : public TT_FEATURE_COMPILER {
public:
  // Keeps the feature text it was given for the tests to search. When throwFatal is set it throws
  // before filling anything; otherwise it returns the preset GPOS bytes and a maxContext of 2.
  bool Compile(const FONT&, const std::string& featureText, int32_t, const int32_t*, int32_t, const REPORT&,
               OUTPUT& out) override {
    text = featureText;
    if (throwFatal) throw 1;
    out.gpos = gpos;
    out.maxContext = 2;
    return true;
  }
  std::vector<uint8_t> BuildGDEF(const FONT&, const int32_t*, int32_t) override { return {}; }
  std::string text;
  std::vector<uint8_t> gpos;
  bool throwFatal = false;
};

// Installs the compiler for the lifetime of the scope and clears it again on destruction. The
// compiler object must outlive the scope.
struct CompilerScope {
  explicit CompilerScope(TT_FEATURE_COMPILER* c) { SetTrueTypeFeatureCompiler(c); }
  ~CompilerScope() { SetTrueTypeFeatureCompiler(nullptr); }
};

// The four tag characters are packed with the first in the lowest byte. The font list takes the
// new table.
void AddStored(FONT& font, const char* tag, std::vector<uint8_t> bytes) {
  auto* table = new TT_CUSTOM_TABLE;
  table->tag = static_cast<uint32_t>(tag[0]) | static_cast<uint32_t>(tag[1]) << 8 |
               static_cast<uint32_t>(tag[2]) << 16 | static_cast<uint32_t>(tag[3]) << 24;
  table->SetData(bytes.data(), static_cast<int32_t>(bytes.size()));
  font.truetypetables.Append(&table, 1);
}

// Smallest valid layout tables: a version, then three empty lists.
const std::vector<uint8_t> kGsub = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> kGpos = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0};

// The EULA table is written in every case. The stored GSUB and GPOS are written only when export
// is on and the glyph order is kept, and no message is expected in any case.
TEST(TrueTypeExportLayout, StoredTablesByExportOptionAndOrder) {
  struct Case {
    const char* name;
    int32_t exportOT;
    uint32_t flags;
    bool layoutWritten;
  } cases[] = {
      {"export off: no stored layout tables", 0, kTtStepKeepOrder, false},
      {"export on, order kept: both written as stored", 1, kTtStepKeepOrder, true},
      {"export on, order changed: neither", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    f.Add(".notdef");
    f.Add("A", {0x41});
    AddStored(*f.font, "GSUB", kGsub);
    AddStored(*f.font, "GPOS", kGpos);
    AddStored(*f.font, "EULA", {'t', 'e', 'r', 'm', 's'});
    f.options.TTEExportOT = c.exportOT;
    TT_EXPORT_STATE state = f.State();
    state.flags = c.flags;
    auto ttf = f.Container(state);
    AddLayoutAndCustomTables(*ttf, state);
    const Values values = ReadBack(*ttf);
    EXPECT_EQ("7465726d73", Get(values, "EULA.bytes"));
    // Formats bytes as lowercase hex, two characters each, to match how the read-back shows table
    // bytes.
    auto hex = [](const std::vector<uint8_t>& b) {
      std::string s;
      char two[3];
      for (uint8_t v : b) {
        std::snprintf(two, sizeof(two), "%02x", v);
        s += two;
      }
      return s;
    };
    EXPECT_EQ(c.layoutWritten ? hex(kGsub) : "<none>", Get(values, "GSUB.bytes"));
    EXPECT_EQ(c.layoutWritten ? hex(kGpos) : "<none>", Get(values, "GPOS.bytes"));
    EXPECT_EQ("<none>", Get(values, "GDEF.bytes"));
    EXPECT_TRUE(f.messages.empty());
  }
}

TEST(TrueTypeExportLayout, FeaturesWithoutACompilerAreReportedNotSkipped) {
  ExportFixture f;
  f.Add(".notdef");
  f.Add("A", {0x41});
  f.Add("B", {0x42});
  f.Kern(1, 2, -40);
  f.font->layout = new OT_DATA;
  const std::string features = "feature liga {\n sub A B by A;\n} liga;\n";
  ParseFeatureText(f.font->layout, features.c_str(), static_cast<int32_t>(features.size()));
  f.options.TTEExportVOLT = 1;
  TT_EXPORT_STATE state = f.State();
  state.flags = kTtStepCompileFeatures;
  auto ttf = f.Container(state);
  AddLayoutAndCustomTables(*ttf, state);
  std::vector<std::string> texts;
  for (const auto& m : f.messages) texts.push_back(m.second);
  // The kern feature and the VOLT text need only the compiler: its absence
  // is the one thing said, and no "TSIV" is made.
  ASSERT_EQ(1u, texts.size());
  EXPECT_NE(std::string::npos, texts[0].find("no feature compiler"));
  const Values values = ReadBack(*ttf);
  EXPECT_EQ("<none>", Get(values, "GSUB.bytes"));
  EXPECT_EQ("<none>", Get(values, "GPOS.bytes"));
  // A negative index means no table with that tag exists in the font.
  EXPECT_LT(f.font->FindTrueTypeTable("TSIV"), 0);
}

// Kerning without a "kern" feature text: the feature made from the kerning
// goes to the compiler after the feature code; with a "kern" text of its
// own the code's is used alone.
TEST(TrueTypeExportLayout, KerningReachesTheCompilerAsAKernFeature) {
  // The kern feature is expected only from the kerning's value -40, and never beside the feature
  // text's own -10.
  struct Case {
    const char* what;
    const char* features;
    bool madeFromKerning;
  };
  const Case cases[] = {
      {"no feature code", nullptr, true},
      {"code without kern", "feature liga {\n sub A B by A;\n} liga;\n", true},
      {"code with kern", "feature kern {\n pos A B -10;\n} kern;\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCompiler compiler;
    compiler.gpos = kGpos;
    CompilerScope scope(&compiler);
    ExportFixture f;
    f.Add(".notdef");
    f.Add("A", {0x41});
    f.Add("B", {0x42});
    f.Kern(1, 2, -40);
    if (c.features != nullptr) {
      f.font->layout = new OT_DATA;
      ParseFeatureText(f.font->layout, c.features, static_cast<int32_t>(std::strlen(c.features)));
    }
    TT_EXPORT_STATE state = f.State();
    state.flags = kTtStepCompileFeatures;
    auto ttf = f.Container(state);
    AddLayoutAndCustomTables(*ttf, state);
    EXPECT_EQ(c.madeFromKerning, compiler.text.find("pos A B -40;") != std::string::npos) << compiler.text;
    EXPECT_EQ(!c.madeFromKerning, compiler.text.find("pos A B -10;") != std::string::npos) << compiler.text;
    EXPECT_NE("<none>", Get(ReadBack(*ttf), "GPOS.bytes"));
  }
}

TEST(TrueTypeExportLayout, CompiledGposAloneGetsAnEmptyGsub) {
  FakeCompiler compiler;
  compiler.gpos = kGpos;
  CompilerScope scope(&compiler);
  ExportFixture f;
  f.Add(".notdef");
  f.Add("A", {0x41});
  f.font->layout = new OT_DATA;
  const std::string features = "feature kern {\n pos A A -10;\n} kern;\n";
  ParseFeatureText(f.font->layout, features.c_str(), static_cast<int32_t>(features.size()));
  // The stored GPOS is 20 bytes, longer than kGpos, so the bytes read back show that the compiled
  // table replaced it.
  AddStored(*f.font, "GPOS", {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  TT_EXPORT_STATE state = f.State();
  state.flags = kTtStepCompileFeatures | kTtStepKeepOrder;
  auto ttf = f.Container(state);
  FillHeaderValues(*ttf, state);
  AddLayoutAndCustomTables(*ttf, state);
  EXPECT_NE(std::string::npos, compiler.text.find("feature kern"));
  const Values values = ReadBack(*ttf);
  // No GSUB was compiled or stored, so the one read back is expected to be exactly kGsub.
  EXPECT_EQ("00010000000a000c000e000000000000", Get(values, "GSUB.bytes"));
  EXPECT_EQ("00010000000a000c000e0000000000000000", Get(values, "GPOS.bytes"));  // the compiled one
  // usMaxContext is 2, the maxContext that FakeCompiler returned.
  EXPECT_EQ("2", Get(values, "OS/2.usMaxContext"));
}

TEST(TrueTypeExportLayout, FatalCompilerMessageReportsTheAbortAndGoesOn) {
  FakeCompiler compiler;
  compiler.throwFatal = true;
  CompilerScope scope(&compiler);
  ExportFixture f;
  f.Add(".notdef");
  f.font->layout = new OT_DATA;
  const std::string features = "feature liga {\n} liga;\n";
  ParseFeatureText(f.font->layout, features.c_str(), static_cast<int32_t>(features.size()));
  AddStored(*f.font, "EULA", {'x'});
  TT_EXPORT_STATE state = f.State();
  state.flags = kTtStepCompileFeatures;
  std::vector<std::pair<int32_t, intptr_t>> reports;
  // Each progress call is recorded. The callback always returns 0, and the test expects exactly
  // one report (kind 12, value -10) and no abort of the step.
  state.progress = [&](int32_t kind, intptr_t value) {
    reports.emplace_back(kind, value);
    return 0;
  };
  auto ttf = f.Container(state);
  AddLayoutAndCustomTables(*ttf, state);
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ(12, reports[0].first);
  EXPECT_EQ(-10, reports[0].second);
  const Values values = ReadBack(*ttf);
  // "78" is the hex of the single stored byte 'x': the custom table is still written after the
  // compiler threw.
  EXPECT_EQ("78", Get(values, "EULA.bytes"));
}

// ---- Companion tables of CFF-outline fonts ----

struct Companion {
  // The status starts at -1, so it can be told apart from any status the exporter sets.
  int32_t status = -1;
  std::unique_ptr<TTF> sfnt = std::make_unique<TTF>();
  std::string bytes;
  std::vector<int32_t> order;
};

// Builds the companion tables into a fresh container through the exporter. It returns the status,
// the glyph order the exporter chose, and whatever bytes it wrote to the stream.
Companion MakeCompanion(ExportFixture& f, int32_t flags, const int32_t* slots = nullptr,
                        const int32_t* list = nullptr) {
  Companion out;
  TTF_FILE_RAM stream(4096);
  TT_EXPORTER exporter(&stream);
  exporter.SetOptions(&f.options);
  exporter.BuildCFFCompanionTables(out.sfnt.get(), f.font.get(), nullptr, flags, slots, list);
  out.status = exporter.GetStatus();
  out.order = exporter.order;
  out.bytes.assign(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Length()));
  return out;
}

// A font of 1,000 units whose TrueType record asks for 2,048, with names,
// kerning, the VDMX switch and stored layout tables.
void CompanionFont(ExportFixture& f) {
  f.font->ttinfo.head_units_per_em = 2048;
  f.font->ttinfo.head_flags = 0x20000;
  // The A bar is 80 units wide (100 to 180), and B is 80 units tall.
  AddSquare(f.font->GetGlyph(f.Add(".notdef")), 50, 0, 450, 700);
  AddSquare(f.font->GetGlyph(f.Add("A", {0x41}, 600)), 100, 0, 180, 700);
  AddSquare(f.font->GetGlyph(f.Add("B", {0x42}, 600)), 100, 0, 500, 80);
  f.Kern(1, 2, -50);
  ExportFixture::Text(f.font->info.family_name, "My Sans");
  AddStored(*f.font, "GPOS", kGpos);
  AddStored(*f.font, "EULA", {'x'});
}

TEST(TrueTypeCompanionTables, OwnUnitsPerEmNamesAndOS2WithoutLayoutKernOrVdmx) {
  ExportFixture f;
  CompanionFont(f);
  const Companion c = MakeCompanion(f, TTE_KERN_TABLE | TTE_KEEP_ORDER | TTE_HINT | TTE_FEATURES);
  ASSERT_EQ(TTE_STATUS_OK, c.status);
  // The head keeps the design units of 1000, not the 2048 that the TrueType record asks for.
  EXPECT_EQ(1000, dynamic_cast<headTABLE*>(c.sfnt->GetTable(TT_KIND_head))->unitsPerEm);
  ASSERT_FALSE(c.bytes.empty());
  const Values values = ReadBackBytes(c.bytes, false);
  EXPECT_EQ("1000", Get(values, "head.unitsPerEm"));
  EXPECT_EQ("My Sans", Get(values, "name 3 1 1033 1"));
  EXPECT_EQ("3", Get(values, "OS/2.version"));
  EXPECT_EQ("78", Get(values, "EULA.bytes"));
  const std::string tables = Get(values, "tables");
  // Kerning, VDMX, layout and hinting tables are all expected to be absent, even though kerning,
  // layout and hinting flags were passed and the font asks for VDMX.
  for (const char* absent : {"kern", "VDMX", "GPOS", "GSUB", "fpgm", "prep", "cvt "})
    EXPECT_EQ(std::string::npos, tables.find(absent)) << absent;
}

TEST(TrueTypeCompanionTables, StemsAreGeneratedIntoAFontWithoutThem) {
  ExportFixture f;
  CompanionFont(f);
  // Enough stems to measure: twenty hinted glyphs, most with stems of 80.
  for (int32_t i = 0; i < 20; ++i) {
    GLYPH* g = f.font->GetGlyph(f.Add(("bar" + std::to_string(i)).c_str()));
    AddSquare(g, 100, 0, 180, 700);
    g->hints = std::make_unique<GLYPH_HINTS>(1);
    // Sixteen hints are 80 wide and four are 90, 100, 110 and 120, so 80 is the only width
    // expected to become a stem.
    const SHINT hint(100, i < 16 ? 80 : 90 + 10 * (i - 16));
    g->hints->Hints(2)->Append(&hint, 1);
    g->UpdateHintStatus();
  }
  // No stems exist before the build; after it, exactly one vertical stem named "X: 80" is expected
  // in the font's own record.
  ASSERT_EQ(0, f.font->ttinfo.hstem_data.count + f.font->ttinfo.vstem_data.count);
  const Companion c = MakeCompanion(f, 0);
  ASSERT_EQ(TTE_STATUS_OK, c.status);
  ASSERT_EQ(1, f.font->ttinfo.vstem_data.count);
  EXPECT_STREQ("X: 80", f.font->ttinfo.vstem_data.data[0].name);
}

TEST(TrueTypeCompanionTables, CustomCmapRecordsMakeTheCmap) {
  ExportFixture f;
  CompanionFont(f);
  // With the custom records set, only the two given encodings are expected in the cmap.
  f.font->export_flags |= 4;
  AddRecord(*f.font, 3, 1, 4, CMAPTYPE_UNICODE);
  AddRecord(*f.font, 3, 10, 12, CMAPTYPE_UNICODE);
  const Companion c = MakeCompanion(f, TTE_UNICODE);
  ASSERT_EQ(TTE_STATUS_OK, c.status);
  const Values values = ReadBackBytes(c.bytes, false);
  EXPECT_EQ("1", Get(values, "cmap 3 1 [65]"));
  EXPECT_EQ("2", Get(values, "cmap 3 10 [66]"));
  EXPECT_EQ("<none>", Get(values, "cmap 1 0 format"));
  EXPECT_EQ("<none>", Get(values, "cmap 0 3 format"));
}

TEST(TrueTypeCompanionTables, CodePageFontFollowsItsGlyphList) {
  ExportFixture f;
  f.Add(".notdef");
  std::vector<int32_t> slots(256, -1);
  // The first entry, 201, precedes the 201 glyph indices that follow: 0, then 200 down to 1. Slots
  // 32 to 231 carry U+0100 onward.
  std::vector<int32_t> list = {201, 0};
  for (int32_t i = 0; i < 200; ++i) {
    f.Add(("g" + std::to_string(i)).c_str(), {0x100 + i});
    slots[static_cast<size_t>(32 + i)] = 0x100 + i;
  }
  for (int32_t i = 200; i >= 1; --i) list.push_back(i);  // the list's own order
  const Companion c = MakeCompanion(f, TTE_CODEPAGE_FONT | TTE_UNICODE, slots.data(), list.data());
  ASSERT_EQ(TTE_STATUS_OK, c.status);
  EXPECT_EQ(201, c.sfnt->GetGlyphCount());
  // The exporter's order is expected to be the list without its leading count.
  EXPECT_EQ(std::vector<int32_t>(list.begin() + 1, list.end()), c.order);
  ReadBackBytes(c.bytes, false);
}

TEST(TrueTypeCompanionTables, StreamInErrorWritesNothing) {
  ExportFixture f;
  CompanionFont(f);
  // An exporter made from an empty path has a stream in error; the build is expected to stop with
  // that status before any name record is added.
  TT_EXPORTER exporter("");
  TTF sfnt;
  exporter.BuildCFFCompanionTables(&sfnt, f.font.get(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(TTE_STATUS_STREAM, exporter.GetStatus());
  EXPECT_EQ(0, dynamic_cast<nameTABLE*>(sfnt.GetTable(TT_KIND_name))->GetChildCount());
}

// ---- Whole fonts through the driver ----

// Debian's fonts imported and generated with their kerning, names, VDMX
// and a stored table: the sanitizer and fontTools take them, and the names,
// italic angle (its fraction kept), kerning and character map come through.
TEST(TrueTypeExportWholeFont, DebianFontsTablesReadBack) {
  struct Case {
    const char* path;
    Values expected;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       {{"name 3 1 1033 1", "DejaVu Sans"}, {"name 3 1 1033 6", "DejaVuSans"}, {"post.italicAngle", "0.0"}}},
      {"/usr/share/fonts/truetype/liberation/LiberationSerif-Italic.ttf",
       {{"name 3 1 1033 6", "LiberationSerif-Italic"},
        {"post.italicAngle", "-16.3330078125"},
        {"hhea.caretSlopeRise", "2048"},
        {"hhea.caretSlopeRun", "600"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ExportFixture f;
    FONT* imported = nullptr;
    TT_IMPORTER importer(c.path);
    // The import uses the fixture's options, and the fixture takes ownership of the imported font.
    ASSERT_EQ(0, importer.ImportFont(&imported, nullptr, TrueTypeImportOptions(f.options, false)));
    f.font.reset(imported);
    // Bit 0x20000 asks for VDMX, and the test expects all 248 rows back.
    f.font->ttinfo.head_flags |= 0x20000;  // ask for VDMX
    AddStored(*f.font, "EULA", {'o', 'k'});
    TTF_FILE_RAM stream(1 << 20);
    TT_EXPORTER exporter(&stream);
    exporter.SetOptions(&f.options);
    // Only Unicode and kern-table flags are passed; the names, the cmap and the italic values are
    // expected to survive the full generation.
    ASSERT_EQ(TTE_STATUS_OK,
              exporter.GenerateTrueType(f.font.get(), nullptr, TTE_UNICODE | TTE_KERN_TABLE, nullptr, nullptr));
    const std::string bytes(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Length()));
    const Values values = ReadBackBytes(bytes, true);
    for (const auto& [key, text] : c.expected) EXPECT_EQ(text, Get(values, key)) << key;
    EXPECT_EQ("6f6b", Get(values, "EULA.bytes"));
    EXPECT_EQ("248", Get(values, "VDMX.0.rows"));
    EXPECT_NE("<none>", Get(values, "kern.0.pairs"));
    EXPECT_NE("<none>", Get(values, "cmap 3 1 [65]"));
  }
}

}  // namespace
