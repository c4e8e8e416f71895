// The tool chain as the canvas and the frame walk it: every tool, however
// many are stacked, drawn oldest first and told of a glyph switch; a tool
// stacked during a press takes the following input and the prompt.
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/box_tool.h"

namespace tool_test {
namespace {

// Logs what the chain walks call, with its number.
class Link : public TOOL {
 public:
  Link(CEditWnd* view, TOOL* previous, int32_t n, std::vector<std::string>* log)
      : TOOL(view, previous), n_(n), log_(log) {}
  void Draw(CANVAS&) override { log_->push_back("draw " + std::to_string(n_)); }
  void OnGlyphChanging(int32_t) override { log_->push_back("changing " + std::to_string(n_)); }
  void OnGlyphChanged() override { log_->push_back("changed " + std::to_string(n_)); }

 private:
  int32_t n_;
  std::vector<std::string>* log_;
};

TEST_F(ToolTest, EveryToolOfALongChainIsDrawnAndToldOfAGlyphSwitch) {
  constexpr int32_t kTools = 40;  // more than any fixed table would hold
  for (int32_t i = 1; i <= kTools; i++) Stack(new Link(canvas, canvas->m_tool, i, &log));
  log.clear();
  canvas->Invalidate(1);
  host_test::RunUntilIdle();
  std::vector<std::string> draws;
  for (int32_t i = 1; i <= kTools; i++) draws.push_back("draw " + std::to_string(i));
  EXPECT_EQ(log, draws);

  log.clear();
  frame->ShowGlyph(1, true);
  // The current tool first, down to the bottom tool; then back up.
  std::vector<std::string> want;
  for (int32_t i = kTools; i >= 1; i--) want.push_back("changing " + std::to_string(i));
  want.push_back("changing 1");  // the bottom tool: the new glyph's index
  want.push_back("changed");
  for (int32_t i = 1; i <= kTools; i++) want.push_back("changed " + std::to_string(i));
  EXPECT_EQ(log, want);
}

// Stacks a marquee selection on a press, as the edit tool does.
class MarqueeOnPress : public BottomTool {
 public:
  using BottomTool::BottomTool;
  void OnLButtonDown(UINT, int32_t x, int32_t y) override {
    const RECT r{x, y, x, y};
    view->m_tool = new SELECTTOOL(view, this, &r, 1);
  }
};

TEST_F(ToolTest, AToolStackedDuringAPressTakesTheNextInputAndThePrompt) {
  canvas->DeleteTools();
  auto* below = new MarqueeOnPress(canvas, nullptr, &log);
  canvas->m_tool = below;
  bottom = below;
  main.sent.clear();
  Press(At(480, 420));
  ASSERT_NE(dynamic_cast<SELECTTOOL*>(canvas->m_tool), nullptr);
  auto prompts = main.Of(QVSTATUS_SETTEXT);
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.back().wparam, 22001u);  // the marquee's, read after the press
  Move(At(520, -20));
  Release(At(520, -20));
  EXPECT_EQ(log, (std::vector<std::string>{"result 1"}));
  EXPECT_EQ(canvas->m_tool, below);
  prompts = main.Of(QVSTATUS_SETTEXT);
  EXPECT_EQ(prompts.back().wparam, WPARAM(kPromptMoveObjects));
}

}  // namespace
}  // namespace tool_test
