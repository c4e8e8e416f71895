// Printing: the print dialog and page set-up, a printer DC of platform/gdi
// at the printer's resolution, and a print job that sends each finished
// page to a printer (through Qt's print support) or into a PDF file.
//
// A job draws one page at a time into a white 32-bit page bitmap of the
// printable area; EndPage hands it on. Between pages the abort procedure
// runs (by default it keeps the program's windows answering), and may stop
// the job. While a job runs, the window it prints for and the frames
// around it refuse to close (IsWindowBeingPrinted), so nothing being
// printed can go away under it. A PDF goes to a temporary file beside the
// target, written out, synced and renamed over it only when the job ends
// whole; an aborted or failed job leaves the target as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

struct PRINT_SETTINGS {
  std::string printerName;  // empty: the desktop's default printer
  std::string outputFile;   // not empty: a PDF file (UTF-8 path) instead of a printer
  int32_t dpi = 300;
  // Paper and margins in tenths of a millimetre (A4 upright by default).
  int32_t paperWidth = 2100;
  int32_t paperHeight = 2970;
  bool landscape = false;
  int32_t marginLeft = 100, marginTop = 100, marginRight = 100, marginBottom = 100;
  int32_t copies = 1;
  int32_t fromPage = 1;
  int32_t toPage = 9999;
};

// The dialogs' templates (resources/resources.txt) and fields, by control
// id (answers given in advance name them); numbers are decimal texts,
// lengths are in tenths of a millimetre, and the printer list holds the
// printers the desktop knows (empty: its default printer).
constexpr UINT IDD_PRINT = 28680;
constexpr UINT IDD_PAGE_SETUP = 28681;
constexpr int32_t IDC_PRINT_PRINTER = 1101;
constexpr int32_t IDC_PRINT_FILE = 1102;
constexpr int32_t IDC_PRINT_COPIES = 1103;
constexpr int32_t IDC_PRINT_FROM = 1104;
constexpr int32_t IDC_PRINT_TO = 1105;
constexpr int32_t IDC_PAGE_WIDTH = 1111;
constexpr int32_t IDC_PAGE_HEIGHT = 1112;
constexpr int32_t IDC_PAGE_LANDSCAPE = 1113;
constexpr int32_t IDC_PAGE_MARGIN_LEFT = 1114;
constexpr int32_t IDC_PAGE_MARGIN_TOP = 1115;
constexpr int32_t IDC_PAGE_MARGIN_RIGHT = 1116;
constexpr int32_t IDC_PAGE_MARGIN_BOTTOM = 1117;

// The dialogs (dialog.h): IDOK with the settings changed, IDCANCEL with
// them as they were. A field out of range says so and keeps the dialog
// open; each margin must leave room for the opposite one.
int32_t DoPrintDialog(HWND owner, PRINT_SETTINGS& settings);
int32_t DoPageSetupDialog(HWND owner, PRINT_SETTINGS& settings);

// The printable area in device pixels, and the paper's.
SIZE GetPrintableSize(const PRINT_SETTINGS& settings);
SIZE GetPaperSize(const PRINT_SETTINGS& settings);

class PRINT_JOB {
 public:
  // Answers false to stop the job; `page` is the page just sent.
  using AbortProc = std::function<bool(int32_t page)>;

  PRINT_JOB(const PRINT_SETTINGS& settings, HWND owner);
  ~PRINT_JOB();  // a job still running is aborted
  PRINT_JOB(const PRINT_JOB&) = delete;
  PRINT_JOB& operator=(const PRINT_JOB&) = delete;

  void SetAbortProc(AbortProc proc) { abort_ = std::move(proc); }

  // Starts the document; answers the printer DC (null on failure).
  HDC StartDoc(const char* documentName);
  // A fresh white page in the DC.
  bool StartPage();
  // Sends the page, then runs the abort procedure; false when the page
  // could not be sent or the job was stopped (the job is then aborted).
  bool EndPage();
  // Ends the document: the pages go to the printer, or the PDF replaces
  // its target. False on failure (the target untouched).
  bool EndDoc();
  void AbortDoc();

  HDC GetDC() const { return dc_; }
  bool IsRunning() const { return running_; }
  int32_t PagesSent() const { return pages_; }
  const std::string& LastError() const { return error_; }

 private:
  struct Output;
  PRINT_SETTINGS settings_;
  HWND owner_;
  HDC dc_ = nullptr;
  HBITMAP page_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  void* bits_ = nullptr;
  bool running_ = false;
  bool inPage_ = false;
  int32_t pages_ = 0;
  std::string error_;
  AbortProc abort_;
  std::unique_ptr<Output> output_;
};

// Whether a running print job prints for the window or a window inside it.
bool IsWindowBeingPrinted(HWND window);
