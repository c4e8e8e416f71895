// The edit tool's node and contour commands of the element menus: the
// right button picks node N, the menu loop ends, the command arrives. Each
// change is one undo point that undoes to the glyph as it was; a node
// command without a node does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/anchors.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "tests/support/options_guard.h"
#include "tests/tools/edit/edit_fixture.h"
#include "views/glyph/glyph_undo.h"

namespace {

using namespace edit_test;

// Two closed contours: a square of lines and a contour with a curve.
std::vector<CONTOUR_SPEC> TwoContours() {
  return {Square(), {{{600, 0}, {650, 200}, {750, 200}, {800, 0}, {700, -100}}, {'c', 'l'}, false}};
}

class EditElementCommands : public EditToolTest {
 public:
  // The NODE menu over node n (a right click on it), then the command.
  void OnNode(int32_t n, UINT id) {
    const SHORTPOINT p = At(Glyph(), n);
    tool->WantsRButton(0, Px(p.x, p.y).x, Px(p.x, p.y).y);
    tool->OnExitMenuLoop();
    tool->DoCommand(id, 0);
    host_test::RunUntilIdle();
  }
};

TEST_F(EditElementCommands, NodeCommandsChangeNAloneOrTheSelection) {
  struct Case {
    const char* name;
    std::vector<int32_t> selected;
    int32_t node;
    UINT id;
    std::function<void(GLYPH*)> check;
  } cases[] = {
      {"Smooth on an unselected node leaves the selected ones", {0, 1}, 5, 40141,
       [](GLYPH* g) {
         EXPECT_NE(g->GetNode(5)->header & nSMOOTH, 0);
         EXPECT_EQ(g->GetNode(0)->header & nSMOOTH, 0);
       }},
      {"Smooth on a selected node smooths every selected node", {0, 1}, 1, 40141,
       [](GLYPH* g) {
         EXPECT_NE(g->GetNode(0)->header & nSMOOTH, 0);
         EXPECT_NE(g->GetNode(1)->header & nSMOOTH, 0);
         EXPECT_EQ(g->GetNode(5)->header & nSMOOTH, 0);
       }},
      {"Fixed toggles bit 0x2000 on N though it is selected", {5}, 5, 40142,
       [](GLYPH* g) { EXPECT_EQ(g->GetNode(5)->header & 0x2000, 0x2000); }},
      {"Remove clears the vertical mark only", {}, 2, 40187,
       [](GLYPH* g) { EXPECT_EQ(g->GetNode(2)->header & 0x300, 0x100); }},
      {"Duplicate Node adds one node after N", {}, 2, 40190,
       [](GLYPH* g) {
         EXPECT_EQ(g->nodeCount, 8);
         EXPECT_EQ(At(g, 3), At(g, 2));
       }},
      {"Make Node First starts the square at N", {}, 2, 40158,
       [](GLYPH* g) { EXPECT_EQ(At(g, 0), SHORTPOINT(500, 400)); }},
      {"the curve contour moves first", {}, 5, 40160,
       [](GLYPH* g) { EXPECT_EQ(At(g, 0), SHORTPOINT(600, 0)); }},
      {"Delete Contour takes N's contour", {}, 5, 40161, [](GLYPH* g) { EXPECT_EQ(g->nodeCount, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH* g = Start(TwoContours());
    g->GetNode(2)->header |= 0x300;
    for (int32_t n : c.selected) g->GetNode(n)->header |= nSELECTED;
    const Bytes before = SnapshotOf(*Glyph());
    OnNode(c.node, c.id);
    c.check(Glyph());
    EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0], before);
    EXPECT_EQ(Count(QVGLYPH_CHANGED), 1u);
  }
}

// From the SELECTION menu every contour holding a selected node turns
// round once, however many of its nodes are selected.
TEST_F(EditElementCommands, ReverseContoursFromTheSelectionTurnsEachOnce) {
  GLYPH* g = Start(TwoContours());
  const bool before[2] = {g->isContourClockwise(0, 0) != 0, g->isContourClockwise(4, 0) != 0};
  for (int32_t n : {0, 1, 2, 5}) g->GetNode(n)->header |= nSELECTED;
  tool->element_kind = ELEMENT_SELECTION;
  tool->element_index = 1;
  tool->OnExitMenuLoop();
  tool->DoCommand(40162, 0);
  EXPECT_NE(Glyph()->isContourClockwise(0, 0) != 0, before[0]);
  EXPECT_NE(Glyph()->isContourClockwise(Glyph()->GetContourEnd(0) + 1, 0) != 0, before[1]);
  EXPECT_EQ(UndoKinds().size(), 1u);
}

TEST_F(EditElementCommands, NodeCommandsWithoutANodeDoNothing) {
  Start(TwoContours());
  const Bytes before = SnapshotOf(*Glyph());
  for (UINT id : {40140u, 40141u, 40142u, 40145u, 40146u, 40187u, 40190u, 40191u, 40194u, 40158u, 40160u, 40161u,
                  40162u, 40177u, 40148u, 40149u}) {
    SCOPED_TRACE(id);
    tool->element_kind = ELEMENT_NONE;
    tool->element_index = -1;
    tool->context_kind = ELEMENT_NODE;
    tool->DoCommand(id, 0);
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_EQ(SnapshotOf(*Glyph()), before);
  }
}

// Cancel leaves the node the menu was opened on current.
TEST_F(EditElementCommands, CancelKeepsTheNodeCurrent) {
  Start(TwoContours());
  OnNode(2, 40500);
  EXPECT_EQ(Glyph()->currentIndex, 2);
  EXPECT_EQ(Glyph()->currentKind, 17);
  EXPECT_TRUE(UndoKinds().empty());
}

// ---- Guides, hints, links and anchors ----

Bytes StateOf(const FONT* font, const GLYPH* g) {
  int32_t length = 0;
  uint8_t* block = WriteUndoSnapshot(font, g, &length);
  Bytes out(block, block + (block != nullptr ? length : 0));
  delete[] block;
  return out;
}

void AddGuide(GLYPH_GUIDES& guides, int32_t direction, SHINT value, const char* name = nullptr) {
  guides.Guides(direction)->Append(&value, 1);
  GUIDE_EXTRA* extra = nullptr;
  if (name != nullptr) {
    extra = new GUIDE_EXTRA;
    std::snprintf(extra->name, sizeof extra->name, "%s", name);
  }
  (direction == 1 ? guides.horizontalExtras : guides.verticalExtras).Append(&extra, 1);
}

class ElementItems : public EditElementCommands {
 public:
  // The square with a named horizontal guide at 300 (slant 50), a vertical
  // guide, a horizontal hint over the square, a vertical link of nodes 0
  // and 1, an anchor; the font's global guides: one each way.
  GLYPH* StartRich() {
    GLYPH* g = Start({Square()});
    font->info.upm = 1000;
    g->guides = std::make_unique<GLYPH_GUIDES>(1);
    AddGuide(*g->guides, 1, SHINT(300, 50), "mid");
    AddGuide(*g->guides, 2, SHINT(100, 0));
    g->hints = std::make_unique<GLYPH_HINTS>(1);
    const SHINT hint(0, 400);
    g->hints->horizontalHints->Append(&hint, 1);
    g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
    const HLINK link(0, 1);
    g->hints->verticalLinks->Append(&link, 1);
    g->anchors = std::make_unique<GLYPH_ANCHORS>();
    OTANCHOR anchor;
    g->anchors->anchors.Append(&anchor, 1);
    font->guides = new GLYPH_GUIDES(1);
    AddGuide(*font->guides, 1, SHINT(700, 0));
    AddGuide(*font->guides, 2, SHINT(40, 0));
    return g;
  }
  // The element menu of that kind and index has closed; the command arrives.
  void OnElement(int32_t kind, int32_t index, UINT id, POINT at = POINT{100, 100}) {
    tool->element_kind = kind;
    tool->element_index = index;
    tool->menu_point[0] = at.x;
    tool->menu_point[1] = at.y;
    tool->OnExitMenuLoop();
    tool->DoCommand(id, 0);
    host_test::RunUntilIdle();
  }
  OptionsGuard options;
};

// Each command changes its element, takes one undo point, and the undo
// step gives back the glyph and the font's guides and values exactly.
TEST_F(ElementItems, EachCommandIsOneUndoStepOverGlyphAndFont) {
  struct Case {
    const char* name;
    int32_t kind, index;
    UINT id;
    std::function<void(FONT*, GLYPH*)> check;
  } cases[] = {
      {"Delete a glyph guide with its name", ELEMENT_HGUIDE, 0, 40150,
       [](FONT*, GLYPH* g) {
         EXPECT_EQ(g->guides->horizontalGuides->count, 0);
         EXPECT_EQ(g->guides->horizontalExtras.count, 0);
       }},
      {"Delete a global guide", ELEMENT_VGLOBAL_GUIDE, 0, 40150,
       [](FONT* f, GLYPH*) { EXPECT_EQ(f->guides->verticalGuides->count, 0); }},
      {"Delete a hint", ELEMENT_HHINT, 0, 40150, [](FONT*, GLYPH* g) { EXPECT_EQ(g->hints->horizontalHints->count, 0); }},
      {"Delete a link", ELEMENT_VLINK, 0, 40150, [](FONT*, GLYPH* g) { EXPECT_EQ(g->hints->verticalLinks->count, 0); }},
      {"Delete an anchor", ELEMENT_ANCHOR, 0, 40150, [](FONT*, GLYPH* g) { EXPECT_EQ(g->anchors->anchors.count, 0); }},
      {"Align a glyph guide", ELEMENT_HGUIDE, 0, 40169,
       [](FONT*, GLYPH* g) { EXPECT_EQ(g->guides->horizontalGuides->data[0].width, 0); }},
      {"Convert to Global keeps the name", ELEMENT_HGUIDE, 0, 40172,
       [](FONT* f, GLYPH* g) {
         EXPECT_EQ(g->guides->horizontalGuides->count, 0);
         ASSERT_EQ(f->guides->horizontalGuides->count, 2);
         EXPECT_EQ(f->guides->horizontalGuides->data[1], SHINT(300, 50));
         ASSERT_NE(f->guides->horizontalExtras.data[1], nullptr);
         EXPECT_STREQ(f->guides->horizontalExtras.data[1]->name, "mid");
       }},
      {"Create Local copies the global guide", ELEMENT_VGLOBAL_GUIDE, 0, 40178,
       [](FONT* f, GLYPH* g) {
         ASSERT_EQ(g->guides->verticalGuides->count, 2);
         EXPECT_EQ(g->guides->verticalGuides->data[1], SHINT(40, 0));
         EXPECT_EQ(f->guides->verticalGuides->count, 1);
       }},
      {"Guideline is Ascender", ELEMENT_HGLOBAL_GUIDE, 0, 40180,
       [](FONT* f, GLYPH*) { EXPECT_EQ(f->hinting_sets.masters[0].ascender, 700); }},
      {"Guideline is x Height", ELEMENT_HGLOBAL_GUIDE, 0, 40183,
       [](FONT* f, GLYPH*) { EXPECT_EQ(f->hinting_sets.masters[0].x_height, 700); }},
      {"Hint to link", ELEMENT_HHINT, 0, 40159,
       [](FONT*, GLYPH* g) {
         EXPECT_EQ(g->hints->horizontalHints->count, 0);
         ASSERT_NE(g->hints->horizontalLinks, nullptr);
         EXPECT_EQ(g->hints->horizontalLinks->count, 1);
       }},
      {"Link to hint", ELEMENT_VLINK, 0, 40164,
       [](FONT*, GLYPH* g) {
         EXPECT_TRUE(g->hints->verticalLinks == nullptr || g->hints->verticalLinks->count == 0);
         EXPECT_EQ(g->hints->verticalHints->count, 1);
       }},
      {"Reverse a hint", ELEMENT_HHINT, 0, 40165,
       [](FONT*, GLYPH* g) { EXPECT_EQ(g->hints->horizontalHints->data[0], SHINT(400, -400)); }},
      {"Anchor mark green", ELEMENT_ANCHOR, 0, 40602,
       [](FONT*, GLYPH* g) { EXPECT_EQ(g->anchors->anchors.data[0].colour, 80); }},
      {"Convert PS/TT on a line ends a curve", ELEMENT_NODE, 2, 40153,
       [](FONT*, GLYPH* g) { EXPECT_EQ(g->GetNode(2)->header & nTYPE, nCURVE & nTYPE); }},
      {"Break Contour opens the square at N", ELEMENT_NODE, 2, 40156,
       [](FONT*, GLYPH* g) {
         EXPECT_EQ(g->nodeCount, 5);
         EXPECT_NE(g->GetNode(0)->header & nOPEN, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH* g = StartRich();
    const Bytes before = StateOf(font.get(), g);
    OnElement(c.kind, c.index, c.id);
    ASSERT_EQ(UndoKinds().size(), 1u);
    c.check(font.get(), Glyph());
    GLYPH_UNDO_STEP step;
    TakeGlyphUndoStep(font.get(), 0, false, &step);
    ASSERT_NE(step.snapshot, nullptr);
    RestoreGlyphFromStep(font.get(), Glyph(), step.snapshot, step.kind, nullptr);
    delete step.snapshot;
    EXPECT_TRUE(StateOf(font.get(), Glyph()) == before);
  }
}

// Create Orthogonal on a horizontal guide of slant 0 through the menu point
// gives a vertical guide of slant 0 at the point's x, without the name.
TEST_F(ElementItems, CreateOrthogonalPassesThroughTheMenuPoint) {
  GLYPH* g = StartRich();
  g->guides->horizontalGuides->data[0].width = 0;
  OnElement(ELEMENT_HGUIDE, 0, 40155, Px(240, 300));
  ASSERT_EQ(g->guides->verticalGuides->count, 2);
  EXPECT_EQ(g->guides->verticalGuides->data[1], SHINT(240, 0));
  ASSERT_NE(g->guides->verticalExtras.data[1], nullptr);
  EXPECT_STREQ(g->guides->verticalExtras.data[1]->name, "");
}

// The visual ascender is in thousandths of the em; without units per em it
// is refused and nothing changes.
TEST_F(ElementItems, VisualAscenderScalesByTheEmAndRefusesNone) {
  struct Case {
    int32_t upm;
    int32_t fit;
  } cases[] = {{2048, 342}, {0, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upm);
    StartRich();
    font->info.upm = c.upm;
    GlobalOptions().FitAscender = 1000;
    OnElement(ELEMENT_HGLOBAL_GUIDE, 0, 40184);
    EXPECT_EQ(GlobalOptions().FitAscender, c.fit);
    EXPECT_TRUE(UndoKinds().empty());
  }
}

// Add Anchor on node N: named after the node, at its point, the anchor
// layer turned on; one undo point.
TEST_F(ElementItems, AddAnchorTakesTheNodesPointAndName) {
  GLYPH* g = StartRich();
  canvas->m_view.layers &= ~0x800000u;
  OnElement(ELEMENT_NODE, 2, 40176);
  canvas->m_anchorEdit.Close(false);
  ASSERT_EQ(g->anchors->anchors.count, 2);
  const OTANCHOR& a = g->anchors->anchors.data[1];
  EXPECT_STREQ(a.name, "node2");
  const SHORTPOINT p = At(g, 2);
  EXPECT_EQ(a.positions[0].x, p.x);
  EXPECT_EQ(a.positions[0].y, p.y);
  EXPECT_NE(canvas->m_view.layers & 0x800000u, 0u);
  EXPECT_EQ(UndoKinds().size(), 1u);
}

// A locked layer keeps its elements: no change, no undo point.
TEST_F(ElementItems, LockedLayersKeepTheirElements) {
  struct Case {
    uint32_t lock;
    int32_t kind;
  } cases[] = {{0x2, ELEMENT_HGUIDE}, {0x40, ELEMENT_VGLOBAL_GUIDE}, {0x1, ELEMENT_HHINT}, {0x100, ELEMENT_ANCHOR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    GLYPH* g = StartRich();
    canvas->m_view.layers3 = c.lock;
    const Bytes before = StateOf(font.get(), g);
    OnElement(c.kind, 0, 40150);
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_TRUE(StateOf(font.get(), g) == before);
  }
}

// Align Points from the SELECTION menu: a box wider than tall puts the
// selected points on its bottom edge; one undo point.
TEST_F(ElementItems, AlignPointsPutsTheSelectionOnOneEdge) {
  GLYPH* g = StartRich();
  for (int32_t n : {0, 2}) g->GetNode(n)->header |= nSELECTED;
  g->GetNode(2)->Point(1, 0, 0) = SHORTPOINT(500, 300);
  OnElement(ELEMENT_SELECTION, 2, 40193);
  EXPECT_EQ(At(g, 2), SHORTPOINT(500, 0));
  EXPECT_EQ(At(g, 0), SHORTPOINT(100, 0));
  EXPECT_EQ(UndoKinds().size(), 1u);
}

// The COMPONENT menu on a composite of the square and a base glyph (a
// 200-unit box at x 0 with an anchor): each command one undo step.
TEST_F(ElementItems, ComponentCommandsChangeTheCompositeInOneStep) {
  struct Case {
    const char* name;
    UINT id;
    std::function<void(GLYPH*)> check;
  } cases[] = {
      {"Center puts the box's middle at half the advance", 40116,
       [](GLYPH* g) { EXPECT_EQ(g->components->data[0].shift[0], SHORTPOINT(200, 5)); }},
      {"Copy Anchors replaces the composite's own", 40195,
       [](GLYPH* g) {
         ASSERT_EQ(g->anchors->anchors.count, 1);
         EXPECT_STREQ(g->anchors->anchors.data[0].name, "top");
       }},
      {"Delete drops the list with the last component", 40111, [](GLYPH* g) { EXPECT_EQ(g->components, nullptr); }},
      {"Decompose adds the base outline", 40110,
       [](GLYPH* g) {
         EXPECT_EQ(g->nodeCount, 8);
         EXPECT_EQ(g->components, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH* g = StartRich();
    auto* base = new GLYPH(1);
    base->SetName("base", 0);
    AddContour(base, {{{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {'l', 'l', 'l'}, false});
    base->advance[0] = SHORTPOINT(200, 0);
    base->anchors = std::make_unique<GLYPH_ANCHORS>();
    OTANCHOR top;
    std::snprintf(top.name, sizeof top.name, "top");
    base->anchors->anchors.Append(&top, 1);
    font->AddGlyph(base, 1);
    g->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA component;
    component.glyphIndex = 1;
    component.shift[0] = SHORTPOINT(0, 5);
    g->components->Append(&component, 1);
    const Bytes before = StateOf(font.get(), g);
    OnElement(ELEMENT_COMPONENT, 0, c.id);
    ASSERT_EQ(UndoKinds().size(), 1u);
    c.check(Glyph());
    GLYPH_UNDO_STEP step;
    TakeGlyphUndoStep(font.get(), 0, false, &step);
    ASSERT_NE(step.snapshot, nullptr);
    RestoreGlyphFromStep(font.get(), Glyph(), step.snapshot, step.kind, nullptr);
    delete step.snapshot;
    EXPECT_TRUE(StateOf(font.get(), Glyph()) == before);
  }
}

// To Off-Curve Points over a square whose nodes are all selected: every
// second node, as a converted node leaves the selection.
TEST_F(ElementItems, ToOffCurvePointsTakesEverySecondLineOfAWhollySelectedSquare) {
  GLYPH* g = StartRich();
  g->SelectAll();
  OnElement(ELEMENT_SELECTION, 1, 40173);
  const uint16_t expected[4] = {nMOVE & nTYPE, 0x41, nLINE & nTYPE, 0x41};
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(g->GetNode(i)->header & nTYPE, expected[i]) << i;
  EXPECT_EQ(UndoKinds().size(), 1u);
}

// Define a Stem twice adds the width once; with twelve stem-snap values it
// adds only the TrueType stem. No undo point.
TEST_F(ElementItems, DefineAStemAddsEachWidthOnce) {
  StartRich();
  OnElement(ELEMENT_HHINT, 0, 40186);
  OnElement(ELEMENT_HHINT, 0, 40186);
  EXPECT_EQ(font->ttinfo.hstem_data.count, 1);
  EXPECT_EQ(font->info.stem_snap_h_num, 1);
  EXPECT_EQ(font->hinting_sets.masters[0].stem_snap_h[0], 400);
  EXPECT_TRUE(UndoKinds().empty());
  StartRich();
  font->info.stem_snap_h_num = 12;
  OnElement(ELEMENT_HHINT, 0, 40186);
  EXPECT_EQ(font->ttinfo.hstem_data.count, 1);
  EXPECT_EQ(font->info.stem_snap_h_num, 12);
}

}  // namespace
