// Save Metrics by extension and the metrics import command's flows, with
// the dialogs answered in advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/encoding_list.h"
#include "files/metrics_data.h"
#include "model/options/options.h"
#include "tests/support/options_guard.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "ui/msg_dialogs.h"
#include "views/metrics/metrics_commands.h"
#include "views/metrics/metrics_import_dlg.h"

using namespace host_test;

namespace {

// The shipped encodings, so that glyphs find their codes.
class MetricsCommands : public HostTest {
 protected:
  // Lives for the whole test around SetUp's change to the global options.
  OptionsGuard options;
  void SetUp() override {
    HostTest::SetUp();
    // Points the application path at the source data folder, where the shipped encodings are
    // scanned from.
    std::snprintf(GlobalOptions().ApplicationPathPC, 2048, "%s", QUORVIN_SOURCE_DIR "/data/");
    EncodingList().ScanDataFolders();
    InstallFontEncodingServices();
  }
  void TearDown() override {
    // Undone in reverse of SetUp, services first, so no later test sees encodings from this one.
    SetFontEncodingServices(nullptr);
    EncodingList().Clear();
    HostTest::TearDown();
  }
};

// Three glyphs, each 500 wide. The save test treats a font with one axis as having two masters.
std::unique_ptr<FONT> Font(int32_t axes) {
  auto font = std::make_unique<FONT>(1);
  for (const char* name : {"A", "V", "space"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name, 0);
    g->advance[0].x = 500;
    font->glyphs->Append(&g, 1);
  }
  // Appending glyphs directly bypasses the name index, so it is rebuilt before FindGlyph or
  // imports look names up.
  font->InvalidateNameIndex();
  for (int32_t a = 0; a < axes; a++) font->DefineAxis(a == 0 ? "Weight" : "Width");
  StrAssign(&font->info.font_name, "Sample");
  return font;
}

// Directory order is not fixed, so names are sorted to compare with the expected lists.
std::vector<std::string> Files(const test_files::TempFolder& folder) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) found.push_back(e.path().filename());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

TEST_F(MetricsCommands, SaveMetricsByExtension) {
  struct Case {
    const char* what;
    int32_t axes;
    const char* name;
    bool inf;
    int32_t format;
    std::vector<std::string> files;
  };
  // Return codes: 1 PFM, 2 AFM, 3 mmm, 0 unknown. The extension is matched regardless of case. The
  // INF file comes only with AFM and the flag, and mmm for one master writes nothing while still
  // returning 3.
  const Case cases[] = {
      {"AFM in capitals with the INF flag", 0, "Sample.AFM", true, 2, {"Sample.AFM", "Sample.inf"}},
      {"AFM without the INF flag", 0, "Sample.afm", false, 2, {"Sample.afm"}},
      {"PFM", 0, "Sample.pfm", true, 1, {"Sample.pfm"}},
      {"mmm for one master writes nothing", 0, "Sample.mmm", true, 3, {}},
      {"mmm for two masters, no INF", 1, "Sample.mmm", true, 3, {"Sample.mmm"}},
      {"an unknown extension writes nothing", 0, "Sample.txt", true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_files::TempFolder folder;
    auto font = Font(c.axes);
    // Starts at 5 so the check shows the call sets it: -1 when nothing is written, 0 otherwise.
    int32_t written = 5;
    EXPECT_EQ(SaveMetricsFile(*font, folder.Path() + c.name, 0, nullptr, c.inf, &written), c.format);
    EXPECT_EQ(written, c.files.empty() ? -1 : 0);
    EXPECT_EQ(Files(folder), c.files);
  }
}

// Import: the report in the dialog, the chosen flags applied as one undo
// step; Cancel and the quick-save file change nothing; other files are
// refused with the suitcase message.
TEST_F(MetricsCommands, ImportFlows) {
  test_files::TempFolder folder;
  const std::string afm = folder.Path() + "in.afm";
  // A is 600 wide here against 500 in the font, with one pair A V of -70.
  test_files::WriteFile(afm, "StartCharMetrics 2\nC 65 ; WX 600 ; N A ;\nC 86 ; WX 500 ; N V ;\nEndCharMetrics\n"
                             "StartKernPairs 1\nKPX A V -70\n");
  {
    auto font = Font(0);
    AnswerDialog(IDD_IMPORT_METRICS, IDOK,
                 {{IDC_METRICS_CHOICE, "Replace all metrics in current font"},
                  {IDC_KERNING_CHOICE, "Completely replace kerning data in current font"}});
    EXPECT_EQ(ImportMetricsFile(*font, afm, 0, nullptr), METRICS_IMPORT::Applied);
    EXPECT_EQ(font->GetGlyph(0)->advance[0].x, 600);
    EXPECT_EQ(font->GetGlyph(0)->GetKerningValue(font->GetGlyph(0)->FindKerningPair(1), 0, nullptr), -70);
    EXPECT_TRUE(font->undo->CanUndo(0));
  }
  // Cancel leaves the font alone, and so does OK when the quick-save file is given; A stays 500 in
  // both cases.
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick);
    auto font = Font(0);
    AnswerDialog(IDD_IMPORT_METRICS, quick ? IDOK : IDCANCEL,
                 {{IDC_METRICS_CHOICE, "Replace all metrics in current font"}});
    EXPECT_EQ(ImportMetricsFile(*font, afm, 0, nullptr, quick ? folder.Path() + "IN.AFM" : std::string()),
              METRICS_IMPORT::NotApplied);
    EXPECT_EQ(font->GetGlyph(0)->advance[0].x, 500);
  }
  {
    // Pairs added to be kerned automatically never stay at 32767.
    auto font = Font(0);
    AnswerDialog(IDD_IMPORT_METRICS, IDOK, {{IDC_KERNING_CHOICE, "Add new kerning pairs but autokern them"}});
    // Answers the plain message that follows the autokern choice.
    AnswerDialog(IDD_MSG_PLAIN, IDOK);
    EXPECT_EQ(ImportMetricsFile(*font, afm, 0, nullptr), METRICS_IMPORT::Applied);
    EXPECT_EQ(font->GetGlyph(0)->kernPairs.count, 0);
  }
  {
    auto font = Font(0);
    const std::string mmm = folder.Path() + "one.mmm";
    test_files::WriteFile(mmm, "x");
    AnswerDialog(IDD_MSG_PLAIN, IDOK);
    EXPECT_EQ(ImportMetricsFile(*font, mmm, 0, nullptr), METRICS_IMPORT::NotMetrics);
    test_files::WriteFile(folder.Path() + "bad.pfm", "short");
    AnswerDialog(IDD_MSG_PLAIN, IDOK);
    EXPECT_EQ(ImportMetricsFile(*font, folder.Path() + "bad.pfm", 0, nullptr), METRICS_IMPORT::ReadFailed);
    // Every scripted answer was used, so each refusal raised exactly the message it was answered
    // for.
    EXPECT_EQ(PendingModalAnswerCount(), 0);
  }
}

TEST_F(MetricsCommands, ImportReportText) {
  auto font = Font(0);
  METRICS_DATA record;
  ASSERT_EQ(ReadAFMBytes(record, "StartCharMetrics 2\nC 65 ; WX 600 ; N A ;\nC 66 ; WX 5 ; N Q ;\nEndCharMetrics\n"),
            0);
  // Q is not in the font, so one of the two glyphs exists; the width difference of 100 is A's 600
  // against 500.
  EXPECT_EQ(MetricsImportReport("/x/in.afm", *font, 0, record),
            "Import of metrics file /x/in.afm was successful. It contains metrics for 2 glyphs 1 of which exist in "
            "the current font. Overall metrics compatibility is 80.00%. Average width difference is 100. Metrics "
            "file includes 0 kerning pairs, 0 of which are new.");
}
