/*
 * Tests the host's headless common dialogs: file open and save, folder, font and colour choosers,
 * and the message boxes they raise. Answer queues scripted answers that later modals of the
 * matching kind take in order. Each modal shown is recorded as a ModalRequest holding its caption,
 * text and shown values, which tests read back through GetModalRequests. A derived
 * PreviewFileDialog adds a child area from a template registered in FilePreview::SetUp, and its
 * tests check the order of init, done, selection and button notifications and how a kept area is
 * reset between runs.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>

#include <cstring>

#include "platform/host/common_dialogs.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "tests/platform/host/dialog_fixtures.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;
using namespace test_files;

namespace {

class CommonDialogs : public HostTest {};

// Kind names the dialog that takes the answer, such as "file-open", "font" or "messagebox". Values
// pair an answer or control ID with the text entered.
void Answer(const char* kind, int32_t result, std::vector<std::pair<int32_t, std::string>> values = {}) {
  ModalAnswer answer;
  answer.kind = kind;
  answer.result = result;
  answer.values = std::move(values);
  PushModalAnswer(answer);
}

TEST(FileFilter, PairsUpToTheDoubleBar) {
  // Description and pattern alternate, separated by '|'. "||" ends the list, so "ignored|x" yields
  // nothing.
  auto pairs = ParseFileFilter("Fonts (*.vfb;*.otf)|*.vfb;*.otf|All files (*.*)|*.*||ignored|x");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, "Fonts (*.vfb;*.otf)");
  EXPECT_EQ(pairs[0].second, "*.vfb;*.otf");
  EXPECT_EQ(pairs[1].second, "*.*");
  EXPECT_TRUE(ParseFileFilter("").empty());
  EXPECT_TRUE(ParseFileFilter(nullptr).empty());
  // A description and pattern with no closing "||" still give one pair.
  EXPECT_EQ(ParseFileFilter("Text|*.txt").size(), 1u) << "a filter without its end still counts";
}

// The display's dialog lists each type by its description as the filter
// has it.
TEST_F(CommonDialogs, FileTypesShowTheirDescriptionsAsTheyStand) {
  struct Case {
    const char* filter;
    int32_t index;
    std::vector<std::string> listed;
    std::string chosen;
  } cases[] = {
      {"Quorvin (*.vfb)|*.vfb||", 1, {"Quorvin (*.vfb)"}, "Quorvin (*.vfb)"},
      {"All Font Files|*.vfb;*.ttf|Type 1 (*.pfb, *.pfa)|*.pfb;*.pfa||", 2,
       {"All Font Files", "Type 1 (*.pfb, *.pfa)"}, "Type 1 (*.pfb, *.pfa)"},
      {"Caf\xE9 fonts|*.vfb||", 9, {"Caf\xC3\xA9 fonts"}, "Caf\xC3\xA9 fonts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    QFileDialog dialog;
    // The non-native dialog builds Qt's own widgets, whose type combo box can be found by object
    // name.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    SetFileDialogTypes(dialog, c.filter, c.index);
    auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> listed;
    for (int i = 0; i < combo->count(); ++i) listed.push_back(combo->itemText(i).toStdString());
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(combo->currentText().toStdString(), c.chosen);
  }
}

TEST_F(CommonDialogs, OpenRecordsWhatItShowsAndCompletesTheName) {
  TempFolder folder;
  WriteFile(folder.Path() + "sans.vfb", "x");
  CFileDialog dialog(TRUE, "vfb", "start.vfb", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Fonts (*.vfb)|*.vfb||");
  dialog.m_ofn.lpstrInitialDir = folder.Path();
  dialog.m_ofn.lpstrTitle = "Open Font";
  // The answer "sans" is relative to the initial folder and gets the default extension, giving
  // sans.vfb.
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "sans"}});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), folder.Path() + "sans.vfb") << "relative to the folder, default extension added";
  EXPECT_EQ(dialog.GetFileName(), "sans.vfb");
  EXPECT_EQ(dialog.GetFileTitle(), "sans");
  EXPECT_EQ(dialog.GetFileExt(), "vfb");
  const ModalRequest& r = GetModalRequests().back();
  EXPECT_EQ(r.kind, "file-open");
  EXPECT_EQ(r.caption, "Open Font");
  // The request lists the filter, default extension, folder, initial name and flags, with the
  // flags as a decimal string.
  EXPECT_EQ(r.shown, (std::vector<std::pair<int32_t, std::string>>{
                         {SHOWN_FILE_FILTER, "Fonts (*.vfb)|*.vfb||"},
                         {SHOWN_FILE_DEFAULT_EXT, "vfb"},
                         {SHOWN_FILE_FOLDER, folder.Path()},
                         {SHOWN_FILE_NAME, "start.vfb"},
                         {SHOWN_FILE_FLAGS, std::to_string(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY)}}));
}

TEST_F(CommonDialogs, MissingFileIsRefusedWithTheMessageAndTheNextAnswerTaken) {
  TempFolder folder;
  WriteFile(folder.Path() + "b.txt", "x");
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
  dialog.m_ofn.lpstrInitialDir = folder.Path();
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "a.txt"}});
  // Answers the "File not found." message raised for a.txt, after which the dialog takes the next
  // file-open answer.
  AnswerNextModal(IDOK);  // "File not found."
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "b.txt"}});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetFileName(), "b.txt");
  ASSERT_EQ(GetModalRequests().size(), 2u);
  // The first of the two requests is the message box, whose text starts with the missing file's
  // full path.
  EXPECT_EQ(GetModalRequests()[0].text, folder.Path() + "a.txt\nFile not found.\nCheck the file name and try again.");
  // Without another answer the dialog is cancelled.
  CFileDialog again(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
  again.m_ofn.lpstrInitialDir = folder.Path();
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "gone.txt"}});
  AnswerNextModal(IDOK);
  // After the message there is no further file answer, so the dialog cancels and records no path.
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_TRUE(again.GetPathName().empty());
}

TEST_F(CommonDialogs, SaveAsksBeforeReplacingAndMultiSelectKeepsEveryFile) {
  TempFolder folder;
  WriteFile(folder.Path() + "old.vfb", "x");
  struct Case {
    bool overwritePrompt;
    int32_t reply;  // to the question, when asked
    intptr_t result;
  };
  // Reply IDYES to the replace question keeps the save, and IDNO cancels it. Without
  // OFN_OVERWRITEPROMPT no question is asked and only the file dialog is recorded.
  const Case cases[] = {{true, IDYES, IDOK}, {true, IDNO, IDCANCEL}, {false, 0, IDOK}};
  for (const Case& c : cases) {
    ClearModalRequests();
    CFileDialog dialog(FALSE, "vfb", nullptr, c.overwritePrompt ? OFN_OVERWRITEPROMPT : 0);
    dialog.m_ofn.lpstrInitialDir = folder.Path();
    // "old" plus the default extension names the existing old.vfb.
    Answer("file-save", IDOK, {{ANSWER_FILE_NAME, "old"}});
    if (c.reply) AnswerNextModal(c.reply);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(GetModalRequests().size(), c.reply ? 2u : 1u);
    if (c.reply) {
      EXPECT_EQ(GetModalRequests()[0].text, "old.vfb already exists.\nDo you want to replace it?");
    }
  }
  WriteFile(folder.Path() + "a.vfb", "x");
  CFileDialog many(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  many.m_ofn.lpstrInitialDir = folder.Path();
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "a.vfb"}, {ANSWER_FILE_NAME, "old.vfb"}});
  EXPECT_EQ(many.DoModal(), IDOK);
  // With OFN_ALLOWMULTISELECT both answered files are kept as full paths; without it only one is
  // kept.
  EXPECT_EQ(many.GetPathNames(), (std::vector<std::string>{folder.Path() + "a.vfb", folder.Path() + "old.vfb"}));
  CFileDialog single(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
  single.m_ofn.lpstrInitialDir = folder.Path();
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "a.vfb"}, {ANSWER_FILE_NAME, "old.vfb"}});
  EXPECT_EQ(single.DoModal(), IDOK);
  EXPECT_EQ(single.GetPathNames().size(), 1u);
}

TEST_F(CommonDialogs, FolderMustExist) {
  TempFolder folder;
  std::string chosen = "unchanged";
  Answer("folder", IDOK, {{ANSWER_FILE_NAME, folder.Path() + "missing"}});
  // A folder that does not exist is refused, and chosen keeps its value.
  EXPECT_FALSE(BrowseForFolder(nullptr, "Pick", folder.Path().c_str(), &chosen));
  EXPECT_EQ(chosen, "unchanged");
  Answer("folder", IDOK, {{ANSWER_FILE_NAME, folder.Path()}});
  // A null initial folder is accepted.
  EXPECT_TRUE(BrowseForFolder(nullptr, "Pick", nullptr, &chosen));
  EXPECT_EQ(chosen, folder.Path());
}

TEST_F(CommonDialogs, FontChooserTakesInstalledFacesInTenthsOfAPoint) {
  LOGFONTA initial;
  std::strcpy(initial.lfFaceName, "DejaVu Sans");
  // 12 points × 96 / 72 = 16 pixels, which is why the request shows size "12".
  initial.lfHeight = -16;  // 12 points at 96 pixels per inch
  CFontDialog dialog(&initial);
  Answer("font", IDOK, {{ANSWER_FONT_FACE, "No Such Face"}});  // refused
  // The first answer names no installed face and is refused. This one matches a face regardless of
  // case.
  Answer("font", IDOK, {{ANSWER_FONT_FACE, "dejavu serif"}, {ANSWER_FONT_SIZE, "10.5"}, {ANSWER_FONT_STYLE, "Bold Italic"}});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetFaceName(), "DejaVu Serif") << "spelled as installed";
  EXPECT_EQ(dialog.GetSize(), 105);
  // The size is kept in tenths of a point (10.5 → 105). 10.5 × 96 / 72 = 14 pixels gives the
  // negative height −14.
  EXPECT_EQ(dialog.GetLogFont().lfHeight, -14);
  EXPECT_TRUE(dialog.IsBold());
  EXPECT_TRUE(dialog.IsItalic());
  const ModalRequest& r = GetModalRequests().back();
  EXPECT_EQ(r.shown, (std::vector<std::pair<int32_t, std::string>>{{ANSWER_FONT_FACE, "DejaVu Sans"},
                                                                   {ANSWER_FONT_SIZE, "12"}}));
  CFontDialog bad(&initial);
  Answer("font", IDOK, {{ANSWER_FONT_FACE, "DejaVu Sans"}, {ANSWER_FONT_SIZE, "0"}});
  EXPECT_EQ(bad.DoModal(), IDCANCEL);
  // A zero size cancels the dialog, and the size stays the initial 12 points, i.e. 120 tenths.
  EXPECT_EQ(bad.GetSize(), 120);
}

TEST_F(CommonDialogs, ColourChooserAnswersByChannel) {
  CColorDialog dialog(RGB(10, 20, 30));
  // 256 is outside a channel's range, so this answer is refused and the next one is taken.
  Answer("color", IDOK, {{ANSWER_COLOR_RED, "256"}});  // refused
  Answer("color", IDOK, {{ANSWER_COLOR_RED, "255"}, {ANSWER_COLOR_BLUE, "0"}});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Green was not answered and keeps the initial 20.
  EXPECT_EQ(dialog.GetColor(), RGB(255, 20, 0));
  CColorDialog cancelled(RGB(1, 2, 3));
  Answer("color", IDCANCEL, {{ANSWER_COLOR_RED, "9"}});
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // Cancelling keeps the initial colour even though a channel was answered.
  EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

TEST_F(CommonDialogs, UnansweredHeadlessDialogsCancel) {
  // Lets dialogs run without a queued answer; they cancel and the request is marked as not
  // answered.
  AllowUnansweredModal();
  CFileDialog dialog(TRUE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  CColorDialog colour;
  EXPECT_EQ(colour.DoModal(), IDCANCEL);
  EXPECT_FALSE(GetModalRequests().back().answered);
}

}  // namespace

namespace {

constexpr UINT kPreviewArea = 64111;

// A file dialog with the preview area: it notes what it is told, shows the
// selected file's name and reports the preview box.
class PreviewFileDialog : public CFileDialog {
 public:
  // OFN_ENABLETEMPLATE with lpTemplateName set to kPreviewArea asks for the child area made from
  // that template.
  PreviewFileDialog(const char* folder)
      : CFileDialog(TRUE, "vfb", nullptr, OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE, "Fonts (*.vfb)|*.vfb||") {
    m_ofn.lpstrInitialDir = folder;
    m_ofn.lpTemplateName = kPreviewArea;
  }
  std::vector<std::string> events;
  int32_t preview = 1;

 protected:
  BOOL OnInitDialog() override {
    // The base class runs first so that the area's controls exist before control 2246 is set from
    // preview.
    CFileDialog::OnInitDialog();
    Control<CButton>(2246)->SetCheck(preview);
    events.push_back("init");
    return TRUE;
  }
  void OnInitDone() override { events.push_back("done"); }
  void OnFileNameChange() override {
    std::string path = GetPathName();
    // Only the part after the last '/' is kept; with no '/', npos + 1 wraps to 0 and the whole
    // path is kept.
    events.push_back("selected " + path.substr(path.find_last_of('/') + 1));
    ::SetWindowText(GetDlgItem(1153)->GetSafeHwnd(), path.substr(path.find_last_of('/') + 1).c_str());
  }
  void OnPreview() {
    // Runs on clicks of 2246 through the message map below, copying the check box state back into
    // preview.
    preview = Control<CButton>(2246)->GetCheck();
    events.push_back("preview " + std::to_string(preview));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PreviewFileDialog, CFileDialog)
  ON_BN_CLICKED(2246, OnPreview)
END_MESSAGE_MAP()

class FilePreview : public CommonDialogs {
 protected:
  void SetUp() override {
    CommonDialogs::SetUp();
    // Registers the sample templates, which include the one kPreviewArea names.
    AddDialogTemplates(kSampleDialogs, kSampleDialogsCount);
  }
};

TEST_F(FilePreview, ChildAreaFollowsTheSelectionAndTheUsersClicks) {
  TempFolder folder;
  WriteFile(folder.Path() + "serif.vfb", "x");
  PreviewFileDialog dialog(folder.Path().c_str());
  // A missing file first (refused, the area stays), then the preview box
  // is cleared and the serif file chosen.
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "gone.vfb"}});
  Answer("messagebox", IDOK);  // the missing file's message
  // Setting 2246 to "0" in the answer clicks the box before the file is chosen, which logs
  // "preview 0" before "selected serif.vfb".
  Answer("file-open", IDOK, {{2246, "0"}, {ANSWER_FILE_NAME, "serif.vfb"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The refused name is still reported as a selection before its message appears.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "done", "selected gone.vfb", "preview 0",
                                                     "selected serif.vfb"}));
  EXPECT_EQ(dialog.GetPathName(), folder.Path() + "serif.vfb");
  EXPECT_EQ(dialog.preview, 0);
  EXPECT_FALSE(dialog.IsCreated());  // the area went with the dialog
  // The request records what the area showed as it opened.
  const ModalRequest& request = GetModalRequests().back();
  auto shown = [&request](int32_t id) {
    for (const auto& [k, v] : request.shown)
      if (k == id) return v;
    return std::string("<none>");
  };
  EXPECT_EQ(request.kind, "file-open");
  // The area showed the check from preview's initial 1, and an empty name before any selection.
  EXPECT_EQ(shown(2246), "1");
  EXPECT_EQ(shown(1153), "");
}

TEST_F(FilePreview, MissingAreaTemplateFailsTheDialog) {
  PreviewFileDialog dialog("/tmp");
  dialog.m_ofn.lpTemplateName = 99999;
  // A template that cannot be found fails DoModal with −1 before any handler runs.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(dialog.events.empty());
}

}  // namespace

namespace {

// A kept child area shows itself at each run as a newly made one would: the
// values it was made with (not what the last run left in it), initialised
// again from the dialog's state, then told the new selection.
TEST_F(FilePreview, AKeptAreaStartsEachRunAsANewOne) {
  TempFolder folder;
  WriteFile(folder.Path() + "serif.vfb", "x");
  WriteFile(folder.Path() + "sans.vfb", "x");
  PreviewFileDialog dialog(folder.Path().c_str());
  // The area is kept after the dialog closes instead of being destroyed with it.
  dialog.KeepChildArea();
  Answer("file-open", IDOK, {{2246, "0"}, {ANSWER_FILE_NAME, "serif.vfb"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(dialog.IsCreated());
  dialog.events.clear();
  Answer("file-open", IDOK, {{ANSWER_FILE_NAME, "sans.vfb"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "done", "selected sans.vfb"}));
  EXPECT_EQ(dialog.GetPathName(), folder.Path() + "sans.vfb");
  const ModalRequest& request = GetModalRequests().back();
  auto shown = [&request](int32_t id) {
    for (const auto& [k, v] : request.shown)
      if (k == id) return v;
    return std::string("<none>");
  };
  // preview was left at 0 by the last run's click, and OnInitDialog now sets the check from it.
  EXPECT_EQ(shown(2246), "0");  // as the dialog's state initialises it now
  EXPECT_EQ(shown(1153), "");   // not the name the last run showed
  char text[64] = {};
  ::GetWindowText(dialog.GetDlgItem(1153)->GetSafeHwnd(), text, sizeof text);
  // After the run the name control holds the new selection.
  EXPECT_STREQ(text, "sans.vfb");
  // Another template makes its area anew.
  dialog.m_ofn.lpTemplateName = 99999;
  // A template that cannot be found fails the run and drops the kept area.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.IsCreated());
}

}  // namespace
