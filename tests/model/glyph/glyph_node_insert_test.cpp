/*
 * Checks that inserting nodes into a glyph moves its hint-link node indexes and drops its TrueType
 * data, and that the glyph is left as it was when it has no hints or while maskEditing is set.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

// One master, two horizontal links, one vertical link, a TrueType record and a three-byte program,
// so each of these can be checked after an insertion.
std::unique_ptr<GLYPH> GlyphWithLinks() {
  auto glyph = std::make_unique<GLYPH>(1);
  glyph->hints = std::make_unique<GLYPH_HINTS>(1);
  glyph->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  glyph->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK h[] = {HLINK(4, 2), HLINK(1, -2)};
  HLINK v[] = {HLINK(3, 9)};
  glyph->hints->horizontalLinks->Append(h, 2);
  glyph->hints->verticalLinks->Append(v, 1);
  glyph->ttData = std::make_unique<GLYPH_TTDATA>();
  glyph->ttProgram.reset(new uint8_t[3]{1, 2, 3});
  glyph->ttProgramLength = 3;
  return glyph;
}

TEST(GlyphNodeInsert, LinkIndexesAtOrAfterTheInsertionMoveUp) {
  auto glyph = GlyphWithLinks();
  // Three nodes inserted at 4: index 4 becomes 7 and 9 becomes 12, while 1, 2, 3 and the ghost -2
  // stay where they are.
  glyph->OnNodesInserted(nullptr, 4, 3);
  EXPECT_EQ(glyph->hints->horizontalLinks->data[0], HLINK(7, 2));
  EXPECT_EQ(glyph->hints->horizontalLinks->data[1], HLINK(1, -2));
  EXPECT_EQ(glyph->hints->verticalLinks->data[0], HLINK(3, 12));
  // The TrueType record goes, and so does a program that refers to nodes.
  EXPECT_EQ(glyph->ttData, nullptr);
  EXPECT_EQ(glyph->ttProgram, nullptr);
  EXPECT_EQ(glyph->ttProgramLength, 0);
}

TEST(GlyphNodeInsert, NothingChangesWithoutHintsOrWhileTheMaskIsEdited) {
  GLYPH plain(1);
  plain.ttProgram.reset(new uint8_t[1]{7});
  plain.ttProgramLength = 1;
  // Without a hints record the program is kept, although node indexes changed.
  plain.OnNodesInserted(nullptr, 0, 1);
  EXPECT_NE(plain.ttProgram, nullptr);

  auto glyph = GlyphWithLinks();
  glyph->maskEditing = 1;
  glyph->OnNodesInserted(nullptr, 0, 5);
  glyph->maskEditing = 0;
  EXPECT_EQ(glyph->hints->horizontalLinks->data[0], HLINK(4, 2));
  EXPECT_NE(glyph->ttData, nullptr);
}

}  // namespace
