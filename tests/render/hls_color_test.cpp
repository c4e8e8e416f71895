// Mark colours from hue, lightness and saturation, against Python's
// colorsys (each channel x 255, truncated).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "render/hls_color.h"

namespace {

// A COLORREF packs red in the low byte, green in the next and blue in the third, as the RGB macro
// builds it.
int Red(COLORREF c) { return c & 0xFF; }
int Green(COLORREF c) { return (c >> 8) & 0xFF; }
int Blue(COLORREF c) { return (c >> 16) & 0xFF; }

// At zero saturation the colour is a grey set by lightness alone, whatever the hue. Lightness 1
// gives white and lightness 0 gives black.
TEST(HlsColor, EdgeCases) {
  struct Case {
    double h, l, s;
    COLORREF expected;
  } cases[] = {
      {0.0, 0.5, 0.0, RGB(127, 127, 127)},  // 127.5 truncated, any hue
      {0.7, 0.5, 0.0, RGB(127, 127, 127)},
      {0.0, 0.5, 1.0, RGB(255, 0, 0)},
      {1.0 / 3, 0.5, 1.0, RGB(0, 255, 0)},
      {2.0 / 3, 0.5, 1.0, RGB(0, 0, 255)},
      {0.0, 1.0, 1.0, RGB(255, 255, 255)},
      {0.5, 0.0, 1.0, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(HlsToRgb(c.h, c.l, c.s), c.expected) << c.h << " " << c.l << " " << c.s;
  // Hue wraps modulo 1: -0.9 gives the same channel as 0.1.
  EXPECT_DOUBLE_EQ(HueToChannel(0.2, 0.8, -0.9), HueToChannel(0.2, 0.8, 0.1));
}

// Runs colorsys through the configured Python interpreter and checks every line it prints against
// HlsToRgb.
TEST(HlsColor, MatchesColorsys) {
  const std::string script =
      "import colorsys\n"
      "for h in range(0, 256, 5):\n"
      "  for l in (0.1, 0.35, 0.5, 0.62, 0.9):\n"
      "    for s in (0.0, 0.25, 0.8, 1.0):\n"
      "      r, g, b = colorsys.hls_to_rgb(min(1.0, (h + 0.5) / 255), l, s)\n"
      "      print(h, l, s, int(r * 255), int(g * 255), int(b * 255))\n";
  // The script is passed in single quotes. It contains none itself, so the shell hands it over
  // unchanged.
  std::string command = std::string(QUORVIN_PYTHON) + " -c '" + script + "'";
  // The pclose deleter closes the pipe on every exit path, including a failed ASSERT.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  std::istringstream lines(out);
  int h, r, g, b, count = 0;
  double l, s;
  while (lines >> h >> l >> s >> r >> g >> b) {
    // Uses the same hue as the script. At h 255, (255 + 0.5) / 255 exceeds 1 and is capped at 1.
    COLORREF c = HlsToRgb(std::min(1.0, (h + 0.5) / 255), l, s);
    EXPECT_EQ(Red(c), r) << h << " " << l << " " << s;
    EXPECT_EQ(Green(c), g) << h << " " << l << " " << s;
    EXPECT_EQ(Blue(c), b) << h << " " << l << " " << s;
    count++;
  }
  // range(0, 256, 5) yields 52 hues; 52 x 5 lightnesses x 4 saturations = 1040 lines. A run that
  // prints nothing fails here rather than passing empty.
  EXPECT_EQ(count, 52 * 5 * 4);
}

}  // namespace
