/*
 * Tests the two multiple-master panels, the design vector panel (CDesignVector) and the masters
 * list (CLayersList), each created in a shown holder window beside a recording main frame.
 * PanelsMain answers the panels' queries for the active master and Auto Align and copies every
 * design vector sent, so tests compare weights against the design space's own DesignToWeights.
 * PanelTest sets the extrapolation, auto-align and hide-all options before creating the panel and
 * clears the recorded messages once it is up, so counts start from zero. Fonts come from AxisFont,
 * whose axes all map the design range linearly onto 0 to 1.
 */
#include "panels/mm_panels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/weights.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/menu.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"

namespace {

using host_test::RunUntilIdle;

// A font of the named axes, each mapped from low to high.
std::unique_ptr<FONT> AxisFont(std::vector<const char*> axes, double low = 100, double high = 900) {
  // DefineAxis runs per name, then every axis gets a two-point map, low to 0 and high to 1; with
  // the defaults a design value of 550 maps to (550 - 100) / 800 = 0.5625.
  auto font = std::make_unique<FONT>();
  for (const char* name : axes) font->DefineAxis(name);
  for (int32_t a = 0; a < font->design_space->axis_count; a++) {
    font->design_space->map_size[a] = 2;
    font->design_space->design_map[a][0] = {low, 0.0};
    font->design_space->design_map[a][1] = {high, 1.0};
  }
  return font;
}

// The main frame as the panels talk to it: the masters panel's active
// master, Auto Align and the active window; a hook runs on SETMASTER.
class PanelsMain : public host_test::RecordingMainFrame {
 public:
  // -1 means no active master; Align then sends nothing.
  LRESULT activeMaster = -1;
  LRESULT autoAlign = 0;
  // Runs while SETMASTER is handled, before the base class answers, so a test can call back into
  // the panel in the middle of its send.
  std::function<void()> onSetMaster;

 protected:
  // Both queries return early; every other message still reaches the base answer, which the tests
  // read through sent and Of.
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_QUERY && wparam == kQueryPanelActiveMaster) return activeMaster;
    if (message == QVFRAME_QUERY && wparam == kQueryPanelAutoAlign) return autoAlign;
    if (message == QVWINDOW_SETMASTER && onSetMaster) onSetMaster();
    // A zero lparam is skipped; otherwise the pointed vector is copied at the time of the send.
    if (message == QVWINDOW_SETDESIGNVECTOR && lparam != 0)
      vectors.push_back(*reinterpret_cast<const WEIGHTVECTOR*>(lparam));
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }

 public:
  std::vector<WEIGHTVECTOR> vectors;  // the weights of every SETDESIGNVECTOR, in order
};

template <typename Panel>
class PanelTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Options the panels read are put in a known state before the panel is created.
    options->MMExtrapolation = 0;
    options->AutoAlignVector = 0;
    options->HideAllLayers = 0;
    ASSERT_TRUE(main.Start());
    host_test::CreateShown(holder, RECT{0, 0, 300, 500});
    // Panel::kTemplate is the template id each panel type provides.
    ASSERT_TRUE(panel.Create(Panel::kTemplate, &holder));
    panel.ShowWindow(SW_SHOW);
    // Messages sent while creating are dropped, so each test counts only its own.
    main.sent.clear();
  }
  void TearDown() override {
    panel.DestroyWindow();
    holder.DestroyWindow();
    main.Close();
    HostTest::TearDown();
  }
  // False for an id the dialog lacks as well as for a hidden control.
  bool Shown(int32_t id) { return panel.GetDlgItem(id) != nullptr && IsWindowVisible(panel.GetDlgItem(id)->GetSafeHwnd()); }
  bool Enabled(int32_t id) { return panel.GetDlgItem(id) != nullptr && IsWindowEnabled(panel.GetDlgItem(id)->GetSafeHwnd()); }
  int32_t Height() {
    RECT r{};
    panel.GetWindowRect(&r);
    return r.bottom - r.top;
  }
  OptionsGuard options;
  PanelsMain main;
  CWnd holder;
  Panel panel;
};

class DesignVectorPanel : public PanelTest<CDesignVector> {
 protected:
  // Sets the field's text, then drains the queue so the panel handles the change.
  void Type(int32_t row, const char* text) {
    panel.GetDlgItem(CDesignVector::kFields[row])->SetWindowText(text);
    RunUntilIdle();
  }
  int32_t SliderPos(int32_t row) { return panel.Control<CScrollBar>(CDesignVector::kSliders[row])->GetScrollPos(); }
  std::pair<int32_t, int32_t> Range(int32_t row) {
    int32_t low = 0, high = 0;
    panel.Control<CScrollBar>(CDesignVector::kSliders[row])->GetScrollRange(&low, &high);
    return {low, high};
  }
};

TEST_F(DesignVectorPanel, RowsFollowTheAxesAndThePanelFitsThem) {
  auto one = AxisFont({"Weight"});
  auto three = AxisFont({"Weight", "Width", "Optical size"});
  auto four = AxisFont({"Weight", "Width", "Optical size", "Serif"});
  // A font whose design space has no axes, unlike a null font; both give zero rows.
  FONT none;
  delete none.design_space;
  none.design_space = new MM_DESIGN_SPACE();  // no axes
  struct Case {
    FONT* font;
    int32_t rows;
  } cases[] = {{one.get(), 1}, {three.get(), 3}, {nullptr, 0}, {&none, 0}, {one.get(), 1}, {four.get(), 4}};
  // Panel height per row count, taken from its first occurrence; index 2 stays unused.
  int32_t heights[5] = {-1, -1, -1, -1, -1};
  // The list returns to one axis after zero, so the one-row height is checked a second time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    panel.SetFont(c.font);
    EXPECT_EQ(panel.Rows(), c.rows);
    for (int32_t k = 0; k < 4; k++) {
      EXPECT_EQ(Shown(CDesignVector::kSliders[k]), k < c.rows);
      EXPECT_EQ(Shown(CDesignVector::kFields[k]), k < c.rows);
      EXPECT_EQ(Enabled(CDesignVector::kFields[k]), k < c.rows);
    }
    for (int32_t id : {CDesignVector::kAlign, CDesignVector::kAutoAlign, CDesignVector::kInstances})
      EXPECT_EQ(Shown(id), c.rows > 0);
    if (c.rows > 0) {
      // The last shown row's label is its axis name.
      EXPECT_EQ(panel.GetDlgItem(CDesignVector::kLabels[c.rows - 1])->GetWindowText(),
                c.font->design_space->axes[c.rows - 1]->name);
    }
    if (heights[c.rows] < 0) heights[c.rows] = Height();
    EXPECT_EQ(Height(), heights[c.rows]);  // the same rows, the same height
    // A font without axes still gives a design space; only a null font gives none.
    EXPECT_EQ(panel.DesignSpace() != nullptr, c.font != nullptr);
  }
  EXPECT_LT(heights[0], heights[1]);
  EXPECT_LT(heights[1], heights[3]);
  EXPECT_LT(heights[3], heights[4]);
}

// Four axes: every row's slider and field show the same value, and the
// weights sent are the design space's for the four values.
TEST_F(DesignVectorPanel, FourRowsAgreeWithTheirSliders) {
  auto font = AxisFont({"Weight", "Width", "Optical size", "Serif"});
  panel.SetFont(font.get());
  const double values[4] = {150.9, 300, 450, 899.5};
  panel.SetValues(values);
  const int32_t expected[4] = {150, 300, 450, 899};  // truncated toward zero
  for (int32_t k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(panel.FieldValue(k), expected[k]);
    EXPECT_EQ(SliderPos(k), expected[k]);
    EXPECT_EQ(panel.GetDlgItem(CDesignVector::kFields[k])->GetWindowText(), std::to_string(expected[k]));
  }
  // One line right on row 3 moves 899 to 900 and sends a single design vector.
  panel.ScrollRow(3, SB_LINERIGHT);
  ASSERT_EQ(main.vectors.size(), 1u);
  // Sized for 16 weights, one per master of four axes.
  WEIGHTVECTOR weights(16);
  const double design[4] = {150, 300, 450, 900};
  // The expected weights use the truncated values with row 3 at 900, so the panel sends what its
  // fields hold, not the fractions given.
  font->design_space->DesignToWeights(design, weights);
  EXPECT_TRUE(main.vectors[0].Equals(weights));
  double read[4];
  panel.GetValues(read);
  EXPECT_EQ(read[3], 900);
}

TEST_F(DesignVectorPanel, SliderRangesAndOutOfRangeColour) {
  auto font = AxisFont({"Weight"});
  struct Case {
    int32_t extrapolation;
    int32_t low, high;
  } cases[] = {{0, 100, 900}, {1, -300, 1300}};
  // Extrapolation off keeps the slider to the axis, 100 to 900; on, it widens to -300 to 1300,
  // while the axis limits stay 100 and 900.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extrapolation);
    options->MMExtrapolation = c.extrapolation;
    panel.SetFont(font.get());
    EXPECT_EQ(Range(0), std::make_pair(c.low, c.high));
    EXPECT_EQ(panel.AxisMin(0), 100);
    EXPECT_EQ(panel.AxisMax(0), 900);
    // The slider keeps its place, clamped into the new range.
    EXPECT_GE(SliderPos(0), c.low);
    // Field and slider agree after the range changes.
    EXPECT_EQ(panel.FieldValue(0), panel.SliderPosition(0));
  }
  // Extrapolation on: positions past the axis's ends colour the field.
  const HWND field = panel.GetDlgItem(CDesignVector::kFields[0])->GetSafeHwnd();
  for (const auto& [text, outside] : std::vector<std::pair<const char*, bool>>{
           {"99", true}, {"100", false}, {"900", false}, {"901", true}, {"-300", true}}) {
    SCOPED_TRACE(text);
    Type(0, text);
    EXPECT_EQ(panel.IsOutside(0), outside);
    // WM_CTLCOLOREDIT answers nonzero only for an outside value; 0 leaves the default colour.
    EXPECT_EQ(::SendMessage(panel.GetSafeHwnd(), WM_CTLCOLOREDIT, 0, LPARAM(field)) != 0, outside);
  }
}

TEST_F(DesignVectorPanel, TypingANumberMovesTheSliderAndSendsOnce) {
  auto font = AxisFont({"Weight", "Width"});
  panel.SetFont(font.get());
  // Sets a starting value whose message is then dropped, so only later typing is counted.
  Type(0, "300");
  main.vectors.clear();
  Type(0, "abc");  // not a number: nothing
  EXPECT_TRUE(main.vectors.empty());
  EXPECT_EQ(panel.FieldValue(0), 300);
  Type(0, "550");
  ASSERT_EQ(main.vectors.size(), 1u);
  EXPECT_EQ(SliderPos(0), 550);
  // The weights are the design space's for (550, field of row 1).
  WEIGHTVECTOR expected(4);
  // Row 1 contributes whatever its field holds; the unused entries are 0.
  const double design[4] = {550, double(panel.FieldValue(1)), 0, 0};
  font->design_space->DesignToWeights(design, expected);
  EXPECT_TRUE(main.vectors[0].Equals(expected));
  // The weights at 1 and 3 sum to the first axis's normalized position, (550 - 100) / 800 =
  // 0.5625.
  EXPECT_NEAR(main.vectors[0].x[1] + main.vectors[0].x[3], 450.0 / 800.0, 1e-12);
  // Beyond the slider's range the slider stops at its end; the field keeps
  // the number and is marked.
  Type(0, "2000");
  // Extrapolation is off here, so the slider stops at the axis end.
  EXPECT_EQ(SliderPos(0), 900);
  EXPECT_EQ(panel.FieldValue(0), 2000);
  EXPECT_TRUE(panel.IsOutside(0));
  // 2000 is still a number, so one more vector goes out.
  EXPECT_EQ(main.vectors.size(), 2u);
}

TEST_F(DesignVectorPanel, SliderCodesMoveByLineAndPage) {
  auto font = AxisFont({"Weight"});
  panel.SetFont(font.get());
  Type(0, "500");
  struct Case {
    UINT code;
    int32_t after;
  } cases[] = {{SB_LINERIGHT, 501}, {SB_LINELEFT, 500}, {SB_PAGERIGHT, 505}, {SB_PAGELEFT, 500},
               {SB_LEFT, 100},      {SB_LINELEFT, 100}, {SB_PAGELEFT, 100},  {SB_RIGHT, 900},
               {SB_PAGERIGHT, 900}, {SB_ENDSCROLL, 900}};
  // Cases run in order from 500: line steps are 1, page steps 5, and a move past an end stays
  // there. A vector goes out only when the position changes, e.g. SB_LINELEFT at 100 sends none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int32_t before = SliderPos(0);
    main.vectors.clear();
    panel.ScrollRow(0, c.code);
    EXPECT_EQ(SliderPos(0), c.after);
    EXPECT_EQ(panel.FieldValue(0), c.after);
    EXPECT_EQ(panel.GetDlgItem(CDesignVector::kFields[0])->GetWindowText(), std::to_string(c.after));
    EXPECT_EQ(main.vectors.size(), before != c.after ? 1u : 0u);
  }
}

TEST_F(DesignVectorPanel, AnExpressionInAFieldIsReadWithTheControls) {
  auto font = AxisFont({"Weight"});
  panel.SetFont(font.get());
  Type(0, "200+100");  // no integer start beyond 200: typing takes 200
  EXPECT_EQ(panel.FieldValue(0), 200);
  panel.ScrollRow(0, SB_LINERIGHT);  // the bulk read evaluates 300 first
  EXPECT_EQ(panel.FieldValue(0), 201);
  Type(0, "x+");  // neither number nor expression: unchanged, no message
  // Preset to -1 to show GetValues writes every entry.
  double values[4] = {-1, -1, -1, -1};
  panel.GetValues(values);
  EXPECT_EQ(values[0], 201);
  // Rows beyond the font's one axis read as 0.
  EXPECT_EQ(values[1], 0);
}

TEST_F(DesignVectorPanel, NamedInstancesAreListedAndChosen) {
  auto font = AxisFont({"Weight"});
  PRIMARY_INSTANCE bold{};
  bold.coordinates[0] = 700;
  std::strcpy(bold.name, "Bold");
  PRIMARY_INSTANCE unnamed{};
  unnamed.coordinates[0] = 300;
  font->instances.Append(&bold, 1);
  font->instances.Append(&unnamed, 1);
  panel.SetFont(font.get());
  ASSERT_NE(panel.InstancesMenu(), nullptr);
  ASSERT_EQ(panel.InstancesMenu()->GetMenuItemCount(), 2);
  // Menu commands start at 1 in instance order; an instance without a name is labelled by its
  // coordinate.
  EXPECT_EQ(panel.InstancesMenu()->GetMenuString(1, MF_BYCOMMAND), "Bold");
  EXPECT_EQ(panel.InstancesMenu()->GetMenuString(2, MF_BYCOMMAND), "300 wt");
  EXPECT_TRUE(Enabled(CDesignVector::kInstances));
  // Choosing sends one vector with wparam 0; 700 maps to (700 - 100) / 800 = 0.75.
  panel.ChooseInstance(1);
  EXPECT_EQ(panel.FieldValue(0), 700);
  ASSERT_EQ(main.Of(QVWINDOW_SETDESIGNVECTOR).size(), 1u);
  EXPECT_EQ(main.Of(QVWINDOW_SETDESIGNVECTOR)[0].wparam, 0u);
  EXPECT_NEAR(main.vectors.back().x[1], 600.0 / 800.0, 1e-12);
  for (int32_t item : {0, 3}) panel.ChooseInstance(item);  // outside the list
  EXPECT_EQ(main.Of(QVWINDOW_SETDESIGNVECTOR).size(), 1u);
  // A font without instances disables the menu button.
  auto plain = AxisFont({"Weight"});
  panel.SetFont(plain.get());
  EXPECT_FALSE(Enabled(CDesignVector::kInstances));
}

TEST_F(DesignVectorPanel, AlignTakesTheActiveMaster) {
  auto font = AxisFont({"Weight", "Width"});
  panel.SetFont(font.get());
  main.activeMaster = -1;
  // With no active master nothing is sent.
  panel.Align();
  EXPECT_TRUE(main.vectors.empty());
  main.activeMaster = 3;  // at the far end of both axes
  panel.Align();
  ASSERT_EQ(main.vectors.size(), 1u);
  // Master 3 takes the whole weight, and both fields move to the axis end, 900.
  EXPECT_EQ(main.vectors[0].x[3], 1.0);
  EXPECT_EQ(panel.FieldValue(0), 900);
  EXPECT_EQ(panel.FieldValue(1), 900);
  // The setting is stored in the global options.
  panel.SetAutoAlign(1);
  EXPECT_EQ(GlobalOptions().AutoAlignVector, 1);
}

// The curves edited go to the font the panel shows, even when another font
// is current; a cancelled dialog changes nothing.
TEST_F(DesignVectorPanel, InterpolationCurvesGoToTheBoundFont) {
  auto bound = AxisFont({"Weight"});
  for (bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    panel.SetFont(bound.get());
    // The dialog run is replaced by a function that writes a three-point curve into the space it
    // is given and returns confirmed.
    panel.runInterpolation = [&](MM_DESIGN_SPACE& space) {
      space.axes[0]->y_map.RemoveAll();
      const __POINT<int32_t, int32_t> points[3] = {{0, 0}, {500, 200}, {1000, 1000}};
      space.axes[0]->y_map.Append(points, 3);
      return confirmed;
    };
    main.vectors.clear();
    panel.EditInterpolation();
    // When not confirmed the bound space keeps count 2, so the edits were made outside it; when
    // confirmed the curve arrives and one vector is sent.
    EXPECT_EQ(bound->design_space->axes[0]->y_map.count, confirmed ? 3 : 2);
    EXPECT_EQ(main.vectors.size(), confirmed ? 1u : 0u);
  }
}

class MastersPanel : public PanelTest<CLayersList> {
 protected:
  // Each axis doubles the masters: one axis gives 2, four give 16.
  std::unique_ptr<FONT> Masters(int32_t axes) {
    static const char* names[4] = {"Weight", "Width", "Optical size", "Serif"};
    return AxisFont(std::vector<const char*>(names, names + axes));
  }
};

TEST_F(MastersPanel, RowsScrollPastEightMasters) {
  auto font = Masters(4);  // 16 masters
  // Only 12 of the 16 are used, so the scroll range tops out at 12 - 8 = 4.
  font->design_space->master_count = 12;
  panel.SetDesignSpace(font->design_space, 0);
  panel.SetActiveMaster(2);
  panel.SetVisibleMask(0x0005);  // masters 0 and 2
  EXPECT_TRUE(Shown(CLayersList::kScroll));
  int32_t low = -1, high = -1;
  panel.Control<CScrollBar>(CLayersList::kScroll)->GetScrollRange(&low, &high);
  EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 4));
  struct Case {
    UINT code;
    int32_t first;
    int32_t activeRow;  // -1: the active master is not shown
  } cases[] = {{SB_LINEDOWN, 1, 1}, {SB_LINEDOWN, 2, 0}, {SB_LINEDOWN, 3, -1}, {SB_PAGEUP, 0, 2},
               {SB_PAGEDOWN, 4, -1}, {SB_LINEDOWN, 4, -1}, {SB_TOP, 0, 2}};
  // Cases run in order; active master 2 shows on row 2 - first, e.g. first 1 puts it on row 1 and
  // first 3 scrolls it off. Page down from 0 stops at 4, where a line down stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    panel.ScrollMasters(c.code);
    EXPECT_EQ(panel.FirstShown(), c.first);
    for (int32_t r = 0; r < 8; r++) {
      // Row r always shows master first + r.
      EXPECT_EQ(panel.NameText(r), font->design_space->masters[c.first + r].name);
      // Boxes follow the mask bits for masters 0 and 2.
      EXPECT_EQ(panel.BoxChecked(r), c.first + r == 0 || c.first + r == 2);
      EXPECT_EQ(panel.NameState(r), r == c.activeRow ? 1 : 0);
    }
  }
  // Eight or fewer masters: no scroll bar.
  auto two = Masters(1);
  // One axis gives two masters, so only two name rows show and the scroll bar goes.
  panel.SetDesignSpace(two->design_space, 0);
  EXPECT_FALSE(Shown(CLayersList::kScroll));
  EXPECT_TRUE(Shown(CLayersList::kNames[1]));
  EXPECT_FALSE(Shown(CLayersList::kNames[2]));
}

TEST_F(MastersPanel, PressingANameSetsTheMasterOnceAndIgnoresTheEcho) {
  auto font = Masters(2);
  panel.SetDesignSpace(font->design_space, 0);
  panel.EnableMasterButtons(1);
  panel.SetActiveMaster(0);
  main.sent.clear();
  panel.PressName(0);  // already active
  EXPECT_TRUE(main.Of(QVWINDOW_SETMASTER).empty());
  main.onSetMaster = [&] { panel.SetActiveMaster(0); };  // the main frame's echo
  panel.PressName(3);
  const auto sent = main.Of(QVWINDOW_SETMASTER);
  ASSERT_EQ(sent.size(), 1u);
  // wparam 0 and lparam the pressed master's index.
  EXPECT_EQ(sent[0].wparam, 0u);
  EXPECT_EQ(sent[0].lparam, 3);
  // The echo SetActiveMaster(0), arriving during the send, is ignored: the pressed master stays
  // active.
  EXPECT_EQ(panel.GetActiveMaster(), 3);
  EXPECT_EQ(panel.NameState(3), 1);
  EXPECT_EQ(panel.NameState(0), 0);
  main.onSetMaster = nullptr;
  // Synchronize sends the active master again and keeps the option.
  panel.SetSynchronize(1);
  EXPECT_EQ(main.Of(QVWINDOW_SETMASTER).size(), 2u);
  EXPECT_EQ(GlobalOptions().SyncronizeMasters, 1);
}

TEST_F(MastersPanel, AutoAlignSendsTheMasterAsDesignVector) {
  auto font = Masters(1);
  panel.SetDesignSpace(font->design_space, 0);
  // Auto Align is read from the main frame's query each time.
  for (LRESULT autoAlign : {0, 1}) {
    SCOPED_TRACE(autoAlign);
    main.autoAlign = autoAlign;
    main.sent.clear();
    main.vectors.clear();
    // With Auto Align on, SetActiveMaster also sends the master as a design vector, in two sends
    // with wparam 2 then 1.
    panel.SetActiveMaster(1);
    const auto sent = main.Of(QVWINDOW_SETDESIGNVECTOR);
    if (!autoAlign) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].wparam, 2u);
    EXPECT_EQ(sent[1].wparam, 1u);
    // Master 1 of one axis puts all the weight at index 1.
    EXPECT_EQ(main.vectors[0].x[1], 1.0);
    EXPECT_EQ(main.vectors[0].x[0], 0.0);
  }
}

TEST_F(MastersPanel, VisibilityBoxesMakeTheMask) {
  auto font = Masters(1);
  panel.SetDesignSpace(font->design_space, 0);
  panel.EnableCheckBoxes(1);
  // Masters 0 and 1 start shown.
  panel.SetVisibleMask(0x3);
  struct Case {
    const char* what;
    std::function<void()> act;
    uint16_t mask;
    int32_t hideAll;
  } cases[] = {
      {"clear row 0", [&] { panel.CheckRow(0, false); }, 0x2, 0},
      {"clear the last", [&] { panel.CheckRow(1, false); }, 0x0, 1},
      {"show all", [&] { panel.ShowAll(); }, 0xFFFF, 0},
      {"hide all", [&] { panel.HideAll(); }, 0x0, 1},
      {"set row 1", [&] { panel.CheckRow(1, true); }, 0x2, 0},
  };
  // Cases run in order on one mask; clearing the last box sets HideAllLayers, and ShowAll sets
  // every bit, 0xFFFF.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main.sent.clear();
    c.act();
    EXPECT_EQ(panel.VisibleMask(), c.mask);
    EXPECT_EQ(GlobalOptions().HideAllLayers, c.hideAll);
    const auto sent = main.Of(QVWINDOW_SETMASTERMASK);
    ASSERT_EQ(sent.size(), 1u);
    // wparam carries the new mask and lparam is 1.
    EXPECT_EQ(sent[0].wparam, c.mask);
    EXPECT_EQ(sent[0].lparam, 1);
  }
}

TEST_F(MastersPanel, NoDesignSpaceHidesAndDisablesEverything) {
  auto font = Masters(1);
  panel.SetDesignSpace(font->design_space, 0);
  panel.EnableCheckBoxes(1);
  panel.EnableMasterButtons(1);
  const int32_t withTwo = Height();
  // The second argument 1 also disables the controls.
  panel.SetDesignSpace(nullptr, 1);
  EXPECT_EQ(panel.MasterCount(), 0);
  for (int32_t id : {CLayersList::kHideAll, CLayersList::kShowAll}) EXPECT_FALSE(Shown(id));
  for (int32_t r = 0; r < 8; r++) {
    EXPECT_FALSE(Enabled(CLayersList::kBoxes[r]));
    EXPECT_FALSE(Enabled(CLayersList::kNames[r]));
  }
  // Without masters the panel is shorter.
  EXPECT_LT(Height(), withTwo);
  // Enabling again after the disable flag works (the stored state is 0).
  panel.SetDesignSpace(font->design_space, 1);
  panel.EnableCheckBoxes(1);
  EXPECT_TRUE(Enabled(CLayersList::kBoxes[0]));
  // Only the check boxes were enabled again; the name buttons stay disabled.
  EXPECT_FALSE(Enabled(CLayersList::kNames[0]));
}

}  // namespace
