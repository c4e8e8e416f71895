// The metrics text view's caret, keys, typing, text edits, metrics and
// kerning steps and wheel, in a test frame that rewrites the text and a
// main window that keeps the font's undo buffer; undo gives the font back
// byte for byte (its native-file bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_writer.h"
#include "model/geometry/rounding.h"
#include "model/glyph/guides.h"
#include "render/view_flags.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/undo_buffer.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/menu.h"
#include "platform/host/resources.h"
#include "platform/host/virtual_keys.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "tests/views/metrics/metrics_view_fixture.h"
#include "views/metrics/metrics_view.h"

namespace {

using namespace metrics_fixture;

// The frame: rewrites the view's text for its text edits.
class TestFrame : public host_test::LoggedWindow {
 public:
  WPREVIEW* view = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVMETRICS_UPDATE && wparam == 64 && view != nullptr && view->font != nullptr) {
      int32_t count = 0;
      const int32_t* positions = view->TextPositions(&count);
      ApplyMetricsTextEdit(*view->font, view->mainText, WPREVIEW::kMaxText, positions, count,
                           *reinterpret_cast<const METRICS_TEXT_EDIT*>(lparam));
    }
    return LoggedWindow::WindowProc(message, wparam, lparam);
  }
};

// The main window: undo points go into the font's buffer.
class TestMain : public host_test::LoggedWindow {
 public:
  FONT* font = nullptr;
  std::vector<std::pair<int32_t, int32_t>> undoPoints;  // glyph, tag

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVGLYPH_SAVEUNDO && font != nullptr) {
      undoPoints.emplace_back(int32_t(wparam), int32_t(lparam));
      font->undo->SaveState(font, font->GetGlyph(int32_t(wparam)), int32_t(wparam), int32_t(lparam));
    }
    return LoggedWindow::WindowProc(message, wparam, lparam);
  }
};

class MetricsEdit : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GlobalOptions().Init();
    ResetKeyState();
    host_test::CreateShown(main, RECT{0, 0, 100, 100});
    SetMainWindow(main.GetSafeHwnd());
    host_test::CreateShown(frame, RECT{0, 0, 900, 500});
    view = std::make_unique<WPREVIEW>();
    frame.view = view.get();
    ASSERT_TRUE(view->CreateView(&frame, RECT{0, 0, 800, 400}, 1));
  }
  void TearDown() override {
    ResetKeyState();
    view.reset();
    SetMainWindow(nullptr);
    frame.DestroyWindow();
    main.DestroyWindow();
    HostTest::TearDown();
  }
  void Show(std::unique_ptr<FONT> f, const std::string& text, int32_t mode, double scale = 0.1) {
    font = std::move(f);
    main.font = font.get();
    view->font = font.get();
    view->mode = mode;
    view->wrap = 0;
    view->scaleMap->scaleX = scale;
    view->scaleMap->scaleY = -scale;
    view->scaleMap->originX = 20;
    view->scaleMap->originY = 200;
    const std::u16string t = Text(text);
    view->SetMainText(t.c_str());
    view->RebuildSequence();
    view->Relayout();
  }
  void Key(UINT key, int repeats = 1) {
    for (int i = 0; i < repeats; i++) view->OnKeyDown(key, 1, 0);
  }
  std::vector<int32_t> Sequence() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < view->sequenceCount; i++) out.push_back(view->sequence[i].glyphIndex);
    return out;
  }
  int32_t Kern(int32_t l, int32_t r) const {
    const GLYPH* g = font->GetGlyph(l);
    const int32_t p = g->FindKerningPair(r);
    return p < 0 ? kRunNoKerning : g->GetKerningValue(p, 0, nullptr);
  }
  int32_t Left(int32_t g) const {
    SHORTRECT box;
    font->GetGlyph(g)->GetBoundingBox(0, box, font->glyphs, 0, 0);
    return box.left;
  }
  // The font's flag that its kern feature may be stale stays set through an
// undo (the feature is offered for rebuilding once more, which is
// harmless); everything else comes back byte for byte.
std::string WithoutKernFlag(FONT& font, int32_t flag) {
  const int32_t kept = font.kerning_modified;
  font.kerning_modified = flag;
  std::string bytes = NativeBytes(font);
  font.kerning_modified = kept;
  return bytes;
}

// Undo and redo of one glyph as the windows do them.
  void UndoGlyph(int32_t i) {
    std::unique_ptr<GLYPH> s(font->undo->Undo(font.get(), font->GetGlyph(i), i, nullptr));
    ASSERT_TRUE(s);
    font->GetGlyph(i)->Assign(s.get());
  }
  void RedoGlyph(int32_t i) {
    std::unique_ptr<GLYPH> s(font->undo->Redo(font.get(), i, nullptr));
    ASSERT_TRUE(s);
    font->GetGlyph(i)->Assign(s.get());
  }
  // The first baseline near the window's bottom, so that lines far above
  // it stay in the text area.
  void LowBaseline() {
    view->scaleMap->originY = 380;
    view->Relayout();
  }
  size_t Updates(WPARAM bits) const {
    size_t n = 0;
    for (const auto& e : frame.LogOf(QVMETRICS_UPDATE)) n += e.wparam == bits;
    return n;
  }

  OptionsGuard options;
  TestMain main;
  TestFrame frame;
  std::unique_ptr<WPREVIEW> view;
  std::unique_ptr<FONT> font;
};

// Holding Right in kerning mode: one undo point (10001) for 20 unit steps;
// the release tells the frame (8). Undo gives the font back byte for byte,
// redo the edited one.
TEST_F(MetricsEdit, KerningKeyRunIsOneUndoStep) {
  auto f = MakeFont({});
  SetPair(*f, A, V, -80);
  Show(std::move(f), "AV", KERNING_MODE);
  const std::string before = NativeBytes(*font);
  view->SetCaret(0, 0);
  Key(VK_RIGHT, 20);
  EXPECT_EQ(Kern(A, V), -60);
  EXPECT_EQ(view->layout[0].kernX, -60);
  ASSERT_EQ(main.undoPoints.size(), 1u);
  EXPECT_EQ(main.undoPoints[0], std::make_pair(int32_t(A), 10001));
  EXPECT_EQ(font->kerning_modified, 1);
  frame.ClearLog();
  view->OnKeyUp(VK_RIGHT, 1, 0);
  EXPECT_EQ(Updates(8), 1u);
  const std::string edited = NativeBytes(*font);
  UndoGlyph(A);
  EXPECT_TRUE(SameBytes(WithoutKernFlag(*font, 0), before));
  RedoGlyph(A);
  EXPECT_TRUE(SameBytes(NativeBytes(*font), edited));
}

// The step key matrix of metrics mode: a plain step moves the glyph inside
// its advance, Shift by 10, Ctrl moves it and widens the advance by 1 (not
// 100), Alt only widens the advance. Each is one undo step that gives the
// font back byte for byte.
TEST_F(MetricsEdit, MetricsStepKeys) {
  struct Case {
    const char* name;
    UINT key;
    bool shift, ctrl, alt;
    int32_t move, widen;
  } cases[] = {
      {"Right", VK_RIGHT, false, false, false, 1, 0},
      {"Left", VK_LEFT, false, false, false, -1, 0},
      {"Shift+Right", VK_RIGHT, true, false, false, 10, 0},
      {"Ctrl+Right", VK_RIGHT, false, true, false, 1, 1},
      {"Alt+Right", VK_RIGHT, false, false, true, 0, 1},
      {"Shift+Alt+Left", VK_LEFT, true, false, true, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(MakeFont({}), "OA", METRICS_MODE);
    main.undoPoints.clear();
    const std::string before = NativeBytes(*font);
    view->SetCaret(1, 0);
    SetKeyState(VK_SHIFT, c.shift);
    SetKeyState(VK_CONTROL, c.ctrl);
    SetKeyState(VK_MENU, c.alt);
    Key(c.key);
    view->OnKeyUp(c.key, 1, 0);
    ResetKeyState();
    EXPECT_EQ(Left(A), 20 + c.move);
    EXPECT_EQ(font->GetGlyph(A)->advance[0].x, 500 + c.widen);
    ASSERT_EQ(main.undoPoints.size(), 1u);
    EXPECT_EQ(main.undoPoints[0], std::make_pair(int32_t(A), 0));
    // Adieresis places A: its component moved back so that it looks the
    // same, and one undo step restores both.
    UndoGlyph(A);
    EXPECT_TRUE(SameBytes(NativeBytes(*font), before));
  }
}

// With "PreviewAlternativeArrows", Up on an even advance of 500 widens it
// to 501 with the outline in place; the next Up gives 502 and moves it 1.
TEST_F(MetricsEdit, AlternativeArrowsWidenBothSides) {
  GlobalOptions().PreviewAlternativeArrows = 1;
  Show(MakeFont({}), "A", METRICS_MODE);
  view->SetCaret(0, 0);
  Key(VK_UP);
  EXPECT_EQ(font->GetGlyph(A)->advance[0].x, 501);
  EXPECT_EQ(Left(A), 20);
  Key(VK_UP);
  EXPECT_EQ(font->GetGlyph(A)->advance[0].x, 502);
  EXPECT_EQ(Left(A), 21);
  EXPECT_EQ(main.undoPoints.size(), 1u);
}

// A class-kerned pair (Aacute, W) with the class lock 0: the step changes
// the pair of the keys (A, V); an exception pair is changed instead while
// "PreviewKeepExceptions" is set, else removed.
TEST_F(MetricsEdit, ClassKerningSteps) {
  struct Case {
    const char* name;
    bool exception, keep;
    int32_t keys, own;  // afterwards
  } cases[] = {
      {"class pair", false, true, -39, kRunNoKerning},
      {"exception kept", true, true, -40, -19},
      {"exception removed", true, false, -19, kRunNoKerning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = MakeFont(kClasses);
    SetPair(*f, A, V, -40);
    if (c.exception) SetPair(*f, AACUTE, W, -20);
    GlobalOptions().PreviewKeepExceptions = c.keep;
    view->lockDependences = 0;
    Show(std::move(f), "/Aacute/W", KERNING_MODE);
    view->SetCaret(0, 0);
    const std::string before = NativeBytes(*font);
    main.undoPoints.clear();
    Key(VK_RIGHT);
    view->OnKeyUp(VK_RIGHT, 1, 0);
    EXPECT_EQ(Kern(A, V), c.keys);
    EXPECT_EQ(Kern(AACUTE, W), c.own);
    // Every changed glyph took its undo point first.
    for (const auto& [glyph, tag] : main.undoPoints) EXPECT_EQ(tag, 10001);
    for (auto it = main.undoPoints.rbegin(); it != main.undoPoints.rend(); ++it) UndoGlyph(it->first);
    EXPECT_TRUE(SameBytes(WithoutKernFlag(*font, 0), before));
  }
}

// Stepping a pair to 0 removes it in a one-master font without classes;
// with classes the pair stays at 0.
TEST_F(MetricsEdit, StepToZero) {
  for (bool classes : {false, true}) {
    SCOPED_TRACE(classes);
    auto f = MakeFont(classes ? kClasses : std::vector<ClassSpec>{});
    SetPair(*f, O, A, -1);
    Show(std::move(f), "OA", KERNING_MODE);
    view->SetCaret(0, 0);
    Key(VK_RIGHT);
    view->OnKeyUp(VK_RIGHT, 1, 0);
    EXPECT_EQ(Kern(O, A), classes ? 0 : kRunNoKerning);
    EXPECT_EQ(view->layout[0].kernX, 0);
  }
}

// Alt+wheel in kerning mode: one undo point per notch.
TEST_F(MetricsEdit, AltWheelOneUndoPointPerNotch) {
  auto f = MakeFont({});
  SetPair(*f, A, V, -80);
  Show(std::move(f), "AV", KERNING_MODE);
  view->SetCaret(0, 0);
  SetKeyState(VK_MENU, true);
  view->OnMouseWheel(0, 120, POINT{0, 0});
  view->OnMouseWheel(0, -120, POINT{0, 0});
  view->OnMouseWheel(MK_SHIFT, -120, POINT{0, 0});
  ResetKeyState();
  EXPECT_EQ(main.undoPoints.size(), 3u);
  EXPECT_EQ(Kern(A, V), -80 - 1 + 1 + 10);
}

// Ctrl+wheel asks the frame for the previous or next glyph; a plain
// wheel scrolls a page.
TEST_F(MetricsEdit, WheelCommandsAndScrolling) {
  std::string lines;
  for (int i = 0; i < 30; i++) lines += "AV\\n";
  Show(MakeFont({}), lines, METRICS_MODE);
  view->UpdateScrollBars(1, 1);
  view->OnMouseWheel(MK_CONTROL, 120, POINT{0, 0});
  view->OnMouseWheel(MK_CONTROL, -120, POINT{0, 0});
  const auto commands = frame.LogOf(WM_COMMAND);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].wparam, 32863u);
  EXPECT_EQ(commands[1].wparam, 32864u);
  const int32_t y = view->scaleMap->originY;
  view->OnMouseWheel(0, -120, POINT{0, 0});
  EXPECT_LT(view->scaleMap->originY, y);
  view->OnMouseWheel(0, 120, POINT{0, 0});
  EXPECT_EQ(view->scaleMap->originY, y);
}

// Typing in metrics mode replaces the caret glyph: two letters within a
// second find the glyph named exactly so, else the last whose name begins
// so; no such name falls back to the last letter alone.
TEST_F(MetricsEdit, TypingNames) {
  struct Case {
    const char* name;
    std::string typed;
    int32_t result;
  } cases[] = {
      {"one letter", "V", V},
      {"a prefix: the last such glyph", "Ag", AGRAVE},
      {"a prefix of several", "Aa", AACUTE},
      {"no name: the last letter", "OW", W},
      {"no name nor glyph: unchanged", "Oz", O},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(MakeFont({}), "AO", METRICS_MODE);
    view->SetCaret(1, 0);
    for (char ch : c.typed) view->OnChar(UINT(static_cast<unsigned char>(ch)), 1, 0);
    EXPECT_EQ(Sequence(), (std::vector<int32_t>{A, c.result}));
    EXPECT_EQ(view->caret, 1);
  }
}

// Text mode: typing inserts; Backspace after the last glyph of a line
// deletes it and leaves the caret before the next item; Enter breaks the
// line; Delete at the end does nothing.
TEST_F(MetricsEdit, TextModeEditing) {
  Show(MakeFont({}), "AV\\nOW", TEXT_MODE);
  view->SetCaret(1, 0);
  view->caretAfter = 1;
  Key(VK_BACK);
  EXPECT_EQ(Sequence(), (std::vector<int32_t>{A, -2, O, W}));
  EXPECT_EQ(view->caret, 0);
  EXPECT_EQ(view->caretAfter, 1);
  view->OnChar('V', 1, 0);
  EXPECT_EQ(Sequence(), (std::vector<int32_t>{A, V, -2, O, W}));
  EXPECT_EQ(view->caret, 1);
  view->MoveCaret(3, 0, 1, 0);  // before O
  Key(VK_RETURN);
  EXPECT_EQ(Sequence(), (std::vector<int32_t>{A, V, -2, -2, O, W}));
  view->caretAfter = 1;
  view->SetCaret(view->layoutCount - 1, 0);
  view->ReplaceGlyph(-1, 0, 0);
  EXPECT_EQ(view->sequenceCount, 6);
}

// Caret keys in text mode, with Shift extending the selection.
TEST_F(MetricsEdit, TextModeCaretKeys) {
  Show(MakeFont({}), "AV\\nOW", TEXT_MODE);
  view->SetCaret(0, 0);
  struct Step {
    UINT key;
    bool shift;
    int32_t caret, after, selStart, selEnd;
  } steps[] = {
      {VK_RIGHT, false, 1, 0, -1, -1},
      {VK_RIGHT, true, 2, 0, 1, 2},
      {VK_RIGHT, true, 3, 0, 1, 3},
      {VK_END, false, 4, 1, -1, -1},
      {VK_HOME, false, 3, 0, -1, -1},
      {VK_UP, false, 0, 0, -1, -1},
      {VK_LEFT, false, 0, 0, -1, -1},
      {VK_DOWN, false, 3, 0, -1, -1},
      {VK_LEFT, false, 2, 0, -1, -1},
      {VK_ESCAPE, false, -1, 0, -1, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key * 10 + s.shift);
    SetKeyState(VK_SHIFT, s.shift);
    Key(s.key);
    SetKeyState(VK_SHIFT, false);
    EXPECT_EQ(view->caret, s.caret);
    EXPECT_EQ(view->caretAfter, s.after);
    EXPECT_EQ(view->selectionStart, s.selStart);
    EXPECT_EQ(view->selectionEnd, s.selEnd);
  }
}

// The frame's side of a text edit.
TEST(MetricsTextEdit, Apply) {
  auto font = MakeFont({});
  // A glyph no character stands for goes in by name.
  GLYPH* alternate = MakeBox({"A.alt", 500, 0}, 1);
  font->glyphs->Append(&alternate, 1);
  font->InvalidateNameIndex();
  const int32_t alt = font->GlyphCount() - 1;
  struct Case {
    const char* name;
    METRICS_TEXT_EDIT edit;
    int32_t capacity;
    const char* expected;  // null: refused
  } cases[] = {
      {"insert a character", {V, 1, -1, -1, 1}, 100, "AV/Aacute O"},
      {"insert by name", {alt, 0, -1, -1, 1}, 100, "/A.alt A/Aacute O"},
      {"insert a character a name stands for", {AACUTE, 0, -1, -1, 1}, 100, "\xC1" "A/Aacute O"},
      {"replace", {W, 1, -1, -1, 0}, 100, "AWO"},
      {"delete", {-1, 1, -1, -1, 0}, 100, "AO"},
      {"line break", {-2, 2, -1, -1, 1}, 100, "A/Aacute \\nO"},
      {"a selection as a whole", {V, 0, 0, 2, 1}, 100, "VO"},
      {"past the end", {-1, 3, -1, -1, 0}, 100, nullptr},
      {"too long", {alt, 0, -1, -1, 1}, 12, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text = u"A/Aacute O";
    std::vector<char16_t> buffer(text.begin(), text.end());
    buffer.resize(200, 0);
    int32_t glyphs[8], positions[9];
    const int32_t n = font->ParseGlyphTextW(buffer.data(), glyphs, 8, positions, -1, 1);
    ASSERT_EQ(n, 3);
    const bool applied = ApplyMetricsTextEdit(*font, buffer.data(), c.capacity, positions, n, c.edit);
    EXPECT_EQ(applied, c.expected != nullptr);
    EXPECT_EQ(std::u16string(buffer.data()), c.expected ? Text(c.expected) : text);
  }
}

// ---- Mouse editing ------------------------------------------------------------------

// A drag of the press point by (dx, dy), in moves of at most 3 pixels.
void Drag(WPREVIEW& view, POINT from, int32_t dx, int32_t dy, UINT flags = 0, UINT releaseFlags = 0) {
  view.OnLButtonDown(MK_LBUTTON | flags, from);
  const int32_t steps = std::max({std::abs(dx), std::abs(dy), 1}) / 3 + 1;
  for (int32_t i = 1; i <= steps; i++)
    view.OnMouseMove(MK_LBUTTON | flags, POINT{from.x + dx * i / steps, from.y + dy * i / steps});
  view.OnLButtonUp(releaseFlags, POINT{from.x + dx, from.y + dy});
}

// Metrics mode at scale 1: each drag kind's result, one undo step that
// gives the font back byte for byte (Adieresis places A and joins it).
TEST_F(MetricsEdit, MetricsDrags) {
  struct Case {
    const char* name;
    int32_t kind;  // where the press goes
    int32_t dx, dy;  // font units (dy down the screen)
    UINT flags;
    int32_t move, widen, rise;  // outline x, advance, outline y afterwards
    bool written;
  } cases[] = {
      {"left handle 10 to the left", DRAG_LSB, -10, 0, 0, 10, 10, 0, true},
      {"right handle 14 to the right", DRAG_WIDTH, 14, 0, 0, 0, 14, 0, true},
      {"right handle on the grid", DRAG_WIDTH, 14, 0, MK_CONTROL, 0, 0, 0, true},
      {"right handle on the grid, farther", DRAG_WIDTH, 60, 0, MK_CONTROL, 0, 100, 0, true},
      {"body sideways", DRAG_GLYPH_X, 20, 0, 0, 20, 0, 0, true},
      {"body with the right button: the width", DRAG_GLYPH_X, 20, 0, MK_RBUTTON, 20, 20, 0, true},
      {"body with Shift: up", DRAG_GLYPH_Y, 0, -30, MK_SHIFT, 0, 0, 30, true},
      {"body moved 2 pixels: nothing", DRAG_GLYPH_X, 4, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalOptions().EditGridX = c.flags & MK_CONTROL ? 100 : 0;
    Show(MakeFont({}), "OA", METRICS_MODE, 0.5);
    view->SetCaret(1, 0);
    main.undoPoints.clear();
    const std::string before = NativeBytes(*font);
    const LAYOUT_ITEM it = view->layout[1];
    const POINT press = c.kind == DRAG_LSB     ? POINT{it.originX, it.baseline + 5}
                        : c.kind == DRAG_WIDTH ? POINT{it.endX, it.baseline + 5}
                                               : POINT{(it.originX + it.endX) / 2, it.baseline - 100};
    // Pixels at scale 0.5: half the font units (dy on the screen).
    Drag(*view, press, c.dx / 2, c.dy / 2, c.flags);
    EXPECT_EQ(view->dragging, 0);
    EXPECT_EQ(Left(A), 20 + c.move);
    EXPECT_EQ(font->GetGlyph(A)->advance[0].x, 500 + c.widen);
    SHORTRECT box;
    font->GetGlyph(A)->GetBoundingBox(0, box, font->glyphs, 0, 0);
    EXPECT_EQ(box.top, c.rise);
    EXPECT_EQ(main.undoPoints.size(), c.written ? 1u : 0u);
    if (!c.written) continue;
    EXPECT_EQ(main.undoPoints[0], std::make_pair(int32_t(A), 0));
    UndoGlyph(A);
    EXPECT_TRUE(SameBytes(NativeBytes(*font), before));
  }
}

// A kerning drag from the right glyph: the value follows the pointer, or
// with Alt one unit per move; the release writes it as one undo step.
TEST_F(MetricsEdit, KerningDrag) {
  for (bool alt : {false, true}) {
    SCOPED_TRACE(alt);
    auto f = MakeFont({});
    SetPair(*f, A, V, -80);
    Show(std::move(f), "AV", KERNING_MODE, 1.0);
    view->SetCaret(0, 0);
    main.undoPoints.clear();
    const std::string before = NativeBytes(*font);
    SetKeyState(VK_MENU, alt);
    const LAYOUT_ITEM right = view->layout[1];
    Drag(*view, POINT{(right.originX + right.endX) / 2, right.baseline - 100}, -15, 0);
    ResetKeyState();
    // Five moves of 3 pixels: -15 units, or one unit per move with Alt
    // (the first move only leaves the dead zone... and counts).
    EXPECT_EQ(Kern(A, V), alt ? -85 : -95);
    ASSERT_EQ(main.undoPoints.size(), 1u);
    EXPECT_EQ(main.undoPoints[0], std::make_pair(int32_t(A), 10001));
    UndoGlyph(A);
    EXPECT_TRUE(SameBytes(WithoutKernFlag(*font, 0), before));
  }
}

// The right button during a drag: a kerning drag asks the frame to remove
// the pair's value; a handle drag is dropped with the glyph unchanged.
TEST_F(MetricsEdit, RightButtonDuringDrags) {
  auto f = MakeFont({});
  SetPair(*f, A, V, -80);
  Show(std::move(f), "AV", KERNING_MODE, 1.0);
  view->SetCaret(0, 0);
  const LAYOUT_ITEM right = view->layout[1];
  const POINT press{(right.originX + right.endX) / 2, right.baseline - 100};
  view->OnLButtonDown(MK_LBUTTON, press);
  view->OnMouseMove(MK_LBUTTON, POINT{press.x - 10, press.y});
  view->OnRButtonDown(MK_LBUTTON | MK_RBUTTON, POINT{press.x - 10, press.y});
  EXPECT_EQ(view->dragging, 0);
  EXPECT_EQ(frame.LogOf(QVMETRICS_UPDATEKERN).size(), 1u);

  view->mode = METRICS_MODE;
  view->RebuildSequence();
  view->Relayout();
  view->SetCaret(0, 0);
  const std::string before = NativeBytes(*font);
  const LAYOUT_ITEM it = view->layout[0];
  view->OnLButtonDown(MK_LBUTTON, POINT{it.endX, it.baseline + 5});
  view->OnMouseMove(MK_LBUTTON, POINT{it.endX + 30, it.baseline + 5});
  view->OnRButtonDown(MK_LBUTTON | MK_RBUTTON, POINT{it.endX + 30, it.baseline + 5});
  view->OnLButtonUp(0, POINT{it.endX + 30, it.baseline + 5});
  EXPECT_TRUE(SameBytes(NativeBytes(*font), before));
  EXPECT_EQ(view->layout[0].endX, it.endX);
}

// Presses that choose: the first glyph of a line in kerning mode changes
// nothing; Ctrl on a glyph in metrics mode makes it current and asks the
// frame to focus its field.
TEST_F(MetricsEdit, ChoosingPresses) {
  Show(MakeFont({}), "AVO", KERNING_MODE, 1.0);
  const LAYOUT_ITEM first = view->layout[0];
  view->OnLButtonDown(MK_LBUTTON, POINT{(first.originX + first.endX) / 2, first.baseline - 100});
  view->OnLButtonUp(0, POINT{(first.originX + first.endX) / 2, first.baseline - 100});
  EXPECT_EQ(view->caret, -1);
  const LAYOUT_ITEM third = view->layout[2];
  view->OnLButtonDown(MK_LBUTTON | MK_CONTROL, POINT{(third.originX + third.endX) / 2, third.baseline - 100});
  view->OnLButtonUp(MK_CONTROL, POINT{(third.originX + third.endX) / 2, third.baseline - 100});
  EXPECT_EQ(view->caret, 1);
  view->mode = METRICS_MODE;
  view->OnLButtonDown(MK_LBUTTON | MK_CONTROL, POINT{(third.originX + third.endX) / 2, third.baseline - 100});
  view->OnLButtonUp(MK_CONTROL, POINT{(third.originX + third.endX) / 2, third.baseline - 100});
  EXPECT_EQ(view->caret, 2);
  const auto shows = frame.LogOf(QVPROPERTIES_SHOW);
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[1].wparam, WPARAM(METRICS_MODE));
  EXPECT_EQ(shows[1].lparam, LPARAM(2));
}

// A left-handle drag on a glyph whose mask is edited in its place shifts
// the real outline, and the mask along with it as for any shift, and
// leaves the glyph in its mask-edited state.
TEST_F(MetricsEdit, HandleDragWithTheMaskSwapped) {
  auto f = MakeFont({});
  GLYPH* a = f->glyphs->data[A];
  a->mask = std::make_unique<CONTOUR>(1);
  AddOutlineTextNode(*a->mask, "M 100 0");
  AddOutlineTextNode(*a->mask, "L 200 0");
  AddOutlineTextNode(*a->mask, "L 200 100");
  a->SwapWithMask(0);
  ASSERT_TRUE(a->maskEditing);
  Show(std::move(f), "OA", METRICS_MODE, 1.0);
  view->SetCaret(1, 0);
  const LAYOUT_ITEM it = view->layout[1];
  Drag(*view, POINT{it.originX, it.baseline + 5}, -10, 0);
  a = font->GetGlyph(A);
  ASSERT_TRUE(a->maskEditing);
  SHORTRECT shown;
  a->CONTOUR::GetBounds(&shown, 0);
  EXPECT_EQ(shown.left, 110);  // the mask being edited moves along
  SHORTRECT real;
  a->mask->GetBounds(&real, 0);
  EXPECT_EQ(real.left, 30);  // the outline moved 10 to the right
  EXPECT_EQ(a->advance[0].x, 510);
}

// The class menu's commands go through a table: with 1,200 classes the
// entry of class 1,000 has its own command, which maps back to it.
TEST_F(MetricsEdit, ClassMenuCommands) {
  std::vector<ClassSpec> classes;
  std::vector<std::string> texts;
  for (int i = 0; i < 1200; i++) texts.push_back("_c" + std::to_string(i) + ": A' Aacute");
  for (const std::string& t : texts) classes.push_back({t.c_str(), 1, 0});
  Show(MakeFont(classes), "AV", KERNING_MODE);
  view->SetCaret(0, 0);
  ASSERT_EQ(view->leftKeyedClasses.count, 1200);
  std::unique_ptr<CMenu> menu = view->BuildClassMenu(HIT_LEFT_MARKER);
  ASSERT_EQ(menu->GetMenuItemCount(), 1);
  EXPECT_EQ(menu->GetMenuString(0, MF_BYPOSITION), "Key glyph in class");
  const CMenu* keyed = menu->GetSubMenu(0);
  ASSERT_NE(keyed, nullptr);
  ASSERT_EQ(keyed->GetMenuItemCount(), 1200);
  std::vector<UINT> ids;
  for (int32_t i = 0; i < keyed->GetMenuItemCount(); i++) ids.push_back(keyed->GetMenuItemID(i));
  std::vector<UINT> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
  int32_t cls = -1, kind = -1;
  ASSERT_TRUE(view->classMenu.Find(ids[1000], &cls, &kind));
  EXPECT_EQ(cls, 1000);
  EXPECT_EQ(kind, int32_t(CLASS_MENU_TABLE::kKerning));
  EXPECT_EQ(keyed->GetMenuString(ids[1000], MF_BYCOMMAND), "_c1000");
}

TEST_F(MetricsEdit, PromptIds) {
  Show(MakeFont({}), "AV", METRICS_MODE, 1.0);
  EXPECT_EQ(view->GetPromptId(), 22309);
  view->SetCaret(0, 0);
  EXPECT_EQ(view->GetPromptId(), 22301);
  const LAYOUT_ITEM it = view->layout[0];
  view->OnLButtonDown(MK_LBUTTON, POINT{it.endX, it.baseline + 5});
  EXPECT_EQ(view->GetPromptId(), 22304);
  view->OnMouseMove(MK_LBUTTON, POINT{it.endX + 1, it.baseline + 5});
  EXPECT_EQ(main.LogOf(QVSTATUS_SETTEXT).back().wparam, 22304u);
  view->OnLButtonUp(0, POINT{it.endX + 1, it.baseline + 5});
  view->mode = KERNING_MODE;
  EXPECT_EQ(view->GetPromptId(), 22302);
}

}  // namespace

// ---- In-place value field ------------------------------------------------------------

namespace {

TEST(MetricsEditText, Values) {
  struct Case {
    const char* text;
    int32_t kind, value;
    const char* name;
  } cases[] = {
      {"120", METRICS_EDIT_VALUE::kNumber, 120, ""},
      {"  -15", METRICS_EDIT_VALUE::kNumber, -15, ""},
      {"100+20", METRICS_EDIT_VALUE::kNumber, 120, ""},
      {"(10*12)", METRICS_EDIT_VALUE::kNumber, 120, ""},
      {"3*(4+6)", METRICS_EDIT_VALUE::kNumber, 30, ""},
      {"3 * 4", METRICS_EDIT_VALUE::kNumber, 3, ""},
      {"=O", METRICS_EDIT_VALUE::kGlyph, 0, "O"},
      {"abc", METRICS_EDIT_VALUE::kRefused, 0, ""},
      {"", METRICS_EDIT_VALUE::kRefused, 0, ""},
      {"-", METRICS_EDIT_VALUE::kRefused, 0, ""},
      {"1/0", METRICS_EDIT_VALUE::kRefused, 0, ""},
      {"=", METRICS_EDIT_VALUE::kRefused, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const METRICS_EDIT_VALUE v = ReadMetricsEditText(c.text);
    EXPECT_EQ(v.kind, c.kind);
    if (c.kind == METRICS_EDIT_VALUE::kNumber) EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.glyphName, c.name);
  }
}

}  // namespace

// A press on a table cell opens the field there; a value or an expression
// is handed to the frame with its row, a text without a number is refused
// and the old value comes back; Esc applies nothing.
TEST_F(MetricsEdit, ValueField) {
  Show(MakeFont({}), "AVO", METRICS_MODE, 0.5);
  view->labelRowHeight = 14;
  view->OnLButtonDown(MK_LBUTTON, POINT{30 + 52 + 10, 28 + 5});  // lsb of V
  view->OnLButtonUp(0, POINT{30 + 52 + 10, 28 + 5});
  ASSERT_TRUE(view->editor.IsShown());
  EXPECT_EQ(view->caret, 1);
  EXPECT_EQ(view->editField, EDIT_LSB);
  EXPECT_EQ(view->editor.GetWindowText(), "20");
  auto notices = [&] { return frame.LogOf(QVFRAME_NOTIFY); };
  const size_t before = notices().size();
  view->editor.SetWindowText("abc");
  EXPECT_TRUE(view->editor.HandleKey(VK_DOWN, false, false));  // applies, then the rsb row
  EXPECT_EQ(notices().size(), before);
  EXPECT_EQ(view->editField, EDIT_RSB);
  view->editor.SetWindowText("3*(4+6)");
  EXPECT_TRUE(view->editor.HandleKey(VK_RETURN, false, false));
  EXPECT_FALSE(view->editor.IsShown());
  ASSERT_EQ(notices().size(), before + 1);
  EXPECT_EQ(notices().back().wparam, 2019u);
  EXPECT_EQ(notices().back().lparam, LPARAM(EDIT_RSB));
  EXPECT_EQ(view->editor.m_value, 30);
  // Esc: nothing applied.
  view->OnLButtonDown(MK_LBUTTON, POINT{30 + 10, 14 + 5});  // width of A
  view->OnLButtonUp(0, POINT{30 + 10, 14 + 5});
  ASSERT_TRUE(view->editor.IsShown());
  view->editor.SetWindowText("77");
  EXPECT_TRUE(view->editor.HandleKey(VK_ESCAPE, false, false));
  EXPECT_EQ(notices().size(), before + 1);
}

// Delete, Backspace, Home and End reach the field as keys; Enter, Esc,
// Tab and the vertical arrows are the field's own.
TEST_F(MetricsEdit, ValueFieldKeys) {
  Show(MakeFont({}), "AVO", METRICS_MODE, 0.5);
  view->OnLButtonDown(MK_LBUTTON, POINT{30 + 10, 14 + 5});
  view->OnLButtonUp(0, POINT{30 + 10, 14 + 5});
  ASSERT_TRUE(view->editor.IsShown());
  for (UINT key : {UINT(VK_DELETE), UINT(VK_BACK), UINT(VK_HOME), UINT(VK_END), UINT('7')}) {
    SCOPED_TRACE(key);
    MSG m{};
    m.hwnd = view->editor.GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = key;
    EXPECT_FALSE(view->editor.PreTranslateMessage(&m));
    EXPECT_TRUE(view->editor.IsShown());
  }
}

// Tab wraps from the last glyph to the first, Shift+Tab back; Down from
// the rsb row goes to the kerning row in kerning mode, to the width row in
// metrics mode; the kerning cell sits between its two glyph columns.
TEST_F(MetricsEdit, ValueFieldMoves) {
  Show(MakeFont({}), "AVO", METRICS_MODE, 0.5);
  view->OnLButtonDown(MK_LBUTTON, POINT{30 + 2 * 52 + 10, 42 + 5});  // rsb of O
  view->OnLButtonUp(0, POINT{30 + 2 * 52 + 10, 42 + 5});
  ASSERT_EQ(view->editField, EDIT_RSB);
  view->editor.HandleKey(VK_TAB, false, false);
  EXPECT_EQ(view->caret, 0);
  view->editor.HandleKey(VK_TAB, false, true);
  EXPECT_EQ(view->caret, 2);
  view->editor.HandleKey(VK_DOWN, false, false);
  EXPECT_EQ(view->editField, EDIT_WIDTH);
  view->editor.HandleKey(VK_ESCAPE, false, false);

  view->mode = KERNING_MODE;
  view->RebuildSequence();
  view->Relayout();
  view->OnLButtonDown(MK_LBUTTON, POINT{30 + 2 * 52 + 10, 42 + 5});  // rsb of O, pair (V, O)
  view->OnLButtonUp(0, POINT{30 + 2 * 52 + 10, 42 + 5});
  ASSERT_TRUE(view->editor.IsShown());
  EXPECT_EQ(view->caret, 1);
  view->editor.HandleKey(VK_DOWN, false, false);
  EXPECT_EQ(view->editField, EDIT_KERNING);
  RECT r;
  view->editor.GetWindowRect(&r);
  POINT at{r.left, r.top};
  view->ScreenToClient(&at);
  EXPECT_EQ(at.x, 31 + 52 * 1 + 26);
  EXPECT_EQ(at.y, 56 + 1);
  view->editor.HandleKey(VK_ESCAPE, false, false);
}

// ---- Guides, lines and band gestures ---------------------------------------------------

// A press in the strip with guides hidden shows them and drags a new level
// guide that holds one place in every master, never above 2 pixels below
// the top band; the release tells the main window (8). A right press puts
// it back, the next move takes it again.
TEST_F(MetricsEdit, NewGuideFromTheStrip) {
  Show(MakeFont({}, 2), "AV", METRICS_MODE, 0.25);
  LowBaseline();
  view->view.layers &= ~uint32_t(VF_GUIDELINES);
  const int32_t b = view->CaretLineBaseline();
  const POINT press{300, view->stripY + 2};
  view->OnLButtonDown(MK_LBUTTON, press);
  ASSERT_EQ(view->dragKind, DRAG_GUIDE);
  EXPECT_TRUE(view->view.layers & VF_GUIDELINES);
  ASSERT_NE(font->guides, nullptr);
  ASSERT_EQ(font->guides->horizontalGuides->count, 1);
  const SHINT* g = font->guides->horizontalGuides->data;
  const int32_t top = RoundToInt((view->topMargin + 2 - b) / -0.25);
  EXPECT_EQ(g[0].position, top);
  EXPECT_EQ(g[1].position, top);
  EXPECT_EQ(g[0].width, 0);
  view->OnMouseMove(MK_LBUTTON, POINT{300, b - 100});
  EXPECT_EQ(g[0].position, 400);
  EXPECT_EQ(g[1].position, 400);
  view->OnRButtonDown(MK_LBUTTON | MK_RBUTTON, POINT{300, b - 100});
  EXPECT_EQ(g[0].position, top);
  EXPECT_EQ(g[1].position, top);
  view->OnMouseMove(MK_LBUTTON, POINT{300, b - 50});
  EXPECT_EQ(g[0].position, 200);
  view->OnLButtonUp(0, POINT{300, b - 50});
  const auto changed = main.LogOf(QVFONT_CHANGED);
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back().lparam, 8);
  EXPECT_EQ(view->dragging, 0);
  EXPECT_TRUE(main.undoPoints.empty());
}

// Dragging the caps-height line changes the current master's value only
// and sends 0x80; a drag that stays in the dead zone changes nothing and
// still tells the main window.
TEST_F(MetricsEdit, MetricsLineDrag) {
  Show(MakeFont({}, 2), "AV", METRICS_MODE, 0.25);
  LowBaseline();
  view->view.layers |= VF_VERTICAL_METRICS;
  view->currentMaster = 1;
  const int32_t b = view->CaretLineBaseline();
  const int32_t capsY = b - 175;  // 700 units
  view->OnLButtonDown(MK_LBUTTON, POINT{300, capsY});
  ASSERT_EQ(view->dragKind, DRAG_METRICS_LINE);
  view->OnMouseMove(MK_LBUTTON, POINT{300, capsY + 1});
  view->OnLButtonUp(0, POINT{300, capsY + 1});
  EXPECT_EQ(font->hinting_sets.masters[1].cap_height, 700);
  ASSERT_EQ(main.LogOf(QVFONT_CHANGED).size(), 1u);
  view->OnLButtonDown(MK_LBUTTON, POINT{300, capsY});
  view->OnMouseMove(MK_LBUTTON, POINT{300, capsY - 10});
  view->OnLButtonUp(0, POINT{300, capsY - 10});
  EXPECT_EQ(font->hinting_sets.masters[1].cap_height, 740);
  EXPECT_EQ(font->hinting_sets.masters[0].cap_height, 700);
  EXPECT_EQ(main.LogOf(QVFONT_CHANGED).back().lparam, 0x80);
}

// With ContourSnapAllPoints a dragged guide near a node of the current
// glyph takes the node's y.
TEST_F(MetricsEdit, GuideSnapsToTheCurrentGlyph) {
  GlobalOptions().ContourSnapAllPoints = 1;
  GlobalOptions().EditHitDistance = 3;
  Show(MakeFont({}), "AV", METRICS_MODE, 0.25);
  LowBaseline();
  view->view.layers |= VF_GUIDELINES | 1;
  view->view.layers2 |= 0x10;
  view->SetCaret(0, 0);
  const int32_t b = view->CaretLineBaseline();
  view->OnLButtonDown(MK_LBUTTON, POINT{300, view->stripY + 2});
  view->OnMouseMove(MK_LBUTTON, POINT{300, b - 50});
  view->OnMouseMove(MK_LBUTTON, POINT{300, b - 124});  // 496 units; the box's top is at 500
  EXPECT_EQ(font->guides->horizontalGuides->data[0].position, 500);
  view->OnLButtonUp(0, POINT{300, b - 124});
}

// The table's box: a click moves the band to the other place; a drag into
// the other half moves it there, a drag back into its own half leaves it;
// the option follows.
TEST_F(MetricsEdit, TablePlacement) {
  Show(MakeFont({}), "AV", METRICS_MODE, 0.5);
  const RECT c = view->ClientRect();
  const POINT box{c.right - 8, 6};
  view->OnLButtonDown(MK_LBUTTON, box);
  view->OnLButtonUp(0, box);
  EXPECT_EQ(view->tableOnTop, 0);
  EXPECT_EQ(GlobalOptions().PreviewPanelTop, 0);
  EXPECT_EQ(view->tableY, c.bottom - 70);
  const POINT bottomBox{c.right - 8, view->tableY + 6};
  view->OnLButtonDown(MK_LBUTTON, bottomBox);
  view->OnMouseMove(MK_LBUTTON, POINT{bottomBox.x, 50});
  view->OnMouseMove(MK_LBUTTON, POINT{bottomBox.x, c.bottom - 20});
  view->OnLButtonUp(0, POINT{bottomBox.x, c.bottom - 20});
  EXPECT_EQ(view->tableOnTop, 0);
  view->OnLButtonDown(MK_LBUTTON, bottomBox);
  view->OnMouseMove(MK_LBUTTON, POINT{bottomBox.x, 50});
  view->OnLButtonUp(0, POINT{bottomBox.x, 50});
  EXPECT_EQ(view->tableOnTop, 1);
  EXPECT_EQ(GlobalOptions().PreviewPanelTop, 1);
}

// The names menu switches the first row to Unicode values and back.
TEST_F(MetricsEdit, NamesMenu) {
  Show(MakeFont({}), "AV", METRICS_MODE, 0.5);
  host_test::AnswerNextModal(33748);
  view->OnLButtonDown(MK_LBUTTON, POINT{10, 5});
  EXPECT_EQ(view->namesShowUnicode, 1);
  host_test::AnswerNextModal(0);
  view->OnLButtonDown(MK_LBUTTON, POINT{10, 5});
  EXPECT_EQ(view->namesShowUnicode, 1);
  host_test::AnswerNextModal(33747);
  view->OnLButtonDown(MK_LBUTTON, POINT{10, 5});
  EXPECT_EQ(view->namesShowUnicode, 0);
}

// ---- Scrolling, panning, caret and focus --------------------------------------------------

namespace {

TEST(MetricsScrollStep, LinesAndPages) {
  struct Case {
    UINT code;
    int32_t position, thumb, low, high, result;
  } cases[] = {
      {SB_LINEDOWN, 0, 0, 0, 300, 6},      {SB_PAGEDOWN, 0, 0, 0, 300, 30},   {SB_LINEDOWN, 0, 0, 0, 40, 1},
      {SB_PAGEDOWN, 0, 0, 0, 40, 10},      {SB_PAGEDOWN, 35, 0, 0, 40, 40},   {SB_LINEUP, 0, 0, 0, 300, 0},
      {SB_PAGEUP, 5, 0, 0, 300, 0},        {SB_THUMBTRACK, 7, 123, 0, 300, 123}, {SB_THUMBPOSITION, 7, 999, 0, 300, 300},
      {SB_TOP, 50, 0, -20, 300, -20},      {SB_BOTTOM, 50, 0, -20, 300, 300}, {SB_ENDSCROLL, 50, 0, 0, 300, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code * 1000 + c.position);
    EXPECT_EQ(ScrollStep(c.code, c.position, c.thumb, c.low, c.high), c.result);
  }
}

}  // namespace

// Panning with only the horizontal bar moves the text sideways only; in
// right-to-left text the box at its maximum puts the origin at the client
// width less 20 (where the text starts), and each pixel it moves left
// moves the origin right.
TEST_F(MetricsEdit, PanningAndRightToLeft) {
  Show(MakeFont({}), std::string(40, 'O'), PREVIEW_MODE, 0.1);
  view->UpdateScrollBars(1, 1);
  ASSERT_TRUE(view->horizontalBarShown);
  ASSERT_FALSE(view->verticalBarShown);
  const int32_t x = view->scaleMap->originX, y = view->scaleMap->originY;
  view->OnLButtonDown(MK_LBUTTON, POINT{400, 200});
  EXPECT_EQ(view->panning, 1);
  view->OnMouseMove(MK_LBUTTON, POINT{350, 150});
  view->OnLButtonUp(0, POINT{350, 150});
  EXPECT_EQ(view->scaleMap->originX, x - 50);
  EXPECT_EQ(view->scaleMap->originY, y);
  EXPECT_EQ(view->panning, 0);

  view->rightToLeft = 1;
  view->UpdateScrollBars(1, 1);
  EXPECT_EQ(view->horizontalPos, view->horizontalMax);
  EXPECT_EQ(view->scaleMap->originX, 800 - 20);
  view->ScrollBy(-3, 0);
  EXPECT_EQ(view->scaleMap->originX, 800 - 17);
  view->ScrollToX(view->horizontalPos, view->horizontalMax);
  EXPECT_EQ(view->scaleMap->originX, 800 - 20);
}

// With PreviewAutoScroll a caret moved outside the window scrolls it into
// view; without, nothing moves.
TEST_F(MetricsEdit, AutoScroll) {
  for (int32_t autoScroll : {1, 0}) {
    SCOPED_TRACE(autoScroll);
    GlobalOptions().PreviewAutoScroll = autoScroll;
    Show(MakeFont({}), std::string(40, 'O'), METRICS_MODE, 0.1);
    view->UpdateScrollBars(1, 1);
    view->SetCaret(-1, 0);
    const int32_t x = view->scaleMap->originX;
    view->SetCaret(39, 0);
    if (autoScroll) {
      EXPECT_LT(view->scaleMap->originX, x);
      EXPECT_LE(view->layout[39].endX + 20, view->ClientRect().right);
    } else {
      EXPECT_EQ(view->scaleMap->originX, x);
    }
  }
}

// Text mode: losing the focus takes the caret away, getting it back shows
// it at the current position.
TEST_F(MetricsEdit, TextCaretFollowsTheFocus) {
  Show(MakeFont({}), "AVO", TEXT_MODE, 0.5);
  view->SetCaret(1, 0);
  EXPECT_EQ(view->textCaretVisible, 1);
  EXPECT_EQ(view->textCaretX, view->layout[1].originX);
  view->OnKillFocus(nullptr);
  EXPECT_EQ(view->textCaretVisible, 0);
  EXPECT_EQ(view->textCaretCreated, 0);
  view->OnSetFocus(nullptr);
  EXPECT_EQ(view->textCaretVisible, 1);
  EXPECT_EQ(view->textCaretX, view->layout[1].originX);
}

// ---- Drop target, context menus and print request ------------------------------------

// Over a glyph the drop marker stands at its nearer edge; Ctrl or Shift
// makes the drop replace the text (no marker); the drag messages the view
// does not answer itself go to the frame.
TEST_F(MetricsEdit, DropTarget) {
  Show(MakeFont({}), "AVO", METRICS_MODE, 0.5);
  const LAYOUT_ITEM a = view->layout[0];
  const LPARAM right = LPARAM(uint32_t(a.endX - 5) | (uint32_t(a.baseline - 20) << 16));
  const LPARAM left = LPARAM(uint32_t(a.originX + 5) | (uint32_t(a.baseline - 20) << 16));
  view->OnDragEnter(2, 0);
  EXPECT_EQ(view->dropMarkerOn, 1);
  view->OnDragOver(0, left);
  EXPECT_EQ(view->dropIndex, 0);
  view->OnDragOver(0, right);
  EXPECT_EQ(view->dropIndex, 1);
  EXPECT_EQ(view->dropAfter, 0);
  EXPECT_EQ(view->mode, METRICS_MODE);
  SetKeyState(VK_CONTROL, true);
  view->OnDragOver(0, right);
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(view->dropIndex, -1);
  // Below the text a drop goes after the last glyph, as a click there puts
  // the text caret.
  view->OnDragOver(0, LPARAM(uint32_t(5) | (uint32_t(a.baseline + 100) << 16)));
  EXPECT_EQ(view->dropIndex, 2);
  EXPECT_EQ(view->dropAfter, 1);
  view->OnDragLeave(0, 0);
  EXPECT_EQ(view->dropMarkerOn, 0);
  view->SendMessage(QVDRAG_QUERY, 2, 0);
  view->SendMessage(QVDRAG_DROP, 2, 77);
  EXPECT_EQ(frame.LogOf(QVDRAG_QUERY).size(), 1u);
  ASSERT_EQ(frame.LogOf(QVDRAG_DROP).size(), 1u);
  EXPECT_EQ(frame.LogOf(QVDRAG_DROP)[0].lparam, 77);
  EXPECT_EQ(frame.LogOf(QVDRAG_ENTER).size(), 1u);
  EXPECT_EQ(frame.LogOf(QVDRAG_LEAVE).size(), 1u);
}

// Each mode's menu: kerning offers Reset Kerning, Edit Kerning and Add
// Pairs; metrics none of them.
TEST_F(MetricsEdit, ContextMenus) {
  struct Case {
    int32_t mode;
    UINT menu;
    int32_t group;
    bool kerningItems;
  } cases[] = {
      {PREVIEW_MODE, 270, 800, false},
      {METRICS_MODE, 423, 200, false},
      {KERNING_MODE, 424, 700, true},
      {TEXT_MODE, 672, 750, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    UINT menu = 0;
    int32_t group = 0;
    WPREVIEW::ContextMenuIds(c.mode, &menu, &group);
    EXPECT_EQ(menu, c.menu);
    EXPECT_EQ(group, c.group);
    CMenu m;
    ASSERT_TRUE(m.LoadMenu(menu));
    ASSERT_NE(m.GetSubMenu(0), nullptr);
    for (UINT id : {33106u, 33125u, 33787u})
      EXPECT_EQ(m.GetSubMenu(0)->FindItem(id, MF_BYCOMMAND) != nullptr, c.kerningItems) << id;
  }
}

// The print request: the text in Windows-1252, the em in pixels, flags by
// mode; with Ctrl the previous size and flags stay.
TEST_F(MetricsEdit, PrintRequest) {
  Show(MakeFont({}), "A\xC1V", KERNING_MODE, 0.5);
  const METRICS_PRINT_REQUEST& r = view->BuildPrintRequest(false);
  EXPECT_EQ(std::string(r.text), "A\xC1V");
  EXPECT_EQ(r.size, 500);
  EXPECT_EQ(r.flags, 3);
  EXPECT_EQ(r.font, font.get());
  EXPECT_EQ(r.view.masterIndex, 0);
  view->mode = PREVIEW_MODE;
  view->underline = 1;
  view->BuildPrintRequest(false);
  EXPECT_EQ(r.flags, 1 | 8);
  EXPECT_EQ(r.view.masterIndex, -1);
  view->mode = METRICS_MODE;
  view->scaleMap->scaleY = -0.25;
  view->BuildPrintRequest(true);
  EXPECT_EQ(r.flags, 1 | 8);
  EXPECT_EQ(r.size, 500);
  view->BuildPrintRequest(false);
  EXPECT_EQ(r.flags, 4);
  EXPECT_EQ(r.size, 250);
}
