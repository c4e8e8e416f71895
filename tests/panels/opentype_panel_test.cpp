// The OpenType features panel on a small font: the list follows the
// font's feature texts, edits are stored at once (a typed tag renames the
// item), features are added, removed and reordered, the prefix is stored
// and an emptied layout goes, files are read and written, and the search
// and find commands move through the features.
#include "panels/opentype_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/layout/ot_data.h"
#include "panels/feature_code.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/modal_script.h"
#include "tests/support/temp_files.h"
#include "views/font/drag_wnd.h"
#include "tests/support_host/host_harness.h"

namespace {

using host_test::RunUntilIdle;
using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// The main window as the panel sees it: glyph names answer their index;
// what the panel asks of it is logged.
class MainWindow : public CWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> told;
  FONT* font = nullptr;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    switch (m) {
      case QVFONT_GET: return w == 0 ? reinterpret_cast<LRESULT>(font) : 0;
      case QVFRAME_QUERY:
        if (w == 1004) return std::strcmp(reinterpret_cast<const char*>(l), "b") == 0 ? 7 : -1;
        return 0;
      case QVWINDOW_SETGLYPH:
      case QVFRAME_SETSTATE:
      case QVOUTPUT_WRITE: told.push_back({m, w}); return 0;
      default: return CWnd::WindowProc(m, w, l);
    }
  }
};

constexpr char kLiga[] = "feature liga {\n  sub f i by fi;\n} liga;";
constexpr char kSmcp[] = "feature smcp {\n  sub @lower by @smcp;\n} smcp;";
constexpr char kKern[] = "feature kern {\n  pos a b -20;\n} kern;";

class OpenTypePanel : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host_test::CreateShown(main, RECT{0, 0, 700, 500});
    main.font = &font;
    SetMainWindow(main.GetSafeHwnd());
    font.layout = new OT_DATA;
    for (auto [tag, text] : {std::pair{"liga", kLiga}, {"smcp", kSmcp}, {"kern", kKern}}) {
      auto* info = new OT_FEATURE_INFO(tag, text);
      font.layout->feature_texts.Append(&info, 1);
    }
    font.layout->prefix_text = StrDup("@lower = [a b];\n@smcp = [a.sc b.sc];");
    ASSERT_TRUE(panel.Create(COpenTypeDlg::kTemplate, &main));
    panel.MoveWindow(0, 0, 680, 420);
    panel.ShowWindow(SW_SHOW);
    RunUntilIdle();
    panel.SetFont(&font, 1);
    RunUntilIdle();
    font.modified = 0;
  }
  void TearDown() override {
    panel.DestroyWindow();
    SetMainWindow(nullptr);
    ClearModalAnswers();
    ClearModalRequests();
    HostTest::TearDown();
  }
  // The items as "tag=feature text index".
  std::string Items() {
    std::string out;
    CRearrangeListCtrl& list = panel.FeatureList();
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
      out += list.GetItemText(i, 0) + "=" + std::to_string(list.GetItemData(i)) + " ";
    return out;
  }
  // The layout's feature texts by tag, in their order.
  std::string Texts() {
    std::string out;
    if (font.layout == nullptr) return "none";
    for (int32_t i = 0; i < font.layout->feature_texts.count; ++i)
      out += std::string(font.layout->feature_texts.data[i]->tag, strnlen(font.layout->feature_texts.data[i]->tag, 4)) + " ";
    return out;
  }
  // A click on an item: it alone is selected.
  void Select(int32_t item) {
    panel.FeatureList().SetItemState(-1, 0, LVIS_SELECTED);
    panel.FeatureList().SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    RunUntilIdle();
  }
  // Types over the whole text of an editor, as the user would.
  void TypeInto(CMyRichEditCtrl& editor, const std::string& text) {
    editor.SetSel(0, -1);
    editor.ReplaceSel(text.c_str());
    RunUntilIdle();
  }

  MainWindow main;
  FONT font;
  COpenTypeDlg panel;
};

TEST_F(OpenTypePanel, ListsTheFeaturesAndLoadsTheCurrentOne) {
  EXPECT_EQ(Items(), "liga=0 smcp=1 kern=2 ");
  EXPECT_EQ(panel.CodeEditor().GetText(), kLiga);
  EXPECT_EQ(panel.PrefixEditor().GetText(), "@lower = [a b];\n@smcp = [a.sc b.sc];");
  Select(2);
  EXPECT_EQ(panel.CodeEditor().GetText(), kKern);
  EXPECT_STREQ(font.current_feature, "kern");
  // Binding the font again reselects the remembered feature; the same font
  // without force changes nothing.
  panel.SetFont(nullptr, 1);
  EXPECT_EQ(Items(), "");
  EXPECT_EQ(panel.CodeEditor().GetText(), "");
  panel.SetFont(&font, 1);
  EXPECT_EQ(panel.CurrentItem(), 2);
  EXPECT_EQ(panel.CodeEditor().GetText(), kKern);
  panel.CodeEditor().SetSel(5, 9);
  panel.SetFont(&font, 0);
  int32_t from = 0, to = 0;
  panel.CodeEditor().GetSel(&from, &to);
  EXPECT_EQ(from, 5);
  EXPECT_EQ(to, 9);
  EXPECT_EQ(font.modified, 0);
}

TEST_F(OpenTypePanel, TypingStoresTheCodeAndATagRenamesTheItem) {
  struct Case {
    const char* typed;
    const char* items;  // after typing
  } cases[] = {
      {"feature ss01 {\n  sub a by a.alt;\n} ss01;", "ss01=0 smcp=1 kern=2 "},
      {"feature ss012 {", "ss01=0 smcp=1 kern=2 "},  // five characters: the item keeps its text
      {"# no block at all", "ss01=0 smcp=1 kern=2 "},
  };
  for (const Case& c : cases) {
    TypeInto(panel.CodeEditor(), c.typed);
    EXPECT_EQ(Items(), c.items) << c.typed;
    EXPECT_STREQ(font.layout->feature_texts.data[0]->text, c.typed);
    EXPECT_EQ(font.modified, 1);
  }
  EXPECT_STREQ(font.current_feature, "ss01");
}

TEST_F(OpenTypePanel, AddInsertsAtTheCurrentItemAndReorderSyncs) {
  Select(2);
  panel.SendMessage(WM_COMMAND, COpenTypeDlg::kAddButton, 0);
  RunUntilIdle();
  EXPECT_EQ(Items(), "liga=0 smcp=1 xxxx=3 kern=2 ");
  EXPECT_EQ(Texts(), "liga smcp kern xxxx ");  // the texts keep their order
  EXPECT_EQ(panel.CurrentItem(), 2);
  EXPECT_EQ(panel.CodeEditor().GetText(), "feature xxxx {\n  sub by ;\n} xxxx;");
  EXPECT_STREQ(font.current_feature, "xxxx");
  // A row moved by the user makes both orders the same.
  panel.SendMessage(QVFRAME_NOTIFY, kNotifyRowMoved, 2);
  EXPECT_EQ(Items(), "liga=0 smcp=1 xxxx=2 kern=3 ");
  EXPECT_EQ(Texts(), "liga smcp xxxx kern ");
  // Adding with the first item current inserts at the top.
  Select(0);
  panel.AddFeature();
  EXPECT_EQ(Items(), "xxxx=4 liga=0 smcp=1 xxxx=2 kern=3 ");
}

TEST_F(OpenTypePanel, RemoveMakesTheNextOrLastItemCurrent) {
  Select(2);
  panel.RemoveFeature();
  EXPECT_EQ(Items(), "liga=0 smcp=1 ");
  EXPECT_EQ(panel.CurrentItem(), 1);
  EXPECT_EQ(panel.CodeEditor().GetText(), kSmcp);
  Select(0);
  panel.RemoveFeature();
  EXPECT_EQ(Items(), "smcp=0 ");
  EXPECT_EQ(Texts(), "smcp ");
  panel.RemoveFeature();
  EXPECT_EQ(Items(), "");
  EXPECT_EQ(panel.CodeEditor().GetText(), "");
  EXPECT_EQ(font.modified, 1);
  panel.RemoveFeature();  // nothing left to remove
  EXPECT_EQ(Texts(), "");
}

TEST_F(OpenTypePanel, EmptyingThePrefixOfAFontWithoutFeaturesDeletesItsLayout) {
  while (panel.FeatureList().GetItemCount() > 0) panel.RemoveFeature();
  ASSERT_NE(font.layout, nullptr);
  TypeInto(panel.PrefixEditor(), "");
  EXPECT_EQ(font.layout, nullptr);
  // The panel goes on without the deleted data: typing again makes new data.
  TypeInto(panel.PrefixEditor(), "languagesystem DFLT dflt;");
  ASSERT_NE(font.layout, nullptr);
  EXPECT_STREQ(font.layout->prefix_text, "languagesystem DFLT dflt;");
  panel.AddFeature();
  EXPECT_EQ(Items(), "xxxx=0 ");
  // With features left, an empty prefix only drops the prefix.
  TypeInto(panel.PrefixEditor(), "");
  ASSERT_NE(font.layout, nullptr);
  EXPECT_EQ(font.layout->prefix_text, nullptr);
}

TEST_F(OpenTypePanel, FeatureFilesAreReadAndWritten) {
  TempFolder dir;
  const std::string path = dir.Path() + "features.fea";
  ASSERT_TRUE(panel.SaveFeatures(path, false));
  const std::string written = ReadFile(path);
  EXPECT_EQ(written, std::string("@lower = [a b];\n@smcp = [a.sc b.sc];\r\n") + kLiga + "\r\n" + kSmcp + "\r\n" + kKern + "\r\n");
  // Reading replaces the layout after the user agrees; No, an empty file
  // and a missing file change nothing.
  WriteFile(dir.Path() + "other.fea", "languagesystem latn dflt;\nfeature c2sc {\n  sub A by a.sc;\n} c2sc;\n");
  WriteFile(dir.Path() + "empty.fea", "");
  PushModalAnswer({IDNO, {}, "messagebox"});
  EXPECT_FALSE(panel.OpenFeatureFile(dir.Path() + "other.fea"));
  EXPECT_FALSE(panel.OpenFeatureFile(dir.Path() + "empty.fea"));
  EXPECT_FALSE(panel.OpenFeatureFile(dir.Path() + "missing.fea"));
  EXPECT_EQ(Texts(), "liga smcp kern ");
  EXPECT_EQ(font.modified, 0);
  PushModalAnswer({IDYES, {}, "messagebox"});
  EXPECT_TRUE(panel.OpenFeatureFile(dir.Path() + "other.fea"));
  EXPECT_EQ(Texts(), "c2sc ");
  EXPECT_EQ(Items(), "c2sc=0 ");
  EXPECT_EQ(panel.PrefixEditor().GetText(), "languagesystem latn dflt;");
  EXPECT_EQ(font.modified, 1);
  // A dropped file is read the same way.
  PushModalAnswer({IDYES, {}, "messagebox"});
  panel.SendMessage(QVFRAME_NOTIFY, kNotifyFilesDropped, reinterpret_cast<LPARAM>(path.c_str()));
  EXPECT_EQ(Texts(), "liga smcp kern ");
}

TEST_F(OpenTypePanel, ResetAsksAndDeletesTheLayout) {
  PushModalAnswer({IDNO, {}, "messagebox"});
  panel.ResetFeatures();
  EXPECT_EQ(Texts(), "liga smcp kern ");
  PushModalAnswer({IDYES, {}, "messagebox"});
  panel.ResetFeatures();
  EXPECT_EQ(font.layout, nullptr);
  EXPECT_EQ(Items(), "");
  EXPECT_EQ(panel.PrefixEditor().GetText(), "");
  EXPECT_EQ(font.modified, 1);
}

TEST_F(OpenTypePanel, FindNextGoesOnInTheOtherFeatures) {
  int32_t found = -1;
  // Only in "kern": the list moves there and the match is selected.
  EXPECT_TRUE(panel.CodeEditor().FindNextElsewhere("-20", 0, &found));
  EXPECT_EQ(panel.CurrentItem(), 2);
  EXPECT_EQ(panel.CodeEditor().GetText(), kKern);
  EXPECT_EQ(found, int32_t(std::string(kKern).find("-20")));
  int32_t from = 0, to = 0;
  panel.CodeEditor().GetSel(&from, &to);
  EXPECT_EQ(to - from, 3);
  // Upwards from "kern" the next is "smcp"; the current feature itself is
  // never searched again.
  EXPECT_TRUE(panel.CodeEditor().FindNextElsewhere("FEATURE", kFindUp, &found));
  EXPECT_EQ(panel.CurrentItem(), 1);
  EXPECT_FALSE(panel.CodeEditor().FindNextElsewhere("@SMCP", kFindMatchCase, &found));
  EXPECT_FALSE(panel.CodeEditor().FindNextElsewhere("@smcp", kFindMatchCase, &found));  // only in itself
  EXPECT_TRUE(panel.CodeEditor().FindNextElsewhere("f", kFindWholeWord, &found));
  EXPECT_EQ(panel.CurrentItem(), 0);  // "f" stands alone only in "liga"
  // The prefix editor never searches elsewhere.
  EXPECT_FALSE(panel.PrefixEditor().FindNextElsewhere("kern", 0, &found));
}

TEST_F(OpenTypePanel, FindGlyphOrClassAtTheCursor) {
  Select(1);
  CMyRichEditCtrl& code = panel.CodeEditor();
  const std::string text = code.GetText();
  // A class reference in the code: its definition is selected in the prefix.
  const auto at = int32_t(text.find("@smcp"));
  code.SetSel(at + 2, at + 2);
  panel.LocateGlyphOrClass(code);
  int32_t from = 0, to = 0;
  panel.PrefixEditor().GetSel(&from, &to);
  EXPECT_EQ(from, int32_t(panel.PrefixEditor().GetText().find("@smcp")));
  EXPECT_EQ(to, from + 5);
  // A keyword in capitals does nothing; a glyph name asks the main window.
  code.SetSel(1, 1);
  panel.LocateGlyphOrClass(code);
  EXPECT_TRUE(main.told.empty());
  TypeInto(code, "feature smcp {\n  SUB b by b.sc;\n} smcp;");
  code.SetSel(18, 18);  // in "SUB"
  panel.LocateGlyphOrClass(code);
  EXPECT_TRUE(main.told.empty());
  code.SetSel(21, 21);  // on "b"
  panel.LocateGlyphOrClass(code);
  ASSERT_EQ(main.told.size(), 1u);
  EXPECT_EQ(main.told[0], (std::pair<UINT, WPARAM>{QVWINDOW_SETGLYPH, 7}));
  code.GetSel(&from, &to);
  EXPECT_EQ(from, 21);
  EXPECT_EQ(to, 22);
}

TEST_F(OpenTypePanel, ImportClassesWritesThePrefix) {
  for (const char* text : {"lower: a b", "figures: one two"}) {
    char* copy = StrDup(text);
    font.classes.Append(&copy, 1);
  }
  panel.SendMessage(WM_COMMAND, ID_OT_IMPORT_CLASSES, 0);
  EXPECT_EQ(panel.PrefixEditor().GetText(), "@lower = [a b];\n@figures = [one two];\n");
  EXPECT_STREQ(font.layout->prefix_text, "@lower = [a b];\n@figures = [one two];");  // kept without the last line end
  EXPECT_EQ(font.modified, 1);
}

// The panel's commands enabled by what the bound font holds.
TEST_F(OpenTypePanel, CommandsEnabledByTheFontsLayout) {
  FONT bare;
  FONT withClasses;
  char* definition = StrDup("lower: a b");
  withClasses.classes.Append(&definition, 1);
  const auto enabled = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&panel, 1);
    return ui.m_enabled;
  };
  struct Case {
    const char* state;
    FONT* font;
    bool reset, open, import, rename, find;
  } cases[] = {
      {"no font", nullptr, false, false, false, false, false},
      {"a font without layout", &bare, false, true, false, false, false},
      {"a font with classes", &withClasses, false, true, true, false, false},
      {"a font with features", &font, true, true, false, true, false},
  };
  for (const Case& c : cases) {
    panel.SetFont(c.font, 1);
    EXPECT_EQ(enabled(ID_OT_RESET), c.reset) << c.state;
    EXPECT_EQ(enabled(ID_OT_SAVE), c.reset) << c.state;
    EXPECT_EQ(enabled(ID_OT_COMPILE), c.reset) << c.state;
    EXPECT_EQ(enabled(ID_OT_OPEN), c.open) << c.state;
    EXPECT_EQ(enabled(ID_OT_IMPORT_CLASSES), c.import) << c.state;
    EXPECT_EQ(enabled(ID_OT_RENAME), c.rename) << c.state;
    EXPECT_EQ(enabled(ID_OT_FIND), c.find) << c.state;
    EXPECT_TRUE(enabled(ID_OT_CLOSE)) << c.state;
  }
  // Find needs an editor that had the focus and holds text.
  panel.SetLastFocus(&panel.CodeEditor());
  EXPECT_TRUE(enabled(ID_OT_FIND));
  panel.SetFont(nullptr, 1);
  EXPECT_FALSE(enabled(ID_OT_FIND));
}

// A drag source of font 0: the dragged glyphs (a list) or the selected cells.
class DragSource : public CWnd {
 public:
  std::vector<int32_t> glyphs;
  std::vector<int32_t> cells;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == QVWINDOW_GETFONT) return 0;
    if (m != QVDRAG_INFO) return CWnd::WindowProc(m, w, l);
    switch (w) {
      case DRAGINFO_COUNT: return LRESULT(cells.empty() ? glyphs.size() : cells.size());
      case DRAGINFO_FIRST:
        if (!cells.empty()) return cells.front();
        return l >= 0 && size_t(l) < glyphs.size() ? glyphs[size_t(l)] : -1;
      case DRAGINFO_LAST: return cells.empty() ? -1 : cells.back();
      case DRAGINFO_ISSELECTED: return std::find(cells.begin(), cells.end(), int32_t(l)) != cells.end();
      default: return 0;
    }
  }
};

TEST_F(OpenTypePanel, DropsBecomeNamesAtTheCursor) {
  for (const char* name : {"a", "b", "c"}) font.NewGlyph(name);
  font.mode = 4;  // cells by glyph index
  font.MapIndexCells();
  char* definition = StrDup("lower: a b,c");
  font.classes.Append(&definition, 1);
  int32_t a = -1, b = -1, c = -1;
  font.FindGlyph("a", &a);
  font.FindGlyph("b", &b);
  font.FindGlyph("c", &c);
  ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
  const auto cellOf = [&](int32_t glyph) {
    for (int32_t cell = 0; cell < 0x10000; ++cell)
      if (font.CellToGlyph(cell) == glyph) return cell;
    return -1;
  };
  ASSERT_GE(cellOf(a), 0);
  DragSource source;
  host_test::CreateShown(source, RECT{0, 0, 50, 50}, &main);
  CMyRichEditCtrl& code = panel.CodeEditor();
  struct Case {
    const char* what;
    std::string text;
    int32_t caret;
    int32_t kind;
    std::vector<int32_t> glyphs, cells;
    LPARAM param;
    bool ctrl;
    std::string after;
  } cases[] = {
      {"one glyph before a semicolon", "sub x by ;", 9, DRAGKIND_CLASSGLYPHS, {b}, {}, 0, false, "sub x by b;"},
      {"one glyph at the line end", "sub ", 4, DRAGKIND_CLASSGLYPHS, {a}, {}, 0, false, "sub a "},
      {"three glyphs", "sub ", 4, DRAGKIND_CLASSGLYPHS, {a, b, c}, {}, 0, false, "sub [a b c]"},
      {"selected cells", "x", 0, DRAGKIND_CELLS, {}, {cellOf(a), cellOf(c)}, 0, false, "[a c]x"},
      {"a class", "sub ", 4, DRAGKIND_CLASS, {}, {}, 0, false, "sub @lower "},
      {"a class with Ctrl", "sub ", 4, DRAGKIND_CLASS, {}, {}, 0, true, "sub [a b c ]"},
      {"a class the font lacks", "sub ", 4, DRAGKIND_CLASS, {}, {}, 3, false, "sub "},
      {"the fixed text", "", 0, DRAGKIND_GLYPH, {}, {}, 0, false, "<testing text>"},
  };
  for (const Case& k : cases) {
    code.SetWindowText(k.text.c_str());
    code.SetSel(k.caret, k.caret);
    source.glyphs = k.glyphs;
    source.cells = k.cells;
    EXPECT_EQ(code.SendMessage(QVDRAG_QUERY, WPARAM(k.kind), 0), QVDRAG_ACCEPT) << k.what;
    code.SendMessage(QVDRAG_END, 0, reinterpret_cast<LPARAM>(source.GetSafeHwnd()));
    code.OnDrop(k.kind, k.param, k.ctrl);
    EXPECT_EQ(code.GetText(), k.after) << k.what;
  }
  // Without a source, or with no dragged glyph, nothing is inserted; other
  // kinds are refused.
  code.SetWindowText("x");
  code.OnDrop(DRAGKIND_GLYPH, 0, false);
  EXPECT_EQ(code.GetText(), "x");
  source.glyphs.clear();
  source.cells.clear();
  code.SendMessage(QVDRAG_END, 0, reinterpret_cast<LPARAM>(source.GetSafeHwnd()));
  code.OnDrop(DRAGKIND_CLASSGLYPHS, 0, false);
  EXPECT_EQ(code.GetText(), "x");
  code.OnDrop(DRAGKIND_GLYPH, 0, false);  // the source was kept for this drop
  EXPECT_EQ(code.GetText(), "<testing text>x");
  EXPECT_EQ(code.SendMessage(QVDRAG_QUERY, 1, 0), 0);
  source.DestroyWindow();
}

}  // namespace
