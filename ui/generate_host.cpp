// The questions of generation as dialogs, and its progress window.
#include "ui/generate_host.h"

#include "files/font_list.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/host/wnd.h"
#include "ui/export_dialogs.h"
#include "ui/msg_dialogs.h"
#include "ui/progress.h"
#include "ui/type1_export_dialogs.h"

namespace {

// The main window's query of the view a font's window shows.
constexpr WPARAM kQueryWindowView = 1003;

// String-table ids that the dialogs below load through Text: message texts, questions, button
// captions and option captions.
constexpr uint32_t kTextReadOnly = 1511;
constexpr uint32_t kTextAborted = 1512;
constexpr uint32_t kTextOk = 56006;
constexpr uint32_t kTextYes = 61344;
constexpr uint32_t kTextNo = 61345;
constexpr uint32_t kTextSlant = 64104;
constexpr uint32_t kTextSlantQuestion = 64105;
constexpr uint32_t kTextAutoSlant = 64106;
constexpr uint32_t kTextFewUnicodes = 64107;
constexpr uint32_t kTextUnicodeQuestion = 64108;
constexpr uint32_t kTextUnicode = 64109;
constexpr uint32_t kTextNames = 64110;
constexpr uint32_t kTextDoNotShow = 64111;
constexpr uint32_t kTextEmptyNames = 64112;
constexpr uint32_t kTextContinue = 64113;
constexpr uint32_t kTextBothLayouts = 64114;
constexpr uint32_t kTextLayoutQuestion = 64115;
constexpr uint32_t kTextBinary = 64116;
constexpr uint32_t kTextCompiled = 64117;
constexpr uint32_t kTextOtfUpm = 64301;
constexpr uint32_t kTextFontInfo = 64302;
constexpr uint32_t kTextIgnore = 64303;
constexpr uint32_t kTextKernReorder = 64304;
constexpr uint32_t kTextKernReorderQuestion = 64305;
constexpr uint32_t kTextFewUnicodesOtf = 64306;
constexpr uint32_t kTextKernModified = 64307;
constexpr uint32_t kTextKernRebuildQuestion = 64308;
// The main window's notification that opens Font Info for the current font.
constexpr WPARAM kNotifyFontInfo = 2002;
constexpr uint32_t kTextReplaceOther = 63760;  // "%s already exists ... Replace it?"
// The main window's query of the font window of a list index.
constexpr WPARAM kQueryFontWindow = 14;

// Copies the string-table entry into a std::string, which the dialog fields then hold.
std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// A question with two buttons: IDOK for the first.
int32_t Ask(CWnd* parent, UINT templateId, uint32_t text, uint32_t question, uint32_t first, uint32_t second,
            uint32_t option, int32_t* checked) {
  // A question id of 0 leaves the question empty, and the option caption is set only when option
  // is non-zero. The option's check state is written to *checked whenever checked is non-null,
  // even without an option. Callers compare the DoModal answer with IDOK.
  CMsgDlg dialog(parent, templateId);
  dialog.m_text = Text(text);
  dialog.m_question = question != 0 ? Text(question) : std::string();
  dialog.m_okText = Text(first);
  dialog.m_cancelText = Text(second);
  if (option != 0) dialog.m_option1Text = Text(option);
  const int32_t result = int32_t(dialog.DoModal());
  if (checked != nullptr) *checked = dialog.m_option1;
  return result;
}

}  // namespace

UI_GENERATE_HOST::UI_GENERATE_HOST(CWnd* parent, FONT_LIST* list) : parent_(parent), list_(list) {}

void UI_GENERATE_HOST::MakeCurrent(int32_t index) {
  // A null list or an index out of range leaves the active font as it was.
  if (list_ != nullptr && index >= 0 && index < list_->Count()) list_->SetActive(index);
}

int32_t UI_GENERATE_HOST::ViewStamp(int32_t index) {
  HWND main = GetMainWindow();
  if (main == nullptr || index < 0) return -1;
  // The answer is the main window's own, passed through unchanged; -1 means there is no main
  // window or the index is negative.
  return int32_t(SendMessage(main, QVFRAME_QUERY, kQueryWindowView, LPARAM(index)));
}

// The path is ignored: the dialog shows only the read-only and aborted texts, with an OK caption
// and an empty cancel caption.
void UI_GENERATE_HOST::ShowReadOnly(const char*) {
  CMsgDlg dialog(parent_, IDD_MSG_PLAIN);
  dialog.m_text = Text(kTextReadOnly);
  dialog.m_question = Text(kTextAborted);
  dialog.m_okText = Text(kTextOk);
  dialog.m_cancelText.clear();
  dialog.DoModal();
}

int32_t UI_GENERATE_HOST::AskOpenContours() { return RunOpenContoursWarning(parent_); }

int32_t UI_GENERATE_HOST::AskSlant(int32_t* autoSlant) {
  // The first button (Yes) gives 1, and any other answer gives 0. The auto-slant box's state goes
  // to *autoSlant.
  return Ask(parent_, IDD_MSG_ONE_OPTION, kTextSlant, kTextSlantQuestion, kTextYes, kTextNo, kTextAutoSlant,
             autoSlant) == IDOK
             ? 1
             : 0;
}

int32_t UI_GENERATE_HOST::AskUnicodeMode(int32_t* doNotShow) {
  EXPORT_DIALOG_SETTINGS& settings = ExportDialogSettings();
  *doNotShow = settings.unicodeSilenced;
  // Once silenced, the answer is 1 (Unicode) with no dialog, and *doNotShow reports the silence.
  if (settings.unicodeSilenced) return 1;
  const int32_t unicode = Ask(parent_, IDD_MSG_ONE_OPTION, kTextFewUnicodes, kTextUnicodeQuestion, kTextUnicode,
                              kTextNames, kTextDoNotShow, doNotShow) == IDOK
                              ? 1
                              : 0;
  // Checking the box sets the shared flag, so later calls skip the dialog.
  if (*doNotShow) settings.unicodeSilenced = 1;
  return unicode;
}

int32_t UI_GENERATE_HOST::AskEmptyNames() {
  return Ask(parent_, IDD_MSG_TALL_QUESTION, kTextEmptyNames, kTextContinue, kTextYes, kTextNo, 0, nullptr) == IDOK
             ? 1
             : 0;
}

void UI_GENERATE_HOST::AskUpm(int32_t* dropKeep, int32_t* doNotShow) {
  *dropKeep = 0;
  *doNotShow = ExportDialogSettings().upmSilenced;
  // When silenced, the call returns with *dropKeep 0 and no dialog.
  if (*doNotShow) return;
  CUPMWarning dialog(parent_);
  dialog.DoModal();
  *dropKeep = dialog.m_dropKeep;
  *doNotShow = dialog.m_silence;
  // Ticking the silence box keeps later calls from showing the dialog.
  if (dialog.m_silence) ExportDialogSettings().upmSilenced = 1;
}

int32_t UI_GENERATE_HOST::AskBinaryLayout() {
  // The binary button gives 1 and the compiled button 0.
  return Ask(parent_, IDD_MSG_PLAIN, kTextBothLayouts, kTextLayoutQuestion, kTextBinary, kTextCompiled, 0, nullptr) ==
                 IDOK
             ? 1
             : 0;
}

void UI_GENERATE_HOST::AskCustomTables(FONT* font) {
  CTTCustomTablesDlg dialog(font, parent_);
  dialog.DoModal();
}

void UI_GENERATE_HOST::BeginProgress(uint32_t titleId, uint32_t textId) {
  ProgressBegin();
  ProgressSetTitleId(titleId);
  ProgressSetTextId(textId);
  // Counts the spans this host began, so that EndProgress can match them.
  open_++;
}

int32_t UI_GENERATE_HOST::Progress(int32_t kind, int32_t value) {
  // Kind 2 only sets the range 0..value and returns 0, without pumping messages or checking for
  // cancel.
  if (kind == 2) {
    ProgressSetRange(0, value);
    return 0;
  }
  if (kind == 1) ProgressSetPos(value);
  ProgressPump();
  CStatusDlg* window = ProgressWindow();
  // Any kind but 2 pumps messages first. The answer is 1 only when a progress window exists and
  // its cancel flag is set.
  return window != nullptr && window->m_cancelFlag != nullptr && *window->m_cancelFlag != 0 ? 1 : 0;
}

void UI_GENERATE_HOST::EndProgress() {
  // Extra EndProgress calls do nothing, so a progress window this host did not begin is never
  // ended here.
  if (open_ == 0) return;
  open_--;
  ProgressEnd();
}

int32_t UI_GENERATE_HOST::ProfileOption(const char* entry, int32_t fallback) {
  // With no profileOption function installed, the fallback is returned.
  return profileOption ? profileOption(entry, fallback) : fallback;
}

// The global scope operator calls the free function, not this member.
bool UI_GENERATE_HOST::AskSigningPassword(std::string* password) { return ::AskSigningPassword(parent_, password); }

void UI_GENERATE_HOST::ShowMessage(uint32_t textId) {
  CMsgDlg dialog(parent_, IDD_MSG_PLAIN);
  dialog.m_text = Text(textId);
  dialog.m_okText = Text(kTextOk);
  dialog.m_cancelText.clear();
  dialog.DoModal();
}

bool UI_GENERATE_HOST::AskReplaceFile(const char* path) {
  std::string text = Text(kTextReplaceOther);
  const size_t at = text.find("%s");
  // Only the first "%s" is replaced, by the path as screen text; a text without "%s" is shown as
  // it is.
  if (at != std::string::npos) text.replace(at, 2, PathToScreenText(path));
  CMsgDlg dialog(parent_, IDD_MSG_PLAIN);
  dialog.m_text = text;
  dialog.m_okText = Text(kTextYes);
  dialog.m_cancelText = Text(kTextNo);
  return dialog.DoModal() == IDOK;
}

bool UI_GENERATE_HOST::FontWindowPlace(int32_t index, int32_t rect[4], int32_t* state) {
  HWND main = GetMainWindow();
  if (main == nullptr || index < 0) return false;
  // The main window answers with the font window's handle for the list index.
  const HWND window = reinterpret_cast<HWND>(SendMessage(main, QVFRAME_QUERY, kQueryFontWindow, LPARAM(index)));
  RECT r{};
  if (window == nullptr || !::GetWindowRect(window, &r)) return false;
  // Screen coordinates in the order left, top, right, bottom; on any earlier false return, rect
  // and state are left untouched.
  rect[0] = r.left, rect[1] = r.top, rect[2] = r.right, rect[3] = r.bottom;
  *state = ::IsIconic(window) ? 1 : ::IsZoomed(window) ? 2 : 0;
  return true;
}

int32_t UI_GENERATE_HOST::Type1Terminal(std::string* openText, std::string* privateText) {
  return RunType1Terminal(parent_, openText, privateText);
}

bool UI_GENERATE_HOST::AskType1Encoding(uint16_t* msCharset) { return RunEncodingExport(parent_, msCharset); }

int32_t UI_GENERATE_HOST::AskRebuildKernFeature() {
  return Ask(parent_, IDD_MSG_TALL_TEXT, kTextKernModified, kTextKernRebuildQuestion, kTextYes, kTextNo, 0,
             nullptr) == IDOK
             ? 1
             : 0;
}

int32_t UI_GENERATE_HOST::AskOpenTypeUpm() {
  EXPORT_DIALOG_SETTINGS& settings = ExportDialogSettings();
  // Silenced: the answer is 0, as for Ignore, with no dialog.
  if (settings.otfUpmSilenced) return 0;
  int32_t doNotShow = 0;
  const bool fontInfo = Ask(parent_, IDD_MSG_ONE_OPTION, kTextOtfUpm, 0, kTextFontInfo, kTextIgnore, kTextDoNotShow,
                            &doNotShow) == IDOK;
  // A checked box silences the question even when Ignore was chosen.
  if (doNotShow) settings.otfUpmSilenced = 1;
  if (!fontInfo) return 0;
  // Choosing Font Info notifies the main window with -1 before returning 1; without a main window,
  // 1 is still returned.
  if (HWND main = GetMainWindow()) SendMessage(main, QVFRAME_NOTIFY, kNotifyFontInfo, LPARAM(-1));
  return 1;
}

int32_t UI_GENERATE_HOST::AskKeepOrderForKernTable() {
  return Ask(parent_, IDD_MSG_PLAIN, kTextKernReorder, kTextKernReorderQuestion, kTextYes, kTextNo, 0, nullptr) ==
                 IDOK
             ? 1
             : 0;
}

int32_t UI_GENERATE_HOST::AskOpenTypeUnicodeMode() {
  // The Unicode button gives 1 and the names button 0. Unlike AskUnicodeMode, this question has no
  // silence option.
  return Ask(parent_, IDD_MSG_PLAIN, kTextFewUnicodesOtf, kTextUnicodeQuestion, kTextUnicode, kTextNames, 0,
             nullptr) == IDOK
             ? 1
             : 0;
}
