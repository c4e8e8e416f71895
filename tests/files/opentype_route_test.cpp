// The OpenType route: DejaVu Sans with liga, kern and mark features passes
// the peers and shapes as the same feature file compiled by feaLib; the
// merge rules; failed and cancelled builds keep the old target; TrueType
// generation compiles the same features through the host.
#include "files/opentype_route.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/feature_compiler_host.h"
#include "files/font_list.h"
#include "files/generate.h"
#include "files/type1_route.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tests/files/layout_font_fixture.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support/recording_window.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace {

using layout_fixture::HaveCompiler;
using layout_fixture::SetFeatures;

using measure_test::AddBoxGlyph;
using namespace test_files;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const char kDejaVuFeatures[] =
    "languagesystem DFLT dflt;\n"
    "languagesystem latn dflt;\n"
    "markClass [acutecomb gravecomb] <anchor 0 1500> @TOP;\n"
    "feature liga { sub f i by fi; } liga;\n"
    "feature kern { pos T o -180; pos A V -150; } kern;\n"
    "feature mark { pos base [a o e x] <anchor 600 1100> mark @TOP; } mark;\n";

std::unique_ptr<FONT> LigatureFont() { return layout_fixture::LigatureFont("Route Sans", "Regular"); }

const char kSmallFeatures[] =
    "languagesystem DFLT dflt;\n"
    "feature liga { sub f i by f_i; } liga;\n"
    "feature kern { pos A V -80; } kern;\n";

// Sets an environment variable for the life of the guard.
class ENV_GUARD {
 public:
  ENV_GUARD(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~ENV_GUARD() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class OpenTypeRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = RegisterGenerateRoute(kFormatOpenType, [](GENERATE_JOB& job) { return GenerateOpenTypeFont(job); });
    SetMainWindow(main_.GetHandle());
    main_.OnMessage([this](const RecordingWindow::Message& m) {
      if (m.message == QVOUTPUT_WRITE) output.emplace_back(reinterpret_cast<const char*>(m.lparam));
    });
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    RegisterGenerateRoute(kFormatOpenType, before_);
  }
  std::string Output() const {
    std::string all;
    for (const std::string& line : output) all += line + "\n";
    return all;
  }
  bool OutputHas(const char* text) const {
    for (const std::string& line : output)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  OptionsGuard options_;
  RecordingWindow main_;
  GENERATE_ROUTE before_;
  std::vector<std::string> output;
};

// DejaVu Sans with liga, kern and mark as .otf: ots-sanitize, spot, tx,
// fontTools and FreeType accept it, and hb-shape gives what the same
// feature file compiled by feaLib onto the same CFF font gives. Its Type 1
// program is hinted by the own autohinter (no helper): makeotfexe takes
// every charstring, and dollar (hint replacement inside its contours)
// keeps its hint sets.
TEST_F(OpenTypeRoute, DejaVuWithFeaturesPassesThePeers) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  ASSERT_TRUE(std::filesystem::exists(kDejaVu));
  GlobalOptions().T1Autohint = 2;
  GlobalOptions().AutohintingEngine = 0;
  TempFolder folder;
  FONT_LIST list;
  int32_t code = 1;
  std::unique_ptr<FONT> font(list.OpenFile(kDejaVu, &code));
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->hinting_params, nullptr);
  font->DropLayoutTables(0);
  SetFeatures(*font, kDejaVuFeatures);
  const std::string target = folder.Path() + "DejaVuSans.otf";
  ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatOpenType, -1), kGenerateOk) << Output();
  EXPECT_FALSE(OutputHas("[ERROR]")) << Output();

  const test_run::RunResult ots = test_run::RunProgram({"ots-sanitize", target});
  EXPECT_EQ(ots.status, 0) << ots.out;
  for (const char* table : {"GSUB=7", "GPOS=7"}) {
    SCOPED_TRACE(table);
    const test_run::RunResult spot = test_run::RunProgram({"/usr/libexec/afdko/spot", "-t", table, target});
    EXPECT_EQ(spot.status, 0);
    EXPECT_NE(spot.out.find("Lookup"), std::string::npos);
  }
  const test_run::RunResult tx = test_run::RunProgram({"/usr/libexec/afdko/tx", "-dump", target});
  EXPECT_EQ(tx.status, 0);
  EXPECT_NE(tx.out.find("{fi,U+FB01}"), std::string::npos);
  const test_run::RunResult dollar =
      test_run::RunProgram({"/usr/libexec/afdko/tx", "-dump", "-6", "-g", "dollar", target});
  EXPECT_EQ(dollar.status, 0);
  EXPECT_NE(dollar.out.find("hstem"), std::string::npos) << dollar.out;
  EXPECT_NE(dollar.out.find("newhints"), std::string::npos) << dollar.out;

  const std::string features = folder.Path() + "features.fea";
  WriteFile(features, kDejaVuFeatures);
  const test_run::RunResult shaped =
      test_run::RunProgram({QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/files/data/check_otf_shaping.py", target,
                            features, "fi", "To AV", "x\xcc\x81x\xcc\x80", "office AVATAR"});
  EXPECT_EQ(shaped.status, 0) << "see the script's errors";
}

// A build that fails or is cancelled, at any step, answers a negative code
// and leaves the old target byte for byte.
TEST_F(OpenTypeRoute, FailedAndCancelledBuildsKeepTheTarget) {
  TempFolder folder;
  FONT_LIST list;
  auto font = LigatureFont();
  const std::string target = folder.Path() + "font.otf";
  const std::string old = "the old font";
  const std::string failing = folder.Path() + "failing";
  WriteFile(failing, "#!/bin/sh\necho 'makeotfexe [FATAL] something broke'\nexit 1\n");
  ::chmod(failing.c_str(), 0700);
  const std::string sleeper = folder.Path() + "sleeper";
  WriteFile(sleeper, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(sleeper.c_str(), 0700);
  struct Case {
    const char* name;
    std::string program;    // empty: the installed compiler
    const char* features;
    bool cancel;            // every poll cancels
    int32_t result;
    const char* line;       // in the output panel, or null
  };
  const Case cases[] = {
      {"syntax error", "", "feature liga { sub f i by ; } liga;\n", false, kGenerateCompileFailed, "[ERROR]"},
      {"unknown glyph", "", "feature liga { sub f f by f_f; } liga;\n", false, kGenerateCompileFailed, "[FATAL]"},
      {"compiler fails", failing, kSmallFeatures, false, kGenerateCompileFailed, "[FATAL] something broke"},
      {"no compiler", folder.Path() + "missing", kSmallFeatures, false, kGenerateNoWriter, nullptr},
      {"cancelled while compiling", sleeper, kSmallFeatures, true, kGenerateCancelled, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.program.empty() && !HaveCompiler()) continue;
    std::unique_ptr<ENV_GUARD> env;
    if (!c.program.empty()) env = std::make_unique<ENV_GUARD>("QUORVIN_MAKEOTFEXE", c.program);
    WriteFile(target, old);
    SetFeatures(*font, c.features);
    output.clear();
    std::function<int32_t(int32_t, int32_t)> progress;
    if (c.cancel) progress = [](int32_t kind, int32_t) { return kind == 0 ? 1 : 0; };
    EXPECT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatOpenType, -1, progress), c.result);
    EXPECT_EQ(ReadFile(target), old);
    if (c.line != nullptr) EXPECT_TRUE(OutputHas(c.line));
    // Nothing is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);
  }
  // A cancel while the Type 1 program is written.
  if (HaveCompiler()) {
    WriteFile(target, old);
    EXPECT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatOpenType, -1,
                           [](int32_t kind, int32_t) { return kind == 1 ? 1 : 0; }),
              kGenerateCancelled);
    EXPECT_EQ(ReadFile(target), old);
  }
}

// ---- The merge ----

// A small sfnt of the given tables (no checksums: the merge reads only the
// directory and the bytes).
std::vector<uint8_t> Sfnt(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& tables) {
  std::vector<uint8_t> out = {0, 1, 0, 0, 0, uint8_t(tables.size()), 0, 0, 0, 0, 0, 0};
  size_t offset = 12 + 16 * tables.size();
  std::vector<uint8_t> data;
  for (const auto& [tag, bytes] : tables) {
    out.insert(out.end(), tag.begin(), tag.end());
    for (int k = 0; k < 4; ++k) out.push_back(0);
    for (size_t v : {offset + data.size(), bytes.size()})
      for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    data.insert(data.end(), bytes.begin(), bytes.end());
    while (data.size() % 4) data.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> TableOf(const std::vector<uint8_t>& font, const char* tag) {
  const size_t count = size_t(font[4]) << 8 | font[5];
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* r = &font[12 + 16 * i];
    if (std::memcmp(r, tag, 4) != 0) continue;
    const size_t offset = size_t(r[8]) << 24 | size_t(r[9]) << 16 | size_t(r[10]) << 8 | r[11];
    const size_t length = size_t(r[12]) << 24 | size_t(r[13]) << 16 | size_t(r[14]) << 8 | r[15];
    return std::vector<uint8_t>(font.begin() + long(offset), font.begin() + long(offset + length));
  }
  return {};
}

std::vector<uint8_t> OS2(uint16_t version, uint16_t avgWidth, uint16_t weight, uint16_t winAscent, size_t size) {
  std::vector<uint8_t> t(size, 0);
  t[0] = uint8_t(version >> 8), t[1] = uint8_t(version);
  t[2] = uint8_t(avgWidth >> 8), t[3] = uint8_t(avgWidth);
  t[4] = uint8_t(weight >> 8), t[5] = uint8_t(weight);
  if (size >= 76) t[74] = uint8_t(winAscent >> 8), t[75] = uint8_t(winAscent);
  return t;
}

uint16_t At16(const std::vector<uint8_t>& t, size_t at) { return uint16_t(t[at] << 8 | t[at + 1]); }

TEST(OpenTypeMerge, CompanionOS2) {
  struct Case {
    uint16_t weight, avgWidth, winAscent;
    size_t size;
    uint16_t wantWeight, wantAvgWidth, wantWinAscent;
  };
  const Case cases[] = {
      {100, 500, 900, 96, 250, 500, 900},
      {200, 500, 900, 96, 265, 500, 900},
      {300, 500, 900, 96, 300, 500, 900},
      {400, 0, 0, 96, 400, 480, 950},   // zeros take the compiled values
      {700, 510, 0, 86, 700, 510, 950}, // a version 1 table grows to 96 bytes
  };
  const std::vector<uint8_t> compiled = OS2(3, 480, 400, 950, 96);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    const std::vector<uint8_t> merged = MergeOS2(OS2(1, c.avgWidth, c.weight, c.winAscent, c.size), compiled);
    ASSERT_EQ(merged.size(), 96u);
    EXPECT_EQ(At16(merged, 0), 3);
    EXPECT_EQ(At16(merged, 4), c.wantWeight);
    EXPECT_EQ(At16(merged, 2), c.wantAvgWidth);
    EXPECT_EQ(At16(merged, 74), c.wantWinAscent);
  }
}

// Which tables the merged font takes from where: stored custom tables
// (not skipped ones, never stored layout or DSIG unless binary layout is
// chosen), the companion's kern and cmap when asked, its OS/2 and name;
// binary layout replaces compiled tables and drops those it lacks.
TEST_F(OpenTypeRoute, MergeTableSources) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  auto font = LigatureFont();
  // The compiled font: the small font with liga and kern, as the route
  // writes it before any table is stored.
  std::vector<uint8_t> compiled;
  {
    TempFolder folder;
    FONT_LIST list;
    SetFeatures(*font, kSmallFeatures);
    const std::string path = folder.Path() + "c.otf";
    ASSERT_EQ(GenerateFont(&list, font.get(), path.c_str(), 0, kFormatOpenType, -1), kGenerateOk) << Output();
    const std::string bytes = ReadFile(path);
    compiled.assign(bytes.begin(), bytes.end());
  }
  auto store = [&font](const char* tag, std::vector<uint8_t> bytes, int32_t extra) {
    auto* table = new TT_CUSTOM_TABLE();
    table->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
                 uint32_t(uint8_t(tag[3])) << 24;
    table->SetData(bytes.data(), int32_t(bytes.size()));
    table->extra = extra;
    font->truetypetables.Append(&table, 1);
  };
  const std::vector<uint8_t> custom = {1, 2, 3, 4, 5};
  const std::vector<uint8_t> storedGsub = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0};
  store("ABCD", custom, 0);
  store("SKIP", custom, 1);
  store("EULA", custom, 1);  // never kept out
  store("DSIG", custom, 0);
  store("GSUB", storedGsub, 0);
  const std::vector<uint8_t> kern = {0, 0, 0, 0};
  const std::vector<uint8_t> cmap = {0, 0, 0, 0, 9, 9};
  const std::vector<uint8_t> name = {0, 0, 0, 0, 0, 6};
  const std::vector<uint8_t> companion =
      Sfnt({{"OS/2", OS2(1, 0, 200, 0, 86)}, {"cmap", cmap}, {"kern", kern}, {"name", name}});
  const std::vector<uint8_t> compiledGsub = TableOf(compiled, "GSUB");
  const std::vector<uint8_t> compiledGpos = TableOf(compiled, "GPOS");
  ASSERT_FALSE(compiledGsub.empty());
  ASSERT_FALSE(compiledGpos.empty());

  struct Case {
    const char* name;
    bool kernTable, cmapTable, binary, withCompanion;
    std::vector<uint8_t> gsub, gpos;  // empty: none
    bool hasKern, hasCmapFromCompanion;
  };
  const Case cases[] = {
      {"compiled layout", true, false, false, true, compiledGsub, compiledGpos, true, false},
      {"binary layout", false, true, true, true, storedGsub, {}, false, true},
      {"no companion", true, true, false, false, compiledGsub, compiledGpos, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OTF_MERGE_INPUT input;
    input.compiled = compiled;
    if (c.withCompanion) input.companion = companion;
    input.kernTable = c.kernTable;
    input.cmapTable = c.cmapTable;
    input.useBinaryLayout = c.binary;
    input.font = font.get();
    const std::vector<uint8_t> merged = MergeOpenTypeTables(input);
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(TableOf(merged, "ABCD"), custom);
    EXPECT_TRUE(TableOf(merged, "SKIP").empty());
    EXPECT_EQ(TableOf(merged, "EULA"), custom);
    EXPECT_NE(TableOf(merged, "DSIG"), custom);
    EXPECT_EQ(TableOf(merged, "GSUB"), c.gsub);
    EXPECT_EQ(TableOf(merged, "GPOS"), c.gpos);
    EXPECT_EQ(TableOf(merged, "kern") == kern, c.hasKern);
    EXPECT_EQ(TableOf(merged, "cmap") == cmap, c.hasCmapFromCompanion);
    EXPECT_FALSE(TableOf(merged, "CFF ").empty());
    const std::vector<uint8_t> os2 = TableOf(merged, "OS/2");
    ASSERT_GE(os2.size(), 96u);
    if (c.withCompanion) {
      EXPECT_EQ(At16(os2, 4), 265);
      EXPECT_EQ(TableOf(merged, "name"), name);
      EXPECT_NE(At16(os2, 2), 0);  // the compiled average width
    } else {
      EXPECT_EQ(TableOf(merged, "OS/2"), TableOf(compiled, "OS/2"));
    }
  }
  // Bytes that are no sfnt merge to nothing.
  OTF_MERGE_INPUT broken;
  broken.compiled = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  EXPECT_TRUE(MergeOpenTypeTables(broken).empty());
}

// TrueType fonts get compiled features through the host: liga and kern of
// the feature code reach GSUB and GPOS of the .ttf and shape in hb-shape
// as the same file compiled by feaLib.
TEST_F(OpenTypeRoute, TrueTypeWithFeatures) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  InstallHostedFeatureCompiler();
  TempFolder folder;
  FONT_LIST list;
  auto font = LigatureFont();
  SetFeatures(*font, kSmallFeatures);
  const std::string target = folder.Path() + "font.ttf";
  ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatTrueType, -1), kGenerateOk);
  SetTrueTypeFeatureCompiler(nullptr);
  const test_run::RunResult ots = test_run::RunProgram({"ots-sanitize", target});
  EXPECT_EQ(ots.status, 0) << ots.out;
  const std::string features = folder.Path() + "features.fea";
  WriteFile(features, kSmallFeatures);
  const test_run::RunResult shaped = test_run::RunProgram(
      {QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/files/data/check_otf_shaping.py", target, features, "fi", "AV"});
  EXPECT_EQ(shaped.status, 0);
  const test_run::RunResult hb = test_run::RunProgram({"hb-shape", target, "fiAV"});
  EXPECT_NE(hb.out.find("f_i"), std::string::npos) << hb.out << Output();
  EXPECT_NE(hb.out.find("A=2+520"), std::string::npos) << hb.out;
}

}  // namespace

namespace {

// A Type 1 font opened with OTGenerate on gets the default feature texts;
// with it off it gets none.
TEST(DefaultFeaturesOnOpen, Type1Font) {
  const char* path = "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb";
  ASSERT_TRUE(std::filesystem::exists(path));
  for (int32_t option : {0, 1}) {
    SCOPED_TRACE(option);
    OptionsGuard options;
    GlobalOptions().OTGenerate = option;
    FONT_LIST list;
    int32_t code = 1;
    std::unique_ptr<FONT> font(list.OpenFile(path, &code));
    ASSERT_NE(font, nullptr);
    const int32_t texts = font->layout != nullptr ? font->layout->feature_texts.count : 0;
    if (option == 0) {
      EXPECT_EQ(texts, 0);
      continue;
    }
    ASSERT_GT(texts, 0);
    std::string all;
    font->layout->WriteFeaturesWithTag(all, "");
    EXPECT_NE(all.find("feature cpsp"), std::string::npos);
    EXPECT_NE(all.find(" sub f i by fi;"), std::string::npos);
  }
}

}  // namespace

namespace {

// A generation host that records the Type 1 questions and answers them.
class TYPE1_HOST : public GENERATE_HOST {
 public:
  int32_t terminalAnswer = 0;
  std::string openAddition, privateAddition;
  bool encodingOk = true;
  uint16_t encodingAnswer = 2;
  std::vector<std::string> asked;

  int32_t Type1Terminal(std::string* openText, std::string* privateText) override {
    asked.push_back("terminal");
    seenOpen = *openText;
    *openText += openAddition;
    *privateText += privateAddition;
    return terminalAnswer;
  }
  bool AskType1Encoding(uint16_t* msCharset) override {
    asked.push_back("encoding");
    if (encodingOk) *msCharset = encodingAnswer;
    return encodingOk;
  }
  std::string seenOpen;
};

// Installs the host and the Type 1 routes for the life of the guard.
class HOST_SET {
 public:
  explicit HOST_SET(GENERATE_HOST* host) : before_(SetGenerateHost(host)) {
    for (int32_t format : {kFormatType1Binary, kFormatType1Hex})
      routes_.push_back(RegisterGenerateRoute(format, [](GENERATE_JOB& job) { return GenerateType1(job); }));
  }
  ~HOST_SET() {
    SetGenerateHost(before_);
    RegisterGenerateRoute(kFormatType1Binary, routes_[0]);
    RegisterGenerateRoute(kFormatType1Hex, routes_[1]);
  }

 private:
  GENERATE_HOST* before_;
  std::vector<GENERATE_ROUTE> routes_;
};

std::unique_ptr<FONT> TerminalFont() {
  auto font = LigatureFont();
  if (font->hinting_params == nullptr) font->hinting_params = new HINTING_PARAMS();
  font->hinting_params->FromOptions(GlobalOptions());
  font->hinting_params->T1Terminal = 1;
  font->export_flags |= 1;
  return font;
}

// Edits made in the terminal reach the written program, in the clear part
// and in the encrypted private part; a cancel there keeps the old target;
// a silent generation shows neither dialog.
TEST(Type1ExportDialogs, TerminalEditsReachTheProgram) {
  OptionsGuard options;
  GlobalOptions().T1Terminal = 1;
  TempFolder folder;
  const std::string target = folder.Path() + "font.pfb";
  auto font = TerminalFont();
  TYPE1_HOST host;
  HOST_SET set(&host);
  FONT_LIST list;
  list.interactive = 1;
  host.openAddition = "/EditedKey (in the clear part) def\r";
  host.privateAddition = "/EditedPrivateKey 12345 def\r";
  ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatType1Binary, -1), kGenerateOk);
  EXPECT_EQ(host.asked, std::vector<std::string>{"terminal"});
  EXPECT_NE(host.seenOpen.find("/FontName"), std::string::npos);
  EXPECT_NE(ReadFile(target).find("/EditedKey (in the clear part) def"), std::string::npos);
  const std::string disassembled = folder.Path() + "font.txt";
  ASSERT_EQ(test_run::RunProgram({"t1disasm", target, disassembled}).status, 0);
  EXPECT_NE(ReadFile(disassembled).find("/EditedPrivateKey 12345 def"), std::string::npos);

  // Cancel Export.
  WriteFile(target, "old");
  host.terminalAnswer = -1;
  EXPECT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatType1Binary, -1), kGenerateCancelled);
  EXPECT_EQ(ReadFile(target), "old");

  // Not interactive: no dialog, the program as the writer made it.
  host.asked.clear();
  list.interactive = 0;
  ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatType1Binary, -1), kGenerateOk);
  EXPECT_TRUE(host.asked.empty());
  EXPECT_EQ(ReadFile(target).find("/EditedKey"), std::string::npos);
}

// The encoding question: asked only interactively, for an encoding choice
// other than StandardEncoding, a font shown through an encoding other than
// 1, 2 and 8, and MS character set 0; its answer sets the character set of
// the generation's font; Cancel ends with -128.
TEST(Type1ExportDialogs, EncodingQuestionSetsTheCharacterSet) {
  struct Case {
    const char* name;
    bool interactive;
    uint32_t flags;
    int32_t encodingId;
    uint16_t charset;
    bool ok;
    int32_t result;
    bool asked;
    uint16_t charsetAfter;
  };
  const Case cases[] = {
      {"asked, Symbol", true, 0, 5, 0, true, kGenerateOk, true, 2},
      {"asked, cancelled", true, 3, 5, 0, false, kGenerateCancelled, true, 0},
      {"StandardEncoding", true, 1, 5, 0, true, kGenerateOk, false, 0},
      {"a standard encoding shown", true, 0, 2, 0, true, kGenerateOk, false, 0},
      {"character set already set", true, 0, 5, 204, true, kGenerateOk, false, 204},
      {"silent", false, 0, 5, 0, true, kGenerateOk, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = LigatureFont();
    font->encoding_id = c.encodingId;
    font->info.ms_charset = c.charset;
    TYPE1_HOST host;
    host.encodingOk = c.ok;
    GENERATE_JOB job;
    job.font = font.get();
    job.interactive = c.interactive;
    job.host = &host;
    EXPECT_EQ(AskType1EncodingQuestion(job, font.get(), c.flags), c.result);
    EXPECT_EQ(host.asked.empty(), !c.asked);
    EXPECT_EQ(font->info.ms_charset, c.charsetAfter);
  }
  // Through the route: the user's font keeps its character set, a cancel
  // keeps the old target.
  TempFolder folder;
  const std::string target = folder.Path() + "font.pfa";
  auto font = LigatureFont();
  font->encoding_id = 5;
  TYPE1_HOST host;
  HOST_SET set(&host);
  FONT_LIST list;
  list.interactive = 1;
  ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatType1Hex, -1), kGenerateOk);
  EXPECT_EQ(host.asked, std::vector<std::string>{"encoding"});
  EXPECT_EQ(font->info.ms_charset, 0);
  WriteFile(target, "old");
  host.encodingOk = false;
  EXPECT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatType1Hex, -1), kGenerateCancelled);
  EXPECT_EQ(ReadFile(target), "old");
}

}  // namespace
