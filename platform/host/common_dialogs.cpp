/*
 * Runs the file, folder, font and colour dialogs. Each one first consumes scripted answers through
 * RunAnswers, and opens a Qt dialog only when none was queued and the host is not headless.
 * Scripted answers and Qt results pass through the same Accept checks, so validation and the
 * message boxes are the same either way. Each DoModal fills a ModalRequest with what it shows,
 * whether it was answered and its result, and hands it to RecordModalRequest. CFileDialog can also
 * build a child area from a template, set it back and reuse it when kept, and embed it below Qt's
 * file list.
 */
#include "platform/host/common_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QDialogButtonBox>
#include <QAbstractButton>
#include <QLabel>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/file_helpers.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"

namespace {

// Program text is Windows-1252; Qt needs UTF-8.
QString ToQt(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

QWidget* OwnerWidget(CWnd* parent) {
  // Without a parent the main window owns the dialog. If no host state exists the Qt dialog gets
  // no owner.
  HWND owner = parent ? GetAncestor(parent->GetSafeHwnd(), GA_ROOT) : GetMainWindow();
  HostWindow* s = GetHostState(owner);
  return s ? s->widget.data() : nullptr;
}

std::string Message(uint32_t id, const std::string& value) {
  std::string text(GetStringText(id));
  // Only the first "%1" is replaced.
  size_t at = text.find("%1");
  // The file name is the file system's bytes; the message shows it as text.
  if (at != std::string::npos) text.replace(at, 2, Utf8ToCp1252(value));
  return text;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // Worked examples: "a.txt" gives ".", "/a.txt" gives "/", and "/x/a.txt" gives "/x".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastElement(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // A path ending in '/' gives an empty last element.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Answers in advance, in a loop: `accept` checks each; true when one was
// accepted, false (cancelled) otherwise. `answered` tells whether any was
// there.
template <typename Accept>
bool RunAnswers(const char* kind, bool* answered, Accept accept) {
  ModalAnswer answer;
  *answered = false;
  // Answers are tried in turn. A non-OK result cancels at once; an OK answer that `accept` refuses
  // moves on to the next queued answer. Running out gives false with `answered` still true.
  while (TakeModalAnswerFor(kind, 0, &answer)) {
    *answered = true;
    if (answer.result != IDOK) return false;
    if (accept(answer)) return true;
  }
  return false;
}

std::string ValueOf(const ModalAnswer& answer, int32_t id) {
  // The first value with the id wins. A missing id and an empty value both give an empty string.
  for (const auto& [key, value] : answer.values)
    if (key == id) return value;
  return std::string();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const char* filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  std::vector<std::string> parts;
  std::string all(filter), part;
  for (char c : all) {
    if (c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // Worked example: "Text|*.txt|All|*.*||" splits into Text, *.txt, All, *.*, and an empty part.
  // The pairing loop takes two pairs and drops the lone last part.
  if (!part.empty()) parts.push_back(part);
  // Pairs until the first empty description (the "||" end).
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    out.emplace_back(parts[i], parts[i + 1]);
  }
  return out;
}

void SetFileDialogTypes(QFileDialog& dialog, const char* filter, int32_t filterIndex) {
  // Qt matches by the patterns in a name filter's last parentheses; with its
  // details hidden it lists what comes before them, the description.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const auto& [description, patterns] : ParseFileFilter(filter)) {
    QString p = ToQt(patterns);
    // Worked example: "*.txt;*.log" becomes "*.txt *.log", the space-separated form Qt reads.
    p.replace(';', ' ');
    filters << ToQt(description) + " (" + p + ")";
  }
  if (filters.isEmpty()) return;
  dialog.setNameFilters(filters);
  // The 1-based index is clamped: 0 picks the first filter, and 5 with two filters picks the
  // second.
  const int index = std::clamp(filterIndex, 1, int32_t(filters.size())) - 1;
  dialog.selectNameFilter(filters[index]);
}

namespace {

// The number (from 1) of the file type chosen in the dialog, 0 for none.
// Qt answers the name filter, or with its details hidden its description.
int32_t ChosenFileType(const QFileDialog& dialog, const QStringList& filters) {
  const QString chosen = dialog.selectedNameFilter();
  for (int32_t i = 0; i < int32_t(filters.size()); ++i) {
    const QString& f = filters[i];
    // Worked example: the filter "Text (*.txt)" matches a reported "Text (*.txt)" or just "Text".
    if (f == chosen || f.left(f.lastIndexOf('(')).simplified() == chosen) return i + 1;
  }
  return 0;
}

}  // namespace

// File dialogs ------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, uint32_t flags,
                         const char* filter, CWnd* parent)
    : CDialog(0, parent), open_(openFileDialog), defaultExt_(defaultExt ? defaultExt : ""),
      fileName_(fileName ? fileName : ""), filter_(filter ? filter : "") {
  m_ofn.Flags = flags;
}

std::string CFileDialog::GetPathName() const {
  // During a run this is the live selection; afterwards it is the first accepted path, or empty.
  if (running_) return selected_;
  return paths_.empty() ? std::string() : paths_.front();
}

std::string CFileDialog::Resolve(std::string name) const {
  // Worked example: "a.txt" with initial folder "/tmp" becomes "/tmp/a.txt", and no second slash
  // is added for "/tmp/". Absolute and empty names are returned unchanged.
  if (!name.empty() && name[0] != '/') {
    std::string folder = m_ofn.lpstrInitialDir.empty() ? "." : m_ofn.lpstrInitialDir;
    name = folder + (folder.back() == '/' ? "" : "/") + name;
  }
  return name;
}

void CFileDialog::Select(const std::string& name) {
  std::string path = Resolve(name);
  // Selecting the same path again does not notify, and OnFileNameChange runs only once the area
  // exists.
  if (path == selected_) return;
  selected_ = path;
  if (IsCreated()) OnFileNameChange();
}

bool CFileDialog::MakeChildArea(ModalRequest* request) {
  // A kept area built from another template is destroyed and rebuilt.
  if (IsCreated() && templateId_ != m_ofn.lpTemplateName) DestroyWindow();
  if (IsCreated()) {
    // Set back silently: what a control tells while it is set back is no
    // choice of the user's.
    size_t at = 0;
    settingBack_ = true;
    // Values go back by position among the child controls, the same order madeValues_ was recorded
    // in.
    for (HWND c = ::GetWindow(GetSafeHwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if (CHostControl* control = ControlFromHandle(c); control && at < madeValues_.size())
        control->SetAnswerValue(madeValues_[at++]);
    settingBack_ = false;
    ::SendMessage(GetSafeHwnd(), WM_INITDIALOG, 0, 0);
  } else {
    templateId_ = m_ofn.lpTemplateName;
    if (!CreateFromTemplate(true)) return false;
    // What a kept area is set back to: its values as made and initialised
    // (initialising it again sets anew whatever the initialisation sets).
    madeValues_.clear();
    for (HWND c = ::GetWindow(GetSafeHwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if (CHostControl* control = ControlFromHandle(c)) madeValues_.push_back(control->GetAnswerValue());
  }
  // Shown values are recorded after OnInitDone, so they include what initialisation set.
  OnInitDone();
  for (HWND c = ::GetWindow(GetSafeHwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (CHostControl* control = ControlFromHandle(c))
      request->shown.emplace_back(control->GetDlgCtrlID(), control->GetAnswerValue());
  return true;
}

LRESULT CFileDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // While controls are being set back, their commands and notifications are swallowed and answer
  // 0.
  if (settingBack_ && (message == WM_COMMAND || message == WM_NOTIFY)) return 0;
  return CDialog::WindowProc(message, wparam, lparam);
}

std::string CFileDialog::GetFileName() const { return LastElement(GetPathName()); }
std::string CFileDialog::GetFileExt() const {
  std::string name = GetFileName();
  size_t dot = name.find_last_of('.');
  // Worked example: "a.tar.gz" gives "gz", and a name without a dot gives "".
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
std::string CFileDialog::GetFileTitle() const {
  std::string name = GetFileName();
  size_t dot = name.find_last_of('.');
  // A leading-dot name such as ".profile" is its own title.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool CFileDialog::Accept(std::vector<std::string> names) {
  if (names.empty()) return false;
  // Without multiple selection only the first name counts.
  if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) names.resize(1);
  std::vector<std::string> chosen;
  for (std::string name : names) {
    // One empty name refuses the whole answer.
    if (name.empty()) return false;
    name = Resolve(name);
    std::string last = LastElement(name);
    // Worked example: with default extension "txt", "report" becomes "report.txt", but "v1.2" is
    // left as is because it already has a dot.
    if (!defaultExt_.empty() && last.find('.') == std::string::npos) name += "." + defaultExt_;
    // Either existence flag requires the folder to exist, for opening and saving alike.
    if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !DirectoryExists(FolderOf(name).c_str())) {
      MessageBox(parent_ ? parent_->GetSafeHwnd() : GetMainWindow(), Message(63301, name).c_str(),
                 GetStringText(128).data(), MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    if (open_ && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !FileExists(name.c_str())) {
      MessageBox(parent_ ? parent_->GetSafeHwnd() : GetMainWindow(), Message(63300, name).c_str(),
                 GetStringText(128).data(), MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    // For saving only: the question names the last element, and any answer but Yes refuses.
    if (!open_ && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && FileExists(name.c_str()) &&
        MessageBox(parent_ ? parent_->GetSafeHwnd() : GetMainWindow(), Message(63302, LastElement(name)).c_str(),
                   GetStringText(128).data(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return false;
    chosen.push_back(name);
  }
  // paths_ changes only when every name passed; DoModal cleared it before the run.
  paths_ = chosen;
  return true;
}

intptr_t CFileDialog::DoModal() {
  paths_.clear();
  ModalRequest request;
  request.kind = open_ ? "file-open" : "file-save";
  request.caption = m_ofn.lpstrTitle;
  request.shown = {{SHOWN_FILE_FILTER, filter_},
                   {SHOWN_FILE_DEFAULT_EXT, defaultExt_},
                   {SHOWN_FILE_FOLDER, m_ofn.lpstrInitialDir},
                   {SHOWN_FILE_NAME, fileName_},
                   {SHOWN_FILE_FLAGS, std::to_string(m_ofn.Flags)}};
  // A child area needs both the template flag and a template name.
  bool area = (m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.lpTemplateName;
  running_ = true;
  selected_.clear();
  // If the area cannot be made, -1 is returned and no request is recorded.
  if (area && !MakeChildArea(&request)) {
    running_ = false;
    return -1;
  }
  bool answered = false;
  bool ok = ::RunAnswers(request.kind.c_str(), &answered, [this](const ModalAnswer& answer) {
    // As the user would: each file chosen in the list, each control of the
    // child area set, in the answer's order.
    std::vector<std::string> names;
    for (const auto& [id, value] : answer.values) {
      if (id == ANSWER_FILE_NAME) {
        names.push_back(value);
        // Select triggers OnFileNameChange, so the area reacts as it would to the user's clicks.
        Select(value);
      } else if (CHostControl* control = IsCreated() ? Control<CHostControl>(id) : nullptr) {
        control->SetAnswerValue(value);
      }
    }
    running_ = false;
    bool accepted = Accept(names);
    // After a refusal running_ goes back to true, so GetPathName shows the live selection again
    // for the next answer.
    running_ = !accepted;
    return accepted;
  });
  // With no queued answer a real dialog is shown. When headless, ok stays false and the result is
  // IDCANCEL.
  if (!answered) {
    StartHost();
    if (!IsHeadless()) {
      QFileDialog dialog(OwnerWidget(parent_));
      QWidget* child = area && IsCreated() ? GetHostWindow()->widget.data() : nullptr;
      if (child) {
        // The child area sits below the file list.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
          child->setParent(&dialog, Qt::Widget);
          // Added as a new last row spanning every column.
          grid->addWidget(child, grid->rowCount(), 0, 1, -1);
          // Shown as a window, so that the area's own painted children
          // (a sample pane) count as visible and paint.
          ShowWindow(SW_SHOWNOACTIVATE);
        }
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                         [this](const QString& path) { Select(path.toStdString()); });
      }
      QString title = ToQt(m_ofn.lpstrTitle.empty() ? (open_ ? "Open" : "Save As") : m_ofn.lpstrTitle);
      dialog.setWindowTitle(title);
      dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
      dialog.setFileMode(!open_ ? QFileDialog::AnyFile
                         : (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                         : (m_ofn.Flags & OFN_FILEMUSTEXIST)    ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
      // The overwrite question is ours, as for answered dialogs.
      dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
      SetFileDialogTypes(dialog, filter_.c_str(), m_ofn.nFilterIndex);
      // The list stays empty when the filter string has no pairs, so ChosenFileType answers 0.
      const QStringList filters = ParseFileFilter(filter_.c_str()).empty() ? QStringList() : dialog.nameFilters();
      if (!m_ofn.lpstrInitialDir.empty()) dialog.setDirectory(QString::fromStdString(m_ofn.lpstrInitialDir));
      if (!fileName_.empty()) dialog.selectFile(QString::fromStdString(fileName_));
      // A refused choice reopens the dialog; only Accept passing or the user cancelling ends the
      // loop.
      while (!ok && dialog.exec() == QDialog::Accepted) {
        std::vector<std::string> names;
        for (const QString& f : dialog.selectedFiles()) names.push_back(f.toStdString());
        // Recorded on each attempt, so the last accepted attempt's file type is what remains.
        m_ofn.nFilterIndex = ChosenFileType(dialog, filters);
        running_ = false;
        ok = Accept(names);
        running_ = !ok;
      }
      // The child area goes with its window, not with Qt's dialog; a kept
      // one goes back under its parent's widget, hidden.
      if (child && GetHostWindow() && GetHostWindow()->widget == child) {
        HostWindow* parent = keepArea_ ? GetHostState(::GetParent(GetSafeHwnd())) : nullptr;
        // Without keepArea_ the widget is left without a parent here and goes with its window at
        // the destroy below.
        child->setParent(parent != nullptr ? parent->widget.data() : nullptr);
      }
    }
  }
  running_ = false;
  // A kept area survives for the next DoModal, where MakeChildArea sets it back.
  if (IsCreated() && !keepArea_) DestroyWindow();
  request.answered = answered;
  request.result = ok ? IDOK : IDCANCEL;
  RecordModalRequest(request);
  return request.result;
}

// Folder browser ---------------------------------------------------------------------

namespace {

// The display's folder browser with the program's check: OK follows the
// check of the current folder, and a refused folder is not accepted.
class CheckedFolderDialog : public QFileDialog {
 public:
  CheckedFolderDialog(QWidget* owner, const QString& caption, const QString& start, const FolderCheck& check,
                      bool statusLine)
      : QFileDialog(owner, caption, start), check_(check) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    // Not native, so the accept override, the added status row and the button lookup reach Qt's
    // own widgets.
    setOption(QFileDialog::DontUseNativeDialog);
    if (statusLine) {
      status_ = new QLabel(this);
      if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(status_, grid->rowCount(), 0, 1, -1);
    }
    if (check_) QObject::connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { Check(path); });
  }
  void accept() override {
    const QStringList chosen = selectedFiles();
    // A refused folder keeps the dialog open.
    if (check_ && (chosen.isEmpty() || !Check(chosen.front()))) return;
    QFileDialog::accept();
  }

 private:
  bool Check(const QString& path) {
    std::string status;
    const bool ok = check_(path.toStdString(), &status);
    if (status_) status_->setText(ToQt(status));
    if (auto* box = findChild<QDialogButtonBox*>())
      for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setEnabled(ok);
    return ok;
  }
  FolderCheck check_;
  QLabel* status_ = nullptr;
};

}  // namespace

bool BrowseForFolder(CWnd* parent, const char* title, const char* startFolder, std::string* folder,
                     const FolderCheck& check, bool statusLine) {
  ModalRequest request;
  request.kind = "folder";
  request.caption = title ? title : "";
  request.shown = {{SHOWN_FILE_FOLDER, startFolder ? startFolder : ""}};
  bool answered = false;
  std::string chosen, status;
  bool ok = RunAnswers("folder", &answered, [&](const ModalAnswer& answer) {
    chosen = ValueOf(answer, ANSWER_FILE_NAME);
    // A missing or nonexistent folder refuses this answer, and the next queued one is tried.
    if (chosen.empty() || !DirectoryExists(chosen.c_str())) return false;
    // As the browser does when the selection changes: the check decides
    // whether OK can be pressed.
    return !check || check(chosen, &status);
  });
  if (!answered) {
    StartHost();
    if (!IsHeadless()) {
      CheckedFolderDialog dialog(OwnerWidget(parent), ToQt(request.caption),
                                 QString::fromStdString(startFolder ? startFolder : ""), check, statusLine);
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().front().toStdString();
      // After the Qt dialog only existence is checked here; the dialog's own accept already ran
      // the check.
      ok = !chosen.empty() && DirectoryExists(chosen.c_str());
    }
  }
  if (ok && folder) *folder = chosen;
  // `status` is filled only by the check run for a scripted answer, so after a Qt dialog it is
  // empty.
  if (statusLine) request.shown.push_back({SHOWN_FOLDER_STATUS, status});
  request.answered = answered;
  request.result = ok ? IDOK : IDCANCEL;
  RecordModalRequest(request);
  return ok;
}

// Font chooser ---------------------------------------------------------------------------

CFontDialog::CFontDialog(const LOGFONTA* initial, uint32_t, CWnd* parent) : parent_(parent) {
  if (initial) {
    logFont_ = *initial;
    // Forces the copied face name to end within the array.
    logFont_.lfFaceName[LF_FACESIZE - 1] = 0;
    int32_t pixels = std::abs(logFont_.lfHeight);
    // Pixels become tenths of a point at 96 per inch: 16 px gives 16*720/96 = 120, that is 12.0
    // points.
    if (pixels) pointSize_ = static_cast<int32_t>(std::lround(pixels * 720.0 / 96.0));
  } else {
    logFont_.lfWeight = 400;
  }
}

bool CFontDialog::Accept(const std::string& face, const std::string& style, const std::string& size) {
  // The face must be installed; its name comes back as fontconfig spells it.
  QString want = ToQt(face);
  QString found;
  // The comparison ignores case; if several families match, the last one wins, spelled as
  // installed.
  for (const QString& family : QFontDatabase::families())
    if (family.compare(want, Qt::CaseInsensitive) == 0) found = family;
  if (found.isEmpty()) return false;
  double points = 0;
  auto r = std::from_chars(size.data(), size.data() + size.size(), points);
  // The whole string must parse and lie within 1 to 1638 points, so "12pt" is refused.
  if (r.ec != std::errc() || r.ptr != size.data() + size.size() || !(points >= 1 && points <= 1638)) return false;
  std::string name = Utf8ToCp1252(found.toStdString());
  // The name must leave room for its terminator.
  if (name.size() >= LF_FACESIZE) return false;
  std::memset(logFont_.lfFaceName, 0, sizeof logFont_.lfFaceName);
  std::memcpy(logFont_.lfFaceName, name.data(), name.size());
  // Worked example: 10.5 points gives pointSize_ 105 and lfHeight -round(105*96/720) = -14.
  pointSize_ = static_cast<int32_t>(std::lround(points * 10));
  logFont_.lfHeight = -static_cast<int32_t>(std::lround(pointSize_ * 96.0 / 720.0));
  logFont_.lfWeight = style.find("Bold") != std::string::npos ? 700 : 400;
  logFont_.lfItalic = style.find("Italic") != std::string::npos ? 1 : 0;
  return true;
}

intptr_t CFontDialog::DoModal() {
  ModalRequest request;
  request.kind = "font";
  // Tenths become text: 105 gives "10.5" and 120 gives "12".
  std::string size = std::to_string(pointSize_ / 10);
  if (pointSize_ % 10) size += '.', size += char('0' + pointSize_ % 10);
  request.shown = {{ANSWER_FONT_FACE, logFont_.lfFaceName}, {ANSWER_FONT_SIZE, size}};
  bool answered = false;
  bool ok = RunAnswers("font", &answered, [this](const ModalAnswer& answer) {
    std::string size = ValueOf(answer, ANSWER_FONT_SIZE);
    // An answer without a size uses 12 points.
    return Accept(ValueOf(answer, ANSWER_FONT_FACE), ValueOf(answer, ANSWER_FONT_STYLE), size.empty() ? "12" : size);
  });
  if (!answered) {
    StartHost();
    if (!IsHeadless()) {
      QFont initial(ToQt(logFont_.lfFaceName));
      initial.setPointSizeF(pointSize_ / 10.0);
      initial.setBold(logFont_.lfWeight >= 600);
      initial.setItalic(logFont_.lfItalic);
      bool chose = false;
      QFont font = QFontDialog::getFont(&chose, initial, OwnerWidget(parent_));
      if (chose) {
        std::string style = std::string(font.bold() ? "Bold" : "") + (font.italic() ? " Italic" : "");
        char size[32];
        // The size is rounded to one decimal, so 10.54 becomes "10.5".
        auto r = std::to_chars(size, size + sizeof size, std::round(font.pointSizeF() * 10) / 10);
        ok = Accept(Utf8ToCp1252(font.family().toStdString()), style, std::string(size, r.ptr));
      }
    }
  }
  request.answered = answered;
  request.result = ok ? IDOK : IDCANCEL;
  RecordModalRequest(request);
  return request.result;
}

// Colour chooser ----------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF initial, uint32_t, CWnd* parent) : color_(initial), parent_(parent) {}

intptr_t CColorDialog::DoModal() {
  ModalRequest request;
  request.kind = "color";
  // The COLORREF holds red in its low byte, then green, then blue.
  request.shown = {{ANSWER_COLOR_RED, std::to_string(color_ & 0xFF)},
                   {ANSWER_COLOR_GREEN, std::to_string((color_ >> 8) & 0xFF)},
                   {ANSWER_COLOR_BLUE, std::to_string((color_ >> 16) & 0xFF)}};
  bool answered = false;
  bool ok = RunAnswers("color", &answered, [this](const ModalAnswer& answer) {
    // Starts from the current colour, so components the answer leaves out keep their values.
    uint32_t rgb[3] = {color_ & 0xFF, (color_ >> 8) & 0xFF, (color_ >> 16) & 0xFF};
    const int32_t ids[3] = {ANSWER_COLOR_RED, ANSWER_COLOR_GREEN, ANSWER_COLOR_BLUE};
    for (int i = 0; i < 3; ++i) {
      std::string v = ValueOf(answer, ids[i]);
      if (v.empty()) continue;
      uint32_t n = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), n);
      // One bad component refuses the whole answer; color_ is assigned only after all three pass.
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n > 255) return false;
      rgb[i] = n;
    }
    color_ = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    return true;
  });
  if (!answered) {
    StartHost();
    if (!IsHeadless()) {
      QColor picked = QColorDialog::getColor(QColor(int(color_ & 0xFF), int((color_ >> 8) & 0xFF),
                                                    int((color_ >> 16) & 0xFF)),
                                             OwnerWidget(parent_));
      // An invalid colour means the user cancelled, and color_ is left as it was.
      if (picked.isValid()) {
        color_ = uint32_t(picked.red()) | (uint32_t(picked.green()) << 8) | (uint32_t(picked.blue()) << 16);
        ok = true;
      }
    }
  }
  request.answered = answered;
  request.result = ok ? IDOK : IDCANCEL;
  RecordModalRequest(request);
  return request.result;
}
