// Zoom steps and their limits, the point under the pointer, and the
// anchor-name field.
#include <cmath>
#include <string>

#include "model/glyph/anchors.h"
#include "tests/views/glyph/canvas_fixture.h"

namespace canvas_test {
namespace {

TEST_F(CanvasTest, ZoomStepsStopAtTheirLimits) {
  struct Case {
    double scale;
    bool in;
    double expected;
  };
  const Case cases[] = {
      {1.0, true, 1.0 / 0.75},
      {6.9, true, 6.9 / 0.75},  // about 9.2, the largest scale reached
      {7.0, true, 7.0},         // at 7 or more nothing happens
      {9.2, true, 9.2},
      {1.0, false, 0.75},
      {0.06, false, 0.045},   // the smallest scale reached
      {0.049, false, 0.049},  // below 0.05 nothing happens
      {0.05, false, 0.0375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << (c.in ? " in" : " out"));
    SCALEMAP& s = canvas->ScaleMap();
    s = SCALEMAP();
    s.scaleX = c.scale;
    s.scaleY = -c.scale;
    frame.ClearLog();
    if (c.in) {
      canvas->ZoomIn(MAKELONG(10, 10), 0);
    } else {
      canvas->ZoomOut(MAKELONG(10, 10));
    }
    EXPECT_NEAR(s.scaleX, c.expected, 1e-9);
    EXPECT_NEAR(s.scaleY, -c.expected, 1e-9);
    const bool changed = c.expected != c.scale;
    EXPECT_EQ(frame.LogOf(QVVIEW_CHANGED).size(), changed ? 1u : 0u);
    auto notes = frame.LogOf(QVFRAME_NOTIFY);
    ASSERT_EQ(notes.size(), changed ? 1u : 0u);
    if (changed) {
      EXPECT_EQ(notes[0].wparam, 2007u);
    }
  }
  // A scale of 1 stepped in repeatedly stops at the first step at or above 7.
  canvas->ScaleMap() = SCALEMAP();
  for (int i = 0; i < 20; i++) canvas->ZoomIn(0, 0);
  EXPECT_GE(canvas->ScaleMap().scaleX, 7.0);
  EXPECT_LT(canvas->ScaleMap().scaleX * 0.75, 7.0);
  for (int i = 0; i < 40; i++) canvas->ZoomOut(0);
  EXPECT_LT(canvas->ScaleMap().scaleX, 0.05);
  EXPECT_GE(canvas->ScaleMap().scaleX / 0.75, 0.05);
}

TEST_F(CanvasTest, ThePointUnderThePointerStaysUnderIt) {
  struct Case {
    int32_t originX, originY;
    double scale;
    int16_t px, py;
    bool in;
  };
  const Case cases[] = {
      {0, 0, 1.0, 120, 100, true},    {35, 170, 0.2, 10, 190, true},   {-400, 900, 3.3, 239, 0, true},
      {0, 0, 1.0, 120, 100, false},   {35, 170, 0.2, 10, 190, false},  {-400, 900, 3.3, 239, 0, false},
      {20, 150, 0.06, -30, 250, false}, {1000, -2000, 6.5, 0, 199, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.originX << "," << c.originY << " x" << c.scale << " at " << c.px << ","
                                    << c.py << (c.in ? " in" : " out"));
    SCALEMAP& s = canvas->ScaleMap();
    s.originX = c.originX;
    s.originY = c.originY;
    s.scaleX = c.scale;
    s.scaleY = -c.scale;
    // The exact design point under the pointer before the step.
    const double dx = (c.px - s.originX) / s.scaleX;
    const double dy = (c.py - s.originY) / s.scaleY;
    const uint32_t packed = MAKELONG(uint32_t(uint16_t(c.px)), uint32_t(uint16_t(c.py)));
    if (c.in) {
      canvas->ZoomIn(packed, 0);
    } else {
      canvas->ZoomOut(packed);
    }
    // The same design point is within half a pixel (the origin's rounding)
    // of the pointer afterwards.
    EXPECT_NEAR(dx * s.scaleX + s.originX, c.px, 0.5);
    EXPECT_NEAR(dy * s.scaleY + s.originY, c.py, 0.5);
  }
}

TEST_F(CanvasTest, ScrollByMovesTheOriginAndTellsTheFrame) {
  canvas->ScrollBy(7, -9);
  EXPECT_EQ(canvas->ScaleMap().originX, 7);
  EXPECT_EQ(canvas->ScaleMap().originY, -9);
  EXPECT_EQ(frame.LogOf(QVVIEW_CHANGED).size(), 1u);
  frame.ClearLog();
  canvas->ScrollBy(0, 0);
  EXPECT_TRUE(frame.LogOf(QVVIEW_CHANGED).empty());
}

// The anchor field, with the glyph's anchor "top" at (300, 600).
class AnchorFieldTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    font = SmallFont();
    Show(font.get(), 1);
    GLYPH* g = canvas->m_glyph;
    g->anchors = std::make_unique<GLYPH_ANCHORS>();
    OTANCHOR a;
    std::snprintf(a.name, sizeof a.name, "%s", "top");
    for (int m = 0; m < OTANCHOR::kMasters; m++) a.positions[m] = __POINT<int32_t, int32_t>(30, 40);
    g->anchors->anchors.Append(&a, 1);
    canvas->SetFocus();
  }
  std::string Name() const { return canvas->m_glyph->anchors->anchors.data[0].name; }
  size_t Undos() const { return mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).size(); }
  HWND Field() const { return canvas->m_anchorEdit.GetSafeHwnd(); }
  bool Visible() const { return (canvas->m_anchorEdit.GetStyle() & WS_VISIBLE) != 0; }
  void Open() {
    canvas->EditAnchorName(0);
    host_test::RunUntilIdle();
  }
  std::unique_ptr<FONT> font;
};

TEST_F(AnchorFieldTest, OpensOverTheAnchorWithItsName) {
  ASSERT_NE(Field(), nullptr);
  EXPECT_FALSE(Visible());
  canvas->EditAnchorName(1);  // the anchor count: nothing
  canvas->EditAnchorName(-1);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(canvas->m_editedAnchor, -1);
  Open();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(canvas->m_editedAnchor, 0);
  EXPECT_EQ(canvas->m_anchorEdit.GetWindowText(), "top");
  EXPECT_EQ(GetFocus(), Field());
  EXPECT_EQ(GetCapture(), Field());
  RECT r;
  GetWindowRect(Field(), &r);
  POINT origin{0, 0};
  ClientToScreen(canvas->GetSafeHwnd(), &origin);
  EXPECT_EQ(r.left - origin.x, 35);  // x + 5 at scale 1
  EXPECT_EQ(r.top - origin.y, 44);   // y + 4
}

TEST_F(AnchorFieldTest, EnterAppliesOnceAfterAnUndoPoint) {
  Open();
  canvas->m_anchorEdit.SetWindowText("apex");
  host_test::KeyOnFace(Field(), Qt::Key_Return);
  host_test::RunUntilIdle();
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Name(), "apex");
  EXPECT_EQ(Undos(), 1u);
  EXPECT_EQ(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO)[0].wparam, 1u);
  auto notes = mainWindow.MessagesOf(QVFRAME_NOTIFY);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].wparam, 2015u);
  EXPECT_EQ(GetFocus(), canvas->GetSafeHwnd());
  EXPECT_EQ(GetCapture(), nullptr);
  // The focus loss that followed applied nothing more.
  canvas->EndAnchorEdit();
  EXPECT_EQ(Undos(), 1u);
}

TEST_F(AnchorFieldTest, EscapeDiscardsTheText) {
  Open();
  canvas->m_anchorEdit.SetWindowText("zzz");
  host_test::KeyOnFace(Field(), Qt::Key_Escape);
  host_test::RunUntilIdle();
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Name(), "top");
  EXPECT_EQ(Undos(), 0u);
  EXPECT_EQ(canvas->m_editedAnchor, -1);
  EXPECT_EQ(GetFocus(), canvas->GetSafeHwnd());
}

TEST_F(AnchorFieldTest, FocusLossAndAClickOutsideApply) {
  Open();
  canvas->m_anchorEdit.SetWindowText("left");
  canvas->SetFocus();  // the focus goes elsewhere
  host_test::RunUntilIdle();
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Name(), "left");
  EXPECT_EQ(Undos(), 1u);

  Open();
  canvas->m_anchorEdit.SetWindowText("right");
  // The field holds the capture: the click outside comes to it.
  ::SendMessage(Field(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-50, 120));
  host_test::RunUntilIdle();
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Name(), "right");
  EXPECT_EQ(Undos(), 2u);
}

TEST_F(AnchorFieldTest, LongNamesAreCutTo63AndAnotherGlyphTakesNothing) {
  Open();
  canvas->m_anchorEdit.SetWindowText(std::string(70, 'n').c_str());
  host_test::KeyOnFace(Field(), Qt::Key_Return);
  host_test::RunUntilIdle();
  EXPECT_EQ(Name(), std::string(63, 'n'));

  Open();
  canvas->m_anchorEdit.SetWindowText("gone");
  Show(font.get(), 2);  // the window shows another glyph meanwhile
  canvas->m_glyph->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR other;
  std::snprintf(other.name, sizeof other.name, "%s", "keep");
  canvas->m_glyph->anchors->anchors.Append(&other, 1);
  host_test::KeyOnFace(Field(), Qt::Key_Return);
  host_test::RunUntilIdle();
  EXPECT_STREQ(canvas->m_glyph->anchors->anchors.data[0].name, "keep");
  EXPECT_STREQ(font->GetGlyph(1)->anchors->anchors.data[0].name, std::string(63, 'n').c_str());
}

}  // namespace
}  // namespace canvas_test

namespace canvas_test {
namespace {

TEST_F(CanvasTest, DragMessagesAndTheHelpHitTestGoToTheFrameUnchanged) {
  for (UINT message : {QVDRAG_QUERY, QVDRAG_ENTER, QVDRAG_LEAVE, QVDRAG_DROP, QVDRAG_END, WM_HELPHITTEST}) {
    SCOPED_TRACE(message);
    frame.ClearLog();
    Send(message, 3, 0x1234);
    auto got = frame.LogOf(message);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wparam, 3u);
    EXPECT_EQ(got[0].lparam, 0x1234);
  }
}

// A drag source of kind 2 (the font window's cells) that drops its cell 7.
class CellSource : public CDragWnd {
 public:
  int32_t GetDragKind(POINT) override { return DRAGKIND_CELLS; }
  int32_t GetDropParam() override { return 7; }
};

class CanvasDragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    host_test::CreateShown(source, RECT{400, 0, 600, 200});
    host_test::RunUntilIdle();
    frame.ClearLog();
    frame.keepsLeavePoint = true;
  }
  void TearDown() override {
    source.DestroyWindow();
    CanvasTest::TearDown();
  }
  // A point of the canvas in the source's client coordinates.
  POINT OverCanvas(POINT client) {
    canvas->ClientToScreen(&client);
    source.ScreenToClient(&client);
    return client;
  }
  // The drag messages the frame got, in order.
  std::vector<host_test::LoggedWindow::Entry> FrameDragLog() const {
    std::vector<host_test::LoggedWindow::Entry> drag;
    for (const auto& e : frame.Log())
      if (e.message >= QVDRAG_QUERY && e.message <= QVDRAG_END) drag.push_back(e);
    return drag;
  }
  // Drags from the source over two points of the canvas and ends there.
  LRESULT DragOverCanvas(bool cancelled) {
    source.BeginDrag(POINT{10, 10});
    source.DragMove(OverCanvas(POINT{50, 60}));
    source.DragMove(OverCanvas(POINT{70, 80}));
    return cancelled ? (source.CancelDrag(), 0) : source.EndDrag(OverCanvas(POINT{70, 80}), false);
  }

  CellSource source;
};

// The canvas is a target through its frame: the frame sees the query,
// the enter, the leave with the point in the canvas's own coordinates, the
// end and the drop, with the source's handle and drop value; the moves
// within the canvas (QVDRAG_OVER) and the ticks are the canvas's and stay
// with it.
TEST_F(CanvasDragTest, ADropOnTheCanvasReachesItsFrameInTheProtocolsOrder) {
  frame.acceptedKinds = {WPARAM(DRAGKIND_CELLS)};
  DragOverCanvas(false);
  const LPARAM src = DragSourceParam(source.GetSafeHwnd());
  struct Expected {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  const Expected expected[] = {{QVDRAG_QUERY, DRAGKIND_CELLS, src}, {QVDRAG_ENTER, 0, src},
                               {QVDRAG_QUERY, DRAGKIND_CELLS, src}, {QVDRAG_LEAVE, 0, 0},
                               {QVDRAG_END, 0, src},                {QVDRAG_DROP, DRAGKIND_CELLS, 7}};
  const auto got = FrameDragLog();
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].message, expected[i].message);
    EXPECT_EQ(got[i].wparam, expected[i].wparam);
    if (expected[i].message != QVDRAG_LEAVE) {
      EXPECT_EQ(got[i].lparam, expected[i].lparam);
    }
  }
  EXPECT_EQ(frame.lastLeave.x, 70);
  EXPECT_EQ(frame.lastLeave.y, 80);
  EXPECT_FALSE(source.IsDragging());
}

// A frame that refuses the kind gets only the queries; a cancel over an
// accepting frame ends without a drop.
TEST_F(CanvasDragTest, ARefusingFrameGetsOnlyQueriesAndACancelNoDrop) {
  struct Case {
    bool accepts;
    bool cancelled;
    std::vector<UINT> messages;
  };
  const Case cases[] = {
      {false, false, {QVDRAG_QUERY, QVDRAG_QUERY}},
      {true, true, {QVDRAG_QUERY, QVDRAG_ENTER, QVDRAG_QUERY, QVDRAG_LEAVE, QVDRAG_END}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.accepts << c.cancelled);
    frame.ClearLog();
    frame.acceptedKinds.clear();
    if (c.accepts) frame.acceptedKinds = {WPARAM(DRAGKIND_CELLS)};
    DragOverCanvas(c.cancelled);
    std::vector<UINT> got;
    for (const auto& e : FrameDragLog()) got.push_back(e.message);
    EXPECT_EQ(got, c.messages);
    EXPECT_FALSE(source.IsDragging());
  }
}

// The canvas drags nothing itself: a drag begun on it changes nothing and
// sends nothing.
TEST_F(CanvasDragTest, TheCanvasIsNeverASource) {
  frame.acceptedKinds = {WPARAM(DRAGKIND_CELLS), WPARAM(DRAGKIND_CLASS)};
  CDragWnd* asDragWindow = canvas;
  asDragWindow->BeginDrag(POINT{50, 50});
  EXPECT_FALSE(canvas->IsDragging());
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_TRUE(FrameDragLog().empty());
  EXPECT_EQ(asDragWindow->EndDrag(POINT{50, 50}, false), 0);
  EXPECT_TRUE(FrameDragLog().empty());
}

}  // namespace
}  // namespace canvas_test

namespace canvas_test {
namespace {

// Two squares overlapping in master 0 and apart in master 1: the overlap
// removal of the plain fill cannot fit master 1 to master 0's result and
// fails. The glyph is filled as it is, and the paint goes on.
TEST_F(CanvasTest, PlainFillWhoseOverlapRemovalFailsStillFills) {
  GlobalOptions().EditSmoothOutline = 0;
  GlobalOptions().EditAllSmooth = 0;
  FONT font;
  auto* g = new GLYPH(2);
  const int16_t squares[2][2][2] = {{{0, 0}, {0, 0}}, {{100, 100}, {400, 400}}};  // [square][master] lower left
  for (int s = 0; s < 2; s++) {
    const int16_t corners[4][2] = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
    for (int k = 0; k < 4; k++) {
      NODE_BUFFER b;
      b.node.header = uint16_t(k == 0 ? nMOVE : nLINE);
      for (int m = 0; m < 2; m++)
        b.points[m] = SHORTPOINT(int16_t(squares[s][m][0] + corners[k][0]), int16_t(squares[s][m][1] + corners[k][1]));
      g->AddNode(b.Node());
    }
  }
  ASSERT_NE(GLYPH(g).RemoveOverlap(0, 0x1000), 0);  // the removal does fail
  const int32_t index = font.AddGlyph(g, 0);
  Show(&font, index);
  canvas->m_view.layers = VF_PREVIEW;
  canvas->m_view.shownMasters = 0;
  canvas->ScaleMap().scaleY = -0.5;
  canvas->ScaleMap().scaleX = 0.5;
  canvas->ScaleMap().originX = 10;
  canvas->ScaleMap().originY = 190;
  canvas->Invalidate(1);
  canvas->UpdateWindow();
  const QImage picture = host_test::CaptureWindow(canvas->GetSafeHwnd());
  // Inside the first square, at (50, 50) in font units.
  EXPECT_NE(picture.pixel(35, 165) & 0xFFFFFF, 0xFFFFFFu);
  Show(nullptr, -1);
}

}  // namespace
}  // namespace canvas_test
