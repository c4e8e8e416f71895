// Pixel-exact pictures of the glyph-view layers on the layer scene: each
// layer under its view flag in three panels, master 0, master 0 with
// VF_NO_LABELS, and the even blend of both masters. Rewritten by
// scripts/update_render_goldens.sh; look at every changed picture before
// committing it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/options/options.h"
#include "render/hint_layers.h"
#include "render/mark_layers.h"
#include "render/mask_layers.h"
#include "render/reference_layers.h"
#include "render/selection_layers.h"
#include "render/tool_overlays.h"
#include "render/view_resources.h"
#include "tests/render/golden.h"
#include "tests/render/layer_fixture.h"

namespace {

using layer_test::Scene;

using Painter = std::function<void(Scene&, const VIEWPORT&, CANVAS&, const RECT&)>;

// One golden picture: its file name, the view flags for all three panels, the smooth option value,
// and the painter called once per panel.
struct Layer {
  const char* name;
  uint32_t flags;
  int smooth;  // the glyph window's smooth mode
  Painter paint;
};

// Returns a pen from the shared view resources by index.
HPEN ViewPen(int32_t i) { return ViewResources()->Pen(i); }

// Paints eight selection states into one picture. Each entry sets the glyph's current kind, index
// and point before PaintSelection reads them. The last state stays on the scene glyph, but every
// layer builds a new Scene.
void PaintSelections(Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) {
  const struct {
    int16_t kind;
    int32_t index;
    int16_t point;
  } selections[] = {{1, 2, 0}, {18, 5, 0}, {17, 6, 2}, {4, 0, 0}, {3, 0, 0}, {13, 0, 0}, {19, 1, 0}, {23, 2, 0}};
  for (const auto& sel : selections) {
    s.glyph->currentKind = sel.kind;
    s.glyph->currentIndex = sel.index;
    s.glyph->currentPoint = sel.point;
    PaintSelection(s.Ref(), v, c, r, &s.font);
  }
}

// Each entry gets a fresh Scene and target. The global options changed inside some painters are
// never reset here, though, so the mask pen bit and the two master-point options stay set for
// every later entry and every later test.
const Layer kLayers[] = {
    {"layer_background_image", VF_BITMAP, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) { PaintBackgroundImage(s.Ref(), v, c); }},
    {"layer_grid", VF_GRID, 0, [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintGrid(s.Ref(), v, c, r); }},
    {"layer_vertical_metrics", VF_VERTICAL_METRICS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintVerticalMetrics(v, c, s.font, r); }},
    {"layer_alignment_zones", VF_BLUES, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintAlignmentZones(v, c, s.font, r); }},
    {"layer_em_box", VF_METRICS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintEmBox(s.Ref(), v, c, r, 500); }},
    {"layer_glyph_metrics", VF_METRICS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintGlyphMetrics(s.Ref(), v, c, r); }},
    {"layer_hints", VF_HINTS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) {
       PaintHints(s.Ref(), v, c, s.glyph->hints.get(), nullptr, r);
     }},
    {"layer_links", VF_HINTS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintLinks(s.Ref(), v, c, r); }},
    {"layer_guides", VF_GUIDELINES, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) {
       // Glyph guides are drawn with the painter's own pen, then the font's guides with view pen
       // 11.
       PaintGuides(s.Ref(), v, c, s.glyph->guides.get(), nullptr, r);
       PaintGuides(s.Ref(), v, c, s.fontGuides.get(), ViewPen(11), r);
     }},
    {"layer_global_mask_smooth", VF_TEMPLATE, 1,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) { PaintGlobalMask(s.Ref(), v, c, s.globalMask.get()); }},
    {"layer_global_mask_plain", VF_TEMPLATE, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) {
       PaintGlobalMaskLines(s.Ref(), v, c, s.globalMask.get());
     }},
    {"layer_mask_smooth", VF_MASK, 1,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) {
       // OR-ing the same bit again leaves the value unchanged, so all three panels paint alike.
       GlobalOptions().ColorMaskPen |= 0x01000000;  // the marks of every node
       PaintMask(s.Ref(), v, c);
       // The smooth mask's pixels are stored and freed before the lines are drawn, the same steps
       // the test loop takes after each painter.
       c.StorePixels();
       c.FreePixels();
       PaintMaskLines(s.Ref(), v, c);
     }},
    {"layer_mask_plain", VF_MASK, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) { PaintMaskLines(s.Ref(), v, c); }},
    {"layer_master_outlines", VF_NODES | VF_VECTORS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) { PaintMasterOutlines(s.Ref(), v, c, nullptr, 0); }},
    {"layer_master_points", VF_NODES, 1,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) {
       GlobalOptions().EditShowMasterPoints = 1;
       GlobalOptions().EditConnectMasters = 1;
       // Master 1 as the window shows it beside master 0: joined to it.
       VIEWPORT other = v;
       // Only master panels are changed. The blend panel, master -1, keeps its own view.
       if (other.masterIndex == 0) {
         other.masterIndex = 1;
         other.shownMasters = 0x1;
       }
       PaintMasterPoints(s.Ref(), other, c, MasterColor(1), 1);
     }},
    {"layer_audit", VF_AUDIT, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintAuditMarks(s.Ref(), v, c, r); }},
    {"layer_carets", VF_ANCHORS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintCarets(s.Ref(), v, c, nullptr, r); }},
    {"layer_anchors", VF_ANCHORS, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintAnchors(s.Ref(), v, c, r); }},
    {"layer_notes", VF_GUIDELINES, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT& r) { PaintNotes(s.Ref(), v, c, r); }},
    {"layer_selection", 0, 0, &PaintSelections},
    {"layer_tool_overlays", VF_DIRECTION, 0,
     [](Scene& s, const VIEWPORT& v, CANVAS& c, const RECT&) {
       // Contour directions, two node ranges (the second with view pen 2), and start points, all
       // painted into one picture.
       PaintContourDirections(s.Ref(), v, c, nullptr);
       PaintContourRange(s.Ref(), v, c, 5, 7, 2, 2, nullptr);
       PaintContourRange(s.Ref(), v, c, 9, 11, -2, 0, ViewPen(2));
       PaintStartPoints(s.Ref(), v, c, 1);
     }},
};

// Every layer is painted into three 140-pixel panels side by side: master 0, master 0 without
// labels, and the blend.
TEST_F(Golden, GlyphViewLayers) {
  for (const Layer& layer : kLayers) {
    // Both smooth options follow the layer, since they are global and the previous layer may have
    // changed them.
    GlobalOptions().EditSmoothOutline = layer.smooth;
    GlobalOptions().EditAllSmooth = layer.smooth;
    Scene scene;
    TestCanvas target(3 * 140, 140);
    CANVAS canvas(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 3 * 140 - 1, 139}});
    canvas.BeginBuffer();
    for (int panel = 0; panel < 3; panel++) {
      // Moving the origin by 140 per panel draws the same scene in each panel.
      scene.map.originX = 20 + 140 * panel;
      const RECT client{140 * panel, 0, 140 * panel + 140, 140};
      const VIEWPORT view = panel == 2 ? scene.Blend(layer.flags)
                                       : scene.Master(layer.flags | (panel == 1 ? VF_NO_LABELS : 0));
      // The clip keeps each painter inside its panel. RestoreDC drops the clip before the next
      // panel is painted.
      canvas.SaveDC();
      IntersectClipRect(canvas.dc, client.left, client.top, client.right, client.bottom);
      layer.paint(scene, view, canvas, client);
      // Pixels a smooth painter leaves behind are stored while the panel clip is still in effect,
      // then freed, so the next panel starts without them.
      if (canvas.pixels) {
        canvas.StorePixels();
        canvas.FreePixels();
      }
      canvas.RestoreDC();
    }
    // The buffer is flushed to target before the picture is compared.
    canvas.EndBuffer();
    EXPECT_TRUE(MatchesGolden(target, layer.name)) << layer.name;
  }
}

}  // namespace
