// The Metrics menu through the running program: its rows and their states,
// Save Metrics by the chosen name and Open Metrics into the current font.
#include <gtest/gtest.h>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "views/metrics/auto_classes_dlg.h"
#include "views/metrics/kerning_assistance.h"
#include "views/metrics/kerning_info_dlg.h"
#include "views/metrics/metrics_assistance.h"

#include <filesystem>
#include <string>

#include "actions/core/action_base.h"
#include "actions/dialogs/one_action_dlg.h"
#include "app/main_frame.h"
#include "model/font/undo_buffer.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/font/glyph_batch.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "tests/support/temp_files.h"
#include "views/metrics/metrics_import_dlg.h"

namespace {

using app_test::AppTest;
using app_test::WriteFont;

// Fixture for the Metrics menu tests: SetUp starts the program and writes the font "Alpha" to
// a.vfb, but does not open it, so each test opens it when it needs a current font.
class MetricsMenu : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // ASSERT_TRUE ends SetUp at once if Start fails, so no font file is written for a program that
    // is not running.
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
  }
  // Walks the top-level menu by position and returns the submenu whose text is exactly "&Metrics",
  // ampersand included; returns nullptr when no item matches, which the tests assert against.
  CMenu* Metrics() {
    CMenu* menu = Frame().GetMenu();
    for (int32_t k = 0; k < menu->GetMenuItemCount(); ++k)
      if (const CMenu::Item* item = menu->FindItem(UINT(k), MF_BYPOSITION); item && item->text == "&Metrics")
        return menu->GetSubMenu(k);
    return nullptr;
  }
  bool Enabled(CMenu& m, UINT id) {
    // Menu states are refreshed from the frame first, so the answer reflects the current font and
    // the active window rather than a stale state; only the MF_GRAYED bit is tested.
    UpdateMenuItems(m, &Frame(), true);
    return (m.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
  // Queues a scripted reply for the next modal of the given kind, carrying the file name under
  // ANSWER_FILE_NAME; tests later check PendingModalAnswerCount() is 0 to prove each queued reply
  // was consumed.
  void Answer(const char* kind, int32_t result, const std::string& path) {
    ModalAnswer answer;
    answer.kind = kind;
    answer.result = result;
    answer.values = {{ANSWER_FILE_NAME, path}};
    PushModalAnswer(answer);
  }
};

}  // namespace

TEST_F(MetricsMenu, RowsAndStates) {
  CMenu* metrics = Metrics();
  ASSERT_NE(metrics, nullptr);
  // With no font open, Open Metrics is still grayed.
  EXPECT_FALSE(Enabled(*metrics, ID_METRICS_OPEN));
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  // Lets the messages from opening the font run before any menu state is read.
  host_test::RunUntilIdle();
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_OPEN));
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_SAVE));
  // The font has kerning.
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_UPDATE_KERN_FEATURE));
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_KERNING_ASSISTANCE));
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_METRICS_ASSISTANCE));
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_GENERATE_CLASSES));
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_KERNING_DIALOG));
  for (UINT id : {ID_METRICS_AUTO, ID_METRICS_SET_METRICS, ID_METRICS_SET_WIDTH})
    EXPECT_TRUE(Enabled(*metrics, id)) << id;
}

// Repeat Action: disabled and plainly named until an action was applied,
// then named after it and applied to the font window's selected glyph as
// one undo step.
TEST_F(MetricsMenu, RepeatActionAppliesTheLastActionToTheSelectedGlyph) {
  CMenu* menu = nullptr;
  // Finds the submenu by the command it holds, not by its title, and stops at the first submenu
  // that contains ID_TOOLS_REPEAT_ACTION.
  for (int32_t k = 0; menu == nullptr && k < Frame().GetMenu()->GetMenuItemCount(); ++k)
    if (CMenu* sub = Frame().GetMenu()->GetSubMenu(k); sub != nullptr && sub->FindItem(ID_TOOLS_REPEAT_ACTION, MF_BYCOMMAND))
      menu = sub;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  // -1 means no action has been applied yet, which keeps the item grayed and its label plain.
  ASSERT_EQ(LastAppliedAction(), -1);
  EXPECT_FALSE(Enabled(*menu, ID_TOOLS_REPEAT_ACTION));
  EXPECT_EQ(menu->GetMenuString(ID_TOOLS_REPEAT_ACTION, MF_BYCOMMAND), "Repeat Action");

  FONT* font = Fonts().GetCurrentFont();
  auto* window = dynamic_cast<FCHART*>(Frame().MDIGetActive());
  ASSERT_NE(window, nullptr);
  int32_t cell = 0;
  while (cell < font->cells->count && !GlyphHasParts(font->GetGlyph(font->CellToGlyph(cell)), 0x1)) ++cell;
  ASSERT_LT(cell, font->cells->count);
  const int32_t g = font->CellToGlyph(cell);
  window->GetChart()->SelectOnly(cell);
  // The check below expects the bounding box's left edge to move by exactly 10 units, so the first
  // of these parameters is the horizontal shift.
  ActionPrototype(kActionShift)->ParseParams("10 0 0");
  // Setting both indices to the shift stands for an action having been applied, which is what
  // enables the item and renames it "Repeat " plus the action's name.
  CurrentActionIndex() = LastAppliedAction() = kActionShift;
  EXPECT_TRUE(Enabled(*menu, ID_TOOLS_REPEAT_ACTION));
  EXPECT_EQ(menu->GetMenuString(ID_TOOLS_REPEAT_ACTION, MF_BYCOMMAND),
            "Repeat " + ActionPrototype(kActionShift)->name);

  SHORTRECT before;
  font->GetGlyph(g)->GetBoundingBox(0, before, nullptr, 0.0, 0);
  Frame().SendMessage(WM_COMMAND, ID_TOOLS_REPEAT_ACTION, 0);
  SHORTRECT after;
  font->GetGlyph(g)->GetBoundingBox(0, after, nullptr, 0.0, 0);
  EXPECT_EQ(after.left, before.left + 10);
  // The glyph being undoable shows the repeat was recorded as an undo step.
  EXPECT_TRUE(font->undo->CanUndo(g));
  // Both indices are reset to -1 so that later tests again start with no applied action.
  CurrentActionIndex() = LastAppliedAction() = -1;
}

// The menu command runs "Kerning Information" through the frame.
TEST_F(MetricsMenu, KerningDialogOpensOnTheCurrentFont) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  ASSERT_NE(Fonts().GetCurrentFont(), nullptr);
  // Cancel is queued for the kerning dialog; a pending count of 0 shows the dialog consumed it,
  // and the request log confirms that its template was the one opened.
  host_test::AnswerDialog(CKerningDialog::kTemplate, IDCANCEL);
  Frame().SendMessage(WM_COMMAND, ID_METRICS_KERNING_DIALOG, 0);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
  bool opened = false;
  for (const ModalRequest& r : GetModalRequests()) opened = opened || r.templateId == CKerningDialog::kTemplate;
  EXPECT_TRUE(opened);
}

// The assistance dialogs open on the current font; "&Save" stores their
// settings.
TEST_F(MetricsMenu, AssistanceDialogsStoreTheirSettingsOnSave) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  FONT* font = Fonts().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  char* text = StrDup("_A: A'");
  font->classes.Append(&text, 1);
  // Rebuilds the font's glyph classes so that the newly appended class text is taken into account
  // before the dialog opens.
  font->UpdateGlyphClasses();
  host_test::AnswerDialog(CKerningAssistance::kTemplate, IDOK);
  Frame().SendMessage(WM_COMMAND, ID_METRICS_KERNING_ASSISTANCE, 0);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font->GetClassFlags(&flags);
  // After "&Save", one flag record exists per class, and the kerning is marked as modified.
  ASSERT_EQ(flags.count, font->classes.count);
  EXPECT_EQ(font->kerning_modified, 1);
  // Metrics Assistance: "&Save" on a metrics class stores nothing unticked.
  char* metrics = StrDup(".A: A'");
  font->classes.Append(&metrics, 1);
  font->UpdateGlyphClasses();
  host_test::AnswerDialog(CMetricsAssistance::kTemplate, IDOK);
  Frame().SendMessage(WM_COMMAND, ID_METRICS_METRICS_ASSISTANCE, 0);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
  // The metrics class was left unticked, so no metrics flags are stored at all.
  EXPECT_EQ(font->class_metrics_flags.size(), 0);
}

TEST_F(MetricsMenu, SaveThenOpenMetrics) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  FONT* font = Fonts().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->GlyphCount(), 0);
  // Glyph 0's width is recorded before saving; it is then changed by 7 so that only a successful
  // import can bring it back.
  const int32_t width = font->GetGlyph(0)->advance[0].x;
  Answer("file-save", IDOK, fonts + "saved.afm");
  // Consumes the queued file-save reply; an AFM and its INF are written side by side.
  Frame().SaveMetrics(0);
  EXPECT_TRUE(std::filesystem::exists(fonts + "saved.afm"));
  EXPECT_TRUE(std::filesystem::exists(fonts + "saved.inf"));
  font->GetGlyph(0)->advance[0].x = int16_t(width + 7);
  Answer("file-open", IDOK, fonts + "saved.afm");
  // Without the "Replace all" choice the import dialog could leave the altered width in place.
  host_test::AnswerDialog(IDD_IMPORT_METRICS, IDOK,
                          {{IDC_METRICS_CHOICE, "Replace all metrics in current font"}});
  Frame().ImportMetrics(0);
  EXPECT_EQ(font->GetGlyph(0)->advance[0].x, width);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
}

// Update Kern Feature: enabled by kerning; appends a "kern" feature text,
// and replaces an existing one only when the question is answered Yes.
TEST_F(MetricsMenu, UpdateKernFeature) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  FONT* font = Fonts().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  CMenu* metrics = Metrics();
  ASSERT_NE(metrics, nullptr);
  // The font's own kerning and "kern" text go: no kerning, no command.
  font->ClearAllKerning();
  if (font->layout != nullptr) {
    // Deletes every "kern" feature text: each pass frees the object, then removes its slot, and
    // the loop repeats until FindFeatureInfo returns a negative index.
    for (int32_t at; (at = font->layout->FindFeatureInfo("kern")) >= 0;) {
      delete font->layout->feature_texts.data[at];
      font->layout->feature_texts.Delete(at, 1);
    }
  }
  EXPECT_FALSE(Enabled(*metrics, ID_METRICS_UPDATE_KERN_FEATURE));
  int32_t a = -1, v = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a));
  ASSERT_TRUE(font->FindGlyph("V", &v));
  // A single pair, A to V at -40; setting kerning_modified marks the kerning as newer than the
  // feature text, and the command becomes enabled again.
  font->GetGlyph(a)->SetKerningPair(v, -40, 0, 1, nullptr);
  font->kerning_modified = 1;
  EXPECT_TRUE(Enabled(*metrics, ID_METRICS_UPDATE_KERN_FEATURE));

  // Returns "" when the font has no layout, no "kern" feature, or a null text, so every check
  // compares plain strings.
  auto kernText = [&]() -> std::string {
    const int32_t at = font->layout != nullptr ? font->layout->FindFeatureInfo("kern") : -1;
    return at < 0 || font->layout->feature_texts.data[at]->text == nullptr ? "" : font->layout->feature_texts.data[at]->text;
  };
  // No "kern" text yet: appended without a question.
  Frame().SendMessage(WM_COMMAND, ID_METRICS_UPDATE_KERN_FEATURE, 0);
  const std::string built = kernText();
  EXPECT_NE(built.find("-40"), std::string::npos) << built;
  // Building the feature clears the modified mark.
  EXPECT_EQ(0, font->kerning_modified);

  // Declined: the text stays and the kerning stays marked as newer.
  font->layout->feature_texts.data[font->layout->FindFeatureInfo("kern")]->SetText("feature kern {\n} kern;");
  font->kerning_modified = 1;
  app_test::AnswerNo();
  Frame().SendMessage(WM_COMMAND, ID_METRICS_UPDATE_KERN_FEATURE, 0);
  EXPECT_EQ("feature kern {\n} kern;", kernText());
  EXPECT_EQ(1, font->kerning_modified);
  // Accepted: replaced in place, one "kern" text still.
  app_test::AnswerYes();
  Frame().SendMessage(WM_COMMAND, ID_METRICS_UPDATE_KERN_FEATURE, 0);
  EXPECT_EQ(built, kernText());
  EXPECT_EQ(0, font->kerning_modified);
  int32_t kerns = 0;
  // Counts features by their 4-byte tag, proving the Yes replaced the text in place rather than
  // appending a second one.
  for (int32_t i = 0; i < font->layout->feature_texts.count; i++)
    kerns += std::string(font->layout->feature_texts.data[i]->tag, 4) == "kern" ? 1 : 0;
  EXPECT_EQ(1, kerns);
}

// Save Metrics: the extension decides the format, in any case; the INF box
// decides whether an AFM brings its INF, and the box shows the last choice.
TEST_F(MetricsMenu, SaveMetricsFormatsAndTheInfBox) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  struct Case {
    const char* name;
    // Cases run in order and share the dialog's remembered state: "shown.afm" relies on "off.afm"
    // having turned the box off. A ".mmm" name writes nothing for this one-master font, and an
    // unknown extension writes nothing either.
    const char* infBox;  // "" leaves the box as shown
    bool written, inf;
  } cases[] = {
      {"upper.AFM", "1", true, true},
      {"off.afm", "0", true, false},
      {"shown.afm", "", true, false},  // the box remembers "off"
      {"again.afm", "1", true, true},
      {"one.mmm", "", false, false},   // one master: nothing
      {"what.xyz", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalAnswer answer;
    answer.kind = "file-save";
    answer.result = IDOK;
    answer.values = {{ANSWER_FILE_NAME, fonts + c.name}};
    // An empty infBox pushes no value for control 2109, so the box keeps whatever it last showed.
    if (c.infBox[0] != 0) answer.values.push_back({2109, c.infBox});
    PushModalAnswer(answer);
    Frame().SaveMetrics(0);
    const std::string path = fonts + c.name;
    EXPECT_EQ(c.written, std::filesystem::exists(path));
    // The INF path replaces everything after the last dot, so "upper.AFM" is expected to bring
    // "upper.inf".
    EXPECT_EQ(c.inf, std::filesystem::exists(path.substr(0, path.rfind('.')) + ".inf"));
  }
  EXPECT_EQ(PendingModalAnswerCount(), 0);
}

// Generate Classes: the existing kerning classes go only after Yes; the
// generated list is in byte order.
TEST_F(MetricsMenu, GenerateClassesAsksBeforeReplacing) {
  ASSERT_EQ(Frame().OpenFontFile((fonts + "a.vfb").c_str(), kOpenRemember), 1);
  host_test::RunUntilIdle();
  FONT* font = Fonts().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  // Restores the dialog's settings to their defaults so that choices left by earlier runs cannot
  // change the result.
  CAutoKerningClassesDlg::Settings() = CAutoKerningClassesDlg::SETTINGS();
  for (const char* text : {"_old: A'", "plain: A"}) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  const int32_t before = font->classes.count;
  host_test::AnswerDialog(CAutoKerningClassesDlg::kTemplate, IDOK);
  // Template 555 is the "generate classes?" question; answering IDCANCEL counts as No, so the
  // class count stays unchanged.
  host_test::AnswerDialog(555, IDCANCEL);  // "Do you want to generate classes?": No
  Frame().SendMessage(WM_COMMAND, ID_METRICS_GENERATE_CLASSES, 0);
  EXPECT_EQ(font->classes.count, before);
  host_test::AnswerDialog(CAutoKerningClassesDlg::kTemplate, IDOK);
  host_test::AnswerDialog(555, IDOK);
  // The second run is started through the frame notification rather than the menu command, with
  // the same two replies queued.
  Frame().SendMessage(QVFRAME_NOTIFY, kNotifyGenerateClasses, 0);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
  bool old = false;
  for (int32_t i = 0; i < font->classes.count; i++) old = old || std::string(font->classes.data[i]) == "_old: A'";
  EXPECT_FALSE(old);
  for (int32_t i = 1; i < font->classes.count; i++)
    EXPECT_LT(std::string(font->classes.data[i - 1]), std::string(font->classes.data[i]));
}

