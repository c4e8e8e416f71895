// The file dialog's child area on a real display (run under Xvfb by
// ctest): the area's template is laid out inside the desktop's file
// dialog below the file list, hears the file the list selects, and its
// controls talk to the dialog class's message map; the dialog then closes
// with the chosen file and takes the area's window with it.
// Usage: host_file_dialog_area. Exit code 77: no display.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QSplitter>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"

extern const DialogItemData kSampleDialogs[];
extern const int32_t kSampleDialogsCount;

namespace {

constexpr UINT kPreviewArea = 64111;

class PreviewFileDialog : public CFileDialog {
 public:
  explicit PreviewFileDialog(const std::string& folder)
      : CFileDialog(TRUE, "vfb", nullptr, OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE, "Fonts (*.vfb)|*.vfb||") {
    m_ofn.lpstrInitialDir = folder;
    m_ofn.lpTemplateName = kPreviewArea;
  }
  std::vector<std::string> events;
  int32_t preview = 1;
  std::function<void()> whenShown;

 protected:
  BOOL OnInitDialog() override {
    CFileDialog::OnInitDialog();
    Control<CButton>(2246)->SetCheck(preview);
    return TRUE;
  }
  void OnInitDone() override {
    events.push_back("done");
    if (whenShown) whenShown();
  }
  void OnFileNameChange() override {
    std::string path = GetPathName();
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (events.empty() || events.back() != "selected " + name) events.push_back("selected " + name);
    ::SetWindowText(GetDlgItem(1153)->GetSafeHwnd(), name.c_str());
  }
  void OnPreview() {
    preview = Control<CButton>(2246)->GetCheck();
    events.push_back("preview " + std::to_string(preview));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PreviewFileDialog, CFileDialog)
  ON_BN_CLICKED(2246, OnPreview)
END_MESSAGE_MAP()

int failures = 0;
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  ++failures;
}

}  // namespace

int main() {
  StartHost();
  if (IsHeadless() || !QGuiApplication::primaryScreen()) {
    std::fprintf(stderr, "no display\n");
    return 77;
  }
  AddDialogTemplates(kSampleDialogs, kSampleDialogsCount);
  char folderName[] = "/tmp/quorvin-file-area-XXXXXX";
  if (!mkdtemp(folderName)) return 2;
  const std::string folder = folderName;
  for (const char* name : {"sans.vfb", "serif.vfb"})
    if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
      std::fputs("x", f);
      std::fclose(f);
    }

  PreviewFileDialog dialog(folder);
  // The person's part, driven from the event loop once the dialog shows:
  // click a file in the list, clear the preview box, press Open. Each step waits for the
  // dialog to have done the one before (the list fills in the background).
  QTimer driver;
  int step = 0, ticks = 0;
  bool areaPlaced = false;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (++ticks > 1000) {  // some ten seconds: give up
      std::fprintf(stderr, "stopped at step %d\n", step);
      if (files) files->reject();
      driver.stop();
      return;
    }
    if (!files || !files->isVisible()) return;
    QWidget* area = dialog.GetHostWindow() ? dialog.GetHostWindow()->widget.data() : nullptr;
    if (step == 0) {
      // The area lies inside the dialog, below the list and its side bar.
      auto* split = files->findChild<QSplitter*>();
      areaPlaced = area && area->isVisible() && area->window() == files && split &&
                   area->mapTo(files, QPoint(0, 0)).y() >= split->mapTo(files, QPoint(0, split->height())).y();
      step = 1;
    }
    if (step == 1) {
      // A click on the file in the list, once the list holds it.
      QAbstractItemView* view = nullptr;
      for (const char* name : {"listView", "treeView"})
        if (auto* v = files->findChild<QAbstractItemView*>(name); v && v->isVisible()) view = v;
      if (!view) return;
      QModelIndex serif;
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        QModelIndex at = view->model()->index(row, 0, view->rootIndex());
        if (at.data().toString() == "serif.vfb") serif = at;
      }
      QRect place = serif.isValid() ? view->visualRect(serif) : QRect();
      if (place.isEmpty()) return;
      QPoint p = place.center();
      QWidget* target = view->viewport();
      QMouseEvent press(QEvent::MouseButtonPress, p, target->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(target, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, p, target->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QCoreApplication::sendEvent(target, &release);
      step = 2;
    } else if (step == 2) {
      if (dialog.events.back() != "selected serif.vfb") return;
      // The area's check box, clicked on its face.
      CButton* check = dialog.Control<CButton>(2246);
      if (auto* box = check ? qobject_cast<QAbstractButton*>(check->GetFace()) : nullptr) box->click();
      step = 3;
    } else if (step == 3) {
      // The Open button, as the person would press it.
      auto* buttons = files->findChild<QDialogButtonBox*>();
      QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
      if (open) open->click();
      else files->reject();
      driver.stop();
    }
  });
  dialog.whenShown = [&driver] { driver.start(10); };
  intptr_t result = dialog.DoModal();
  PumpWaitingMessages();

  Check(areaPlaced, "the child area shows inside the dialog below the file list");
  Check(result == IDOK, "the dialog ends with OK");
  Check(dialog.GetPathName() == folder + "/serif.vfb", "the chosen file comes back");
  Check(dialog.events == std::vector<std::string>{"done", "selected serif.vfb", "preview 0"},
        "the area heard the selection and its check box");
  Check(dialog.preview == 0, "the check box reached the message map");
  Check(!dialog.IsCreated(), "the area went with the dialog");
  for (const std::string& e : dialog.events) std::fprintf(stderr, "event: %s\n", e.c_str());
  for (const char* name : {"sans.vfb", "serif.vfb"}) unlink((folder + "/" + name).c_str());
  rmdir(folder.c_str());
  std::printf("%s\n", failures ? "differs" : "matches");
  return failures ? 1 : 0;
}
