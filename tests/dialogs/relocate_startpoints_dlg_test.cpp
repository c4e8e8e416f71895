// Relocate Startpoints: each corner moves the sample's start point to that
// corner of a box; the choice is kept for the next use; without a glyph
// the sample is empty and OK still answers the corner.
#include "dialogs/relocate_startpoints_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"

namespace {

// Test subclass that runs a caller-supplied callback right after the base OnInitDialog, so checks
// run while the modal dialog is live and before the scripted answer closes it.
class SteppedDlg : public CRelocateStartpointsDlg {
 public:
  using CRelocateStartpointsDlg::CRelocateStartpointsDlg;
  // Left empty, the dialog behaves exactly like the base class.
  std::function<void(SteppedDlg&)> steps;
  // Clicks the radio button through the host control, so the dialog's own click handling moves the
  // sample, as a user's click would.
  void Choose(int32_t id) { Control<CButton>(id)->Click(); }
  // Reads node 0 of the sample glyph; the caller must first make sure SampleGlyph() is not null.
  SHORTPOINT Start() const {
    const GLYPH* g = SampleGlyph();
    return g->GetNode(0)->Point(g->masterCount, 0, 0);
  }

 protected:
  // The base runs first so the controls and the sample glyph exist before the callback looks at
  // them.
  BOOL OnInitDialog() override {
    BOOL r = CRelocateStartpointsDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

// corner is static and shared by every dialog, so TearDown puts back 2, which the first test
// expects to show as bottom right; otherwise one test's choice would leak into the next.
class Relocate : public host_test::HostTest {
 protected:
  void TearDown() override {
    ClearModalRequests();
    CRelocateStartpointsDlg::corner = 2;
    HostTest::TearDown();
  }
};

TEST_F(Relocate, EachCornerOnABox) {
  auto font = measure_test::MakeFont(1);
  // The box's corners lie at x 10 or 590 and y 0 or 700, which are the values the cases expect.
  measure_test::AddBoxGlyph(*font, "o", {{10, 0, 590, 700}});
  CRelocateStartpointsDlg::corner = 2;
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    ASSERT_NE(d.SampleGlyph(), nullptr);
    EXPECT_EQ(d.Start().x, 590);  // bottom right, preselected
    EXPECT_EQ(d.Start().y, 0);
    struct Case {
      int32_t radio;
      int16_t x, y;
    };
    // The last case repeats top right so that it is the final choice, which OK then stores as
    // corner 1.
    const Case cases[] = {{CRelocateStartpointsDlg::kTopLeft, 10, 700},
                          {CRelocateStartpointsDlg::kTopRight, 590, 700},
                          {CRelocateStartpointsDlg::kBottomLeft, 10, 0},
                          {CRelocateStartpointsDlg::kBottomRight, 590, 0},
                          {CRelocateStartpointsDlg::kTopRight, 590, 700}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.radio);
      d.Choose(c.radio);
      EXPECT_EQ(d.Start().x, c.x);
      EXPECT_EQ(d.Start().y, c.y);
    }
  };
  dialog.SetFont(font.get());
  dialog.SetGlyph(0);
  host_test::AnswerDialog(CRelocateStartpointsDlg::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(CRelocateStartpointsDlg::corner, 1);
  // The font's glyph keeps its start.
  const GLYPH* o = font->GetGlyph(0);
  EXPECT_EQ(o->GetNode(0)->Point(1, 0, 0).x, 10);
  // Next time the last choice is preselected.
  SteppedDlg again;
  int32_t checked = 0;
  // The check is read inside the callback because the dialog is gone once DoModal returns.
  again.steps = [&](SteppedDlg& d) { checked = d.Control<CButton>(CRelocateStartpointsDlg::kTopRight)->GetCheck(); };
  host_test::AnswerDialog(CRelocateStartpointsDlg::kTemplate, IDCANCEL);
  ASSERT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(checked, 1);
}

// No SetFont or SetGlyph here, so there is no sample to move, yet clicking bottom left and
// pressing OK still stores corner 3.
TEST_F(Relocate, WithoutAGlyphOkStillAnswersTheCorner) {
  SteppedDlg dialog;
  bool empty = false;
  dialog.steps = [&](SteppedDlg& d) {
    empty = d.SampleGlyph() == nullptr;
    d.Choose(CRelocateStartpointsDlg::kBottomLeft);
  };
  host_test::AnswerDialog(CRelocateStartpointsDlg::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(empty);
  EXPECT_EQ(CRelocateStartpointsDlg::corner, 3);
}

}  // namespace
