// Axes added and removed and masters reordered over a whole font.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/outline/contour.h"

namespace {

// A one-master font: glyph "a" (a square, advance 500), font guides, a
// hinting record, a named instance, an axis record and one undo step.
std::unique_ptr<FONT> OneMasterFont() {
  auto font = std::make_unique<FONT>(0);
  GLYPH* a = new GLYPH(1);
  a->SetName("a", 0);
  NODE_BUFFER b;
  const SHORTPOINT pts[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (int32_t i = 0; i < 4; i++) {
    // The first node moves and the next three draw lines, a square with node 2 at (100, 100).
    b->Set(1, i == 0 ? nMOVE : nLINE, &pts[i]);
    a->AddNode(b.Node());
  }
  a->advance[0] = SHORTPOINT(500, 0);
  font->glyphs->Append(&a, 1);
  font->guides = new GLYPH_GUIDES(1);
  font->guides->horizontalGuides->At(0)[0] = SHINT(300, 0);
  GUIDE_EXTRA* none = nullptr;
  // One null extras slot, matching the single guide.
  font->guides->horizontalExtras.Append(&none, 1);
  font->hinting_sets.masters[0].x_height = 480;
  // The global mask and the saved undo step are both expected to be dropped once an axis is
  // defined.
  font->global_mask = new CONTOUR(1);
  font->undo->SaveState(font.get(), a, 0, 0);
  return font;
}

// The font with each master's points, advance, guide and x-height moved
// apart (master m: + 10 m), so that blends show.
void SpreadMasters(FONT& font) {
  // n is read from the design space, so the spread covers however many masters exist.
  const int32_t n = font.design_space->master_count;
  GLYPH* a = font.glyphs->data[0];
  for (int32_t i = 0; i < a->nodeCount; i++)
    for (int32_t m = 0; m < n; m++) {
      // Point(n, 0, m) is master m's copy; for m = 1 node 1 at (100, 0) becomes (110, 10).
      SHORTPOINT& p = a->GetNode(i)->Point(n, 0, m);
      p = SHORTPOINT(p.x + 10 * m, p.y + 10 * m);
    }
  for (int32_t m = 0; m < n; m++) {
    a->advance[m].x = int16_t(500 + 10 * m);
    font.guides->horizontalGuides->data[m].position = int16_t(300 + 10 * m);
    font.hinting_sets.masters[m].x_height = 480 + 10 * m;
  }
}

TEST(FontAxes, DefineAxisDoublesEverything) {
  // One to three axes, giving 2, 4 and 8 masters.
  for (int32_t axes = 1; axes <= 3; axes++) {
    SCOPED_TRACE(axes);
    auto font = OneMasterFont();
    for (int32_t k = 0; k < axes; k++) {
      const std::string name = k == 0 ? "Weight" : k == 1 ? "width" : "Serif";
      // Each DefineAxis returns 1 and doubles the master count.
      ASSERT_EQ(font->DefineAxis(name.c_str()), 1);
    }
    const int32_t n = 1 << axes;
    EXPECT_EQ(font->design_space->master_count, n);
    EXPECT_EQ(font->info.weight_vector.count, n);
    EXPECT_EQ(font->global_mask, nullptr);
    EXPECT_FALSE(font->undo->CanUndo(0));
    EXPECT_EQ(font->info.weight_code, 0);
    EXPECT_STREQ(font->info.weight, "All");
    if (axes >= 2) EXPECT_STREQ(font->info.width, "All");
    const GLYPH* a = font->glyphs->data[0];
    ASSERT_EQ(a->masterCount, n);
    EXPECT_EQ(font->guides->masters, n);
    // Every new master is an exact copy of master 0: same points, advance, guide and x-height.
    for (int32_t m = 0; m < n; m++) {
      EXPECT_EQ(a->GetNode(2)->Point(n, 0, m), SHORTPOINT(100, 100));
      EXPECT_EQ(a->advance[m].x, 500);
      EXPECT_EQ(font->guides->horizontalGuides->data[m].position, 300);
      EXPECT_EQ(font->hinting_sets.masters[m].x_height, 480);
    }
    // The current instance stays where it was: all weight on master 0.
    EXPECT_DOUBLE_EQ(font->info.weight_vector.x[0], 1.0);
    EXPECT_EQ(font->modified, 1);
  }
}

TEST(FontAxes, DefineAxisAtSixteenMastersChangesNothing) {
  auto font = OneMasterFont();
  // Four axes make 16 masters; a fifth returns 0 and leaves the count and the modified flag alone.
  for (const char* name : {"a", "b", "c", "d"}) ASSERT_EQ(font->DefineAxis(name), 1);
  font->SetModified(0);
  EXPECT_EQ(font->DefineAxis("e"), 0);
  EXPECT_EQ(font->design_space->master_count, 16);
  EXPECT_EQ(font->glyphs->data[0]->masterCount, 16);
  EXPECT_EQ(font->modified, 0);
}

// One case of DeleteAxisBlendsAndNamesTheCut.
struct DELETE_CASE {
  const char* axis;
  double position;
  int32_t value;          // the blended value of master 0 (+ 10 per step)
  const char* weight;     // expected weight text, null: untouched
  int32_t weightCode;
  const char* width;      // expected width text, null: untouched
};

TEST(FontAxes, DeleteAxisBlendsAndNamesTheCut) {
  const DELETE_CASE cases[] = {
      {"Weight", 0.0, 0, "Thin", 100, nullptr},     {"Weight", 0.5, 5, "Medium", 500, nullptr},
      {"Weight", 1.0, 10, "Heavy", 900, nullptr},   {"Weight", 0.7, 7, "Bold", 700, nullptr},
      {"Weight", 0.35, 3, "Normal", 400, nullptr},  {"width", 0.0, 0, nullptr, 0, "Condensed"},
      {"width", 0.5, 5, nullptr, 0, "Normal"},      {"width", 1.0, 10, nullptr, 0, "Expanded"},
      {"Optical", 0.5, 5, nullptr, 0, nullptr},
  };
  for (const DELETE_CASE& c : cases) {
    SCOPED_TRACE(std::string(c.axis) + " at " + std::to_string(c.position));
    auto font = OneMasterFont();
    ASSERT_EQ(font->DefineAxis(c.axis), 1);
    StrAssign(&font->info.weight, "Keep");
    font->info.weight_code = 1;
    StrAssign(&font->info.width, "Keep");
    // The axis's design range 0 to 1000.
    font->design_space->map_size[0] = 2;
    font->design_space->design_map[0][0] = {0, 0};
    font->design_space->design_map[0][1] = {1000, 1};
    // After the spread master 0 is +0 and master 1 is +10, so deleting at 0.5 blends to +5 and at
    // 0.7 to +7.
    SpreadMasters(*font);
    PRIMARY_INSTANCE instance{};
    instance.coordinates[0] = 250;
    std::strcpy(instance.name, "Light");
    // An instance and an axis record; the record list is expected empty after the deletion.
    font->instances.Append(&instance, 1);
    FONT::AXIS_RECORD record{};
    record.bytes[0] = 0;
    font->axis_records.Append(&record, 1);
    font->undo->SaveState(font.get(), font->glyphs->data[0], 0, 0);

    // Only the Weight axis rewrites the weight text and weight code, only width rewrites the width
    // text, and Optical keeps every Keep value.
    ASSERT_EQ(font->DeleteAxis(0, c.position), 1);
    EXPECT_EQ(font->design_space->axis_count, 0);
    EXPECT_EQ(font->design_space->master_count, 1);
    const GLYPH* a = font->glyphs->data[0];
    ASSERT_EQ(a->masterCount, 1);
    EXPECT_EQ(a->GetNode(2)->Point(1, 0, 0), SHORTPOINT(100 + c.value, 100 + c.value));
    EXPECT_EQ(a->advance[0].x, 500 + c.value);
    EXPECT_EQ(font->guides->horizontalGuides->data[0].position, 300 + c.value);
    EXPECT_EQ(font->guides->masters, 1);
    EXPECT_EQ(font->info.weight_vector.count, 1);
    EXPECT_EQ(font->axis_records.count, 0);
    // The undo step saved just before the deletion is dropped.
    EXPECT_FALSE(font->undo->CanUndo(0));
    EXPECT_STREQ(font->info.weight, c.weight != nullptr ? c.weight : "Keep");
    EXPECT_EQ(font->info.weight_code, c.weight != nullptr ? c.weightCode : 1);
    EXPECT_STREQ(font->info.width, c.width != nullptr ? c.width : "Keep");
  }
}

TEST(FontAxes, DeleteInnerAxisKeepsTheMatchingMastersAndInstances) {
  auto font = OneMasterFont();
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  ASSERT_EQ(font->DefineAxis("Width"), 1);
  SpreadMasters(*font);
  for (int32_t a = 0; a < 2; a++) {
    font->design_space->map_size[a] = 2;
    font->design_space->design_map[a][0] = {0, 0};
    font->design_space->design_map[a][1] = {1000, 1};
  }
  PRIMARY_INSTANCE instance{};
  instance.coordinates[0] = 200;
  instance.coordinates[1] = 600;
  font->instances.Append(&instance, 1);
  // Design weight 0 and width 1000 put all the weight on old master 2, at the width axis's far
  // end.
  const double design[4] = {0, 1000, 0, 0};
  font->design_space->DesignToWeights(design, font->info.weight_vector);

  // Masters 0 and 1 differ on the weight axis, 0 and 2 on the width axis.
  ASSERT_EQ(font->DeleteAxis(0, 0.0), 1);
  // Deleting the weight axis at 0 keeps old masters 0 and 2 as the new 0 and 1.
  ASSERT_EQ(font->design_space->master_count, 2);
  const GLYPH* a = font->glyphs->data[0];
  ASSERT_EQ(a->masterCount, 2);
  EXPECT_EQ(a->advance[0].x, 500);  // old master 0
  EXPECT_EQ(a->advance[1].x, 520);  // old master 2
  // New master 1 is old master 2, whose x-height is 480 + 20.
  EXPECT_EQ(font->hinting_sets.masters[1].x_height, 500);
  // The instance's width coordinate 600 moves into slot 0.
  EXPECT_NEAR(font->instances.data[0].coordinates[0], 600, 1e-9);
  // The weight that was on old master 2 now sits on new master 1.
  EXPECT_NEAR(font->info.weight_vector.x[1], 1.0, 1e-9);
}

TEST(FontAxes, ReorderTwiceGivesTheFontBack) {
  auto font = OneMasterFont();
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  SpreadMasters(*font);
  // The order exchanges the two masters, so applying it twice gives the original order.
  const int32_t swap[2] = {1, 0};
  ASSERT_EQ(font->ReorderMasters(swap), 1);
  // After one swap master 0 holds old master 1: advance 510, x-height 490.
  EXPECT_EQ(font->glyphs->data[0]->advance[0].x, 510);
  EXPECT_EQ(font->hinting_sets.masters[0].x_height, 490);
  ASSERT_EQ(font->ReorderMasters(swap), 1);
  EXPECT_EQ(font->glyphs->data[0]->advance[0].x, 500);
  // Node 1 of master 1 is back at (100 + 10, 0 + 10).
  EXPECT_EQ(font->glyphs->data[0]->GetNode(1)->Point(2, 0, 1), SHORTPOINT(110, 10));
  EXPECT_EQ(font->hinting_sets.masters[1].x_height, 490);
}

TEST(FontAxes, ScriptArgumentsTheFontLacksChangeNothing) {
  auto font = OneMasterFont();
  // Deleting from a font with no axis returns 0.
  EXPECT_EQ(font->DeleteAxis(0, 0.5), 0);  // no axis at all
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  SpreadMasters(*font);
  font->SetModified(0);
  // With one axis only index 0 is valid; -1, 1, 4 and 1000 are refused.
  for (int32_t axis : {-1, 1, 4, 1000}) EXPECT_EQ(font->DeleteAxis(axis, 0.5), 0) << axis;
  // A repeated entry, an index past the two masters and a negative index are each refused, as is a
  // null order.
  const int32_t orders[][2] = {{0, 0}, {2, 0}, {-1, 1}};
  for (const auto& order : orders) EXPECT_EQ(font->ReorderMasters(order), 0);
  EXPECT_EQ(font->ReorderMasters(nullptr), 0);
  EXPECT_EQ(font->design_space->master_count, 2);
  EXPECT_EQ(font->glyphs->data[0]->advance[1].x, 510);
  EXPECT_EQ(font->hinting_sets.masters[1].x_height, 490);
  // Refused calls leave the modified flag at 0.
  EXPECT_EQ(font->modified, 0);
}

// Defining an axis and removing it again at its first end gives back every
// master as it was, on fonts of 0, 1 and 3 axes (1, 2 and 8 masters); a
// fifth axis is refused and changes nothing.
TEST(FontAxes, DefineThenRemoveGivesTheFontBack) {
  struct Snapshot {
    std::vector<SHORTPOINT> points, advances;
    std::vector<int32_t> xHeights;
    std::vector<int16_t> kerning;
  };
  // Captures glyph a's points, advances, x-heights and kerning values in master order.
  auto take = [](const FONT& font) {
    Snapshot s;
    const int32_t n = font.design_space->master_count;
    const GLYPH* a = font.glyphs->data[0];
    for (int32_t i = 0; i < a->nodeCount; i++)
      for (int32_t m = 0; m < n; m++) s.points.push_back(a->GetNode(i)->Point(n, 0, m));
    for (int32_t m = 0; m < n; m++) {
      s.advances.push_back(a->advance[m]);
      s.xHeights.push_back(font.hinting_sets.masters[m].x_height);
    }
    if (a->kernValues != nullptr)
      s.kerning.assign(a->kernValues->data, a->kernValues->data + a->kernValues->count);
    return s;
  };
  for (int32_t axes : {0, 1, 3}) {
    SCOPED_TRACE(axes);
    auto font = OneMasterFont();
    const char* names[] = {"Weight", "Width", "OpticalSize", "Serif"};
    // 0, 1 or 3 axes give 1, 2 or 8 masters before the extra axis.
    for (int32_t k = 0; k < axes; k++) ASSERT_EQ(font->DefineAxis(names[k]), 1);
    SpreadMasters(*font);
    const int32_t n = font->design_space->master_count;
    std::vector<int16_t> values;
    // Distinct per-master values -40, -41 and so on, so a wrong master order would show.
    for (int32_t m = 0; m < n; m++) values.push_back(int16_t(-40 - m));
    // The pair runs from glyph a to itself, index 0.
    font->glyphs->data[0]->SetKerningPair(0, values[0], 0, 0, values.data());
    ASSERT_NE(font->glyphs->data[0]->kernValues, nullptr);
    const Snapshot before = take(*font);
    // The new axis is the last one, index axes, and it is deleted at position 0, its first end.
    ASSERT_EQ(font->DefineAxis(names[axes]), 1);
    EXPECT_EQ(font->design_space->master_count, 2 * n);
    ASSERT_EQ(font->DeleteAxis(axes, 0.0), 1);
    const Snapshot after = take(*font);
    EXPECT_EQ(font->design_space->master_count, n);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(after.advances, before.advances);
    EXPECT_EQ(after.xHeights, before.xHeights);
    EXPECT_EQ(after.kerning, before.kerning);
  }
  auto full = OneMasterFont();
  for (const char* name : {"Weight", "Width", "OpticalSize", "Serif"}) ASSERT_EQ(full->DefineAxis(name), 1);
  // A fifth axis is refused; axes and masters stay at 4 and 16.
  EXPECT_EQ(full->DefineAxis("Contrast"), 0);
  EXPECT_EQ(full->design_space->axis_count, 4);
  EXPECT_EQ(full->design_space->master_count, 16);
}

}  // namespace
