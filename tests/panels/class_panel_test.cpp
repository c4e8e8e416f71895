// The glyph classes panel on a small font: the class list by kind and
// filter, loading a class, editing one class (names cleaned and kept
// unique, add, remove, flags), reordering by a row drag, drops of cells and
// of class glyphs as message sequences, and the class set commands (files
// read whole before anything changes, reset, clean up, select, mark).
#include "panels/class_panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <tuple>
#include <fstream>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/modal_script.h"
#include "platform/host/system_metrics.h"
#include "platform/host/virtual_keys.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "ui/class_glyphs_dlg.h"
#include "ui/font_select_dlg.h"
#include "ui/msg_dialogs.h"
#include "views/glyph/frame_profile.h"
#include "platform/core/profile.h"
#include "tests/files/native/rich_font.h"

namespace {

using host_test::RunUntilIdle;

// The main window as the panel sees it: font 0 is the test's font; what
// the panel tells it is logged.
class MainWindow : public CWnd {
 public:
  FONT* font = nullptr;
  FONT* other = nullptr;  // font 1 when set
  std::vector<std::pair<UINT, WPARAM>> changed;  // QVFONT_CHANGED (font, flags)
  std::vector<LPARAM> selected;                   // QVFRAME_SETSTATE 15 values
  int32_t updates = 0;
  std::vector<UINT> commands;  // WM_COMMAND ids

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    switch (m) {
      case QVFONT_GETCURRENTINDEX: return 0;
      case QVFONT_GET:
        return w == 0 ? reinterpret_cast<LRESULT>(font) : w == 1 ? reinterpret_cast<LRESULT>(other) : 0;
      case QVFRAME_QUERY:
        if (w == 7 && other != nullptr) return 2;  // the open fonts
        return CWnd::WindowProc(m, w, l);
      case QVFONT_CHANGED: changed.push_back({UINT(w), WPARAM(l)}); return 0;
      case QVFRAME_SETSTATE:
        if (w == 15) selected.push_back(l);
        return 0;
      case QVGLYPH_UPDATE: ++updates; return 0;
      case WM_COMMAND: commands.push_back(UINT(LOWORD(w))); return 0;
      default: return CWnd::WindowProc(m, w, l);
    }
  }
  // The commands the class list's context menu offers are the main
  // window's to enable.
  void OnUpdatePanels(CCmdUI* ui) { ui->Enable(TRUE); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainWindow, CWnd)
  ON_UPDATE_COMMAND_UI_RANGE(33202, 33607, MainWindow::OnUpdatePanels)
END_MESSAGE_MAP()

class ClassPanel : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ResetKeyState();
    RemoveClassAnswer() = 0;
    host_test::CreateShown(main, RECT{0, 0, 700, 500});
    SetMainWindow(main.GetSafeHwnd());
    main.font = &font;
    for (const char* name : {"A", "B", "C", "Agrave", "a", "b"}) font.NewGlyph(name);
    AddClass("_A: A' Agrave");
    AddClass(".B: B' C");
    AddClass("smcp: a b");
    AddClass("_C: C'");
    ASSERT_TRUE(panel.Create(CClassDlg::kTemplate, &main));
    panel.MoveWindow(0, 0, 680, 420);
    panel.ShowWindow(SW_SHOW);
    RunUntilIdle();
    panel.SetFont(&font, 1, 1);
    RunUntilIdle();
    main.changed.clear();
    font.modified = 0;
    font.kerning_modified = 0;
  }
  void TearDown() override {
    panel.DestroyWindow();
    SetMainWindow(nullptr);
    ClearModalRequests();
    ResetKeyState();
    HostTest::TearDown();
  }
  void AddClass(const char* text) {
    char* copy = StrDup(text);
    font.classes.Append(&copy, 1);
  }
  std::vector<std::string> Classes() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < font.classes.count; ++i) out.push_back(font.classes.data[i] ? font.classes.data[i] : "");
    return out;
  }
  std::string Rows() {
    std::string out;
    CRearrangeDelListCtrl& list = panel.ClassList();
    for (int32_t row = 0; row < list.GetItemCount(); ++row)
      out += list.GetItemText(row, 0) + "=" + std::to_string(list.GetItemData(row)) + " ";
    return out;
  }
  std::string Glyphs() {
    std::string out;
    CCollectListCtrl& list = panel.GlyphList();
    for (int32_t row = 0; row < list.GetItemCount(); ++row)
      out += list.GetItemText(row, 0) + (RowIsKey(list.GetItemData(row)) ? "'" : "") + " ";
    return out;
  }
  void Notify(WPARAM code, LPARAM argument = 0) { panel.SendMessage(QVFRAME_NOTIFY, code, argument); }
  void Select(int32_t row) {
    panel.ClassList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    RunUntilIdle();
  }
  // Row positions for a drag of the class list (the row moves above the row
  // 10 pixels under the release).
  POINT Above(int32_t row) {
    RECT r;
    panel.ClassList().GetItemRect(row, &r, LVIR_BOUNDS);
    return POINT{r.left + 20, (r.top + r.bottom) / 2 - 10};
  }

  MainWindow main;
  FONT font;
  CClassDlg panel;
};

TEST_F(ClassPanel, FilterShowsTheClassesOfEachKind) {
  struct Case {
    int32_t filter;
    const char* rows;
  } cases[] = {{0, "_A=0 .B=1 smcp=2 _C=3 "}, {1, "_A=0 _C=3 "}, {2, ".B=1 "}, {3, "smcp=2 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    panel.SetFilter(c.filter);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(panel.CurrentRow(), 0);
  }
}

TEST_F(ClassPanel, SelectingARowLoadsItsGlyphsAndCount) {
  struct Case {
    int32_t row;
    const char* glyphs;
    const char* count;
  } cases[] = {{0, "A' Agrave ", "2 glyphs in this kerning class"},
               {1, "B' C ", "2 glyphs in this metrics class"},
               {2, "a b ", "2 glyphs in this class"},  // no key glyph in an OpenType class
               {3, "C' ", "1 glyphs in this kerning class"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Select(c.row);
    EXPECT_EQ(panel.CurrentRow(), c.row);
    EXPECT_EQ(Glyphs(), c.glyphs);
    EXPECT_EQ(panel.CountText(), c.count);
    EXPECT_EQ(panel.ClassText(), font.classes.data[c.row]);
    EXPECT_EQ(std::string(font.current_class), ClassNamePart(font.classes.data[c.row]));
  }
  // The class named current in the font is the one shown next time.
  panel.SetFont(&font, 1, 1);
  EXPECT_EQ(panel.CurrentRow(), 3);
}

TEST_F(ClassPanel, AcceptCleansTheNameKeepsMembersAndKeepsNamesUnique) {
  struct Case {
    int32_t row;
    std::string typed;
    std::string stored;
  } cases[] = {
      {2, "my class\xE9: a  b", "my_class_: a  b"},  // name cleaned, members as typed
      {2, "x+y=z: a", "x_y_z: a"},
      {1, "_A: B' C", "_A1: B' C"},  // another class has that name
      {0, "_A: A'", "_A: A'"},       // its own name is no clash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Select(c.row);
    panel.SetClassText(c.typed);
    panel.SendMessage(WM_COMMAND, CClassDlg::kAcceptButton, 0);
    EXPECT_EQ(Classes()[size_t(c.row)], c.stored);
    EXPECT_EQ(panel.ClassList().GetItemText(c.row, 0), ClassNamePart(c.stored.c_str()));
    EXPECT_EQ(font.kerning_modified, 1);
    ASSERT_FALSE(main.changed.empty());
    EXPECT_EQ(main.changed.back(), (std::pair<UINT, WPARAM>{0, 32}));
  }
  EXPECT_EQ(Classes().size(), 4u);
}

TEST_F(ClassPanel, NewClassesGetFreeNames) {
  struct Case {
    UINT command;
    bool shift;
    const char* name;
  } cases[] = {{ID_NEW_METRICS_CLASS, false, ".mtrx5"},
               {ID_NEW_KERNING_CLASS, false, "_kern6"},
               {ID_NEW_OPENTYPE_CLASS, false, "class7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(Classes().back(), std::string(c.name) + ": ");
    EXPECT_EQ(panel.ClassText(), std::string(c.name) + ": ");
    EXPECT_EQ(panel.CurrentRow(), font.classes.count - 1);
  }
  // A name taken already is passed over: with eight classes "_kern9" is
  // the next number, and a class of that name moves it to "_kern10".
  AddClass("_kern9: A");
  panel.SetFont(&font, 1, 1);
  panel.AddClass(-1, '_');
  EXPECT_EQ(Classes().back(), "_kern10: ");
  // Shift with a named glyph: "_" and its name, numbered when taken.
  SetKeyState(VK_SHIFT, true);
  panel.AddClass(0, 0);
  EXPECT_EQ(Classes().back(), "_A1: ");
  SetKeyState(VK_SHIFT, false);
  // Flags are kept per class: one record each.
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  EXPECT_EQ(k.count, font.classes.count);
}

TEST_F(ClassPanel, RemovingAsksAndTakesTheFlagsAlong) {
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  k.data[3].left = 1;  // _C
  font.SetClassFlags(k);
  panel.SetFont(&font, 1, 1);
  Select(0);
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDCANCEL);
  panel.SendMessage(WM_COMMAND, CClassDlg::kRemoveButton, 0);
  EXPECT_EQ(Classes().size(), 4u);
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK);
  panel.SendMessage(WM_COMMAND, CClassDlg::kRemoveButton, 0);
  EXPECT_EQ(Classes(), (std::vector<std::string>{".B: B' C", "smcp: a b", "_C: C'"}));
  EXPECT_EQ(Rows(), ".B=0 smcp=1 _C=2 ");
  EXPECT_EQ(panel.ClassText(), ".B: B' C");
  font.GetClassFlags(&k);
  ASSERT_EQ(k.count, 3);
  EXPECT_EQ(k.data[2].left, 1);
  // An empty text removes the class too; "Do not ask" is remembered.
  ClearModalRequests();
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "1"}});
  panel.SetClassText("");
  panel.ApplyClassText(true);
  EXPECT_EQ(Classes().size(), 2u);
  const size_t asked = GetModalRequests().size();
  panel.RemoveClass();
  EXPECT_EQ(Classes().size(), RemoveClassAnswer() ? 1u : 2u);
  if (RemoveClassAnswer()) EXPECT_EQ(GetModalRequests().size(), asked);
}

TEST_F(ClassPanel, DraggingARowReordersTheClassesWithTheirFlags) {
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  k.data[0].right = 1;  // _A
  font.SetClassFlags(k);
  panel.SetFont(&font, 1, 1);
  const std::vector<const char*> before{font.classes.data[0], font.classes.data[1], font.classes.data[2],
                                        font.classes.data[3]};
  CRearrangeDelListCtrl& list = panel.ClassList();
  // _A dropped on _C: .B smcp _A _C.
  list.BeginRowDrag(0, Above(0));
  list.RowDragMove(Above(3));
  list.RowDragEnd(Above(3));
  EXPECT_EQ(Classes(), (std::vector<std::string>{".B: B' C", "smcp: a b", "_A: A' Agrave", "_C: C'"}));
  // The same texts, moved, none copied or freed.
  EXPECT_EQ(font.classes.data[2], before[0]);
  EXPECT_EQ(Rows(), ".B=0 smcp=1 _A=2 _C=3 ");
  EXPECT_EQ(panel.CurrentRow(), 2);
  EXPECT_EQ(panel.ClassText(), "_A: A' Agrave");
  font.GetClassFlags(&k);
  EXPECT_EQ(k.data[2].right, 1);
  EXPECT_EQ(k.data[0].right, 0);

  // Under a filter the font's order stays and the rows come back.
  panel.SetFilter(1);
  ASSERT_EQ(Rows(), "_A=2 _C=3 ");
  const std::vector<std::string> kept = Classes();
  list.BeginRowDrag(1, Above(1));
  list.RowDragMove(Above(0));
  list.RowDragEnd(Above(0));
  EXPECT_EQ(Classes(), kept);
  EXPECT_EQ(Rows(), "_A=2 _C=3 ");
}

TEST_F(ClassPanel, MetricsFlagsNeverAllThreeSet) {
  struct Case {
    std::vector<int32_t> toggles;  // 0 left, 1 width, 2 right
    int32_t lsb, width, rsb;
  } cases[] = {{{0, 1}, 1, 1, 0}, {{0, 1, 2}, 0, 1, 1}, {{2, 1, 0}, 1, 1, 0}, {{0, 0}, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggles.size());
    EXARRAY<CLASS_METRICS_FLAGS> clear;
    font.GetClassMetricsFlags(&clear);
    for (int32_t i = 0; i < clear.count; ++i) clear.data[i].lsb = clear.data[i].rsb = clear.data[i].width = 0;
    font.SetClassMetricsFlags(clear);
    panel.SetFont(&font, 1, 1);
    for (int32_t flag : c.toggles) panel.ToggleFlag(1, flag);
    EXARRAY<CLASS_METRICS_FLAGS> m;
    font.GetClassMetricsFlags(&m);
    EXPECT_EQ(m.data[1].lsb, c.lsb);
    EXPECT_EQ(m.data[1].width, c.width);
    EXPECT_EQ(m.data[1].rsb, c.rsb);
  }
  // The boxes' places, back from the column's right edge.
  EXPECT_EQ(CRearrangeDelListCtrl::FlagAt(kClassMetrics, 200 - 57 + 5, 200), 0);
  EXPECT_EQ(CRearrangeDelListCtrl::FlagAt(kClassMetrics, 200 - 34 + 5, 200), 1);
  EXPECT_EQ(CRearrangeDelListCtrl::FlagAt(kClassKerning, 200 - 11 + 5, 200), 2);
  EXPECT_EQ(CRearrangeDelListCtrl::FlagAt(kClassKerning, 200 - 34, 200), -1);  // on the edge
  EXPECT_EQ(CRearrangeDelListCtrl::FlagAt(kClassOpenType, 200 - 11 + 5, 200), -1);
}

TEST_F(ClassPanel, CellDropsAppendReplaceOrMakeAClass) {
  struct Case {
    int vk;  // held key, 0 none
    std::vector<int32_t> glyphs;
    std::vector<std::string> classes;
  } cases[] = {
      {0, {1, 2}, {"_A: A' Agrave B C", ".B: B' C", "smcp: a b", "_C: C'"}},
      {VK_CONTROL, {2}, {"_A: C'", ".B: B' C", "smcp: a b", "_C: C'"}},
      {VK_MENU, {4, 5}, {"_A: A' Agrave", ".B: B' C", "smcp: a b", "_C: C'", "class5: a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    for (int32_t i = 0; i < font.classes.count; ++i) StrFree(&font.classes.data[i]);
    font.classes.RemoveAll();
    for (const char* t : {"_A: A' Agrave", ".B: B' C", "smcp: a b", "_C: C'"}) AddClass(t);
    font.current_class[0] = 0;
    panel.SetFont(&font, 1, 1);
    if (c.vk) SetKeyState(c.vk, true);
    Notify(kNotifyDropBegins, c.glyphs.front());
    for (int32_t g : c.glyphs) Notify(kNotifyAddGlyph, g);
    Notify(kNotifyDropEnded);
    if (c.vk) SetKeyState(c.vk, false);
    EXPECT_EQ(Classes(), c.classes);
  }
  // A font without classes: the drop makes its first class.
  for (int32_t i = 0; i < font.classes.count; ++i) StrFree(&font.classes.data[i]);
  font.classes.RemoveAll();
  panel.SetFont(&font, 1, 1);
  Notify(kNotifyDropBegins, 0);
  Notify(kNotifyAddGlyph, 0);
  Notify(kNotifyDropEnded);
  EXPECT_EQ(Classes(), (std::vector<std::string>{"class1: A"}));
}

TEST_F(ClassPanel, GlyphIndexesAboveSixteenBitsStayWhole) {
  FONT big;
  // Only the two members are glyphs; the other places stay empty.
  for (int32_t i = 0; i < 65540; ++i) {
    GLYPH* g = nullptr;
    if (i == 3 || i == 65539) {
      g = new GLYPH(1);
      g->SetName(("g" + std::to_string(i)).c_str(), 0);
    }
    big.glyphs->Append(&g, 1);
  }
  char* text = StrDup("_big: g65539' g3");
  big.classes.Append(&text, 1);
  main.font = &big;
  panel.SetFont(&big, 1, 1);
  CCollectListCtrl& list = panel.GlyphList();
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.RowGlyphAt(0), 65539);
  EXPECT_TRUE(RowIsKey(list.GetItemData(0)));
  EXPECT_EQ(list.RowGlyphAt(1), 3);
  EXPECT_FALSE(RowIsKey(list.GetItemData(1)));
  // Rebuilt from the rows, the text names the same glyphs.
  panel.RebuildClassText();
  EXPECT_EQ(panel.ClassText(), "_big: g65539' g3");
  panel.SetFont(nullptr, 1, 1);
  main.font = &font;
}

// Glyph rows dragged from one class onto another move there: the class
// they came from loses them, and the rows selected in the target stay.
TEST_F(ClassPanel, ClassGlyphDropMovesFromTheSourceClass) {
  CCollectListCtrl& list = panel.GlyphList();
  Select(1);  // .B: B' C
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);  // C
  list.drag_font = panel.FontIndex();
  list.drag_class = 1;
  list.BeginDrag(POINT{10, 10});
  // Its own class shown: the list refuses its own rows.
  EXPECT_EQ(list.SendMessage(QVDRAG_QUERY, DRAGKIND_CLASSGLYPHS, DragSourceParam(list.GetSafeHwnd())), 0);
  Select(0);  // _A: A' Agrave, with Agrave selected
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.SendMessage(QVDRAG_QUERY, DRAGKIND_CLASSGLYPHS, DragSourceParam(list.GetSafeHwnd())),
            QVDRAG_ACCEPT);
  list.DragMove(POINT{12, 12});
  list.EndDrag(POINT{12, 12}, false);
  EXPECT_EQ(Classes()[0], "_A: A' Agrave C");
  EXPECT_EQ(Classes()[1], ".B: B'");
  EXPECT_FALSE(list.IsDragging());
}

TEST_F(ClassPanel, KeysApplyTheTextAndStepThroughClasses) {
  Select(2);
  // Enter in the text field applies it.
  CWnd* text = panel.GetDlgItem(CClassDlg::kText);
  ASSERT_NE(text, nullptr);
  text->SetFocus();
  panel.SetClassText("smcp: b");
  MSG key{};
  key.hwnd = text->GetSafeHwnd();
  key.message = WM_KEYDOWN;
  key.wParam = VK_RETURN;
  EXPECT_TRUE(panel.PreTranslateMessage(&key));
  EXPECT_EQ(Classes()[2], "smcp: b");
  // Ctrl+Page Down applies, then moves on; Ctrl+Page Up at row 0 stays.
  panel.SetClassText("smcp: a");
  SetKeyState(VK_CONTROL, true);
  key.wParam = VK_NEXT;
  EXPECT_TRUE(panel.PreTranslateMessage(&key));
  EXPECT_EQ(Classes()[2], "smcp: a");
  EXPECT_EQ(panel.CurrentRow(), 3);
  EXPECT_EQ(panel.ClassText(), "_C: C'");
  Select(0);
  key.wParam = VK_PRIOR;
  EXPECT_FALSE(panel.PreTranslateMessage(&key));
  EXPECT_EQ(panel.CurrentRow(), 0);
  SetKeyState(VK_CONTROL, false);
  // Backspace and Delete in the glyph list both remove the selected rows.
  struct Case {
    UINT key;
    const char* left;
  } cases[] = {{VK_BACK, "_A: A'"}, {VK_DELETE, "_A: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CCollectListCtrl& list = panel.GlyphList();
    list.SetItemState(list.GetItemCount() - 1, LVIS_SELECTED, LVIS_SELECTED);
    list.SendMessage(WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(Classes()[0], c.left);
  }
}

TEST_F(ClassPanel, GlyphRowsShowUnicodeValuesAndSortByColumn) {
  font.GetGlyph(2)->AddUnicode(0x43);   // C
  font.GetGlyph(3)->AddUnicode(0xC0);   // Agrave
  font.GetGlyph(3)->AddUnicode(0x1E00);
  AddClass("ot: Agrave A C");
  panel.SetFont(&font, 1, 1);
  Select(4);
  EXPECT_EQ(panel.GlyphList().GetItemText(0, 1), "00C0 1E00");
  EXPECT_EQ(panel.GlyphList().GetItemText(1, 1), "xxxx");
  struct Case {
    int32_t column;
    const char* text;
  } cases[] = {{1, "ot: C Agrave A"}, {0, "ot: A Agrave C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    panel.GlyphList().ClickColumn(c.column);
    RunUntilIdle();
    EXPECT_EQ(panel.ClassText(), c.text);
  }
}

// Whether a picture shows ink: a pixel darker than the frame and the grey.
bool Inked(const QImage& picture) {
  for (int32_t y = 1; y + 1 < picture.height(); ++y)
    for (int32_t x = 1; x + 1 < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) < 100) return true;
  return false;
}

// Each member row shows its glyph's picture, rendered once per glyph (a
// glyph listed twice shares it); the picture lists hold no more than the
// rows shown need from one filling to the next; a changed glyph is
// pictured anew.
TEST_F(ClassPanel, GlyphRowsShowPicturesRenderedOncePerGlyph) {
  GLYPH* a = font.GetGlyph(0);
  for (auto [type, x, y] : {std::tuple{nMOVE, 50, 0}, {nLINE, 450, 0}, {nLINE, 450, 650}, {nLINE, 50, 650}})
    a->AddNode(rich_font::Node(1, type, x, y).Node());
  AddClass("ot: A Agrave A B");
  panel.SetFont(&font, 1, 1);
  Select(4);
  CCollectListCtrl& list = panel.GlyphList();
  ASSERT_EQ(list.GetItemCount(), 4);
  std::vector<int32_t> pictures;
  for (int32_t row = 0; row < 4; ++row) pictures.push_back(list.RowPicture(row));
  EXPECT_GT(pictures[0], 0);
  EXPECT_EQ(pictures[2], pictures[0]);
  EXPECT_GT(pictures[1], 0);
  EXPECT_NE(pictures[1], pictures[0]);
  EXPECT_NE(pictures[3], pictures[1]);
  for (CImageList* images : {&list.SmallPictures(), &list.LargePictures()}) {
    EXPECT_TRUE(Inked(images->GetImage(pictures[0])));
    EXPECT_FALSE(Inked(images->GetImage(pictures[1])));  // Agrave has no outline
    EXPECT_EQ(images->GetImage(0).pixel(5, 5), qRgb(240, 240, 240));
  }
  // Another class and back: the lists do not grow.
  const int32_t held = list.SmallPictures().GetImageCount();
  Select(0);
  Select(4);
  EXPECT_EQ(list.SmallPictures().GetImageCount(), held);
  EXPECT_EQ(list.LargePictures().GetImageCount(), held);
  EXPECT_TRUE(Inked(list.SmallPictures().GetImage(list.RowPicture(0))));
  // A's outline moved out of sight of the picture's middle: drawn anew.
  const QImage before = list.LargePictures().GetImage(list.RowPicture(0));
  for (int32_t n = 0; n < a->nodeCount; ++n) a->GetNode(n)->Points()[0].x = int16_t(a->GetNode(n)->Points()[0].x / 10);
  list.UpdateGlyph(&font, 0);
  EXPECT_NE(list.LargePictures().GetImage(list.RowPicture(0)), before);
  // Members asked without pictures show the blank one.
  list.AddGlyph(&font, 2, 0, 1);
  EXPECT_EQ(list.RowPicture(list.GetItemCount() - 1), 0);
}

// A font window's cells dropped on the glyph list: the selected cells
// between the first and the last that show a glyph, in cell order.
class CellSource : public CWnd {
 public:
  std::vector<int32_t> selected;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == QVWINDOW_GETFONT) return 0;
    if (m == QVDRAG_INFO) {
      if (w == DRAGINFO_FIRST) return selected.empty() ? -1 : selected.front();
      if (w == DRAGINFO_LAST) return selected.empty() ? -1 : selected.back();
      if (w == DRAGINFO_ISSELECTED) return std::find(selected.begin(), selected.end(), int32_t(l)) != selected.end();
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

TEST_F(ClassPanel, DroppedCellsJoinTheClassInCellOrder) {
  font.mode = 4;
  font.MapIndexCells();
  CellSource source;
  host_test::CreateShown(source, RECT{700, 0, 760, 60});
  CCollectListCtrl& list = panel.GlyphList();
  const LPARAM from = DragSourceParam(source.GetSafeHwnd());
  EXPECT_EQ(list.SendMessage(QVDRAG_QUERY, DRAGKIND_CELLS, from), QVDRAG_ACCEPT);
  EXPECT_EQ(list.SendMessage(QVDRAG_QUERY, DRAGKIND_GLYPH, from), 0);
  // Cells 4 and 5 selected, and a cell past the last glyph (no glyph: skipped).
  source.selected = {4, 5, 40};
  Select(3);  // _C: C'
  list.SendMessage(QVDRAG_END, 0, from);
  list.SendMessage(QVDRAG_DROP, DRAGKIND_CELLS, 0);
  EXPECT_EQ(Classes()[3], "_C: C' a b");
  // Without a QVDRAG_END first nothing is taken.
  list.SendMessage(QVDRAG_DROP, DRAGKIND_CELLS, 0);
  EXPECT_EQ(Classes()[3], "_C: C' a b");
  source.DestroyWindow();
}

class ClassFiles : public ClassPanel {
 protected:
  std::string Write(const char* name, const std::string& text) {
    const std::string path = folder.Path() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  test_files::TempFolder folder;
};

TEST_F(ClassFiles, BadFilesLeaveTheClassesAndNameFileAndLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* line;
  } cases[] = {
      {"nocolon.qvc", "just some words\r\nand more\r\n", "line 1"},
      {"keyword.qvc", "%%QUORVIN CLASSES\r\n%%CLASS _x\r\n%%GLYPHS A\r\n%%NOSUCH\r\n", "line 4"},
      {"cut.qvc", "%%QUORVIN CLASSES\r\n%%CLASS _x\r\n%%GLYPHS A B\r\n", "line 3"},
  };
  const std::vector<std::string> before = Classes();
  for (bool append : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (append ? " appended" : " replacing"));
      ClearModalRequests();
      host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, append ? "1" : "0"}});
      host_test::AnswerNextModal(IDOK);
      EXPECT_FALSE(panel.OpenClassFile(Write(c.name, c.text)));
      EXPECT_EQ(Classes(), before);
      EXPECT_EQ(font.modified, 0);
      const std::vector<ModalRequest>& asked = GetModalRequests();
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_NE(asked[1].text.find(c.name), std::string::npos) << asked[1].text;
      EXPECT_NE(asked[1].text.find(c.line), std::string::npos) << asked[1].text;
    }
  }
}

TEST_F(ClassFiles, OpenReplacesOrAppendsAndSaveWritesWhatOpenReads) {
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  k.data[0].left = 1;
  font.SetClassFlags(k);
  const std::string saved = folder.Path() + "all.qvc";
  ASSERT_TRUE(panel.SaveClasses(saved));
  const std::string list = Write("list.txt", "_new: A B\r\n");
  // Cancel: nothing changes.
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDCANCEL);
  EXPECT_FALSE(panel.OpenClassFile(list));
  EXPECT_EQ(Classes().size(), 4u);
  // Appended: the file's class beside the others.
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "1"}});
  EXPECT_TRUE(panel.OpenClassFile(list));
  EXPECT_EQ(Classes().size(), 5u);
  EXPECT_EQ(Classes().back(), "_new: A B");
  EXPECT_EQ(main.changed.back(), (std::pair<UINT, WPARAM>{0, 32}));
  EXPECT_EQ(font.kerning_modified, 1);
  // Replacing: only the file's classes.
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "0"}});
  EXPECT_TRUE(panel.OpenClassFile(list));
  EXPECT_EQ(Classes(), (std::vector<std::string>{"_new: A B"}));
  // The saved file brings every class back with its flags.
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "0"}});
  EXPECT_TRUE(panel.OpenClassFile(saved));
  EXPECT_EQ(Classes(), (std::vector<std::string>{"_A: A' Agrave", ".B: B' C", "smcp: a b", "_C: C'"}));
  font.GetClassFlags(&k);
  EXPECT_EQ(k.data[0].left, 1);
  // A save that cannot be made is told.
  ClearModalRequests();
  host_test::AnswerNextModal(IDOK);
  EXPECT_FALSE(panel.SaveClasses(folder.Path() + "no/such/folder/x.qvc"));
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_NE(GetModalRequests()[0].text.find("x.qvc"), std::string::npos) << GetModalRequests()[0].text;
}

// Missing members: "Create" makes the glyphs and every window refreshes
// (flags 2); "Remove from Class" drops them from the classes read.
TEST_F(ClassFiles, MissingMembersAreCreatedOrDropped) {
  struct Case {
    int32_t button;
    const char* text;
    bool created;
    WPARAM flags;
  } cases[] = {{6, "_z: A", false, 32}, {1, "_z: A Zeta", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string path =
        Write("missing.qvc", "%%QUORVIN CLASSES\r\n%%CLASS _z\r\n%%GLYPHS A Zeta\r\n%%END\r\n");
    host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "1"}});
    host_test::AnswerDialog(CMissingClassGlyphsDlg::kTemplate, c.button);
    EXPECT_TRUE(panel.OpenClassFile(path));
    EXPECT_EQ(Classes().back(), c.text);
    EXPECT_EQ(font.GetGlyphByName("Zeta") != nullptr, c.created);
    EXPECT_EQ(main.changed.back(), (std::pair<UINT, WPARAM>{0, c.flags}));
  }
}

TEST_F(ClassFiles, ResetCleanUpSelectAndMark) {
  EXARRAY<CLASS_METRICS_FLAGS> m;
  font.GetClassMetricsFlags(&m);
  m.data[1].width = 1;
  font.SetClassMetricsFlags(m);
  panel.SetFont(&font, 1, 1);
  // Clean up with every member present: no question about glyphs, the
  // classes and flags kept; sorted when asked.
  ClearModalRequests();
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "1"}});
  panel.CleanUpClasses();
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(Classes(), (std::vector<std::string>{".B: B' C", "_A: A' Agrave", "_C: C'", "smcp: a b"}));
  font.GetClassMetricsFlags(&m);
  EXPECT_EQ(m.data[0].width, 1);
  // Select: the font window's selection cleared, then each member; with
  // Shift nothing is cleared.
  Select(0);
  main.selected.clear();
  panel.SendMessage(WM_COMMAND, ID_CLASS_SELECT, 0);
  EXPECT_EQ(main.selected, (std::vector<LPARAM>{0x1FFFF, 1, 2}));
  main.selected.clear();
  SetKeyState(VK_SHIFT, true);
  panel.SendMessage(WM_COMMAND, ID_CLASSES_SELECT_ALL, 0);
  SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(main.selected, (std::vector<LPARAM>{1, 2, 0, 3, 2, 4, 5}));
  // Mark: the class's glyphs get 245.
  font.GetGlyph(5)->mark = 7;
  panel.SendMessage(WM_COMMAND, ID_CLASS_MARK, 0);
  EXPECT_EQ(font.GetGlyph(1)->mark, 245);
  EXPECT_EQ(font.GetGlyph(2)->mark, 245);
  EXPECT_EQ(font.GetGlyph(5)->mark, 7);
  EXPECT_EQ(main.updates, 1);
  // Reset of the kerning classes keeps the others with their flags.
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "1"}});
  panel.ResetClasses();
  EXPECT_EQ(Classes(), (std::vector<std::string>{".B: B' C", "smcp: a b"}));
  font.GetClassMetricsFlags(&m);
  EXPECT_EQ(m.data[0].width, 1);
  host_test::AnswerDialog(IDD_MSG_ONE_OPTION, IDOK, {{IDC_MSG_OPTION1, "0"}});
  panel.ResetClasses();
  EXPECT_TRUE(Classes().empty());
  EXPECT_EQ(Rows(), "");
}

// The class list's width outlives the panel: kept in the profile when the
// panel goes (or the workspace is saved), given back to a new panel once it
// is laid out; without a kept width the list keeps its own.
TEST_F(ClassPanel, ListWidthIsKeptInTheProfile) {
  test_files::TempFolder folder;
  Profile profile(folder.Path());
  SetGlyphWindowProfile(&profile, "Werkal 5");
  panel.RestoreListWidth();
  RunUntilIdle();
  const int32_t own = panel.ListWidth();
  ASSERT_GT(own, 0);
  ASSERT_NE(own, 180);
  EXPECT_EQ(GetGeneralInt("ClassListWidth", -1), -1);
  panel.SetListWidth(180);
  panel.SaveListWidth();
  EXPECT_EQ(GetGeneralInt("ClassListWidth", -1), 180);
  panel.SetListWidth(240);
  panel.RestoreListWidth();
  EXPECT_EQ(panel.ListWidth(), 180);
  {
    CClassDlg another(&main);
    ASSERT_TRUE(another.Create(CClassDlg::kTemplate, &main));
    another.MoveWindow(0, 0, 680, 420);
    another.ShowWindow(SW_SHOW);
    RunUntilIdle();
    EXPECT_EQ(another.ListWidth(), 180);
    another.SetListWidth(210);
    RunUntilIdle();
    another.DestroyWindow();
  }
  EXPECT_EQ(GetGeneralInt("ClassListWidth", -1), 210);
  SetGlyphWindowProfile(nullptr, std::string());
}

// The class list and the glyph column share the width through a bar, the
// glyph list and the text field their column: a width set (as a workspace
// does) moves the column along, keeps 50 pixels for each side, and the
// "Control" column is as wide as the boxes each filter shows.
TEST_F(ClassPanel, SplitPanesAndColumnWidths) {
  auto rectOf = [](CWnd& w) {
    RECT r{0, 0, 0, 0};
    w.GetWindowRect(&r);
    return r;
  };
  CWnd* text = panel.GetDlgItem(CClassDlg::kText);
  ASSERT_NE(text, nullptr);
  const int32_t total = panel.ListWidth() + int32_t(rectOf(panel.GlyphList()).right - rectOf(panel.GlyphList()).left);
  ASSERT_GT(panel.ListWidth(), 0);
  panel.SetListWidth(200);
  RunUntilIdle();
  EXPECT_EQ(panel.ListWidth(), 200);
  const RECT list = rectOf(panel.ClassList()), glyphs = rectOf(panel.GlyphList()), field = rectOf(*text);
  EXPECT_EQ(list.right - list.left, 200);
  EXPECT_GE(glyphs.left, list.right);
  EXPECT_EQ(field.left, glyphs.left);
  EXPECT_GE(field.top, glyphs.bottom);
  for (int32_t wanted : {10, 100000}) {
    panel.SetListWidth(wanted);
    EXPECT_GE(panel.ListWidth(), 50) << wanted;
    EXPECT_LE(panel.ListWidth(), total - 50) << wanted;
  }
  panel.SetListWidth(240);
  struct Case {
    int32_t filter;
    int32_t control;
  } cases[] = {{0, 68}, {1, 36}, {2, 68}, {3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    panel.SetFilter(c.filter);
    RECT client{0, 0, 0, 0};
    panel.ClassList().GetClientRect(&client);
    // The last column also fills what is left of the row.
    EXPECT_GE(panel.ClassList().GetColumnWidth(1), c.control);
    EXPECT_EQ(panel.ClassList().GetColumnWidth(0),
              std::max<int32_t>(60, client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 4 - c.control));
  }
}

// The view commands: "List" shows the names, "Large Icons" the large
// pictures, "Details" the table of every column; the glyphs stay.
TEST_F(ClassPanel, ViewCommandsSetTheGlyphListsView) {
  Select(0);
  struct Case {
    UINT command;
    uint32_t view;
  } cases[] = {{ID_CLASS_VIEW_ICON, LV_VIEW_LIST}, {ID_CLASS_VIEW_BIG, LV_VIEW_ICON}, {ID_CLASS_VIEW_LIST, LV_VIEW_DETAILS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    panel.SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(panel.GlyphList().GetView(), c.view);
    EXPECT_EQ(panel.view_command, c.command);
    EXPECT_EQ(panel.GlyphList().GetItemCount(), 2);
    EXPECT_EQ(panel.GlyphList().GetItemText(1, 0), "Agrave");
  }
}

// The class list's context menu hands the assistance panels and the
// OpenType panel to the main window; nothing chosen sends nothing.
TEST_F(ClassPanel, ClassListContextMenuGoesToTheMainWindow) {
  for (UINT chosen : {0u, 33607u, 33589u, 33202u}) {
    SCOPED_TRACE(chosen);
    main.commands.clear();
    ClearModalRequests();
    host_test::AnswerNextModal(int32_t(chosen));
    panel.ClassList().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    RunUntilIdle();
    ASSERT_EQ(GetModalRequests().size(), 1u);
    EXPECT_EQ(GetModalRequests()[0].kind, "popupmenu");
    EXPECT_EQ(main.commands, chosen == 0 ? std::vector<UINT>{} : std::vector<UINT>{chosen});
  }
}

// Copy Classes from a Font: the kinds checked in the dialog replace the
// font's classes of those kinds by the other font's; the others stay. The
// kinds are remembered for the next time; Cancel, and a dialog with no
// kind checked, change nothing.
TEST_F(ClassPanel, CopyClassesFromAnotherFont) {
  FONT source;
  for (const char* name : {"A", "B", "a"}) source.NewGlyph(name);
  for (const char* text : {"_X: A'", ".Y: B'", "liga: a"}) {
    char* copy = StrDup(text);
    source.classes.Append(&copy, 1);
  }
  StrAssign(&source.info.font_name, "Source");
  main.other = &source;
  CClassDlg::copy_kinds[0] = 1;
  CClassDlg::copy_kinds[1] = 0;
  CClassDlg::copy_kinds[2] = 0;
  const std::vector<std::string> before = Classes();

  host_test::AnswerDialog(CFontSelectDlg::kClassTemplate, IDCANCEL);
  panel.SendMessage(WM_COMMAND, ID_CLASSES_COPY, 0);
  EXPECT_EQ(Classes(), before);
  host_test::AnswerDialog(CFontSelectDlg::kClassTemplate, IDOK, {{CFontSelectDlg::kSwitch1, "0"}});
  panel.SendMessage(WM_COMMAND, ID_CLASSES_COPY, 0);
  EXPECT_EQ(Classes(), before);
  EXPECT_EQ(font.modified, 0);

  // OpenType (kept checked from before) and kerning.
  CClassDlg::copy_kinds[0] = 1;
  host_test::AnswerDialog(CFontSelectDlg::kClassTemplate, IDOK, {{CFontSelectDlg::kSwitch2, "1"}});
  panel.SendMessage(WM_COMMAND, ID_CLASSES_COPY, 0);
  RunUntilIdle();
  EXPECT_EQ(Classes(), (std::vector<std::string>{".B: B' C", "_X: A'", "liga: a"}));
  EXPECT_EQ(CClassDlg::copy_kinds[0], 1);
  EXPECT_EQ(CClassDlg::copy_kinds[1], 1);
  EXPECT_EQ(CClassDlg::copy_kinds[2], 0);
  EXPECT_EQ(font.modified, 1);
  EXPECT_EQ(font.kerning_modified, 1);
  EXPECT_EQ(panel.ClassList().GetItemCount(), 3);
  // The source is untouched.
  EXPECT_EQ(source.classes.count, 3);
  main.other = nullptr;
}

TEST_F(ClassPanel, PanelPicture) {
  // A kerning class's left box and a metrics class's width box ticked.
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  k.data[0].left = 1;
  font.SetClassFlags(k);
  EXARRAY<CLASS_METRICS_FLAGS> m;
  font.GetClassMetricsFlags(&m);
  m.data[1].width = 1;
  font.SetClassMetricsFlags(m);
  panel.SetFont(&font, 1, 1);
  Select(0);
  RunUntilIdle();
  const QImage picture = host_test::GrabWindow(panel.GetSafeHwnd());
  EXPECT_TRUE(host_test::MatchesGoldenImage(picture, std::string(QUORVIN_TEST_DATA) + "/class_panel.png"));
}

}  // namespace
