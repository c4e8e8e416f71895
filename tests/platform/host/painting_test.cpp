#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QWidget>

#include "platform/host/host_window.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {

class Painting : public HostTest {};

constexpr COLORREF kRed = RGB(220, 30, 40);

// Fills its whole client area with one colour on every paint (the clip
// keeps the paint inside what was invalid) and records each paint.
class Painter : public CWnd {
 public:
  std::vector<RECT> paints;
  std::vector<BOOL> erases;
  int erasebkgnd = 0;
  COLORREF colour = kRed;

 protected:
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    paints.push_back(ps.rcPaint);
    erases.push_back(ps.fErase);
    RECT all;
    GetClientRect(&all);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EndPaint(GetSafeHwnd(), &ps);
  }
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) {
    ++erasebkgnd;
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Painter, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

bool IsColour(const QImage& image, int x, int y, COLORREF c) {
  QRgb p = image.pixel(x, y);
  return qRed(p) == int(GetRValue(c)) && qGreen(p) == int(GetGValue(c)) && qBlue(p) == int(GetBValue(c));
}

// A shown window painted once, then with the paint log cleared.
void Prepare(Painter& w, RECT rect = {0, 0, 100, 80}) {
  w.colour = RGB(255, 255, 255);
  CreateShown(w, rect);
  RunUntilIdle();
  w.paints.clear();
  w.erases.clear();
  w.erasebkgnd = 0;
  w.colour = kRed;
}

}  // namespace

TEST_F(Painting, InvalidRectanglesMergeIntoOnePaintClippedToThem) {
  Painter w;
  Prepare(w);
  RECT a{10, 10, 30, 30}, b{20, 20, 40, 40}, c{70, 50, 90, 70};
  w.InvalidateRect(&a, 0);
  w.InvalidateRect(&b, 0);
  w.InvalidateRect(&c, 0);
  RECT outside{200, 200, 300, 300};
  w.InvalidateRect(&outside, 0);  // clipped away
  RunUntilIdle();
  ASSERT_EQ(w.paints.size(), 1u);
  EXPECT_EQ(w.paints[0].left, 10);
  EXPECT_EQ(w.paints[0].top, 10);
  EXPECT_EQ(w.paints[0].right, 90);
  EXPECT_EQ(w.paints[0].bottom, 70);
  EXPECT_EQ(w.erasebkgnd, 0);
  QImage image = CaptureWindow(w.GetSafeHwnd());
  struct Probe {
    int x, y;
    bool red;
  } probes[] = {{10, 10, true},  {29, 29, true},  {39, 39, true},  {40, 40, false}, {35, 15, false},
                {15, 35, false}, {70, 50, true},  {89, 69, true},  {60, 60, false}, {9, 10, false}};
  for (const Probe& p : probes) EXPECT_EQ(IsColour(image, p.x, p.y, kRed), p.red) << p.x << "," << p.y;
  RunUntilIdle();
  EXPECT_EQ(w.paints.size(), 1u);  // painted once, nothing left
}

TEST_F(Painting, EraseValidateAndUpdateWindow) {
  Painter w;
  Prepare(w);
  RECT a{0, 0, 10, 10};
  w.InvalidateRect(&a, 0);
  w.InvalidateRect(nullptr, 1);  // erase asked once counts for the whole paint
  RunUntilIdle();
  EXPECT_EQ(w.erasebkgnd, 1);
  ASSERT_EQ(w.erases.size(), 1u);
  EXPECT_EQ(w.erases[0], 0);  // the default erase did it

  // Validating what was invalid leaves nothing to paint.
  w.InvalidateRect(&a, 0);
  w.ValidateRect(&a);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w.GetSafeHwnd(), &update, 0));
  RunUntilIdle();
  EXPECT_EQ(w.paints.size(), 1u);

  // UpdateWindow paints now, not later; with nothing invalid it does nothing.
  w.Invalidate(0);
  w.UpdateWindow();
  EXPECT_EQ(w.paints.size(), 2u);
  w.UpdateWindow();
  RunUntilIdle();
  EXPECT_EQ(w.paints.size(), 2u);
}

TEST_F(Painting, GetDcDrawsAtOnceAndXorDrawingUndoesItself) {
  Painter w;
  Prepare(w);
  QImage before = CaptureWindow(w.GetSafeHwnd());
  HDC dc = GetDC(w.GetSafeHwnd());
  ASSERT_NE(dc, nullptr);
  SetROP2(dc, R2_NOT);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 5, 5, 50, 40);
  QImage drawn = CaptureWindow(w.GetSafeHwnd());
  EXPECT_NE(drawn, before);
  EXPECT_TRUE(IsColour(drawn, 5, 5, RGB(0, 0, 0)));  // white inverted
  Rectangle(dc, 5, 5, 50, 40);
  EXPECT_EQ(CaptureWindow(w.GetSafeHwnd()), before);
  EXPECT_EQ(ReleaseDC(w.GetSafeHwnd(), dc), 1);
  EXPECT_EQ(ReleaseDC(w.GetSafeHwnd(), dc), 0);  // released once only
  // The next user gets the default state back.
  dc = GetDC(w.GetSafeHwnd());
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  ReleaseDC(w.GetSafeHwnd(), dc);
}

TEST_F(Painting, ScrollWindowMovesPixelsInsideTheClipAndInvalidatesWhatWasUncovered) {
  Painter w;
  Prepare(w, {0, 0, 60, 60});
  // A red band at rows 10..19.
  HDC dc = GetDC(w.GetSafeHwnd());
  RECT band{0, 10, 60, 20};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &band, red);
  DeleteObject(red);
  ReleaseDC(w.GetSafeHwnd(), dc);

  RECT clip{0, 0, 30, 60};  // only the left half changes
  ScrollWindow(w.GetSafeHwnd(), 0, 15, nullptr, &clip);
  QImage image = CaptureWindow(w.GetSafeHwnd());
  EXPECT_TRUE(IsColour(image, 5, 25, kRed));   // moved down within the clip
  EXPECT_FALSE(IsColour(image, 5, 35, kRed));
  EXPECT_TRUE(IsColour(image, 45, 12, kRed));  // outside the clip: unchanged
  EXPECT_FALSE(IsColour(image, 45, 25, kRed));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w.GetSafeHwnd(), &update, 0));
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, 15);
  EXPECT_EQ(update.right, 30);
  w.colour = RGB(0, 0, 255);
  RunUntilIdle();
  ASSERT_EQ(w.paints.size(), 1u);
  EXPECT_EQ(w.erasebkgnd, 1);
  image = CaptureWindow(w.GetSafeHwnd());
  EXPECT_TRUE(IsColour(image, 5, 12, RGB(0, 0, 255)));  // the uncovered strip was painted
  EXPECT_TRUE(IsColour(image, 5, 25, kRed));            // the scrolled pixels were not
}

namespace {
// Paints a fixed picture: a frame, filled shapes, lines and a gradient of
// pixels, all through the drawing library.
class Picture : public CWnd {
 protected:
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    RECT all{0, 0, 160, 120};
    HBRUSH back = CreateSolidBrush(RGB(245, 240, 225));
    FillRect(dc, &all, back);
    DeleteObject(back);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(30, 40, 60));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HBRUSH blue = CreateSolidBrush(RGB(47, 111, 208));
    HGDIOBJ oldBrush = SelectObject(dc, blue);
    Rectangle(dc, 10, 10, 70, 50);
    Ellipse(dc, 80, 10, 150, 70);
    POINT triangle[] = {{20, 110}, {60, 60}, {100, 110}};
    Polygon(dc, triangle, 3);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 159, 119);
    for (int x = 0; x < 160; ++x) SetPixel(dc, x, 115, RGB(x * 255 / 159, 0, 255 - x * 255 / 159));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(blue);
    DeleteObject(pen);
    EndPaint(GetSafeHwnd(), &ps);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Picture, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()
}  // namespace

TEST_F(Painting, KnownPictureMatchesTheGoldenPng) {
  Picture w;
  CreateShown(w, {20, 20, 180, 140});
  RunUntilIdle();
  EXPECT_TRUE(MatchesGolden(w.GetSafeHwnd(), std::string(QUORVIN_TEST_DATA) + "/known_picture.png"));
}

// A resize keeps the pixels the old and new sizes share (drawn, not yet
// repainted) and gives the room the old size did not cover the window's
// background, whichever way each side changes.
TEST_F(Painting, ResizingKeepsTheSharedPixelsAndFillsTheRestWithTheBackground) {
  constexpr COLORREF kGreen = RGB(20, 160, 60), kBlue = RGB(30, 40, 200);
  struct Case {
    int cx, cy;
  } cases[] = {{60, 50}, {20, 50}, {60, 10}, {20, 10}, {40, 30}};
  for (const Case& c : cases) {
    Painter w;
    Prepare(w, {0, 0, 40, 30});
    w.SetBackgroundColor(kGreen);
    HDC dc = GetDC(w.GetSafeHwnd());
    RECT all{0, 0, 40, 30};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &all, red);
    DeleteObject(red);
    SetPixel(dc, 39, 29, kBlue);  // the old buffer's last pixel
    SetPixel(dc, 19, 9, kBlue);
    ReleaseDC(w.GetSafeHwnd(), dc);
    ::SetWindowPos(w.GetSafeHwnd(), nullptr, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER);
    const QImage image = CaptureWindow(w.GetSafeHwnd());
    ASSERT_EQ(image.width(), c.cx);
    ASSERT_EQ(image.height(), c.cy);
    for (int y = 0; y < c.cy; y++)
      for (int x = 0; x < c.cx; x++) {
        const bool kept = x < 40 && y < 30;
        const COLORREF want = !kept ? kGreen : ((x == 39 && y == 29) || (x == 19 && y == 9)) ? kBlue : kRed;
        ASSERT_TRUE(IsColour(image, x, y, want)) << c.cx << "x" << c.cy << " at " << x << "," << y;
      }
  }
}

// A window sized and given other backgrounds before anything paints it
// holds what a buffer made with the window would hold by then: each size
// change keeps the pixels the sizes share and gives the rest the background
// of that moment (an empty window's buffer is one pixel).
TEST_F(Painting, AWindowResizedBeforeItsFirstPaintHoldsWhatItWouldHaveHeld) {
  constexpr COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(20, 160, 60), kBlue = RGB(30, 40, 200);
  struct Step {
    COLORREF background;
    int cx, cy;
  };
  struct Case {
    const char* name;
    RECT made;
    std::vector<Step> steps;
  } cases[] = {
      {"made empty", {0, 0, 0, 0}, {{kGreen, 50, 40}}},
      {"grown", {0, 0, 40, 30}, {{kGreen, 60, 50}}},
      {"grown in one colour, then another", {0, 0, 40, 30}, {{kGreen, 60, 50}, {kGreen, 20, 60}}},
      {"three colours", {0, 0, 40, 30}, {{kGreen, 60, 50}, {kBlue, 70, 60}}},
      {"shrunk, then grown in another colour", {0, 0, 40, 30}, {{kGreen, 30, 20}, {kBlue, 70, 60}}},
      {"three colours, then shrunk and grown", {0, 0, 40, 30}, {{kGreen, 60, 50}, {kBlue, 70, 60}, {kBlue, 10, 45}, {kWhite, 80, 70}}},
      {"back to the first colour", {0, 0, 40, 30}, {{kGreen, 60, 50}, {kWhite, 70, 60}}},
  };
  auto fill = [](QImage& image, COLORREF c) { image.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c))); };
  for (const Case& c : cases) {
    // The buffer as made at once: white at the made size, then each step.
    QImage want(std::max<int>(c.made.right, 1), std::max<int>(c.made.bottom, 1), QImage::Format_RGB32);
    fill(want, kWhite);
    CWnd w;
    ASSERT_TRUE(w.Create(nullptr, "test", WS_OVERLAPPEDWINDOW, c.made, nullptr, 0)) << c.name;
    for (const Step& step : c.steps) {
      QImage next(step.cx, step.cy, QImage::Format_RGB32);
      fill(next, step.background);
      for (int y = 0; y < std::min(step.cy, want.height()); y++)
        for (int x = 0; x < std::min(step.cx, want.width()); x++) next.setPixel(x, y, want.pixel(x, y));
      want = next;
      w.SetBackgroundColor(step.background);
      ::SetWindowPos(w.GetSafeHwnd(), nullptr, 0, 0, step.cx, step.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    const QImage image = CaptureWindow(w.GetSafeHwnd());
    ASSERT_EQ(image.size(), want.size()) << c.name;
    for (int y = 0; y < want.height(); y++)
      for (int x = 0; x < want.width(); x++) {
        const QRgb p = want.pixel(x, y);
        ASSERT_TRUE(IsColour(image, x, y, RGB(qRed(p), qGreen(p), qBlue(p)))) << c.name << " at " << x << "," << y;
      }
    w.DestroyWindow();
  }
}

// A child window placed in a widget of Qt's own (as a file dialog's extra
// area is) follows the size Qt's layout gives it: its buffer grows and it
// paints all of it, not only the size it was made with.
TEST_F(Painting, ChildInAForeignWidgetFollowsItsSize) {
  Painter parent;
  Prepare(parent, RECT{0, 0, 300, 200});
  Painter child;
  child.colour = kRed;
  CreateShown(child, RECT{0, 0, 40, 20}, &parent);
  RunUntilIdle();
  QWidget foreign;
  QWidget* widget = child.GetHostWindow()->widget.data();
  widget->setParent(&foreign);
  widget->show();
  foreign.resize(240, 90);
  foreign.show();
  widget->setGeometry(0, 0, 240, 90);
  RunUntilIdle();
  RECT client;
  child.GetClientRect(&client);
  EXPECT_EQ(client.right, 240);
  EXPECT_EQ(client.bottom, 90);
  const QImage image = CaptureWindow(child.GetSafeHwnd());
  ASSERT_GE(image.width(), 240);
  EXPECT_TRUE(IsColour(image, 200, 70, kRed));
  widget->setParent(parent.GetHostWindow()->widget.data());
}
