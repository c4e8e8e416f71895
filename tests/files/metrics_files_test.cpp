// Metrics files: AFM against fontTools' afmLib on real files, the writers'
// lines and bytes by their rules, hand-made PFM tables read field by field,
// application to a font as one undo step, and the drivers' file choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/encoding_list.h"
#include "files/metrics_data.h"
#include "files/metrics_mm.h"
#include "files/read_error_text.h"
#include "formats/type1/t1_reader.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "tests/files/data_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace {

// Paths below are built by appending file names to this folder, so it must end with a slash. The
// tests that read it need the installed fonts there.
const char kUrw[] = "/usr/share/fonts/type1/urw-base35/";

// Collects every .afm in kUrw. The directory iterator yields entries in no set order, so the list
// is sorted. That makes the files passed to the peer script and the blocks built by Dump come in
// the same order, so their texts compare line for line. The iterator throws if the folder does not
// exist.
std::vector<std::string> UrwAfms() {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(kUrw))
    if (entry.path().extension() == ".afm") out.push_back(entry.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The lines afm_peer.py prints, from our record.
std::string Dump(const std::string& path, const METRICS_DATA& record, bool withNotdef = true) {
  // Keying by name sorts the C lines by name. A name given twice keeps only its last record.
  // Records with no name are skipped. With withNotdef false, .notdef is dropped too, which lets a
  // record compare against a file written from it.
  std::map<std::string, const CHAR_METRICS*> byName;
  for (const auto& c : record.chars)
    if (!c->name.empty() && (withNotdef || c->name != ".notdef")) byName[c->name] = c.get();
  std::ostringstream out;
  // Each file's block starts with an F line carrying the path, so a shift between files shows up
  // as a mismatch.
  out << "F " << path << "\n";
  for (const auto& [name, c] : byName)
    out << "C " << name << " " << c->width << " " << c->bbox.left << " " << c->bbox.top << " " << c->bbox.right
        << " " << c->bbox.bottom << "\n";
  // Pairs are keyed by left and right name, so K lines come sorted, and a repeated pair keeps its
  // last value. k.right is an index into record.chars, not a code.
  std::map<std::pair<std::string, std::string>, int32_t> pairs;
  for (const auto& c : record.chars)
    for (const CHAR_METRICS::KERN& k : c->kerning) pairs[{c->name, record.chars[size_t(k.right)]->name}] = k.value;
  // A pair of value zero gives no K line.
  for (const auto& [key, value] : pairs)
    if (value != 0) out << "K " << key.first << " " << key.second << " " << value << "\n";
  return out.str();
}

// Runs the peer script in dump mode over the given files and returns what it prints. EXPECT rather
// than ASSERT lets the caller still compare the output when the script fails.
std::string Peer(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/files/afm_peer.py", "dump"};
  argv.insert(argv.end(), files.begin(), files.end());
  const test_run::RunResult r = test_run::RunProgram(argv);
  EXPECT_EQ(r.status, 0);
  return r.out;
}

// The shipped encodings for one test.
class MetricsFiles : public ::testing::Test {
 protected:
  // Held for the whole test, so the data folder set in SetUp stays in effect until TearDown.
  TempDataFolders folders;
  void SetUp() override {
    // The application path is pointed at the source tree's data folder before the encoding list is
    // scanned. The scan then finds the encodings shipped under data/, and the encoding services
    // are installed over that list.
    TempDataFolders::Set(GlobalOptions().ApplicationPathPC, std::string(QUORVIN_SOURCE_DIR) + "/data/");
    EncodingList().ScanDataFolders();
    InstallFontEncodingServices();
  }
  // Undoes SetUp in reverse order: the services go first, then the list is cleared, so no encoding
  // carries over into the next test.
  void TearDown() override {
    SetFontEncodingServices(nullptr);
    EncodingList().Clear();
  }
};

// Makes a glyph with the same advance in every master. When the box has width, it also gets one
// closed rectangle contour of four nodes: a move and three lines. An empty box, or one with right
// not past left, gives a glyph with no outline. The width is cut to 16 bits.
GLYPH* BoxGlyph(const char* name, int32_t width, SHORTRECT box, int32_t masters = 1) {
  GLYPH* g = new GLYPH(masters);
  g->SetName(name, 0);
  for (int32_t m = 0; m < masters; m++) g->advance[m].x = int16_t(width);
  if (!box.IsEmpty() && box.right > box.left) {
    // The corners run top-left, top-right, bottom-right, bottom-left.
    const uint16_t headers[4] = {nMOVE, nLINE, nLINE, nLINE};
    const SHORTPOINT points[4] = {SHORTPOINT(box.left, box.top), SHORTPOINT(box.right, box.top),
                                  SHORTPOINT(box.right, box.bottom), SHORTPOINT(box.left, box.bottom)};
    g->AddPointNodes(headers, points, 4);
  }
  return g;
}

// Each glyph gets a box 50 units in from either side and 700 high. Width 500 gives (50, 0, 450,
// 700). Width 0 gives right -50 below left 50, so BoxGlyph draws no outline.
std::unique_ptr<FONT> SmallFont(const std::vector<std::pair<const char*, int32_t>>& glyphs) {
  auto font = std::make_unique<FONT>(1);
  for (const auto& [name, width] : glyphs) {
    GLYPH* g = BoxGlyph(name, width, SHORTRECT(50, 0, width - 50, 700));
    font->glyphs->Append(&g, 1);
  }
  // The name index is invalidated after the appends, so FindGlyph sees the new names.
  font->InvalidateNameIndex();
  return font;
}

// A null name leaves the record's name empty. The default box is all zero, which the writers and
// ApplyMetrics treat as no box.
std::unique_ptr<CHAR_METRICS> Char(const char* name, int32_t width, SHORTRECT box = SHORTRECT(0, 0, 0, 0)) {
  auto c = std::make_unique<CHAR_METRICS>();
  if (name != nullptr) c->name = name;
  c->width = width;
  c->bbox = box;
  return c;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Every AFM of the installed URW fonts reads to the widths, boxes and pairs
// afmLib reads.
TEST_F(MetricsFiles, UrwAfmsReadAsAfmLibReadsThem) {
  // Exactly 35 files are expected. A different installed set fails here, before the comparison.
  const std::vector<std::string> files = UrwAfms();
  ASSERT_EQ(files.size(), 35u);
  // The peer reads all files in one run, in the same sorted order the loop below dumps them.
  const std::string peer = Peer(files);
  std::string ours;
  for (const std::string& path : files) {
    METRICS_DATA record;
    READ_ERROR error;
    ASSERT_EQ(ReadAFM(record, path.c_str(), &error), 0) << path;
    // A successful read must leave no error behind.
    EXPECT_FALSE(error.IsSet());
    ours += Dump(path, record);
  }
  // One comparison over all files, so any differing width, box or pair shows in the diff.
  EXPECT_EQ(ours, peer);
}

// An AFM applied to a font whose glyphs carry the file's names gives the
// file's widths and pairs.
TEST_F(MetricsFiles, UrwAfmAppliedToItsFont) {
  // ReadFont returns 1 on success. The unique_ptr takes the font so it is freed on every exit.
  T1_READER reader((std::string(kUrw) + "NimbusSans-Regular.t1").c_str());
  FONT* read = nullptr;
  ASSERT_EQ(reader.ReadFont(&read), 1);
  std::unique_ptr<FONT> font(read);
  // Widths set to 1 and kerning cleared mean every width and pair checked below can only have come
  // from the record.
  for (int32_t g = 0; g < font->GlyphCount(); g++) {
    font->GetGlyph(g)->advance[0].x = 1;
    font->GetGlyph(g)->ClearKerning();
  }
  METRICS_DATA record;
  ASSERT_EQ(ReadAFM(record, (std::string(kUrw) + "NimbusSans-Regular.afm").c_str()), 0);
  // Flags 0x0011 combine 0x0001, take every width, and 0x0010, replace kerning, as the flag tables
  // further down show. 1 means metrics were applied.
  ASSERT_EQ(ApplyMetrics(*font, record, 0x0011, 0, 0), 1);
  int32_t matched = 0, pairs = 0;
  for (const auto& c : record.chars) {
    int32_t g = -1;
    // Records whose name the font lacks are skipped and not counted.
    if (!font->FindGlyph(c->name.c_str(), &g)) continue;
    matched++;
    const GLYPH* glyph = font->GetGlyph(g);
    EXPECT_EQ(glyph->advance[0].x, c->width) << c->name;
    for (const CHAR_METRICS::KERN& k : c->kerning) {
      int32_t right = -1;
      // The right glyph of each pair must exist in the font, or the pair could not have been set.
      ASSERT_TRUE(font->FindGlyph(record.chars[size_t(k.right)]->name.c_str(), &right));
      const int32_t pair = glyph->FindKerningPair(right);
      ASSERT_GE(pair, 0) << c->name;
      EXPECT_EQ(glyph->GetKerningValue(pair, 0, nullptr), k.value);
      pairs++;
    }
  }
  EXPECT_GT(matched, 800);
  // The exact pair count checks that no pair of the file was lost.
  EXPECT_EQ(pairs, 3838);
  int32_t fontPairs = 0;
  for (int32_t g = 0; g < font->GlyphCount(); g++) fontPairs += font->GetGlyph(g)->kernPairs.count;
  // The pairs in the font must equal those matched, so the apply added none of its own.
  EXPECT_EQ(fontPairs, pairs);
}

// Our AFM of a URW font reads in afmLib to the same values, and read and
// written again gives the same bytes.
TEST_F(MetricsFiles, WrittenAfmReadsBackInAfmLibAndRewritesTheSame) {
  test_files::TempFolder folder;
  METRICS_DATA record;
  ASSERT_EQ(ReadAFM(record, (std::string(kUrw) + "P052-Roman.afm").c_str()), 0);
  const std::string first = folder.Path() + "first.afm";
  const std::string second = folder.Path() + "second.afm";
  // Flags 2 write CR LF line ends, as the writer cases below show.
  ASSERT_EQ(WriteAFM(record, first.c_str(), 2), 0);
  // Read back, the record's own encoding holds the codes our writer gave;
  // from then on writing and reading keep every byte.
  const std::string third = folder.Path() + "third.afm";
  // The first file is not compared: once read back, the record's encoding holds the codes the
  // writer gave, so only the second and third writes must match byte for byte.
  METRICS_DATA back;
  ASSERT_EQ(ReadAFM(back, first.c_str()), 0);
  ASSERT_EQ(WriteAFM(back, second.c_str(), 2), 0);
  METRICS_DATA again;
  ASSERT_EQ(ReadAFM(again, second.c_str()), 0);
  ASSERT_EQ(WriteAFM(again, third.c_str(), 2), 0);
  EXPECT_EQ(test_files::ReadFile(second), test_files::ReadFile(third));
  // .notdef is never written.
  EXPECT_EQ(Dump("", back), Dump("", record, false));
  const std::string peer = Peer({first});
  // Both texts are cut at their first line end, so only the glyph and pair lines are compared, not
  // the F lines.
  EXPECT_EQ(peer.substr(peer.find('\n')), Dump(first, record, false).substr(Dump(first, record, false).find('\n')));
  // FontForge takes it as the metrics of the font it belongs to.
  const std::string script =
      "import fontforge,sys\nf=fontforge.open(sys.argv[1])\nf.mergeFeature(sys.argv[2])\n"
      "g=f['A']\nprint(g.width, len([1 for x in f.glyphs() if x.getPosSub('*')]))\n";
  // The script opens the Type 1 font, merges our AFM into it, and prints A's width and how many
  // glyphs carry any positioning.
  const test_run::RunResult r =
      test_run::RunProgram({QUORVIN_PYTHON, "-c", script, std::string(kUrw) + "P052-Roman.t1", first});
  ASSERT_EQ(r.status, 0);
  int32_t width = 0, kerned = 0;
  // The two printed numbers are read in order: width first, then the count of kerned glyphs.
  std::istringstream(r.out) >> width >> kerned;
  // FindChar gives A's index in the source record, whose width FontForge must report.
  EXPECT_EQ(width, record.chars[size_t(record.FindChar("A"))]->width);
  EXPECT_GT(kerned, 50);
}

// The writer's encoding, placement and pair rules.
TEST_F(MetricsFiles, AfmWriterCases) {
  // Each case sets the record's encoding_kind and ms_charset, formats with flags, and checks
  // substrings that must appear and ones that must not.
  struct Case {
    const char* what;
    int32_t kind;
    uint16_t charset;
    uint32_t flags;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  // 0x2002 adds Macintosh output: CR-only line ends, so "\r\n" never appears, and the scheme
  // becomes FontSpecific. With kind 1 and charset 204, the scheme is the Cyrillic one. With kind
  // 0, codes 32 and 160 each get a line for space. The .notdef and nameless records are never
  // written, so no "N  ;" with an empty name appears.
  const Case cases[] = {
      {"standard record, Macintosh output", 1, 0, 0x2002, {"EncodingScheme FontSpecific\r", "EndFontMetrics\r"}, {"\r\n"}},
      {"standard record", 1, 0, 0x0002, {"EncodingScheme AdobeStandardEncoding\r\n"}, {}},
      {"mode 1 with Cyrillic", 1, 204, 0x0001, {"EncodingScheme AdobeStandardCyrillic\r\n"}, {}},
      {"font-specific", 0, 0, 0x0002, {"EncodingScheme FontSpecific\r\n", "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\r\n",
                                       "C 160 ; WX 250 ; N space ;"}, {"N .notdef", "N  ;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    METRICS_DATA record;
    record.encoding_kind = c.kind;
    record.ms_charset = c.charset;
    // The encoding is emptied first, so only these three slots have names. Space sits at both 32
    // and 160.
    record.encoding.Reset();
    record.encoding.SetName(32, "space");
    record.encoding.SetName(160, "space");
    record.encoding.SetName(65, "A");
    record.AddChar(Char("space", 250));
    record.AddChar(Char(".notdef", 500));
    // A nameless record, used to check that it is left out.
    record.AddChar(Char(nullptr, 300));
    record.AddChar(Char("A", 600, SHORTRECT(10, 0, 590, 700)));
    const std::string text = FormatAFM(record, c.flags);
    // A failure prints the missing piece and the whole text.
    for (const char* p : c.present) EXPECT_TRUE(Contains(text, p)) << p << "\n" << text;
    for (const char* a : c.absent) EXPECT_FALSE(Contains(text, a)) << a;
  }
}

// A kerns against index 1 (V) by -80. T carries a single pair of value zero.
TEST_F(MetricsFiles, AfmPairLines) {
  METRICS_DATA record;
  record.encoding_kind = 0;
  record.encoding.Reset();
  record.AddChar(Char("A", 600));
  record.AddChar(Char("V", 600));
  record.AddChar(Char("T", 600));
  record.chars[0]->kerning.push_back({1, -80});
  record.chars[2]->kerning.push_back({0, 0});  // all zero: an empty group
  const std::string text = FormatAFM(record, 0);
  // The pair count counts only the nonzero pair. T's zero pair still gives an empty group, the two
  // blank lines before EndKernPairs.
  EXPECT_TRUE(Contains(text, "StartKernPairs 1\r\nKPX A V -80\r\n\r\n\r\nEndKernPairs\r\n")) << text;
  // Nothing but zero pairs: no kerning section at all.
  record.chars[0]->kerning.clear();
  // With only zero pairs left, the whole kerning section is dropped, not just its pairs.
  EXPECT_FALSE(Contains(FormatAFM(record, 0), "StartKernData"));
}

// The shared head has three glyphs: decimal code 65, code -1 for an uncoded V, and hexadecimal
// 0x54 for T. Later checks show T is placed at 0x54 in the encoding.
TEST_F(MetricsFiles, AfmReaderCases) {
  struct Case {
    const char* what;
    std::string text;
    int32_t chars;
    int32_t pairs;
    const char* lastName;
  };
  const std::string head = "StartFontMetrics 2.0\nStartCharMetrics 3\nC 65 ; WX 600 ; N A ; B 1 2 3 4 ;\n"
                           "C -1 ; WX 500 ; N V ;\nC 0x54 ; WX 550 ; N T ;\nEndCharMetrics\n";
  // Pairs without a value, with value zero, or naming an unknown glyph are not kept. A later zero
  // removes an earlier pair. A non-KPX line ends the pair section, so T A after the comment is
  // lost. A line of blanks and semicolons ends the glyphs early. CR-only ends and a last line with
  // no end are both read.
  const Case cases[] = {
      {"pairs", head + "StartKernPairs 2\nKPX A V -80\nKPX T A -40\nEndKernPairs\n", 3, 2, "T"},
      {"no value, zero value, unknown glyph", head + "StartKernPairs 3\nKPX A V\nKPX T A 0\nKPX A Q -5\n", 3, 0, "T"},
      {"zero removes an earlier pair", head + "StartKernPairs 2\nKPX A V -80\nKPX A V 0\n", 3, 0, "T"},
      {"a line that is not KPX ends the pairs",
       head + "StartKernPairs 2\nKPX A V -80\nComment x\nKPX T A -40\n", 3, 1, "T"},
      {"blanks and semicolons end the glyphs",
       "StartCharMetrics 2\nC 1 ; N a ;\n ; ; \nC 2 ; N b ;\nEndCharMetrics\n", 1, 0, "a"},
      {"Macintosh line ends", "StartCharMetrics 2\rC 1 ; N a ;\rC 2 ; N b ;\rEndCharMetrics\r", 2, 0, "b"},
      {"last line without a line end", "StartCharMetrics 1\nC 1 ; WX 9 ; N last", 1, 0, "last"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    METRICS_DATA record;
    // ReadAFMBytes returns 0 on success.
    ASSERT_EQ(ReadAFMBytes(record, c.text), 0);
    ASSERT_EQ(int32_t(record.chars.size()), c.chars);
    int32_t pairs = 0;
    for (const auto& ch : record.chars) pairs += int32_t(ch->kerning.size());
    EXPECT_EQ(pairs, c.pairs);
    // back() needs at least one record, which every case expects.
    EXPECT_EQ(record.chars.back()->name, c.lastName);
  }
  METRICS_DATA record;
  // Metadata lines after the head. The box values round to nearest, halves away from zero: -10.5
  // gives -11, -200.4 gives -200, 1000.6 gives 1001.
  ASSERT_EQ(ReadAFMBytes(record, head + "IsFixedPitch TRUE\nFontBBox -10.5 -200.4 1000.6 900\n"
                                        "FullName  My Font \nEncodingScheme FontSpecific\n"),
            0);
  // IsFixedPitch TRUE also sets panose[3] to 9.
  EXPECT_EQ(record.is_fixed_pitch, 1);
  EXPECT_EQ(record.panose[3], 9);
  EXPECT_EQ(record.hinting.bbox, SHORTRECT(-11, -200, 1001, 900));
  EXPECT_STREQ(record.full_name, "My Font ");  // the rest of the line
  EXPECT_EQ(record.encoding_kind, 0);
  // EncodingScheme FontSpecific gives encoding_kind 0 together with ms_charset 200.
  EXPECT_EQ(record.ms_charset, 200);
  EXPECT_EQ(record.chars[2]->name, "T");
  EXPECT_STREQ(record.encoding.GetName(0x54), "T");
  EXPECT_EQ(record.chars[0]->bbox, SHORTRECT(1, 2, 3, 4));
}

// A hostile AFM: more glyph records than a font can hold is refused with
// the line where it happened.
TEST_F(MetricsFiles, AfmWithTooManyGlyphsNamesTheLine) {
  std::string text = "StartFontMetrics 2.0\nStartCharMetrics 70000\n";
  for (int32_t i = 0; i < kMetricsMaxChars + 1; i++) text += "C -1 ; N g" + std::to_string(i) + " ;\n";
  METRICS_DATA record;
  READ_ERROR error;
  // 1 means the read was refused.
  EXPECT_EQ(ReadAFMBytes(record, text, &error), 1);
  EXPECT_EQ(error.part, kReadPartLine);
  // The failing record is number kMetricsMaxChars + 1, which the two header lines push to line
  // kMetricsMaxChars + 3. The message prints it with a thousands separator, 65,539.
  EXPECT_EQ(error.record, kMetricsMaxChars + 3);
  EXPECT_EQ(error.reason, kReasonMetricsTooManyChars);
  EXPECT_TRUE(Contains(ReadErrorText("x.afm", error), "line 65,539")) << ReadErrorText("x.afm", error);
}

// A large AFM keeps its pair lookups by name constant-time: 60,000 glyphs
// and 100,000 pairs read whole.
TEST_F(MetricsFiles, LargeAfmReadsWhole) {
  // 60000 uncoded glyphs g0 to g59999, each 500 wide.
  std::string text = "StartCharMetrics 60000\n";
  for (int32_t i = 0; i < 60000; i++) text += "C -1 ; WX 500 ; N g" + std::to_string(i) + " ;\n";
  text += "EndCharMetrics\nStartKernPairs 100000\n";
  // Pair i joins g(i % 60000) with g(i / 60000 + 1), valued -(1 + i % 50). For example, i = 0
  // gives g0 g1 -1 and i = 60000 gives g0 g2 -1. No left and right repeat, so all 100000 pairs
  // must be kept.
  for (int32_t i = 0; i < 100000; i++)
    text += "KPX g" + std::to_string(i % 60000) + " g" + std::to_string(i / 60000 + 1) + " -" +
            std::to_string(1 + i % 50) + "\n";
  METRICS_DATA record;
  ASSERT_EQ(ReadAFMBytes(record, text), 0);
  size_t pairs = 0;
  for (const auto& c : record.chars) pairs += c->kerning.size();
  EXPECT_EQ(record.chars.size(), 60000u);
  EXPECT_EQ(pairs, 100000u);
}

// A full record formatted with CR LF line ends. The italic angle -11.3 prints as -11. std_vstem
// becomes StemWidth. No menu name is set, so the menu lines show the family name.
TEST_F(MetricsFiles, InfGoldenText) {
  METRICS_DATA record;
  StrAssign(&record.font_name, "Sample-Bold");
  StrAssign(&record.full_name, "Sample Bold");
  StrAssign(&record.family_name, "Sample");
  StrAssign(&record.version, "001.000");
  record.encoding_kind = 1;
  record.ms_charset = 0;
  record.italic_angle = -11.3;
  record.hinting.cap_height = 700;
  record.hinting.std_vstem = 88;
  record.underline_position = -100;
  record.underline_thickness = 50;
  record.panose[1] = 4;
  record.font_style = 0x20;
  record.fond_id = 0;
  EXPECT_EQ(FormatINF(record, 2),
            "FontName (Sample-Bold)\r\nFullName (Sample Bold)\r\nAppleName (Sample-Bold)\r\nFamilyName (Sample)\r\n"
            "Version (001.000)\r\nisFixedPitch false\r\nCharacterSet (isoadobe)\r\nEncoding (StandardEncoding)\r\n"
            "Pi false\r\nItalicAngle -11\r\nCapHeight 700\r\nUnderlinePosition -100\r\nUnderlineThickness 50\r\n"
            "StemWidth 88\r\nSerif true\r\nAppleName (Sample-Bold)\r\nMSMenuName (Sample)\r\nVPMenuName (Sample)\r\n"
            "WORDMenuName (Sample)\r\nVPStyle (B)\r\nWindowsCharSet 0\r\nWindowsFirstChar 32\r\nWindowsLastChar 255\r\n");
}

// Only the encoding fields and style change per case, so each case checks its CharacterSet,
// Encoding and Pi block.
TEST_F(MetricsFiles, InfEncodingBlockAndNames) {
  struct Case {
    const char* what;
    int32_t kind;
    uint16_t charset;
    uint16_t style;
    uint32_t flags;
    const char* block;
  };
  // Style bit 0x01 picks the italic Cyrillic set over the regular one. Flags 0x2002 give the
  // custom block with CR ends even for a standard record. Charset 238 names the Central European
  // files, and any other non-standard set falls back to custom. Pi is true for every non-standard
  // set listed.
  const Case cases[] = {
      {"Cyrillic italic", 1, 204, 0x01, 1, "CharacterSet (cyrillicit.cs)\r\nEncoding (cyrillic.enc)\r\nPi true\r\n"},
      {"Cyrillic", 1, 204, 0, 2, "CharacterSet (cyrillicreg.cs)\r\nEncoding (cyrillic.enc)\r\nPi true\r\n"},
      {"standard by the record", 1, 0, 0, 2, "CharacterSet (isoadobe)\r\nEncoding (StandardEncoding)\r\nPi false\r\n"},
      {"Macintosh", 1, 0, 0, 0x2002, "CharacterSet (custom)\rEncoding (SpecificEncoding)\rPi false\r"},
      {"Central European", 0, 238, 0, 2, "CharacterSet (ce.cs)\r\nEncoding (ce.enc)\r\nPi true\r\n"},
      {"other set", 0, 161, 0, 2, "CharacterSet (custom)\r\nEncoding (SpecificEncoding)\r\nPi true\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    METRICS_DATA record;
    record.encoding_kind = c.kind;
    record.ms_charset = c.charset;
    record.font_style = c.style;
    const std::string text = FormatINF(record, c.flags);
    EXPECT_TRUE(Contains(text, c.block)) << text;
    // With nothing set, no FontName line is written, the menu name is Untitled, and the angle is
    // 0.
    EXPECT_FALSE(Contains(text, "FontName"));
    EXPECT_TRUE(Contains(text, "MSMenuName (Untitled)"));
    EXPECT_TRUE(Contains(text, "ItalicAngle 0"));
  }
}

// MSMenuName without parentheses is not taken, so menu_name stays null. isFixedPitch matches True
// with a capital. VPStyle (T) gives 0x21 and sets panose[2]. Serif true sets panose[1] and
// panose[0]. A line with no space and a 400-character key do not stop the read, which still
// returns 0.
TEST_F(MetricsFiles, InfReaderCases) {
  METRICS_DATA record;
  ASSERT_EQ(ReadINFBytes(record, "MSMenuName Sample\r\nAppleName (Apple Name)\r\nVPStyle (T)\r\n"
                                 "WindowsCharSet 204\r\nisFixedPitch True\r\nSerif true\r\nAppleFONDID 1234\r\n"
                                 "NoSpaceLine\r\n" + std::string(400, 'K') + " 1\r\n"),
            0);
  EXPECT_EQ(record.menu_name, nullptr);
  EXPECT_STREQ(record.apple_name, "Apple Name");
  EXPECT_EQ(record.font_style, 0x21);
  EXPECT_EQ(record.panose[2], 13);
  EXPECT_EQ(record.ms_charset, 204);
  EXPECT_EQ(record.is_fixed_pitch, 1);
  EXPECT_EQ(record.panose[3], 9);
  EXPECT_EQ(record.panose[1], 3);
  EXPECT_EQ(record.panose[0], 2);
  EXPECT_EQ(record.fond_id, 1234);
  METRICS_DATA other;
  // With parentheses and LF ends the menu name is read. An unknown style letter leaves font_style
  // 0.
  ReadINFBytes(other, "MSMenuName (Sample Bold)\nVPStyle (x)\n");
  EXPECT_STREQ(other.menu_name, "Sample Bold");
  EXPECT_EQ(other.font_style, 0);
}

namespace {

// A PFM file of type 0x0081 built from the tables: header, extension,
// extended metrics, strings, widths of codes 65 and 66, two pairs.
std::string HandMadePfm() {
  // The 199 zero bytes are the fixed part. The extended metrics table starts at 147 and is 52
  // bytes long, ending at 199. The strings, widths and pairs are appended after it. All values are
  // little-endian: put16 writes the low byte first, and put32 writes two put16 halves.
  std::string b(199, '\0');
  auto put16 = [&](size_t at, int32_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, int32_t(v & 0xFFFF));
    put16(at + 2, int32_t(v >> 16));
  };
  put16(0, 0x0100);
  // The 22 characters are copied without a terminator. The zeros that follow end the string.
  std::memcpy(&b[6], "Copyright 1999 Someone", 22);
  put16(66, 0x0081);
  put16(74, 900);           // ascent
  put16(76, 120);           // internal leading
  b[80] = 1;                // italic
  put16(83, 700);           // weight
  b[85] = char(238);        // character set
  b[90] = 0x20;             // pitch and family: ms_id 2, fixed pitch (bit 0 clear)
  b[95] = 65;               // first
  b[96] = 66;               // last
  b[97] = 1;                // default: the second code
  // 199 is where "PostScript" is appended below, and 210 = 199 + 11 is where "Face" starts.
  put32(101, 199);
  put32(105, 210);
  put16(117, 30);
  put32(119, 147);
  // Left as zero until the appends below fix where the pairs begin.
  put32(131, 0);  // pair offset, set below
  put16(147, 52);
  put16(147 + 14, 680);   // cap height
  put16(147 + 16, 480);   // x-height
  put16(147 + 18, 720);   // ascender
  put16(147 + 20, 210);   // descender, negated
  put16(147 + 32, 110);   // underline offset, negated
  put16(147 + 34, 45);    // underline width
  b += std::string("PostScript", 11);
  b += std::string("Face\0", 5);
  // The offsets are taken before each append: driver name 215, widths 227, pairs 231, total size
  // 241.
  const uint32_t driver = uint32_t(b.size());
  b += std::string("Face-Italic\0", 12);
  const uint32_t widths = uint32_t(b.size());
  b += std::string("\x58\x02\x2c\x01", 4);  // 600, 300
  const uint32_t pairs = uint32_t(b.size());
  b += std::string("\x02\x00", 2);
  b += std::string("\x41\x42\xb0\xff", 4);  // A B -80
  // The second byte of each pair is the right code.
  b += std::string("\x42\x50\x0a\x00", 4);  // B and a code past the table: skipped
  // These offsets are written last because they are known only after the appends. The file size
  // 241 goes at 2.
  put32(123, widths);
  put32(131, pairs);
  put32(139, driver);
  put32(2, uint32_t(b.size()));
  return b;
}

}  // namespace

TEST_F(MetricsFiles, HandMadePfmReadFieldByField) {
  METRICS_DATA record;
  record.encoding.Reset();
  record.encoding.SetName(65, "A");
  record.encoding.SetName(66, "B");
  ASSERT_EQ(ReadPFMBytes(record, HandMadePfm()), 0);
  EXPECT_STREQ(record.copyright, "Copyright 1999 Someone");
  EXPECT_EQ(record.hinting.bbox.bottom, 900);
  EXPECT_EQ(record.line_gap, 120);
  EXPECT_EQ(record.italic_angle, -12.0);
  EXPECT_EQ(record.weight_code, 700);
  EXPECT_EQ(record.font_style, 0x21);
  EXPECT_STREQ(record.weight, "Bold");
  EXPECT_EQ(record.ms_charset, 238);
  EXPECT_EQ(record.ms_id, 2);
  EXPECT_EQ(record.is_fixed_pitch, 1);
  ASSERT_EQ(record.chars.size(), 2u);
  EXPECT_EQ(record.chars[0]->name, "A");
  EXPECT_EQ(record.chars[0]->width, 600);
  EXPECT_EQ(record.chars[1]->width, 300);
  EXPECT_EQ(record.default_char, "B");
  EXPECT_STREQ(record.family_name, "Face");
  EXPECT_STREQ(record.menu_name, "Face");
  EXPECT_STREQ(record.font_name, "Face-Italic");
  EXPECT_EQ(record.hinting.cap_height, 680);
  EXPECT_EQ(record.hinting.x_height, 480);
  EXPECT_EQ(record.hinting.ascender, 720);
  EXPECT_EQ(record.hinting.descender, -210);
  EXPECT_EQ(record.underline_position, -110);
  EXPECT_EQ(record.underline_thickness, 45);
  ASSERT_EQ(record.chars[0]->kerning.size(), 1u);
  EXPECT_EQ(record.chars[0]->kerning[0].right, 1);
  EXPECT_EQ(record.chars[0]->kerning[0].value, -80);
  EXPECT_TRUE(record.chars[1]->kerning.empty());
  EXPECT_EQ(record.year, 1999);
}

// Cut and damaged PFM files: each refused with where, never read past.
TEST_F(MetricsFiles, DamagedPfmRefused) {
  // Each case damages one good file in one place. ReadPFMBytes must refuse it with the matching
  // reason.
  const std::string good = HandMadePfm();
  struct Case {
    const char* what;
    std::string bytes;
    int32_t result;
    uint32_t reason;
  };
  std::string badWidths = good;
  // The width offset becomes 0xFFF0, far past the file's 241 bytes.
  badWidths[123] = char(0xF0);
  badWidths[124] = char(0xFF);
  std::string badPairs = good;
  // size - 10 is the pair count's low byte, at offset 231. 255 pairs need 1020 bytes where only 8
  // follow.
  badPairs[good.size() - 10] = char(0xFF);  // pair count 0x00FF over 8 bytes
  std::string reversed = good;
  reversed[95] = 66;
  reversed[96] = 65;
  // A last code below the first gives -2 with no reason set, unlike the refused reads that give 1.
  const Case cases[] = {
      {"shorter than the header", good.substr(0, 100), 1, kReasonMetricsShortHeader},
      {"width table outside", badWidths, 1, kReasonMetricsWidthTable},
      {"pairs past the end", badPairs, 1, kReasonMetricsPairs},
      {"last code below the first", reversed, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    METRICS_DATA record;
    READ_ERROR error;
    EXPECT_EQ(ReadPFMBytes(record, c.bytes, &error), c.result);
    EXPECT_EQ(error.reason, c.reason);
  }
}

TEST_F(MetricsFiles, PfmWrittenAndReadBackEqual) {
  METRICS_DATA record;
  record.encoding_kind = 0;
  record.encoding.Reset();
  record.encoding.SetName(65, "A");
  record.encoding.SetName(84, "T");
  record.encoding.SetName(86, "V");
  StrAssign(&record.font_name, "Sample-Regular");
  StrAssign(&record.family_name, "Sample");
  StrAssign(&record.copyright, "Copyright 2001 by Someone. All rights reserved for a very long time indeed.");
  record.ms_id = 2;
  record.is_fixed_pitch = 0;
  record.hinting.bbox = SHORTRECT(-50, -200, 1000, 900);
  record.hinting.average_width = 444;
  record.hinting.cap_height = 700;
  record.hinting.x_height = 500;
  record.hinting.ascender = 720;
  record.hinting.descender = -210;
  record.underline_position = -100;
  record.underline_thickness = 50;
  record.AddChar(Char("A", 600));
  record.AddChar(Char("V", 580));
  record.AddChar(Char("T", 560));
  record.chars[0]->kerning.push_back({1, -80});
  record.chars[2]->kerning.push_back({0, -40});
  std::string bytes;
  ASSERT_EQ(FormatPFM(record, 0, bytes), 0);
  // ms_id 2 goes in the high nibble. Bit 0 is set when the font is not fixed pitch, the reverse of
  // how the reader above took the clear bit: 2 << 4 | 1 = 0x21.
  EXPECT_EQ(uint8_t(bytes[90]), 0x21);  // ms_id 2, not fixed pitch
  EXPECT_EQ(uint8_t(bytes[95]), 65);
  EXPECT_EQ(uint8_t(bytes[96]), 86);
  EXPECT_EQ(uint8_t(bytes[97]), 0);  // no space, bullet, middot or periodcentered
  EXPECT_EQ(bytes.substr(6, 60).find('\0') <= 59, true);
  // Pairs sorted by the right code: (T, A) before (A, V).
  EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\x54\x41\xd8\xff\x41\x56\xb0\xff", 8));
  METRICS_DATA back;
  // The reader needs the writer's encoding to give the codes their names back.
  back.encoding.Assign(&record.encoding);
  ASSERT_EQ(ReadPFMBytes(back, bytes), 0);
  EXPECT_STREQ(back.font_name, "Sample-Regular");
  EXPECT_STREQ(back.family_name, "Sample");
  EXPECT_EQ(back.hinting.cap_height, 700);
  EXPECT_EQ(back.hinting.descender, -210);
  EXPECT_EQ(back.underline_position, -100);
  // The widths table covers every code from 65 to 86. Codes with no glyph take average_width 444.
  ASSERT_EQ(back.chars.size(), 22u);  // codes 65 to 86
  EXPECT_EQ(back.chars[0]->width, 600);
  EXPECT_EQ(back.chars[84 - 65]->width, 560);
  EXPECT_EQ(back.chars[66 - 65]->width, 444);  // an empty code takes the average width
  EXPECT_EQ(back.chars[0]->kerning.size(), 1u);
  EXPECT_EQ(back.chars[84 - 65]->kerning[0].value, -40);
  // Nothing on any code: -2 and nothing to write.
  METRICS_DATA empty;
  empty.encoding_kind = 0;
  empty.encoding.Reset();
  // -2 means no code has a glyph, so there is no range to write.
  EXPECT_EQ(FormatPFM(empty, 0, bytes), -2);
}

// The default byte is an offset from the first code. A bullet at 149 with first code 65 gives 149
// - 65 = 84. Space as first code gives 0.
TEST_F(MetricsFiles, PfmDefaultCode) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, const char*>> slots;
    int32_t first;
    int32_t defaultCode;
  };
  const Case cases[] = {
      {"only A", {{65, "A"}}, 65, 0},
      {"space first", {{32, "space"}, {65, "A"}}, 32, 0},
      {"bullet", {{65, "A"}, {149, "bullet"}}, 65, 149 - 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    METRICS_DATA record;
    record.encoding_kind = 0;
    record.encoding.Reset();
    for (const auto& [code, name] : c.slots) {
      record.encoding.SetName(code, name);
      record.AddChar(Char(name, 500));
    }
    std::string bytes;
    ASSERT_EQ(FormatPFM(record, 0, bytes), 0);
    EXPECT_EQ(uint8_t(bytes[95]), c.first);
    EXPECT_EQ(uint8_t(bytes[97]), c.defaultCode);
  }
}

// The limit counts the terminating zero, so 70 characters with no break are cut to 59. With
// spaces, the text is cut at the last space that fits, and the space is dropped: "...for a very"
// is 57 characters, and " long" would pass 59. Null gives an empty string.
TEST_F(MetricsFiles, FitTextCutsAtASpaceOrPeriod) {
  const std::string notice(70, 'x');
  EXPECT_EQ(FitText(notice.c_str(), 60).size(), 59u);
  EXPECT_EQ(FitText("Copyright 2001 by Someone. All rights reserved for a very long time indeed.", 60),
            "Copyright 2001 by Someone. All rights reserved for a very");
  EXPECT_EQ(FitText(nullptr, 60), "");
  EXPECT_EQ(FitText("short", 60), "short");
}

TEST_F(MetricsFiles, CompareMetricsCases) {
  // T has width 0, so it has no outline. The only font pair is A-V -50.
  auto font = SmallFont({{"A", 500}, {"V", 600}, {"T", 0}});
  font->GetGlyph(0)->SetKerningPair(1, -50, 0, 1, nullptr);
  METRICS_DATA record;
  record.AddChar(Char("A", 540));
  record.AddChar(Char("V", 580));
  record.AddChar(Char("Q", 580));
  record.chars[0]->kerning.push_back({1, -80});
  record.chars[1]->kerning.push_back({0, -20});
  record.chars[1]->kerning.push_back({2, -20});
  METRICS_COMPARISON c;
  // The record's A at 540 is wider than the font's 500, and V at 580 is narrower than 600. Q is
  // not in the font. The signed differences +40 and -20 average to 10. Similarity is 1 minus the
  // absolute sum 60 over the font widths 500 + 600. A-V and V-A have both glyphs in the font. V-Q
  // lacks its right glyph.
  CompareMetrics(record, *font, 0, c);
  EXPECT_EQ(c.total, 3);
  EXPECT_EQ(c.matched, 2);
  EXPECT_EQ(c.wider, 1);
  EXPECT_EQ(c.narrower, 1);
  EXPECT_EQ(c.equal, 0);
  EXPECT_EQ(c.average_difference, 10);
  EXPECT_DOUBLE_EQ(c.similarity, 1.0 - 60.0 / 1100.0);
  EXPECT_EQ(c.pairs_found, 2);
  EXPECT_EQ(c.pairs_missing, 1);
  METRICS_DATA none;
  none.AddChar(Char("Z", 100));
  METRICS_COMPARISON n;
  // With no glyph matched, the average and similarity are both 0, with no division by zero.
  CompareMetrics(none, *font, 0, n);
  EXPECT_EQ(n.matched, 0);
  EXPECT_EQ(n.similarity, 0);
  EXPECT_EQ(n.average_difference, 0);
}

TEST_F(MetricsFiles, ApplyWidthFlags) {
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t oldWidth;
    int32_t recordWidth;
    int32_t expected;
  };
  // The fourth argument 0.1 is the tolerance for 0x0008: 540 is within 50 of 500 and is taken,
  // while 560 is 60 away and is kept out. 0x0002 keeps the smaller width and 0x0004 the larger.
  // 0x0110 holds only kerning and import bits, so widths stay.
  const Case cases[] = {
      {"all", 0x0001, 500, 560, 560},
      {"close, within 10%", 0x0008, 500, 540, 540},
      {"close, beyond 10%", 0x0008, 500, 560, 500},
      {"close, width 0 never", 0x0008, 0, 0, 0},
      {"narrower takes smaller", 0x0002, 500, 450, 450},
      {"narrower keeps larger", 0x0002, 500, 550, 500},
      {"wider takes larger", 0x0004, 500, 550, 550},
      {"import drivers' flags change no width", 0x0110, 500, 560, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = SmallFont({{"A", c.oldWidth}});
    METRICS_DATA record;
    record.AddChar(Char("A", c.recordWidth, SHORTRECT(0, 0, 0, 0)));
    ASSERT_EQ(ApplyMetrics(*font, record, c.flags, 0.1, 0), 1);
    EXPECT_EQ(font->GetGlyph(0)->advance[0].x, c.expected);
  }
  auto font = SmallFont({{"A", 500}});
  METRICS_DATA record;
  // An empty record applies nothing and returns 0.
  EXPECT_EQ(ApplyMetrics(*font, record, 0, 0.1, 0), 0);
}

// A box with room on the left shifts the outline to the record's left
// sidebearing; an empty box changes only the width.
TEST_F(MetricsFiles, ApplyShiftsToTheLeftSidebearing) {
  // A's outline starts at 50. The record's box moves it to left 80. B's empty box changes its
  // width only, so its outline stays at 50.
  auto font = SmallFont({{"A", 500}, {"B", 500}});
  METRICS_DATA record;
  record.AddChar(Char("A", 600, SHORTRECT(80, 0, 520, 700)));
  record.AddChar(Char("B", 600, SHORTRECT(0, 0, 0, 0)));
  ApplyMetrics(*font, record, 0x0001, 0, 0);
  SHORTRECT a, b;
  font->GetGlyph(0)->GetBoundingBox(0, a, font->glyphs, 0, 0);
  font->GetGlyph(1)->GetBoundingBox(0, b, font->glyphs, 0, 0);
  EXPECT_EQ(a.left, 80);
  EXPECT_EQ(b.left, 50);
  EXPECT_EQ(font->GetGlyph(1)->advance[0].x, 600);
}

// A change of many glyphs is one undo step: undoing one glyph brings the
// others back; values past 16 bits are clamped and counted.
TEST_F(MetricsFiles, ApplyIsOneUndoStepAndClamps) {
  auto font = SmallFont({{"A", 500}, {"V", 500}, {"T", 500}});
  METRICS_DATA record;
  record.AddChar(Char("A", 600));
  record.AddChar(Char("V", 40000));
  record.AddChar(Char("T", 700));
  record.chars[0]->kerning.push_back({1, -90000});
  METRICS_APPLY_REPORT report;
  // 0x0021 combines take every width with add kerning. V's 40000 clamps to 32767, and the pair's
  // -90000 clamps to -32768. The report counts both.
  ASSERT_EQ(ApplyMetrics(*font, record, 0x0021, 0, 0, &report), 1);
  EXPECT_EQ(report.clamped, 2);
  EXPECT_EQ(font->GetGlyph(1)->advance[0].x, 32767);
  EXPECT_EQ(font->GetGlyph(0)->GetKerningValue(0, 0, nullptr), -32768);
  // Undo returns a restored copy of glyph 0, owned here. The same step restores V and T in the
  // font, so all three glyph changes form one undo step.
  std::unique_ptr<GLYPH> restored(font->undo->Undo(font.get(), font->GetGlyph(0), 0, nullptr));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->advance[0].x, 500);
  EXPECT_EQ(restored->kernPairs.count, 0);
  EXPECT_EQ(font->GetGlyph(1)->advance[0].x, 500);
  EXPECT_EQ(font->GetGlyph(2)->advance[0].x, 500);
}

TEST_F(MetricsFiles, ApplyKerningFlags) {
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t oldPairValue;  // A-T, kept or cleared
    int32_t newPairValue;  // A-V
    int32_t pairs;
  };
  // Replace drops the existing A-T pair. Add keeps it at -30 beside the new A-V. With 0x0040, A-V
  // ends at 32767, not -80.
  const Case cases[] = {
      {"replace", 0x0010, 0, -80, 1},
      {"add", 0x0020, -30, -80, 2},
      {"add at 32767", 0x0040, -30, 32767, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = SmallFont({{"A", 500}, {"V", 500}, {"T", 500}});
    font->GetGlyph(0)->SetKerningPair(2, -30, 0, 1, nullptr);
    METRICS_DATA record;
    record.AddChar(Char("A", 500));
    record.AddChar(Char("V", 500));
    record.chars[0]->kerning.push_back({1, -80});
    ApplyMetrics(*font, record, c.flags, 0, 0);
    const GLYPH* a = font->GetGlyph(0);
    EXPECT_EQ(a->kernPairs.count, c.pairs);
    const int32_t t = a->FindKerningPair(2);
    // FindKerningPair is negative when the pair is gone, which is read as 0.
    EXPECT_EQ(t >= 0 ? a->GetKerningValue(t, 0, nullptr) : 0, c.oldPairValue);
    EXPECT_EQ(a->GetKerningValue(a->FindKerningPair(1), 0, nullptr), c.newPairValue);
  }
}

// Records made from a font: 2000 units per em halve and round halves down.
TEST_F(MetricsFiles, RecordFromFontScalesTo1000) {
  // At 2000 units per em, every value is halved, with halves going toward minus infinity. Width
  // 1001 becomes 500. std_vstem 181 becomes 90. The box (50, 0, 951, 700) becomes (25, 0, 475,
  // 350). The pair -161 becomes -81.
  auto font = SmallFont({{"A", 1001}, {"V", 1000}});
  font->info.upm = 2000;
  font->hinting_sets.masters[0].std_vstem = 181;
  // blue_scale is scaled the other way from the other values: 0.04 becomes 0.02.
  font->hinting_sets.masters[0].blue_scale = 0.04;
  font->GetGlyph(0)->SetKerningPair(1, -161, 0, 1, nullptr);
  METRICS_DATA record(font.get(), nullptr, 0);
  ASSERT_EQ(record.chars.size(), 2u);
  EXPECT_EQ(record.chars[0]->width, 500);  // 500.5 rounds down
  EXPECT_EQ(record.hinting.std_vstem, 90);
  EXPECT_DOUBLE_EQ(record.hinting.blue_scale, 0.02);
  EXPECT_EQ(record.chars[0]->bbox, SHORTRECT(25, 0, 475, 350));
  ASSERT_EQ(record.chars[0]->kerning.size(), 1u);
  EXPECT_EQ(record.chars[0]->kerning[0].value, -81);  // -80.5 goes to -81
  // The list's first entry stands for .notdef.
  const int32_t list[] = {4, 0, 0, 1, 0};
  // Built from the list, the record has four entries in list order. Names the font lacks, such as
  // question and at, still get records, without pairs.
  METRICS_DATA listed(font.get(), nullptr, list);
  ASSERT_EQ(listed.chars.size(), 4u);
  EXPECT_EQ(listed.chars[0]->name, ".notdef");
  EXPECT_EQ(listed.chars[0]->width, 500);
  EXPECT_EQ(listed.chars[1]->name, "question");
  EXPECT_EQ(listed.chars[2]->name, "at");
  EXPECT_EQ(listed.chars[3]->name, "A");
  EXPECT_TRUE(listed.chars[1]->kerning.empty());
}

// A zero on a missing pair adds nothing. A second value for right 3 replaces the first in place,
// so the size stays 2. A zero then removes it, and right 4 moves to the front.
TEST_F(MetricsFiles, CharMetricsSetKern) {
  CHAR_METRICS c;
  c.SetKern(3, 0);
  EXPECT_TRUE(c.kerning.empty());
  c.SetKern(3, -10);
  c.SetKern(4, -20);
  c.SetKern(3, -15);
  ASSERT_EQ(c.kerning.size(), 2u);
  EXPECT_EQ(c.kerning[0].value, -15);
  c.SetKern(3, 0);
  ASSERT_EQ(c.kerning.size(), 1u);
  EXPECT_EQ(c.kerning[0].right, 4);
  METRICS_DATA record;
  record.AddChar(Char(nullptr, 1));
  record.AddChar(Char("a", 2));
  record.AddChar(Char("a", 3));
  // FindChar returns the first record with the name. An empty name finds nothing, even though the
  // nameless record's name is empty.
  EXPECT_EQ(record.FindChar("a"), 1);
  EXPECT_EQ(record.FindChar(""), -1);
}

// The export flag table of a one-master font.
TEST_F(MetricsFiles, ExportFlagTable) {
  struct Case {
    uint32_t flags;
    int32_t result;
    std::vector<const char*> files;
  };
  // The output files take the font path's stem with each new extension. A result of -1 leaves the
  // folder empty, with no partial file.
  const Case cases[] = {
      {0x30000, 0, {"name.afm", "name.inf", "name.pfm"}},
      {0x80000, -1, {}},
      {0x40000, 0, {"name.inf"}},
      {0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    test_files::TempFolder folder;
    auto font = SmallFont({{"A", 500}, {"space", 250}});
    const std::string path = folder.Path() + "name.pfb";
    EXPECT_EQ(ExportMetrics(*font, path.c_str(), c.flags, -1), c.result);
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) found.push_back(e.path().filename());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, std::vector<std::string>(c.files.begin(), c.files.end()));
  }
}

// Import looks beside the font, then in its "pfm" sub-folder; .afm before
// .pfm. A file that fails to read leaves the font as it was.
TEST_F(MetricsFiles, ImportSearchOrder) {
  // Each file gets its own width, so the files differ. .pfm names get the hand-made PFM instead of
  // the text.
  const std::string afm = "StartCharMetrics 1\nC 65 ; WX 611 ; N A ;\nEndCharMetrics\nStartKernPairs 1\nKPX A A -7\n";
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int32_t>> files;  // name and width
    const char* expected;
  };
  // The order searched is .afm beside the font, then .pfm beside it, then the pfm sub-folder.
  const Case cases[] = {
      {"sub-folder only", {{"pfm/name.afm", 611}}, "pfm/name.afm"},
      {"beside wins over the sub-folder", {{"pfm/name.afm", 611}, {"name.afm", 612}}, "name.afm"},
      {"afm beside wins over pfm beside", {{"name.pfm", 0}, {"name.afm", 613}}, "name.afm"},
      {"pfm beside before afm in the sub-folder", {{"pfm/name.afm", 611}, {"name.pfm", 0}}, "name.pfm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_files::TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "pfm");
    for (const auto& [name, width] : c.files) {
      std::string text = afm;
      text.replace(text.find("611"), 3, std::to_string(width));
      test_files::WriteFile(folder.Path() + name, std::string(name).ends_with(".pfm") ? HandMadePfm() : text);
    }
    auto font = SmallFont({{"A", 500}});
    std::string read;
    // The fifth argument receives the path of the file that was read.
    EXPECT_EQ(ImportMetrics(*font, (folder.Path() + "name.pfb").c_str(), -1, nullptr, &read), 0);
    EXPECT_EQ(read, folder.Path() + c.expected);
  }
  test_files::TempFolder folder;
  auto font = SmallFont({{"A", 500}});
  // No file anywhere gives -1.
  EXPECT_EQ(ImportMetrics(*font, (folder.Path() + "name.pfb").c_str(), -1), -1);
  // A damaged PFM: no change to the font, the error names why.
  test_files::WriteFile(folder.Path() + "name.pfm", HandMadePfm().substr(0, 50));
  // The modified flag is cleared first, so any change by the failed read would show.
  font->SetModified(0);
  READ_ERROR error;
  // 50 bytes is below the fixed part, so the read is refused with 1, before the font is touched.
  EXPECT_EQ(ImportMetrics(*font, (folder.Path() + "name.pfb").c_str(), -1, &error), 1);
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(error.reason, kReasonMetricsShortHeader);
}

namespace {

// A font of masters 2^axes with glyphs A, V, T and one uncoded glyph, each
// master wider than the one before.
std::unique_ptr<FONT> MastersFont(std::initializer_list<const char*> axes) {
  // Each DefineAxis doubles the masters, so two axes give four. Glyph g's advance in master m is
  // 500 + 20g + 100m: A in master 1 is 600. Pair values are -80 - m per master. Glyph 3, uni0411,
  // has no code.
  auto font = SmallFont({{"A", 500}, {"V", 520}, {"T", 540}, {"uni0411", 560}, {"space", 250}});
  for (const char* axis : axes) font->DefineAxis(axis);
  const int32_t masters = font->design_space->master_count;
  for (int32_t g = 0; g < font->GlyphCount(); g++)
    for (int32_t m = 0; m < masters; m++) font->GetGlyph(g)->advance[m].x = int16_t(500 + 20 * g + 100 * m);
  std::vector<int16_t> values(static_cast<size_t>(masters));
  for (int32_t m = 0; m < masters; m++) values[size_t(m)] = int16_t(-80 - m);
  font->GetGlyph(0)->SetKerningPair(1, -80, 0, 0, values.data());
  font->GetGlyph(3)->SetKerningPair(3, -5, 0, 0, values.data());  // uncoded against uncoded
  font->GetGlyph(0)->SetKerningPair(3, -9, 0, 0, values.data());  // coded against uncoded: not written
  StrAssign(&font->info.font_name, "SampleMM");
  StrAssign(&font->info.family_name, "Sample");
  for (int32_t m = 0; m < masters; m++) font->hinting_sets.masters[m].x_height = 400 + m;
  font->hinting_sets.masters[0].font_matrix[0] = 0.5;
  font->hinting_sets.masters[0].font_matrix[1] = -1.5;
  return font;
}

// Le16 sign-extends through int16_t. Le32 joins two unsigned halves, so a negative low half does
// not spread into the high one: bytes 00 80 FE FF give 0xFFFE8000, which is -98304.
int32_t Le16(const std::string& b, size_t at) { return int16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
int32_t Le32(const std::string& b, size_t at) {
  return int32_t(uint32_t(uint16_t(Le16(b, at))) | (uint32_t(uint16_t(Le16(b, at + 2))) << 16));
}

// What a read may change, as text, to see that a refused read changed nothing.
std::string FontState(const FONT& font) {
  // Menu name, charset, id, axes, masters, instances, x-heights, and each glyph's advances and
  // pair count. A refused read must leave this string unchanged.
  std::ostringstream out;
  out << (font.info.menu_name ? font.info.menu_name : "-") << " " << font.info.ms_charset << " " << font.info.ms_id
      << " " << font.design_space->axis_count << " " << font.design_space->master_count << " "
      << font.instances.count;
  for (int32_t m = 0; m < font.design_space->master_count; m++) out << " " << font.hinting_sets.masters[m].x_height;
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    const GLYPH* glyph = font.GetGlyph(g);
    for (int32_t m = 0; m < glyph->masterCount; m++) out << " " << glyph->advance[m].x;
    out << " /" << glyph->kernPairs.count;
  }
  return out.str();
}

}  // namespace

TEST_F(MetricsFiles, MmmWrittenAndReadIntoAFontOfTheSameMasters) {
  auto font = MastersFont({"Weight"});
  ASSERT_EQ(font->design_space->master_count, 2);
  std::string bytes;
  // Two masters with one axis. The checks below read fixed offsets of the file's header.
  ASSERT_EQ(FormatMMM(*font, "x/Sample.mmm", bytes), 0);
  EXPECT_EQ(Le16(bytes, 0), 263);
  EXPECT_EQ(Le16(bytes, 196), 1);    // R
  EXPECT_EQ(Le16(bytes, 198), 2);    // Q
  EXPECT_EQ(Le16(bytes, 170), 32);   // first code: space
  EXPECT_EQ(Le16(bytes, 172), 86);   // last code: V
  EXPECT_EQ(Le16(bytes, 178), 1);    // coded pairs: A V
  EXPECT_EQ(Le16(bytes, 182), 1);    // uncoded glyphs
  EXPECT_EQ(Le16(bytes, 186), 1);    // uncoded pairs: index 0 against 0
  EXPECT_EQ(bytes.substr(202, 5), std::string(".mmm\0", 5));
  EXPECT_EQ(bytes.substr(376, 8), std::string("uni0411\0", 8));
  // The offset at 328 points at the first uncoded pair, whose two 32-bit indexes are both zero.
  EXPECT_EQ(Le32(bytes, size_t(Le32(bytes, 328))), 0);  // (0, 0)
  // The offset at 344 points at a table whose first entry is itself an offset from that table.
  // Adding the two gives master 0's record.
  const size_t master0 = size_t(Le32(bytes, 344)) + size_t(Le32(bytes, size_t(Le32(bytes, 344))));
  // 16.16 Fixed: 0.5 times 65536 is 32768, and -1.5 gives -98304.
  EXPECT_EQ(Le32(bytes, master0 + 8), 32768);    // 0.5 as Fixed
  EXPECT_EQ(Le32(bytes, master0 + 12), -98304);  // -1.5
  EXPECT_EQ(Le16(bytes, master0 + 44), 400);     // x-height of master 0
  // Into the same font with its widths, kerning and names cleared.
  auto target = MastersFont({"Weight"});
  for (int32_t g = 0; g < target->GlyphCount(); g++) {
    target->GetGlyph(g)->advance[0].x = 1;
    target->GetGlyph(g)->advance[1].x = 1;
    target->GetGlyph(g)->ClearKerning();
  }
  // The target's menu name and master 1 x-height are set wrong, so the read must visibly restore
  // them.
  StrAssign(&target->info.menu_name, "Other");
  target->hinting_sets.masters[1].x_height = 0;
  // Flags 0x0F read all parts. The menu name comes back as the family name Sample.
  ASSERT_EQ(ReadMMMBytes(*target, bytes, 0x0F), 0);
  EXPECT_STREQ(target->info.menu_name, "Sample");
  for (int32_t g = 0; g < target->GlyphCount(); g++)
    for (int32_t m = 0; m < 2; m++) EXPECT_EQ(target->GetGlyph(g)->advance[m].x, font->GetGlyph(g)->advance[m].x);
  EXPECT_EQ(target->hinting_sets.masters[1].x_height, 401);
  const GLYPH* a = target->GetGlyph(0);
  ASSERT_EQ(a->kernPairs.count, 1);  // A against the uncoded glyph is not in the file
  EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), -80);
  // The pair keeps its per-master values: -80 in master 0 and -81 in master 1.
  EXPECT_EQ(a->GetKerningValue(0, 1, nullptr), -81);
  EXPECT_EQ(target->GetGlyph(3)->kernPairs.count, 1);
  EXPECT_EQ(target->design_space->master_count, 2);
  EXPECT_EQ(target->instances.count, 1);
}

// A four-master file into a two-master font, and every cut or damaged form
// of a good file: -1, and the font exactly as it was.
TEST_F(MetricsFiles, RefusedMmmChangesNothing) {
  // A two-axis font's file has four masters, which the one-axis font cannot take.
  auto four = MastersFont({"Weight", "Width"});
  std::string fourBytes;
  ASSERT_EQ(FormatMMM(*four, "x.mmm", fourBytes), 0);
  auto font = MastersFont({"Weight"});
  StrAssign(&font->info.menu_name, "Kept");
  const std::string before = FontState(*font);
  READ_ERROR error;
  EXPECT_EQ(ReadMMMBytes(*font, fourBytes, 0x0F, &error), -1);
  EXPECT_EQ(error.reason, kReasonMetricsMasterCount);
  EXPECT_EQ(FontState(*font), before);
  std::string bytes;
  ASSERT_EQ(FormatMMM(*MastersFont({"Weight"}), "x.mmm", bytes), 0);
  // Every cut of the good file, from empty upward in steps of 7, must fail with an error set and
  // the font untouched.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    SCOPED_TRACE(cut);
    READ_ERROR e;
    EXPECT_EQ(ReadMMMBytes(*font, bytes.substr(0, cut), 0x0F, &e), -1);
    EXPECT_TRUE(e.IsSet());
    EXPECT_EQ(FontState(*font), before);
  }
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    uint32_t reason;
  };
  // Each case patches one little-endian field of the good file.
  const Case cases[] = {
      {"axis count past four", 196, 5, kReasonMetricsCounts},
      {"axis table outside", 340, 0xFFFFFF, kReasonMetricsAxisTable},
      {"master table outside", 344, 0xFFFFFF, kReasonMetricsMasterTable},
      {"name pool past the end", 184, 0xFFFF, kReasonMetricsNamePool},
      {"instance names past the end", 200, 0xFFFF, kReasonMetricsCounts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = bytes;
    damaged[c.at] = char(c.value & 0xFF);
    damaged[c.at + 1] = char((c.value >> 8) & 0xFF);
    // Fields from offset 320 on are offsets that get a third byte, so 0xFFFFFF is written whole.
    // Counts below 320 get two bytes.
    if (c.at >= 320) damaged[c.at + 2] = char((c.value >> 16) & 0xFF);
    READ_ERROR e;
    EXPECT_EQ(ReadMMMBytes(*font, damaged, 0x0F, &e), -1);
    EXPECT_EQ(e.reason, c.reason);
    EXPECT_EQ(FontState(*font), before);
  }
}

TEST_F(MetricsFiles, AmfmAndItsMasterFiles) {
  test_files::TempFolder folder;
  auto font = MastersFont({"Weight", "Width"});
  ASSERT_EQ(font->design_space->master_count, 4);
  const std::string path = folder.Path() + "SampleMM.amm";
  // 0x2000 writes the .amm with CR-only line ends and one AFM per master. Each AFM is named from
  // the stem less three characters plus a two-digit index: SampleMM gives Sampl00.
  ASSERT_EQ(WriteAMFM(*font, path.c_str(), 0x2000), 0);
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) found.push_back(e.path().filename());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Sampl00.afm", "Sampl01.afm", "Sampl02.afm", "Sampl03.afm",
                                             "SampleMM.amm"}));
  const std::string text = test_files::ReadFile(path);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_TRUE(Contains(text, "\rWeight All\r"));
  EXPECT_TRUE(Contains(text, "\rMasters 4\rAxes 2\rWeightVector ["));
  // Master 1's weight vector has its 1 in the second place.
  EXPECT_TRUE(Contains(text, "StartMaster\rWeightVector [0.0000 1.0000 0.0000 0.0000 ]\r"));
  EXPECT_TRUE(Contains(text, "\rEndMasterFontMetrics\r"));
  METRICS_DATA master1;
  ASSERT_EQ(ReadAFM(master1, (folder.Path() + "Sampl01.afm").c_str()), 0);
  // A in master 1 is 500 + 0 + 100 = 600.
  EXPECT_EQ(master1.chars[size_t(master1.FindChar("A"))]->width, 600);
  test_files::TempFolder only;
  // 0x4000 writes the .amm alone, with no master files.
  ASSERT_EQ(WriteAMFM(*font, (only.Path() + "SampleMM.amm").c_str(), 0x4000), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(only.Path()), {}), 1);
}

TEST_F(MetricsFiles, ExportOfAFourMasterFont) {
  struct Case {
    uint32_t flags;
    std::vector<const char*> files;
  };
  // The stem "name" less three characters gives the master files n00 to n03. The expected names
  // are sorted below because the table lists them unsorted.
  const Case cases[] = {
      {0x12000, {"name.amm", "n00.afm", "n01.afm", "n02.afm", "n03.afm"}},  // "name" less three characters
      {0x10000, {"name.mmm"}},
      {0x50000, {"name.inf", "name.pfm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    test_files::TempFolder folder;
    auto font = MastersFont({"Weight", "Width"});
    EXPECT_EQ(ExportMetrics(*font, (folder.Path() + "name.pfb").c_str(), c.flags, -1), 0);
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) found.push_back(e.path().filename());
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected(c.files.begin(), c.files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
  }
  // The single-instance files carry the instance suffix in their names.
  test_files::TempFolder folder;
  auto font = MastersFont({"Weight", "Width"});
  // 0x40000 writes the INF of an instance, whose font name gets a suffix after an underscore.
  ASSERT_EQ(ExportMetrics(*font, (folder.Path() + "name.pfb").c_str(), 0x40000, -1), 0);
  EXPECT_TRUE(Contains(test_files::ReadFile(folder.Path() + "name.inf"), "FontName (SampleMM_"));
}


// Instance names made from file or font names of any length stay within
// their fields: a 400-character font name gives instance-named files whose
// names are cut, never written past a buffer.
TEST_F(MetricsFiles, LongNamesStayInTheirFields) {
  test_files::TempFolder folder;
  auto font = MastersFont({"Weight", "Width"});
  const std::string longName(400, 'N');
  StrAssign(&font->info.font_name, longName.c_str());
  StrAssign(&font->info.full_name, longName.c_str());
  // With a 400-character font name, the written AFM's name must come back at most 255 characters
  // long, still starting with the name.
  ASSERT_EQ(ExportMetrics(*font, (folder.Path() + "name.pfb").c_str(), 0x60000, -1), 0);
  METRICS_DATA record;
  ASSERT_EQ(ReadAFM(record, (folder.Path() + "name.afm").c_str()), 0);
  ASSERT_NE(record.font_name, nullptr);
  EXPECT_LE(std::strlen(record.font_name), 255u);
  EXPECT_EQ(std::string(record.font_name).substr(0, 10), "NNNNNNNNNN");
  std::string bytes;
  ASSERT_EQ(FormatMMM(*font, "x.mmm", bytes), 0);
  // An instance name of the file is 32 bytes with its zero; read back it
  // stays within the record's 32.
  auto target = MastersFont({"Weight", "Width"});
  // Flags 0x08 read only the instances. A name must stay under the 32 bytes of the record's field.
  ASSERT_EQ(ReadMMMBytes(*target, bytes, 0x08), 0);
  ASSERT_GE(target->instances.count, 1);
  EXPECT_LT(std::strlen(target->instances.data[0].name), 32u);
  // A long font name must not stop the AMFM writer either.
  ASSERT_EQ(WriteAMFM(*font, (folder.Path() + "LongMM.amm").c_str(), 0), 0);
}
