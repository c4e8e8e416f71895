/*
 * Checks the print path headlessly. A PRINT_JOB built from PRINT_SETTINGS opens a printer DC whose
 * device caps follow the paper, dpi and margins. Pages drawn between StartPage and EndPage go into
 * a PDF file, and an abort callback can stop the job without touching an existing target file.
 * Windows tied to a running job stay open when asked to close. The print and page-setup dialogs,
 * driven by scripted answers, change the settings only when every field is valid. Each test works
 * in its own temporary directory, made in SetUp and removed with its contents in TearDown.
 */
#include "platform/host/printing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/mdi.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"

namespace {

namespace fs = std::filesystem;
using host_test::HostTest;

class PrintingTest : public HostTest {
 protected:
  // mkdtemp rewrites the XXXXXX in the buffer itself, so after the call pattern holds the name of
  // the directory it made; a failed ASSERT here stops the test before any body runs.
  void SetUp() override {
    HostTest::SetUp();
    char pattern[] = "/tmp/qv-print-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The directory goes first, while the base fixture is still set up, taking any PDFs and PNGs a
    // test left in it.
    fs::remove_all(dir_);
    HostTest::TearDown();
  }
  // A 60 x 40 mm page at 100 dpi with 5 mm margins, into a PDF file.
  PRINT_SETTINGS Small(const std::string& file) {
    PRINT_SETTINGS s;
    s.outputFile = file;
    s.dpi = 100;
    // Paper sizes and margins are in tenths of a millimetre, so 600 by 400 is 60 by 40 mm and 50
    // is 5 mm.
    s.paperWidth = 600;
    s.paperHeight = 400;
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 50;
    return s;
  }
  std::string dir_;
};

// The known drawing: a frame, a blue block, a red disc and a diagonal.
void DrawKnownPage(HDC dc) {
  // Every size comes from the DC, so the frame and the diagonal follow the printable area rather
  // than the paper; the block and disc use fixed device pixels.
  int32_t w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  RECT all{0, 0, w, h};
  FrameRect(dc, &all, black);
  DeleteObject(black);
  HBRUSH blue = CreateSolidBrush(RGB(40, 90, 200));
  RECT block{20, 20, 100, 80};
  FillRect(dc, &block, blue);
  DeleteObject(blue);
  HBRUSH red = CreateSolidBrush(RGB(210, 40, 40));
  // The red brush is selected so Ellipse fills with it, and the old brush goes back in before
  // DeleteObject so the DC never holds a deleted brush.
  HGDIOBJ old = SelectObject(dc, red);
  Ellipse(dc, 120, 30, 180, 90);
  SelectObject(dc, old);
  DeleteObject(red);
  MoveToEx(dc, 0, h - 1, nullptr);
  LineTo(dc, w - 1, 0);
}

// Returns the file's bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(PrintingTest, PrinterDcAnswersThePrintersResolutionAndPage) {
  PRINT_JOB job(Small(dir_ + "/caps.pdf"), nullptr);
  HDC dc = job.StartDoc("caps");
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 100);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 100);
  // 600 tenths of a millimetre at 100 dpi is 60 / 25.4 * 100 ≈ 236.2, so 236 pixels.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 236);   // 60 mm
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 157);  // 40 mm
  // 5 mm is about 19.7 pixels, which becomes 20.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 20);  // 5 mm
  // Both margins together are about 39.4 pixels, which becomes 39, so the printable width is 197
  // rather than 236 - 2 * 20.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 236 - 39);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 157 - 39);
  // No page was started, so the job is ended with AbortDoc rather than EndDoc.
  job.AbortDoc();
}

TEST_F(PrintingTest, PrintedPageInPdfMatchesItsGoldenPicture) {
  // The PDF is rasterised by an external tool; without it the test is skipped rather than failed.
  if (!fs::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  std::string pdf = dir_ + "/page.pdf";
  PRINT_JOB job(Small(pdf), nullptr);
  HDC dc = job.StartDoc("Known page");
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(job.StartPage());
  DrawKnownPage(dc);
  ASSERT_TRUE(job.EndPage());
  ASSERT_TRUE(job.EndDoc()) << job.LastError();
  ASSERT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");

  std::string out = dir_ + "/page";
  // Rendering at the same 100 dpi as the settings makes one image pixel match one device pixel;
  // -singlefile writes out + ".png" with no page suffix.
  std::string command = "/usr/bin/pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  QImage page(QString::fromStdString(out + ".png"));
  ASSERT_FALSE(page.isNull());
  page = page.convertToFormat(QImage::Format_RGB32);
  std::string golden = std::string(QUORVIN_SOURCE_DIR) + "/tests/platform/host/data/printed_page.png";
  // With this variable set, the golden is first overwritten with this run's page, so the
  // comparison below then matches by construction.
  if (std::getenv("QUORVIN_UPDATE_GOLDEN")) ASSERT_TRUE(page.save(QString::fromStdString(golden)));
  QImage expected(QString::fromStdString(golden));
  ASSERT_FALSE(expected.isNull()) << golden;
  expected = expected.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(page.size(), expected.size());
  // The rasteriser may round an edge differently: a few pixels near edges
  // may differ a little, none by much.
  int64_t off = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      QRgb a = page.pixel(x, y), b = expected.pixel(x, y);
      // d is the largest of the three channel differences; only pixels off by more than 48 count.
      int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 48) ++off;
    }
  // The allowance is half a percent of the page: a 236 by 157 page would allow 185 differing
  // pixels.
  EXPECT_LE(off, int64_t(page.width()) * page.height() / 200) << "see " << out << ".png";
  // The drawing sits inside the margins: the paper's corner is white, the
  // block blue.
  EXPECT_EQ(page.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  // The drawing starts at the 20 pixel margin, so (80, 70) is drawing point (60, 50), inside the
  // block's 20..100 by 20..80.
  QRgb blue = page.pixel(20 + 60, 20 + 50);
  EXPECT_LT(std::abs(qBlue(blue) - 200) + std::abs(qRed(blue) - 40), 30);
}

TEST_F(PrintingTest, StoppedJobLeavesTheTargetAndNoTemporaryFile) {
  std::string pdf = dir_ + "/kept.pdf";
  { std::ofstream(pdf) << "the user's old file"; }
  PRINT_JOB job(Small(pdf), nullptr);
  int calls = 0;
  // The callback gets the page number; returning true lets the job go on, so it allows page 1 and
  // stops at page 2.
  job.SetAbortProc([&](int32_t page) {
    ++calls;
    return page < 2;
  });
  ASSERT_NE(job.StartDoc("stopped"), nullptr);
  for (int page = 1; page <= 3; ++page) {
    if (!job.StartPage()) break;
    DrawKnownPage(job.GetDC());
    if (!job.EndPage()) break;
  }
  // Two calls mean the callback ran for pages 1 and 2, and the loop broke before page 3.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(job.IsRunning());
  EXPECT_FALSE(job.EndDoc());
  EXPECT_EQ(ReadFile(pdf), "the user's old file");
  int files = 0;
  // Only the old target remains: no partial PDF and no temporary file is left beside it.
  for (const auto& e : fs::directory_iterator(dir_)) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(PrintingTest, WhatIsBeingPrintedCannotBeClosed) {
  CMDIFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Quorvin", RECT{0, 0, 400, 300}));
  CMDIChildWnd child;
  ASSERT_TRUE(child.Create("Font", &frame));
  // The job is tied to the child window, and the frame holding it is treated as being printed too.
  PRINT_JOB job(Small(dir_ + "/busy.pdf"), child.GetSafeHwnd());
  bool childStayed = false, frameStayed = false;
  job.SetAbortProc([&](int32_t) {
    // The person tries to close the document and the program while the
    // page goes out.
    child.SendMessage(WM_CLOSE);
    frame.SendMessage(WM_CLOSE);
    childStayed = child.IsCreated();
    frameStayed = frame.IsCreated();
    return true;
  });
  ASSERT_NE(job.StartDoc("busy"), nullptr);
  EXPECT_TRUE(IsWindowBeingPrinted(frame.GetSafeHwnd()));
  job.StartPage();
  EXPECT_TRUE(job.EndPage());
  EXPECT_TRUE(job.EndDoc());
  EXPECT_TRUE(childStayed);
  EXPECT_TRUE(frameStayed);
  EXPECT_FALSE(IsWindowBeingPrinted(child.GetSafeHwnd()));
  child.SendMessage(WM_CLOSE);
  EXPECT_FALSE(child.IsCreated());
}

TEST_F(PrintingTest, DialogAnswersChangeTheSettingsOnlyWhenWhole) {
  PRINT_SETTINGS s;
  // Queues the button and field texts for the next dialog made from this template.
  host_test::AnswerDialog(IDD_PRINT, IDOK,
                          {{IDC_PRINT_COPIES, "3"}, {IDC_PRINT_FILE, "/tmp/x.pdf"}, {IDC_PRINT_FROM, "2"},
                           {IDC_PRINT_TO, "4"}});
  EXPECT_EQ(DoPrintDialog(nullptr, s), IDOK);
  EXPECT_EQ(s.copies, 3);
  EXPECT_EQ(s.outputFile, "/tmp/x.pdf");
  EXPECT_EQ(s.fromPage, 2);
  EXPECT_EQ(s.toPage, 4);
  // The dialog showed the settings it was given.
  const ModalRequest& shown = GetModalRequests().back();
  EXPECT_EQ(shown.templateId, IDD_PRINT);
  EXPECT_NE(std::find(shown.shown.begin(), shown.shown.end(), std::make_pair(IDC_PRINT_COPIES, std::string("1"))),
            shown.shown.end());

  host_test::AnswerDialog(IDD_PAGE_SETUP, IDOK,
                          {{IDC_PAGE_LANDSCAPE, "1"}, {IDC_PAGE_WIDTH, "2159"}, {IDC_PAGE_HEIGHT, "2794"}});
  EXPECT_EQ(DoPageSetupDialog(nullptr, s), IDOK);
  EXPECT_TRUE(s.landscape);
  EXPECT_EQ(GetPaperSize(s).cx, 3300);  // 11 inches across at 300 dpi

  // Every refused or cancelled case below must leave s equal to this snapshot.
  const PRINT_SETTINGS before = s;
  struct Case {
    const char* what;
    UINT dialog;
    int32_t button;
    std::vector<std::pair<int32_t, std::string>> values;
    bool refused;  // the field is refused with a message, then the dialog is closed
  };
  const Case cases[] = {
      {"cancelled", IDD_PRINT, IDCANCEL, {{IDC_PRINT_COPIES, "5"}}, false},
      {"not a number", IDD_PRINT, IDOK, {{IDC_PRINT_COPIES, "5x"}}, true},
      {"pages backwards", IDD_PRINT, IDOK, {{IDC_PRINT_FROM, "9"}, {IDC_PRINT_TO, "3"}}, true},
      {"no copies", IDD_PRINT, IDOK, {{IDC_PRINT_COPIES, "0"}}, true},
      {"margins wider than the paper", IDD_PAGE_SETUP, IDOK,
       {{IDC_PAGE_MARGIN_LEFT, "1500"}, {IDC_PAGE_MARGIN_RIGHT, "1000"}}, true},
      {"margin as tall as the paper", IDD_PAGE_SETUP, IDOK, {{IDC_PAGE_MARGIN_TOP, "2794"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_test::AnswerDialog(c.dialog, c.button, c.values);
    // A refused field raises a message box that takes its own queued answer; the dialog then
    // closes as cancelled.
    if (c.refused) host_test::AnswerNextModal(IDOK);  // the message naming the field
    int32_t result = c.dialog == IDD_PRINT ? DoPrintDialog(nullptr, s) : DoPageSetupDialog(nullptr, s);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(GetModalRequests().back().templateId, c.dialog);
    EXPECT_EQ(s.copies, before.copies);
    EXPECT_EQ(s.fromPage, before.fromPage);
    EXPECT_EQ(s.toPage, before.toPage);
    EXPECT_EQ(s.marginLeft, before.marginLeft);
    EXPECT_EQ(s.marginTop, before.marginTop);
    // Zero pending answers show that each queued answer, including the message box one, was used.
    EXPECT_EQ(PendingModalAnswerCount(), 0);
  }
}

}  // namespace
