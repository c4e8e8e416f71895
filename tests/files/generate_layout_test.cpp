// Generation and the font's layout: an outdated "kern" feature rebuilt
// from the kerning when the user agrees (in the font written only), the
// VOLT text of the compiled tables as "TSIV", and the OpenType route's own
// questions, each answer changing the written font.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/feature_compiler_host.h"
#include "files/font_list.h"
#include "files/generate.h"
#include "files/opentype_route.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_feature_compiler.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/layout/kern_feature_rebuild.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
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

std::unique_ptr<FONT> LigatureFont() { return layout_fixture::LigatureFont("Layout Sans", "Regular"); }

constexpr int32_t kA = 5, kV = 6;

const char kFeatures[] =
    "languagesystem DFLT dflt;\n"
    "feature liga { sub f i by f_i; } liga;\n"
    "feature kern { pos A V -80; } kern;\n";

// The kerning pair A V of the font.
void SetKerning(FONT& font, int32_t value) { font.GetGlyph(kA)->SetKerningPair(kV, value, 0, 0, nullptr); }

// The advance hb-shape gives the first glyph of the text, or -1.
int32_t FirstAdvance(const std::string& path, const char* text, std::string* shaped = nullptr) {
  const test_run::RunResult hb = test_run::RunProgram({"hb-shape", path, text});
  if (shaped != nullptr) *shaped = hb.out;
  const size_t plus = hb.out.find('+');
  if (hb.status != 0 || plus == std::string::npos) return -1;
  return std::atoi(hb.out.c_str() + plus + 1);
}

class HOST_GUARD {
 public:
  explicit HOST_GUARD(GENERATE_HOST* host) : before_(SetGenerateHost(host)) {}
  ~HOST_GUARD() { SetGenerateHost(before_); }

 private:
  GENERATE_HOST* before_;
};

// Answers the layout questions and records them.
class LAYOUT_HOST : public GENERATE_HOST {
 public:
  int32_t rebuild = 0, fontInfo = 0, keepOrder = 0, unicode = 1;
  std::vector<std::string> asked;
  int32_t AskRebuildKernFeature() override {
    asked.push_back("rebuild");
    return rebuild;
  }
  int32_t AskOpenTypeUpm() override {
    asked.push_back("upm");
    return fontInfo;
  }
  int32_t AskKeepOrderForKernTable() override {
    asked.push_back("order");
    return keepOrder;
  }
  int32_t AskOpenTypeUnicodeMode() override {
    asked.push_back("unicode");
    return unicode;
  }
};

class GenerateLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    route_ = RegisterGenerateRoute(kFormatOpenType, [](GENERATE_JOB& job) { return GenerateOpenTypeFont(job); });
    InstallHostedFeatureCompiler();
    SetMainWindow(main_.GetHandle());
    main_.OnMessage([this](const RecordingWindow::Message& m) {
      if (m.message == QVOUTPUT_WRITE) output.emplace_back(reinterpret_cast<const char*>(m.lparam));
    });
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    SetTrueTypeFeatureCompiler(nullptr);
    RegisterGenerateRoute(kFormatOpenType, route_);
  }
  std::string Output() const {
    std::string all;
    for (const std::string& line : output) all += line;
    return all;
  }

  OptionsGuard options_;
  RecordingWindow main_;
  GENERATE_ROUTE route_;
  std::vector<std::string> output;
};

// The kerning changed after the feature text was made. Interactively the
// user is asked; Yes writes the kerning's value, No and silent runs the
// feature text's. The user's font keeps its feature text and flag either
// way. A TrueType font without feature code gets its kern feature from the
// kerning without a question.
TEST_F(GenerateLayout, OutdatedKernFeatureRebuiltWhenAsked) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  TempFolder folder;
  struct Case {
    const char* what;
    int32_t format;
    bool featureCode;
    int32_t interactive;
    int32_t answer;
    int32_t advance;  // of A before V: 600 plus the pair's value
    bool asked;
  };
  const Case cases[] = {
      {"otf, Yes", kFormatOpenType, true, 1, 1, 400, true},
      {"otf, No", kFormatOpenType, true, 1, 0, 520, true},
      {"otf, silent", kFormatOpenType, true, 0, 1, 520, false},
      {"ttf, Yes", kFormatTrueType, true, 1, 1, 400, true},
      {"ttf, No", kFormatTrueType, true, 1, 0, 520, true},
      {"ttf, silent", kFormatTrueType, true, 0, 1, 520, false},
      {"ttf, kerning without feature code", kFormatTrueType, false, 0, 0, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = LigatureFont();
    if (c.featureCode) SetFeatures(*font, kFeatures);
    SetKerning(*font, -200);
    font->kerning_modified = 1;
    std::string before;
    if (font->layout != nullptr) font->layout->WriteFeaturesWithTag(before, "");
    LAYOUT_HOST host;
    host.rebuild = c.answer;
    HOST_GUARD guard(&host);
    FONT_LIST list;
    list.interactive = c.interactive;
    const std::string target = folder.Path() + (c.format == kFormatOpenType ? "font.otf" : "font.ttf");
    ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, c.format, -1), kGenerateOk) << Output();
    std::string shaped;
    EXPECT_EQ(FirstAdvance(target, "AV", &shaped), c.advance) << shaped << Output();
    EXPECT_EQ(host.asked, c.asked ? std::vector<std::string>{"rebuild"} : std::vector<std::string>{});
    std::string after;
    if (font->layout != nullptr) font->layout->WriteFeaturesWithTag(after, "");
    EXPECT_EQ(before, after);
    EXPECT_EQ(font->kerning_modified, 1);
  }
}

// The shared rebuild: the text of an existing "kern" feature replaced, a
// font without one (or without layout data) gets it appended; the flag is
// cleared.
TEST(RebuildKernFeature, ReplacesOrAppends) {
  struct Case {
    const char* what;
    const char* features;  // null: no layout data
    int32_t kernAt;        // where the kern feature is afterwards
    int32_t featureCount;
  };
  const Case cases[] = {
      {"replaced", kFeatures, 1, 2},
      {"appended", "languagesystem DFLT dflt;\nfeature liga { sub f i by f_i; } liga;\n", 1, 2},
      {"no layout data", nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = LigatureFont();
    if (c.features != nullptr) SetFeatures(*font, c.features);
    SetKerning(*font, -200);
    font->kerning_modified = 1;
    ASSERT_TRUE(RebuildKernFeature(font.get(), 0, nullptr));
    ASSERT_NE(font->layout, nullptr);
    EXPECT_EQ(font->layout->FindFeatureInfo("kern"), c.kernAt);
    EXPECT_EQ(font->layout->feature_texts.count, c.featureCount);
    const char* text = font->layout->feature_texts.data[c.kernAt]->text;
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::strstr(text, "pos A V -200;"), nullptr) << text;
    EXPECT_EQ(std::strstr(text, "-80"), nullptr) << text;
    EXPECT_EQ(font->kerning_modified, 0);
  }
  EXPECT_FALSE(RebuildKernFeature(nullptr, 0, nullptr));
}

// "TTEExportVOLT": the generated TrueType font carries "TSIV", the VOLT text
// of its compiled GSUB naming the font's glyphs; the user's font keeps that
// table (marked modified), and generating again replaces it.
TEST_F(GenerateLayout, VoltTextStoredAsTSIV) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  TempFolder folder;
  auto font = LigatureFont();
  SetFeatures(*font, kFeatures);
  font->modified = 0;
  GlobalOptions().TTEExportVOLT = 1;
  FONT_LIST list;
  list.interactive = 0;
  const std::string target = folder.Path() + "font.ttf";
  for (int32_t round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    output.clear();
    ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatTrueType, -1), kGenerateOk) << Output();
    EXPECT_EQ(Output().find("VOLT"), std::string::npos) << Output();
  }
  int32_t stored = 0;
  for (int32_t i = 0; i < font->truetypetables.count; i++)
    stored += font->truetypetables.data[i] != nullptr && font->truetypetables.data[i]->tag == 0x56495354 ? 1 : 0;
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(font->modified, 1);
  const char script[] =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "t = f['TSIV']\n"
      "sys.stdout.write(t.data.decode('latin-1') if hasattr(t, 'data') and t.data else str(t.text))\n";
  const test_run::RunResult read = test_run::RunProgram({QUORVIN_PYTHON, "-c", script, target});
  ASSERT_EQ(read.status, 0) << read.out;
  const std::string& volt = read.out;
  EXPECT_NE(volt.find("DEF_GLYPH \"f_i\" ID 4"), std::string::npos) << volt;
  EXPECT_NE(volt.find("SUB GLYPH \"f\" GLYPH \"i\""), std::string::npos) << volt;
  EXPECT_NE(volt.find("WITH GLYPH \"f_i\""), std::string::npos) << volt;
  EXPECT_NE(volt.find("DEF_FEATURE"), std::string::npos) << volt;
  const int32_t at = font->FindTrueTypeTable("TSIV");
  ASSERT_GE(at, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(font->truetypetables.data[at]->data),
                        size_t(font->truetypetables.data[at]->size)),
            volt);
}

// The compiled tables' glyph ids are export indexes: the VOLT text names the
// font's glyphs through the export order, also when that order is not the
// font's (here reversed).
TEST(CompiledLayoutVolt, ExportIdsNameTheFontsGlyphs) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  auto font = LigatureFont();
  const int32_t count = font->GlyphCount();
  std::vector<int32_t> order;
  order.push_back(0);
  for (int32_t g = count - 1; g >= 1; g--) order.push_back(g);
  HOSTED_FEATURE_COMPILER compiler;
  TT_FEATURE_COMPILER::OUTPUT out;
  const std::string text =
      "languagesystem DFLT dflt;\n"
      "feature liga { sub f i by f_i; } liga;\n"
      "feature salt { sub [A V] by [V A]; } salt;\n";
  ASSERT_TRUE(compiler.Compile(*font, text, 0, order.data(), count, nullptr, out));
  ASSERT_FALSE(out.gsub.empty());
  const std::vector<uint8_t> gsub = out.gsub;
  const std::string volt = CompiledLayoutVolt(*font, out.gsub, out.gpos, order.data(), count);
  EXPECT_EQ(out.gsub, gsub);  // the compiled bytes stay as they are
  EXPECT_NE(volt.find("SUB GLYPH \"f\" GLYPH \"i\"\rWITH GLYPH \"f_i\""), std::string::npos) << volt;
  EXPECT_NE(volt.find("SUB GLYPH \"A\"\rWITH GLYPH \"V\""), std::string::npos) << volt;
  EXPECT_NE(volt.find("SUB GLYPH \"V\"\rWITH GLYPH \"A\""), std::string::npos) << volt;
}

// The names of the tables of an sfnt file.
std::vector<std::string> TableTags(const std::string& bytes) {
  std::vector<std::string> tags;
  if (bytes.size() < 12) return tags;
  const size_t count = size_t(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
  for (size_t i = 0; i < count && 12 + i * 16 + 4 <= bytes.size(); i++) tags.push_back(bytes.substr(12 + i * 16, 4));
  return tags;
}

bool HasTable(const std::string& path, const char* tag) {
  for (const std::string& t : TableTags(ReadFile(path)))
    if (t == tag) return true;
  return false;
}

// The OpenType route's questions and what each answer does to the font:
// units per em not 1000 (Font Info stops with -22 and the target kept),
// a kern table asked for while glyphs are reordered (Yes keeps the order
// and so the kern table), few Unicode values (Names maps characters by the
// glyph names). Silent runs ask nothing and take the options as they are.
TEST_F(GenerateLayout, OpenTypeQuestions) {
  if (!HaveCompiler()) GTEST_SKIP() << "makeotfexe is not installed";
  TempFolder folder;
  const std::string target = folder.Path() + "font.otf";
  struct Case {
    const char* what;
    int32_t interactive;
    int32_t upm;
    int32_t noReorder;
    bool fewUnicodes;
    LAYOUT_HOST answers;
    int32_t result;
    std::vector<std::string> asked;
    int32_t kernTable;  // -1: not checked
    const char* alphaGlyph;  // hb-shape of "A" in the written font, null: not checked
  };
  LAYOUT_HOST fontInfo, keepOrder, names;
  fontInfo.fontInfo = 1;
  keepOrder.keepOrder = 1;
  names.unicode = 0;
  const Case cases[] = {
      {"upm 2048, Font Info", 1, 2048, 1, false, fontInfo, kGenerateFontInfoChosen, {"upm"}, -1, nullptr},
      {"upm 2048, Ignore", 1, 2048, 1, false, LAYOUT_HOST{}, kGenerateOk, {"upm"}, 1, nullptr},
      {"upm 2048, silent", 0, 2048, 1, false, fontInfo, kGenerateOk, {}, 1, nullptr},
      {"reordering, Yes", 1, 1000, 0, false, keepOrder, kGenerateOk, {"order"}, 1, nullptr},
      {"reordering, No", 1, 1000, 0, false, LAYOUT_HOST{}, kGenerateOk, {"order"}, 0, nullptr},
      {"reordering, silent", 0, 1000, 0, false, keepOrder, kGenerateOk, {}, 0, nullptr},
      {"few Unicode values, Unicode", 1, 1000, 1, true, LAYOUT_HOST{}, kGenerateOk, {"unicode"}, -1, ".notdef"},
      {"few Unicode values, Names", 1, 1000, 1, true, names, kGenerateOk, {"unicode"}, -1, "A"},
      {"few Unicode values, silent", 0, 1000, 1, true, names, kGenerateOk, {}, -1, ".notdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobalOptions().TTENoReorder = c.noReorder;
    GlobalOptions().TTEWriteKernTable = 1;
    std::unique_ptr<FONT> font;
    if (c.fewUnicodes) {
      // One Unicode value among eleven glyphs, and that one not the name's.
      font = measure_test::MakeFont(1);
      AddBoxGlyph(*font, ".notdef", {{50, 0, 450, 700}}, 500);
      AddBoxGlyph(*font, "A", {{10, 0, 590, 700}}, 600, 0x391);
      for (const char* name : {"b", "c", "d", "e", "g", "h", "j", "k", "l"})
        AddBoxGlyph(*font, name, {{10, 0, 390, 500}}, 400);
      StrAssign(&font->info.family_name, "Names Sans");
    } else {
      font = LigatureFont();
      SetKerning(*font, -200);
    }
    font->info.upm = uint16_t(c.upm);
    LAYOUT_HOST host = c.answers;
    HOST_GUARD guard(&host);
    FONT_LIST list;
    list.interactive = c.interactive;
    WriteFile(target, "old");
    EXPECT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, kFormatOpenType, -1), c.result) << Output();
    EXPECT_EQ(host.asked, c.asked);
    if (c.result != kGenerateOk) {
      EXPECT_EQ(ReadFile(target), "old");
      continue;
    }
    if (c.kernTable >= 0) EXPECT_EQ(HasTable(target, "kern"), c.kernTable == 1);
    if (c.kernTable == 1) {
      const test_run::RunResult ots = test_run::RunProgram({"ots-sanitize", target});
      EXPECT_EQ(ots.status, 0) << ots.out;
      EXPECT_EQ(FirstAdvance(target, "AV"), 400);
    }
    if (c.alphaGlyph != nullptr) {
      std::string shaped;
      FirstAdvance(target, "A", &shaped);
      EXPECT_NE(shaped.find(std::string("[") + c.alphaGlyph + "="), std::string::npos) << shaped;
    }
  }
}

}  // namespace
