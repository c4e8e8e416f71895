// Copying a font's font-wide data and comparing it: every font-wide value a
// copy carries is seen by the comparison, glyphs are not, and a copy with
// glyphs replaces the target's glyph list.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/hinting_params.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

// A two-master font with something in each font-wide part.
std::unique_ptr<FONT> RichFont() {
  // Two masters, so each per-master part below is filled for both.
  auto font = measure_test::MakeFont(2, 1000);
  StrAssign(&font->info.family_name, "Sample");
  // Four blue values, matching the four entries copied into each master.
  font->info.blue_values_num = 4;
  for (int32_t m = 0; m < 2; m++) {
    PS_HINTING& h = font->hinting_sets.masters[m];
    const int32_t blues[4] = {-15, 0, 500, 515};
    std::memcpy(h.blue_values, blues, sizeof blues);
  }
  font->ttinfo.SetName(3, 1, 1033, 1, "Sample");
  auto* cmap = new CMAP_RECORD();
  cmap->Init();
  // The cmap list takes ownership through the unique_ptr; its entry 0 is the one the cmap-format
  // case edits.
  font->ttinfo.cmaptables.Adopt(std::unique_ptr<CMAP_RECORD>(cmap));
  // Creates the zone delta entry that the zone-delta case changes.
  font->ttinfo.SetZoneDelta(0, 12, 1);
  TT_ZONE zone{};
  zone.position = 500;
  zone.width = 15;
  font->ttinfo.top_zones.Append(&zone, 1);
  StrAssign(&font->note, "a note");
  PRIMARY_INSTANCE instance{};
  std::strcpy(instance.name, "Light");
  font->instances.Append(&instance, 1);
  auto* table = new TT_CUSTOM_TABLE();
  table->tag = 0x4C554146;
  const uint8_t bytes[3] = {1, 2, 3};
  table->SetData(bytes, 3);
  // The table list holds the pointer itself, so the byte-edit case reaches this object.
  font->truetypetables.Append(&table, 1);
  font->hinting_params = new HINTING_PARAMS();
  // Sized for the font's two masters, as the guides case appends one value per master.
  font->guides = new GLYPH_GUIDES(2);
  // A single glyph, so copies made with glyphs end with exactly this one.
  measure_test::AddBoxGlyph(*font, "A", {{10, 0, 200, 700}});
  return font;
}

// Each case changes one font-wide value in a fresh copy; the comparison must flip to unequal in
// both directions and come back equal after copying again.
TEST(FontCopy, CopyIsSameAndEveryFieldCounts) {
  struct Case {
    const char* field;
    std::function<void(FONT&)> change;
  };
  const Case cases[] = {
      {"family name", [](FONT& f) { StrAssign(&f.info.family_name, "Other"); }},
      {"name record text", [](FONT& f) { f.ttinfo.SetName(3, 1, 1033, 1, "Other"); }},
      {"cmap format", [](FONT& f) { f.ttinfo.cmaptables.data[0]->format = 12; }},
      {"zone delta", [](FONT& f) { f.ttinfo.zone_deltas.data[0].delta = 2; }},
      {"TrueType zone", [](FONT& f) { f.ttinfo.top_zones.data[0].width = 16; }},
      {"line gap", [](FONT& f) { f.ttinfo.hhea_line_gap = 7; }},
      {"blue value of the second master", [](FONT& f) { f.hinting_sets.masters[1].blue_values[3] = 520; }},
      {"stem snap", [](FONT& f) { f.hinting_sets.masters[0].stem_snap_h[0] = 80; }},
      {"BlueScale", [](FONT& f) { f.hinting_sets.masters[0].blue_scale = 0.05; }},
      {"master name", [](FONT& f) { std::strcpy(f.design_space->masters[1].name, "Bold"); }},
      {"instance name", [](FONT& f) { std::strcpy(f.instances.data[0].name, "Heavy"); }},
      {"note", [](FONT& f) { StrAssign(&f.note, nullptr); }},
      {"default character", [](FONT& f) { StrAssign(&f.default_character, "space"); }},
      {"stored table bytes", [](FONT& f) { f.truetypetables.data[0]->data[1] = 9; }},
      {"own parameters", [](FONT& f) { f.hinting_params->TTEHint ^= 1; }},
      {"export flags", [](FONT& f) { f.export_flags = 3; }},
      {"PCLT", [](FONT& f) { f.pclt.pitch = 250; }},
      {"guides",
       [](FONT& f) {
         // One SHINT for each of the two masters, appended as one guide entry.
         const SHINT perMaster[2] = {SHINT(100, 0), SHINT(110, 0)};
         f.guides->Guides(1)->Append(perMaster, 1);
         // A null extra is appended to the horizontal extras next to the new guide.
         GUIDE_EXTRA* none = nullptr;
         f.guides->horizontalExtras.Append(&none, 1);
       }},
      {"classes", [](FONT& f) { char* c = StrDup("_A: A"); f.classes.Append(&c, 1); }},
  };
  auto source = RichFont();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A second argument of 0 to CopyFrom copies without glyphs, as the next test relies on.
    FONT copy(0);
    copy.CopyFrom(source.get(), 0);
    // Equal right after the copy, before any change.
    ASSERT_EQ(copy.SameFontData(*source), 1);
    c.change(copy);
    EXPECT_EQ(copy.SameFontData(*source), 0);
    EXPECT_EQ(source->SameFontData(copy), 0);
    // A restore from the source makes them equal again.
    copy.CopyFrom(source.get(), 0);
    EXPECT_EQ(copy.SameFontData(*source), 1);
  }
}

// The target's two glyphs survive a copy without glyphs, and the comparison still reports equality
// since glyphs are left out of it.
TEST(FontCopy, GlyphsAreNotComparedAndACopyWithoutThemKeepsTheTargets) {
  auto source = RichFont();
  FONT copy(0);
  measure_test::AddBoxGlyph(copy, "x", {{0, 0, 1, 1}});
  measure_test::AddBoxGlyph(copy, "y", {{0, 0, 1, 1}});
  copy.CopyFrom(source.get(), 0);
  EXPECT_EQ(copy.GlyphCount(), 2);
  EXPECT_EQ(copy.SameFontData(*source), 1);
  // The copy marks the target modified and resets pending_upm to -1.
  EXPECT_EQ(copy.modified, 1);
  EXPECT_EQ(copy.pending_upm, -1);
  // The copy owns its own records.
  StrAssign(&source->note, "changed");
  EXPECT_STREQ(copy.note, "a note");
}

// Global because the observer is a plain function and carries no pointer to the test.
std::vector<int32_t> g_removed;
// Records only removal events; the value is the removed glyph's index.
void Observe(int32_t event, FONT*, intptr_t value) {
  if (event == FONT_EVENT_REMOVED) g_removed.push_back(int32_t(value));
}

TEST(FontCopy, WithGlyphsTheSourcesGlyphsReplaceTheTargetsAndEachOldOneIsAnnounced) {
  auto source = RichFont();
  FONT target(0);
  for (const char* name : {"p", "q", "r"}) measure_test::AddBoxGlyph(target, name, {{0, 0, 1, 1}});
  g_removed.clear();
  target.observer = Observe;
  target.CopyFrom(source.get(), 1);
  // The three old glyphs are announced by index, 0 then 1 then 2, before the source's glyph
  // replaces them.
  EXPECT_EQ(g_removed, (std::vector<int32_t>{0, 1, 2}));
  ASSERT_EQ(target.GlyphCount(), 1);
  EXPECT_STREQ(target.GetGlyph(0)->name, "A");
  // The target gets its own glyph object with the same name, not the source's pointer.
  EXPECT_NE(target.GetGlyph(0), source->GetGlyph(0));
}

TEST(FontCopy, ClearTrueTypeHintingDropsTheProgramsAndMarksTheFont) {
  FONT font(0);
  font.info.upm = 1000;
  font.ttinfo.head_units_per_em = 2048;
  font.ttinfo.os2_s_typo_ascender = 1536;
  // A two-byte prep program that the call must free and clear.
  font.ttinfo.prep = new uint8_t[2]{0xB0, 0x01};
  font.ttinfo.prep_length = 2;
  font.ClearTrueTypeHinting();
  EXPECT_EQ(font.ttinfo.prep, nullptr);
  EXPECT_EQ(font.ttinfo.prep_length, 0);
  // The head units follow info.upm: 2048 becomes 1000.
  EXPECT_EQ(font.ttinfo.head_units_per_em, 1000);
  // The typo ascender is scaled with them: 1536 * 1000 / 2048 = 750.
  EXPECT_EQ(font.ttinfo.os2_s_typo_ascender, 750);
  EXPECT_EQ(font.modified, 1);
}

}  // namespace
