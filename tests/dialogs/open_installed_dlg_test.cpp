// The Open Installed Font dialog: which files it lists and how, its sorting
// and the path it hands back; and the list beside fc-list's.
#include "dialogs/open_installed_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/app_fonts.h"
#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"

namespace {

namespace fs = std::filesystem;

class InstalledFonts : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The process id in the folder name keeps parallel runs from sharing files.
    dir = fs::temp_directory_path() / ("qv_installed_" + std::to_string(::getpid()));
    // "folder.ttf" is a directory with a font extension, to check that only regular files are
    // listed.
    fs::create_directories(dir / "folder.ttf");
    Write("Small.ttf", 100);
    Write("Book.otf", 3000);
    Write("Old.pfb", 2048);
    Write("Urw.t1", 5000);
    Write("Web.woff", 5000);
  }
  void TearDown() override {
    ClearModalRequests();
    fs::remove_all(dir);
    HostTest::TearDown();
  }
  // Writes the given number of 'x' bytes. The content is no font; only the size and the name
  // matter to the listing.
  void Write(const char* name, size_t bytes) { std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'x'); }
  std::string P(const char* name) { return (dir / name).string(); }
  std::vector<INSTALLED_FILE> Files() {
    // Seven entries, of which only the first three pass: the formats .ttf, .otf and .pfb, files
    // that exist, and regular files.
    return {{P("Small.ttf"), "Zeta Sans", "Regular", "TrueType"},
            {P("Book.otf"), "Alpha Serif", "Bold Italic", "CFF"},
            {P("Old.pfb"), "Mid Type", "Regular", "Type 1"},
            {P("Urw.t1"), "Urw", "Regular", "Type 1"},        // a format the program does not open
            {P("Web.woff"), "Web", "Regular", "TrueType"},    // likewise
            {P("Gone.ttf"), "Gone", "Regular", "TrueType"},   // no longer there
            {P("folder.ttf"), "Dir", "Regular", "TrueType"}};  // not a file
  }
  fs::path dir;
};

TEST_F(InstalledFonts, ListsReadableFilesOfTheOpenedFormats) {
  const std::vector<INSTALLED_FONT> fonts = ListInstalledFonts(Files());
  // Only Small.ttf, Book.otf and Old.pfb remain, in their input order.
  ASSERT_EQ(fonts.size(), 3u);
  struct Expected {
    const char* file;
    const char* name;
    int32_t type;
    const char* size;
  } expected[] = {{"Small.ttf", "Zeta Sans", 0, "0K"}, {"Book.otf", "Alpha Serif Bold Italic", 1, "2K"},
                  {"Old.pfb", "Mid Type", 2, "2K"}};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(expected[k].file);
    EXPECT_EQ(fonts[k].fileName, expected[k].file);
    EXPECT_EQ(fonts[k].path, P(expected[k].file));
    EXPECT_EQ(fonts[k].fontName, expected[k].name);
    EXPECT_EQ(fonts[k].type, expected[k].type);
    EXPECT_EQ(InstalledSizeText(fonts[k].size), expected[k].size);
  }
}

TEST_F(InstalledFonts, SortsByEachColumnAscending) {
  struct Case {
    int32_t column;
    std::vector<std::string> files;
  } cases[] = {{0, {"Small.ttf", "Book.otf", "Old.pfb"}},
               {1, {"Book.otf", "Old.pfb", "Small.ttf"}},
               {2, {"Book.otf", "Old.pfb", "Small.ttf"}},
               {3, {"Small.ttf", "Old.pfb", "Book.otf"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Each case sorts a fresh list, so one sort cannot affect the next.
    std::vector<INSTALLED_FONT> fonts = ListInstalledFonts(Files());
    SortInstalledFonts(fonts, c.column);
    std::vector<std::string> files;
    for (const INSTALLED_FONT& f : fonts) files.push_back(f.fileName);
    EXPECT_EQ(files, c.files);
  }
}

class SteppedInstalled : public COpenInstalledDlg {
 public:
  std::function<void(SteppedInstalled&)> steps;
  // The font list control, for reading rows and columns.
  CListCtrl* List() { return Control<CListCtrl>(kList); }

 protected:
  BOOL OnInitDialog() override {
    BOOL r = COpenInstalledDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

TEST_F(InstalledFonts, TheChosenRowGivesThePath) {
  // Runs once without a selection and once with row 2 selected.
  for (bool choose : {false, true}) {
    SCOPED_TRACE(choose);
    SteppedInstalled dialog;
    dialog.SetFiles(Files());
    dialog.steps = [&](SteppedInstalled& d) {
      ASSERT_EQ(d.List()->GetItemCount(), 3);
      // By font name at first.
      EXPECT_EQ(d.List()->GetItemText(0, 1), "Alpha Serif Bold Italic");
      EXPECT_EQ(d.List()->GetItemText(2, 3), "0K");
      d.SortBy(3);
      // After sorting by size, row 0 holds the smallest file.
      EXPECT_EQ(d.List()->GetItemText(0, 2), "Small.ttf");
      // Under the size sort, row 2 is Book.otf, the largest of the three.
      if (choose) d.SelectRow(2);
      // With no row chosen, the path field shows the text "Filename"; the dialog's path stays
      // empty after OK.
      EXPECT_EQ(d.GetDlgItem(COpenInstalledDlg::kPath)->GetWindowText(), choose ? P("Book.otf") : "Filename");
    };
    host_test::AnswerDialog(COpenInstalledDlg::kTemplate, IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.path, choose ? P("Book.otf") : "");
  }
}

// The sample pane follows the selected row: a font file is drawn, a file
// that is no font shows as not loaded.
TEST_F(InstalledFonts, ThePreviewFollowsTheSelection) {
  // The preview's FreeType setup brackets this test and is ended after the dialog closes.
  InitPreviewFreeType();
  // A system font file that must be installed for the drawn step to pass.
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  SteppedInstalled dialog;
  dialog.SetFiles({{P("Small.ttf"), "Zeta Sans", "Regular", "TrueType"}, {dejavu, "DejaVu Sans", "Book", "TrueType"}});
  dialog.steps = [&](SteppedInstalled& d) {
    ASSERT_EQ(d.List()->GetItemCount(), 2);
    CFontFilePreview& pane = d.Preview();
    EXPECT_TRUE(pane.GetSafeHwnd() != nullptr);
    // Nothing is drawn before a row is selected.
    EXPECT_EQ(pane.sampleBitmap, nullptr);
    struct Step {
      std::string path;
      bool drawn;
    } steps[] = {{dejavu, true}, {P("Small.ttf"), false}};
    for (const Step& step : steps) {
      int32_t row = 0;
      while (row < 2 && d.Fonts()[size_t(row)].path != step.path) ++row;
      d.SelectRow(row);
      EXPECT_EQ(pane.filePath, step.path);
      // Small.ttf holds only 'x' bytes, so it sets the path but draws no bitmap.
      EXPECT_EQ(pane.sampleBitmap != nullptr, step.drawn) << step.path;
    }
  };
  host_test::AnswerDialog(COpenInstalledDlg::kTemplate, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  DonePreviewFreeType();
}

// fontconfig's own list of the same configuration: every TrueType,
// OpenType and .pfb file it knows, and nothing else.
TEST_F(InstalledFonts, MatchesFcList) {
  // One font file path per line; stderr is discarded so it cannot mix into the list.
  FILE* pipe = ::popen("fc-list --format '%{file}\\n' 2>/dev/null", "r");
  // Without the tool there is nothing to compare against.
  if (pipe == nullptr) GTEST_SKIP() << "no fc-list";
  std::set<std::string> expected;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string path(line);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    const std::string ext = fs::path(path).extension().string();
    // Keeps the same three extensions ListInstalledFonts keeps in the tests above.
    if (ext == ".ttf" || ext == ".otf" || ext == ".pfb") expected.insert(path);
  }
  // Skips only when the tool failed and produced nothing; a failing exit after some output still
  // compares.
  if (::pclose(pipe) != 0 && expected.empty()) GTEST_SKIP() << "fc-list failed";
  std::set<std::string> listed;
  for (const INSTALLED_FONT& f : ListInstalledFonts(InstalledFontFiles())) {
    // A path listed twice fails here, even though the set would hide the duplicate.
    EXPECT_TRUE(listed.insert(f.path).second) << "twice: " << f.path;
  }
  // An empty expected set would make the equality below pass without checking anything.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(listed, expected);
}

}  // namespace
