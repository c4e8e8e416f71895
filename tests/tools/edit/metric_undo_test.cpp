// One undo of a sidebearing move in a real glyph window restores every
// glyph the move changed: the glyph itself and the composites that place
// it; one redo moves them all again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/ps_hinting.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "tools/edit/edit_tool.h"
#include "tools/edit/metric_tools.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_profile.h"
#include "tests/support/options_guard.h"

namespace {

// The program's main frame as far as a glyph window and its tools need it:
// the font by index, and an undo point for every QVGLYPH_SAVEUNDO.
class MainFrame : public host_test::RecordingMainFrame {
 public:
  MainFrame() { keepsUndo = true; }
};

// A one-master rectangle from x0 to x1 and 0 to 500, with an advance 50 past its right edge.
GLYPH* Box(const char* name, int16_t x0, int16_t x1) {
  GLYPH* g = new GLYPH(1);
  g->SetName(name, 0);
  const int16_t pts[4][2] = {{x0, 0}, {x1, 0}, {x1, 500}, {x0, 500}};
  for (int i = 0; i < 4; i++) {
    NODE_BUFFER b;
    b.node.Set(1, i == 0 ? nMOVE : nLINE, nullptr);
    b.node.Point(1, 0, 0) = SHORTPOINT(pts[i][0], pts[i][1]);
    g->AddNode(b.Node());
  }
  g->advance[0] = SHORTPOINT(int16_t(x1 + 50), 0);
  return g;
}

class MetricUndo : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    profile = std::make_unique<Profile>(folder.Path());
    SetGlyphWindowProfile(profile.get(), "Werkal 5");
    font = std::make_unique<FONT>(1);
    font->info.upm = 1000;
    GLYPH* a = Box("a", 100, 400);
    GLYPH* c = Box("c", 0, 10);
    // Glyph "c" is a composite with one component, glyph 0 ("a"), at shift 0.
    c->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA component;
    component.glyphIndex = 0;
    c->components->Append(&component, 1);
    font->glyphs->Append(&a, 1);
    font->glyphs->Append(&c, 1);
    // The index cells are mapped after both glyphs have been appended.
    font->MapIndexCells();
    main.fonts = {font.get()};
    ASSERT_TRUE(main.Start());
    // The canvas draws through the window's own GetDC and ReleaseDC; TearDown installs the empty
    // set again.
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{&GetDC, &ReleaseDC});
  }
  void TearDown() override {
    // The frame closes before the DC hooks and the profile are taken away.
    main.Close();
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{});
    SetGlyphWindowProfile(nullptr, std::string());
    HostTest::TearDown();
  }

  FGEDIT* OpenGlyph(int32_t index) {
    FGEDIT* frame = new FGEDIT;
    frame->m_fontIndex = 0;
    EXPECT_TRUE(frame->Create("Glyph", &main));
    // The font is set first, then the glyph is opened by index.
    frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, WPARAM(index), 0);
    // Pending messages are run, so the frame and its canvas exist before the caller uses them.
    host_test::RunUntilIdle();
    return frame;
  }

  // Members are destroyed in reverse order, so the main frame goes before the font and profile it
  // uses, and the options guard goes last.
  OptionsGuard options;
  test_files::TempFolder folder;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<FONT> font;
  MainFrame main;
};

TEST_F(MetricUndo, OneUndoOrRedoOfALeftSidebearingMoveTakesTheGlyphAndItsComposites) {
  FGEDIT* frame = OpenGlyph(0);
  CEditWnd* canvas = frame->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  GLYPH* a = font->GetGlyph(0);
  GLYPH* c = font->GetGlyph(1);
  int32_t length = 0;
  // The snapshot records "a" as undo sees it, for comparison after the undo.
  uint8_t* block = WriteUndoSnapshot(nullptr, a, &length);
  const std::vector<uint8_t> before(block, block + length);
  delete[] block;

  // layers2 is cleared so that no snapping alters the pointer's position.
  canvas->m_view.layers2 = 0;
  canvas->m_tool = new MARGINTOOL(canvas, canvas->m_tool, 1);
  const SCALEMAP& map = canvas->ScaleMap();
  const int32_t x = map.ToScreenX(60), y = map.ToScreenY(200);
  canvas->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  canvas->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  // moved is the design x of the pixel actually sent, which after rounding to the screen may
  // differ from 60.
  const int32_t moved = map.ToDesignX(x);
  ASSERT_NE(moved, 0);
  EXPECT_EQ(c->components->data[0].shift[0].x, moved);  // the composite kept its look

  frame->Undo();
  block = WriteUndoSnapshot(nullptr, a, &length);
  const std::vector<uint8_t> after(block, block + length);
  delete[] block;
  EXPECT_EQ(after, before);
  EXPECT_EQ(c->components->data[0].shift[0].x, 0);  // and follows the glyph back

  // Redo gives both the moved state again.
  frame->Redo();
  SHORTRECT box;
  box.SetEmpty();
  a->CONTOUR::GetBounds(&box, 0);
  // Redo moves the left edge of "a" from 100 to 100 − moved again.
  EXPECT_EQ(box.left, 100 - moved);
  EXPECT_EQ(c->components->data[0].shift[0].x, moved);
}

TEST_F(MetricUndo, UndoOfAMovedFontLineRestoresItThroughTheFontContext) {
  PS_HINTING& master = font->hinting_sets.masters[0];
  font->info.blue_values_num = 2;
  master.blue_values[0] = -10;
  master.blue_values[1] = 0;
  master.ascender = 750;
  font->measurement = 500;
  FGEDIT* frame = OpenGlyph(0);
  CEditWnd* canvas = frame->GetCanvas();
  // The window's tools are replaced by a bare EDITTOOL, so the result can be handed to it
  // directly.
  canvas->DeleteTools();
  auto* tool = new EDITTOOL(canvas, nullptr);
  canvas->m_tool = tool;
  struct Case {
    int32_t line;  // -1 the measurement line, -2 the ascender, 0 and up zone edges
    int32_t y;
    int32_t* value;
    int32_t before;
  };
  const Case cases[] = {
      {-1, 321, &font->measurement, 500},
      {-2, 900, &master.ascender, 750},
      {1, 40, &master.blue_values[1], 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The pair gives the line and its new position.
    int32_t data[2] = {c.line, c.y};
    // Each case returns 1 and writes y into the font's value, and the Undo below restores that
    // value.
    EXPECT_EQ(tool->OnToolResult(203, data), 1);
    EXPECT_EQ(*c.value, c.y);
    frame->Undo();
    EXPECT_EQ(*c.value, c.before);
  }
}

}  // namespace
