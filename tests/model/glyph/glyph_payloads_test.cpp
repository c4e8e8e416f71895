// The packed payloads a glyph travels in through the native file, checked
// byte for byte where the file format pins them down.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/base/bytestream.h"
#include "tests/model/glyph/glyph_fixture.h"
#include "tests/model/stream_bytes.h"

using glyph_test::AddSquare;
using glyph_test::Node;

namespace {

using stream_test::Bytes;

using stream_test::Written;

TEST(GlyphPayloads, OutlineHeaderCountsBytesOfTheNodeStream) {
  CONTOUR c(2);
  c.AddNode(Node(2, nMOVE, 0, 0).Node());
  c.AddNode(Node(2, nCURVE, 0, 0).Node());
  BYTESTREAM s;
  s.growable = 1;
  c.Write(&s);
  const Bytes b = Written(s);
  // Masters 2, byte size 2 + 8 + 2 + 24 = 36, node count 2.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 3), (Bytes{141, 36 + 139, 141}));
}

TEST(GlyphPayloads, OutlineDeltasRunOnAcrossContoursPerMaster) {
  CONTOUR c(2);
  AddSquare(c, 0, 0, 50);            // master 1 shifted by 10
  AddSquare(c, 100, 100, 100);
  BYTESTREAM s;
  s.growable = 1;
  c.Write(&s);
  const Bytes b = Written(s);
  // The second contour's move node starts from the first contour's last
  // point of each master: (0, 50) and (10, 60) to (100, 100) and (110, 110).
  const Bytes move = {0x00, 100 + 139, 50 + 139, 100 + 139, 50 + 139};
  // 3 header ints, then four nodes of 1 + 4 bytes.
  EXPECT_EQ(Bytes(b.begin() + 3 + 4 * 5, b.begin() + 3 + 5 * 5), move);
}

TEST(GlyphPayloads, GuideNamedOnlyInTheVerticalList) {
  GLYPH_GUIDES g(1);
  g.verticalGuides->At(0)[0] = SHINT(10, 0);
  g.verticalExtras.At(0)[0] = nullptr;
  auto* extra = new GUIDE_EXTRA();
  std::strcpy(extra->name, "v");
  g.verticalExtras.data[0] = extra;
  BYTESTREAM s;
  s.growable = 1;
  g.WriteExtras(s);
  // No horizontal names: int 0; then index 0 + 1, colour -1, "v", int 0.
  EXPECT_EQ(Written(s), (Bytes{139, 140, 138, 140, 'v', 139}));
}

TEST(GlyphPayloads, SnapshotWithAnotherSignatureIsRefused) {
  const Bytes b = {1, 9, 7, 2, 1, 139, 15};
  BYTESTREAM s;
  s.OpenRead(b.data(), int32_t(b.size()));
  GLYPH g(1);
  g.SetName("kept", 0);
  EXPECT_EQ(g.ReadSnapshot(s), 0);
  EXPECT_STREQ(g.name, "kept");
}

}  // namespace
