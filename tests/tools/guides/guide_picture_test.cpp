// The guide drag's feedback on the canvas: a reviewed golden picture of a
// slanted guide with its labels (rewritten only by
// scripts/update_guide_tool_goldens.sh), and the feedback drawn twice
// leaving the window as it was.
#include <QImage>

#include <cstring>
#include <string>

#include "tests/tools/guides/guide_fixture.h"
#include "tools/guides/guide_tool.h"

namespace guide_test {
namespace {

class GuidePicture : public GuideToolTest {
 protected:
  void SetUp() override {
    GuideToolTest::SetUp();
    std::strcpy(GlobalOptions().FontSmallName, "DejaVu Sans");
    std::strcpy(GlobalOptions().FontSmallestName, "DejaVu Sans");
  }
  // A drag of a guide begun and held, the canvas repainted.
  HGUIDETOOL* HoldDrag(int32_t direction, int32_t position, int32_t slant, POINT from, POINT to) {
    GLYPH_GUIDES& g = GlyphGuides();
    const int32_t i = AddGuide(g, direction, position, slant);
    bottom->onPress = [=, this, &g](int32_t, int32_t) {
      canvas->m_tool = guide_tools::MakeGuideTool(canvas, bottom, direction, i, &g);
    };
    Move(from.x, from.y);
    Press(from.x, from.y);
    Move(to.x, to.y);
    canvas->Invalidate(1);
    canvas->UpdateWindow();
    return dynamic_cast<HGUIDETOOL*>(canvas->m_tool);
  }
};

TEST_F(GuidePicture, ASlantedGuideShowsItsPositionAndAngle) {
  // Horizontal, rising 10 degrees, and vertical, leaning back 8 degrees.
  HGUIDETOOL* h = HoldDrag(1, 400, 1763, POINT{X(200), Y(435)}, POINT{X(200), Y(435) - 10});
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(host_test::MatchesGolden(Canvas(), std::string(QUORVIN_TEST_DATA) + "/guide_slanted_h.png"));
  Release(X(200), Y(435) - 10);
  HGUIDETOOL* v = HoldDrag(2, 300, -1405, POINT{X(258), Y(300)}, POINT{X(258) + 12, Y(300)});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(host_test::MatchesGolden(Canvas(), std::string(QUORVIN_TEST_DATA) + "/guide_slanted_v.png"));
  Release(X(258) + 12, Y(300));
}

TEST_F(GuidePicture, FeedbackDrawnTwiceLeavesTheWindowUnchanged) {
  struct Case {
    int32_t direction;
    int32_t slant;
  };
  for (const Case c : {Case{1, 1763}, Case{1, -2679}, Case{2, 1405}, Case{2, 0}}) {
    const POINT from = c.direction == 1 ? POINT{X(200), Y(400)} : POINT{X(300), Y(300)};
    const POINT to = c.direction == 1 ? POINT{from.x, from.y - 12} : POINT{from.x + 12, from.y};
    Glyph()->guides.reset();
    HGUIDETOOL* tool = HoldDrag(c.direction, c.direction == 1 ? 400 : 300, c.slant, from, to);
    ASSERT_NE(tool, nullptr);
    const QImage before = host_test::CaptureWindow(Canvas());
    tool->DrawFeedback(nullptr);
    EXPECT_NE(before, host_test::CaptureWindow(Canvas())) << "the feedback draws";
    tool->DrawFeedback(nullptr);
    EXPECT_EQ(before, host_test::CaptureWindow(Canvas())) << c.direction << " " << c.slant;
    Release(to.x, to.y);
  }
}

}  // namespace
}  // namespace guide_test
