// The outline painter: the node-mark table, what the painter leaves behind,
// the preview colour, the echo, and blend views.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "render/contour_stroke.h"
#include "render/outline_painter.h"
#include "render/view_flags.h"
#include "tests/render/render_fixture.h"

namespace {

// Pixels still equal to this are read as untouched by the painter in the joining-line and
// component checks.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One node in shorthand: its header bits and its points for master 0. Fill derives every other
// master from these points.
struct N {
  uint16_t header;
  std::vector<std::pair<int, int>> points;  // per point, master 0 (other masters + 10 x m)
};

// Appends one node per entry, in list order. Point j of master m goes to slot j × masterCount + m,
// so the masters of one point sit side by side. With two masters, a curve's second point fills
// slots 2 and 3.
void Fill(CONTOUR& c, std::initializer_list<N> nodes) {
  for (const N& n : nodes) {
    NODE_BUFFER b;
    b.node.header = n.header;
    int j = 0;
    for (auto [x, y] : n.points) {
      // Master m is master 0 moved 10 × m units right. With two masters, (40, 10) becomes (40, 10)
      // and (50, 10).
      for (int m = 0; m < c.masterCount; m++) b.points[j * c.masterCount + m] = SHORTPOINT(x + 10 * m, y);
      j++;
    }
    c.AddNode(b.Node());
  }
}

// A node sheet whose image cells are coded by column and row (red 10 x
// column + 5, green 20 x row + 5) over black mask rows, so that the pixel
// under a mark tells which cell was blitted.
HBITMAP CodedLoader(uint32_t id) {
  // Only these two ids are replaced by the coded sheet; every other id goes to the normal loader,
  // so all other resources stay as they are.
  if (id != 129 && id != 612) return LoadBitmap(id);
  // 119 × 56 pixels at 4 bytes each. The buffer starts zeroed, so the rows skipped below stay
  // black.
  std::vector<uint8_t> bits(119 * 56 * 4, 0);
  for (int y = 0; y < 56; y++)
    for (int x = 0; x < 119; x++) {
      // Cells are 7 × 7 pixels, giving 17 columns and 8 rows. For example, pixel (50, 30) falls in
      // column 7, row 4.
      int row = y / 7, col = x / 7;
      // Odd rows stay black as mask rows; only even rows get coded colours, so Cell only ever
      // reports rows 0, 2, 4 and 6.
      if (row % 2) continue;
      uint8_t* p = &bits[(y * 119 + x) * 4];
      // A 32-bit DIB stores bytes as blue, green, red, so p[2] is red and p[0] is blue. The
      // largest values, red 165 for column 16 and green 125 for row 6, fit in a byte.
      p[2] = uint8_t(10 * col + 5);
      p[1] = uint8_t(20 * row + 5);
      p[0] = 77;
    }
  BITMAPINFO info = TopDownDib32(119, 56);
  void* out = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &out, nullptr, 0);
  // Rows of 32-bit pixels need no padding, so the buffer copies straight into the section's 119 ×
  // 4-byte rows.
  std::memcpy(out, bits.data(), bits.size());
  return b;
}

class Outline : public RenderTest {
 protected:
  // The view drops its resources before the unique_ptr replaces them, so it never points at the
  // VIEW_RESOURCES being destroyed. It then takes new resources that load through CodedLoader.
  void UseCodedSheet() {
    SetViewResources(nullptr);
    resources = std::make_unique<VIEW_RESOURCES>(&CodedLoader);
    SetViewResources(resources.get());
  }
  // The sheet cell (column, row) blitted at a pixel, or (-1, -1).
  static std::pair<int, int> Cell(const TestCanvas& t, int x, int y) {
    // Undoes CodedLoader's coding. Blue 77 marks a sheet image pixel, and red and green give the
    // column and row. For example, red 145 and green 85 give column 14, row 4.
    COLORREF c = t.At(x, y);
    if (Blue(c) != 77) return {-1, -1};
    return {(Red(c) - 5) / 10, (Green(c) - 5) / 20};
  }
};

// One row of the node-mark table: the contour, the node looked at, and its
// columns without and with selection, in the default and simple styles.
struct MarkRow {
  const char* what;
  std::vector<N> nodes;
  // Position of the examined node in the contour; for the last node, the next node is the
  // contour's start.
  int index;
  // In the table, selected is plain + 8 except in the smooth rows, where 14 and 15 both become 16.
  // simple holds the unselected column; the painted test adds 8 for selection.
  int plain, selected, simple;
  bool onTop;  // no later mark covers it
};

std::vector<MarkRow> MarkRows() {
  const uint16_t S = nSMOOTH;
  // Every row is a three-node contour. Each curve's first listed point is where the node sits, and
  // the other two are its control points.
  return {
      {"line, next curve, smooth", {{nMOVE, {{10, 10}}}, {uint16_t(nLINE | S), {{40, 10}}}, {nCURVE, {{70, 40}, {55, 10}, {70, 25}}}}, 1, 14, 16, 0, true},
      {"line otherwise", {{nMOVE, {{10, 10}}}, {nLINE, {{40, 10}}}, {nLINE, {{70, 40}}}}, 1, 0, 8, 0, true},
      {"move, next not a curve", {{nMOVE, {{10, 10}}}, {nLINE, {{40, 10}}}, {nLINE, {{70, 40}}}}, 0, 1, 9, 1, true},
      {"move, next curve, ends on it, last smooth", {{nMOVE, {{10, 10}}}, {nCURVE, {{70, 40}, {40, 10}, {70, 20}}}, {uint16_t(nCURVE | S), {{10, 10}, {40, 60}, {10, 40}}}}, 0, 2, 10, 1, false},
      {"move, next curve, ends on it, last corner", {{nMOVE, {{10, 10}}}, {nCURVE, {{70, 40}, {40, 10}, {70, 20}}}, {nCURVE, {{10, 10}, {40, 60}, {10, 40}}}}, 0, 1, 9, 1, false},
      {"move smooth, next curve, ends elsewhere", {{uint16_t(nMOVE | S), {{10, 10}}}, {nCURVE, {{70, 40}, {40, 10}, {70, 20}}}, {nLINE, {{10, 70}}}}, 0, 15, 16, 1, true},
      {"move corner, next curve, ends elsewhere", {{nMOVE, {{10, 10}}}, {nCURVE, {{70, 40}, {40, 10}, {70, 20}}}, {nLINE, {{10, 70}}}}, 0, 1, 9, 1, true},
      {"curve, next curve, smooth", {{nMOVE, {{10, 10}}}, {uint16_t(nCURVE | S), {{40, 40}, {20, 10}, {40, 25}}}, {nCURVE, {{70, 70}, {40, 55}, {55, 70}}}}, 1, 2, 10, 2, true},
      {"curve, next curve, corner", {{nMOVE, {{10, 10}}}, {nCURVE, {{40, 40}, {20, 10}, {40, 25}}}, {nCURVE, {{70, 70}, {40, 55}, {55, 70}}}}, 1, 0, 8, 2, true},
      {"curve, next line, smooth", {{nMOVE, {{10, 10}}}, {uint16_t(nCURVE | S), {{40, 40}, {20, 10}, {40, 25}}}, {nLINE, {{70, 70}}}}, 1, 14, 16, 2, true},
      {"curve, next line, corner", {{nMOVE, {{10, 10}}}, {nCURVE, {{40, 40}, {20, 10}, {40, 25}}}, {nLINE, {{70, 70}}}}, 1, 0, 8, 2, true},
      {"curve, next spline", {{nMOVE, {{10, 10}}}, {uint16_t(nCURVE | S), {{40, 40}, {20, 10}, {40, 25}}}, {nOFF, {{70, 70}}}}, 1, 0, 8, 2, true},
      {"curve last, on the start, smooth", {{nMOVE, {{10, 10}}}, {nLINE, {{70, 10}}}, {uint16_t(nCURVE | S), {{10, 10}, {70, 60}, {20, 60}}}}, 2, 2, 10, 2, true},
      {"curve last, on the start, corner", {{nMOVE, {{10, 10}}}, {nLINE, {{70, 10}}}, {nCURVE, {{10, 10}, {70, 60}, {20, 60}}}}, 2, 0, 8, 2, true},
      {"curve last, off the start, open", {{uint16_t(nMOVE | nOPEN), {{10, 10}}}, {nLINE, {{70, 10}}}, {uint16_t(nCURVE | S), {{30, 60}, {70, 60}, {50, 70}}}}, 2, 0, 8, 2, true},
      {"curve last, off the start, corner", {{nMOVE, {{10, 10}}}, {nLINE, {{70, 10}}}, {nCURVE, {{30, 60}, {70, 60}, {50, 70}}}}, 2, 0, 8, 2, true},
      {"curve last, off the start, closed, smooth", {{nMOVE, {{10, 10}}}, {nLINE, {{70, 10}}}, {uint16_t(nCURVE | S), {{30, 60}, {70, 60}, {50, 70}}}}, 2, 14, 16, 2, true},
      {"spline", {{nMOVE, {{10, 10}}}, {nOFF, {{40, 40}}}, {nLINE, {{70, 10}}}}, 1, 4, 12, 4, true},
  };
}

// Calls Fill once per node, so each node gets its own AddNode call; the glyph has one master
// unless told otherwise.
std::unique_ptr<GLYPH> MakeGlyph(const std::vector<N>& nodes, int masters = 1) {
  auto g = std::make_unique<GLYPH>(masters);
  for (const N& n : nodes) Fill(*g, {n});
  return g;
}

// Checks each table row through all three column functions: NodeMarkColumnFor with selection
// offset 0 and 8, NodeMarkColumn, and NodeMarkColumnByType on the header alone.
TEST_F(Outline, NodeMarkTableThroughTheColumnFunctions) {
  for (const MarkRow& row : MarkRows()) {
    auto g = MakeGlyph(row.nodes);
    // The last node's successor wraps to the first node of its contour; any other node's successor
    // is the following node.
    const NODE* next = row.index == g->nodeCount - 1 ? g->GetNode(g->GetContourStart(row.index))
                                                       : g->GetNode(row.index + 1);
    EXPECT_EQ(NodeMarkColumnFor(*g, row.index, next, 0), row.plain) << row.what;
    EXPECT_EQ(NodeMarkColumnFor(*g, row.index, next, 8), row.selected) << row.what;
    EXPECT_EQ(NodeMarkColumn(*g, row.index), row.plain) << row.what;
    EXPECT_EQ(NodeMarkColumnByType(g->GetNode(row.index)->header), row.simple) << row.what;
  }
}

TEST_F(Outline, NodeMarkTableThroughThePaintedMarks) {
  UseCodedSheet();
  for (int simpleStyle : {0, 1})
    for (int style : {0, 1})
      for (int selected : {0, 1})
        for (const MarkRow& row : MarkRows()) {
          // A later mark would cover this node's pixel, so the painted cell could not show its own
          // column.
          if (!row.onTop) continue;
          GlobalOptions().QuorvinNodes = simpleStyle;
          GlobalOptions().EditBitmapStyle = style;
          auto g = MakeGlyph(row.nodes);
          // Selection is set on the header after building, so the same rows serve both the
          // selected and unselected passes.
          if (selected) g->GetNode(row.index)->header |= nSELECTED;
          TestCanvas t(80, 80);
          CANVAS c;
          c.dc = t.dc;
          VIEWPORT view(0, nullptr, VF_NODES | VF_SELECTION, nullptr, 0, 0);
          PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, 0, 0);
          // The pixel exactly on the node's master-0 point is where its mark's cell is read.
          auto [x, y] = row.nodes[size_t(row.index)].points[0];
          // In the simple style, selection adds 8 to the simple column; otherwise the selected or
          // plain column is used. Bitmap style 1 moves to sheet row 4. For example, "line, next
          // curve, smooth" selected in the default style gives column 16, row 0.
          int expected = simpleStyle ? row.simple + (selected ? 8 : 0) : (selected ? row.selected : row.plain);
          EXPECT_EQ(Cell(t, x, y), std::make_pair(expected, style ? 4 : 0))
              << row.what << " simple " << simpleStyle << " selected " << selected;
        }
}

TEST_F(Outline, NodeOnThePreviousNodeUsesTheLowerRows) {
  UseCodedSheet();
  GlobalOptions().EditBitmapStyle = 0;
  // The second and third nodes both sit on (50, 10), so the third lies on its previous node. The
  // fourth, at (50, 50), does not.
  auto g = MakeGlyph({{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 50}}}});
  TestCanvas t(80, 80);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, VF_NODES, nullptr, 0, 0);
  PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, 0, 0);
  EXPECT_EQ(Cell(t, 50, 10), std::make_pair(0, 2));  // the second node on (50, 10), drawn last
  EXPECT_EQ(Cell(t, 50, 50), std::make_pair(0, 0));
}

// The painter runs on a canvas whose pixel buffer is loaded and must hand back the DC and canvas
// as it found them.
TEST_F(Outline, PainterLeavesSaveLevelSpriteDCAndPixelBufferBehind) {
  auto g = MakeGlyph({{nMOVE, {{10, 10}}}, {nCURVE, {{50, 50}, {40, 10}, {50, 20}}}, {nLINE, {{10, 50}}}});
  g->GetNode(1)->header |= nSELECTED;
  g->GetNode(0)->header |= nSELECTED;
  g->currentIndex = 1;
  g->currentKind = 1;
  g->currentPoint = 0;
  for (int smooth : {0, 1}) {
    GlobalOptions().EditSmoothOutline = smooth;
    TestCanvas target(60, 60);
    CANVAS c(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 59, 59}});
    c.BeginBuffer();
    // Every later check depends on the buffer being loaded, so the test stops here if loading
    // fails.
    ASSERT_EQ(c.LoadPixels(), 1);
    // 0x0000FF in COLORREF byte order is RGB(255, 0, 0), the colour GetPixel must read back below.
    c.BlendPixel(2, 2, 255, 0x0000FF);  // drawn before the painter
    // Saving and restoring at once records the current save level without changing it.
    int level = SaveDC(c.dc);
    RestoreDC(c.dc, -1);
    VIEWPORT view(0, nullptr, VF_NODES | VF_VECTORS | VF_CONNECTIONS | VF_SELECTION | VF_POSITIONS, nullptr, 0, 0);
    PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, 1, 0);
    EXPECT_EQ(c.spriteDC, nullptr);
    EXPECT_FALSE(c.pixels);
    // An unchanged save level means every SaveDC made during painting was undone.
    EXPECT_EQ(SaveDC(c.dc), level);
    RestoreDC(c.dc, -1);
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(255, 0, 0)) << smooth;  // stored into the bitmap
    c.EndBuffer();
    // After EndBuffer the outline must have reached the target, shown by at least one '#' in its
    // dump.
    EXPECT_NE(target.Dump().find('#'), std::string::npos);
  }
}

TEST_F(Outline, NothingForANullGlyphOrNoOutlineOrNoNodes) {
  auto g = MakeGlyph({{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 50}}}});
  GLYPH empty(1);
  struct Case {
    GLYPH* glyph;
    uint32_t flags;
  } cases[] = {{nullptr, VF_NODES}, {g.get(), VF_NO_OUTLINE | VF_NODES}, {&empty, VF_NODES | VF_VECTORS}};
  for (const Case& k : cases) {
    TestCanvas t(60, 60);
    CANVAS c;
    c.dc = t.dc;
    VIEWPORT view(0, nullptr, k.flags, nullptr, 0, 0);
    PaintGlyphOutline(GLYPH_RASTERIZER(k.glyph), view, c, nullptr, nullptr, 1, 0);
    // A dump made of nothing but '.' and line breaks means no pixel was drawn.
    EXPECT_EQ(t.Dump().find_first_not_of(".\n"), std::string::npos);
    EXPECT_EQ(c.spriteDC, nullptr);
  }
}

TEST_F(Outline, PreviewOutlineIsGreyAtFullWeightOnly) {
  GlobalOptions().EditSmoothOutline = 0;
  auto g = MakeGlyph({{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 50}}}}, 2);
  // half splits the weight equally between the two masters; full stays as constructed.
  WEIGHTVECTOR half(2);
  half.SetEqual();
  WEIGHTVECTOR full(2);
  struct Case {
    const char* what;
    int master;
    const WEIGHTVECTOR* weights;
    int maskEditing;
    COLORREF colour;
  } cases[] = {
      {"no weight vector", 0, nullptr, 0, RGB(128, 128, 128)},
      {"master at weight 1", 0, &full, 0, RGB(128, 128, 128)},
      {"a real blend", -1, &half, 0, RGB(0, 0, 0)},
      {"mask being edited", 0, nullptr, 1, RGB(0, 0, 0)},
  };
  for (const Case& k : cases) {
    g->maskEditing = k.maskEditing;
    TestCanvas t(80, 60);
    CANVAS c;
    c.dc = t.dc;
    VIEWPORT view(k.master, k.weights, VF_PREVIEW, nullptr, 0, 0);
    PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, 0, 0);
    // Master 1 lies 10 units right of master 0, so an equal blend lies 10 × 0.5 = 5 right. The top
    // edge from (10, 10) to (50, 10) is sampled at x 30, or 35 for the blend.
    int x = k.master < 0 ? 35 : 30;  // the blend lies 5 units to the right
    EXPECT_EQ(t.At(x, 10), k.colour) << k.what;
  }
  // The glyph is left with mask editing off, as it was built.
  g->maskEditing = 0;
}

// The echo compared the points of nodes whose type changed (reading a line
// node's missing control points); such a node now counts as changed.
TEST_F(Outline, EchoShowsOnlyChangedPieces) {
  GlobalOptions().EditSmoothOutline = 0;
  // A pure blue echo makes any blue pixel proof that the echo was drawn.
  GlobalOptions().ColorEcho = RGB(0, 0, 255);
  auto g = MakeGlyph({{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 50}}}, {nLINE, {{10, 50}}}});
  // The resources take the new echo colour only after this call; without it, the old colour would
  // be painted.
  resources->UpdateColors();
  struct Case {
    const char* what;
    std::vector<N> echo;
    bool visible;
  } cases[] = {
      {"identical", {{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 50}}}, {nLINE, {{10, 50}}}}, false},
      {"a node moved", {{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{60, 40}}}, {nLINE, {{10, 50}}}}, true},
      {"a node turned into a curve",
       {{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nCURVE, {{50, 50}, {70, 20}, {70, 40}}}, {nLINE, {{10, 50}}}},
       true},
  };
  for (const Case& k : cases) {
    // referenceCopy takes ownership through reset, and FreeReferenceCopy releases it at the end of
    // each case.
    auto echo = new CONTOUR(1);
    for (const N& n : k.echo) Fill(*echo, {n});
    g->referenceCopy.reset(echo);
    TestCanvas t(80, 80);
    CANVAS c;
    c.dc = t.dc;
    // With no flags there are no marks, so only the outline and the echo can leave ink.
    VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
    PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, 0, 0);
    bool blue = false;
    for (int y = 0; y < 80; y++)
      for (int x = 0; x < 80; x++) blue |= t.At(x, y) == RGB(0, 0, 255);
    EXPECT_EQ(blue, k.visible) << k.what;
    g->FreeReferenceCopy();
  }
}

// A blend view (master -1) has no per-master points to index: its
// connection ticks use the blended points, the same as a one-master glyph
// holding the blend.
TEST_F(Outline, BlendViewTicksUseTheBlendedPoints) {
  std::vector<N> nodes = {{nMOVE, {{10, 30}}}, {nCURVE, {{50, 30}, {10, 10}, {50, 10}}}, {nLINE, {{30, 60}}}};
  auto two = MakeGlyph(nodes, 2);
  WEIGHTVECTOR half(2);
  half.SetEqual();
  // Builds a one-master glyph holding the equal blend of both masters; the caller owns the result.
  auto blended = std::unique_ptr<GLYPH>(GLYPH::ConstructFromMaster(two.get(), -1, &half));
  TestCanvas a(80, 80), b(80, 80);
  CANVAS ca, cb;
  ca.dc = a.dc;
  cb.dc = b.dc;
  // Only the connection ticks are painted, so the two dumps compare ticks alone.
  uint32_t flags = VF_CONNECTIONS | VF_MARKS_ONLY;
  PaintGlyphOutline(GLYPH_RASTERIZER(two.get()), VIEWPORT(-1, &half, flags, nullptr, 0, 0), ca, nullptr, nullptr, 0, 0);
  PaintGlyphOutline(GLYPH_RASTERIZER(blended.get()), VIEWPORT(0, nullptr, flags, nullptr, 0, 0), cb, nullptr, nullptr, 0,
                    0);
  EXPECT_EQ(a.Dump(), b.Dump());
  // Equal dumps prove nothing if both are blank, so some ink must be present.
  EXPECT_NE(a.Dump().find_first_not_of(".\n"), std::string::npos);
}

// The mask of shown masters may name masters the glyph lacks; only bits
// below its master count are joined.
TEST_F(Outline, JoiningLinesIgnoreMastersTheGlyphLacks) {
  GlobalOptions().EditConnectMasters = 1;
  GlobalOptions().EditSmoothOutline = 0;
  GlobalOptions().EditBCVOpacity = 100;
  auto g = MakeGlyph({{uint16_t(nMOVE | nSELECTED), {{10, 30}}}, {nLINE, {{10, 60}}}}, 2);
  TestCanvas t(80, 80);
  CANVAS c;
  c.dc = t.dc;
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 200, 0));
  // 0xFFFF sets bits for 16 masters, but the glyph has only two.
  VIEWPORT view(0, nullptr, 0, nullptr, 0xFFFF, 0);
  PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, c, pen, nullptr, 0, 0);
  DeleteObject(pen);
  // Master 0 at (10, 30), master 1 at (20, 30): joined at half opacity.
  EXPECT_NE(t.At(15, 30), kWhite);
  // x 25 lies past master 1's point at x 20; ink there would mean a line to a master the glyph
  // lacks.
  EXPECT_EQ(t.At(25, 30), kWhite);
}

TEST_F(Outline, ComponentsArePaintedWithTheComponentPenAndNoMarks) {
  GlobalOptions().EditSmoothOutline = 0;
  EXARRAY<GLYPH*> font;
  auto base = MakeGlyph({{nMOVE, {{10, 10}}}, {nLINE, {{50, 10}}}, {nLINE, {{50, 50}}}, {nLINE, {{10, 50}}}});
  GLYPH* list[1] = {base.get()};
  // The glyph list holds only the base, at index 0, which the first component names.
  font.Append(list, 1);
  GLYPH composite(1);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA seac;
  seac.glyphIndex = 0;
  composite.components->Append(&seac, 1);
  SEACDATA missing;
  missing.glyphIndex = 7;  // outside the list: skipped
  composite.components->Append(&missing, 1);
  TestCanvas t(80, 80);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, VF_NODES, nullptr, 0, 0);
  PaintGlyphOutline(GLYPH_RASTERIZER(&composite), view, c, nullptr, &font, 0, 0);
  LOGPEN lp;
  // lopnColor is masked to 24 bits before comparing, so its high byte cannot affect the match with
  // the painted pixel.
  GetObject(resources->Pen(12), sizeof lp, &lp);
  // x 30 lies on the base box's top edge at y 10 and its bottom edge at y 50.
  EXPECT_EQ(t.At(30, 10), lp.lopnColor & 0xFFFFFF);
  EXPECT_EQ(t.At(30, 50), lp.lopnColor & 0xFFFFFF);
  // Without a glyph list components are not painted.
  TestCanvas none(80, 80);
  CANVAS cn;
  cn.dc = none.dc;
  PaintGlyphOutline(GLYPH_RASTERIZER(&composite), view, cn, nullptr, nullptr, 0, 0);
  EXPECT_EQ(none.At(30, 10), kWhite);
}

}  // namespace

// The current point's position label: which point it names, and when the
// option, the part and the view's own node labels leave it out. The label's
// box starts 3 px right of and 15 px above the labelled point.
TEST_F(Outline, CurrentPointLabelNamesTheRightPoint) {
  // The first curve runs to (150, 150) with controls (60, 60) and (120, 60). The second returns to
  // (20, 150) with controls (150, 100) and (60, 110).
  const std::vector<N> closed = {{nMOVE, {{20, 150}}},
                                 {nCURVE, {{150, 150}, {60, 60}, {120, 60}}},
                                 {nCURVE, {{20, 150}, {150, 100}, {60, 110}}}};
  std::vector<N> open = closed;
  // Only the move node's open bit differs between the two contours.
  open[0].header = uint16_t(nMOVE | nOPEN);
  struct Case {
    const char* what;
    const std::vector<N>* nodes;
    int32_t option, index, part;
    uint32_t flags;
    int labelX, labelY;  // the labelled design point; (-1, -1): no label
  } cases[] = {
      {"node's own point", &closed, 1, 1, 0, 0, 150, 150},
      {"option off", &closed, 0, 1, 0, 0, -1, -1},
      {"option 3, over the marks", &closed, 3, 1, 0, 0, 150, 150},
      {"segment part", &closed, 1, 1, 3, 0, -1, -1},
      {"second control point", &closed, 1, 1, 2, 0, 120, 60},
      {"first control point: the next node's", &closed, 1, 1, 1, 0, 150, 100},
      {"last node of a closed contour: after the move node", &closed, 1, 2, 1, 0, 60, 60},
      {"last node of an open contour: its own point", &open, 1, 2, 1, 0, 20, 150},
      {"node labels of the view name it already", &closed, 1, 1, 0, VF_NODES | VF_POSITIONS, -1, -1},
  };
  for (const Case& k : cases) {
    GlobalOptions().EditShowPosition = k.option;
    auto g = MakeGlyph(*k.nodes);
    g->currentIndex = k.index;
    g->currentKind = 1;
    g->currentPoint = int16_t(k.part);
    // Every case adds VF_MARKS_ONLY to its own flags.
    const uint32_t flags = k.flags | VF_MARKS_ONLY;
    VIEWPORT view(0, nullptr, flags, nullptr, 0, 0);
    // The same picture without a current item: what the label adds shows as
    // pixels that differ inside a label box.
    auto labelled = [&](int x, int y, const TestCanvas& with, const TestCanvas& without) {
      // The box spans 17 × 11 pixels (187 in all). More than 20 differing pixels count as a label,
      // so stray mark pixels alone do not.
      const SHORTPOINT s = view.ToScreen(SHORTPOINT(x, y));
      int differing = 0;
      for (int py = s.y - 15; py < s.y - 4; py++)
        for (int px = s.x + 3; px < s.x + 20; px++)
          if (with.At(px, py) != without.At(px, py)) differing++;
      return differing > 20;
    };
    TestCanvas with(200, 200), without(200, 200);
    CANVAS cw, co;
    cw.dc = with.dc;
    co.dc = without.dc;
    // The two paints differ only in this argument, 1 against 0.
    PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, cw, nullptr, nullptr, 1, 0);
    PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, co, nullptr, nullptr, 0, 0);
    // Every candidate is checked, so at most one point, the expected one, may show a label, and
    // none may in the no-label cases.
    const std::pair<int, int> candidates[] = {{150, 150}, {120, 60}, {150, 100}, {60, 60}, {20, 150}};
    for (auto [x, y] : candidates)
      EXPECT_EQ(labelled(x, y, with, without), x == k.labelX && y == k.labelY)
          << k.what << " at " << x << "," << y;
  }
}

// With the painter clipped to the right half, the marks there are those of
// the whole paint: nodes just outside whose marks reach in, flag marks,
// control marks of a curve whose node lies far outside, and the selection
// state carried from a node far outside to the next one.
TEST_F(Outline, ClippedMarksMatchTheWholePaintInsideTheClip) {
  UseCodedSheet();
  auto g = MakeGlyph({{uint16_t(nMOVE | nSELECTED), {{5, 10}}},
                      {uint16_t(nCURVE | nSELECTED), {{60, 40}, {20, 10}, {50, 20}}},
                      {uint16_t(nLINE | nFLAG1 | nFLAG2), {{35, 60}}},
                      {nCURVE, {{8, 70}, {43, 75}, {20, 76}}},
                      {nLINE, {{37, 30}}},
                      {nMOVE, {{2, 2}}},
                      {uint16_t(nLINE | nSELECTED), {{10, 5}}},
                      {uint16_t(nCURVE | nSELECTED), {{30, 30}, {41, 8}, {70, 12}}}});
  // RECT's right edge is exclusive, so the compared columns are 40 through 79.
  const RECT right{40, 0, 80, 80};
  // Checked once with vectors and selection and once with node marks only.
  for (uint32_t flags : {uint32_t(VF_NODES | VF_VECTORS | VF_SELECTION), uint32_t(VF_NODES)}) {
    TestCanvas whole(80, 80), clipped(80, 80);
    // Only the second canvas is clipped; the first keeps the whole paint for reference.
    IntersectClipRect(clipped.dc, right.left, right.top, right.right, right.bottom);
    for (TestCanvas* t : {&whole, &clipped}) {
      CANVAS c;
      c.dc = t->dc;
      VIEWPORT view(0, nullptr, flags, nullptr, 0, 0);
      PaintGlyphOutline(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, 0, 0);
    }
    int marked = 0;
    for (int32_t y = 0; y < 80; y++)
      for (int32_t x = right.left; x < right.right; x++) {
        // The test stops at the first pixel inside the clip that differs from the whole paint.
        ASSERT_EQ(clipped.At(x, y), whole.At(x, y)) << "flags " << flags << " at " << x << "," << y;
        // Counts coded-sheet pixels inside the clip. More than 20 shows that marks really fall
        // there, so equal pictures are not just two blank halves.
        marked += Cell(whole, x, y).first >= 0;
      }
    EXPECT_GT(marked, 20) << flags;
  }
}
