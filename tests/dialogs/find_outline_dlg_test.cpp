// Find Outline: a piece of outline is found wherever it lies, Find Next
// walks from match to match and on through the font, Replace swaps the
// selected run as one undo step or refuses before any, and a long walk can
// be cancelled without changing anything.
#include "dialogs/find_outline_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"

namespace {

struct N {
  uint16_t type;
  std::vector<SHORTPOINT> points;  // a curve: both controls, then its end
};

// A contour of one master, shifted by (dx, dy), appended to the outline.
void AddContour(CONTOUR& c, const std::vector<N>& nodes, int16_t dx = 0, int16_t dy = 0) {
  for (const N& n : nodes) {
    NODE_BUFFER b;
    b->Set(1, n.type, nullptr);
    // The end point is point 0; a curve's controls are points 1 and 2.
    for (size_t j = 0; j < n.points.size(); ++j) {
      const int32_t slot = n.points.size() == 3 ? int32_t((j + 1) % 3) : 0;
      b->Point(1, slot, 0) = SHORTPOINT(int16_t(n.points[j].x + dx), int16_t(n.points[j].y + dy));
    }
    c.AddNode(b.Node());
  }
}

// A straight line of `line` units, then a quarter curve up.
std::vector<N> LineThenCurve(int16_t line) {
  return {{nMOVE, {{0, 0}}},
          {nLINE, {{line, 0}}},
          {nCURVE, {{int16_t(line + 30), 0}, {int16_t(line + 50), 20}, {int16_t(line + 50), 50}}},
          {nLINE, {{0, 50}}}};
}

GLYPH* AddGlyph(FONT& font, const std::vector<std::vector<N>>& contours, const std::vector<SHORTPOINT>& shifts) {
  GLYPH* g = measure_test::AddBoxGlyph(font, "g", {});
  for (size_t k = 0; k < contours.size(); ++k) AddContour(*g, contours[k], shifts[k].x, shifts[k].y);
  return g;
}

std::vector<int32_t> Selected(const CONTOUR& c) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < c.nodeCount; ++i)
    if (c.GetNode(i)->header & nSELECTED) out.push_back(i);
  return out;
}

// The piece sought: the line and the curve after it.
std::unique_ptr<CONTOUR> Piece(int16_t line) {
  auto piece = std::make_unique<CONTOUR>(1);
  std::vector<N> nodes = LineThenCurve(line);
  nodes.pop_back();
  AddContour(*piece, nodes, 500, -300);
  return piece;
}

class MainFrame : public host_test::RecordingMainFrame {
 public:
  int32_t glyph = -1;

 protected:
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVGLYPH_GETCURRENT) return glyph;
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

class FindOutlineTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(main.Start());
    font = measure_test::MakeFont(1);
  }
  void TearDown() override {
    ClearModalRequests();
    main.Close();
    HostTest::TearDown();
  }

  MainFrame main;
  std::unique_ptr<FONT> font;
};

TEST_F(FindOutlineTest, APieceIsFoundAtAnyPlaceButNotWithALongerSegment) {
  OUTLINE_FINDER finder;
  finder.SetPattern(Piece(100).get());
  struct CASE {
    const char* name;
    int16_t line, dx, dy;
    int32_t found;
  } const cases[] = {
      {"in place", 100, 0, 0, 1},
      {"moved", 100, 37, -211, 1},
      {"moved an odd amount", 100, 301, 77, 1},
      {"3 units longer", 103, 37, -211, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH* g = AddGlyph(*font, {LineThenCurve(c.line)}, {{c.dx, c.dy}});
    EXPECT_EQ(finder.Contains(g), c.found);
    EXPECT_EQ(finder.SearchGlyph(g, false), c.found);
    // The match is the node before the line, the line and the curve.
    EXPECT_EQ(Selected(*g), (c.found ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{}));
  }
  // Without a pattern nothing is sought.
  OUTLINE_FINDER empty;
  EXPECT_EQ(empty.SearchGlyph(font->GetGlyph(0), false), -1);
  EXPECT_EQ(empty.Contains(font->GetGlyph(0)), -1);
}

TEST_F(FindOutlineTest, FindNextGoesFromMatchToMatchThenOnThroughTheFontAndRoundAgain) {
  OUTLINE_FINDER finder;
  finder.SetPattern(Piece(100).get());
  GLYPH* twice = AddGlyph(*font, {LineThenCurve(100), LineThenCurve(100)}, {{0, 0}, {0, 400}});
  GLYPH* none = AddGlyph(*font, {LineThenCurve(60)}, {{0, 0}});
  GLYPH* once = AddGlyph(*font, {LineThenCurve(100)}, {{200, 100}});
  none->SelectAll();
  EXPECT_EQ(finder.SearchGlyph(twice, false), 1);
  EXPECT_EQ(Selected(*twice), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(finder.SearchGlyph(twice, false), 1);
  EXPECT_EQ(Selected(*twice), (std::vector<int32_t>{4, 5, 6}));
  // No more in this glyph without wrap: the selection stays.
  EXPECT_EQ(finder.SearchGlyph(twice, false), 0);
  EXPECT_EQ(Selected(*twice), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(finder.FindInFollowing(font.get(), 0, nullptr), 2);
  EXPECT_EQ(Selected(*once), (std::vector<int32_t>{0, 1, 2}));
  // A glyph passed over keeps its selection.
  EXPECT_EQ(Selected(*none).size(), size_t(none->nodeCount));
  // After the last glyph the walk goes round to the first.
  EXPECT_EQ(finder.FindInFollowing(font.get(), 2, nullptr), 0);
  // Local search: after the last match the glyph's first comes again.
  EXPECT_EQ(finder.SearchGlyph(twice, true), 1);
  EXPECT_EQ(Selected(*twice), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(finder.SearchGlyph(twice, true), 1);
  EXPECT_EQ(Selected(*twice), (std::vector<int32_t>{0, 1, 2}));
  // Without a current glyph every glyph is tried once.
  EXPECT_EQ(finder.FindInFollowing(font.get(), -1, nullptr), 0);
}

TEST_F(FindOutlineTest, ALongWalkReportsAsItGoesAndStopsWhenCancelledChangingNothing) {
  OUTLINE_FINDER finder;
  finder.SetPattern(Piece(100).get());
  for (int32_t k = 0; k < 300; ++k) AddGlyph(*font, {LineThenCurve(60)}, {{0, 0}});
  GLYPH* last = AddGlyph(*font, {LineThenCurve(100)}, {{0, 0}});
  std::vector<int32_t> reports;
  EXPECT_EQ(finder.FindInFollowing(font.get(), -1,
                                   [&](int32_t done, int32_t total) {
                                     EXPECT_EQ(total, 301);
                                     reports.push_back(done);
                                     return true;
                                   }),
            300);
  EXPECT_EQ(reports, (std::vector<int32_t>{0, 64, 128, 192, 256}));
  last->DeselectAll();
  reports.clear();
  EXPECT_EQ(finder.FindInFollowing(font.get(), -1,
                                   [&](int32_t done, int32_t) {
                                     reports.push_back(done);
                                     return done < 128;
                                   }),
            OUTLINE_FINDER::kCancelled);
  EXPECT_EQ(reports.back(), 128);
  EXPECT_TRUE(Selected(*last).empty());
}

TEST_F(FindOutlineTest, ReplaceKeepsTheFirstSelectedNodeAndInsertsTheRestSelectedAsOneUndoStep) {
  GLYPH* g = AddGlyph(*font, {LineThenCurve(100)}, {{10, 10}});
  // Three nodes selected: the move node, the line and the curve.
  for (int32_t i : {0, 1, 2}) g->GetNode(i)->header |= nSELECTED;
  GLYPH replacement(1);
  AddContour(replacement, {{nMOVE, {{1000, 1000}}},
                           {nLINE, {{1010, 1000}}},
                           {nLINE, {{1010, 1010}}},
                           {nLINE, {{1020, 1010}}},
                           {nLINE, {{1020, 1020}}}});
  const int32_t before = g->nodeCount;
  ASSERT_TRUE(ReplaceOutlineSelection(font.get(), 0, &replacement));
  EXPECT_EQ(g->nodeCount, before - 2 + 4);
  EXPECT_EQ(Selected(*g), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(g->GetNode(0)->Point(1, 0, 0), SHORTPOINT(10, 10));
  // Moved so that the replacement starts on the kept node.
  EXPECT_EQ(g->GetNode(4)->Point(1, 0, 0), SHORTPOINT(30, 30));
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  ASSERT_EQ(main.Of(QVGLYPH_UPDATE).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_UPDATE)[0].lparam, reinterpret_cast<LPARAM>(font.get()));
}

TEST_F(FindOutlineTest, ASelectionInTwoContoursIsRefusedWithAMessageAndNoUndoPoint) {
  GLYPH* g = AddGlyph(*font, {LineThenCurve(100), LineThenCurve(100)}, {{0, 0}, {0, 400}});
  g->GetNode(1)->header |= nSELECTED;
  g->GetNode(5)->header |= nSELECTED;
  GLYPH replacement(1);
  AddContour(replacement, {{nMOVE, {{0, 0}}}, {nLINE, {{10, 0}}}});
  const int32_t before = g->nodeCount;
  PushModalAnswer({IDOK, {}, "messagebox", 0});
  EXPECT_FALSE(ReplaceOutlineSelection(font.get(), 0, &replacement));
  EXPECT_EQ(g->nodeCount, before);
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(GetModalRequests()[0].kind, "messagebox");
  // Another master count is refused silently.
  GLYPH two(2);
  EXPECT_FALSE(ReplaceOutlineSelection(font.get(), 0, &two));
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
}

class Stepped : public CFindDialog {
 public:
  using CFindDialog::CFindDialog;
  using CFindDialog::Control;
  std::function<void(Stepped&)> steps;

 protected:
  BOOL OnInitDialog() override {
    const BOOL r = CFindDialog::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

TEST_F(FindOutlineTest, TheDialogTakesTheSelectionFindsItInTheNextGlyphAndMarksEveryHolder) {
  GLYPH* source = AddGlyph(*font, {LineThenCurve(100)}, {{0, 0}});
  AddGlyph(*font, {LineThenCurve(60)}, {{0, 0}});
  GLYPH* holder = AddGlyph(*font, {LineThenCurve(100)}, {{200, 100}});
  for (int32_t i : {0, 1, 2}) source->GetNode(i)->header |= nSELECTED;
  main.glyph = 0;
  Stepped dialog;
  dialog.SetFont(font.get());
  dialog.steps = [&](Stepped& d) {
    // The pattern comes from the selection, moved to x = 0.
    EXPECT_EQ(d.Pattern().nodeCount, 3);
    EXPECT_EQ(d.Pattern().GetNode(0)->Point(1, 0, 0), SHORTPOINT(0, 0));
    EXPECT_EQ(d.Pattern().advance[0].x, 150);
    EXPECT_TRUE(::IsWindowEnabled(d.GetDlgItem(IDOK)->GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowEnabled(d.GetDlgItem(IDC_FIND_OUTLINE_REPLACE)->GetSafeHwnd()));
    // Find Next: past the match selected in glyph 0, on to glyph 2.
    ::SendMessage(d.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Selected(*holder), (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(main.Of(QVWINDOW_SETGLYPH).size(), 1u);
    EXPECT_EQ(main.Of(QVWINDOW_SETGLYPH)[0].wparam, 2u);
    ::SendMessage(d.GetSafeHwnd(), WM_COMMAND, IDC_FIND_OUTLINE_MARK, 0);
  };
  dialog.DoModal();
  EXPECT_EQ(font->GetGlyph(0)->mark, 245);
  EXPECT_NE(font->GetGlyph(1)->mark, 245);
  EXPECT_EQ(holder->mark, 245);
}

}  // namespace
