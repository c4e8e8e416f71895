// The metrics window's frame: modes and their layouts, size, masters, the
// bar's values and their edits of the font, the line metrics, the table
// pane, and the window's Undo and Redo. The main frame keeps the font's
// undo buffer and sends glyph updates back as the program's does; every
// edit's undo gives the font back byte for byte (its native-file bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_writer.h"
#include "model/base/read_error.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font_info.h"
#include "model/geometry/weights.h"
#include "model/font/undo_buffer.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/host/clipboard.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/modal_script.h"
#include "platform/host/virtual_keys.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"
#include "views/glyph/frame_profile.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "tests/views/metrics/metrics_view_fixture.h"
#include "views/metrics/load_text_dlg.h"
#include "views/metrics/metrics_frame.h"
#include "views/metrics/metrics_table.h"
#include "views/metrics/metrics_templates.h"
#include "views/metrics/metrics_text_clip.h"
#include "views/metrics/quick_save.h"
#include "views/metrics/quick_save_identity.h"
#include "views/metrics/string_size_dlg.h"

namespace {

using namespace metrics_fixture;

// The main frame: keeps undo points and sends each glyph update back to
// the metrics window, as the program's main frame re-broadcasts it.
class MainFrame : public host_test::RecordingMainFrame {
 public:
  HWND metrics = nullptr;
  int helpAsked = 0;
  const CELL_SELECTION* selection = nullptr;  // the font window's selected cells

 protected:
  // A help request is sent back to the metrics window.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message != 0x365) return RecordingMainFrame::WindowProc(message, wparam, lparam);
    helpAsked++;
    return (metrics != nullptr ? ::SendMessage(metrics, message, wparam, lparam) : 0) + 7;
  }
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVGLYPH_UPDATE && metrics != nullptr) ::SendMessage(metrics, message, wparam, lparam);
    if (message == QVFRAME_QUERY && wparam == kQuerySelectedCells) return reinterpret_cast<LRESULT>(selection);
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

class MetricsFrame : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GlobalOptions().Init();
    GlobalOptions().GlyphNameSortMode = 0;  // glyphs in name order
    ResetKeyState();
    font = MakeFont(kClasses);
    font->info.upm = 1000;
    main.fonts.push_back(font.get());
    main.keepsUndo = true;
    ASSERT_TRUE(main.Start());
    frame = new FPREVIEW();
    ASSERT_TRUE(frame->Create(nullptr, &main));
    main.metrics = frame->GetSafeHwnd();
    frame->SetFontIndex(0);
  }
  void TearDown() override {
    main.Close();
    HostTest::TearDown();
  }
  void Text(const std::string& text, int32_t mode) {
    frame->SetMode(mode, 0, 0);
    frame->SetText(text.c_str(), 0);
  }
  // Makes item the current one (kerning mode: the pair from it) and reads
  // its values into the bar.
  void Current(int32_t item) {
    frame->view->SetCaret(item, 1);
    frame->SendMessage(QVMETRICS_UPDATE, 15, 0);
  }
  int32_t Left(int32_t g) const {
    SHORTRECT box;
    font->GetGlyph(g)->GetBoundingBox(0, box, font->glyphs, 0, 0);
    return box.left;
  }
  int32_t Advance(int32_t g) const { return font->GetGlyph(g)->advance[0].x; }
  int32_t Kern(int32_t l, int32_t r) const {
    const GLYPH* g = font->GetGlyph(l);
    const int32_t p = g->FindKerningPair(r);
    return p < 0 ? kMetricsNoPair : g->GetKerningValue(p, 0, nullptr);
  }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

  OptionsGuard options;
  std::unique_ptr<FONT> font;
  MainFrame main;
  FPREVIEW* frame = nullptr;  // deletes itself with its window
};

TEST(MetricsFrameValues, StrikeoutUnits) {
  struct Case {
    int32_t value, upm, ttUpm, expected;
  } cases[] = {
      {100, 2000, 1000, 200},  // shown doubled
      {13, 1, 5, 3},           // 2.6
      {5, 1, 2, 2},            // 2.5: an exact half goes down
      {-5, 1, 2, -3},          // -2.5
      {70, 1000, 0, 70},       // no TrueType units per em: as it is
      {70, 0, 1000, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.upm << "/" << c.ttUpm);
    EXPECT_EQ(StrikeoutToFontUnits(c.value, c.upm, c.ttUpm), c.expected);
  }
  EXPECT_EQ(StrikeoutFromFontUnits(200, 2000, 1000), 100);
  EXPECT_EQ(StrikeoutFromFontUnits(70, 1000, 0), 70);
}

TEST_F(MetricsFrame, PointSizeAndZoom) {
  struct Case {
    int32_t size, expected;
  } cases[] = {{5, 8}, {2000, 1000}, {72, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    frame->SetPointSize(c.size);
    EXPECT_EQ(frame->view->pointSize, c.expected);
    EXPECT_EQ(GlobalOptions().PreviewSize, c.expected);
  }
  frame->SetPointSize(-1);
  EXPECT_LT(frame->view->pointSize, 0);
  EXPECT_DOUBLE_EQ(frame->view->zoom, 1.0);
  frame->ShowSize(-1, 1);
  EXPECT_EQ(frame->bar.size_text, "Auto");

  frame->SetPointSize(10);
  Command(ID_METRICS_ZOOM_IN);
  EXPECT_EQ(frame->view->pointSize, 12);
  EXPECT_EQ(frame->bar.size_text, "12");
  frame->SetPointSize(10);
  Command(ID_METRICS_ZOOM_OUT);
  EXPECT_EQ(frame->view->pointSize, 8);  // 7 raised to the least size
  Command(33067);                        // 50%
  EXPECT_DOUBLE_EQ(frame->view->zoom, 0.5);
  EXPECT_LT(frame->view->pointSize, 0);
  // A new height keeps the factor, fitted to it.
  const double scale = frame->view->scaleMap->scaleX;
  frame->MoveWindow(0, 0, 700, 300, 1);
  host_test::RunUntilIdle();
  EXPECT_DOUBLE_EQ(frame->view->zoom, 0.5);
  EXPECT_LT(frame->view->pointSize, 0);
  EXPECT_NE(frame->view->scaleMap->scaleX, scale);
  const double resized = frame->view->scaleMap->scaleX;
  frame->view->ZoomToFit(0.5, 0);  // the fit at 50% for this height
  EXPECT_DOUBLE_EQ(frame->view->scaleMap->scaleX, resized);
  // A point size keeps its scale whatever the size.
  frame->SetPointSize(40);
  const double sized = frame->view->scaleMap->scaleX;
  frame->MoveWindow(0, 0, 800, 400, 1);
  host_test::RunUntilIdle();
  EXPECT_DOUBLE_EQ(frame->view->scaleMap->scaleX, sized);
}

// A command's state as a menu or the status bar asks for it.
struct Probe : CCmdUI {
  int32_t enabled = -1, checked = -1;
  std::string text;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  void SetCheck(int32_t check) override { checked = check; }
  void SetText(const char* t) override { text = t; }
};

TEST_F(MetricsFrame, CommandStates) {
  SetPair(*font, A, V, -50);
  Text("AV", KERNING_MODE);
  frame->SendMessage(QVMETRICS_UPDATE, 8, 0);
  Probe pane;
  pane.m_nID = ID_METRICS_PAIRS_PANE;
  pane.DoUpdate(frame, 0);
  EXPECT_EQ(pane.text, "Pairs: 1");
  Probe zoom;
  zoom.m_nID = 33067;
  Command(33067);
  zoom.DoUpdate(frame, 0);
  EXPECT_EQ(zoom.enabled, 1);
  EXPECT_EQ(zoom.checked, 1);
  Probe undo;
  undo.m_nID = ID_METRICS_UNDO;
  undo.DoUpdate(frame, 0);
  EXPECT_EQ(undo.enabled, 0);  // no kerning step yet
  Current(0);
  frame->bar.kerning_value = -60;
  frame->ApplyBarKerning();
  undo.DoUpdate(frame, 0);
  EXPECT_EQ(undo.enabled, 1);
  Probe transform;
  transform.m_nID = ID_METRICS_TRANSFORM;
  transform.DoUpdate(frame, 0);
  EXPECT_EQ(transform.enabled, 1);
}

// The mode commands (menus, the modes bar, the view's context menus):
// each sets its mode and is the one checked.
TEST_F(MetricsFrame, ModeCommandsSetAndCheckTheirMode) {
  struct Case {
    UINT id;
    int32_t mode;
  };
  const Case cases[] = {{33715, TEXT_MODE}, {32950, PREVIEW_MODE}, {32949, KERNING_MODE}, {32948, METRICS_MODE}};
  Text("AV", METRICS_MODE);
  for (const Case& c : cases) {
    Command(c.id);
    EXPECT_EQ(frame->view->mode, c.mode) << c.id;
    EXPECT_EQ(GlobalOptions().PreviewMode, c.mode) << c.id;
    for (const Case& other : cases) {
      Probe probe;
      probe.m_nID = other.id;
      probe.DoUpdate(frame, 0);
      EXPECT_EQ(probe.enabled, 1) << other.id;
      EXPECT_EQ(probe.checked, other.id == c.id ? 1 : 0) << c.id << " " << other.id;
    }
  }
}

// Display and lock bits switch one bit of their word, store the word and
// show it checked; a second switch gives the word back.
TEST_F(MetricsFrame, DisplayAndLockBitsSwitchAndAreStored) {
  struct Case {
    UINT id;
    uint32_t bit;
    bool lock;
  };
  const Case cases[] = {{32862, 0x100, false}, {32856, 0x40000, false}, {32859, 0x1, false},
                        {33398, 0x1000, false}, {33612, 0x800, false},  {33403, 0x2, true},
                        {33409, 0x400, true}};
  Text("AV", METRICS_MODE);
  for (const Case& c : cases) {
    uint32_t& word = c.lock ? frame->view->lockStyle : frame->view->view.layers;
    const uint32_t before = word;
    const size_t notices = main.Of(QVFRAME_NOTIFY).size();
    Command(c.id);
    EXPECT_EQ(word, before ^ c.bit) << c.id;
    EXPECT_EQ(uint32_t(c.lock ? GlobalOptions().PreviewLockStyle : GlobalOptions().PreviewPaintStyle), word) << c.id;
    ASSERT_EQ(main.Of(QVFRAME_NOTIFY).size(), notices + 1) << c.id;
    EXPECT_EQ(main.Of(QVFRAME_NOTIFY).back().wparam, WPARAM(2013)) << c.id;
    Probe probe;
    probe.m_nID = c.id;
    probe.DoUpdate(frame, 0);
    EXPECT_EQ(probe.checked, (word & c.bit) != 0 ? 1 : 0) << c.id;
    Command(c.id);
    EXPECT_EQ(word, before) << c.id;
  }
}

// The class kerning choices: each stores its mode and turns class kerning
// on; individual pair kerning turns it off; exactly one is checked.
TEST_F(MetricsFrame, ClassKerningChoices) {
  struct Case {
    UINT id;
    int32_t on, mode;
  };
  const Case cases[] = {{34040, 1, 1}, {34043, 0, 1}, {34041, 1, 2}, {34039, 1, 0}};
  Text("AV", KERNING_MODE);
  for (const Case& c : cases) {
    Command(c.id);
    EXPECT_EQ(frame->view->showReferences, c.on) << c.id;
    EXPECT_EQ(GlobalOptions().PreviewShowReferences, c.on) << c.id;
    EXPECT_EQ(frame->view->lockDependences, c.mode) << c.id;
    EXPECT_EQ(GlobalOptions().PreviewLockDependences, c.mode) << c.id;
    for (const Case& other : cases) {
      Probe probe;
      probe.m_nID = other.id;
      probe.DoUpdate(frame, 0);
      EXPECT_EQ(probe.checked, other.id == c.id ? 1 : 0) << c.id << " " << other.id;
    }
  }
}

// The view's switches, the bars, and the commands that end in the main
// frame with the view's master.
TEST_F(MetricsFrame, ViewSwitchesBarsAndMainFrameCommands) {
  Text("AVA", KERNING_MODE);
  host_test::RunUntilIdle();
  struct Switch {
    UINT id;
    int32_t* value;
  };
  const Switch switches[] = {{33363, &frame->view->rightToLeft},   {33804, &frame->view->flipGlyphs},
                             {33554, &frame->view->measurementLine}, {33666, &frame->show_table},
                             {33721, &frame->view->stripShown},     {33526, &frame->view->tableShown},
                             {33730, &frame->tools_bar_visible},    {33809, &frame->commands_bar_visible}};
  for (const Switch& s : switches) {
    const int32_t before = *s.value;
    Command(s.id);
    EXPECT_EQ(*s.value, before ? 0 : 1) << s.id;
    Probe probe;
    probe.m_nID = s.id;
    probe.DoUpdate(frame, 0);
    EXPECT_EQ(probe.checked, *s.value) << s.id;
  }
  EXPECT_FALSE(::IsWindowVisible(frame->toolbar2.GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowVisible(frame->toolbar.GetSafeHwnd()));
  EXPECT_EQ(frame->bar.expanded, frame->view->tableShown ? 0 : 1);

  frame->view->currentMaster = 0;
  Command(33101);  // Save Metrics
  Command(33966);  // Generate Classes
  const auto notices = main.Of(QVFRAME_NOTIFY);
  ASSERT_GE(notices.size(), 2u);
  EXPECT_EQ(notices[notices.size() - 2].wparam, WPARAM(2032));
  EXPECT_EQ(notices[notices.size() - 2].lparam, LPARAM(0));
  EXPECT_EQ(notices.back().wparam, WPARAM(2042));

  // Next and Previous Character need a current item outside preview mode.
  Probe next;
  next.m_nID = 32864;
  frame->view->SetCaret(-1, 1);
  next.DoUpdate(frame, 0);
  EXPECT_EQ(next.enabled, 0);
  Current(0);
  next.DoUpdate(frame, 0);
  EXPECT_EQ(next.enabled, 1);
  Command(32950);
  next.DoUpdate(frame, 0);
  EXPECT_EQ(next.enabled, 0);
}

TEST_F(MetricsFrame, TextReplacementAndUndo) {
  Text("AV", TEXT_MODE);
  EXPECT_EQ(frame->SetTextW(u"AV", 0), 0);  // unchanged: no undo text kept
  EXPECT_EQ(frame->SetTextW(u"WO", 0), 1);
  EXPECT_EQ(std::u16string(frame->UndoText()), u"AV");
  Command(ID_METRICS_UNDO);
  EXPECT_EQ(std::u16string(frame->view->mainText), u"AV");
  Command(ID_METRICS_UNDO);  // a second undo gives the other text back
  EXPECT_EQ(std::u16string(frame->view->mainText), u"WO");
}

TEST_F(MetricsFrame, ModesKeepTheirLayouts) {
  GlobalOptions().MetricsPanels[METRICS_MODE].ShowTable = 1;
  frame->SetMode(METRICS_MODE, 1, 0);
  EXPECT_EQ(frame->show_table, 1);
  EXPECT_EQ(frame->current_table, &frame->metrics_table);
  GlobalOptions().MetricsPanels[KERNING_MODE].ShowTable = 1;
  GlobalOptions().MetricsPanels[KERNING_MODE].BottomBar = 0;
  frame->show_bottom_bar = 1;
  frame->SetMode(KERNING_MODE, 1, 0);
  // The old mode's switches are stored under its own number.
  EXPECT_EQ(GlobalOptions().MetricsPanels[METRICS_MODE].BottomBar, 1);
  EXPECT_EQ(frame->show_bottom_bar, 0);
  EXPECT_EQ(frame->current_table, &frame->kerning_table);
  EXPECT_EQ(GlobalOptions().PreviewMode, KERNING_MODE);
  EXPECT_TRUE(::IsWindowVisible(frame->kerning_table.GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowVisible(frame->metrics_table.GetSafeHwnd()));

  // The same mode again changes nothing unless forced.
  frame->show_bottom_bar = 1;
  frame->SetMode(KERNING_MODE, 0, 0);
  EXPECT_EQ(GlobalOptions().MetricsPanels[KERNING_MODE].BottomBar, 0);
  frame->SetMode(KERNING_MODE, 0, 1);
  EXPECT_EQ(GlobalOptions().MetricsPanels[KERNING_MODE].BottomBar, 1);
}

TEST_F(MetricsFrame, MastersAndLineValues) {
  EXPECT_EQ(frame->bar.masters, std::vector<std::string>{"Single master"});
  EXPECT_EQ(frame->bar.hide_master, 1);

  auto two = MakeFont(kClasses, 2);
  two->info.upm = 2000;
  two->ttinfo.head_units_per_em = 1000;
  two->ttinfo.os2_y_strikeout_position = 300;
  two->ttinfo.os2_y_strikeout_size = 25;
  frame->SetFont(two.get());
  EXPECT_EQ(frame->bar.masters.size(), 2u);
  EXPECT_EQ(frame->bar.hide_master, 0);
  EXPECT_EQ(frame->bar.strikethrough_position, 600);
  EXPECT_EQ(frame->bar.strikethrough_thickness, 50);
  frame->SetMaster(1, 1);
  EXPECT_EQ(frame->view->currentMaster, 1);
  // Another master count resets the current master.
  frame->SetFont(font.get());
  EXPECT_EQ(frame->view->currentMaster, 0);
}

TEST_F(MetricsFrame, DesignVectorAndForwarding) {
  WEIGHTVECTOR weights(2);
  weights.x[0] = weights.y[0] = 0.25;
  weights.x[1] = weights.y[1] = 0.75;
  EXPECT_EQ(frame->SendMessage(QVWINDOW_SETDESIGNVECTOR, 1, reinterpret_cast<LPARAM>(&weights)), -1);
  EXPECT_EQ(frame->SendMessage(QVWINDOW_SETDESIGNVECTOR, 0, 0), -1);
  EXPECT_EQ(frame->SendMessage(QVWINDOW_SETDESIGNVECTOR, 0, reinterpret_cast<LPARAM>(&weights)), 0);
  const auto* shown = reinterpret_cast<const WEIGHTVECTOR*>(frame->SendMessage(QVWINDOW_GETDESIGNVECTOR, 0, 0));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Equals(weights));
  frame->SendMessage(QVGLYPH_EDIT, A, 12345);
  ASSERT_FALSE(main.Of(QVGLYPH_EDIT).empty());
  EXPECT_EQ(main.Of(QVGLYPH_EDIT).back().lparam, 0);  // the font's index
  // Another font in place of the shown one.
  auto other = MakeFont(kClasses);
  frame->SendMessage(QVFONT_REPLACED, reinterpret_cast<WPARAM>(font.get()), reinterpret_cast<LPARAM>(other.get()));
  EXPECT_EQ(frame->GetFont(), other.get());
  frame->SendMessage(QVFONT_REPLACED, reinterpret_cast<WPARAM>(font.get()), reinterpret_cast<LPARAM>(font.get()));
  EXPECT_EQ(frame->GetFont(), other.get());  // not the font shown: nothing
  frame->SetFont(font.get());
}

// A help request goes to the main frame once, even when it comes back.
TEST_F(MetricsFrame, HelpForwardedOnce) {
  EXPECT_EQ(frame->SendMessage(0x365, 1, 2), 7);  // the request sent back answers 0
  EXPECT_EQ(main.helpAsked, 1);
  EXPECT_EQ(frame->SendMessage(WM_HELPHITTEST, 0, 0), 0x588C8);
}

TEST_F(MetricsFrame, AutoHideFollowsTheCurrentFont) {
  struct Case {
    int32_t autoHide, current;
    bool visible;
  } cases[] = {{1, 1, false}, {1, 0, true}, {0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoHide << " " << c.current);
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    GlobalOptions().ChartAutoHide = c.autoHide;
    frame->SendMessage(QVFRAME_NOTIFY, 2008, c.current);
    EXPECT_EQ(::IsWindowVisible(frame->GetSafeHwnd()) != 0, c.visible);
  }
}

TEST_F(MetricsFrame, QueriesAndLock) {
  EXPECT_EQ(frame->SendMessage(QVFRAME_QUERY, 4, 0), 1);
  frame->show_table = 1;
  EXPECT_EQ(frame->SendMessage(QVFRAME_QUERY, 666, 0), 1);
  EXPECT_EQ(frame->SendMessage(QVFRAME_QUERY, 99, 0), 0);
  frame->SendMessage(QVFRAME_LOCKUI, 1, 0);
  EXPECT_EQ(frame->ui_locked, 1);
  EXPECT_FALSE(::IsWindowEnabled(frame->view->GetSafeHwnd()));
  frame->SendMessage(WM_CLOSE, 0, 0);  // ignored while locked
  EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
  frame->SendMessage(QVFRAME_LOCKUI, 0, 0);
  EXPECT_TRUE(::IsWindowEnabled(frame->view->GetSafeHwnd()));
}

// The bar's metrics: one of left, right and width per call, in that
// order; kerning mode edits the pair's right glyph; each edit is one undo
// step that gives the font back byte for byte.
TEST_F(MetricsFrame, BarMetricsEdits) {
  struct Case {
    const char* name;
    int32_t mode, item, glyph;
    int32_t dLeft, dRight, dWidth;
    int32_t leftMoves, advanceGrows;
  } cases[] = {
      {"left", METRICS_MODE, 0, A, 10, 0, 0, 10, 10},
      {"right", METRICS_MODE, 0, A, 0, 15, 0, 0, 15},
      {"width", METRICS_MODE, 0, A, 0, 0, -20, 0, -20},
      {"left before right", METRICS_MODE, 0, A, 10, 30, 0, 10, 10},
      {"kerning mode: right glyph", KERNING_MODE, 0, V, 10, 0, 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text("AVAdieresis", c.mode);
    frame->SetText("AV/Adieresis ", 0);
    Current(c.item);
    const std::string before = NativeBytes(*font);
    const int32_t left = Left(c.glyph), advance = Advance(c.glyph);
    const int32_t rsb = frame->bar.right_sidebearing;
    const int32_t component = font->GetGlyph(ADIERESIS)->components->data[0].shift[0].x;
    frame->bar.left_sidebearing += c.dLeft;
    frame->bar.right_sidebearing += c.dRight;
    frame->bar.advance_width += c.dWidth;
    frame->ApplyBarMetrics();
    EXPECT_EQ(Left(c.glyph), left + c.leftMoves);
    EXPECT_EQ(Advance(c.glyph), advance + c.advanceGrows);
    EXPECT_EQ(frame->bar.advance_width, advance + c.advanceGrows);
    if (c.dWidth != 0) EXPECT_EQ(frame->bar.right_sidebearing, rsb + c.dWidth);
    if (c.glyph == A)  // the composite's component moves back
      EXPECT_EQ(font->GetGlyph(ADIERESIS)->components->data[0].shift[0].x, component - c.leftMoves);
    const std::string edited = NativeBytes(*font);
    ASSERT_NE(edited, before);
    Command(ID_METRICS_UNDO);
    // Kerning mode undoes the newest metrics-window step; metrics mode the
    // current glyph's.
    if (c.mode == KERNING_MODE) {
      EXPECT_NE(NativeBytes(*font), before);  // a plain step is not a kerning step
      std::unique_ptr<GLYPH> s(font->undo->Undo(font.get(), font->GetGlyph(c.glyph), c.glyph, nullptr));
      ASSERT_TRUE(s);
      font->GetGlyph(c.glyph)->Assign(s.get());
      EXPECT_TRUE(NativeBytes(*font) == before);
    } else {
      EXPECT_TRUE(NativeBytes(*font) == before);
      Command(ID_METRICS_REDO);
      EXPECT_TRUE(NativeBytes(*font) == edited);
      Command(ID_METRICS_UNDO);
    }
    font->undo->Clear();
  }
}

TEST_F(MetricsFrame, EmptyGlyphKeepsItsSidebearings) {
  GLYPH* space = new GLYPH(1);
  space->SetName("space", 0);
  space->AddUnicode(' ');
  space->advance[0] = SHORTPOINT(250, 0);
  font->glyphs->Append(&space, 1);
  font->InvalidateNameIndex();
  frame->SendMessage(QVGLYPH_UPDATE, WPARAM(-1), reinterpret_cast<LPARAM>(font.get()));
  Text("/space ", METRICS_MODE);
  Current(0);
  EXPECT_EQ(frame->bar.left_enabled, 0);
  EXPECT_EQ(frame->bar.left_sidebearing, 0);
  frame->bar.left_sidebearing = 40;
  frame->ApplyBarMetrics();  // no sidebearing: the width is what differs, and it does not
  EXPECT_EQ(Advance(font->GlyphCount() - 1), 250);
  frame->bar.advance_width = 300;
  frame->ApplyBarMetrics();
  EXPECT_EQ(Advance(font->GlyphCount() - 1), 300);
}

// "=name" copies the named glyph's value; in the kerning field it does
// nothing; a text that is no value is refused.
TEST_F(MetricsFrame, TypedValues) {
  Text("AV", METRICS_MODE);
  Current(0);
  struct Case {
    const char* text;
    int32_t field;
    int32_t expectLeft, expectAdvance;
  } cases[] = {
      {"=O", EDIT_LSB, 20, 500},  // O's left sidebearing is 20 as A's: nothing moves
      {"=O", EDIT_WIDTH, 20, 650},
      {"=nosuch", EDIT_WIDTH, 20, 650},
      {"abc", EDIT_WIDTH, 20, 650},
      {"600", EDIT_WIDTH, 20, 600},
      {"30", EDIT_LSB, 30, 610},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    frame->view->editor.m_text = c.text;
    frame->SendMessage(QVFRAME_NOTIFY, 2019, c.field);
    EXPECT_EQ(Left(A), c.expectLeft);
    EXPECT_EQ(Advance(A), c.expectAdvance);
  }
  Text("AV", KERNING_MODE);
  Current(0);
  frame->view->editor.m_text = "=O";
  frame->SendMessage(QVFRAME_NOTIFY, 2019, EDIT_KERNING);
  EXPECT_EQ(Kern(A, V), kMetricsNoPair);
  frame->view->editor.m_text = "-40";
  frame->SendMessage(QVFRAME_NOTIFY, 2019, EDIT_KERNING);
  EXPECT_EQ(Kern(A, V), -40);
  EXPECT_EQ(font->kerning_modified, 1);
}

// Underline and strikeout: clamped, one undo step of the window, and the
// font is modified.
TEST_F(MetricsFrame, LineMetricsAreOneUndoStep) {
  font->info.underline_position = -100;
  font->info.underline_thickness = 50;
  font->ttinfo.head_units_per_em = 1000;
  frame->SetFont(font.get());
  Text("AV", PREVIEW_MODE);
  frame->SetUnderline(1);
  frame->SetStrikethrough(1);
  font->SetModified(0);
  const std::string before = NativeBytes(*font);
  const int32_t strikeout = font->ttinfo.os2_y_strikeout_position;
  frame->bar.underline_thickness = -5;
  frame->bar.strikethrough_position = 20000;
  frame->ApplyLineMetrics();
  EXPECT_EQ(frame->bar.underline_thickness, 0);
  EXPECT_EQ(frame->bar.strikethrough_position, 16000);
  EXPECT_EQ(font->info.underline_thickness, 0);
  EXPECT_EQ(font->ttinfo.os2_y_strikeout_position, 16000);
  EXPECT_NE(font->modified, 0);
  const std::string edited = NativeBytes(*font);
  EXPECT_TRUE(frame->CanUndoStep());
  Command(ID_METRICS_UNDO);
  EXPECT_EQ(font->info.underline_thickness, 50);
  EXPECT_EQ(font->ttinfo.os2_y_strikeout_position, strikeout);
  font->SetModified(0);
  EXPECT_TRUE(NativeBytes(*font) == before);
  Command(ID_METRICS_REDO);
  EXPECT_EQ(font->info.underline_thickness, 0);
  EXPECT_NE(font->modified, 0);
}

// Kerning from the table: with no current item the selected row's pair
// changes, and the kern feature is marked stale for every kerning edit.
TEST_F(MetricsFrame, TableKerningEdits) {
  SetPair(*font, A, V, -50);
  SetPair(*font, W, O, -20);
  Text("AV", KERNING_MODE);
  frame->show_table = 1;
  frame->SetMode(KERNING_MODE, 0, 1);
  ASSERT_EQ(frame->kerning_table.GetItemCount(), 2);
  EXPECT_EQ(frame->kerning_table.GetItemText(0, 0), "A");
  EXPECT_EQ(frame->kerning_table.GetItemText(0, 2), "-50");
  frame->view->SetCaret(-1, 1);
  frame->SelectTableRow(1, 1);  // W O
  font->kerning_modified = 0;
  const std::string before = BytesWithKernFlag(*font, 0);
  frame->StepTableValue(-5, 0);
  EXPECT_EQ(Kern(W, O), -25);
  EXPECT_EQ(font->kerning_modified, 1);
  EXPECT_EQ(frame->kerning_table.GetItemText(1, 2), "-25");
  frame->EditTableValue(-100, frame->SelectedRowIndex(), 2);
  EXPECT_EQ(Kern(W, O), -100);
  frame->kerning_table.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Kern(W, O), kMetricsNoPair);
  EXPECT_EQ(frame->kerning_table.GetItemCount(), 1);
  // Kerning mode's Undo takes the newest kerning step, whatever the pair.
  Command(ID_METRICS_UNDO);
  EXPECT_EQ(Kern(W, O), -100);
  Command(ID_METRICS_UNDO);
  Command(ID_METRICS_UNDO);
  EXPECT_TRUE(BytesWithKernFlag(*font, 0) == before);
}

// The filter button's menu: without a font window's selection the
// selection filters list no pairs; the choice is kept in the options.
TEST_F(MetricsFrame, TableFilters) {
  SetPair(*font, A, V, -50);
  SetPair(*font, W, O, -20);
  Text("AV", KERNING_MODE);
  frame->show_table = 1;
  frame->SetMode(KERNING_MODE, 0, 1);
  EXPECT_EQ(frame->count_label.GetWindowText(), "2");
  EXPECT_EQ(frame->filter_button.GetWindowText(), "All pairs");
  frame->filter_button.m_nMenuResult = 33861;
  frame->SendMessage(WM_COMMAND, kMetricsFilterButtonId, 0);
  EXPECT_EQ(frame->kerning_table.GetItemCount(), 0);
  EXPECT_EQ(frame->count_label.GetWindowText(), "0");
  EXPECT_EQ(frame->filter_button.GetWindowText(), "One glyph is selected");
  EXPECT_EQ(GlobalOptions().PreviewFilterKerning, 1);
  frame->ChooseFilter(33860);
  EXPECT_EQ(frame->kerning_table.GetItemCount(), 2);

  // The font window's selection: W alone, then W and O.
  font->MapIndexCells();
  ASSERT_EQ(font->CellToGlyph(W), W);
  uint32_t bits[1] = {1u << W};
  const CELL_SELECTION cells{bits, 32};
  main.selection = &cells;
  frame->ChooseFilter(33861);  // one glyph selected
  ASSERT_EQ(frame->kerning_table.GetItemCount(), 1);
  EXPECT_EQ(frame->kerning_table.GetItemText(0, 0), "W");
  frame->ChooseFilter(33863);  // both glyphs selected
  EXPECT_EQ(frame->kerning_table.GetItemCount(), 0);
  bits[0] |= 1u << O;
  frame->SendMessage(QVGLYPHS_SELCHANGED, 1, reinterpret_cast<LPARAM>(font.get()));
  EXPECT_EQ(frame->kerning_table.GetItemCount(), 1);
  main.selection = nullptr;
  struct Case {
    UINT command;
    int32_t filter;
  } cases[] = {{33860, 0}, {33861, 1}, {33863, 2}, {33865, 3}, {33866, 4}, {33867, 0}, {33870, 1}, {33869, 2}, {1, 0}};
  for (const Case& c : cases) EXPECT_EQ(TableFilterOfCommand(c.command), c.filter) << c.command;
}

TEST_F(MetricsFrame, MetricsTableSteps) {
  GlobalOptions().MetricsPanels[METRICS_MODE].ShowTable = 1;
  Text("AV", METRICS_MODE);
  frame->SetMode(METRICS_MODE, 0, 1);
  ASSERT_EQ(frame->current_table, &frame->metrics_table);
  ASSERT_EQ(frame->metrics_table.GetItemCount(), font->GlyphCount());
  frame->view->SetCaret(-1, 1);
  frame->SelectMetricsRowOfGlyph(V);
  ASSERT_GE(frame->selected_row, 0);
  const std::string before = NativeBytes(*font);
  const HWND list = frame->metrics_table.GetSafeHwnd();
  ::SendMessage(list, WM_KEYDOWN, VK_LEFT, 0);  // the width
  EXPECT_EQ(Advance(V), 599);
  SetKeyState(VK_CONTROL, true);
  ::SendMessage(list, WM_KEYDOWN, VK_LEFT, 0);  // Ctrl: the left sidebearing
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(Left(V), 19);
  EXPECT_EQ(Advance(V), 598);
  ::SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);  // nothing in the metrics table
  EXPECT_EQ(Advance(V), 598);
  frame->SetMode(PREVIEW_MODE, 0, 0);
  frame->StepTableValue(-1, 0);  // nothing in preview mode
  EXPECT_EQ(Advance(V), 598);
  frame->SetMode(METRICS_MODE, 0, 0);
  frame->SetText("V", 0);
  Current(0);
  Command(ID_METRICS_UNDO);
  Command(ID_METRICS_UNDO);
  EXPECT_TRUE(NativeBytes(*font) == before);
}

// A row the user selects: in kerning mode it replaces the current pair;
// without a current item (or in text mode) the text becomes the pair's
// template text; in preview mode with a current item nothing changes.
TEST_F(MetricsFrame, RowSelectionIntoTheText) {
  const std::string file =
      "%%QUORVIN METRICS TEMPLATE\n%%CLASS_BEGIN\n#uppercase\n%%TEMPLATE\nHH@HH\n%%END\n";
  ASSERT_TRUE(MetricsTemplates().Read(file.data(), file.size()));
  SetPair(*font, W, O, -20);
  Text("AVAV", KERNING_MODE);
  frame->show_table = 1;
  frame->SetMode(KERNING_MODE, 0, 1);
  ASSERT_EQ(frame->kerning_table.GetItemCount(), 1);
  Current(2);
  auto select = [&](int32_t position) {
    frame->kerning_table.SetItemState(position, 0, LVIS_SELECTED);
    frame->selected_row = -1;
    frame->kerning_table.SetItemState(position, LVIS_SELECTED, LVIS_SELECTED);
    host_test::RunUntilIdle();
  };
  select(0);
  EXPECT_EQ(std::u16string(frame->view->mainText), u"AVWO");
  EXPECT_EQ(frame->view->caret, 2);
  EXPECT_EQ(std::u16string(frame->UndoText()), u"AVAV");  // the text undo gives it back

  frame->view->SetCaret(-1, 1);
  select(0);
  EXPECT_EQ(std::u16string(frame->view->mainText), u"HH/W/OHH");

  GlobalOptions().PreviewApplyTemplate = 0;
  frame->SetText("AV", 0);
  select(0);
  EXPECT_EQ(std::u16string(frame->view->mainText), u"AV");
  MetricsTemplates().Clear();
}

// Saving a workspace writes the toolbars' keys and keeps the commands bar;
// closing writes them and hides it. The modes bar's visibility is read
// back by the next window.
TEST_F(MetricsFrame, ToolbarStateInTheProfile) {
  test_files::TempFolder folder;
  Profile profile(folder.Path());
  SetGlyphWindowProfile(&profile, "Quorvin");
  frame->tools_bar_visible = 0;
  frame->SendMessage(QVWORKSPACE_SAVE, 0, 0);
  EXPECT_TRUE(::IsWindowVisible(frame->toolbar.GetSafeHwnd()));
  EXPECT_EQ(GetGeneralInt("MetricsTool_BarVisible", -1), 1);
  EXPECT_EQ(GetGeneralInt("MetricsMode_BarVisible", -1), 0);
  EXPECT_EQ(GetGeneralInt("MetricsTool_BarFloat", -1), 0);
  EXPECT_EQ(GetGeneralInt("MetricsTool_BarPosX", -99999), frame->commands_bar_pos.x);
  frame->SendMessage(QVFRAME_NOTIFY, 2016, 0);
  EXPECT_FALSE(::IsWindowVisible(frame->toolbar.GetSafeHwnd()));
  auto* again = new FPREVIEW();
  ASSERT_TRUE(again->Create(nullptr, &main));
  EXPECT_EQ(again->tools_bar_visible, 0);
  EXPECT_FALSE(::IsWindowVisible(again->toolbar2.GetSafeHwnd()));
  again->DestroyWindow();
  SetGlyphWindowProfile(nullptr, std::string());
}

TEST(MetricsTableRows, SortAndCells) {
  OptionsGuard options;
  GlobalOptions().GlyphNameSortMode = 0;
  auto font = MakeFont(kClasses);
  GLYPH* empty = new GLYPH(1);
  empty->SetName("space", 0);
  empty->advance[0] = SHORTPOINT(250, 0);
  font->glyphs->Append(&empty, 1);
  font->InvalidateNameIndex();
  SetPair(*font, AACUTE, W, -30);  // neither glyph its class's key
  SetPair(*font, A, V, -30);
  SetPair(*font, O, A, -10);
  std::vector<KERNING_ROW> rows;
  CollectKerningRows(*font, 0, nullptr, &rows);
  ASSERT_EQ(rows.size(), 3u);
  std::vector<int32_t> order = {0, 1, 2};
  auto keyOf = [](const void*, int32_t glyph, int32_t side) -> int32_t {
    if (side == 0) return glyph == AACUTE || glyph == AGRAVE ? A : glyph;
    return glyph == W ? V : glyph;
  };
  SortKerningRows(*font, &order, rows, 2, keyOf, nullptr);
  // Key pairs first, each group by value.
  EXPECT_EQ(rows[size_t(order[0])].left, A);
  EXPECT_EQ(rows[size_t(order[1])].left, O);
  EXPECT_EQ(rows[size_t(order[2])].left, AACUTE);
  SortKerningRows(*font, &order, rows, 2, nullptr, nullptr);
  // Without classes: by value, equal values by the shorter name.
  EXPECT_EQ(rows[size_t(order[0])].left, A);
  EXPECT_EQ(rows[size_t(order[1])].left, AACUTE);

  const METRICS_ROW space = ComputeMetricsRow(*font, font->GlyphCount() - 1, 0);
  EXPECT_EQ(space.left, kMetricsNoSidebearing);
  EXPECT_EQ(MetricsCellText(*font, space, 2), "0");
  EXPECT_EQ(MetricsCellText(*font, space, 1), "250");
  const METRICS_ROW v = ComputeMetricsRow(*font, V, 0);
  EXPECT_EQ(v.left, 20);
  EXPECT_EQ(v.right, 20);

  // Selection filters without a selection show nothing; the encoding
  // filters the glyphs of cells.
  const std::vector<uint32_t> none = GlyphBitsOfCells(*font, CELL_SELECTION{});
  for (const KERNING_ROW& r : rows) {
    EXPECT_FALSE(KerningRowShown(r, KERNING_FILTER_ONE_SELECTED, none));
    EXPECT_TRUE(KerningRowShown(r, KERNING_FILTER_ALL, none));
  }
}

TEST_F(MetricsFrame, NarrowTableColumns) {
  struct Case {
    int32_t width, value;
  } cases[] = {{150, 40}, {151, 50}, {60, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    frame->table_width = c.width;
    frame->SizeTableColumns();
    EXPECT_EQ(frame->kerning_table.GetColumnWidth(2), c.value);
    EXPECT_EQ(frame->metrics_table.GetColumnWidth(0), c.value);
    EXPECT_GE(frame->kerning_table.GetColumnWidth(0), 30);
    EXPECT_GE(frame->metrics_table.GetColumnWidth(3), 30);
  }
}

// Copy to the class offers every member but the key glyph, found by its
// place among the members.
TEST_F(MetricsFrame, CopyToClassSkipsTheKey) {
  char* text = StrDup(".M: Aacute A' Agrave");
  font->classes.Append(&text, 1);
  EXARRAY<int32_t> candidates;
  frame->CopyCandidates(font->classes.count - 1, &candidates);
  ASSERT_EQ(candidates.count, 2);
  EXPECT_EQ(candidates.data[0], AACUTE);
  EXPECT_EQ(candidates.data[1], AGRAVE);
  frame->CopyCandidates(99, &candidates);
  EXPECT_EQ(candidates.count, 0);

  // The command: the user ticks every member offered; each takes V's
  // metrics, the key glyph A keeps its own.
  static std::string prompt;
  SetCopyMetricsPrompt([](CWnd*, COPY_METRICS_CHOICE& choice) {
    prompt = choice.prompt;
    choice.ticked.Assign(choice.candidates);
    return true;
  });
  Text("V", METRICS_MODE);
  Current(0);
  frame->CopyToClass(font->classes.count - 1);
  SetCopyMetricsPrompt(nullptr);
  EXPECT_EQ(prompt, "You may copy metrics of the glyph V to the following glyphs that belong to the class .M:");
  EXPECT_EQ(Advance(AACUTE), 600);
  EXPECT_EQ(Advance(AGRAVE), 600);
  EXPECT_EQ(Advance(A), 500);
  ASSERT_FALSE(main.Of(QVFRAME_SETSTATE).empty());
  EXPECT_EQ(main.Of(QVFRAME_SETSTATE).back().wparam, 22u);
}

// Copying the metrics to members is one undo step; with sidebearings
// only each member takes the source's two sidebearings.
TEST_F(MetricsFrame, CopyMetricsToMembers) {
  Text("V", METRICS_MODE);
  // O's ink from 50 to 660 in an advance of 800.
  font->GetGlyph(O)->ShiftAll(0, SHORTPOINT(30, 0), 0, font->glyphs, nullptr);
  font->GetGlyph(O)->advance[0].x = 800;
  EXARRAY<int32_t> members;
  const int32_t o = O;
  members.Append(&o, 1);
  struct Case {
    int32_t sidebearingsOnly, left, advance;
  } cases[] = {{1, 20, 650}, {0, 20, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sidebearingsOnly);
    const std::string before = NativeBytes(*font);
    frame->CopyMetricsToMembers(V, members, c.sidebearingsOnly);
    EXPECT_EQ(Left(O), c.left);
    EXPECT_EQ(Advance(O), c.advance);
    std::unique_ptr<GLYPH> s(font->undo->Undo(font.get(), font->GetGlyph(O), O, nullptr));
    ASSERT_TRUE(s);
    font->GetGlyph(O)->Assign(s.get());
    EXPECT_TRUE(NativeBytes(*font) == before);
    font->undo->Clear();
  }
}

TEST_F(MetricsFrame, CopyMetricsToComposites) {
  font->GetGlyph(ADIERESIS)->components->data[0].shift[0].x = 35;
  EXARRAY<int32_t> composites;
  const int32_t c = ADIERESIS;
  composites.Append(&c, 1);
  font->GetGlyph(A)->advance[0].x = 540;
  const std::string before = NativeBytes(*font);
  frame->CopyMetricsToComposites(A, composites, 0);
  EXPECT_EQ(font->GetGlyph(ADIERESIS)->components->data[0].shift[0].x, 0);
  EXPECT_EQ(Advance(ADIERESIS), 540);
  std::unique_ptr<GLYPH> s(font->undo->Undo(font.get(), font->GetGlyph(ADIERESIS), ADIERESIS, nullptr));
  ASSERT_TRUE(s);
  font->GetGlyph(ADIERESIS)->Assign(s.get());
  EXPECT_TRUE(NativeBytes(*font) == before);
}

// Glyph changes from elsewhere: the window's own are ignored; a batch of
// 32 glyphs or more lists the table again, fewer update their rows.
TEST_F(MetricsFrame, GlyphChangesFromElsewhere) {
  GlobalOptions().MetricsPanels[METRICS_MODE].ShowTable = 1;
  Text("AV", METRICS_MODE);
  frame->SetMode(METRICS_MODE, 0, 1);
  font->GetGlyph(V)->advance[0].x = 640;
  frame->SendMessage(QVGLYPH_CHANGED, V, reinterpret_cast<LPARAM>(frame));
  EXPECT_EQ(frame->metrics_rows[V].width, 600);
  EXPECT_EQ(frame->view->layout[1].advance, 600);
  frame->SendMessage(QVGLYPH_CHANGED, V, 1);
  EXPECT_EQ(frame->metrics_rows[V].width, 640);
  EXPECT_EQ(frame->view->layout[1].advance, 640);

  font->GetGlyph(W)->advance[0].x = 720;
  const LPARAM f = reinterpret_cast<LPARAM>(font.get());
  frame->SendMessage(QVGLYPH_BATCHBEGIN, 0, f);
  frame->SendMessage(QVGLYPH_BATCHITEM, W, f);
  frame->SendMessage(QVGLYPH_BATCHITEM, W, f);
  frame->SendMessage(QVGLYPH_BATCHITEM, A, f);
  frame->SendMessage(QVGLYPH_BATCHEND, 0, f);
  EXPECT_EQ(frame->metrics_rows[W].width, 720);
  // Only the glyphs the view shows stay in the batch.
  EXPECT_EQ(frame->batch_glyphs, std::vector<int32_t>{A});
}

}  // namespace

// ---- The control bar ----

TEST(MetricsBarText, SizeText) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"Auto", -1}, {"aUtO", -1}, {"72", 72},    {"72 pt", 72},          {"pt", 0},
      {"", 0},      {"autos", 0}, {"-5", 0},     {"99999999999", INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseBarSizeText(c.text), c.expected);
  }
}

TEST(MetricsBarText, SampleLines) {
  // A line over the limit refuses the whole file and names that line and
  // the byte where it begins; the lines read before are not handed back.
  const std::string longLine(8192, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> expected;
    int32_t badLine;  // 0: read
    int64_t badOffset;
  } cases[] = {
      {"AV\r\n\nTo\nWA", {"AV", "To", "WA"}, 0, 0},
      {"", {}, 0, 0},
      {"\n\r\n\n", {}, 0, 0},
      {std::string(8191, 'y') + "\r\nTo", {std::string(8191, 'y'), "To"}, 0, 0},
      {"AV\n\n" + longLine + "\nTo\n", {"AV", std::string(8191, 'x')}, 3, 4},
      {longLine, {std::string(8191, 'x')}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    std::vector<std::string> lines{"kept"};
    READ_ERROR error;
    EXPECT_TRUE(ReadSampleLines(c.bytes, &lines, &error));
    EXPECT_EQ(lines, c.expected);
    EXPECT_EQ(error.IsSet(), c.badLine != 0);
    if (c.badLine == 0) continue;
    EXPECT_EQ(error.code, kReadErrorBadData);
    EXPECT_EQ(error.part, kReadPartLine);
    EXPECT_EQ(error.record, c.badLine);
    EXPECT_EQ(error.offset, c.badOffset);
  }
}

TEST_F(MetricsFrame, BarSizeBox) {
  auto* size = frame->bar.Control<CComboBox>(IDC_BAR_SIZE);
  ASSERT_NE(size, nullptr);
  struct Case {
    const char* typed;
    int32_t pointSize;  // -1: automatic (fitted)
  } cases[] = {{"72", 72}, {"aUtO", -1}, {"5", 8}, {"5000", 1000}, {"36", 36}, {"Auto", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    frame->SetPointSize(100);
    ASSERT_TRUE(size->SetAnswerValue(c.typed));
    if (c.pointSize < 0)
      EXPECT_LT(frame->view->pointSize, 0);
    else
      EXPECT_EQ(frame->view->pointSize, c.pointSize);
  }
}

TEST_F(MetricsFrame, BarSampleList) {
  test_files::TempFolder folder;
  test_files::WriteFile(folder.Path() + "preview.txt", "AV\n\nTo\r\nWA\n");
  frame->SetMode(TEXT_MODE, 0, 0);
  frame->bar.FillSampleList(folder.Path() + "preview.txt");
  EXPECT_EQ(frame->bar.SampleItems(), (std::vector<std::string>{"AV", "To", "WA"}));
  auto* spin = frame->bar.Control<CSpinButtonCtrl>(IDC_BAR_SAMPLE_SPIN);
  ASSERT_NE(spin, nullptr);
  int32_t low = 0, high = 0;
  spin->GetRange32(&low, &high);
  EXPECT_EQ(high, 2);
  // The stepper puts its entry into the text; the list's choice too.
  spin->Step(1);
  EXPECT_EQ(std::u16string(frame->view->mainText), u"To");
  ASSERT_TRUE(frame->bar.Control<CComboBox>(IDC_BAR_SAMPLE)->SetAnswerValue("WA"));
  EXPECT_EQ(std::u16string(frame->view->mainText), u"WA");
  // Typed text becomes the text.
  ASSERT_TRUE(frame->bar.Control<CComboBox>(IDC_BAR_SAMPLE)->SetAnswerValue("AVA"));
  EXPECT_EQ(std::u16string(frame->view->mainText), u"AVA");

  // A line over the limit is cut and ends the list; the cut is said,
  // naming the file and the line.
  test_files::WriteFile(folder.Path() + "damaged.txt", "AV\n" + std::string(9000, 'x') + "\nTo\n");
  ClearModalRequests();
  PushModalAnswer(ModalAnswer{IDOK, {}, "messagebox", 0});
  frame->bar.FillSampleList(folder.Path() + "damaged.txt");
  EXPECT_EQ(frame->bar.SampleItems(), (std::vector<std::string>{"AV", std::string(8191, 'x')}));
  ASSERT_FALSE(GetModalRequests().empty());
  EXPECT_NE(GetModalRequests().back().text.find("damaged.txt"), std::string::npos);
  EXPECT_NE(GetModalRequests().back().text.find("line 2"), std::string::npos);

  // A missing file empties the list; stepping then selects nothing.
  frame->bar.FillSampleList(folder.Path() + "none.txt");
  EXPECT_TRUE(frame->bar.SampleItems().empty());
  spin->GetRange32(&low, &high);
  EXPECT_EQ(high, -1);
  spin->Step(1);
  EXPECT_EQ(std::u16string(frame->view->mainText), u"AVA");
}

TEST_F(MetricsFrame, BarRowsByMode) {
  auto visible = [&](int32_t id) {
    CWnd* control = frame->bar.GetDlgItem(id);
    return control != nullptr && ::IsWindowVisible(control->GetSafeHwnd()) != 0;
  };
  frame->view->tableShown = 0;  // no value panel in the view: two rows
  std::vector<int32_t> heights;
  struct Case {
    int32_t mode;
    bool lsb, kerning, pairs, underline;
  } cases[] = {
      {METRICS_MODE, true, false, false, false},
      {KERNING_MODE, false, true, true, false},
      {PREVIEW_MODE, false, false, false, true},
      {TEXT_MODE, false, false, false, false},  // an empty second row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Text("AV", c.mode);
    Current(0);
    frame->Layout(0, 0, 0);
    EXPECT_EQ(visible(IDC_BAR_LSB), c.lsb);
    EXPECT_EQ(visible(IDC_BAR_WIDTH), c.lsb);
    EXPECT_EQ(visible(IDC_BAR_KERNING), c.kerning);
    EXPECT_EQ(visible(IDC_BAR_PAIRS), c.pairs);
    EXPECT_EQ(visible(IDC_BAR_UNDERLINE), c.underline);
    EXPECT_EQ(visible(IDC_BAR_STRIKE_THICK), c.underline);
    // One master: no master selector.
    EXPECT_FALSE(visible(IDC_BAR_MASTER));
    // The expanded bar keeps its two rows' height in every mode.
    RECT r{};
    frame->bar.GetClientRect(&r);
    heights.push_back(r.bottom);
  }
  for (int32_t h : heights) EXPECT_EQ(h, heights[0]);
  RECT full{};
  frame->bar.GetClientRect(&full);
  // The view's value panel shown: one row, no second-row control.
  frame->view->tableShown = 1;
  frame->Layout(0, 0, 0);
  RECT folded{};
  frame->bar.GetClientRect(&folded);
  EXPECT_LT(folded.bottom, full.bottom);
  EXPECT_FALSE(visible(IDC_BAR_LSB) || visible(IDC_BAR_UNDERLINE) || visible(IDC_BAR_KERNING));

  // A multiple-master font shows the master selector; choosing in it
  // changes the master.
  frame->view->tableShown = 0;
  auto two = MakeFont(kClasses, 2);
  frame->SetFont(two.get());
  Text("AV", METRICS_MODE);
  frame->Layout(0, 0, 0);
  EXPECT_TRUE(visible(IDC_BAR_MASTER));
  ASSERT_TRUE(frame->bar.Control<CComboBox>(IDC_BAR_MASTER)->SetAnswerValue(frame->bar.masters[1]));
  EXPECT_EQ(frame->view->currentMaster, 1);
  frame->SetFont(font.get());
  EXPECT_FALSE(visible(IDC_BAR_MASTER));
}

TEST_F(MetricsFrame, BarFieldsEditTheFont) {
  Text("AV", METRICS_MODE);
  Current(0);
  auto* lsb = frame->bar.Control<CEdit>(IDC_BAR_LSB);
  ASSERT_NE(lsb, nullptr);
  EXPECT_EQ(lsb->GetWindowText(), std::to_string(frame->bar.left_sidebearing));
  const std::string before = NativeBytes(*font);
  const int32_t left = Left(A);
  // Text without an integer changes nothing.
  ASSERT_TRUE(lsb->SetAnswerValue("x"));
  EXPECT_TRUE(NativeBytes(*font) == before);
  ASSERT_TRUE(lsb->SetAnswerValue(std::to_string(frame->bar.left_sidebearing + 12)));
  EXPECT_EQ(Left(A), left + 12);
  const std::string edited = NativeBytes(*font);
  Command(ID_METRICS_UNDO);
  EXPECT_TRUE(NativeBytes(*font) == before);
  Command(ID_METRICS_REDO);
  EXPECT_TRUE(NativeBytes(*font) == edited);

  // Enter and Escape in a field leave the bar as it was.
  frame->bar.SendMessage(WM_COMMAND, IDOK, 0);
  frame->bar.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(::IsWindowVisible(frame->bar.GetSafeHwnd()));
}

// ---- The text on the clipboard ----

// The glyphs a text stands for.
std::vector<int32_t> Items(const FONT& font, const std::u16string& text) {
  std::vector<int32_t> items(text.size() + 1), positions(text.size() + 2);
  items.resize(size_t(font.ParseGlyphTextW(text.c_str(), items.data(), int32_t(text.size()) + 1, positions.data(), -1, 1)));
  return items;
}

std::u16string Widened(const std::string& bytes) {
  std::u16string out;
  for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

TEST(MetricsTextClip, EscapedTextReadsBackTheSameGlyphs) {
  auto font = MakeFont(kClasses);
  struct Case {
    std::u16string text;
    std::string escaped;
  } cases[] = {
      {u"AV", "AV"},
      {u"A\u05D0\u05D1V", "A\\05d0\\05d1 V"},
      {u"\u05D0A", "\\05d0 A"},  // a hexadecimal digit after the escape
      {u"\u05D0 A", "\\05d0  A"},  // a real space after the escape
      {u"\u05D0/V", "\\05d0/V"},
      {u"\u05D0", "\\05d0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    const std::string escaped = EscapeMetricsText(c.text);
    EXPECT_EQ(escaped, c.escaped);
    EXPECT_EQ(Items(*font, Widened(escaped)), Items(*font, c.text));
  }
}

TEST(MetricsTextClip, CopyCutsTheEscapedTextAtItsOwnOffsets) {
  auto font = MakeFont(kClasses);
  struct Case {
    std::u16string text;
    int32_t start, end;
    std::u16string wide;
    std::string narrow;
    std::vector<int32_t> glyphs;
  } cases[] = {
      {u"A\u05D0\u05D1V", 1, 3, u"\u05D0\u05D1", "??", {ALEF, BET}},
      {u"A\u05D0\u05D1V", 2, 4, u"\u05D1V", "?V", {BET, V}},
      {u"\u05D0\u05D1AVW", 3, 5, u"VW", "VW", {V, W}},
      {u"A\\nV", 0, 3, u"A\r\nV", "A\r\nV", {A, -2, V}},
      {u"/Aacute V", 0, 1, u"\u00C1", "\xC1", {AACUTE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    METRICS_COPY_TEXT copy;
    ASSERT_TRUE(MakeMetricsCopy(*font, c.text, c.start, c.end, &copy));
    EXPECT_EQ(copy.wide, c.wide);
    EXPECT_EQ(copy.narrow, c.narrow);
    EXPECT_EQ(Items(*font, Widened(copy.tokens)), c.glyphs);
  }
  METRICS_COPY_TEXT copy;
  EXPECT_FALSE(MakeMetricsCopy(*font, u"AV", 1, 1, &copy));
  EXPECT_FALSE(MakeMetricsCopy(*font, u"AV", -1, 1, &copy));
  EXPECT_FALSE(MakeMetricsCopy(*font, u"AV", 0, 3, &copy));
}

TEST_F(MetricsFrame, CopyAndSelectAll) {
  Text("A", TEXT_MODE);
  ASSERT_EQ(frame->SetTextW(u"A\u05D0\u05D1V", 0), 1);
  Command(ID_METRICS_SELECT_ALL);
  EXPECT_EQ(frame->view->selectionStart, 0);
  EXPECT_EQ(frame->view->selectionEnd, 4);
  frame->view->selectionStart = 1;
  frame->view->selectionEnd = 3;
  Command(ID_METRICS_COPY);
  ASSERT_TRUE(OpenClipboard(frame->GetSafeHwnd()));
  std::vector<uint8_t> data;
  std::string text;
  EXPECT_TRUE(GetClipboardData(RegisterClipboardFormat("QV Text"), data));
  EXPECT_TRUE(GetClipboardText(text));
  CloseClipboard();
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("\\05d0\\05d1 ") + '\0');
  EXPECT_EQ(text, "??");
  EXPECT_EQ(frame->GetEscapedText(), "A\\05d0\\05d1 V");
}

TEST(MetricsTextClip, PastedSystemText) {
  auto font = MakeFont(kClasses);
  for (const GlyphSpec& s : {GlyphSpec{"slash", 300, '/'}, GlyphSpec{"backslash", 300, '\\'},
                             GlyphSpec{"eacute", 500, 0xE9}, GlyphSpec{"x", 500, 'x'}}) {
    GLYPH* g = MakeBox(s, 1);
    font->glyphs->Append(&g, 1);
  }
  font->InvalidateNameIndex();
  struct Case {
    std::u16string text;
    std::string expected;
    int32_t count;
  } cases[] = {
      {u"A/V", "A//V", 3},
      {u"A\\V", "A\\\\V", 3},
      {u"\u00E9x", "\\00e9 x", 2},  // a plain letter after an escape: a space
      {u"A\r\nV", "A\\n\\nV", 4},  // CR and LF each a line break
      {u"A\tq\u05D0", "A\\05d0", 2},  // control characters and glyphless ones dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    int32_t count = -1;
    EXPECT_EQ(PastedMetricsText(*font, c.text, &count), c.expected);
    EXPECT_EQ(count, c.count);
  }
}

TEST(MetricsTextClip, InsertKeepsTokensApart) {
  auto font = MakeFont(kClasses);
  struct Case {
    std::string text;
    int32_t from, to;
    std::string inserted;
    bool endsInToken;
    std::string expected;
    std::vector<int32_t> glyphs;
  } cases[] = {
      {"AV", 1, 1, "W", false, "AWV", {A, W, V}},
      {"AVW", 1, 2, "O", false, "AOW", {A, O, W}},  // over a selection
      {"/Aacute", 1, 1, "V", false, "/Aacute V", {AACUTE, V}},
      {"\\05d0", 1, 1, "A", false, "\\05d0 A", {ALEF, A}},
      {"AV", 1, 1, "/Aacute", true, "A/Aacute V", {A, AACUTE, V}},
      {"A/V", 1, 1, "/Aacute", true, "A/Aacute/V", {A, AACUTE, V}},
      {"AV", 5, 5, "W", false, "AV", {A, V}},  // outside the items: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string out = InsertMetricsText(*font, c.text, c.from, c.to, c.inserted, c.endsInToken);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(Items(*font, Widened(out)), c.glyphs);
  }
}

TEST_F(MetricsFrame, CopyThenPasteRestoresTheItems) {
  Text("A", TEXT_MODE);
  ASSERT_EQ(frame->SetTextW(u"/Aacute \u05D0V", 0), 1);
  frame->view->selectionStart = 0;
  frame->view->selectionEnd = 2;
  ASSERT_TRUE(frame->CopyText());
  // Pasted at the end: the copied items follow, and the caret after them.
  frame->view->selectionStart = -1;
  frame->view->selectionEnd = -1;
  frame->view->SetCaret(3, 0);
  ASSERT_TRUE(frame->PasteText());
  EXPECT_EQ(Items(*font, frame->view->mainText), (std::vector<int32_t>{AACUTE, ALEF, V, AACUTE, ALEF}));
  EXPECT_EQ(frame->view->caret, 4);
  EXPECT_EQ(frame->view->caretAfter, 1);
  // The paste is one text step.
  Command(ID_METRICS_UNDO);
  EXPECT_EQ(Items(*font, frame->view->mainText), (std::vector<int32_t>{AACUTE, ALEF, V}));

  // The system's text alone is converted.
  ASSERT_TRUE(OpenClipboard(frame->GetSafeHwnd()));
  EmptyClipboard();
  SetClipboardText("VW");
  CloseClipboard();
  frame->view->SetCaret(0, 0);
  frame->view->caretAfter = 0;
  ASSERT_TRUE(frame->PasteText());
  EXPECT_EQ(Items(*font, frame->view->mainText), (std::vector<int32_t>{V, W, AACUTE, ALEF, V}));
  EXPECT_EQ(frame->view->caret, 2);
}

// ---- Quick Save and Quick Open ----

TEST(MetricsQuickSave, AgeText) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {2 * 3600 + 30 * 60 + 10, "2 hours and 30 minutes"},
      {40, "40 seconds"},
      {0, "0 seconds"},
      {60, "1 minutes"},
      {3600, "1 hours and 0 minutes"},
      {-5, "0 seconds"},  // a clock set back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(QuickSaveAgeText(c.seconds), c.text);
  }
}

TEST(MetricsQuickSave, EachFontHasItsOwnFile) {
  OptionsGuard options;
  test_files::TempFolder shared;
  auto first = MakeFont(kClasses);
  auto second = MakeFont(kClasses);
  EXPECT_NE(QuickSavePath(shared.Path(), *first), QuickSavePath(shared.Path(), *second));
  std::string error;
  ASSERT_TRUE(QuickSaveMetrics(*first, shared.Path(), 0, &error)) << error;
  // The other font has no quick save: its metrics are never replaced by
  // the first font's.
  const std::string before = NativeBytes(*second);
  EXPECT_FALSE(QuickOpenMetrics(*second, shared.Path(), 0, false, &error));
  EXPECT_EQ(error, "There is no quick save of this font's metrics.");
  EXPECT_TRUE(NativeBytes(*second) == before);

  // The first font gets its own metrics back, as one undo step.
  const int32_t width = first->GetGlyph(A)->advance[0].x;
  first->GetGlyph(A)->advance[0].x = int16_t(width + 40);
  const std::string edited = BytesWithKernFlag(*first, 0);
  ASSERT_TRUE(QuickOpenMetrics(*first, shared.Path(), 0, false, &error)) << error;
  EXPECT_EQ(first->GetGlyph(A)->advance[0].x, width);
  std::unique_ptr<GLYPH> undone(first->undo->Undo(first.get(), first->GetGlyph(A), A, nullptr));
  ASSERT_TRUE(undone);
  first->GetGlyph(A)->Assign(undone.get());
  EXPECT_TRUE(BytesWithKernFlag(*first, 0) == edited);
}

TEST(MetricsQuickSave, KeepingTheCurrentMetricsTwiceGoesBack) {
  OptionsGuard options;
  test_files::TempFolder shared;
  auto font = MakeFont(kClasses);
  std::string error;
  ASSERT_TRUE(QuickSaveMetrics(*font, shared.Path(), 0, &error)) << error;
  const int32_t width = font->GetGlyph(V)->advance[0].x;
  font->GetGlyph(V)->advance[0].x = int16_t(width - 30);
  ASSERT_TRUE(QuickOpenMetrics(*font, shared.Path(), 0, true, &error)) << error;
  EXPECT_EQ(font->GetGlyph(V)->advance[0].x, width);
  ASSERT_TRUE(QuickOpenMetrics(*font, shared.Path(), 0, true, &error)) << error;
  EXPECT_EQ(font->GetGlyph(V)->advance[0].x, width - 30);
}

TEST(MetricsQuickSave, IdentityFile) {
  struct Case {
    std::string bytes;
    bool read;
    int64_t offset;  // of the fault
  } cases[] = {
      {"file:/fonts/a.vfb", true, 0},
      {"font:Sans@0000002a.00000001", true, 0},
      {"", false, 0},
      {"fil", false, 0},
      {"path:/fonts/a.vfb", false, 0},
      {std::string("file:/fo\0nts", 13), false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string identity = "before";
    READ_ERROR error;
    EXPECT_EQ(ParseQuickSaveIdentity(c.bytes, &identity, &error), c.read);
    EXPECT_EQ(identity, c.read ? c.bytes : "before");
    EXPECT_EQ(error.code, c.read ? kReadErrorNone : kReadErrorBadData);
    EXPECT_EQ(error.offset, c.offset);
  }
}

TEST(MetricsQuickSave, DamagedQuickSaveChangesNothing) {
  OptionsGuard options;
  test_files::TempFolder shared;
  auto font = MakeFont(kClasses);
  std::string error;
  ASSERT_TRUE(QuickSaveMetrics(*font, shared.Path(), 0, &error)) << error;
  const std::string path = QuickSavePath(shared.Path(), *font);
  const std::string before = NativeBytes(*font);
  std::string tooManyChars = "StartFontMetrics 2.0\nStartCharMetrics 65537\n";
  for (int i = 0; i < 65537; i++) tooManyChars += "C 1 ;\n";
  struct Case {
    const char* what;
    std::string file;   // the file damaged: the metrics or the identity
    std::string bytes;
    const char* said;   // in the message
  } cases[] = {
      {"identity over 8 KB", path + ".id", "file:" + std::string(9000, 'a'), "8 KB"},
      {"identity with a zero byte", path + ".id", std::string("file:\0", 6), "zero byte"},
      {"metrics with more characters than a font holds", path, tooManyChars, ".afm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QuickSaveMetrics(*font, shared.Path(), 0, &error)) << error;
    test_files::WriteFile(c.file, c.bytes);
    const std::string metrics = test_files::ReadFile(path);
    // With the current metrics kept, a damaged quick save is still left.
    EXPECT_FALSE(QuickOpenMetrics(*font, shared.Path(), 0, true, &error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_TRUE(NativeBytes(*font) == before);
    EXPECT_EQ(test_files::ReadFile(path), metrics);
    EXPECT_EQ(test_files::ReadFile(c.file), c.bytes);
  }
}

TEST_F(MetricsFrame, QuickSaveFailureIsReported) {
  test_files::TempFolder folder;
  // The shared folder lies under a plain file: nothing can be written.
  test_files::WriteFile(folder.Path() + "file", "x");
  std::snprintf(GlobalOptions().SharedPathUser, sizeof GlobalOptions().SharedPathUser, "%sfile/", folder.Path().c_str());
  frame->SetMode(METRICS_MODE, 0, 0);
  ClearModalRequests();
  PushModalAnswer(ModalAnswer{IDOK, {}, "messagebox", 0});
  EXPECT_FALSE(frame->QuickSave());
  EXPECT_EQ(frame->quick_saved, 0);
  ASSERT_FALSE(GetModalRequests().empty());
  EXPECT_NE(GetModalRequests().back().text.find("could not be quick-saved"), std::string::npos);

  // With a folder that takes it, Quick Save and a confirmed Quick Open
  // bring the metrics back.
  std::snprintf(GlobalOptions().SharedPathUser, sizeof GlobalOptions().SharedPathUser, "%s", folder.Path().c_str());
  ASSERT_TRUE(frame->QuickSave());
  const int32_t width = Advance(W);
  font->GetGlyph(W)->advance[0].x = int16_t(width + 25);
  PushModalAnswer(ModalAnswer{IDOK, {}, "", 209});
  Command(ID_METRICS_QUICK_OPEN);
  EXPECT_EQ(Advance(W), width);
}

TEST_F(MetricsFrame, CutAndDelete) {
  Text("AVWO", TEXT_MODE);
  frame->view->SetCaret(3, 0);
  frame->view->selectionStart = 1;
  frame->view->selectionEnd = 3;
  Command(ID_METRICS_CUT);
  EXPECT_EQ(Items(*font, frame->view->mainText), (std::vector<int32_t>{A, O}));
  ASSERT_TRUE(OpenClipboard(frame->GetSafeHwnd()));
  std::string text;
  EXPECT_TRUE(GetClipboardText(text));
  CloseClipboard();
  EXPECT_EQ(text, "VW");

  // Delete's state: text mode with the caret past the first item; kerning
  // mode only on a kerned pair after the first.
  SetPair(*font, V, W, -40);
  SetPair(*font, A, V, -30);
  struct Case {
    int32_t mode, caret;
    int32_t enabled;
  } cases[] = {
      {TEXT_MODE, 1, 1}, {TEXT_MODE, 0, 0}, {KERNING_MODE, 0, 0}, {KERNING_MODE, 1, 1}, {KERNING_MODE, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.caret);
    Text("AVWO", c.mode);
    frame->view->selectionStart = frame->view->selectionEnd = -1;
    frame->view->caretAfter = 0;
    frame->view->SetCaret(c.caret, 0);
    Probe state;
    state.m_nID = ID_METRICS_DELETE;
    state.DoUpdate(frame, 0);
    EXPECT_EQ(state.enabled, c.enabled);
  }
  // In kerning mode Delete removes the pair at the caret.
  Text("AVWO", KERNING_MODE);
  frame->view->SetCaret(1, 0);
  Command(ID_METRICS_DELETE);
  EXPECT_EQ(Kern(V, W), kMetricsNoPair);
  EXPECT_EQ(Kern(A, V), -30);
}

// ---- Load Text ----

TEST(MetricsBarText, LoadTextLines) {
  std::string many;
  for (int i = 0; i < 12000; ++i) many += "t" + std::to_string(i) + "\n";
  std::vector<std::string> kept;
  ASSERT_TRUE(ReadTextLines(many, 1023, 10000, 65244, &kept, nullptr));
  ASSERT_EQ(kept.size(), 10000u);
  EXPECT_EQ(kept.back(), "t9999");
  struct Case {
    std::string bytes;
    size_t maxReads;
    std::vector<std::string> lines;
    int32_t badLine;  // 0: read
  } cases[] = {
      {"AV\n\n\nTo\n", 10000, {"AV", "To"}, 0},
      {"AV\n" + std::string(1023, 'x') + "\nTo", 10000, {"AV", std::string(1023, 'x'), "To"}, 0},
      {"AV\n" + std::string(1024, 'x') + "\nTo", 10000, {"AV", std::string(1023, 'x')}, 2},
      // Only the lines read count: a long line past the last read is not.
      {"A\nB\n" + std::string(1024, 'x'), 2, {"A", "B"}, 0},
      {"", 10000, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 8));
    std::vector<std::string> lines{"kept"};
    READ_ERROR error;
    EXPECT_TRUE(ReadTextLines(c.bytes, 1023, c.maxReads, 65244, &lines, &error));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(error.record, c.badLine == 0 ? -1 : c.badLine);
  }
}

TEST(MetricsLoadText, FailuresAreSaidAndKeepTheList) {
  test_files::TempFolder folder;
  CPreviewOptions dialog;
  dialog.contents = "kept\r\n";
  std::string message;
  EXPECT_FALSE(dialog.LoadTextFile(folder.Path() + "missing.txt", &message));
  EXPECT_EQ(dialog.contents, "kept\r\n");
  EXPECT_NE(message.find("missing.txt"), std::string::npos);

  // A line over 1,023 characters is cut there and ends the reading; the
  // message names the file, the line and the byte where it begins.
  test_files::WriteFile(folder.Path() + "long.txt", "AV\n\nTo\n" + std::string(2000, 'y') + "\nWA\n");
  EXPECT_TRUE(dialog.LoadTextFile(folder.Path() + "long.txt", &message));
  EXPECT_EQ(dialog.contents, "AV\r\nTo\r\n" + std::string(1023, 'y') + "\r\n");
  dialog.contents = "kept\r\n";
  EXPECT_NE(message.find("line 4"), std::string::npos) << message;
  EXPECT_NE(message.find("byte 7"), std::string::npos) << message;
  EXPECT_NE(message.find("long.txt"), std::string::npos);

  // A folder is not a text file.
  EXPECT_FALSE(dialog.LoadTextFile(folder.Path(), &message));
  EXPECT_EQ(dialog.contents, "kept\r\n");

  test_files::WriteFile(folder.Path() + "good.txt", "AV\n\nTo\n");
  EXPECT_TRUE(dialog.LoadTextFile(folder.Path() + "good.txt", &message));
  EXPECT_EQ(dialog.contents, "AV\r\nTo\r\n");
  EXPECT_TRUE(message.empty());
}

TEST_F(MetricsFrame, PreviewOptionsKeepTheListAndTheSecondLine) {
  test_files::TempFolder user;
  std::snprintf(GlobalOptions().ApplicationPathUser, sizeof GlobalOptions().ApplicationPathUser, "%s",
                user.Path().c_str());
  test_files::WriteFile(user.Path() + "list.txt", "AV\nTo\nWA\n");
  frame->bar.FillSampleList(user.Path() + "list.txt");
  // The sample text equal to an entry is listed once, first.
  ASSERT_TRUE(frame->bar.Control<CComboBox>(IDC_BAR_SAMPLE)->SetAnswerValue("To"));
  EXPECT_EQ(frame->bar.PreviewListText(), "To\r\nAV\r\nWA");

  const std::string second(1100, 'V');
  PushModalAnswer(ModalAnswer{IDOK, {{IDC_LOAD_TEXT_CONTENTS, "One\r\nTwo\r\n"}, {IDC_LOAD_TEXT_SECOND, second}}, "", 402});
  frame->bar.OnPreviewOptions();
  EXPECT_EQ(std::string(GlobalOptions().PreviewSecondLine), second.substr(0, 1023));
  EXPECT_EQ(std::u16string(frame->view->secondText), std::u16string(1100, u'V'));
  EXPECT_EQ(frame->bar.SampleItems(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(test_files::ReadFile(user.Path() + "data/preview.txt"), "One\r\nTwo\r\n");
}

TEST_F(MetricsFrame, StringSizeTellsTheWindowAtOnce) {
  // Each typed size reaches the window while the dialog runs; 900 is
  // shown as 512, 0 as 1; the slider follows.
  struct Case {
    const char* typed;
    uint32_t shown;
  } cases[] = {{"900", 512}, {"0", 1}, {"48", 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CMetricsSizeDlg dialog(frame);
    dialog.size = 72;
    dialog.owner = frame;
    PushModalAnswer(ModalAnswer{IDOK, {{IDC_STRING_SIZE_EDIT, c.typed}}, "", IDD_STRING_SIZE});
    ClearModalRequests();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.size, c.shown);
    EXPECT_EQ(dialog.slider_pos, int32_t(c.shown));
    EXPECT_EQ(frame->view->pointSize, std::clamp<int32_t>(int32_t(c.shown), 8, 1000));
  }
}
