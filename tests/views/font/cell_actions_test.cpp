// The mouse on the font window's cells: opening glyphs, glyphs for empty
// cells, notes, the context menu; the window's answers to glyph changes
// and its width commands.
#include <gtest/gtest.h>

#include <QtCore/Qt>

#include <memory>
#include <string>

#include "render/empty_cell_glyph.h"
#include "ui/note_dlg.h"
#include "tests/views/font/frame_fixture.h"

namespace font_frame_test {
namespace {

class CellActions : public FontFrameTest {
 protected:
  void SetUp() override {
    FontFrameTest::SetUp();
    GlobalOptions().ChartShowNotes = 1;
    GlobalOptions().ChartDoubleClick = 1;
    frame = Open(AddFont(LatinFont()));
    chart = frame->GetChart();
    font = frame->GetFont();
  }
  void DoubleClick(POINT at, WPARAM keys = 0) {
    ::SendMessage(H(chart), WM_LBUTTONDBLCLK, keys, MAKELPARAM(at.x, at.y));
    host_test::RunUntilIdle();
  }
  // The middle of a cell's note marker.
  POINT Marker(int32_t cell) {
    const RECT m = chart->NoteMarkerRect(cell);
    return POINT{(m.left + m.right) / 2, (m.top + m.bottom) / 2};
  }
  FCHART* frame = nullptr;
  CFontChart* chart = nullptr;
  FONT* font = nullptr;
};

TEST_F(CellActions, DoubleClickOpensTheGlyphInTheWindowItShouldUse) {
  const struct {
    int32_t option;
    WPARAM keys;
    UINT expected;  // 0: nothing
  } cases[] = {
      {1, 0, QVGLYPH_EDIT},
      {1, MK_CONTROL, QVGLYPH_EDITNEW},
      {3, 0, QVGLYPH_EDITNEW},  // bit 2: always a new window
      {0, 0, 0},
  };
  for (const auto& c : cases) {
    GlobalOptions().ChartDoubleClick = c.option;
    main.sent.clear();
    DoubleClick(At(chart, 1), c.keys);
    const size_t edits = main.Of(QVGLYPH_EDIT).size(), fresh = main.Of(QVGLYPH_EDITNEW).size();
    EXPECT_EQ(c.expected == QVGLYPH_EDIT ? 1u : 0u, edits) << c.option << " " << c.keys;
    EXPECT_EQ(c.expected == QVGLYPH_EDITNEW ? 1u : 0u, fresh) << c.option << " " << c.keys;
    for (const Sent& s : main.sent)
      if (s.message == QVGLYPH_EDIT || s.message == QVGLYPH_EDITNEW) {
        EXPECT_EQ(1u, s.wparam);                  // the glyph
        EXPECT_EQ(frame->font_index, s.lparam);  // of this window's font
      }
  }
}

TEST_F(CellActions, EnterOpensTheCurrentCell) {
  ::SendMessage(H(frame), QVCHART_SETCELL, 3, 0);
  ::SetFocus(H(chart));
  main.sent.clear();
  host_test::KeyDown(H(chart), Qt::Key_Return);
  host_test::RunUntilIdle();
  ASSERT_EQ(1u, main.Of(QVGLYPH_EDIT).size());
  EXPECT_EQ(3u, main.Of(QVGLYPH_EDIT)[0].wparam);
}

TEST_F(CellActions, AnEmptyCellGetsAGlyphAndNoWindow) {
  frame->SetCodepagesMode();
  for (int32_t k = 0; k < frame->codepage_count; ++k)
    if (std::string(GetCodePage(frame->codepage_list[k])->name).find("1252") != std::string::npos)
      frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(k), 0);
  ASSERT_EQ(0x44u, font->CellToCode(0x44));
  ASSERT_LT(font->CellToGlyph(0x44), 0);
  main.sent.clear();
  DoubleClick(At(chart, 0x44));
  EXPECT_TRUE(main.Of(QVGLYPH_EDIT).empty());
  EXPECT_TRUE(main.Of(QVGLYPH_EDITNEW).empty());
  ASSERT_EQ(6, font->GlyphCount());
  EXPECT_EQ(5, font->CellToGlyph(0x44));
  EXPECT_EQ(500, font->GetGlyph(5)->advance[0].x);
  ASSERT_FALSE(main.Of(QVGLYPH_UPDATE).empty());
  EXPECT_EQ(5u, main.Of(QVGLYPH_UPDATE)[0].wparam);
  EXPECT_FALSE(main.Of(QVGLYPHS_SELCHANGED).empty());
}

TEST_F(CellActions, GlyphsForEmptyCellsFollowTheOptions) {
  auto paged = LatinFont();
  FONT* f = paged.get();
  const int32_t* table = GetCodePageTable(0, 0);
  ASSERT_NE(nullptr, table);
  f->MapUnicodeCells(0, 255, table + 1);
  LOGFONT logfont{};
  // With the template picture asked for and drawn from an installed font.
  GlobalOptions().ChartStyle |= 2;
  GlobalOptions().ChartApplyTemplate = 1;
  GlobalOptions().ChartUseTemplate = 0;
  int32_t cell = -1;
  for (int32_t c = 0x61; c < 0x7B && cell < 0; ++c)
    if (f->CellToGlyph(c) < 0 && f->CellToCode(c) == uint32_t(c)) cell = c;
  ASSERT_GE(cell, 0);
  const int32_t drawn = CreateGlyphFromSystemFont(f, cell, 0, logfont);
  ASSERT_GE(drawn, 0);
  EXPECT_TRUE(f->GetGlyph(drawn)->image.IsPresent());
  EXPECT_GT(f->GetGlyph(drawn)->imageRect.right, f->GetGlyph(drawn)->imageRect.left);
  // The drawn character stands on the baseline: the rectangle's top is its
  // lowest y (below the baseline), its bottom the highest.
  EXPECT_LT(f->GetGlyph(drawn)->imageRect.top, 0);
  EXPECT_GT(f->GetGlyph(drawn)->imageRect.bottom, 0);
  // Without the template option: no picture, half an em wide.
  GlobalOptions().ChartApplyTemplate = 0;
  const int32_t plain = CreateGlyphFromSystemFont(f, cell + 1, 0, logfont);
  ASSERT_GE(plain, 0);
  EXPECT_FALSE(f->GetGlyph(plain)->image.IsPresent());
  EXPECT_EQ(500, f->GetGlyph(plain)->advance[0].x);
  // Flag 4 refuses a code-page cell without a code and leaves the font alone.
  int32_t codeless = -1;
  for (int32_t c = 0; c < 256 && codeless < 0; ++c)
    if (f->CellToGlyph(c) < 0 && (f->CellToCode(c) == 0xFFFF || f->CellToCode(c) >= 0xFFFF0000u)) codeless = c;
  if (codeless >= 0) {
    const int32_t count = f->GlyphCount();
    EXPECT_EQ(-1, CreateGlyphFromSystemFont(f, codeless, kEmptyCellNeedsCode, logfont));
    EXPECT_EQ(count, f->GlyphCount());
  }
  EXPECT_EQ(-1, CreateGlyphFromSystemFont(nullptr, 0, 0, logfont));
}

TEST_F(CellActions, NoteMarkersShowAndEditNotes) {
  font->GetGlyph(1)->SetNote("first");
  host_test::RunUntilIdle();
  EXPECT_EQ(1, chart->NoteFromPoint(Marker(1)));
  EXPECT_EQ(-1, chart->NoteFromPoint(Marker(2)));  // no note there
  // A double click on the marker edits the note.
  host_test::AnswerDialog(kNoteDialogTemplate, IDOK, {{ID_NOTE_EDIT, "second"}});
  main.sent.clear();
  DoubleClick(Marker(1));
  EXPECT_STREQ("second", font->GetGlyph(1)->note);
  ASSERT_EQ(1u, main.Of(QVGLYPH_SAVEUNDO).size());
  EXPECT_EQ(1u, main.Of(QVGLYPH_SAVEUNDO)[0].wparam);
  EXPECT_EQ(1u, main.Of(QVGLYPH_UPDATE).size());
  EXPECT_TRUE(main.Of(QVGLYPH_EDIT).empty());
  // The right button only shows it: whatever the window answers, nothing changes.
  host_test::AnswerDialog(kNoteDialogTemplate, IDOK, {{ID_NOTE_EDIT, "third"}});
  main.sent.clear();
  ::SendMessage(H(chart), WM_RBUTTONDOWN, 0, MAKELPARAM(Marker(1).x, Marker(1).y));
  host_test::RunUntilIdle();
  EXPECT_STREQ("second", font->GetGlyph(1)->note);
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  // With the note marks off the corner is an ordinary part of the cell.
  GlobalOptions().ChartShowNotes = 0;
  EXPECT_EQ(-1, chart->NoteFromPoint(Marker(1)));
  DoubleClick(Marker(1));
  ASSERT_EQ(1u, main.Of(QVGLYPH_EDIT).size());
  EXPECT_EQ(1u, main.Of(QVGLYPH_EDIT)[0].wparam);
}

TEST_F(CellActions, NoteWindowsOpenAtTheMarkerOrAtAFarPointer) {
  RECT r;
  chart->GetCellRect(1, &r);
  POINT corner{r.right - 1, r.top + 11 + (chart->show_captions ? chart->caption_height : 0)};
  chart->ClientToScreen(&corner);
  const struct {
    int32_t dx, dy;
    bool atPointer;
  } cases[] = {{0, 0, false}, {30, -30, false}, {31, 0, true}, {0, -31, true}, {-40, 45, true}};
  for (const auto& c : cases) {
    const POINT pointer{corner.x + c.dx, corner.y + c.dy};
    const POINT at = chart->NoteAnchor(1, pointer);
    const POINT want = c.atPointer ? pointer : corner;
    EXPECT_EQ(want.x, at.x) << c.dx << "," << c.dy;
    EXPECT_EQ(want.y, at.y) << c.dx << "," << c.dy;
  }
}

TEST_F(CellActions, NoteWindowsStayOnTheScreen) {
  const RECT screen{0, 0, 1024, 768};
  const struct {
    POINT at;
    POINT placed;
  } cases[] = {
      {{100, 100}, {100, 100}},
      {{1000, 100}, {824, 100}},  // near the right edge: all 200 pixels shown
      {{100, 700}, {100, 568}},
      {{1000, 700}, {824, 568}},
      {{-50, -20}, {0, 0}},
  };
  for (const auto& c : cases) {
    const POINT p = PlaceNoteWindow(c.at, screen);
    EXPECT_EQ(c.placed.x, p.x) << c.at.x << "," << c.at.y;
    EXPECT_EQ(c.placed.y, p.y) << c.at.x << "," << c.at.y;
  }
}

TEST_F(CellActions, TheContextMenuListsTheCurrentGlyphsClasses) {
  char* texts[2] = {StrDup("_A_kern: A' B"), StrDup(".A_width: A' C")};
  font->classes.Append(texts, 2);
  const int32_t members[2] = {0, 1};
  font->GetGlyph(0)->classes.Append(members, 2);
  auto keyGlyph = [] {
    CMenu* menu = FontContextMenu() != nullptr ? FontContextMenu()->GetSubMenu(0) : nullptr;
    for (int32_t i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i)
      if (menu->GetMenuString(UINT(i), MF_BYPOSITION) == "Key Glyph") return menu->GetSubMenu(i);
    return static_cast<CMenu*>(nullptr);
  };
  // Nothing selected: no menu at all (an unanswered menu would fail the test).
  chart->ClearSelection();
  ::SendMessage(H(chart), WM_RBUTTONDOWN, 0, MAKELPARAM(At(chart, 2).x, At(chart, 2).y));
  ::SendMessage(H(chart), WM_CONTEXTMENU, 0, 0);
  host_test::RunUntilIdle();
  // Nor while the mouse is captured.
  chart->SelectOnly(0);
  ::SetCapture(H(chart));
  ::SendMessage(H(chart), WM_CONTEXTMENU, 0, 0);
  ::SendMessage(H(chart), WM_RBUTTONDOWN, 0, MAKELPARAM(At(chart, 2).x, At(chart, 2).y));
  ::ReleaseCapture();
  host_test::RunUntilIdle();
  // On A: a "Key Glyph" sub-menu of its two classes, right after "More".
  ::SendMessage(H(frame), QVCHART_SETCELL, 0, 0);
  host_test::AnswerNextModal(0);
  ::SendMessage(H(chart), WM_RBUTTONDOWN, 0, MAKELPARAM(At(chart, 2).x, At(chart, 2).y));
  host_test::RunUntilIdle();
  EXPECT_EQ(0, chart->current_cell);  // the press moves nothing
  EXPECT_EQ(1, chart->GetSelectedCount());
  CMenu* classes = keyGlyph();
  ASSERT_NE(nullptr, classes);
  CMenu* top = FontContextMenu()->GetSubMenu(0);
  for (int32_t i = 0; i + 1 < top->GetMenuItemCount(); ++i)
    if (top->GetMenuString(UINT(i), MF_BYPOSITION) == "&More")
      EXPECT_EQ("Key Glyph", top->GetMenuString(UINT(i + 1), MF_BYPOSITION));
  ASSERT_EQ(2, classes->GetMenuItemCount());
  EXPECT_EQ("_A_kern", classes->GetMenuString(0, MF_BYPOSITION));
  EXPECT_EQ(ID_FONT_KEY_CLASS_FIRST + 1, classes->GetMenuItemID(1));
  // On B, in no class: the sub-menu of the last showing is gone.
  ::SendMessage(H(frame), QVCHART_SETCELL, 1, 0);
  host_test::AnswerNextModal(0);
  ::SendMessage(H(chart), WM_RBUTTONDOWN, 0, MAKELPARAM(At(chart, 1).x, At(chart, 1).y));
  host_test::RunUntilIdle();
  EXPECT_EQ(nullptr, keyGlyph());
  // A class chosen from the menu goes to the main frame.
  main.sent.clear();
  frame->SendMessage(WM_COMMAND, ID_FONT_KEY_CLASS_FIRST + 1, 0);
  ASSERT_EQ(1u, main.Of(QVFRAME_SETSTATE).size());
  EXPECT_EQ(22u, main.Of(QVFRAME_SETSTATE)[0].wparam);
  EXPECT_EQ(1, main.Of(QVFRAME_SETSTATE)[0].lparam);
}

// ---- Glyph changes elsewhere and the width commands ----

// A window of another kind that shows a font, with its view.
class OtherWindow : public CWnd {
 public:
  FONT* shown = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVWINDOW_GETFONT) return wparam != 0 ? reinterpret_cast<LRESULT>(shown) : 0;
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

void GiveCellImage(GLYPH* glyph) {
  glyph->cellBitmap = std::make_unique<uint8_t[]>(8);
  glyph->cellBitmapSize = 8;
}

TEST_F(CellActions, AChangedGlyphRedrawsItsUsersOnly) {
  for (int32_t g = 0; g < 3; ++g) GiveCellImage(font->GetGlyph(g));
  // C uses A as a component: both are drawn again, B is not.
  ::SendMessage(H(frame), QVGLYPH_UPDATE, 0, reinterpret_cast<LPARAM>(font));
  EXPECT_EQ(nullptr, font->GetGlyph(0)->cellBitmap);
  EXPECT_NE(nullptr, font->GetGlyph(1)->cellBitmap);
  EXPECT_EQ(nullptr, font->GetGlyph(2)->cellBitmap);
  // An update for another font changes nothing.
  GiveCellImage(font->GetGlyph(0));
  auto otherFont = LatinFont("Other");
  ::SendMessage(H(frame), QVGLYPH_UPDATE, 0, reinterpret_cast<LPARAM>(otherFont.get()));
  EXPECT_NE(nullptr, font->GetGlyph(0)->cellBitmap);
  // A change in a view of another font, or in this window itself, changes nothing;
  // one in a view of this font redraws.
  OtherWindow owner;
  CWnd view;
  host_test::CreateShown(owner, RECT{0, 0, 100, 100});
  host_test::CreateShown(view, RECT{0, 0, 50, 50}, &owner, 1, WS_CHILD | WS_VISIBLE);
  owner.shown = otherFont.get();
  ::SendMessage(H(frame), QVGLYPH_CHANGED, 0, reinterpret_cast<LPARAM>(&view));
  ::SendMessage(H(frame), QVGLYPH_CHANGED, 0, reinterpret_cast<LPARAM>(chart));
  EXPECT_NE(nullptr, font->GetGlyph(0)->cellBitmap);
  owner.shown = font;
  ::SendMessage(H(frame), QVGLYPH_CHANGED, 0, reinterpret_cast<LPARAM>(&view));
  EXPECT_EQ(nullptr, font->GetGlyph(0)->cellBitmap);
  // -1: every glyph.
  GiveCellImage(font->GetGlyph(1));
  ::SendMessage(H(frame), QVGLYPH_UPDATE, WPARAM(-1), reinterpret_cast<LPARAM>(font));
  EXPECT_EQ(nullptr, font->GetGlyph(1)->cellBitmap);
  view.DestroyWindow();
  owner.DestroyWindow();
}

TEST_F(CellActions, WidthInCellsFitsTheMainWindow) {
  frame->MDIRestore();
  RECT area{0, 0, 0, 0};
  frame->GetParent()->GetClientRect(&area);
  const int32_t width = area.right - area.left;
  const struct {
    int32_t cellsAcross;  // cells of the main window's client area
    int32_t fitted;
  } cases[] = {{10, 8}, {40, 32}, {5, 8}};
  for (const auto& c : cases) {
    chart->cell_width = width / c.cellsAcross;
    frame->FitWidth();
    host_test::RunUntilIdle();
    RECT client{0, 0, 0, 0};
    chart->GetClientRect(&client);
    EXPECT_EQ(c.fitted * chart->cell_width, client.right - client.left) << c.cellsAcross;
  }
  // FontWidth32 is offered only when 32 cells are narrower than the area.
  CCmdUI ui;
  ui.m_nID = ID_FONT_WIDTH32;
  chart->cell_width = width / 32;
  ASSERT_TRUE(ui.DoUpdate(frame, 0));
  EXPECT_TRUE(ui.m_enabled);
  chart->cell_width = width / 32 + 1;
  ui.m_enabled = true;
  ASSERT_TRUE(ui.DoUpdate(frame, 0));
  EXPECT_FALSE(ui.m_enabled);
  // The window moves left when it would pass the area's right edge, not past 0.
  chart->cell_width = 10;
  frame->MoveWindow(width - 50, 0, 200, 200, 1);
  frame->SendMessage(WM_COMMAND, ID_FONT_WIDTH16, 0);
  RECT placed{0, 0, 0, 0};
  frame->GetWindowRect(&placed);
  POINT corner{placed.left, placed.top};
  frame->GetParent()->ScreenToClient(&corner);
  EXPECT_EQ(width, corner.x + (placed.right - placed.left));
}

TEST_F(CellActions, ClosingAsksTheMainFrameFirst) {
  const HWND h = H(frame);
  frame->SendMessage(WM_CLOSE);
  host_test::RunUntilIdle();
  ASSERT_EQ(1u, main.Of(QVFONT_CLOSE).size());
  EXPECT_EQ(0u, main.Of(QVFONT_CLOSE)[0].wparam);
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
}  // namespace font_frame_test
