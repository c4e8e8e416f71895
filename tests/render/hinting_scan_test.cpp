#include <gtest/gtest.h>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/image/image.h"
#include "model/outline/node.h"
#include "render/glyph_rasterizer.h"

namespace {

void AddNode(GLYPH& g, uint16_t type, int16_t x, int16_t y) {
  NODE_BUFFER b;
  b.node.header = type;
  b.points[0] = SHORTPOINT(x, y);
  g.AddNode(b.Node());
}

bool Ink(const IMAGE& image, int32_t x, int32_t row) {
  return (image.data[row * image.rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

TEST(HintingPreview, RendersTheHintedOutlineWithFreeTypesScan) {
  InstallHintingScan();
  FONT font(0);
  font.info.upm = 1000;
  GLYPH g(1);
  g.advance[0].x = 500;
  // A bar 1.2 pixels wide at 10 ppem (x 100..220, y 0..300): unhinted it
  // covers one pixel column; snapped outward by aligns it covers two.
  AddNode(g, nMOVE, 100, 0);
  AddNode(g, nLINE, 220, 0);
  AddNode(g, nLINE, 220, 300);
  AddNode(g, nLINE, 100, 300);
  TTH_INTERPRETER in(&g, &font);
  in.commands.push_back(std::make_unique<TTH_COMMAND_ALIGNH>(0, 1));   // down: 1 px
  in.commands.push_back(std::make_unique<TTH_COMMAND_ALIGNH>(1, 2));   // up: 3 px
  in.RunProgram(10, 0);
  IMAGE image;
  int32_t bounds[4], metrics[2];
  ASSERT_EQ(in.RenderBitmap(image, bounds, metrics), 1);
  EXPECT_EQ(bounds[0], 64);
  EXPECT_EQ(bounds[1], 0);
  EXPECT_EQ(metrics[0], 0);
  EXPECT_EQ(metrics[1], 5);
  ASSERT_EQ(image.width, 4);   // (192 + 64 - 64) / 64 + 1
  ASSERT_EQ(image.height, 5);  // (192 + 64) / 64 + 1
  int32_t ink = 0;
  for (int32_t row = 0; row < image.height; row++)
    for (int32_t x = 0; x < image.width; x++) ink += Ink(image, x, row);
  EXPECT_EQ(ink, 6);  // two columns, three rows
  // The ink lies in the bottom rows (the image's top row comes first).
  EXPECT_TRUE(Ink(image, 0, image.height - 1));
  EXPECT_TRUE(Ink(image, 1, image.height - 3));
  EXPECT_FALSE(Ink(image, 0, 0));
}

}  // namespace
