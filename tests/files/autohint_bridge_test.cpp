// The bridge's installation: the helper script found among the data files,
// and psautohint as the TrueType import's engine 1.
#include "files/autohint_bridge.h"

#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/truetype/tt_import.h"
#include "formats/type1/t1_autohint.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "platform/core/child_process.h"
#include "tests/files/data_test_support.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"

namespace {

// The program's own copy of the helper, read straight from the source tree; the first test copies
// its text into a program folder and the second points the settings at it.
const std::string kScript = QUORVIN_SOURCE_DIR "/data/helpers/psautohint_bridge.py";

// Keeps the bridge settings from construction and on destruction restores them and clears the
// TrueType autohinter factory, so what InstallAutohintBridge sets up does not carry into later
// tests.
class SettingsGuard {
 public:
  SettingsGuard() : saved_(AutohintBridgeSettings()) {}
  ~SettingsGuard() {
    SetAutohintBridgeSettings(saved_);
    SetTrueTypeAutohinterFactory(nullptr);
  }

 private:
  AUTOHINT_BRIDGE_SETTINGS saved_;
};

// Builds one string per glyph: the name, then each hint in sets 1 and 2 as "set:position,width". A
// null glyph gives an empty line, so comparing the vectors compares hints glyph by glyph in order.
std::vector<std::string> AllHints(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* g = font.glyphs->data[i];
    std::string line = g != nullptr && g->name != nullptr ? g->name : "";
    if (g != nullptr && g->hints != nullptr)
      for (int32_t d = 1; d <= 2; d++)
        for (int32_t k = 0; k < g->hints->Hints(d)->count; k++) {
          const SHINT& s = g->hints->Hints(d)->data[k];
          line += " " + std::to_string(d) + ":" + std::to_string(s.position) + "," + std::to_string(s.width);
        }
    out.push_back(line);
  }
  return out;
}

// Installation only counts a script found in a program folder: it returns 0 with an empty script
// until one is present there, then returns 1 with that path.
TEST(InstallAutohintBridge, FindsTheScriptInTheProgramFoldersOnly) {
  SettingsGuard settings;
  OptionsGuard options;
  TempDataFolders folders;
  EXPECT_EQ(InstallAutohintBridge(), 0);
  EXPECT_EQ(AutohintBridgeSettings().script, "");
  // A script in the user's folders is never run.
  TempDataFolders::Write(folders.appUser, "helpers/psautohint_bridge.py", "import os\n");
  TempDataFolders::Write(folders.sharedUser, "helpers/psautohint_bridge.py", "import os\n");
  EXPECT_EQ(InstallAutohintBridge(), 0);
  EXPECT_EQ(AutohintBridgeSettings().script, "");
  const std::string path = TempDataFolders::Write(folders.appPC, "helpers/psautohint_bridge.py",
                                                  test_files::ReadFile(kScript));
  EXPECT_EQ(InstallAutohintBridge(), 1);
  EXPECT_EQ(AutohintBridgeSettings().script, path);
}

// A TrueType import that autohints with "AutohintingEngine" 1 gets
// psautohint's hints: those CAutoHint gives the imported glyphs itself.
TEST(InstallAutohintBridge, TrueTypeImportRunsPsautohintAsEngineOne) {
  // The test needs a real font on the machine and is skipped when the file reads as empty.
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (test_files::ReadFile(dejavu).empty()) GTEST_SKIP() << "no DejaVu Sans";
  test_files::TempFolder folder;
  const std::string small = folder.Path() + "small.ttf";
  {
    CHILD_PROCESS subset;
    // fontTools cuts the font down to the glyphs of a few letters so that the imports stay quick;
    // the child gets a fixed locale and PATH.
    ASSERT_EQ(subset.Start({QUORVIN_PYTHON, "-m", "fontTools.subset", dejavu, "--text=HOkaegx&",
                            "--output-file=" + small},
                           {"LC_ALL=C", "PATH=/usr/bin:/bin"}),
              0);
    // Waits for the child, then needs a normal exit with status 0 before the subset file is used.
    const int32_t status = subset.Finish(50000);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SettingsGuard settings;
  OptionsGuard options;
  InstallAutohintBridge();
  AUTOHINT_BRIDGE_SETTINGS s = AutohintBridgeSettings();
  // There are no temporary data folders here, so the script path is set by hand after installing.
  s.script = kScript;
  SetAutohintBridgeSettings(s);
  const uint32_t bits = TTI_DECOMPOSE | TTI_CONVERT | TTI_REVERSE;

  // Each call imports the subset anew with the given extra flag; the unique_ptr owns the imported
  // font.
  auto import = [&](uint32_t extra) {
    FONT* raw = nullptr;
    TT_IMPORTER importer(small.c_str());
    EXPECT_EQ(importer.ImportFont(&raw, nullptr, bits | extra), 0);
    return std::unique_ptr<FONT>(raw);
  };
  // The option is read at import time, so switching it between the two calls selects the engine
  // for each import.
  options->AutohintingEngine = 1;
  auto byImport = import(TTI_AUTOHINT);
  options->AutohintingEngine = 0;
  auto byOwnEngine = import(TTI_AUTOHINT);

  // The reference is the same import without autohinting, hinted afterwards by CAutoHint with
  // argument 1 on every glyph that has nodes.
  auto expected = import(0);
  expected->MeasureZones();
  CAutoHint hinter(1, expected.get());
  for (int32_t i = 0; i < expected->GlyphCount(); i++)
    if (GLYPH* g = expected->glyphs->data[i]; g != nullptr && g->nodeCount > 0) hinter.Run(0, g);
  // An empty HelperFailure means the helper ran without reporting a failure, so the hints being
  // compared really came from it.
  EXPECT_EQ(hinter.HelperFailure(), "");
  ASSERT_NE(byImport, nullptr);
  EXPECT_EQ(AllHints(*byImport), AllHints(*expected));
  // This guards the comparison above: if both engines gave the same hints, equality with the
  // reference would prove nothing.
  EXPECT_NE(AllHints(*byImport), AllHints(*byOwnEngine));
}

}  // namespace
