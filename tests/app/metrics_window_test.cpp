// Window > New Metrics Window: the metrics window opens on the current font
// with the active window's glyphs as its text, follows the font's changes
// and closes with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "tests/files/native/rich_font.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/metrics/metrics_frame.h"

namespace {

using app_test::AppTest;

// The sample font with every capital letter A to Z (the sample has A and V).
void WriteAlphabetFont(const std::string& path, const char* name) {
  auto font = rich_font::Make(1);
  StrAssign(&font->info.font_name, name);
  StrAssign(&font->info.full_name, name);
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (c == 'A' || c == 'V') continue;
    const char letter[2] = {c, 0};
    GLYPH* glyph = rich_font::OutlineGlyph(1, letter, c, c);
    font->glyphs->Append(&glyph, 1);
  }
  ASSERT_EQ(SaveFontFile(path.c_str(), font.get()), kSaveFontOk);
}

class MetricsWindow : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    Open("a.vfb", "Alpha");
  }
  void Open(const char* file, const char* name) {
    WriteAlphabetFont(fonts + file, name);
    ModalAnswer answer;
    answer.kind = "file-open";
    answer.result = IDOK;
    answer.values.emplace_back(ANSWER_FILE_NAME, fonts + file);
    PushModalAnswer(answer);
    Frame().SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    host_test::RunUntilIdle();
  }
  std::vector<CMDIChildWnd*> WindowsOf(LRESULT kind) {
    std::vector<CMDIChildWnd*> found;
    for (CMDIChildWnd* child : Frame().GetChildren())
      if (child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == kind)
        found.push_back(child);
    return found;
  }
  // Runs the command; the metrics window it made (null when none).
  FPREVIEW* NewMetricsWindow() {
    const std::vector<CMDIChildWnd*> before = WindowsOf(QVKIND_METRICSWINDOW);
    Frame().SendMessage(WM_COMMAND, ID_WINDOW_NEW_METRICS, 0);
    host_test::RunUntilIdle();
    for (CMDIChildWnd* child : WindowsOf(QVKIND_METRICSWINDOW))
      if (std::find(before.begin(), before.end(), child) == before.end()) return static_cast<FPREVIEW*>(child);
    return nullptr;
  }
  // The names of the glyphs the window's view shows.
  static std::string Names(const FPREVIEW& window) {
    std::string out;
    for (int32_t i = 0; i < window.view->sequenceCount; ++i) {
      const GLYPH* g = window.GetFont()->GetGlyph(window.view->sequence[i].glyphIndex);
      if (!out.empty()) out += ' ';
      out += g != nullptr && g->name != nullptr ? g->name : "?";
    }
    return out;
  }
  int32_t Glyph(const char* name) {
    int32_t index = -1;
    Fonts().GetFont(Fonts().current)->FindGlyph(name, &index);
    return index;
  }
};

TEST_F(MetricsWindow, FromFontWindowSelection) {
  auto* fontWindow = static_cast<FCHART*>(WindowsOf(QVKIND_FONTWINDOW).at(0));
  FONT* font = Fonts().GetFont(0);
  CFontChart* chart = fontWindow->GetChart();
  chart->ClearSelection();
  for (char c = 'A'; c <= 'Z'; ++c) {
    const char letter[2] = {c, 0};
    const int32_t cell = font->GlyphToCell(Glyph(letter));
    ASSERT_GE(cell, 0) << letter;
    chart->SetSelected(cell, true);
  }
  Frame().MDIActivate(fontWindow);
  host_test::RunUntilIdle();

  FPREVIEW* window = NewMetricsWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetFont(), font);
  EXPECT_EQ(window->SendMessage(QVWINDOW_GETFONT, 0, 0), 0);
  EXPECT_EQ(Names(*window), "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z");
  EXPECT_EQ(window->GetWindowText(), "Preview/Metrics - Alpha");
  // The view fills the frame below its toolbars and has laid its text out.
  EXPECT_EQ(window->view->layoutCount, 26);
  EXPECT_GT(window->view->layout[25].originX, window->view->layout[0].originX);
}

TEST_F(MetricsWindow, FromGlyphWindowTakesItsGlyph) {
  const int32_t v = Glyph("V");
  Frame().SendMessage(QVGLYPH_EDIT, WPARAM(v), 0);
  host_test::RunUntilIdle();
  ASSERT_EQ(::SendMessage(Frame().MDIGetActive()->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0), QVKIND_GLYPHWINDOW);

  FPREVIEW* window = NewMetricsWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Names(*window), "V");
}

TEST_F(MetricsWindow, FromMetricsWindowCopiesItsText) {
  FPREVIEW* first = NewMetricsWindow();
  ASSERT_NE(first, nullptr);
  // A text with a line break, a name reference and an escaped value.
  const std::u16string text = u"AV\\n/grave \\004F";
  ASSERT_EQ(first->SetTextW(text.c_str(), 0), 1);
  Frame().MDIActivate(first);
  host_test::RunUntilIdle();

  FPREVIEW* second = NewMetricsWindow();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_EQ(std::u16string(second->view->mainText), text);
  EXPECT_EQ(Names(*second), Names(*first));
  EXPECT_EQ(second->view->sequenceCount, 5);
}

// The text: the same text again changes nothing and keeps the undo text;
// a new one keeps the old as the undo text; a text is cut at 16,384 units.
TEST_F(MetricsWindow, SetTextKeepsOneUndoStepAndTheLimit) {
  FPREVIEW* window = NewMetricsWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->SetTextW(u"AV", 0), 1);
  ASSERT_EQ(window->SetTextW(u"VA", 0), 1);
  EXPECT_EQ(std::u16string(window->UndoText()), u"AV");
  EXPECT_EQ(window->SetTextW(u"VA", 0), 0);
  EXPECT_EQ(std::u16string(window->UndoText()), u"AV");

  const std::string longText(20000, 'B');
  window->SetText(longText.c_str(), 0);
  EXPECT_EQ(std::u16string(window->view->mainText).size(), size_t(FPREVIEW::kTextLimit));
  EXPECT_EQ(std::u16string(window->UndoText()), u"VA");
  // Bytes above 127 are each one unit, not sign-extended.
  window->SetText("\xC4", 0);
  EXPECT_EQ(window->view->mainText[0], char16_t(0xC4));
  EXPECT_EQ(window->view->mainText[1], 0);
}

// A caret on the last glyph (in kerning mode the last pair) stays at the end
// of a new text; an earlier caret goes.
TEST_F(MetricsWindow, NewTextKeepsACaretAtTheEnd) {
  struct Case {
    const char* name;
    int32_t mode;
    int32_t caret;
    int32_t caretAfter;
  };
  const Case cases[] = {
      {"metrics, last glyph", METRICS_MODE, 2, 3},
      {"metrics, first glyph", METRICS_MODE, 0, -1},
      {"kerning, last pair", KERNING_MODE, 1, 2},
      {"kerning, first pair", KERNING_MODE, 0, -1},
  };
  FPREVIEW* window = NewMetricsWindow();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->view->mode = c.mode;
    ASSERT_EQ(window->SetTextW(u"AVo", 0), 1);
    window->view->SetCaret(c.caret, 1);
    ASSERT_EQ(window->view->caret, c.caret);
    ASSERT_EQ(window->SetTextW(u"VAVA", 0), 1);
    EXPECT_EQ(window->view->caret, c.caretAfter);
    window->view->SetCaret(-1, 1);
    ASSERT_EQ(window->SetTextW(u"", 0), 1);
  }
}

// QVFONT_CLOSE: the window closes with its own font (or all fonts) and
// follows a font with a lower index that closes.
TEST_F(MetricsWindow, FollowsFontClose) {
  Open("b.vfb", "Beta");
  ASSERT_EQ(Fonts().Count(), 2);
  struct Case {
    const char* name;
    int32_t closed;     // index sent with QVFONT_CLOSE
    bool stays;
    int32_t indexAfter;
  };
  const Case cases[] = {
      {"its own font", 1, false, -1},
      {"all fonts", -1, false, -1},
      {"a font before it", 0, true, 0},
      {"a font after it", 2, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fonts().current = 1;
    FPREVIEW* window = NewMetricsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->font_index, 1);
    const HWND h = window->GetSafeHwnd();
    EXPECT_EQ(::SendMessage(h, QVFONT_CLOSE, WPARAM(c.closed), 0), c.stays ? 0 : 1);
    host_test::RunUntilIdle();
    EXPECT_EQ(::IsWindow(h) != 0, c.stays);
    if (c.stays) {
      EXPECT_EQ(window->font_index, c.indexAfter);
      window->DestroyWindow();
      host_test::RunUntilIdle();
    }
  }
}

// Closing the font through the main frame takes its metrics window along.
TEST_F(MetricsWindow, ClosesWithItsFont) {
  FPREVIEW* window = NewMetricsWindow();
  ASSERT_NE(window, nullptr);
  const HWND h = window->GetSafeHwnd();
  Frame().SendMessage(QVFONT_CLOSE, 0, 1);
  host_test::RunUntilIdle();
  EXPECT_EQ(Fonts().Count(), 0);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_TRUE(WindowsOf(QVKIND_METRICSWINDOW).empty());
}

// QVFONT_CHANGED of the window's font lays the text out again with the
// font's new widths; of another font, or a change that only moves a display
// line (0x8 alone), it leaves the layout.
TEST_F(MetricsWindow, FollowsFontChanged) {
  FONT* font = Fonts().GetFont(0);
  struct Case {
    const char* name;
    int32_t index;
    LPARAM changes;
    bool relaidOut;
  };
  const Case cases[] = {
      {"this font", 0, 0, true},
      {"all fonts", -1, 1, true},
      {"another font", 3, 0, false},
      {"a display line only", 0, 0x8, false},
      {"the font-wide 256", 0, 256, false},
  };
  FPREVIEW* window = NewMetricsWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->SetTextW(u"AV", 0), 1);
  GLYPH* a = font->GetGlyph(Glyph("A"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t shown = window->view->layout[0].advance;
    a->advance[0].x = int16_t(shown + 100);
    window->SendMessage(QVFONT_CHANGED, WPARAM(c.index), c.changes);
    host_test::RunUntilIdle();
    EXPECT_EQ(window->view->layout[0].advance, c.relaidOut ? shown + 100 : shown);
    a->advance[0].x = int16_t(shown);
    window->SendMessage(QVFONT_CHANGED, 0, 0);
  }
}

TEST_F(MetricsWindow, CommandNeedsAFont) {
  Frame().SendMessage(QVFONT_CLOSE, 0, 1);
  host_test::RunUntilIdle();
  ASSERT_EQ(Fonts().Count(), 0);
  EXPECT_EQ(NewMetricsWindow(), nullptr);
}

}  // namespace
