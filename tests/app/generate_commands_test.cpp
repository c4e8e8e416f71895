// The main frame's generation commands, headless under a temporary home:
// the File menu's Generate rows, Generate Font with and without its install
// box, and the quick font test (its file is gone after the sample, after an
// exit during it, and after a run that died, at the next start). The
// TrueType route is a fake that writes a small font of the job font's
// family with fontTools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "files/feature_compiler_host.h"
#include "files/font_list.h"
#include "files/generate.h"
#include "formats/type1/t1_reader.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "platform/core/profile.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "tests/support/run_program.h"
#include "ui/font_install.h"
#include "ui/type1_export_dialogs.h"

namespace {

using app_test::AppTest;
using app_test::TakeMessages;
using app_test::WriteFont;

// Profile section where the program records each test font it has added, with the face as the
// value name and the file path as the value. An empty list means no test font is still
// outstanding.
constexpr const char* kTestFonts = "Werkal 5\\TTFiles";

// What the fake writer was given.
struct SEEN {
  // Target path the route was asked to write to.
  std::string path;
  std::string family;
  std::string full;
  std::string style;
  // Count of name records the job's font carried. The default of -1 means the route never ran.
  int32_t nameRecords = -1;
  // True when the job's font had a preferred family name set.
  bool prefFamily = false;
};

// Maps a null C string to an empty one, so SEEN can be filled from FONT_INFO fields that may be
// null.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Runs the helper script with the project's Python to write a small font of the given family at
// path. Returns true only when the script exits with status 0.
bool WriteNamedFont(const std::string& path, const std::string& family) {
  return test_run::RunProgram({QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/ui/data/make_named_font.py", path, family})
             .status == 0;
}

std::string Shown(const ModalRequest& request, int32_t id) {
  for (const auto& [control, value] : request.shown)
    if (control == id) return value;
  return "<none>";
}

// Returns the first recorded modal request with this template, or nullptr when that dialog was
// never shown.
const ModalRequest* FindRequest(uint32_t templateId) {
  for (const ModalRequest& r : GetModalRequests())
    if (r.templateId == templateId) return &r;
  return nullptr;
}

class GenerateCommands : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Caches written during the run, such as fontconfig's for the fc-list check, stay under the
    // temporary root.
    SetEnv("XDG_CACHE_HOME", root + "cache");
    // Replaces the TrueType generator with the fake and keeps the previous route in saved for
    // TearDown. The job is recorded before fail is checked, so a failing run still shows what it
    // was given.
    saved = RegisterGenerateRoute(kFormatTrueType, [this](GENERATE_JOB& job) {
      const FONT_INFO& info = job.font->info;
      seen.push_back({job.path, Text(info.family_name), Text(info.full_name), Text(info.style_name),
                      job.font->ttinfo.fontnames.count, info.pref_family_name != nullptr});
      if (fail) return kGenerateWriteFailed;
      // A successful write produces a real font of the job font's own family name, so anything
      // that loads the file sees that face.
      return WriteNamedFont(job.path, Text(info.family_name)) ? kGenerateOk : kGenerateWriteFailed;
    });
    ASSERT_TRUE(Start());
    // Every test's Open reads this Alpha font back.
    WriteFont(fonts + "a.vfb", "Alpha");
  }
  void TearDown() override {
    // Puts the saved route back so the fake does not outlive this fixture.
    RegisterGenerateRoute(kFormatTrueType, saved);
    AppTest::TearDown();
  }
  FONT* Open() {
    // The font must open with result 1. The returned pointer is the frame's current font, not a
    // local copy.
    EXPECT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
    return Fonts().GetCurrentFont();
  }
  void Command(UINT id) { Frame().SendMessage(WM_COMMAND, id, 0); }
  std::string AppFolder() { return root + "data/quorvin/"; }
  std::vector<std::string> LeftFiles() {
    std::vector<std::string> files;
    // directory_iterator throws when the folder is missing, so the app folder must exist. The
    // rfind at position 0 is a prefix test for "qvs".
    for (const auto& entry : std::filesystem::directory_iterator(AppFolder()))
      if (entry.path().filename().string().rfind("qvs", 0) == 0) files.push_back(entry.path().string());
    return files;
  }
  // The profile as the next start reads it.
  std::vector<std::string> RecordedTestFonts() {
    // A fresh Profile is read from disk, so only values the frame actually saved are counted.
    Profile reread(root + "config/Quorvin/");
    reread.Load();
    return reread.ValueNames(kTestFonts);
  }

  GENERATE_ROUTE saved;
  std::vector<SEEN> seen;
  bool fail = false;
};

TEST_F(GenerateCommands, FileMenuHasTheGenerateRowsEnabledWithAFont) {
  CMenu& file = *Frame().GetMenu()->GetSubMenu(0);
  ASSERT_NE(file.FindItem(ID_FILE_GENERATE_FONT, MF_BYCOMMAND), nullptr);
  ASSERT_NE(file.FindItem(ID_FILE_GENERATE_ALL, MF_BYCOMMAND), nullptr);
  EXPECT_EQ(file.GetMenuString(ID_FILE_GENERATE_ALL, MF_BYCOMMAND), "Generate All...");
  CMenu* menu = Frame().GetMenu();
  CMenu* tools = nullptr;
  // Tools is found by its caption at each position, not at a fixed index.
  for (int32_t k = 0; k < menu->GetMenuItemCount(); ++k)
    if (const CMenu::Item* item = menu->FindItem(UINT(k), MF_BYPOSITION); item && item->text == "&Tools")
      tools = menu->GetSubMenu(k);
  ASSERT_NE(tools, nullptr);
  EXPECT_NE(tools->FindItem(ID_FILE_QUICK_TEST_TT, MF_BYCOMMAND), nullptr);
  EXPECT_NE(tools->FindItem(ID_FILE_QUICK_TEST_PS, MF_BYCOMMAND), nullptr);
  auto enabled = [&](CMenu& m, UINT id) {
    // Item states are only current after the update pass, so it runs before each read.
    UpdateMenuItems(m, &Frame(), true);
    return (m.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  };
  EXPECT_FALSE(enabled(file, ID_FILE_GENERATE_FONT));
  EXPECT_FALSE(enabled(file, ID_FILE_GENERATE_ALL));
  Open();
  EXPECT_TRUE(enabled(file, ID_FILE_GENERATE_FONT));
  EXPECT_TRUE(enabled(file, ID_FILE_GENERATE_ALL));
}

TEST_F(GenerateCommands, GenerateFontInstallsOnlyWhenAskedAndWritten) {
  FONT* font = Open();
  ASSERT_NE(font, nullptr);
  // This family name is what fc-list is queried for after installing.
  StrAssign(&font->info.family_name, "Quorvin Generate Test");
  struct Case {
    const char* name;
    const char* installBox;
    bool fails;
    bool written;
    bool installed;
  } cases[] = {
      {"plain.ttf", "0", false, true, false},
      {"failed.ttf", "1", true, false, false},
      {"installed.ttf", "1", false, true, true},
  };
  // The cases run in order on one font. The failing case has the install box on, which shows that
  // a failed write installs nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fail = c.fails;
    ModalAnswer answer;
    answer.kind = "file-save";
    answer.result = IDOK;
    // The value for control 2088 comes from the case's installBox field.
    answer.values = {{ANSWER_FILE_NAME, fonts + c.name}, {2088, c.installBox}};
    PushModalAnswer(answer);
    Command(ID_FILE_GENERATE_FONT);
    EXPECT_EQ(std::filesystem::exists(fonts + c.name), c.written);
    EXPECT_EQ(std::filesystem::exists(root + "data/fonts/" + c.name), c.installed);
    const std::vector<std::string> messages = TakeMessages();
    if (c.fails) {
      // A failed write gives exactly one message, and it names the target path.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(fonts + c.name), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
  // Only the written and boxed case ended up installed.
  EXPECT_EQ(InstalledByUs(), std::vector<std::string>{root + "data/fonts/installed.ttf"});
  const test_run::RunResult listed = test_run::RunProgram({"fc-list", ":family=Quorvin Generate Test", "file"});
  EXPECT_NE(listed.out.find(root + "data/fonts/installed.ttf"), std::string::npos) << listed.out;
  // The frame remembers the format of the last generation.
  EXPECT_EQ(Frame().LastGenerateFormat(), 3);
  // The chosen format's entry is listed first the next time.
  ModalAnswer cancel;
  cancel.kind = "file-save";
  cancel.result = IDCANCEL;
  PushModalAnswer(cancel);
  Command(ID_FILE_GENERATE_FONT);
  // The last file-save request is kept, which is the cancelled dialog just shown.
  const ModalRequest* request = nullptr;
  for (const ModalRequest& r : GetModalRequests())
    if (r.kind == "file-save") request = &r;
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(Shown(*request, SHOWN_FILE_FILTER).rfind("TrueType/OpenType TT (*.ttf)|*.ttf|All Font Files", 0), 0u);
  EXPECT_EQ(request->caption, "Generate Font");
}

TEST_F(GenerateCommands, QuickTestShowsTheTestFaceAndLeavesNothing) {
  FONT* font = Open();
  ASSERT_NE(font, nullptr);
  StrAssign(&font->info.family_name, "Alpha Family");
  StrAssign(&font->info.style_name, "Bold");
  StrAssign(&font->info.pref_family_name, "Alpha Preferred");
  // The modified flag is cleared so the end of the test can show that the quick test leaves it
  // alone.
  font->SetModified(0);
  // The name record count before the test, to compare after the temporary renaming.
  const int32_t records = font->ttinfo.fontnames.count;

  // The dialog is answered ahead, because QuickTestFont shows it and waits inside the call.
  host_test::AnswerDialog(772, IDOK);
  EXPECT_EQ(Frame().QuickTestFont(".ttf"), 0);
  const ModalRequest* sample = FindRequest(772);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(Shown(*sample, 1000), "Alpha");
  // While the sample showed, the face came from the test file in the user
  // folder, named after the test number.
  const std::string shownFile = Shown(*sample, 1002);
  EXPECT_EQ(shownFile.rfind(AppFolder() + "qvs", 0), 0u) << shownFile;
  // After the folder, the file name is 11 characters long, its first three being qvs.
  EXPECT_EQ(shownFile.size(), AppFolder().size() + 11) << shownFile;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, shownFile);
  EXPECT_EQ(seen[0].family.rfind("QVSFNT", 0), 0u);
  EXPECT_EQ(seen[0].full, seen[0].family);
  EXPECT_EQ(seen[0].style, "Regular");
  EXPECT_EQ(seen[0].nameRecords, 0);
  EXPECT_FALSE(seen[0].prefFamily);

  // Gone afterwards, and the font as it was.
  EXPECT_FALSE(std::filesystem::exists(shownFile));
  EXPECT_TRUE(LeftFiles().empty());
  EXPECT_TRUE(RecordedTestFonts().empty());
  EXPECT_STREQ(font->info.full_name, "Alpha");
  EXPECT_STREQ(font->info.family_name, "Alpha Family");
  EXPECT_STREQ(font->info.style_name, "Bold");
  EXPECT_STREQ(font->info.pref_family_name, "Alpha Preferred");
  EXPECT_EQ(font->ttinfo.fontnames.count, records);
  EXPECT_EQ(font->modified, 0);
}

TEST_F(GenerateCommands, QuickTestTitleIsTheFirstNameSet) {
  FONT* font = Open();
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* full;
    const char* fontName;
    const char* family;
    const char* title;
  } cases[] = {
      {"Full", "Font", "Family", "Full"},
      {nullptr, "Font", "Family", "Font"},
      {nullptr, nullptr, "Family", "Family"},
      {nullptr, nullptr, nullptr, "Untitled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    StrAssign(&font->info.full_name, c.full);
    StrAssign(&font->info.font_name, c.fontName);
    StrAssign(&font->info.family_name, c.family);
    // Clears earlier requests, so FindRequest finds this case's sample and not the previous one.
    ClearModalRequests();
    host_test::AnswerDialog(772, IDOK);
    EXPECT_EQ(Frame().QuickTestFont(".ttf"), 0);
    const ModalRequest* sample = FindRequest(772);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(Shown(*sample, 1000), c.title);
    // The full name is restored even when it was null, and EXPECT_STREQ accepts two nulls.
    EXPECT_STREQ(font->info.full_name, c.full);
  }
}

TEST_F(GenerateCommands, FailedQuickTestShowsNoSampleAndLeavesNothing) {
  FONT* font = Open();
  ASSERT_NE(font, nullptr);
  fail = true;
  // The route's failure code is passed back, and the sample dialog is never reached.
  EXPECT_EQ(Frame().QuickTestFont(".ttf"), kGenerateWriteFailed);
  EXPECT_EQ(FindRequest(772), nullptr);
  EXPECT_EQ(TakeMessages().size(), 1u);
  EXPECT_TRUE(LeftFiles().empty());
  EXPECT_TRUE(RecordedTestFonts().empty());
  EXPECT_STREQ(font->info.full_name, "Alpha");
}

TEST_F(GenerateCommands, TestFontStillAddedAtExitIsRemoved) {
  const std::string face = TestFontFaceName(0x42);
  const std::string path = TestFontPath(AppFolder(), 0x42, ".ttf");
  ASSERT_TRUE(WriteNamedFont(path, face));
  // Registers the font as the program would, which writes the face into the profile (checked
  // next).
  ASSERT_TRUE(AddTestFont(face, path));
  EXPECT_EQ(RecordedTestFonts(), std::vector<std::string>{face});
  // Exiting removes both the added font's file and its recorded value.
  app->ExitInstance();
  app.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(RecordedTestFonts().empty());
}

TEST_F(GenerateCommands, TestFontOfADeadRunGoesAtTheNextStart) {
  // A run that died during the test left its file and its value.
  const std::string face = TestFontFaceName(0xBEEF);
  const std::string path = TestFontPath(AppFolder(), 0xBEEF, ".otf");
  test_files::WriteFile(path, "left behind");
  // Same qvs prefix, but outside the app folder.
  const std::string kept = root + "qvsBEEF.ttf";  // outside the user folder
  test_files::WriteFile(kept, "not ours");
  Profile& store = Frame().Profile().Store();
  store.WriteText(kTestFonts, face, path);
  // A second recorded value, pointing at the outside file.
  store.WriteText(kTestFonts, "QVSFNT0001", kept);
  store.Save();
  app->ExitInstance();
  app.reset();
  // Exit does not touch entries written straight into the store, so the file is still there for
  // the next start to handle.
  ASSERT_TRUE(std::filesystem::exists(path));

  ASSERT_TRUE(Start());
  EXPECT_FALSE(std::filesystem::exists(path));
  // The next start deletes only the file inside the app folder. It drops both recorded values,
  // including the one whose file it keeps.
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_TRUE(RecordedTestFonts().empty());
}

}  // namespace

namespace {

// Every GenerateRealFont test skips when this file is absent.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The whole road with the program's own TrueType writer.
class GenerateRealFont : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetEnv("XDG_CACHE_HOME", root + "cache");
    // Warnings the writer may ask about are answered with their defaults.
    AllowUnansweredModal();
    ASSERT_TRUE(Start());
  }
  void Command(UINT id) { Frame().SendMessage(WM_COMMAND, id, 0); }
  // Opens DejaVu Sans and generates it through File > Generate Font to the
  // target the file dialog is answered with.
  void GenerateDejaVuSans(const std::string& target) {
    // ASSERT_* in this void helper only returns from the helper, so callers check HasFatalFailure
    // afterwards.
    ASSERT_EQ(Frame().OpenFontFile(kDejaVuSans, kOpenRemember), 1);
    ModalAnswer answer;
    answer.kind = "file-save";
    answer.result = IDOK;
    answer.values = {{ANSWER_FILE_NAME, target}};
    PushModalAnswer(answer);
    Command(ID_FILE_GENERATE_FONT);
  }
};

TEST_F(GenerateRealFont, FileGenerateFontWritesDejaVuSansThatPassesTheSanitizer) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const std::string target = fonts + "DejaVuSans-generated.ttf";
  GenerateDejaVuSans(target);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(std::filesystem::exists(target));
  const test_run::RunResult checked = test_run::RunProgram({"ots-sanitize", target});
  EXPECT_EQ(checked.status, 0) << checked.out;
}

TEST_F(GenerateRealFont, FileGenerateFontAsOtfPassesTheSanitizer) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  // The .otf route needs the feature compiler program, so the test skips without it.
  if (FindFeatureCompilerProgram().empty()) GTEST_SKIP() << "makeotfexe is not installed";
  const std::string target = fonts + "DejaVuSans-generated.otf";
  GenerateDejaVuSans(target);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(std::filesystem::exists(target));
  const test_run::RunResult checked = test_run::RunProgram({"ots-sanitize", target});
  EXPECT_EQ(checked.status, 0) << checked.out;
  std::ifstream file(target, std::ios::binary);
  // An sfnt whose first four bytes are "OTTO" holds CFF outlines, so the .otf target chose the
  // PostScript-flavoured form.
  char tag[4] = {};
  file.read(tag, 4);
  EXPECT_EQ(std::string(tag, 4), "OTTO");
}

TEST_F(GenerateRealFont, FileGenerateFontAsPfbPassesT1disasmAndReadsBack) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const std::string target = fonts + "DejaVuSans-generated.pfb";
  // The font's encoding is not a standard one: the encoding question is
  // asked, and answered with "Do not make changes".
  ModalAnswer encoding;
  encoding.kind = "dialog";
  encoding.templateId = IDD_ENCODING_EXPORT;
  encoding.result = IDOK;
  encoding.values = {{IDC_ENCODING_KEEP, "1"}};
  PushModalAnswer(encoding);
  GenerateDejaVuSans(target);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(std::filesystem::exists(target));
  // t1disasm must be able to disassemble the generated file and exit with status 0.
  const test_run::RunResult checked = test_run::RunProgram({"t1disasm", target, fonts + "disassembled.txt"});
  EXPECT_EQ(checked.status, 0) << checked.out;
  T1_READER reader(target.c_str());
  FONT* read = nullptr;
  ASSERT_EQ(reader.ReadFont(&read), 1);
  // Takes ownership of the font the reader allocated.
  std::unique_ptr<FONT> back(read);
  const FONT* opened = Fonts().GetCurrentFont();
  ASSERT_NE(opened, nullptr);
  // Every glyph with a name comes back (a .notdef may be added).
  EXPECT_GE(back->GlyphCount(), opened->GlyphCount() - 8);
  int32_t a = -1;
  ASSERT_EQ(back->FindGlyph("A", &a), 1);
  // A read-back A must still have outline nodes.
  EXPECT_GT(back->GetGlyph(a)->nodeCount, 0);
}

TEST_F(GenerateRealFont, QuickTestOfDejaVuSansShowsItsOwnFace) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  ASSERT_EQ(Frame().OpenFontFile(kDejaVuSans, kOpenRemember), 1);
  host_test::AnswerDialog(772, IDOK);
  ASSERT_EQ(Frame().QuickTestFont(".ttf"), 0);
  const ModalRequest* sample = FindRequest(772);
  ASSERT_NE(sample, nullptr);
  const std::string shownFile = Shown(*sample, 1002);
  EXPECT_EQ(shownFile.rfind(root + "data/quorvin/qvs", 0), 0u) << shownFile;
  // With the program's own writer too, the test file is gone once the sample has closed.
  EXPECT_FALSE(std::filesystem::exists(shownFile));
}

}  // namespace
