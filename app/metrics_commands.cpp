// The Metrics menu of the main frame: Open Metrics and Save Metrics through
// QVFRAME_NOTIFY 2018 and 2032, and the update rules of the menu's
// commands, and Update Kern Feature. Auto Space, Set Metrics, Set Width and
// Repeat Action are in action_commands.cpp.
#include <algorithm>
#include <string>

#include <memory>

#include "app/frame_messages.h"
#include "app/main_frame.h"
#include "model/options/options.h"
#include "files/font_list.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "ui/last_folders.h"
#include "model/base/strings.h"
#include "model/font/class_kerning.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "render/auto_classes.h"
#include "views/metrics/auto_classes_dlg.h"
#include "views/metrics/kerning_info_dlg.h"
#include "views/metrics/kerning_assistance.h"
#include "views/metrics/metrics_assistance.h"
#include "views/metrics/metrics_commands.h"

namespace {

constexpr uint32_t kTextOpenFilterOneMaster = 63837;
constexpr uint32_t kTextOpenFilterMasters = 63838;
// Indexed by the last saved format, 1 to 4; entry 0 is never read, since format 0 adds no leading
// filter.
constexpr uint32_t kTextSaveFilterFirst[] = {0, 63839, 63840, 63841, 63842};
constexpr uint32_t kTextSaveFilterOneMaster = 63843;
constexpr uint32_t kTextSaveFilterMasters = 63844;
constexpr uint32_t kTextSaveFailed = 63845;
constexpr uint32_t kTextKernDefined = 64375;
constexpr uint32_t kTextKernRebuild = 64376;
constexpr uint32_t kTextReplaceBoth = 56119;
constexpr uint32_t kTextReplaceMetrics = 56120;
constexpr uint32_t kTextReplaceKerning = 56121;
constexpr uint32_t kTextGenerateQuestion = 56122;
constexpr WPARAM kNotifyClassesFont = 2014;
constexpr WPARAM kNotifyKerningCompressed = 2036;
constexpr LPARAM kChangedClasses = 32;

// Fills "%d" in a text with the numbers in order.
std::string FillNumbers(std::string text, std::initializer_list<int32_t> numbers) {
  // Each pass replaces the first remaining %d, so {3, 5} turn "%d and %d" into "3 and 5"; numbers
  // beyond the markers are dropped and markers beyond the numbers stay as they are.
  for (int32_t n : numbers) {
    const size_t at = text.find("%d");
    if (at == std::string::npos) break;
    text.replace(at, 2, std::to_string(n));
  }
  return text;
}

// A font without a design space counts as one master; a design space's own count is returned
// unchanged, with no floor of 1.
int32_t Masters(const FONT& font) { return font.design_space != nullptr ? font.design_space->master_count : 1; }

// The save dialog of metrics files (template 27383): "Save the INF file when
// AFM is saved", shown from the frame's flag; the command takes the box's
// state once a name was accepted.
class CSaveMetricsDialog : public CFileDialog {
 public:
  // The custom template of the save dialog and the id of its INF check box.
  static constexpr UINT kTemplate = 27383;
  static constexpr int32_t kInfBox = 2109;
  using CFileDialog::CFileDialog;
  // Set from the frame's flag before DoModal and read back after OK.
  bool saveInf = true;

 protected:
  // The box starts from saveInf once the dialog is set up.
  void OnInitDone() override {
    if (auto* box = Control<CButton>(kInfBox)) box->SetCheck(saveInf ? BST_CHECKED : BST_UNCHECKED);
  }
  // Only a click copies the box back, so a box never clicked leaves saveInf as it was given.
  void OnInfClicked() {
    if (auto* box = Control<CButton>(kInfBox)) saveInf = box->GetCheck() == BST_CHECKED;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSaveMetricsDialog, CFileDialog)
  ON_BN_CLICKED(CSaveMetricsDialog::kInfBox, OnInfClicked)
END_MESSAGE_MAP()

}  // namespace

// With no active child, or a negative answer from it, master 0 is used.
int32_t FMAIN::ActiveMaster() {
  CMDIChildWnd* child = MDIGetActive();
  if (child == nullptr) return 0;
  const LRESULT master = ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETMASTER, 0, 0);
  return master > 0 ? int32_t(master) : 0;
}

// A master of -1 is the value for which ImportMetrics and SaveMetrics fall back to ActiveMaster.
void FMAIN::OnMetricsOpen() { SendMessage(QVFRAME_NOTIFY, kNotifyImportMetrics, -1); }

void FMAIN::OnMetricsSave() { SendMessage(QVFRAME_NOTIFY, kNotifySaveMetrics, -1); }

// Runs an open dialog for a metrics file, starting in and remembering the MetricsOpen folder, and
// imports it into the given master of the current font; glyphs are refreshed only when the import
// reports Applied.
void FMAIN::ImportMetrics(int32_t master) {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return;
  if (master < 0) master = ActiveMaster();
  // The filter text differs for one-master and multiple-master fonts.
  const std::string filter(GetStringText(Masters(*font) < 2 ? kTextOpenFilterOneMaster : kTextOpenFilterMasters));
  CFileDialog dialog(TRUE, "afm", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING, filter.c_str(),
                     this);
  const std::string folder = GetLastFolder("MetricsOpen");
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName();
  SetLastFolder(path, "MetricsOpen");
  // The import is given a quick-save path under the user's shared folder.
  const std::string quickSave = std::string(GlobalOptions().SharedPathUser) + "autosave/~SAVE.AFM";
  if (ImportMetricsFile(*font, path, master, this, quickSave) == METRICS_IMPORT::Applied)
    SendMessage(QVGLYPH_UPDATE, WPARAM(-1), reinterpret_cast<LPARAM>(font));
}

void FMAIN::SaveMetrics(int32_t master, const WEIGHTVECTOR* design) {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return;
  if (master < 0) master = ActiveMaster();
  std::string name;
  // Default name: the file name without folder and extension, so "fonts/Sans.vfb" gives "Sans";
  // else the font name cut to 255 characters; else empty.
  if (font->file_name != nullptr) {
    name = font->file_name;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // The extension is searched only after the folder is stripped, so a dot in a folder name is
    // never taken for it.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
  } else if (font->info.font_name != nullptr) {
    name = std::string(font->info.font_name).substr(0, 255);
  }
  const bool masters = Masters(*font) >= 2;
  std::string filter;
  // The last saved format is offered first. Formats 3 and 4 drop to 1 and 2 on a one-master font,
  // so a last 4 on such a font prepends the filter of 2, and a value outside 1 to 4 prepends
  // nothing.
  int32_t first = lastMetricsFormat_;
  if (first == 3 && !masters) first = 1;
  if (first == 4 && !masters) first = 2;
  if (first >= 1 && first <= 4) filter = std::string(GetStringText(kTextSaveFilterFirst[first]));
  filter += std::string(GetStringText(masters ? kTextSaveFilterMasters : kTextSaveFilterOneMaster));
  CSaveMetricsDialog dialog(FALSE, "afm", name.c_str(),
                            OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE | OFN_ENABLESIZING,
                            filter.c_str(), this);
  dialog.m_ofn.lpTemplateName = CSaveMetricsDialog::kTemplate;
  dialog.saveInf = saveInfWithAfm_;
  const std::string folder = GetLastFolder("MetricsSave");
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName();
  SetLastFolder(path, "MetricsSave");
  // The INF choice is kept only after OK; a cancelled dialog leaves the flag unchanged.
  saveInfWithAfm_ = dialog.saveInf;
  int32_t written = -1;
  // The returned format becomes the next save's first filter; a positive out value shows the
  // failure text.
  lastMetricsFormat_ = SaveMetricsFile(*font, path, master, design, saveInfWithAfm_, &written);
  if (written > 0) ShowFrameMessage(std::string(GetStringText(kTextSaveFailed)), std::string(), this);
}

void FMAIN::OnUpdateMetricsCommand(CCmdUI* ui) {
  // Enabled only with an active child window and a current font.
  ui->Enable(MDIGetActive() != nullptr && fonts_.Count() > 0 && fonts_.GetCurrentFont() != nullptr);
}

void FMAIN::OnUpdateKernFeature(CCmdUI* ui) {
  const FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  ui->Enable(font != nullptr && font->HasKerning());
}

// Builds a kern feature text from the font's kerning and class flags, asking before it replaces a
// kern feature that already exists.
void FMAIN::OnMetricsUpdateKernFeature() {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  CMDIChildWnd* child = MDIGetActive();
  if (font == nullptr || child == nullptr) return;
  const int32_t existing = font->layout != nullptr ? font->layout->FindFeatureInfo("kern") : -1;
  if (existing >= 0 &&
      !AskFrameQuestion(std::string(GetStringText(kTextKernDefined)), std::string(GetStringText(kTextKernRebuild)),
                        this))
    return;
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font->GetClassFlags(&flags);
  // The child is asked for its master with 1 as the first parameter; only a negative master makes
  // the feature use the child's design vector.
  const int32_t master = int32_t(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETMASTER, 1, 0));
  const auto* design =
      reinterpret_cast<const WEIGHTVECTOR*>(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETDESIGNVECTOR, 0, 0));
  // The kerning stays marked as newer than the feature unless a feature
  // text replaces the old one.
  const int32_t outdated = font->kerning_modified;
  std::unique_ptr<OT_FEATURE_INFO> built = MakeKernFeature(font, &flags, master, master < 0 ? design : nullptr);
  // With no result the kerning flag is put back and the layout is left as it was.
  if (built == nullptr || built->text == nullptr) {
    font->kerning_modified = outdated;
    return;
  }
  // A font without layout data gets an empty one; an existing kern entry has its text replaced in
  // place, else a new entry is appended.
  if (font->layout == nullptr) font->layout = new OT_DATA();
  if (existing >= 0) {
    font->layout->feature_texts.data[existing]->SetText(built->text);
  } else {
    OT_FEATURE_INFO* info = new OT_FEATURE_INFO("kern", built->text);
    font->layout->feature_texts.Append(&info, 1);
  }
  font->SetModified(1);
  SendMessage(QVFRAME_NOTIFY, kNotifyFeaturesChanged, -1);
}

// Any result but Cancel counts as a change and sends QVFONT_CHANGED for the current font's index;
// the focus goes back to the view either way.
void FMAIN::OnMetricsKerningAssistance() {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return;
  const int32_t index = fonts_.current;
  CKerningAssistance panel(this);
  panel.font = font;
  panel.preselected = int32_t(SendMessage(QVFRAME_QUERY, kQuerySelectedClass, 0));
  panel.master = ActiveMaster();
  if (panel.DoModal() != IDCANCEL) SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::OnMetricsKerningDialog() { SendMessage(QVFRAME_NOTIFY, kNotifyKerningDialog, std::max(ActiveMaster(), 0)); }

// Runs the kerning dialog on the current font and given master, with the current glyph preselected
// or -1 when there is none.
void FMAIN::ShowKerningDialog(int32_t master) {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return;
  const LRESULT glyphIndex = SendMessage(QVGLYPH_GETCURRENT);
  GLYPH* glyph = glyphIndex >= 0 ? font->GetGlyph(int32_t(glyphIndex)) : nullptr;
  CKerningDialog dialog(this);
  dialog.font = font;
  dialog.current = glyph != nullptr ? int32_t(glyphIndex) : -1;
  dialog.master = master;
  // Cancel takes back the current glyph's pairs (only edits of them leave
  // Cancel enabled).
  EXARRAY<int32_t> pairs;
  pairs.Assign(glyph != nullptr ? &glyph->kernPairs : &pairs);
  // Values are copied only when the glyph has them; otherwise values stays null, so a cancel also
  // drops any values the dialog added.
  std::unique_ptr<EXARRAY<int16_t>> values;
  if (glyph != nullptr && glyph->kernValues != nullptr) {
    values = std::make_unique<EXARRAY<int16_t>>(glyph->kernValues->multiplicity);
    values->Assign(glyph->kernValues.get());
  }
  // Restoring sends QVGLYPH_UPDATE for that glyph only.
  if (dialog.DoModal() != IDOK && glyph != nullptr) {
    glyph->kernPairs.Assign(&pairs);
    glyph->kernValues = std::move(values);
    SendMessage(QVGLYPH_UPDATE, WPARAM(glyphIndex), reinterpret_cast<LPARAM>(font));
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::OnMetricsMetricsAssistance() {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return;
  const int32_t index = fonts_.current;
  CMetricsAssistance panel(this);
  panel.font = font;
  panel.preselected = int32_t(SendMessage(QVFRAME_QUERY, kQuerySelectedClass, 0));
  panel.master = ActiveMaster();
  // Unlike the kerning assistance, any nonzero result counts as a change.
  if (panel.DoModal() != 0) SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::OnMetricsGenerateClasses() { GenerateClasses(-1); }

// A negative index stands for the current font.
void FMAIN::GenerateClasses(int32_t index) {
  if (index < 0) index = fonts_.current;
  FONT* font = fonts_.GetFont(index);
  if (font == nullptr) return;
  CAutoKerningClassesDlg dialog(this);
  dialog.font = font;
  if (dialog.DoModal() != IDOK) return;
  const CAutoKerningClassesDlg::SETTINGS& o = CAutoKerningClassesDlg::Settings();
  int32_t kerning = 0, metrics = 0;
  // Class texts starting with '_' count as kerning classes and those with '.' as metrics classes;
  // e.g. 3 and 2 with both kinds asked for fill the both-kinds question with 3 and 2.
  for (int32_t i = 0; i < font->classes.count; i++) {
    const char* text = font->classes.data[i];
    if (text != nullptr && text[0] == '_') kerning++;
    if (text != nullptr && text[0] == '.') metrics++;
  }
  // The question is asked only for kinds that are both to be generated and already present;
  // refusing it leaves the font untouched.
  const bool askKerning = o.kerning != 0 && kerning > 0, askMetrics = o.metrics != 0 && metrics > 0;
  if (askKerning || askMetrics) {
    std::string text;
    if (askKerning && askMetrics) text = FillNumbers(std::string(GetStringText(kTextReplaceBoth)), {kerning, metrics});
    else if (askKerning) text = FillNumbers(std::string(GetStringText(kTextReplaceKerning)), {kerning});
    else text = FillNumbers(std::string(GetStringText(kTextReplaceMetrics)), {metrics});
    if (!AskFrameQuestion(text, std::string(GetStringText(kTextGenerateQuestion)), this)) return;
  }
  // The generated classes replace the old ones of the kinds asked for.
  for (int32_t i = font->classes.count - 1; i >= 0; i--) {
    const char* text = font->classes.data[i];
    const bool drop = text != nullptr && ((o.kerning != 0 && text[0] == '_') || (o.metrics != 0 && text[0] == '.'));
    if (!drop) continue;
    StrFree(&font->classes.data[i]);
    font->classes.Delete(i, 1);
  }
  AUTO_CLASS_OPTIONS options;
  options.upperLimit = o.top;
  options.lowerLimit = o.bottom;
  // The dialog's separate-scripts choice is inverted into scriptsMayMix.
  options.scriptsMayMix = o.separateScripts == 0;
  options.makeKerningClasses = o.kerning != 0;
  options.makeMetricsClasses = o.metrics != 0;
  options.adjustSmallCapsAndLowercase = o.adjust != 0;
  options.bothSidesOnly = o.bothSides != 0;
  options.identicalWidthsOnly = o.sameWidth != 0;
  const int32_t added = GenerateAutoClasses(font, options);
  font->SetModified(1);
  bool compressed = false;
  // Compression runs only when classes were added, the font has kerning, and both compression and
  // kerning classes were asked for.
  if (added > 0 && font->HasKerning() && o.compress != 0 && o.kerning != 0) {
    // The glyphs whose pairs compression may remove are kept for undo as
    // one step.
    if (font->undo != nullptr) {
      const int32_t group = font->undo->NewGroup();
      bool first = true;
      for (int32_t g = 0; g < font->GlyphCount(); g++) {
        GLYPH* glyph = font->GetGlyph(g);
        if (glyph == nullptr || glyph->kernPairs.count == 0) continue;
        // The font's own state is saved with the first glyph only.
        font->undo->SaveState(first ? font : nullptr, glyph, g, UNDO_KIND_PLAIN);
        font->undo->JoinGroup(g, group);
        first = false;
      }
    }
    CompressClassKerning(*font, 0);
    font->kerning_modified = 1;
    compressed = true;
  }
  // Tells the windows of the classes and of the font change, then, only after compression, of the
  // compressed kerning.
  SendMessage(QVFRAME_NOTIFY, kNotifyClassesFont, index);
  SendMessage(QVFONT_CHANGED, WPARAM(index), kChangedClasses);
  if (compressed) SendMessage(QVFRAME_NOTIFY, kNotifyKerningCompressed, reinterpret_cast<LPARAM>(font));
}
