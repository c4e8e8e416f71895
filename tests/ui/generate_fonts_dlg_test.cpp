// Generate Fonts, driven headless: the rows' names, the suffix, the numbered
// names an existing file asks for, the overwrite switch, the folder history,
// and a batch in which one font fails while the others are written. The
// dispatcher's TrueType route is a fake that writes the font's name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/font_list.h"
#include "files/generate.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "platform/core/profile.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "ui/generate_fonts_dlg.h"
#include "ui/last_folders.h"

namespace {

using test_files::ReadFile;
using test_files::WriteFile;

// The application key that SetUp passes to SetLastFolderProfile, so the folder histories this file
// reads and writes sit under it in the test profile.
constexpr const char* kKey = "Werkal 5";

// A font for the list: names as given (null leaves one unset), and a file
// path when `file` is set.
FONT* MakeFont(const char* full, const char* fontName, const char* family, const char* style,
               const char* file = nullptr) {
  // The font is returned as a raw pointer; each caller here either wraps it in a unique_ptr or
  // hands it to FONT_LIST::Add together with the same path.
  auto* font = new FONT;
  StrAssign(&font->info.full_name, full);
  StrAssign(&font->info.font_name, fontName);
  StrAssign(&font->info.family_name, family);
  StrAssign(&font->info.style_name, style);
  StrAssign(&font->file_name, file);
  return font;
}

// The messages (template 555) shown since the last call.
std::vector<std::string> TakeMessages() {
  // Only the value of control 1482 in requests for template 555 is kept; clearing the recorded
  // requests afterwards is what limits the next call to messages shown after this one.
  std::vector<std::string> texts;
  for (const ModalRequest& r : GetModalRequests())
    for (const auto& [id, value] : r.shown)
      if (r.templateId == 555 && id == 1482) texts.push_back(value);
  ClearModalRequests();
  return texts;
}

// The dialog with a row renamed before Start, as the user's label edit
// would.
class RenamingDlg : public CGenerateFontsDlg {
 public:
  using CGenerateFontsDlg::CGenerateFontsDlg;
  // Row index to new label; each is applied through a label edit once the base dialog has filled
  // the list.
  std::map<int32_t, std::string> renames;
  // Each row as "file name|display name", read from columns 0 and 1 before any rename is applied.
  std::vector<std::string> shownNames;

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CGenerateFontsDlg::OnInitDialog();
    auto* list = Control<CListCtrl>(kList);
    for (int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i)
      shownNames.push_back(list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1));
    // Every rename opens and ends a label edit on its row, as a user would, before the scripted
    // answer presses Start.
    for (const auto& [row, name] : renames) {
      list->EditLabel(row);
      list->EndLabelEdit(name.c_str());
    }
    return r;
  }
};

// Each test gets a fresh temporary folder with out/ as the target and config/ for the profile, and
// the fake TrueType writer records every path it is asked to write.
class GenerateFonts : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    out = folder.Path() + "out/";
    std::filesystem::create_directories(out);
    profile = std::make_unique<Profile>(folder.Path() + "config/");
    SetLastFolderProfile(profile.get(), kKey);
    // Settings() outlives a single dialog (the overwrite test relies on this), so it is reset to
    // defaults to keep one test's switches out of the next.
    CGenerateFontsDlg::Settings() = CGenerateFontsDlg::SETTINGS();
    // The fake writer: the font's full name, or a failure for "Fail".
    saved = RegisterGenerateRoute(kFormatTrueType, [this](GENERATE_JOB& job) {
      calls.push_back(job.path);
      // A font without a full name is treated as "", so the std::string below is never built from
      // a null pointer.
      const char* name = job.font->info.full_name != nullptr ? job.font->info.full_name : "";
      // The failure is returned before anything is written, so no file exists at job.path for the
      // failing font.
      if (std::string(name) == "Fail") return kGenerateWriteFailed;
      WriteFile(job.path, name);
      return kGenerateOk;
    });
  }
  void TearDown() override {
    RegisterGenerateRoute(kFormatTrueType, saved);
    SetLastFolderProfile(nullptr, std::string());
    ClearModalRequests();
    HostTest::TearDown();
  }
  // Runs the dialog with Start pressed and the folder typed in.
  void RunStart(CGenerateFontsDlg& dialog, const std::string& typedFolder,
                std::vector<std::pair<int32_t, std::string>> values = {}) {
    // The folder text goes first and the caller's values follow it, all applied before the
    // scripted IDOK presses Start.
    values.insert(values.begin(), {CGenerateFontsDlg::kFolder, typedFolder});
    host_test::AnswerDialog(CGenerateFontsDlg::kTemplate, IDOK, values);
    dialog.DoModal();
  }

  test_files::TempFolder folder;
  std::string out;
  std::unique_ptr<Profile> profile;
  FONT_LIST list;
  GENERATE_ROUTE saved;
  std::vector<std::string> calls;
};

// In the first case the file name is the full name cut at its space, "Sans"; with no full name the
// font name is kept whole, "Sans-Bold". A "Regular" style in any case is dropped from the display
// name. A file path wins over every name and gives its stem, with or without an extension.
TEST_F(GenerateFonts, DisplayAndFileNames) {
  struct Case {
    const char* full;
    const char* fontName;
    const char* family;
    const char* style;
    const char* file;
    const char* display;
    const char* fileName;
  } cases[] = {
      {"Sans Bold", "Sans-Bold", "Sans", "Bold", nullptr, "Sans Bold", "Sans"},
      {nullptr, "Sans-Bold", "Sans", "Bold", nullptr, "Sans-Bold", "Sans-Bold"},
      {nullptr, nullptr, "Sans", "Regular", nullptr, "Sans", "Sans"},
      {nullptr, nullptr, "Sans", "REGULAR", nullptr, "Sans", "Sans"},
      {nullptr, nullptr, "Sans", "Italic", nullptr, "Sans Italic", "Sans"},
      {nullptr, nullptr, "Sans", nullptr, nullptr, "Sans", "Sans"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "Unnamed", "Unnamed"},
      {"My(Font)", nullptr, nullptr, nullptr, nullptr, "My(Font)", "My"},
      {"A/B", nullptr, nullptr, nullptr, nullptr, "A/B", "A"},
      {"Sans Bold", nullptr, nullptr, nullptr, "/fonts/Kept Name.vfb", "Sans Bold", "Kept Name"},
      {"Sans Bold", nullptr, nullptr, nullptr, "/fonts/plain", "Sans Bold", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    std::unique_ptr<FONT> font(MakeFont(c.full, c.fontName, c.family, c.style, c.file));
    EXPECT_EQ(GenerateDisplayName(*font), c.display);
    EXPECT_EQ(GenerateFileName(*font), c.fileName);
  }
}

// "Taken" and "Taken 1" exist, so the next free number, 2, is used. "Full" through "Full 99" all
// exist, so numbering stops and kComposeAllTaken comes back. With overwrite on, the plain name is
// returned even when taken. Names or suffixes that would leave the folder, and empty names, give
// kComposeBadName.
TEST_F(GenerateFonts, ComposedPathsKeepExistingFilesAndStayInTheFolder) {
  WriteFile(out + "Taken.ttf", "keep");
  WriteFile(out + "Taken 1.ttf", "keep");
  WriteFile(out + "Full.ttf", "keep");
  for (int32_t k = 1; k <= 99; ++k) WriteFile(out + "Full " + std::to_string(k) + ".ttf", "keep");
  const std::string longName(5000, 'n');
  struct Case {
    std::string name;
    std::string suffix;
    bool overwrite;
    int32_t result;
    std::string path;
  } cases[] = {
      {"Free", "", false, kComposeOk, out + "Free.ttf"},
      {"Free", "-web", false, kComposeOk, out + "Free-web.ttf"},
      {"Taken", "", false, kComposeOk, out + "Taken 2.ttf"},
      {"Taken", "", true, kComposeOk, out + "Taken.ttf"},
      {"Full", "", false, kComposeAllTaken, ""},
      {"Full", "", true, kComposeOk, out + "Full.ttf"},
      {"../Up", "", false, kComposeBadName, ""},
      {"a/b", "", false, kComposeBadName, ""},
      {"a\\b", "", false, kComposeBadName, ""},
      {"Name", "/..", false, kComposeBadName, ""},
      {"", "", false, kComposeBadName, ""},
      {longName, "", false, kComposeOk, out + longName + ".ttf"},  // no length limit of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20) + c.suffix);
    // The path is only checked when kComposeOk is expected; the "unchanged" preset is never
    // compared.
    std::string path = "unchanged";
    EXPECT_EQ(ComposeGeneratePath(out, c.name, c.suffix, ".ttf", c.overwrite, &path), c.result);
    if (c.result == kComposeOk) EXPECT_EQ(path, c.path);
  }
}

// Both fonts have files with the stem "Same". The second gets a number placed after the suffix,
// "Same-x 1.ttf", although neither file was in the folder before Start. The third has no file and
// takes its full name up to the space.
TEST_F(GenerateFonts, SameNamesTakeNumbersAndTheSuffix) {
  list.Add(MakeFont("One", nullptr, nullptr, nullptr, "/a/Same.vfb"), "/a/Same.vfb");
  list.Add(MakeFont("Two", nullptr, nullptr, nullptr, "/b/Same.vfb"), "/b/Same.vfb");
  list.Add(MakeFont("Three Light", nullptr, nullptr, nullptr), nullptr);
  CGenerateFontsDlg::Settings().appendSuffix = 1;
  CGenerateFontsDlg::Settings().suffix = "-x";
  RenamingDlg dialog(list);
  RunStart(dialog, out);
  EXPECT_EQ(dialog.shownNames, (std::vector<std::string>{"Same|One", "Same|Two", "Three|Three Light"}));
  EXPECT_EQ(calls, (std::vector<std::string>{out + "Same-x.ttf", out + "Same-x 1.ttf", out + "Three-x.ttf"}));
  EXPECT_EQ(ReadFile(out + "Same-x.ttf"), "One");
  EXPECT_EQ(ReadFile(out + "Same-x 1.ttf"), "Two");
  EXPECT_TRUE(TakeMessages().empty());
}

// With the overwrite switch on, "Old.ttf" is replaced in place rather than numbered.
TEST_F(GenerateFonts, OverwriteSwitchWritesOverTheComposedPath) {
  list.Add(MakeFont("New", nullptr, nullptr, nullptr, "/a/Old.vfb"), "/a/Old.vfb");
  WriteFile(out + "Old.ttf", "before");
  {
    CGenerateFontsDlg dialog(list);
    RunStart(dialog, out, {{CGenerateFontsDlg::kOverwrite, "1"}});
  }
  EXPECT_EQ(ReadFile(out + "Old.ttf"), "New");
  EXPECT_FALSE(std::filesystem::exists(out + "Old 1.ttf"));
  // The switch lasts for the run: the next dialog starts with it set.
  EXPECT_EQ(CGenerateFontsDlg::Settings().overwrite, 1);
  // Switching overwrite off again makes the second run find "Old.ttf" taken (it now holds "New"),
  // so it writes "Old 1.ttf".
  CGenerateFontsDlg::Settings().overwrite = 0;
  {
    CGenerateFontsDlg dialog(list);
    RunStart(dialog, out);
  }
  EXPECT_EQ(ReadFile(out + "Old 1.ttf"), "New");
}

// Five rows: row 1 fails in the fake writer, row 2's stem "Full" has every number up to 99 taken,
// and row 4 is renamed to leave the folder. Rows 0 and 3 must still be written.
TEST_F(GenerateFonts, OneFailingFontIsReportedAndTheOthersAreWritten) {
  list.Add(MakeFont("Good", nullptr, nullptr, nullptr, "/a/Good.vfb"), "/a/Good.vfb");
  list.Add(MakeFont("Fail", nullptr, nullptr, nullptr, "/a/Fail.vfb"), "/a/Fail.vfb");
  list.Add(MakeFont("Also", nullptr, nullptr, nullptr, "/a/Full.vfb"), "/a/Full.vfb");
  list.Add(MakeFont("Last", nullptr, nullptr, nullptr, "/a/Last.vfb"), "/a/Last.vfb");
  list.Add(MakeFont("Renamed", nullptr, nullptr, nullptr, "/a/Renamed.vfb"), "/a/Renamed.vfb");
  WriteFile(out + "Full.ttf", "keep");
  for (int32_t k = 1; k <= 99; ++k) WriteFile(out + "Full " + std::to_string(k) + ".ttf", "keep");
  RenamingDlg dialog(list);
  dialog.renames[4] = "../Outside";
  RunStart(dialog, out);
  EXPECT_EQ(ReadFile(out + "Good.ttf"), "Good");
  EXPECT_EQ(ReadFile(out + "Last.ttf"), "Last");
  EXPECT_FALSE(std::filesystem::exists(out + "Fail.ttf"));
  // The last numbered file keeps its content, so the AllTaken row wrote nothing.
  EXPECT_EQ(ReadFile(out + "Full 99.ttf"), "keep");
  // "../Outside" from out/ would land in the temporary folder itself, which is where this checks.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "Outside.ttf"));
  // Outcomes has one entry per row, in list order, whether or not that row was written.
  ASSERT_EQ(dialog.Outcomes().size(), 5u);
  EXPECT_EQ(dialog.Outcomes()[1].result, kGenerateWriteFailed);
  EXPECT_EQ(dialog.Outcomes()[2].result, kComposeAllTaken);
  EXPECT_EQ(dialog.Outcomes()[4].result, kComposeBadName);
  // One message names the three fonts not written, and only those.
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Fail:"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Full:"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("../Outside:"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[0].find("Good:"), std::string::npos) << messages[0];
}

// Both rows start checked. Unchecking row 0 after the base init leaves only "B" for the writer.
TEST_F(GenerateFonts, UncheckedRowsAreNotGenerated) {
  list.Add(MakeFont("A", nullptr, nullptr, nullptr, "/a/A.vfb"), "/a/A.vfb");
  list.Add(MakeFont("B", nullptr, nullptr, nullptr, "/a/B.vfb"), "/a/B.vfb");
  class UncheckFirst : public CGenerateFontsDlg {
   public:
    using CGenerateFontsDlg::CGenerateFontsDlg;

   protected:
    BOOL OnInitDialog() override {
      BOOL r = CGenerateFontsDlg::OnInitDialog();
      Control<CListCtrl>(kList)->SetCheck(0, 0);
      return r;
    }
  } dialog(list);
  RunStart(dialog, out);
  EXPECT_EQ(calls, std::vector<std::string>{out + "B.ttf"});
}

// The history is seeded under GenerateAll1..3 with b, a folder that is never created, and a.
TEST_F(GenerateFonts, FolderHistoryNewestFirstAndOnlyExistingFolders) {
  list.Add(MakeFont("A", nullptr, nullptr, nullptr, "/a/A.vfb"), "/a/A.vfb");
  const std::string a = folder.Path() + "alpha/", b = folder.Path() + "beta/", gone = folder.Path() + "gone/";
  std::filesystem::create_directories(a);
  std::filesystem::create_directories(b);
  SetLastFolder(b, "GenerateAll1");
  SetLastFolder(gone, "GenerateAll2");
  SetLastFolder(a, "GenerateAll3");
  // Typed without its trailing slash: stored with one, at the top.
  {
    CGenerateFontsDlg dialog(list);
    // The trailing '/' is cut off the typed folder; the history must still store it with one.
    RunStart(dialog, out.substr(0, out.size() - 1));
  }
  EXPECT_EQ(calls, std::vector<std::string>{out + "A.ttf"});
  EXPECT_EQ(GetLastFolder("GenerateAll1"), out);
  // The box sorted what it read (the folder gone is not offered).
  EXPECT_EQ(GetLastFolder("GenerateAll2"), a);
  EXPECT_EQ(GetLastFolder("GenerateAll3"), b);
  EXPECT_EQ(GetLastFolder("GenerateAll4"), "");
  // The next dialog offers the newest folder as its folder text.
  {
    CGenerateFontsDlg dialog(list);
    // Cancel, so only what the dialog showed is checked, through the last recorded request.
    host_test::AnswerDialog(CGenerateFontsDlg::kTemplate, IDCANCEL);
    dialog.DoModal();
  }
  const std::vector<ModalRequest>& requests = GetModalRequests();
  ASSERT_FALSE(requests.empty());
  std::string shownFolder;
  for (const auto& [id, value] : requests.back().shown)
    if (id == CGenerateFontsDlg::kFolder) shownFolder = value;
  EXPECT_EQ(shownFolder, out);
}

// The single row is checked by default, so only the folder decides. Text padded with spaces around
// an existing folder enables Start; a missing folder or empty text does not.
TEST_F(GenerateFonts, StartNeedsACheckedRowAndAnExistingFolder) {
  list.Add(MakeFont("A", nullptr, nullptr, nullptr, "/a/A.vfb"), "/a/A.vfb");
  struct Case {
    std::string folder;
    bool enabled;
  } cases[] = {{out, true}, {"  " + out + "  ", true}, {folder.Path() + "missing/", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    class Probe : public CGenerateFontsDlg {
     public:
      using CGenerateFontsDlg::CGenerateFontsDlg;
      std::string typed;
      bool enabled = false;

     protected:
      BOOL OnInitDialog() override {
        BOOL r = CGenerateFontsDlg::OnInitDialog();
        Control<CComboBox>(kFolder)->SetWindowText(typed.c_str());
        // The change handler is called directly so the OK state is recomputed for the text just
        // set, before it is read.
        OnFolderChange();
        enabled = ::IsWindowEnabled(GetDlgItem(IDOK)->GetSafeHwnd());
        return r;
      }
    } dialog(list);
    dialog.typed = c.folder;
    // Every case is cancelled, so the writer must never have been called.
    host_test::AnswerDialog(CGenerateFontsDlg::kTemplate, IDCANCEL);
    dialog.DoModal();
    EXPECT_EQ(dialog.enabled, c.enabled);
  }
  EXPECT_TRUE(calls.empty());
}

}  // namespace
