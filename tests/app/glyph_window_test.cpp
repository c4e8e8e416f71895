// A glyph of a font opened through File Open goes into a glyph window.
#include <gtest/gtest.h>

#include <QImage>
#include <Qt>

#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/frame.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/glyphs_bar.h"

namespace {

using app_test::AppTest;
using app_test::WriteFont;

class GlyphWindow : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    WriteFont(fonts + "a.vfb", "Alpha");
    ModalAnswer answer;
    answer.kind = "file-open";
    answer.result = IDOK;
    answer.values.emplace_back(ANSWER_FILE_NAME, fonts + "a.vfb");
    PushModalAnswer(answer);
    Frame().SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    host_test::RunUntilIdle();
    ASSERT_EQ(1, Fonts().Count());
  }
  // The first glyph with an outline.
  int32_t OutlineGlyph() {
    FONT* font = Fonts().GetFont(0);
    for (int32_t i = 0; i < font->GlyphCount(); ++i)
      if (font->GetGlyph(i) != nullptr && font->GetGlyph(i)->nodeCount > 0) return i;
    return -1;
  }
  FGEDIT* ActiveGlyphWindow() {
    CMDIChildWnd* child = Frame().MDIGetActive();
    if (child == nullptr || ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) != 1971) return nullptr;
    return static_cast<FGEDIT*>(child);
  }
  // The open windows of a kind (1971 glyph windows, 1973 font windows).
  std::vector<CMDIChildWnd*> WindowsOf(LRESULT kind) {
    std::vector<CMDIChildWnd*> found;
    for (CMDIChildWnd* child : Frame().GetChildren())
      if (child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == kind)
        found.push_back(child);
    return found;
  }
  size_t WindowsOfKind(LRESULT kind) { return WindowsOf(kind).size(); }
  // Drags the glyph's first node by (dx, dy) pixels on the window's canvas
  // with the pointer, as a person does.
  void DragFirstNode(FGEDIT* window, int32_t dx, int32_t dy) {
    CEditWnd* canvas = window->GetCanvas();
    const GLYPH* g = canvas->m_glyph;
    const SHORTPOINT p = g->GetNode(0)->Point(g->masterCount, 0, 0);
    const SCALEMAP& map = canvas->ScaleMap();
    const POINT from{map.ToScreenX(p.x), map.ToScreenY(p.y)};
    const HWND h = canvas->GetSafeHwnd();
    host_test::MouseMove(h, from);
    host_test::MouseDown(h, from);
    host_test::RunUntilIdle();
    for (int32_t step = 1; step <= 4; ++step) {
      host_test::MouseMove(h, POINT{from.x + dx * step / 4, from.y + dy * step / 4});
      host_test::RunUntilIdle();
    }
    host_test::MouseUp(h, POINT{from.x + dx, from.y + dy});
    host_test::RunUntilIdle();
  }
};

// The pixels of the canvas that differ from its corner's colour.
int32_t InkedPixels(HWND canvas) {
  const QImage image = host_test::CaptureWindow(canvas);
  int32_t inked = 0;
  const QRgb paper = image.pixel(image.width() / 2, 2);
  for (int32_t y = 20; y < image.height() - 20; ++y)
    for (int32_t x = 40; x < image.width() - 40; ++x) inked += image.pixel(x, y) != paper ? 1 : 0;
  return inked;
}

TEST_F(GlyphWindow, FileOpenThenEditGivesATitledWindowPaintingTheGlyph) {
  const int32_t glyph = OutlineGlyph();
  ASSERT_GE(glyph, 0);
  FONT* font = Fonts().GetFont(0);
  Frame().SendMessage(QVGLYPH_EDIT, WPARAM(glyph), 0);
  host_test::RunUntilIdle();
  FGEDIT* window = ActiveGlyphWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ("Glyph - " + std::string(font->GetGlyph(glyph)->name) + " from Alpha", window->GetWindowText());
  CEditWnd* canvas = window->GetCanvas();
  ASSERT_NE(nullptr, canvas);
  EXPECT_EQ(font->GetGlyph(glyph), canvas->m_glyph);
  // The glyph is painted: far more ink than an empty glyph's canvas shows.
  const int32_t withGlyph = InkedPixels(canvas->GetSafeHwnd());
  int32_t empty = -1;
  for (int32_t i = 0; i < font->GlyphCount() && empty < 0; ++i)
    if (font->GetGlyph(i) == nullptr) empty = i;
  ASSERT_GE(empty, 0);
  window->SendMessage(QVWINDOW_SETGLYPH, WPARAM(empty), 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(nullptr, canvas->m_glyph);
  const int32_t withoutGlyph = InkedPixels(canvas->GetSafeHwnd());
  EXPECT_GT(withGlyph, withoutGlyph + 500);

  // Editing another glyph of the font reuses the window.
  const int32_t other = glyph + 1 < font->GlyphCount() ? glyph + 1 : 0;
  Frame().SendMessage(QVGLYPH_EDIT, WPARAM(other), 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(window, ActiveGlyphWindow());
  EXPECT_EQ(1u, WindowsOfKind(1971));
  EXPECT_EQ(1u, WindowsOfKind(1973));  // the font's window, opened with the font
  EXPECT_EQ(other, canvas->m_glyphIndex);
  // A new window is asked for explicitly.
  Frame().SendMessage(QVGLYPH_EDITNEW, WPARAM(glyph), 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(2u, WindowsOfKind(1971));
  EXPECT_NE(window, ActiveGlyphWindow());
}

TEST_F(GlyphWindow, TheMainFrameUndoesInTheActiveGlyphWindow) {
  const int32_t glyph = OutlineGlyph();
  Frame().SendMessage(QVGLYPH_EDIT, WPARAM(glyph), 0);
  host_test::RunUntilIdle();
  FONT* font = Fonts().GetFont(0);
  GLYPH* g = font->GetGlyph(glyph);
  const std::string name = g->name;
  // The editing protocol: the undo point first, then the change.
  Frame().SendMessage(QVGLYPH_SAVEUNDO, WPARAM(glyph), 0);
  g->SetName("renamed", 0);
  Frame().SendMessage(QVGLYPH_UNDO, 0, 0);
  EXPECT_EQ(name, font->GetGlyph(glyph)->name);
  Frame().SendMessage(QVGLYPH_REDO, 0, 0);
  EXPECT_STREQ("renamed", font->GetGlyph(glyph)->name);
}

// File > Revert replaces the edited font by the file's: every window that
// showed the edited font, with a tool that has just dragged a node, is
// bound to the file's font before the edited one goes.
TEST_F(GlyphWindow, RevertAfterANodeDragRebindsEveryWindowOfTheFont) {
  const int32_t glyph = OutlineGlyph();
  ASSERT_GE(glyph, 0);
  const SHORTPOINT before = Fonts().GetFont(0)->GetGlyph(glyph)->GetNode(0)->Point(1, 0, 0);
  Frame().SendMessage(QVGLYPH_EDITNEW, WPARAM(glyph), 0);
  host_test::RunUntilIdle();
  Frame().SendMessage(QVGLYPH_EDITNEW, WPARAM(glyph), 0);
  host_test::RunUntilIdle();
  FGEDIT* active = ActiveGlyphWindow();
  ASSERT_NE(nullptr, active);
  active->MoveWindow(0, 0, 700, 600, 1);
  host_test::RunUntilIdle();
  DragFirstNode(active, 40, 30);
  FONT* edited = Fonts().GetFont(0);
  ASSERT_EQ(1, edited->modified);
  ASSERT_NE(before.x, edited->GetGlyph(glyph)->GetNode(0)->Point(1, 0, 0).x);

  app_test::AnswerYes();
  Frame().SendMessage(WM_COMMAND, ID_FILE_REVERT, 0);
  host_test::RunUntilIdle();
  EXPECT_EQ(1u, app_test::TakeMessages().size());
  FONT* reverted = Fonts().GetFont(0);
  ASSERT_NE(nullptr, reverted);
  EXPECT_EQ(0, reverted->modified);
  EXPECT_EQ(before.x, reverted->GetGlyph(glyph)->GetNode(0)->Point(1, 0, 0).x);
  const std::vector<CMDIChildWnd*> glyphWindows = WindowsOf(1971);
  ASSERT_EQ(2u, glyphWindows.size());
  for (CMDIChildWnd* child : glyphWindows) {
    auto* window = static_cast<FGEDIT*>(child);
    EXPECT_EQ(reverted, window->GetCanvas()->m_font);
    EXPECT_EQ(reverted->GetGlyph(glyph), window->GetCanvas()->m_glyph);
    EXPECT_EQ(reverted, window->GetStrip()->GetFont());
  }
  const std::vector<CMDIChildWnd*> fontWindows = WindowsOf(1973);
  ASSERT_EQ(1u, fontWindows.size());
  EXPECT_EQ(reverted, static_cast<FCHART*>(fontWindows[0])->GetFont());
  // The windows work on the file's font: another drag edits it.
  DragFirstNode(active, -20, 10);
  EXPECT_EQ(1, reverted->modified);
  EXPECT_NE(before.x, reverted->GetGlyph(glyph)->GetNode(0)->Point(1, 0, 0).x);
}

// Undo and Redo reach the active window through the Edit menu and through
// each of their keys: the glyph window undoes its glyph, the font window
// the glyphs of its selected cells; the menu shows each enabled only while
// there is a step to take.
struct UNDO_WAY {
  const char* name;
  int qtUndoKey;   // 0: the Edit menu
  WPARAM undoKeys;
  int qtRedoKey;
  WPARAM redoKeys;
};

class UndoRouting : public GlyphWindow {
 protected:
  static constexpr UINT kUndo = 32853;
  static constexpr UINT kRedo = 32854;
  // The Edit menu as the menu bar shows it (its items updated on opening),
  // choosing `pick` (0: none).
  void OpenEditMenu(UINT pick) {
    CMenuBar* bar = Frame().GetMenuBar();
    ASSERT_NE(nullptr, bar);
    const RECT title = bar->GetItemRect(1);
    ASSERT_EQ("&Edit", Frame().GetMenu()->FindItem(1, MF_BYPOSITION)->text);
    ModalAnswer answer;
    answer.kind = "popupmenu";
    answer.result = int32_t(pick);
    PushModalAnswer(answer);
    host_test::Click(bar->GetSafeHwnd(), POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2});
    host_test::RunUntilIdle();
  }
  bool Enabled(UINT id) {
    OpenEditMenu(0);
    return (Frame().GetMenu()->GetSubMenu(1)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
  void Run(HWND focus, UINT id, int qtKey, WPARAM keys) {
    if (qtKey == 0) {
      OpenEditMenu(id);
      return;
    }
    host_test::KeyDown(focus, qtKey, keys);
    host_test::KeyUp(focus, qtKey, keys);
    host_test::RunUntilIdle();
  }
};

TEST_F(UndoRouting, UndoAndRedoThroughTheEditMenuAndEachKeyInBothWindows) {
  const UNDO_WAY ways[] = {
      {"Edit menu", 0, 0, 0, 0},
      {"Ctrl+Z, Ctrl+Y", Qt::Key_Z, MK_CONTROL, Qt::Key_Y, MK_CONTROL},
      {"Alt+Backspace, Alt+Shift+Backspace", Qt::Key_Backspace, host_test::MK_ALT, Qt::Key_Backspace,
       host_test::MK_ALT | MK_SHIFT},
  };
  const int32_t glyph = OutlineGlyph();
  ASSERT_GE(glyph, 0);
  Frame().SendMessage(QVGLYPH_EDIT, WPARAM(glyph), 0);
  host_test::RunUntilIdle();
  FGEDIT* glyphWindow = ActiveGlyphWindow();
  ASSERT_NE(nullptr, glyphWindow);
  glyphWindow->MoveWindow(0, 0, 700, 600, 1);
  host_test::RunUntilIdle();
  auto* fontWindow = static_cast<FCHART*>(WindowsOf(1973).at(0));
  FONT* font = Fonts().GetFont(0);
  auto firstX = [&] { return font->GetGlyph(glyph)->GetNode(0)->Point(1, 0, 0).x; };
  const int16_t before = firstX();
  // No step yet: both disabled.
  EXPECT_FALSE(Enabled(kUndo));
  EXPECT_FALSE(Enabled(kRedo));

  for (bool inFontWindow : {false, true}) {
    for (const UNDO_WAY& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (inFontWindow ? " in the font window" : " in the glyph window"));
      Frame().MDIActivate(glyphWindow);
      host_test::RunUntilIdle();
      DragFirstNode(glyphWindow, 30, 0);
      const int16_t dragged = firstX();
      ASSERT_NE(before, dragged);
      HWND focus = glyphWindow->GetCanvas()->GetSafeHwnd();
      if (inFontWindow) {
        Frame().MDIActivate(fontWindow);
        fontWindow->SendMessage(QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
        host_test::RunUntilIdle();
        focus = fontWindow->GetChart()->GetSafeHwnd();
      }
      EXPECT_TRUE(Enabled(kUndo));
      EXPECT_FALSE(Enabled(kRedo));
      // A disabled command chosen from the menu does nothing.
      if (way.qtUndoKey == 0) OpenEditMenu(kRedo);
      EXPECT_EQ(dragged, firstX());

      Run(focus, kUndo, way.qtUndoKey, way.undoKeys);
      EXPECT_EQ(before, firstX());
      EXPECT_FALSE(Enabled(kUndo));
      EXPECT_TRUE(Enabled(kRedo));
      // The glyph window shows the glyph as it is now.
      EXPECT_EQ(font->GetGlyph(glyph), glyphWindow->GetCanvas()->m_glyph);

      Run(focus, kRedo, way.qtRedoKey, way.redoKeys);
      EXPECT_EQ(dragged, firstX());
      EXPECT_TRUE(Enabled(kUndo));
      EXPECT_FALSE(Enabled(kRedo));

      // Back to the start for the next way.
      Run(focus, kUndo, way.qtUndoKey, way.undoKeys);
      EXPECT_EQ(before, firstX());
    }
  }
  // The second ids of Undo and Redo do the same.
  for (bool inFontWindow : {false, true}) {
    SCOPED_TRACE(inFontWindow ? "57643, 57644 in the font window" : "57643, 57644 in the glyph window");
    Frame().MDIActivate(glyphWindow);
    DragFirstNode(glyphWindow, 30, 0);
    const int16_t dragged = firstX();
    if (inFontWindow) Frame().MDIActivate(fontWindow);
    Frame().SendMessage(WM_COMMAND, 57643, 0);
    EXPECT_EQ(before, firstX());
    Frame().SendMessage(WM_COMMAND, 57644, 0);
    EXPECT_EQ(dragged, firstX());
    Frame().SendMessage(WM_COMMAND, 57643, 0);
  }
  // With a step left but no window to undo in: disabled.
  DragFirstNode(glyphWindow, 30, 0);
  Frame().CloseFont(0, true, true);
  host_test::RunUntilIdle();
  ASSERT_EQ(0u, Frame().GetChildren().size());
  EXPECT_FALSE(Enabled(kUndo));
}

// The font window undoes and redoes every glyph of its selection, each once,
// and is enabled while any of them has a step.
TEST_F(UndoRouting, TheFontWindowStepsEachSelectedGlyphOnce) {
  FONT* font = Fonts().GetFont(0);
  std::vector<int32_t> glyphs;
  for (int32_t i = 0; i < font->GlyphCount() && glyphs.size() < 3; ++i)
    if (font->GetGlyph(i) != nullptr && font->GlyphToCell(i) >= 0) glyphs.push_back(i);
  ASSERT_EQ(3u, glyphs.size());
  std::vector<std::string> names;
  for (int32_t g : glyphs) names.emplace_back(font->GetGlyph(g)->name);
  // The first two are renamed through the editing protocol; the third keeps
  // its name and has no step.
  for (int32_t k = 0; k < 2; ++k) {
    Frame().SendMessage(QVGLYPH_SAVEUNDO, WPARAM(glyphs[size_t(k)]), 0);
    font->GetGlyph(glyphs[size_t(k)])->SetName(("renamed" + std::to_string(k)).c_str(), 0);
  }
  auto* fontWindow = static_cast<FCHART*>(WindowsOf(1973).at(0));
  Frame().MDIActivate(fontWindow);
  host_test::RunUntilIdle();
  CFontChart* chart = fontWindow->GetChart();
  chart->SelectOnly(font->GlyphToCell(glyphs[2]));
  EXPECT_FALSE(Enabled(kUndo));
  for (int32_t g : glyphs) chart->SetSelected(font->GlyphToCell(g), true);
  EXPECT_TRUE(Enabled(kUndo));
  EXPECT_FALSE(Enabled(kRedo));

  Run(chart->GetSafeHwnd(), kUndo, Qt::Key_Z, MK_CONTROL);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(names[k], font->GetGlyph(glyphs[k])->name) << k;
  EXPECT_FALSE(Enabled(kUndo));
  EXPECT_TRUE(Enabled(kRedo));
  Run(chart->GetSafeHwnd(), kRedo, Qt::Key_Y, MK_CONTROL);
  EXPECT_STREQ("renamed0", font->GetGlyph(glyphs[0])->name);
  EXPECT_STREQ("renamed1", font->GetGlyph(glyphs[1])->name);
  EXPECT_EQ(names[2], font->GetGlyph(glyphs[2])->name);
}

}  // namespace
