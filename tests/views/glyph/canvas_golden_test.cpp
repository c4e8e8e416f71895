// Pictures of the painted canvas compared pixel for pixel with goldens in
// tests/views/glyph/data (rewritten only by scripts/update_canvas_goldens.sh):
// each layer alone and all together, smooth and plain, the blend, preview
// mode, every zoom mode and both scale limits. The same test runs offscreen
// and under Xvfb against the same pictures.
#include <cstring>
#include <string>

#include "render/view_flags.h"
#include "tests/views/glyph/canvas_fixture.h"
#include "tests/views/glyph/canvas_scene.h"

namespace canvas_test {
namespace {

constexpr int kSize = 150;

// The layer bits the window's layer commands toggle.
struct LAYER {
  const char* name;
  uint32_t bit;
};
constexpr LAYER kLayers[] = {
    {"nodes", VF_NODES},           {"vectors", VF_VECTORS},       {"connections", VF_CONNECTIONS},
    {"background", VF_BITMAP},     {"fill", VF_PREVIEW},          {"metrics", VF_METRICS},
    {"vertical_metrics", VF_VERTICAL_METRICS},                    {"global_mask", VF_TEMPLATE},
    {"group", VF_GLYPH_GROUPS},    {"neighbors", VF_NEIGHBORS},   {"hints", VF_HINTS},
    {"guides", VF_GUIDELINES},     {"grid", VF_GRID},             {"mask", VF_MASK},
    {"zones", VF_BLUES},           {"audit", VF_AUDIT},           {"anchors", VF_ANCHORS},
    {"positions", VF_POSITIONS},   {"closepaths", VF_CLOSEPATH},
};

uint32_t AllLayers() {
  uint32_t all = 0;
  for (const LAYER& l : kLayers) all |= l.bit;
  return all;
}

class CanvasGolden : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Texts in the pictures use a face every test machine has.
    std::strcpy(GlobalOptions().FontSmallName, "DejaVu Sans");
    std::strcpy(GlobalOptions().FontSmallestName, "DejaVu Sans");
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    canvas->MoveWindow(0, 0, kSize, kSize, 1);
    Show(&scene.font, scene.shown);
    canvas->m_designVector.SetEqual();
    canvas->m_view.shownMasters = 0x3;
    canvas->ScaleMap() = scene.map;
  }
  void TearDown() override {
    // The font is the scene's: the canvas lets it go before the scene does.
    Show(nullptr, -1);
    CanvasTest::TearDown();
  }
  ::testing::AssertionResult Picture(const std::string& name) {
    canvas->Invalidate(1);
    canvas->UpdateWindow();
    return host_test::MatchesGolden(canvas->GetSafeHwnd(), std::string(QUORVIN_TEST_DATA) + "/canvas_" + name + ".png");
  }
  void Smooth(bool on) {
    GlobalOptions().EditSmoothOutline = on;
    GlobalOptions().EditAllSmooth = on;
  }
  CanvasScene scene;
};

TEST_F(CanvasGolden, EachLayerAlone) {
  for (const LAYER& l : kLayers) {
    SCOPED_TRACE(l.name);
    canvas->m_view.layers = l.bit;
    EXPECT_TRUE(Picture(std::string("layer_") + l.name));
  }
}

TEST_F(CanvasGolden, AllLayersSmoothPlainBlendAndPreview) {
  struct Case {
    const char* name;
    bool smooth;
    int32_t master;
    int32_t preview;
  };
  const Case cases[] = {
      {"all_smooth", true, 0, 0},
      {"all_plain", false, 0, 0},
      {"all_blend", true, -1, 0},  // the blend is filled as the outline it is
      {"all_master1_plain", false, 1, 0},
      {"preview", true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Smooth(c.smooth);
    canvas->m_view.layers = AllLayers();
    canvas->m_view.masterIndex = c.master;
    canvas->m_preview = c.preview;
    EXPECT_TRUE(Picture(c.name));
  }
  canvas->m_preview = 0;
  canvas->m_view.masterIndex = 0;
}

TEST_F(CanvasGolden, EveryZoomModeAndBothScaleLimits) {
  // The factors of zoom modes 1 to 15, with which the frame fits the view.
  const double factors[] = {0.0,   6.25,  12.5,   25.0,    50.0,    75.0,    100.0,  150.0,
                            200.0, 400.0, -250.0, -500.0, -1000.0, -2000.0, -4000.0};
  canvas->m_view.layers = VF_NODES | VF_PREVIEW | VF_METRICS | VF_BLUES | VF_HINTS;
  for (int mode = 1; mode <= 15; mode++) {
    SCOPED_TRACE(mode);
    const double factor = factors[mode - 1];
    RECT c;
    canvas->GetClientRect(&c);
    canvas->m_glyph->FitToRect(&canvas->m_view, canvas->ScaleMap(), factor,
                               LONGRECT(c.left, c.top, c.right, c.bottom), scene.font.glyphs, 0, scene.font.info.upm);
    EXPECT_TRUE(Picture("zoom_mode_" + std::to_string(mode)));
  }
  // The smallest and the largest scale the zoom steps reach, about the
  // glyph's middle.
  struct Limit {
    const char* name;
    double scale;
  };
  for (Limit l : {Limit{"scale_min", 0.045}, Limit{"scale_max", 9.2}}) {
    SCOPED_TRACE(l.name);
    SCALEMAP& s = canvas->ScaleMap();
    s.scaleX = l.scale;
    s.scaleY = -l.scale;
    s.originX = int32_t(kSize / 2 - 300 * l.scale);
    s.originY = int32_t(kSize / 2 + 250 * l.scale);
    EXPECT_TRUE(Picture(l.name));
  }
}

// The fill of a view of the blend (master -1) is the blend itself, filled
// plainly; a single master shown under a design vector that mixes the
// masters gets the light-grey blend.
TEST_F(CanvasGolden, BlendViewFillsPlainly) {
  canvas->m_view.layers = VF_PREVIEW;
  struct Case {
    int32_t master;
    COLORREF inside;
  };
  for (Case c : {Case{-1, 0x000000}, Case{0, 0xC0C0C0}}) {
    SCOPED_TRACE(c.master);
    canvas->m_view.masterIndex = c.master;
    canvas->Invalidate(1);
    canvas->UpdateWindow();
    const QImage picture = host_test::CaptureWindow(canvas->GetSafeHwnd());
    // Inside the stem of both the master and the blend.
    const QRgb p = picture.pixel(47, 73);
    EXPECT_EQ(COLORREF(RGB(qRed(p), qGreen(p), qBlue(p))), c.inside);
  }
}

}  // namespace
}  // namespace canvas_test
