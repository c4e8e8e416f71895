// The independent check of the multiple-master path, end to end, on a real
// variable font: Inter's wght 100 and wght 900 instances (made by
// fontTools' instancer) open as TrueType fonts; Define New Axis and Assign
// Master make the thin one a two-master font with the black one as its
// second master; an instance generated at the weights (0.25, 0.75) then
// has, glyph by glyph, the points and advance of fontTools' own
// interpolation of the two instances (opened the same way), within one
// unit; it has one master and the source is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "dialogs/assign_font_dlg.h"
#include "dialogs/axis_dialogs.h"
#include "files/font_list.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/core/file_helpers.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "tests/support/run_program.h"
#include "ui/msg_dialogs.h"

namespace {

using app_test::AppTest;

const char* const kInter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

// Every point of every node of master m, in order, and the advance last.
std::vector<SHORTPOINT> Points(const GLYPH& g, int32_t m) {
  std::vector<SHORTPOINT> out;
  for (int32_t i = 0; i < g.nodeCount; i++) {
    const NODE* node = g.GetNode(i);
    for (int32_t j = 0; j < node->PointCount(); j++) out.push_back(node->Point(g.masterCount, j, m));
  }
  out.push_back(g.advance[m]);
  return out;
}

struct Pt {
  double x, y;
};

// Points along the outline of master m, every segment in eight steps:
// lines, cubic segments, and quadratic runs of off-curve points (an on-curve
// point implied midway between two of them). Contours close on their start.
std::vector<Pt> Samples(const GLYPH& g, int32_t m) {
  struct Item {
    int32_t kind;  // 0 on, 1 off, 2 cubic end (after its two handles)
    Pt p, c1, c2;
  };
  std::vector<std::vector<Item>> contours;
  auto at = [&](const NODE* node, int32_t j) {
    const SHORTPOINT q = node->Point(g.masterCount, j, m);
    return Pt{double(q.x), double(q.y)};
  };
  for (int32_t i = 0; i < g.nodeCount; i++) {
    const NODE* node = g.GetNode(i);
    if (node->IsType(nMOVE) || contours.empty()) contours.emplace_back();
    if (node->IsType(nCURVE)) contours.back().push_back({2, at(node, 0), at(node, 1), at(node, 2)});
    else contours.back().push_back({node->IsType(nOFF) ? 1 : 0, at(node, 0), {}, {}});
  }
  std::vector<Pt> out;
  auto mid = [](Pt a, Pt b) { return Pt{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  for (const std::vector<Item>& items : contours) {
    const size_t n = items.size();
    size_t start = 0;
    while (start < n && items[start].kind == 1) start++;
    Pt from = start < n ? items[start].p : mid(items[0].p, items[n > 1 ? 1 : 0].p);
    if (start == n) start = 0;
    out.push_back(from);
    for (size_t k = 1; k <= n; k++) {
      const Item& item = items[(start + k) % n];
      if (item.kind == 0) {
        for (int32_t t = 1; t <= 8; t++)
          out.push_back({from.x + (item.p.x - from.x) * t / 8, from.y + (item.p.y - from.y) * t / 8});
        from = item.p;
      } else if (item.kind == 2) {
        for (int32_t t = 1; t <= 8; t++) {
          const double u = t / 8.0, v = 1 - u;
          out.push_back({v * v * v * from.x + 3 * v * v * u * item.c1.x + 3 * v * u * u * item.c2.x + u * u * u * item.p.x,
                         v * v * v * from.y + 3 * v * v * u * item.c1.y + 3 * v * u * u * item.c2.y + u * u * u * item.p.y});
        }
        from = item.p;
      } else {
        const Item& next = items[(start + k + 1) % n];
        const Pt to = next.kind == 1 ? mid(item.p, next.p) : next.p;
        for (int32_t t = 1; t <= 8; t++) {
          const double u = t / 8.0, v = 1 - u;
          out.push_back({v * v * from.x + 2 * v * u * item.p.x + u * u * to.x,
                         v * v * from.y + 2 * v * u * item.p.y + u * u * to.y});
        }
        from = to;
        if (next.kind != 1) k++;  // the on-curve point ending the run is taken
      }
    }
  }
  return out;
}

// The farthest any sample of `a` lies from the nearest sample of `b`.
double Farthest(const std::vector<Pt>& a, const std::vector<Pt>& b) {
  double worst = 0;
  for (const Pt& p : a) {
    double best = 1e18;
    for (const Pt& q : b) best = std::min(best, (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
    worst = std::max(worst, best);
  }
  return std::sqrt(worst);
}

class InterInstance : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
  }
  void Command(UINT id) { Frame().SendMessage(WM_COMMAND, id, 0); }
  void Check(bool composites);
  // Opens a file and names the font, so that the dialogs can tell them apart.
  FONT* Open(const std::string& file, const char* name) {
    EXPECT_EQ(Frame().OpenFontFile((fonts + file).c_str(), kOpenRemember), 1);
    FONT* font = Fonts().GetFont(Fonts().Count() - 1);
    if (font != nullptr) StrAssign(&font->info.font_name, name);
    return font;
  }
};

// Runs the whole path and compares the glyphs that are simple outlines in
// the instances, or those made of components.
void InterInstance::Check(bool composites) {
  if (!FileExists(kInter)) GTEST_SKIP() << "no Inter variable font";
  const test_run::RunResult made = test_run::RunProgram(
      {QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/app/data/inter_instances.py", kInter, fonts, "0.25", "0.75"});
  ASSERT_EQ(made.status, 0);
  ASSERT_GT(std::stoi(made.out), 2000);
  FONT* blend = Open("blend.ttf", "Blend");
  FONT* black = Open("black.ttf", "Black");
  FONT* thin = Open("thin.ttf", "Thin");
  ASSERT_TRUE(blend != nullptr && black != nullptr && thin != nullptr);
  ASSERT_EQ(Fonts().GetFont(Fonts().current), thin);
  std::set<std::string> built;  // the glyphs made of components
  for (int32_t i = 0; i < thin->GlyphCount(); i++)
    if (const GLYPH* g = thin->GetGlyph(i); g != nullptr && g->components && g->components->count > 0) built.insert(g->name);
  ASSERT_GT(built.size(), 100u);

  host_test::AnswerDialog(CAddAxisDlg::kTemplate, IDOK);
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDOK);
  host_test::AnswerDialog(IDD_MSG_PLAIN, IDCANCEL);  // keep the quadratic outlines
  Command(ID_TOOLS_DEFINE_NEW_AXIS);
  ASSERT_EQ(thin->design_space->master_count, 2);
  host_test::AnswerDialog(CAssignMasterDlg::kTemplate, IDOK,
                          {{CAssignFontDlg::kFonts, "Black"}, {CAssignMasterDlg::kMaster, thin->design_space->masters[1].name}});
  Command(ID_TOOLS_ASSIGN_MASTER);

  // The source as Generate Instance finds it, both masters.
  auto masters = [](const GLYPH& g) {
    std::vector<SHORTPOINT> both = Points(g, 0);
    for (const SHORTPOINT& p : Points(g, 1)) both.push_back(p);
    return both;
  };
  std::vector<std::vector<SHORTPOINT>> before;
  for (int32_t i = 0; i < thin->GlyphCount(); i++)
    before.push_back(thin->GetGlyph(i) != nullptr ? masters(*thin->GetGlyph(i)) : std::vector<SHORTPOINT>{});

  WEIGHTVECTOR weights(2);
  weights.x[0] = weights.y[0] = 0.25;
  weights.x[1] = weights.y[1] = 0.75;
  FONT* slot = nullptr;
  ASSERT_EQ(thin->GenerateInstance(&slot, weights, 1, nullptr), 1);
  std::unique_ptr<FONT> instance(slot);
  EXPECT_EQ(instance->design_space->master_count, 1);

  int32_t compared = 0, far = 0;
  for (int32_t i = 0; i < instance->GlyphCount(); i++) {
    const GLYPH* ours = instance->GetGlyph(i);
    if (ours == nullptr || (built.count(ours->name) != 0) != composites) continue;
    int32_t at = -1;
    ASSERT_TRUE(blend->FindGlyph(ours->name, &at) && at >= 0) << ours->name;
    const std::vector<SHORTPOINT> got = Points(*ours, 0);
    const std::vector<SHORTPOINT> want = Points(*blend->GetGlyph(at), 0);
    std::string why;
    if (std::abs(got.back().x - want.back().x) > 1)
      why = "advance " + std::to_string(got.back().x) + " against " + std::to_string(want.back().x);
    if (got.size() == want.size()) {
      // The same points: each within a unit.
      for (size_t k = 0; k + 1 < got.size() && why.empty(); k++)
        if (std::abs(got[k].x - want[k].x) > 1 || std::abs(got[k].y - want[k].y) > 1)
          why = "point " + std::to_string(k) + ": " + std::to_string(got[k].x) + "," + std::to_string(got[k].y) +
                " against " + std::to_string(want[k].x) + "," + std::to_string(want[k].y);
    } else if (why.empty()) {
      // Decomposed in another order or with other start points: the
      // outlines, sampled, each within a unit of the other (and of the
      // sampling's own error, a sixteenth of a segment's bend at most).
      const std::vector<Pt> a = Samples(*ours, 0), b = Samples(*blend->GetGlyph(at), 0);
      const double off = std::max(Farthest(a, b), Farthest(b, a));
      if (off > 1.5) why = "outlines " + std::to_string(off) + " apart";
    }
    if (!why.empty() && ++far <= 8) ADD_FAILURE() << ours->name << ": " << why;
    ++compared;
  }
  EXPECT_EQ(far, 0);
  EXPECT_GT(compared, 500);
  for (int32_t i = 0; i < thin->GlyphCount(); i++) {
    if (thin->GetGlyph(i) == nullptr) continue;
    ASSERT_EQ(thin->GetGlyph(i)->masterCount, 2);
    const std::vector<SHORTPOINT> now = masters(*thin->GetGlyph(i));
    ASSERT_EQ(now.size(), before[size_t(i)].size());
    for (size_t k = 0; k < now.size(); k++) {
      ASSERT_EQ(now[k].x, before[size_t(i)][k].x);
      ASSERT_EQ(now[k].y, before[size_t(i)][k].y);
    }
  }
}

TEST_F(InterInstance, SimpleGlyphsAreFontToolsInterpolation) { Check(false); }
TEST_F(InterInstance, ComposedGlyphsAreFontToolsInterpolation) { Check(true); }

}  // namespace
