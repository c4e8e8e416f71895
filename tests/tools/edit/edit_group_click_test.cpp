// A double click on another glyph of the view's group text: the glyph under
// the pointer, tested where the canvas draws it, becomes the window's glyph.
#include <string>
#include <utility>

#include "model/data/glyph_data_tables.h"
#include "tests/tools/edit/edit_fixture.h"

namespace edit_test {
namespace {

// The shown glyph "test" (index 0, the square (100,0)-(500,400), advance
// 600) between the members "left" (1) and "right" (2), each the same square
// with the same advance. With GroupUseMetrics the members run like text:
// "left" one advance before the shown glyph, "right" one advance after it.
class GroupClickTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    DATA_LINES lines;
    lines.lines = {"%%QUORVIN GROUPS", "left test right"};
    groups.Parse(lines, nullptr);
    SetGlyphTables(&groups, nullptr);
    OPTIONS& o = GlobalOptions();
    o.GroupUseMetrics = 1;
    o.GroupDoubleClick = 1;
    o.GroupShapeOpacity = 100;
    o.GroupShapeFill = 0;
    o.GroupShapeMask = 0;
  }
  void TearDown() override {
    SetGlyphTables(nullptr, nullptr);
    EditToolTest::TearDown();
  }
  GLYPH* AddMember(const char* name) {
    auto* g = new GLYPH(1);
    g->SetName(name, 0);
    AddContour(g, Square());
    g->advance[0] = SHORTPOINT(600, 0);
    font->AddGlyph(g, 0);
    return g;
  }
  // The window at a zoom: the shown glyph's origin at (ox, oy) pixels.
  void StartText(double scale, int32_t ox, int32_t oy, uint32_t layers) {
    Start({Square()});
    AddMember("left");
    AddMember("right");
    canvas->BuildGroupList();
    ASSERT_EQ(canvas->m_groupGlyphs.count, 2);
    canvas->ScaleMap().scaleX = scale;
    canvas->ScaleMap().scaleY = -scale;
    canvas->ScaleMap().originX = ox;
    canvas->ScaleMap().originY = oy;
    canvas->m_view.layers |= VF_GLYPH_GROUPS | layers;
  }
  void DoubleClick(POINT p, WPARAM keys = 0) {
    const DWORD t = host_test::InputClock() + 1000;
    host_test::Click(Hwnd(), p, host_test::Button::Left, keys, t);
    host_test::Click(Hwnd(), p, host_test::Button::Left, keys, t + 100);
    host_test::RunUntilIdle();
  }
  // The glyph the window was told to show, or -1.
  int32_t Opened() const {
    const auto sent = mainWindow.MessagesOf(QVWINDOW_SETGLYPH);
    return sent.empty() ? -1 : int32_t(sent.back().wparam);
  }

  GLYPH_GROUPS groups;
};

TEST_F(GroupClickTest, ADoubleClickOnAGlyphOfTheTextOpensItWhereItIsDrawn) {
  struct ZOOM {
    double scale;
    int32_t ox, oy;
  };
  struct CASE {
    const char* name;
    int32_t slot;  // -1 "left", 0 the shown glyph, 1 "right"
    int32_t x, y;  // font units of that glyph
    int32_t dx;    // pixels added to x
    bool filled;   // the view shows filled outlines
    int32_t expected;
  };
  const CASE cases[] = {
      {"inside left, filled", -1, 300, 200, 0, true, 1},
      {"inside right, filled", 1, 300, 200, 0, true, 2},
      {"inside left, outlines only", -1, 300, 200, 0, false, -1},
      {"left's left edge, filled", -1, 100, 200, 0, true, 1},
      {"left's left edge, outlines", -1, 100, 200, 0, false, 1},
      {"right's right edge, outlines", 1, 500, 200, 0, false, 2},
      {"3 pixels past right's right edge", 1, 500, 200, 3, false, 2},
      {"4 pixels past right's right edge", 1, 500, 200, 4, false, -1},
      {"right's right edge, filled", 1, 500, 200, 0, true, -1},
      {"right's top-left corner, outlines", 1, 100, 400, 0, false, 2},
      {"the gap before the shown glyph, filled", 0, -50, 200, 0, true, -1},
      {"the gap before the shown glyph, outlines", 0, -50, 200, 0, false, -1},
      {"inside the shown glyph, filled", 0, 300, 200, 0, true, -1},
  };
  for (const ZOOM z : {ZOOM{0.2, 150, 300}, ZOOM{0.1, 200, 300}}) {
    for (const CASE& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(z.scale));
      StartText(z.scale, z.ox, z.oy, c.filled ? uint32_t(VF_PREVIEW) : 0u);
      const int32_t offset = int32_t(c.slot * 600 * z.scale);
      const POINT p{z.ox + offset + int32_t(c.x * z.scale) + c.dx, z.oy - int32_t(c.y * z.scale)};
      // What the painter draws there agrees with the hit: the group colour
      // inside a member's fill.
      canvas->Invalidate(1);
      canvas->UpdateWindow();
      if (c.filled && c.x == 300) {
        const QRgb pixel = host_test::CaptureWindow(Hwnd()).pixel(int(p.x), int(p.y));
        EXPECT_EQ(pixel == qRgb(0xE0, 0xE0, 0xE0), c.expected >= 0);
      }
      mainWindow.Clear();
      DoubleClick(p);
      EXPECT_EQ(Opened(), c.expected);
      // A hit leaves the origin where that glyph was drawn; a miss puts it back.
      const int32_t shift = c.expected >= 0 ? offset : 0;
      EXPECT_EQ(canvas->ScaleMap().originX, z.ox + shift);
      EXPECT_EQ(canvas->ScaleMap().originY, z.oy);
      EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 0u);
      // Only the shown glyph's own fill goes to the property panel.
      bool fill = false;
      for (const auto& m : mainWindow.MessagesOf(QVPROPERTIES_SHOW)) fill = fill || m.wparam == ELEMENT_GLYPH_FILL;
      EXPECT_EQ(fill, c.slot == 0 && c.x == 300 && c.filled);
      canvas->DeleteTools();
    }
  }
}

TEST_F(GroupClickTest, TheTextIsNotOpenedWhenHiddenOrSwitchedOff) {
  struct CASE {
    const char* name;
    bool shown;
    int32_t doubleClick;
    WPARAM keys;
    int32_t expected;
  } cases[] = {
      {"shown", true, 1, 0, 1},
      {"the group layer hidden", false, 1, 0, -1},
      {"GroupDoubleClick off", true, 0, 0, -1},
      // Ctrl hits nothing of the shown glyph; the text is still tested.
      {"with Ctrl", true, 1, MK_CONTROL, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    StartText(0.2, 150, 300, VF_PREVIEW);
    if (!c.shown) canvas->m_view.layers &= ~uint32_t(VF_GLYPH_GROUPS);
    GlobalOptions().GroupDoubleClick = c.doubleClick;
    DoubleClick(POINT{90, 260}, c.keys);
    EXPECT_EQ(Opened(), c.expected);
    canvas->DeleteTools();
  }
}

// GroupShapeFill 0 follows the view's fill layer, 1 always tests the filled
// shape, any other value always the outline.
TEST_F(GroupClickTest, TheFillSettingPicksTheTest) {
  struct CASE {
    int32_t shapeFill;
    bool filled;
    int32_t inside, onEdge;  // what a click inside "left", on its left edge opens
  } cases[] = {
      {0, true, 1, 1}, {0, false, -1, 1}, {1, false, 1, 1}, {2, true, -1, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.shapeFill) + (c.filled ? " filled" : ""));
    GlobalOptions().GroupShapeFill = c.shapeFill;
    StartText(0.2, 150, 300, c.filled ? uint32_t(VF_PREVIEW) : 0u);
    for (const auto& [at, expected] : {std::pair{POINT{90, 260}, c.inside}, std::pair{POINT{50, 260}, c.onEdge}}) {
      canvas->ScaleMap().originX = 150;
      mainWindow.Clear();
      DoubleClick(at);
      EXPECT_EQ(Opened(), expected) << at.x;
    }
    canvas->DeleteTools();
  }
}

// While the shown glyph edits its mask, GroupShapeMask picks which shape of
// each member is tested; every member comes back exactly as it was.
TEST_F(GroupClickTest, TheMaskSettingPicksTheShapeTestedAndPutsTheMembersBack) {
  struct CASE {
    int32_t shapeMask;
    bool shownEditsMask;
    int32_t onOutline, onMask;  // what a click on "left"'s outline, on its mask opens
    int32_t onRightsMask;       // a click where "right" (editing its mask) keeps its mask
  } cases[] = {
      {0, true, 1, -1, -1}, {1, true, -1, -1, -1}, {2, true, -1, 1, 2},
      {3, true, 1, -1, 2},  {2, false, 1, -1, -1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.shapeMask) + (c.shownEditsMask ? " editing the mask" : ""));
    GlobalOptions().GroupShapeMask = c.shapeMask;
    StartText(0.2, 150, 300, VF_PREVIEW);
    GLYPH* shown = Glyph();
    if (c.shownEditsMask) {
      shown->mask = std::make_unique<CONTOUR>(1);
      shown->mask->Copy(shown);
      shown->SwapWithMask(0);
      ASSERT_EQ(shown->maskEditing, 1);
    }
    // Each member's mask: its square 300 units lower. "right" edits its mask.
    for (int32_t i = 1; i <= 2; ++i) {
      GLYPH* m = font->GetGlyph(i);
      m->mask = std::make_unique<CONTOUR>(1);
      m->mask->Copy(m);
      for (int32_t n = 0; n < 4; ++n) m->mask->GetNode(n)->Point(1, 0, 0).y -= 300;
    }
    font->GetGlyph(2)->SwapWithMask(0);
    font->GetGlyph(2)->currentKind = ELEMENT_CURRENT_NODE;
    font->GetGlyph(2)->currentIndex = 2;
    const Bytes left = SnapshotOf(*font->GetGlyph(1)), right = SnapshotOf(*font->GetGlyph(2));
    struct CLICK {
      POINT at;
      int32_t expected;
    } clicks[] = {
        {POINT{90, 260}, c.onOutline},    // "left"'s outline, (300, 200)
        {POINT{90, 320}, c.onMask},       // "left"'s mask, (300, -100)
        {POINT{330, 320}, c.onRightsMask},  // "right"'s mask, where it is in front
    };
    for (const CLICK& k : clicks) {
      SCOPED_TRACE(std::to_string(k.at.x) + "," + std::to_string(k.at.y));
      canvas->ScaleMap().originX = 150;
      mainWindow.Clear();
      DoubleClick(k.at);
      EXPECT_EQ(Opened(), k.expected);
      EXPECT_EQ(SnapshotOf(*font->GetGlyph(1)), left);
      EXPECT_EQ(SnapshotOf(*font->GetGlyph(2)), right);
      EXPECT_EQ(font->GetGlyph(1)->maskEditing, 0);
      EXPECT_EQ(font->GetGlyph(2)->maskEditing, 1);
      EXPECT_EQ(font->GetGlyph(2)->currentIndex, 2);
    }
    canvas->DeleteTools();
  }
}

}  // namespace
}  // namespace edit_test
