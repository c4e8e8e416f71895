#include "platform/host/printing.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/host/host_app.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/wnd.h"

namespace {

std::vector<const PRINT_JOB*>& RunningJobs() {
  static std::vector<const PRINT_JOB*> jobs;
  return jobs;
}
std::vector<HWND>& PrintedWindows() {
  static std::vector<HWND> windows;
  return windows;
}

int32_t TenthsMmToPixels(int32_t tenths, int32_t dpi) {
  return static_cast<int32_t>((int64_t(tenths) * dpi + 127) / 254);
}

bool ValidSettings(const PRINT_SETTINGS& s) {
  auto inRange = [](int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; };
  return inRange(s.dpi, 36, 2400) && inRange(s.paperWidth, 100, 20000) && inRange(s.paperHeight, 100, 20000) &&
         inRange(s.marginLeft, 0, 5000) && inRange(s.marginTop, 0, 5000) && inRange(s.marginRight, 0, 5000) &&
         inRange(s.marginBottom, 0, 5000) && s.marginLeft + s.marginRight < s.paperWidth &&
         s.marginTop + s.marginBottom < s.paperHeight && inRange(s.copies, 1, 999) && inRange(s.fromPage, 1, 9999) &&
         inRange(s.toPage, s.fromPage, 9999);
}

bool ParseInt(const std::string& text, int32_t& out) {
  int32_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

// Applies an answer's values to a copy of the settings; false on a value
// that is not a number where one is needed.
bool ApplyValues(const ModalAnswer& answer, PRINT_SETTINGS& s) {
  for (const auto& [id, text] : answer.values) {
    int32_t* number = nullptr;
    switch (id) {
      case IDC_PRINT_PRINTER: s.printerName = text; continue;
      case IDC_PRINT_FILE: s.outputFile = text; continue;
      case IDC_PRINT_COPIES: number = &s.copies; break;
      case IDC_PRINT_FROM: number = &s.fromPage; break;
      case IDC_PRINT_TO: number = &s.toPage; break;
      case IDC_PAGE_WIDTH: number = &s.paperWidth; break;
      case IDC_PAGE_HEIGHT: number = &s.paperHeight; break;
      case IDC_PAGE_MARGIN_LEFT: number = &s.marginLeft; break;
      case IDC_PAGE_MARGIN_TOP: number = &s.marginTop; break;
      case IDC_PAGE_MARGIN_RIGHT: number = &s.marginRight; break;
      case IDC_PAGE_MARGIN_BOTTOM: number = &s.marginBottom; break;
      case IDC_PAGE_LANDSCAPE: {
        int32_t v = 0;
        if (!ParseInt(text, v) || (v != 0 && v != 1)) return false;
        s.landscape = v == 1;
        continue;
      }
      default: continue;
    }
    if (!ParseInt(text, *number)) return false;
  }
  return true;
}

QPageLayout LayoutOf(const PRINT_SETTINGS& s) {
  QPageSize size(QSizeF(s.paperWidth / 10.0, s.paperHeight / 10.0), QPageSize::Millimeter, QString(),
                 QPageSize::ExactMatch);
  return QPageLayout(size, s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

void ToPrinter(const PRINT_SETTINGS& s, QPrinter& p) {
  if (!s.printerName.empty()) p.setPrinterName(QString::fromStdString(s.printerName));
  if (!s.outputFile.empty()) p.setOutputFileName(QString::fromStdString(s.outputFile));
  p.setPageLayout(LayoutOf(s));
  p.setCopyCount(s.copies);
  p.setFromTo(s.fromPage, s.toPage);
}

int32_t RunDialog(const char* kind, PRINT_SETTINGS& settings, const std::function<bool(PRINT_SETTINGS&)>& show) {
  ModalRequest request;
  request.kind = kind;
  PRINT_SETTINGS next = settings;
  ModalAnswer answer;
  int32_t result = IDCANCEL;
  if (TakeModalAnswer(&answer)) {
    request.answered = true;
    if (answer.result == IDOK && ApplyValues(answer, next) && ValidSettings(next)) result = IDOK;
  } else {
    StartHost();
    if (!IsHeadless() && show(next) && ValidSettings(next)) result = IDOK;
  }
  if (result == IDOK) settings = next;
  request.result = result;
  RecordModalRequest(request);
  return result;
}

}  // namespace

int32_t DoPrintDialog(HWND, PRINT_SETTINGS& settings) {
  return RunDialog("print", settings, [](PRINT_SETTINGS& s) {
    QPrinter printer(QPrinter::HighResolution);
    ToPrinter(s, printer);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return false;
    s.printerName = printer.printerName().toStdString();
    s.outputFile = printer.outputFileName().toStdString();
    s.copies = printer.copyCount();
    if (printer.fromPage() > 0) {
      s.fromPage = printer.fromPage();
      s.toPage = printer.toPage();
    }
    return true;
  });
}

int32_t DoPageSetupDialog(HWND, PRINT_SETTINGS& settings) {
  return RunDialog("pagesetup", settings, [](PRINT_SETTINGS& s) {
    QPrinter printer(QPrinter::HighResolution);
    ToPrinter(s, printer);
    QPageSetupDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return false;
    QPageLayout layout = printer.pageLayout();
    QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    s.paperWidth = int32_t(size.width() * 10 + 0.5);
    s.paperHeight = int32_t(size.height() * 10 + 0.5);
    s.landscape = layout.orientation() == QPageLayout::Landscape;
    s.marginLeft = int32_t(margins.left() * 10 + 0.5);
    s.marginTop = int32_t(margins.top() * 10 + 0.5);
    s.marginRight = int32_t(margins.right() * 10 + 0.5);
    s.marginBottom = int32_t(margins.bottom() * 10 + 0.5);
    return true;
  });
}

SIZE GetPaperSize(const PRINT_SETTINGS& s) {
  int32_t w = TenthsMmToPixels(s.paperWidth, s.dpi), h = TenthsMmToPixels(s.paperHeight, s.dpi);
  return s.landscape ? SIZE{h, w} : SIZE{w, h};
}

SIZE GetPrintableSize(const PRINT_SETTINGS& s) {
  SIZE paper = GetPaperSize(s);
  return SIZE{paper.cx - TenthsMmToPixels(s.marginLeft + s.marginRight, s.dpi),
              paper.cy - TenthsMmToPixels(s.marginTop + s.marginBottom, s.dpi)};
}

struct PRINT_JOB::Output {
  std::unique_ptr<QSaveFile> file;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
  QPagedPaintDevice* device() { return pdf ? static_cast<QPagedPaintDevice*>(pdf.get()) : printer.get(); }
};

PRINT_JOB::PRINT_JOB(const PRINT_SETTINGS& settings, HWND owner) : settings_(settings), owner_(owner) {}

PRINT_JOB::~PRINT_JOB() {
  if (running_) AbortDoc();
}

HDC PRINT_JOB::StartDoc(const char* documentName) {
  if (running_) return nullptr;
  if (!ValidSettings(settings_)) {
    error_ = "The page settings are out of range.";
    return nullptr;
  }
  StartHost();
  SIZE printable = GetPrintableSize(settings_), paper = GetPaperSize(settings_);
  BITMAPINFO info;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = printable.cx;
  info.bmiHeader.biHeight = -printable.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  page_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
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
      AbortDoc();
      return nullptr;
    }
    output_->pdf = std::make_unique<QPdfWriter>(output_->file.get());
    output_->pdf->setResolution(settings_.dpi);
    output_->pdf->setPageLayout(LayoutOf(settings_));
    output_->pdf->setTitle(title);
    output_->pdf->setCreator(QStringLiteral("Quorvin"));
  } else {
    output_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ToPrinter(settings_, *output_->printer);
    output_->printer->setFullPage(true);
    output_->printer->setResolution(settings_.dpi);
    output_->printer->setDocName(title);
  }
  running_ = true;
  pages_ = 0;
  RunningJobs().push_back(this);
  PrintedWindows().push_back(owner_);
  return dc_;
}

bool PRINT_JOB::StartPage() {
  if (!running_ || inPage_) return false;
  RECT all{0, 0, GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc_, &all, white);
  DeleteObject(white);
  inPage_ = true;
  return true;
}

bool PRINT_JOB::EndPage() {
  if (!running_ || !inPage_) return false;
  inPage_ = false;
  QPagedPaintDevice* device = output_->device();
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
  QImage view(static_cast<const uchar*>(bits_), width, height, width * 4, QImage::Format_RGB32);
  // The page's pixels at their place on the paper, at the device's scale.
  double scaleX = double(device->logicalDpiX()) / settings_.dpi, scaleY = double(device->logicalDpiY()) / settings_.dpi;
  QRectF target(GetDeviceCaps(dc_, PHYSICALOFFSETX) * scaleX, GetDeviceCaps(dc_, PHYSICALOFFSETY) * scaleY,
                width * scaleX, height * scaleY);
  output_->painter.drawImage(target, view);
  ++pages_;
  bool goOn = abort_ ? abort_(pages_) : (PumpWaitingMessages(), !IsQuitRequested());
  if (!goOn) {
    error_ = "Printing was stopped.";
    AbortDoc();
    return false;
  }
  return true;
}

bool PRINT_JOB::EndDoc() {
  if (!running_ || inPage_) {
    if (running_) AbortDoc();
    return false;
  }
  bool ok = pages_ == 0 || output_->painter.end();
  if (ok && output_->file) {
    output_->pdf.reset();  // the writer finishes the file on the device
    ok = output_->file->commit();
    if (!ok) error_ = "The file cannot be written: " + output_->file->errorString().toStdString();
  }
  output_.reset();
  running_ = false;
  auto& jobs = RunningJobs();
  jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
  auto& windows = PrintedWindows();
  if (auto it = std::find(windows.begin(), windows.end(), owner_); it != windows.end()) windows.erase(it);
  SelectObject(dc_, oldBitmap_);
  DeleteDC(dc_);
  DeleteObject(page_);
  dc_ = nullptr;
  page_ = nullptr;
  bits_ = nullptr;
  return ok;
}

void PRINT_JOB::AbortDoc() {
  if (output_) {
    if (output_->painter.isActive()) {
      if (output_->printer) output_->printer->abort();
      output_->painter.end();
    }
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
  for (HWND printed : PrintedWindows())
    for (HWND w = printed; w; w = GetParent(w))
      if (w == window) return true;
  return false;
}
