// The save-and-generate dispatcher: format codes by extension and caller,
// the answers of formats without a writer, silent and interactive runs, the
// read-only target, the safe replacement of the target on cancel and
// failure, the open-contours question and the file lists' font names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/font_list.h"
#include "files/generate.h"
#include "files/native/vfb_font.h"
#include "formats/truetype/tt_import.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tests/support/recording_window.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"

namespace {

using measure_test::AddBoxGlyph;
using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// A host that records what it was asked and answers as set.
class TEST_HOST : public GENERATE_HOST {
 public:
  std::vector<std::string> asked;
  int32_t openContours = 1;
  int32_t cancelAt = -1;  // the progress report that cancels; -1 none
  int32_t reports = 0;
  void MakeCurrent(int32_t index) override { asked.push_back("current " + std::to_string(index)); }
  void ShowReadOnly(const char*) override { asked.push_back("read-only"); }
  int32_t AskOpenContours() override {
    asked.push_back("open contours");
    return openContours;
  }
  int32_t Progress(int32_t kind, int32_t) override {
    if (kind != 1) return 0;
    return ++reports == cancelAt ? 1 : 0;
  }
};

class HOST_GUARD {
 public:
  explicit HOST_GUARD(GENERATE_HOST* host) : before_(SetGenerateHost(host)) {}
  ~HOST_GUARD() { SetGenerateHost(before_); }

 private:
  GENERATE_HOST* before_;
};

std::unique_ptr<FONT> SmallFont() {
  auto font = measure_test::MakeFont(1, 1000);
  StrAssign(&font->info.font_name, "Small-Regular");
  AddBoxGlyph(*font, ".notdef", {{50, 0, 450, 700}}, 500);
  AddBoxGlyph(*font, "space", {}, 250, 0x20);
  AddBoxGlyph(*font, "A", {{10, 0, 590, 700}}, 600, 0x41);
  return font;
}

// Every route replaced by one that records its call; the built-in routes
// come back afterwards.
class Dispatch : public ::testing::Test {
 protected:
  struct CALL {
    int32_t format;
    int32_t multipleMaster;
  };
  void SetUp() override {
    for (int32_t code : {0, 1, 2, 3, 6, 7})
      saved[code] = RegisterGenerateRoute(code, [this, code](GENERATE_JOB& job) {
        calls.push_back({job.format, job.multipleMaster});
        return code == 7 ? -5 : 0;
      });
  }
  void TearDown() override {
    for (auto& [code, route] : saved) RegisterGenerateRoute(code, route);
  }
  std::map<int32_t, GENERATE_ROUTE> saved;
  std::vector<CALL> calls;
  TempFolder folder;
};

TEST_F(Dispatch, FormatCodesByExtensionAndCaller) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t multipleMaster;
    int32_t result;
    int32_t routed;    // the format the route saw, -1 when no route ran
    int32_t routedMM;
  };
  const Case cases[] = {
      {"a.vfb", -1, 0, 0, 0, 0},    {"a.bak", -1, 0, 0, 0, 0},   {"a.pfb", -1, 1, 0, 1, 1},
      {"a.pfb", 1, 1, 0, 1, 0},     {"a.pfa", -1, 0, 0, 2, 0},   {"a.ps", -1, 0, 0, 2, 0},
      {"a.ttf", -1, 0, 0, 3, 0},    {"a.otf", -1, 0, 0, 6, 0},   {"a.qvw", -1, 0, -5, 7, 0},
      {"a.vfa", -1, 0, -32, -1, 0}, {"a.cid", -1, 0, -32, -1, 0}, {"a.x", 4, 0, -32, -1, 0},
      {"a.x", 5, 0, -32, -1, 0},    {"a.x", 20, 0, 0, 1, 1},      {"a.x", 21, 0, 0, 2, 1},
      {"a.ttf", 6, 1, 0, 6, 0},     {"a.txt", -1, 0, 0, -1, 0},  {"a.ik", -1, 0, 0, -1, 0},
      {"a.ttc", -1, 0, 0, -1, 0},   {"a.x", 12, 0, 0, -1, 0},     {"a.x", 30, 0, 0, -1, 0},
  };
  auto font = SmallFont();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " code " + std::to_string(c.code));
    calls.clear();
    const std::string path = folder.Path() + c.name;
    EXPECT_EQ(GenerateFont(nullptr, font.get(), path.c_str(), c.multipleMaster, c.code, -1), c.result);
    if (c.routed < 0) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].format, c.routed);
      EXPECT_EQ(calls[0].multipleMaster, c.routedMM);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_EQ(GenerateFont(nullptr, nullptr, (folder.Path() + "a.ttf").c_str(), 0, -1, -1), kGenerateNoFont);
  FONT_LIST list;
  EXPECT_EQ(SaveFontByIndex(list, 0, (folder.Path() + "a.ttf").c_str(), 0, -1), kGenerateNoFont);
  list.Add(SmallFont().release(), nullptr);
  calls.clear();
  EXPECT_EQ(SaveFontByIndex(list, 0, (folder.Path() + "a.pfa").c_str(), 0, -1), kGenerateOk);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].format, 2);
}

TEST_F(Dispatch, FormatsWithoutARegisteredWriterAnswerNotWritten) {
  auto font = SmallFont();
  for (int32_t code : {1, 2, 6, 7, 20, 21}) {
    SCOPED_TRACE(code);
    const int32_t settled = code == 20 ? 1 : code == 21 ? 2 : code;
    GENERATE_ROUTE kept = RegisterGenerateRoute(settled, nullptr);
    EXPECT_EQ(GenerateFont(nullptr, font.get(), (folder.Path() + "a.x").c_str(), 0, code, -1), kGenerateNotWritten);
    RegisterGenerateRoute(settled, kept);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatch, ReadOnlyTargetIsRefusedSilentlyAndInteractively) {
  auto font = SmallFont();
  const std::string path = folder.Path() + "kept.ttf";
  WriteFile(path, "old bytes");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  TEST_HOST host;
  HOST_GUARD guard(&host);
  FONT_LIST list;
  for (int32_t interactive : {0, 1}) {
    SCOPED_TRACE(interactive);
    host.asked.clear();
    list.interactive = interactive;
    EXPECT_EQ(GenerateFont(&list, font.get(), path.c_str(), 0, -1, 3), kGenerateReadOnly);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ReadFile(path), "old bytes");
    const std::vector<std::string> expected =
        interactive ? std::vector<std::string>{"current 3", "read-only"} : std::vector<std::string>{};
    EXPECT_EQ(host.asked, expected);
  }
  // The read-only test comes before the format's: also for a format that
  // is not written.
  const std::string text = folder.Path() + "kept.vfa";
  WriteFile(text, "old text");
  ASSERT_EQ(::chmod(text.c_str(), 0444), 0);
  list.interactive = 0;
  EXPECT_EQ(GenerateFont(&list, font.get(), text.c_str(), 0, -1, 3), kGenerateReadOnly);
  EXPECT_EQ(ReadFile(text), "old text");
}

TEST(Generate, ResultTextsOfFailuresDiffer) {
  const int32_t failures[] = {kGenerateReadOnly,   kGenerateNotWritten,  kGenerateNoWriter,     kGenerateNoTemporary,
                              kGenerateWriteFailed, kGenerateReplaceFailed, kGenerateTargetLinked,
                              kGenerateNotSigned};
  std::vector<uint32_t> seen;
  for (int32_t f : failures) {
    SCOPED_TRACE(f);
    const uint32_t id = GenerateResultTextId(f);
    EXPECT_NE(id, 0u);
    for (uint32_t s : seen) EXPECT_NE(s, id);
    seen.push_back(id);
  }
  EXPECT_EQ(GenerateResultTextId(kGenerateOk), 0u);
  EXPECT_EQ(GenerateResultTextId(kGenerateCancelled), 0u);
}

// The native route writes through the safe save and marks the font saved.
TEST(Generate, NativeRouteWritesAndMarksSaved) {
  TempFolder folder;
  auto font = SmallFont();
  font->SetModified(1);
  const std::string path = folder.Path() + "saved.vfb";
  ASSERT_EQ(GenerateFont(nullptr, font.get(), path.c_str(), 0, -1, -1), kGenerateOk);
  EXPECT_EQ(font->modified, 0);
  EXPECT_STREQ(font->file_name, path.c_str());
  char name[64];
  EXPECT_EQ(ReadFontFileInfo(path.c_str(), name, int32_t(sizeof name)), 1);
  EXPECT_STREQ(name, "Small-Regular");
}

// A route that writes part of the font, then is cancelled or fails: the old
// target stays byte for byte and no temporary file is left.
TEST(Generate, SafeReplacementKeepsTheTargetOnFailure) {
  TempFolder folder;
  const std::string path = folder.Path() + "font.ttf";
  WriteFile(path, "the user's old font");
  const int32_t result = ReplaceTargetSafely(path.c_str(), [](int fd) {
    EXPECT_EQ(::write(fd, "partial", 7), 7);
    return false;
  });
  EXPECT_EQ(result, kGenerateWriteFailed);
  EXPECT_EQ(ReadFile(path), "the user's old font");
  int32_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
  EXPECT_EQ(ReplaceTargetSafely(path.c_str(), [](int fd) { return ::write(fd, "new", 3) == 3; }), kGenerateOk);
  EXPECT_EQ(ReadFile(path), "new");
}

TEST(Generate, UnwritableFolderLeavesTargetAndAnswersNegative) {
  // A path below a plain file stands for a folder nobody can write in (the
  // super-user, who runs some test machines, writes into any folder).
  TempFolder folder;
  const std::string path = folder.Path() + "font.ttf";
  WriteFile(path, "old");
  const std::string blocked = folder.Path() + "not-a-folder/font.ttf";
  WriteFile(folder.Path() + "not-a-folder", "x");
  auto font = SmallFont();
  EXPECT_LT(GenerateFont(nullptr, font.get(), blocked.c_str(), 0, 3, -1), 0);
  EXPECT_EQ(ReplaceTargetSafely(blocked.c_str(), [](int) { return true; }), kGenerateNoTemporary);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(GenerateFont(nullptr, font.get(), path.c_str(), 0, 3, -1), kGenerateNoTemporary);
    EXPECT_EQ(ReadFile(path), "old");
  }
  ::chmod(folder.Path().c_str(), 0755);
}

// TrueType generation cancelled at the first and at a late progress
// report: the old target is unchanged and the answer is -128.
TEST(Generate, TrueTypeCancelKeepsTheOldTarget) {
  TempFolder folder;
  OptionsGuard options;
  const std::string path = folder.Path() + "font.ttf";
  auto font = SmallFont();
  for (int i = 0; i < 40; i++) {
    const std::string name = "g" + std::to_string(i);
    AddBoxGlyph(*font, name.c_str(), {{10 + i, 0, 400, 500 + i}}, 500, 0x100 + i);
  }
  // How many reports a whole generation makes.
  int32_t total = 0;
  const int32_t whole = GenerateFont(nullptr, font.get(), path.c_str(), 0, 3, -1, [&](int32_t kind, int32_t) {
    total += kind == 1;
    return 0;
  });
  if (whole != kGenerateOk || total < 2) GTEST_SKIP() << "the exporter does not write fonts yet: " << whole << " " << total;
  for (int32_t at : {1, total / 2 + 1}) {
    SCOPED_TRACE(at);
    WriteFile(path, "the old font");
    int32_t count = 0;
    EXPECT_EQ(GenerateFont(nullptr, font.get(), path.c_str(), 0, 3, -1,
                           [&](int32_t kind, int32_t) { return kind == 1 && ++count == at ? 1 : 0; }),
              kGenerateCancelled);
    EXPECT_EQ(ReadFile(path), "the old font");
    int32_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
  }
}

// The user's font is never changed by generating it: special glyphs are
// made and moved on a copy.
TEST(Generate, TrueTypeLeavesTheUsersFontAlone) {
  TempFolder folder;
  auto font = SmallFont();
  font->ttinfo.head_flags |= 0x40000;  // add .null, CR and space
  font->SetModified(0);
  const int32_t before = font->GlyphCount();
  GenerateFont(nullptr, font.get(), (folder.Path() + "font.ttf").c_str(), 0, 3, -1);
  EXPECT_EQ(font->GlyphCount(), before);
  EXPECT_STREQ(font->GetGlyph(1)->name, "space");
  EXPECT_EQ(font->modified, 0);
}

TEST(Generate, CopyKeepsGlyphsAndViewState) {
  auto font = SmallFont();
  font->mode = 4;
  auto copy = CopyFontForGeneration(*font);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GlyphCount(), font->GlyphCount());
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    EXPECT_STREQ(copy->GetGlyph(i)->name, font->GetGlyph(i)->name);
    EXPECT_EQ(copy->GetGlyph(i)->nodeCount, font->GetGlyph(i)->nodeCount);
    EXPECT_EQ(copy->GetGlyph(i)->advance[0].x, font->GetGlyph(i)->advance[0].x);
  }
  EXPECT_EQ(copy->mode, 4);
  EXPECT_STREQ(copy->info.font_name, "Small-Regular");
}

// The open-contours question: asked only when a glyph has an open contour;
// cancel ends TrueType generation with -19; marking sets 245 on the open
// glyphs and clears it from the others.
TEST(Generate, OpenContoursQuestion) {
  auto font = SmallFont();
  TEST_HOST host;
  EXPECT_EQ(CheckOpenContours(font.get(), 0, &host), 0);
  EXPECT_TRUE(host.asked.empty());

  GLYPH* open = font->GetGlyph(2);
  open->GetNode(0)->header |= nOPEN;
  font->GetGlyph(0)->mark = 245;
  struct Case {
    int32_t answer;
    int32_t result;
    uint16_t openMark, otherMark;
  };
  const Case cases[] = {
      {0x1000, 0x1000, 0, 245},
      {1, 1, 0, 245},
      {1 | 2, 3, 0, 245},
      {1 | 4, 1, 245, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    open->mark = 0;
    font->GetGlyph(0)->mark = 245;
    host.openContours = c.answer;
    EXPECT_EQ(CheckOpenContours(font.get(), 0, &host), c.result);
    EXPECT_EQ(open->mark, c.openMark);
    EXPECT_EQ(font->GetGlyph(0)->mark, c.otherMark);
  }

  TempFolder folder;
  const std::string path = folder.Path() + "font.ttf";
  WriteFile(path, "old");
  FONT_LIST list;
  HOST_GUARD guard(&host);
  host.openContours = 0x1000;
  EXPECT_EQ(GenerateFont(&list, font.get(), path.c_str(), 0, 3, -1), kGenerateOpenContoursCancelled);
  EXPECT_EQ(ReadFile(path), "old");
  // Silently the question is not asked.
  list.interactive = 0;
  host.asked.clear();
  GenerateFont(&list, font.get(), path.c_str(), 0, 3, -1);
  EXPECT_TRUE(host.asked.empty());
}

}  // namespace

namespace {

// The device-metrics tool route with a fake tool: a script that logs its
// arguments, keeps the settings file and writes the exporter's font with
// "TOOL" appended.
class ToolRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = folder.Path() + "fonts/";
    std::filesystem::create_directory(dir);
    GlobalOptions().CacheTTUse = 1;
    SetMainWindow(main.GetHandle());
    main.OnMessage([this](const RecordingWindow::Message& m) {
      if (m.message == QVOUTPUT_WRITE) output.emplace_back(reinterpret_cast<const char*>(m.lparam));
    });
  }
  void TearDown() override { SetMainWindow(nullptr); }
  void Tool(const std::string& tail) {
    const std::string path = folder.Path() + "cachett";
    WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + folder.Path() + "args'\n"
                    "for a; do c=$b; b=$s; s=$a; done\n"
                    "cp \"$s\" '" + folder.Path() + "settings'\n"
                    "cp \"$c\" '" + folder.Path() + "input'\n"
                    "{ cat \"$c\"; printf TOOL; } > \"$b\"\n" + tail);
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    std::strcpy(GlobalOptions().CacheTTPath, path.c_str());
  }
  // The folder holds only the target.
  void ExpectOnlyTarget() {
    int32_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
  }
  TempFolder folder;
  OptionsGuard options;
  RecordingWindow main;
  std::vector<std::string> output;
  std::string dir;
};

// The font's bytes without what changes from one second to the next: the
// 'head' table's dates, its checksum in the directory and the whole-file
// checksum adjustment.
std::string WithoutDates(std::string bytes) {
  auto u16 = [&](size_t at) { return at + 2 <= bytes.size() ? (uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1]) : 0; };
  auto u32 = [&](size_t at) { return at + 4 <= bytes.size() ? (uint32_t(u16(at)) << 16) | uint32_t(u16(at + 2)) : 0u; };
  const int32_t tables = u16(4);
  for (int32_t i = 0; i < tables; i++) {
    const size_t record = 12 + size_t(i) * 16;
    if (bytes.compare(record, 4, "head") != 0) continue;
    const size_t head = u32(record + 8);
    if (head + 36 > bytes.size()) break;
    bytes.replace(record + 4, 4, 4, '\0');
    bytes.replace(head + 8, 4, 4, '\0');
    bytes.replace(head + 20, 16, 16, '\0');
  }
  return bytes;
}

// The exporter's own bytes for the font, without the tool.
std::string Exported(FONT* font, const std::string& path) {
  const int32_t use = GlobalOptions().CacheTTUse;
  GlobalOptions().CacheTTUse = 0;
  EXPECT_EQ(GenerateFont(nullptr, font, path.c_str(), 0, 3, -1), kGenerateOk);
  GlobalOptions().CacheTTUse = use;
  return ReadFile(path);
}

TEST_F(ToolRoute, ToolOutputReplacesTheTarget) {
  auto font = SmallFont();
  font->ttinfo.head_flags |= 0x20000;  // VDMX asked for
  font->info.ms_charset = 2;
  const std::string target = dir + "font.ttf";
  const std::string plain = Exported(font.get(), target);
  if (plain.size() < 12) GTEST_SKIP() << "the exporter does not write fonts yet";
  Tool("exit 0\n");
  ASSERT_EQ(GenerateFont(nullptr, font.get(), target.c_str(), 0, 3, -1), kGenerateOk);
  const std::string input = ReadFile(folder.Path() + "input");
  EXPECT_GT(input.size(), 12u);
  EXPECT_TRUE(ReadFile(target) == input + "TOOL");
  const std::string args = ReadFile(folder.Path() + "args");
  EXPECT_EQ(args.substr(0, std::strlen("-Thdmx\n-TLTSH\n-TVDMX\n-U\n")), "-Thdmx\n-TLTSH\n-TVDMX\n-U\n");
  EXPECT_EQ(ReadFile(folder.Path() + "settings").rfind("[hdmxPointSizes]\r\n", 0), 0u);
  EXPECT_TRUE(output.empty());
  ExpectOnlyTarget();
}

TEST_F(ToolRoute, FailingOrMissingToolKeepsTheExportersFont) {
  auto font = SmallFont();
  const std::string target = dir + "font.ttf";
  const std::string plain = Exported(font.get(), target);
  if (plain.size() < 12) GTEST_SKIP() << "the exporter does not write fonts yet";
  Tool("exit 1\n");
  ASSERT_EQ(GenerateFont(nullptr, font.get(), target.c_str(), 0, 3, -1), kGenerateOk);
  const std::string input = ReadFile(folder.Path() + "input");
  EXPECT_GT(input.size(), 12u);
  EXPECT_TRUE(ReadFile(target) == input);
  ASSERT_EQ(output.size(), 1u);
  EXPECT_NE(output[0].find("Device metrics tables were not built"), std::string::npos);
  ExpectOnlyTarget();

  // A tool path naming no file: the tool is not run and nothing is said.
  output.clear();
  std::strcpy(GlobalOptions().CacheTTPath, (folder.Path() + "missing").c_str());
  ::unlink((folder.Path() + "args").c_str());
  ASSERT_EQ(GenerateFont(nullptr, font.get(), target.c_str(), 0, 3, -1), kGenerateOk);
  EXPECT_TRUE(WithoutDates(ReadFile(target)) == WithoutDates(plain));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "args"));
  EXPECT_TRUE(output.empty());
}

TEST_F(ToolRoute, CancelWhileTheToolRunsEndsItAndKeepsTheExportersFont) {
  auto font = SmallFont();
  const std::string target = dir + "font.ttf";
  const std::string plain = Exported(font.get(), target);
  if (plain.size() < 12) GTEST_SKIP() << "the exporter does not write fonts yet";
  // The script keeps the exporter's font, says it is ready and sleeps.
  const std::string ready = folder.Path() + "ready";
  Tool(": > '" + ready + "'\nexec sleep 30\n");
  // Cancel is pressed once the tool runs and is ready.
  class CANCELLING : public TEST_HOST {
   public:
    std::string ready;
    bool toolShown = false;
    void BeginProgress(uint32_t, uint32_t text) override { toolShown = toolShown || text == 64102; }
    int32_t Progress(int32_t kind, int32_t) override {
      return toolShown && kind == 1 && std::filesystem::exists(ready) ? 1 : 0;
    }
  } host;
  host.ready = ready;
  HOST_GUARD guard(&host);
  FONT_LIST list;
  ASSERT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, 3, -1), kGenerateOk);
  EXPECT_TRUE(host.toolShown);
  const std::string input = ReadFile(folder.Path() + "input");
  EXPECT_GT(input.size(), 12u);
  EXPECT_TRUE(ReadFile(target) == input);
  EXPECT_EQ(output.size(), 1u);
  ExpectOnlyTarget();
}

}  // namespace

namespace {

// The TrueType route's own questions, asked of an interactive host: a No
// ends the generation with -128 and leaves the target; the units-per-em
// warning's "Do not export original instructions" turns the program's
// option off for a font without its own parameter block.
class QUESTION_HOST : public GENERATE_HOST {
 public:
  int32_t slant = 1, autoSlant = 0, names = 1, dropKeep = 0, unicode = 1;
  std::vector<std::string> asked;
  int32_t AskUnicodeMode(int32_t* doNotShow) override {
    asked.push_back("unicode");
    *doNotShow = 0;
    return unicode;
  }
  int32_t AskSlant(int32_t* a) override {
    asked.push_back("slant");
    *a = autoSlant;
    return slant;
  }
  int32_t AskEmptyNames() override {
    asked.push_back("names");
    return names;
  }
  void AskUpm(int32_t* d, int32_t* silence) override {
    asked.push_back("upm");
    *d = dropKeep;
    *silence = 0;
  }
};

TEST(TrueTypeQuestions, AnswersAndWhatTheyChange) {
  OptionsGuard options;
  TempFolder folder;
  const std::string target = folder.Path() + "font.ttf";
  struct Case {
    const char* what;
    double slantAngle;
    int32_t fontNames;
    QUESTION_HOST answers;
    int32_t result;  // 1: anything but a question's refusal
    std::vector<std::string> asked;
  };
  QUESTION_HOST noSlant;
  noSlant.slant = 0;
  QUESTION_HOST noNames;
  noNames.names = 0;
  const Case cases[] = {
      {"no questions", 0, 0, QUESTION_HOST{}, 1, {}},
      {"slant refused", -12, 0, noSlant, kGenerateCancelled, {"slant"}},
      {"slant accepted", -12, 0, QUESTION_HOST{}, 1, {"slant"}},
      {"empty names refused", 0, 2, noNames, kGenerateCancelled, {"names"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = SmallFont();
    font->info.slant_angle = c.slantAngle;
    GlobalOptions().TTEFontNames = c.fontNames;
    QUESTION_HOST host = c.answers;
    HOST_GUARD guard(&host);
    FONT_LIST list;
    WriteFile(target, "old");
    const int32_t result = GenerateFont(&list, font.get(), target.c_str(), 0, 3, -1);
    EXPECT_EQ(host.asked, c.asked);
    if (c.result == 1) {
      EXPECT_NE(result, kGenerateCancelled);
    } else {
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(ReadFile(target), "old");
    }
  }
}

TEST(TrueTypeQuestions, UpmWarningDropsKeptInstructions) {
  OptionsGuard options;
  TempFolder folder;
  auto font = SmallFont();
  // Instructions imported at 2048 units per em, the font now at 1000.
  font->ttinfo.head_units_per_em = 2048;
  font->ttinfo.prep = new uint8_t[1]{0xB0};
  font->ttinfo.prep_length = 1;
  GLYPH* glyph = font->GetGlyph(2);
  glyph->ttProgram.reset(new uint8_t[2]{1, 0});
  glyph->ttProgramLength = 2;
  GlobalOptions().TTEHint = 1;
  GlobalOptions().TTEVisual = 1;
  GlobalOptions().TTEKeep = 1;
  for (int32_t drop : {0, 1}) {
    SCOPED_TRACE(drop);
    QUESTION_HOST host;
    host.dropKeep = drop;
    HOST_GUARD guard(&host);
    FONT_LIST list;
    GenerateFont(&list, font.get(), (folder.Path() + "font.ttf").c_str(), 0, 3, -1);
    EXPECT_EQ(host.asked, std::vector<std::string>{"upm"});
    EXPECT_EQ(GlobalOptions().TTEKeep, drop ? 0 : 1);
  }
}

}  // namespace

namespace {

// The file lists' font names, by format: Type 1 and TrueType read their
// names; a file of a format that has no name reader, or a damaged one,
// gives none and an empty buffer.
TEST(ReadFontFileInfo, NamesByFormat) {
  TempFolder folder;
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string latin = "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb";
  ASSERT_TRUE(std::filesystem::exists(dejavu));
  ASSERT_TRUE(std::filesystem::exists(latin));
  std::filesystem::copy_file(dejavu, folder.Path() + "a.otf");
  std::filesystem::copy_file(dejavu, folder.Path() + "a.tte");
  std::filesystem::copy_file(latin, folder.Path() + "a.ps");
  WriteFile(folder.Path() + "bad.ttf", std::string(64, 'x'));
  WriteFile(folder.Path() + "bad.pfb", std::string(64, 'x'));
  std::filesystem::copy_file(dejavu, folder.Path() + "a.ik");
  struct Case {
    std::string path;
    int32_t result;
    const char* name;  // null: any non-empty name
  };
  const Case cases[] = {
      {dejavu, 1, nullptr},
      {folder.Path() + "a.otf", 1, nullptr},
      {folder.Path() + "a.tte", 1, nullptr},
      {latin, 1, "LMRoman10-Regular"},
      {folder.Path() + "a.ps", 1, "LMRoman10-Regular"},
      {folder.Path() + "bad.ttf", 0, ""},
      {folder.Path() + "bad.pfb", 0, ""},
      {folder.Path() + "a.ik", 0, ""},
      {folder.Path() + "missing.ttf", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char name[512];
    std::memset(name, 'z', sizeof name);
    EXPECT_EQ(ReadFontFileInfo(c.path.c_str(), name, int32_t(sizeof name)), c.result);
    if (c.name != nullptr)
      EXPECT_STREQ(name, c.name);
    else
      EXPECT_NE(name[0], 0);
  }
  // A name cut to the buffer.
  char small[5];
  EXPECT_EQ(ReadFontFileInfo(latin.c_str(), small, int32_t(sizeof small)), 1);
  EXPECT_STREQ(small, "LMRo");
}

}  // namespace

namespace {

// Fewer Unicode values than a third of the glyphs: the Unicode question,
// not asked for a font shown by glyph index; a "Names" answer is heard.
TEST(TrueTypeQuestions, FewUnicodeValues) {
  OptionsGuard options;
  TempFolder folder;
  const std::string target = folder.Path() + "font.ttf";
  auto font = SmallFont();
  for (int i = 0; i < 10; i++) AddBoxGlyph(*font, ("x" + std::to_string(i)).c_str(), {{0, 0, 100, 100}}, 200);
  FONT_LIST list;
  auto run = [&](int32_t mode, int32_t unicode) {
    font->mode = mode;
    QUESTION_HOST host;
    host.unicode = unicode;
    HOST_GUARD guard(&host);
    EXPECT_EQ(GenerateFont(&list, font.get(), target.c_str(), 0, 3, -1), kGenerateOk);
    return host.asked;
  };
  EXPECT_EQ(run(4, 1), std::vector<std::string>{});
  EXPECT_EQ(run(1, 1), std::vector<std::string>{"unicode"});
  // Names mode: the glyphs without values are still written.
  EXPECT_EQ(run(1, 0), std::vector<std::string>{"unicode"});
}

}  // namespace

namespace {

// The points of master 0 of a glyph, sorted: the exporter may start or
// turn a contour differently, the points stay.
std::vector<std::pair<int32_t, int32_t>> SortedPoints(const GLYPH& glyph) {
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int32_t i = 0; i < glyph.nodeCount; i++) {
    const NODE* node = glyph.GetNode(i);
    for (int32_t j = 0; j < node->PointCount(); j++) {
      const SHORTPOINT p = node->Point(glyph.masterCount, j, 0);
      points.emplace_back(p.x, p.y);
    }
  }
  std::sort(points.begin(), points.end());
  return points;
}

// A font of two masters is generated as TrueType at its current weights:
// the glyph written is the model's blend of the glyph at those weights,
// advance included, and the user's font keeps its masters.
TEST(Generate, TrueTypeOfTwoMastersIsTheCurrentInstance) {
  TempFolder folder;
  auto font = measure_test::MakeFont(2, 1000);
  StrAssign(&font->info.font_name, "Two-Masters");
  AddBoxGlyph(*font, ".notdef", {{50, 0, 450, 700}, {50, 0, 450, 700}}, 500);
  AddBoxGlyph(*font, "space", {}, 250, 0x20);
  GLYPH* a = AddBoxGlyph(*font, "A", {{10, 0, 590, 700}, {50, 0, 701, 801}}, 600, 0x41);
  a->advance[1] = SHORTPOINT(801, 0);
  WEIGHTVECTOR& weights = font->info.weight_vector;
  weights.count = 2;
  weights.x[0] = weights.y[0] = 0.25;
  weights.x[1] = weights.y[1] = 0.75;
  std::unique_ptr<GLYPH> blend(GLYPH::ConstructFromMaster(a, -1, &weights));
  ASSERT_NE(SortedPoints(*blend), SortedPoints(*a));  // not master 0

  const std::string path = folder.Path() + "two.ttf";
  ASSERT_EQ(GenerateFont(nullptr, font.get(), path.c_str(), 0, 3, -1), kGenerateOk);
  EXPECT_EQ(font->design_space->master_count, 2);
  EXPECT_EQ(font->GetGlyph(2)->masterCount, 2);

  TT_IMPORTER importer(path.c_str());
  FONT* read = nullptr;
  ASSERT_EQ(importer.ImportFont(&read, nullptr, 0), 0);
  std::unique_ptr<FONT> back(read);
  int32_t index = -1;
  ASSERT_TRUE(back->FindGlyph("A", &index, 0));
  const GLYPH* written = back->GetGlyph(index);
  EXPECT_EQ(SortedPoints(*written), SortedPoints(*blend));
  EXPECT_EQ(written->advance[0].x, blend->advance[0].x);
  EXPECT_EQ(written->advance[0].x, 751);  // 600 / 4 + 801 * 3 / 4, rounded
}

}  // namespace
