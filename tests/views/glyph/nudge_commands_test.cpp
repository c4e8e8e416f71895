/*
 * Checks that DoNudgeCommand turns eight command ids into steps of one or ten units and hands each
 * to the canvas's current tool through TOOL::Nudge. FindNudgeCommand must name the same ids. A
 * recording tool collects every step handed to it so the whole log can be compared. Ids outside
 * the range are refused, and a missing tool or canvas still counts as handled.
 */
#include "views/glyph/nudge_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support_host/host_harness.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/tool.h"

namespace {

// One Nudge call; defaulted equality lets whole logs be compared at once.
struct Step {
  int32_t dx, dy, flags;
  bool operator==(const Step&) const = default;
};

// A tool that records the steps it is handed.
class NudgeRecorder : public TOOL {
 public:
  NudgeRecorder(CEditWnd* view, std::vector<Step>* log) : TOOL(view, nullptr), log_(log) {}
  // Records the step instead of moving anything.
  void Nudge(int32_t dx, int32_t dy, int32_t flags) override { log_->push_back({dx, dy, flags}); }

 private:
  std::vector<Step>* log_;
};

TEST(NudgeCommands, EachCommandHandsItsStepToTheCurrentTool) {
  host_test::StartHeadlessHost();
  struct Case {
    UINT id;
    const char* name;
    Step step;
  } cases[] = {
      {33147, "ActionShiftLeft", {-1, 0, 0}},     {33148, "ActionShiftRight", {1, 0, 0}},
      {33149, "ActionShiftUp", {0, 1, 0}},        {33150, "ActionShiftDown", {0, -1, 0}},
      {33151, "ActionShiftLeft10", {-10, 0, 0}},  {33152, "ActionShiftRight10", {10, 0, 0}},
      {33153, "ActionShiftUp10", {0, 10, 0}},     {33154, "ActionShiftDown10", {0, -10, 0}},
  };
  CEditWnd canvas;
  std::vector<Step> log;
  canvas.m_tool = new NudgeRecorder(&canvas, &log);
  for (const Case& c : cases) {
    log.clear();
    // Each command must give exactly one call: up is a positive dy, down a negative one, and the
    // flags stay 0 for all eight.
    ASSERT_TRUE(DoNudgeCommand(&canvas, c.id)) << c.id;
    EXPECT_EQ(log, std::vector<Step>{c.step}) << c.id;
    ASSERT_NE(FindNudgeCommand(c.id), nullptr);
    EXPECT_STREQ(FindNudgeCommand(c.id)->name, c.name);
  }
}

TEST(NudgeCommands, OtherIdsAreNotNudgesAndNoToolChangesNothing) {
  host_test::StartHeadlessHost();
  CEditWnd canvas;
  // 33146 and 33155 lie just outside the nudge ids 33147 to 33154.
  for (UINT id : {33146u, 33155u, 40000u}) EXPECT_FALSE(DoNudgeCommand(&canvas, id)) << id;
  // Without a tool the command is taken and does nothing.
  EXPECT_TRUE(DoNudgeCommand(&canvas, 33147));
  // A null canvas is taken as handled as well.
  EXPECT_TRUE(DoNudgeCommand(nullptr, 33154));
  EXPECT_EQ(canvas.m_tool, nullptr);
}

}  // namespace
