// Cells dropped on a font window, as the drag protocol's messages: moves
// within a font, copies from another font (empty source cells bring
// nothing, masters and units per em fitted, TrueType programs mapped onto
// the target's zones, components following their base glyphs or remapped
// to alike ones, an empty target taking the source's units per em) and the
// refusals.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/hinting/tth_interpreter.h"
#include "platform/core/keyboard.h"
#include "platform/host/host_window.h"
#include "platform/host/modal_script.h"
#include "ui/msg_dialogs.h"
#include "tests/views/font/frame_fixture.h"
#include "views/font/drag_wnd.h"

namespace font_frame_test {
namespace {

std::unique_ptr<FONT> Many(int32_t n, const char* prefix) {
  std::vector<GLYPH*> glyphs;
  for (int32_t i = 0; i < n; ++i) glyphs.push_back(Box((prefix + std::to_string(i)).c_str(), {}, 10, 0, 100 + i, 300));
  return MakeFont("Many", glyphs);
}

std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); i++) out.push_back(font.GetGlyph(i)->name);
  return out;
}

// Drops the source chart's selected cells on the target chart at a cell.
LRESULT Drop(FCHART* source, FCHART* target, int32_t at) {
  HWND from = source->GetChart()->GetSafeHwnd();
  HWND to = target->GetChart()->GetSafeHwnd();
  if (::SendMessage(to, QVDRAG_QUERY, DRAGKIND_CELLS, reinterpret_cast<LPARAM>(from)) != QVDRAG_ACCEPT) return -1;
  ::SendMessage(to, QVDRAG_END, 0, reinterpret_cast<LPARAM>(from));
  target->GetChart()->drop_first = at;
  return ::SendMessage(to, QVDRAG_DROP, DRAGKIND_CELLS, 0);
}

// Drops files from the desktop on the chart at a client point, as the
// desktop does.
void DropFiles(FCHART* frame, const std::vector<std::string>& paths, POINT at) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
  data.setUrls(urls);
  QWidget* widget = frame->GetChart()->GetHostWindow()->widget.data();
  QDragEnterEvent enter(QPoint(at.x, at.y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(at.x, at.y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &drop);
  host_test::RunUntilIdle();
}

TEST_F(FontFrameTest, FilesDroppedOnCellsOpenFontsAndLeaveTheCells) {
  FCHART* frame = Open(AddFont(Many(2, "g")));
  FONT* font = frame->GetFont();
  font->SetModified(0);
  std::vector<std::string> opened;
  main.onAnswer = [&](UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == QVFILE_OPEN) opened.push_back(std::to_string(wparam) + " " + reinterpret_cast<const char*>(lparam));
  };
  const std::string longPath = "/tmp/" + std::string(3000, 'f') + "/Long.otf";
  main.sent.clear();
  DropFiles(frame, {"/tmp/Sans.qvf", "/tmp/B.PNG", "/tmp/c.eps", "/tmp/d.Ai", longPath}, At(frame->GetChart(), 0));
  // Fonts open in turn, the long path whole; pictures and outlines take
  // no font; the drop is finished.
  EXPECT_EQ(opened, (std::vector<std::string>{"1 /tmp/Sans.qvf", "1 " + longPath}));
  EXPECT_TRUE(main.Of(WM_DROPFILES).empty());
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1"}));
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(PendingDropCount(), 0);

  // Below the cells the whole drop goes to the frame, which opens the files.
  RECT last;
  frame->GetChart()->GetCellRect(1, &last);
  RECT client;
  frame->GetChart()->GetClientRect(&client);
  const POINT below{last.left + 2, last.bottom + 2};
  ASSERT_LT(below.y, client.bottom);
  ASSERT_LT(frame->GetChart()->CellFromPoint(below.x, below.y), 0);
  opened.clear();
  main.sent.clear();
  DropFiles(frame, {"/tmp/Sans.qvf"}, below);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(main.Of(WM_DROPFILES).size(), 1u);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1"}));
  EXPECT_EQ(PendingDropCount(), 0);
}

TEST_F(FontFrameTest, CopiedCellsSkipEmptySourceCellsAndFollowTheirComponents) {
  // The source in names mode: A, B, C (placing A), and the empty slot D;
  // the target an empty font in names mode, the drop past its cells.
  FCHART* target = OpenInNamesMode();
  FCHART* source = Open(AddFont(LatinFont("Source")));
  source->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
  host_test::RunUntilIdle();
  CFontChart* chart = source->GetChart();
  chart->ClearSelection();
  for (int32_t c : {'A', 'B', 'C', 'D'}) chart->SetSelected(c, true);
  ASSERT_LT(source->GetFont()->CellToGlyph('D'), 0);
  main.sent.clear();
  EXPECT_EQ(Drop(source, target, 300), 0);
  FONT* font = target->GetFont();
  // Past the cells a glyph keeps its name unless the encoding has it; the
  // empty cell D brings nothing.
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"A.001", "B.001", "C.001"}));
  const GLYPH* composite = font->GetGlyph(2);
  ASSERT_NE(composite->components, nullptr);
  EXPECT_EQ(composite->components->data[0].glyphIndex, 0);
  EXPECT_EQ(main.Of(QVFONT_CHANGED).size(), 1u);
  EXPECT_EQ(font->modified, 1);
}

TEST_F(FontFrameTest, ACompositeCopiedWithoutItsBaseBecomesItsOutline) {
  FCHART* target = Open(AddFont(Many(1, "t")));
  FCHART* source = Open(AddFont(LatinFont("Source")));
  source->GetChart()->SelectOnly(2);  // C alone
  // Asked whether to copy the base glyph too: Decompose.
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);
  // Glyph-index mode: the block ends on the last cell at most, replacing.
  EXPECT_EQ(Drop(source, target, 1), 0);
  EXPECT_EQ(PendingModalAnswerCount(), 0);
  ASSERT_EQ(target->GetFont()->GlyphCount(), 1);
  const GLYPH* copied = target->GetFont()->GetGlyph(0);
  EXPECT_TRUE(copied->components == nullptr || copied->components->count == 0);
  EXPECT_GT(copied->nodeCount, 4);  // its own box and A's
}

TEST_F(FontFrameTest, ACompositeCopiedWithoutItsBaseCanBringItsBaseAlong) {
  FCHART* target = Open(AddFont(Many(1, "t")));
  FCHART* source = Open(AddFont(LatinFont("Source")));
  source->GetChart()->SelectOnly(2);  // C alone, whose component is A
  ClearModalRequests();
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);  // Copy
  EXPECT_EQ(Drop(source, target, 0), 0);
  ASSERT_EQ(GetModalRequests().size(), 1u);
  bool told = false;
  for (const auto& shown : GetModalRequests()[0].shown)
    told = told || shown.second.find("components were not selected") != std::string::npos;
  EXPECT_TRUE(told);
  // C replaced t0; A came along at the end, and C's component names it.
  FONT* font = target->GetFont();
  ASSERT_EQ(font->GlyphCount(), 2);
  const GLYPH* composite = font->GetGlyph(0);
  ASSERT_NE(composite->components, nullptr);
  ASSERT_EQ(composite->components->count, 1);
  EXPECT_EQ(composite->components->data[0].glyphIndex, 1);
  const GLYPH* base = font->GetGlyph(1);
  EXPECT_EQ(base->nodeCount, source->GetFont()->GetGlyph(0)->nodeCount);
  EXPECT_EQ(base->GetNode(1)->Points()[0].x, source->GetFont()->GetGlyph(0)->GetNode(1)->Points()[0].x);
}

// What the one dialog of the drop showed in a control ("" when it showed
// none or more than one dialog opened).
std::string ShownIn(int32_t control) {
  if (GetModalRequests().size() != 1) return "";
  for (const auto& shown : GetModalRequests()[0].shown)
    if (shown.first == control) return shown.second;
  return "";
}

TEST_F(FontFrameTest, ACompositeWithoutItsBaseRemapsToAnAlikeGlyphOrCopiesIt) {
  // The source's C places A (a box from (50, 0) to (450, 650)); the target
  // has a glyph named A of that shape (a unit off) or of another.
  struct Case {
    int32_t right;         // of the target's A
    const char* question;  // a part of the question asked
    int32_t component;     // C's component afterwards
    int32_t glyphs;        // in the target afterwards
  };
  for (const Case& c : {Case{451, "remap components to similar glyphs", 1, 2},
                        Case{460, "copy all missing components", 2, 3}}) {
    SCOPED_TRACE(c.right);
    FCHART* target = Open(AddFont(MakeFont("Target", {Box("t", {}), Box("A", {0x41}, 50, 0, c.right, 650)})));
    FCHART* source = Open(AddFont(LatinFont("Source")));
    source->GetChart()->SelectOnly(2);  // C alone
    ClearModalRequests();
    host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
    EXPECT_EQ(Drop(source, target, 0), 0);
    EXPECT_NE(ShownIn(IDC_MSG_QUESTION).find(c.question), std::string::npos) << ShownIn(IDC_MSG_QUESTION);
    // C replaced t; its component names this font's A or the copy of the
    // source's appended after it.
    FONT* font = target->GetFont();
    ASSERT_EQ(font->GlyphCount(), c.glyphs);
    const GLYPH* composite = font->GetGlyph(0);
    ASSERT_NE(composite->components, nullptr);
    ASSERT_EQ(composite->components->count, 1);
    EXPECT_EQ(composite->components->data[0].glyphIndex, c.component);
    EXPECT_EQ(font->GetGlyph(c.component)->GetNode(1)->Points()[0].x, c.component == 1 ? c.right : 450);
  }
}

TEST_F(FontFrameTest, AnEmptyFontMayTakeTheUnitsPerEmOfTheGlyphsCopiedIntoIt) {
  // A glyph whose right side is at 100 from a font of 2048 units per em
  // into one of 1000.
  const int32_t scaled = int32_t(std::lround(100 * 1000.0 / 2048));
  struct Case {
    bool empty;      // the target has no glyph
    int32_t answer;  // to the question, when asked
    int32_t upm;     // the target's afterwards
    int32_t right;   // the copy's right side
  };
  for (const Case& c : {Case{true, IDOK, 2048, 100}, Case{true, IDCANCEL, 1000, scaled},
                        Case{false, 0, 1000, scaled}}) {
    SCOPED_TRACE(std::to_string(c.empty) + " " + std::to_string(c.answer));
    auto wide = Many(1, "s");
    wide->info.upm = 2048;
    FCHART* source = Open(AddFont(std::move(wide)));
    FCHART* target = OpenInNamesMode(c.empty ? nullptr : Many(1, "t"));
    source->GetChart()->SelectOnly(0);
    ClearModalRequests();
    if (c.answer != 0) host_test::AnswerDialog(IDD_MSG_PLAIN, c.answer);
    EXPECT_EQ(Drop(source, target, 300), 0);
    EXPECT_EQ(PendingModalAnswerCount(), 0);
    EXPECT_EQ(GetModalRequests().size(), c.answer != 0 ? 1u : 0u);
    if (c.answer != 0) {
      EXPECT_NE(ShownIn(IDC_MSG_QUESTION).find("change UPM size"), std::string::npos);
    }
    FONT* font = target->GetFont();
    EXPECT_EQ(font->info.upm, c.upm);
    const GLYPH* copy = font->GetGlyph(font->GlyphCount() - 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNode(1)->Points()[0].x, c.right);
  }
}

TEST_F(FontFrameTest, MastersDecideWhetherCellsOfAnotherFontAreTaken) {
  auto two = Many(1, "w");
  ASSERT_TRUE(two->DefineAxis("Weight"));
  FCHART* twoMasters = Open(AddFont(std::move(two)));
  FCHART* oneMaster = Open(AddFont(Many(2, "o")));
  // Two masters into one: refused when dragged over.
  twoMasters->GetChart()->SelectOnly(0);
  EXPECT_EQ(Drop(twoMasters, oneMaster, 0), -1);
  EXPECT_EQ(oneMaster->GetFont()->GlyphCount(), 2);
  // One master into two: taken, with two masters.
  oneMaster->GetChart()->SelectOnly(1);
  EXPECT_EQ(Drop(oneMaster, twoMasters, 0), 0);
  ASSERT_EQ(twoMasters->GetFont()->GlyphCount(), 1);
  EXPECT_EQ(twoMasters->GetFont()->GetGlyph(0)->masterCount, 2);
  EXPECT_EQ(twoMasters->GetFont()->GetGlyph(0)->GetNode(1)->Points()[0].x, 101);
}

TEST_F(FontFrameTest, ACopiedGlyphKeepsItsTrueTypeProgramMappedOntoThisFont) {
  // The source glyph's program aligns a point to the source's top zone at
  // 700; the target has no zones. Same units per em: nothing is rescaled.
  auto sourceFont = Many(1, "s");
  TT_ZONE zone{};
  zone.position = 700;
  zone.width = 15;
  sourceFont->ttinfo.top_zones.Append(&zone, 1);
  GLYPH* hinted = sourceFont->GetGlyph(0);
  {
    TTH_INTERPRETER writer(hinted, sourceFont.get());
    std::unique_ptr<TTH_COMMAND> align = writer.NewCommand(1);
    align->params[0] = 2;
    align->params[1] = 0;
    writer.commands.push_back(std::move(align));
    writer.SaveProgram(hinted);
  }
  ASSERT_TRUE(hinted->Present(0x1000));
  FCHART* source = Open(AddFont(std::move(sourceFont)));
  FCHART* target = Open(AddFont(Many(1, "t")));
  source->GetChart()->SelectOnly(0);
  EXPECT_EQ(Drop(source, target, 0), 0);
  FONT* font = target->GetFont();
  ASSERT_EQ(font->GlyphCount(), 1);
  EXPECT_TRUE(font->GetGlyph(0)->Present(0x1000));
  ASSERT_EQ(font->ttinfo.top_zones.count, 1);
  EXPECT_EQ(font->ttinfo.top_zones.data[0].position, 700);
  EXPECT_EQ(font->ttinfo.top_zones.data[0].width, 15);
}

TEST_F(FontFrameTest, MovingACellInAUnicodeModeWithCtrlAndAltKeepsTheOldCodePoint) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    FCHART* frame = Open(AddFont(LatinFont("Moved")));
    frame->SendMessage(WM_COMMAND, ID_FONT_MODE_RANGES, 0);
    host_test::RunUntilIdle();
    FONT* font = frame->GetFont();
    int32_t from = -1, to = -1;
    for (int32_t c = 0; c <= font->last_cell && (from < 0 || to < 0); ++c) {
      if (from < 0 && font->CellToGlyph(c) == 0) from = c;  // A
      if (to < 0 && c > 0x60 && font->CellToGlyph(c) < 0) to = c;
    }
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    frame->GetChart()->SelectOnly(from);
    SetKeyState(VK_CONTROL, keep);
    SetKeyState(VK_MENU, keep);
    EXPECT_EQ(Drop(frame, frame, to), 0);
    ResetKeyState();
    const GLYPH* a = font->GetGlyph(0);
    std::vector<int32_t> values;
    for (int32_t k = 0; k < (a->unicodeList != nullptr ? a->unicode : 1); ++k) values.push_back(a->GetUnicode(k));
    EXPECT_EQ(values.size(), keep ? 2u : 1u);
    EXPECT_EQ(std::count(values.begin(), values.end(), 0x41), keep ? 1 : 0);
    EXPECT_EQ(font->CellToGlyph(to), 0);
  }
}

TEST_F(FontFrameTest, MovingCellsWithinTheFont) {
  FCHART* frame = Open(AddFont(Many(6, "g")));
  FONT* font = frame->GetFont();
  CFontChart* chart = frame->GetChart();
  // Onto its own first cell: nothing changes.
  chart->SelectRange(1, 2);
  main.sent.clear();
  EXPECT_EQ(Drop(frame, frame, 1), 0);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4", "g5"}));
  EXPECT_TRUE(main.Of(QVFONT_CHANGED).empty());
  // Two cells moved in glyph-index mode to cell 4: past the end they are
  // placed so that they end on the last cell.
  EXPECT_EQ(Drop(frame, frame, 5), 0);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g3", "g4", "g5", "g1", "g2"}));
  EXPECT_TRUE(chart->IsSelected(4) && chart->IsSelected(5));
  EXPECT_EQ(chart->GetSelectedCount(), 2);
}

}  // namespace
}  // namespace font_frame_test
