/*
 * Runs the print and page set-up dialogs, converts tenths of a millimetre to device pixels, and
 * drives a print job. A job draws each page into a 32-bit bitmap the size of the printable area,
 * selected into a memory DC that SetPrinterDevice gives the dpi, paper size and top-left margin
 * offsets. EndPage wraps that bitmap's bits in a QImage and paints them onto a QPrinter, or onto a
 * QPdfWriter writing into a QSaveFile. Calls go StartDoc, then StartPage and EndPage pairs, then
 * EndDoc or AbortDoc, and each failing step aborts and records a message for LastError. Two
 * function-local lists hold the running jobs and the windows they print for, and
 * IsWindowBeingPrinted reads the second.
 */
#include "platform/host/printing.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>
#include <vector>

#include "platform/core/text.h"
#include "platform/host/ddx.h"
#include "platform/host/dialog.h"
#include "platform/host/host_app.h"
#include "platform/host/message_box.h"
#include "platform/host/wnd.h"

namespace {

std::vector<const PRINT_JOB*>& RunningJobs() {
  static std::vector<const PRINT_JOB*> jobs;
  return jobs;
}
// Holds one entry per running job, so a window printed by two jobs appears twice; EndDoc and
// AbortDoc each erase a single occurrence, and the window stays listed while the other job runs.
std::vector<HWND>& PrintedWindows() {
  static std::vector<HWND> windows;
  return windows;
}

int32_t TenthsMmToPixels(int32_t tenths, int32_t dpi) {
  // There are 254 tenths of a millimetre in an inch, and adding 127 rounds to the nearest pixel:
  // 2100 at 300 dpi gives (630000 + 127) / 254 = 2480.
  return static_cast<int32_t>((int64_t(tenths) * dpi + 127) / 254);
}

bool ValidSettings(const PRINT_SETTINGS& s) {
  auto inRange = [](int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; };
  // Margins must sum to strictly less than the paper in each direction, and the page range must
  // not run backwards (toPage at least fromPage).
  return inRange(s.dpi, 36, 2400) && inRange(s.paperWidth, 100, 20000) && inRange(s.paperHeight, 100, 20000) &&
         inRange(s.marginLeft, 0, 5000) && inRange(s.marginTop, 0, 5000) && inRange(s.marginRight, 0, 5000) &&
         inRange(s.marginBottom, 0, 5000) && s.marginLeft + s.marginRight < s.paperWidth &&
         s.marginTop + s.marginBottom < s.paperHeight && inRange(s.copies, 1, 999) && inRange(s.fromPage, 1, 9999) &&
         inRange(s.toPage, s.fromPage, 9999);
}

QPageLayout LayoutOf(const PRINT_SETTINGS& s) {
  // ExactMatch keeps the given millimetre size instead of letting Qt snap it to a nearby standard
  // size. The margins are zero because the margins are already built into where EndPage places the
  // page image.
  QPageSize size(QSizeF(s.paperWidth / 10.0, s.paperHeight / 10.0), QPageSize::Millimeter, QString(),
                 QPageSize::ExactMatch);
  return QPageLayout(size, s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

void ToPrinter(const PRINT_SETTINGS& s, QPrinter& p) {
  // An empty name leaves the QPrinter on its default printer.
  if (!s.printerName.empty()) p.setPrinterName(QString::fromStdString(s.printerName));
  if (!s.outputFile.empty()) p.setOutputFileName(QString::fromStdString(s.outputFile));
  p.setPageLayout(LayoutOf(s));
  p.setCopyCount(s.copies);
  p.setFromTo(s.fromPage, s.toPage);
}

// A path kept as UTF-8 shown in a field of Windows-1252 text: a path the
// field cannot show whole stays as it was unless the person changes it.
void ExchangePath(CDataExchange* dx, int32_t id, std::string& utf8) {
  bool lossy = false;
  std::string shown = Utf8ToCp1252(utf8, '?', &lossy);
  std::string text = shown;
  DDX_Text(dx, id, text);
  // A path with a character Windows-1252 lacks is shown with '?'. The UTF-8 original is replaced
  // only when the person actually edited the field, so saving an untouched lossy field keeps the
  // real path.
  if (dx->m_bSaveAndValidate && !(lossy && text == shown)) utf8 = Cp1252ToUtf8(text);
}

// The print dialog: printer, print to file, copies and page range.
class CPrintDialog : public CDialog {
 public:
  // The dialog edits its own copy of the settings, so the caller's copy is left alone when the
  // dialog is cancelled.
  CPrintDialog(const PRINT_SETTINGS& settings, CWnd* owner) : CDialog(IDD_PRINT, owner), settings(settings) {}
  PRINT_SETTINGS settings;

 protected:
  BOOL OnInitDialog() override {
    auto* printers = Control<CComboBox>(IDC_PRINT_PRINTER);
    // Names are converted to Windows-1252 the same way DoDataExchange converts printerName, so a
    // saved name can match a list entry.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
      printers->AddString(Utf8ToCp1252(name.toStdString()).c_str());
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    std::string printer = Utf8ToCp1252(settings.printerName);
    DDX_CBString(dx, IDC_PRINT_PRINTER, printer);
    if (dx->m_bSaveAndValidate) settings.printerName = Cp1252ToUtf8(printer);
    ExchangePath(dx, IDC_PRINT_FILE, settings.outputFile);
    DDX_Text(dx, IDC_PRINT_COPIES, settings.copies);
    DDV_MinMaxInt(dx, settings.copies, 1, 999);
    DDX_Text(dx, IDC_PRINT_FROM, settings.fromPage);
    DDV_MinMaxInt(dx, settings.fromPage, 1, 9999);
    DDX_Text(dx, IDC_PRINT_TO, settings.toPage);
    // The lower bound is the fromPage value just exchanged, so this check must come after it;
    // together they reject a range that runs backwards.
    DDV_MinMaxInt(dx, settings.toPage, settings.fromPage, 9999);
  }
};

// The page set-up dialog: paper size, orientation and margins, in tenths
// of a millimetre. Each margin leaves room for the paper's other margin.
class CPageSetupDialog : public CDialog {
 public:
  CPageSetupDialog(const PRINT_SETTINGS& settings, CWnd* owner) : CDialog(IDD_PAGE_SETUP, owner), settings(settings) {}
  PRINT_SETTINGS settings;

 protected:
  // Width and height are exchanged before the margins, and left before right, because each later
  // bound uses an earlier value. Example: with width 2100 and left 100, the right margin may be at
  // most min(5000, 1999) = 1999. That makes left plus right at most 2099, strictly below the
  // width, as ValidSettings requires.
  void DoDataExchange(CDataExchange* dx) override {
    PRINT_SETTINGS& s = settings;
    DDX_Text(dx, IDC_PAGE_WIDTH, s.paperWidth);
    DDV_MinMaxInt(dx, s.paperWidth, 100, 20000);
    DDX_Text(dx, IDC_PAGE_HEIGHT, s.paperHeight);
    DDV_MinMaxInt(dx, s.paperHeight, 100, 20000);
    int32_t landscape = s.landscape ? 1 : 0;
    DDX_Check(dx, IDC_PAGE_LANDSCAPE, landscape);
    s.landscape = landscape != 0;
    DDX_Text(dx, IDC_PAGE_MARGIN_LEFT, s.marginLeft);
    DDV_MinMaxInt(dx, s.marginLeft, 0, std::min(5000, s.paperWidth - 1));
    DDX_Text(dx, IDC_PAGE_MARGIN_TOP, s.marginTop);
    DDV_MinMaxInt(dx, s.marginTop, 0, std::min(5000, s.paperHeight - 1));
    DDX_Text(dx, IDC_PAGE_MARGIN_RIGHT, s.marginRight);
    DDV_MinMaxInt(dx, s.marginRight, 0, std::min(5000, s.paperWidth - s.marginLeft - 1));
    DDX_Text(dx, IDC_PAGE_MARGIN_BOTTOM, s.marginBottom);
    DDV_MinMaxInt(dx, s.marginBottom, 0, std::min(5000, s.paperHeight - s.marginTop - 1));
  }
};

}  // namespace

int32_t DoPrintDialog(HWND owner, PRINT_SETTINGS& settings) {
  CPrintDialog dialog(settings, CWnd::FromHandle(owner));
  // The whole struct is checked again because each dialog validates only its own fields. Any
  // failure is reported as IDCANCEL, with the caller's settings unchanged.
  if (dialog.DoModal() != IDOK || !ValidSettings(dialog.settings)) return IDCANCEL;
  settings = dialog.settings;
  return IDOK;
}

int32_t DoPageSetupDialog(HWND owner, PRINT_SETTINGS& settings) {
  CPageSetupDialog dialog(settings, CWnd::FromHandle(owner));
  if (dialog.DoModal() != IDOK || !ValidSettings(dialog.settings)) return IDCANCEL;
  settings = dialog.settings;
  return IDOK;
}

SIZE GetPaperSize(const PRINT_SETTINGS& s) {
  int32_t w = TenthsMmToPixels(s.paperWidth, s.dpi), h = TenthsMmToPixels(s.paperHeight, s.dpi);
  // Landscape swaps the axes: A4 at 300 dpi is 2480 by 3508 upright, or 3508 by 2480 in landscape.
  return s.landscape ? SIZE{h, w} : SIZE{w, h};
}

SIZE GetPrintableSize(const PRINT_SETTINGS& s) {
  SIZE paper = GetPaperSize(s);
  // Each pair of margins is summed before conversion, so there is only one rounding per axis. For
  // A4 at 300 dpi with 100 on each side, 200 becomes 236 pixels, giving 2244 by 3272. The margins
  // apply to the page as oriented.
  return SIZE{paper.cx - TenthsMmToPixels(s.marginLeft + s.marginRight, s.dpi),
              paper.cy - TenthsMmToPixels(s.marginTop + s.marginBottom, s.dpi)};
}

// StartDoc sets either pdf (writing into file) or printer, never both. Members are destroyed in
// reverse order, so the painter ends before its device and the writer goes before the file it
// writes into.
struct PRINT_JOB::Output {
  std::unique_ptr<QSaveFile> file;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
  QPagedPaintDevice* device() { return pdf ? static_cast<QPagedPaintDevice*>(pdf.get()) : printer.get(); }
};

PRINT_JOB::PRINT_JOB(const PRINT_SETTINGS& settings, HWND owner) : settings_(settings), owner_(owner) {}

// Aborting here releases the GDI objects, removes the job from both lists and discards any
// unfinished PDF.
PRINT_JOB::~PRINT_JOB() {
  if (running_) AbortDoc();
}

HDC PRINT_JOB::StartDoc(const char* documentName) {
  // A second StartDoc on a running job fails without setting an error message.
  if (running_) return nullptr;
  if (!ValidSettings(settings_)) {
    error_ = "The page settings are out of range.";
    return nullptr;
  }
  StartHost();
  SIZE printable = GetPrintableSize(settings_), paper = GetPaperSize(settings_);
  BITMAPINFO info = TopDownDib32(printable.cx, printable.cy);
  page_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  // Both the bitmap and its bits pointer are needed, because EndPage reads the pixels through
  // bits_.
  if (!page_ || !bits_) {
    error_ = "There is not enough memory for the page.";
    if (page_) DeleteObject(page_);
    page_ = nullptr;
    return nullptr;
  }
  dc_ = CreateCompatibleDC(nullptr);
  oldBitmap_ = SelectObject(dc_, page_);
  SetPrinterDevice(dc_, settings_.dpi, settings_.dpi, paper.cx, paper.cy,
                   TenthsMmToPixels(settings_.marginLeft, settings_.dpi),
                   TenthsMmToPixels(settings_.marginTop, settings_.dpi));

  output_ = std::make_unique<Output>();
  QString title = QString::fromStdString(documentName ? documentName : "");
  if (!settings_.outputFile.empty()) {
    output_->file = std::make_unique<QSaveFile>(QString::fromStdString(settings_.outputFile));
    if (!output_->file->open(QIODevice::WriteOnly)) {
      error_ = "The file cannot be written: " + output_->file->errorString().toStdString();
      // running_ is still false here, so AbortDoc only releases the DC, bitmap and output and
      // leaves the lists alone. The error message set just before is kept.
      AbortDoc();
      return nullptr;
    }
    // QSaveFile writes into a temporary file, and only commit in EndDoc puts it in place of the
    // target.
    output_->pdf = std::make_unique<QPdfWriter>(output_->file.get());
    output_->pdf->setResolution(settings_.dpi);
    output_->pdf->setPageLayout(LayoutOf(settings_));
    output_->pdf->setTitle(title);
    output_->pdf->setCreator(QStringLiteral("Quorvin"));
  } else {
    output_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ToPrinter(settings_, *output_->printer);
    // Full-page mode puts the painter's origin at the paper's corner, which is where EndPage's
    // offsets measure from.
    output_->printer->setFullPage(true);
    output_->printer->setResolution(settings_.dpi);
    output_->printer->setDocName(title);
  }
  // These are set only after every failing path has returned, so a failed start never leaves the
  // job listed. pages_ is reset so the job object can start a fresh document.
  running_ = true;
  pages_ = 0;
  RunningJobs().push_back(this);
  PrintedWindows().push_back(owner_);
  return dc_;
}

bool PRINT_JOB::StartPage() {
  if (!running_ || inPage_) return false;
  // The same bitmap serves every page, so the fill erases the previous page's drawing.
  RECT all{0, 0, GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc_, &all, white);
  DeleteObject(white);
  inPage_ = true;
  return true;
}

bool PRINT_JOB::EndPage() {
  if (!running_ || !inPage_) return false;
  // This is cleared first so that every failure path below leaves the job out of a page.
  inPage_ = false;
  QPagedPaintDevice* device = output_->device();
  // The painter starts on the first page, which opens the printer job or PDF. Each later page
  // needs newPage instead.
  if (pages_ == 0) {
    if (!output_->painter.begin(device)) {
      error_ = "The printer cannot be opened.";
      AbortDoc();
      return false;
    }
  } else if (!device->newPage()) {
    error_ = "The printer refused a new page.";
    AbortDoc();
    return false;
  }
  int32_t width = GetDeviceCaps(dc_, HORZRES), height = GetDeviceCaps(dc_, VERTRES);
  // The QImage reads the bitmap's bits in place. Rows are exactly width * 4 bytes because every
  // pixel is 4 bytes, and RGB32 ignores the fourth byte.
  QImage view(static_cast<const uchar*>(bits_), width, height, width * 4, QImage::Format_RGB32);
  // The page's pixels at their place on the paper, at the device's scale.
  double scaleX = double(device->logicalDpiX()) / settings_.dpi, scaleY = double(device->logicalDpiY()) / settings_.dpi;
  // Example: a device at 1200 logical dpi with settings at 300 gives a scale of 4, so a 118-pixel
  // left margin lands 472 device units in.
  QRectF target(GetDeviceCaps(dc_, PHYSICALOFFSETX) * scaleX, GetDeviceCaps(dc_, PHYSICALOFFSETY) * scaleY,
                width * scaleX, height * scaleY);
  output_->painter.drawImage(target, view);
  ++pages_;
  // With no abort procedure, pending messages are handled and the job goes on unless the program
  // was asked to quit.
  bool goOn = abort_ ? abort_(pages_) : (PumpWaitingMessages(), !IsQuitRequested());
  if (!goOn) {
    error_ = "Printing was stopped.";
    AbortDoc();
    return false;
  }
  return true;
}

bool PRINT_JOB::EndDoc() {
  // Ending in the middle of a page aborts the job rather than sending half a page.
  if (!running_ || inPage_) {
    if (running_) AbortDoc();
    return false;
  }
  // With no pages the painter was never started, so there is nothing to end.
  bool ok = pages_ == 0 || output_->painter.end();
  if (ok && output_->file) {
    output_->pdf.reset();  // the writer finishes the file on the device
    // Commit puts the finished temporary file in place of the target. If the painter failed, the
    // reset below destroys the QSaveFile uncommitted, which discards the temporary file.
    ok = output_->file->commit();
    if (!ok) error_ = "The file cannot be written: " + output_->file->errorString().toStdString();
  }
  output_.reset();
  running_ = false;
  auto& jobs = RunningJobs();
  jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
  auto& windows = PrintedWindows();
  if (auto it = std::find(windows.begin(), windows.end(), owner_); it != windows.end()) windows.erase(it);
  // The page bitmap is selected out before the DC and bitmap are deleted.
  SelectObject(dc_, oldBitmap_);
  DeleteDC(dc_);
  DeleteObject(page_);
  dc_ = nullptr;
  page_ = nullptr;
  bits_ = nullptr;
  return ok;
}

// Works from any state: each resource is released only if present, and LastError keeps its
// message.
void PRINT_JOB::AbortDoc() {
  if (output_) {
    if (output_->painter.isActive()) {
      // Only a started painter has a printer job to cancel.
      if (output_->printer) output_->printer->abort();
      output_->painter.end();
    }
    // The writer goes first so it no longer writes into the file, and cancelWriting makes the save
    // file discard its temporary file instead of replacing the target.
    output_->pdf.reset();
    if (output_->file) output_->file->cancelWriting();
    output_.reset();
  }
  if (running_) {
    auto& jobs = RunningJobs();
    jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
    auto& windows = PrintedWindows();
    if (auto it = std::find(windows.begin(), windows.end(), owner_); it != windows.end()) windows.erase(it);
  }
  running_ = false;
  inPage_ = false;
  if (dc_) {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  if (page_) DeleteObject(page_);
  dc_ = nullptr;
  page_ = nullptr;
  bits_ = nullptr;
}

bool IsWindowBeingPrinted(HWND window) {
  if (!window) return false;
  // Walks up from each printed window through its parents, so a frame holding a printed view also
  // counts as being printed.
  for (HWND printed : PrintedWindows())
    for (HWND w = printed; w; w = GetParent(w))
      if (w == window) return true;
  return false;
}
