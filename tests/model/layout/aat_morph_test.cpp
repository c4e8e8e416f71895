// The AAT feature mapping, the morph table reader, the ligature machine
// exploration and the conversion into GSUB lookups, on hand-made tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/aat_feature_map.h"
#include "model/layout/aat_morph.h"
#include "model/layout/aat_morph_convert.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/aat_morph_fixture.h"

namespace {

using namespace morph_test;

// Packs four characters big-endian into one value, the form AATFeatureTag returns, so "dlig"
// compares directly. Each character goes through uint8_t first, so a byte above 0x7F cannot
// sign-extend into the upper bits. The string must have four readable characters; "ss  " counts
// its two spaces.
uint32_t Tag(const char* s) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}

// ---- Feature mapping ----

TEST(AatFeatureMap, Rows) {
  // One expected row per (type, selector) pair. A null tag means the pair has no row, so
  // AATFeatureTag gives 0 and AATFeatureIndex gives -1. Otherwise flags is compared with the flags
  // field of the row found, which is 1 only for the two "ss  " rows.
  struct Case {
    uint16_t type, selector;
    const char* tag;  // null: none
    int32_t flags;
  } cases[] = {
      {1, 4, "dlig", 0},  {4, 0, "vrt2", 0},  {17, 20, "ss  ", 1}, {17, 21, nullptr, 0}, {18, 0, "ss  ", 1},
      {10, 3, "sups", 0}, {10, 1, "sups", 0}, {5, 0, nullptr, 0},  {103, 3, "fwid", 0}, {1, 0, "rlig", 0},
  };
  // AATFeatureRows fills count with the size of the table. Adding or removing a row breaks the 76
  // below before it breaks any single case.
  int32_t count = 0;
  const AAT_FEATURE_ROW* rows = AATFeatureRows(&count);
  EXPECT_EQ(76, count);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.selector));
    // Both lookups are run for the same pair, so the tag function and the index function are
    // checked against each other as well as against the case.
    const int32_t index = AATFeatureIndex(c.type, c.selector);
    EXPECT_EQ(c.tag ? Tag(c.tag) : 0u, AATFeatureTag(c.type, c.selector));
    if (c.tag == nullptr) {
      EXPECT_EQ(-1, index);
    } else {
      // ASSERT rather than EXPECT, because rows[index] with index -1 would read before the start
      // of the table.
      ASSERT_GE(index, 0);
      EXPECT_EQ(uint32_t(c.flags), rows[index].flags);
    }
  }
}

// The reverse lookup is not the inverse of the forward one. hlig and alig both give 1/4. fwid
// gives 22/3 even though 103/3 maps forward to fwid too, so the reverse picks one row per tag.
TEST(AatFeatureMap, TagToTypeAndSelector) {
  struct Case {
    const char* tag;
    bool found;
    uint16_t type, selector;
  } cases[] = {{"hlig", true, 1, 4}, {"alig", true, 1, 4}, {"vkna", true, 4, 0}, {"sups", true, 10, 1},
               {"kern", false, 0, 0}, {"fwid", true, 22, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // Both outputs are seeded with 7 so that the not-found case shows they are written anyway: for
    // "kern" the expected 0/0 proves AATFeatureOfTag zeroes type and selector when it returns
    // false.
    uint16_t type = 7, selector = 7;
    EXPECT_EQ(c.found, AATFeatureOfTag(Tag(c.tag), &type, &selector));
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.selector, selector);
  }
}

// ---- Reading and walking ----

struct Font {
  FONT font;
  // Glyph i is named "g" followed by i, and later tests compare against those names, such as "g1"
  // and "g3". The default of 8 glyphs bounds what lookups may report.
  explicit Font(int glyphs = 8) {
    for (int i = 0; i < glyphs; i++) font.NewGlyph(("g" + std::to_string(i)).c_str());
  }
};

// What a walk reports, in order.
struct Recorder {
  // Holds events in the order the walk calls the handlers. The lambdas capture nothing, so they
  // convert to plain function pointers and reach this Recorder only through the context pointer
  // set in Handlers.
  std::vector<std::string> events;
  MORPH_HANDLERS Handlers(uint32_t flags = 0) {
    MORPH_HANDLERS h;
    h.context = this;
    h.flags = flags;
    // Each substitution becomes "pair g>s". The terminator segment of a lookup comes through as
    // well, which is why several expectations end with "pair 65535>0".
    h.pair = [](uint16_t g, uint16_t s, void* c) {
      static_cast<Recorder*>(c)->events.push_back("pair " + std::to_string(g) + ">" + std::to_string(s));
    };
    h.ligature = [](const uint16_t* comps, uint16_t lig, void* c) {
      std::string e = "lig";
      // The component list is zero-terminated, so a component that is glyph 0 ends the printed
      // list early; the "glyph 0 ends the components" case expects "lig > 5" because of this.
      for (int i = 0; comps[i] != 0; i++) e += " " + std::to_string(comps[i]);
      static_cast<Recorder*>(c)->events.push_back(e + " > " + std::to_string(lig));
    };
    h.partial = [](const uint16_t* comps, const uint8_t* marks, uint16_t lig, void* c) {
      std::string e = "partial";
      // marks runs parallel to comps, and a marked component is printed with an apostrophe, so
      // three components with the last two marked read "partial 3 3' 4' > 5".
      for (int i = 0; comps[i] != 0; i++) e += " " + std::to_string(comps[i]) + (marks[i] ? "'" : "");
      static_cast<Recorder*>(c)->events.push_back(e + " > " + std::to_string(lig));
    };
    // Records type, selector and coverage in decimal, plus " desc" when descending is non-zero.
    // The handler always returns 0, and the events then show every subtable being walked.
    h.start = [](uint16_t type, uint16_t selector, uint32_t coverage, int32_t descending, void* c) {
      static_cast<Recorder*>(c)->events.push_back("start " + std::to_string(type) + "/" + std::to_string(selector) + " " +
                                                  std::to_string(coverage) + (descending ? " desc" : ""));
      return int32_t(0);
    };
    h.end = [](void* c) { static_cast<Recorder*>(c)->events.push_back("end"); };
    return h;
  }
};

// Reads the table and walks it with a fresh Recorder. A failed read becomes the single event "read
// failed", so any case that expects real events fails visibly. The raw read result goes out
// through read when it is given. The same flags reach both Read and the handlers.
std::vector<std::string> Walk(const Bytes& table, bool morx, FONT* font, uint32_t flags = 0, int32_t* read = nullptr) {
  Recorder recorder;
  CMORPH morph(font, morx);
  const int32_t result = morph.Read(table.b.data(), table.size(), morx, flags);
  if (read != nullptr) *read = result;
  if (result != 0) return {"read failed"};
  // The handlers are installed after Read and before Process; Process is what calls them.
  morph.handlers = recorder.Handlers(flags);
  morph.Process();
  return recorder.events;
}

using Events = std::vector<std::string>;

TEST(AatMorph, ReadAndWalk) {
  // The third field of a Feature is matched against a subtable's flags. The "no matching feature
  // entry" case uses subtable flags 2 against this feature's 1, and start then reports 0/0.
  const Feature smcp{3, 4, 1, 0};
  // Noncontextual data with pairs 1>2 and 3>4; every walk of it ends with the terminator pair
  // 65535>0.
  const Bytes single = Lookup6({{1, 2}, {3, 4}});
  struct Case {
    const char* name;
    bool morx;
    Bytes table;
    Events events;
  } cases[] = {
      {"mort coverage 0x8004 stored in the morx layout", false,
       Table(false, {Chain(false, 1, {smcp}, {{0x8004, 1, single}})}),
       {"start 3/4 " + std::to_string(0x80000004u), "pair 1>2", "pair 3>4", "pair 65535>0", "end"}},
      {"no matching feature entry: type 0, selector 0", false,
       Table(false, {Chain(false, 1, {smcp}, {{0x0004, 2, single}})}), {"start 0/0 4", "pair 1>2", "pair 3>4", "pair 65535>0", "end"}},
      {"descending", true, Table(true, {Chain(true, 1, {smcp}, {{0x40000004, 1, single}})}),
       {"start 3/4 " + std::to_string(0x40000004u) + " desc", "pair 1>2", "pair 3>4", "pair 65535>0", "end"}},
      {"a chain's declared length is skipped up to its end", true,
       Table(true, {Chain(true, 1, {smcp}, {{4, 1, single}}, 20), Chain(true, 1, {smcp}, {{4, 1, Lookup6({{5, 6}})}})}),
       {"start 3/4 4", "pair 1>2", "pair 3>4", "pair 65535>0", "end", "start 3/4 4", "pair 5>6", "pair 65535>0", "end"}},
      {"contextual subtables are kept, not walked", true,
       Table(true, {Chain(true, 1, {smcp}, {{1, 1, Bytes().u32(0).u32(0)}})}), {"start 3/4 1", "end"}},
  };
  // Each case gets a new font, so nothing from an earlier walk carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f;
    EXPECT_EQ(c.events, Walk(c.table, c.morx, &f.font));
  }
}

TEST(AatMorph, LookupFormats) {
  // Each lookup as the data of a noncontextual 'morx' subtable; the font
  // has 8 glyphs.
  Bytes format0;
  // Format 0 is one value per glyph. Glyphs 2 and 10 have non-zero values, but only 2>7 is
  // expected: zero values are not reported, and glyph 10 lies beyond the font's 8 glyphs.
  format0.u16(0);
  for (int g = 0; g < 12; g++) format0.u16(g == 2 ? 7 : (g == 10 ? 3 : 0));
  Bytes format2;
  // Format 2 as laid out in the AAT lookup standard: a format, a binary-search header (unit size
  // 6, two units, search fields 0), one segment with last glyph 3, first glyph 2 and value 9, then
  // the 0xFFFF terminator segment. This gives 2>9 and 3>9, plus the terminator pair.
  format2.u16(2).u16(6).u16(2).u16(0).u16(0).u16(0).u16(3).u16(2).u16(9).u16(0xFFFF).u16(0xFFFF).u16(0);
  Bytes format4;  // one segment 1-2, values at offset 24
  // Format 4, one segment with last glyph 2 and first glyph 1, whose offset field 18 points at the
  // per-glyph values 5 and 6, giving 1>5 and 2>6.
  format4.u16(4).u16(6).u16(1).u16(0).u16(0).u16(0).u16(2).u16(1).u16(18).u16(5).u16(6);
  Bytes format8;
  // Format 8 starts at glyph 4 with three values 1, 0, 2. Glyph 5 has the value 0 and is not
  // reported, so only 4>1 and 6>2 remain.
  format8.u16(8).u16(4).u16(3).u16(1).u16(0).u16(2);
  Bytes wide;  // a segment over every glyph: stops at the font's last glyph
  // A single segment from glyph 6 up to 0xFFFE with value 1. Only 6 and 7 are expected, because
  // the walk stops at the last glyph of the 8-glyph font instead of iterating toward 0xFFFE.
  wide.u16(2).u16(6).u16(1).u16(0).u16(0).u16(0).u16(0xFFFE).u16(6).u16(1);
  struct Case {
    const char* name;
    Bytes lookup;
    Events events;
  } cases[] = {
      {"format 0: glyphs below the count, non-zero values", format0, {"pair 2>7"}},
      {"format 2 with its terminator", format2, {"pair 2>9", "pair 3>9", "pair 65535>0"}},
      {"format 4", format4, {"pair 1>5", "pair 2>6"}},
      {"format 8", format8, {"pair 4>1", "pair 6>2"}},
      {"format 2 range past the font", wide, {"pair 6>1", "pair 7>1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f;
    // Each lookup is wrapped as the only subtable of a chain, with coverage 4 (noncontextual) and
    // flags 1, matching feature 3/4.
    Events events = Walk(Table(true, {Chain(true, 1, {{3, 4, 1, 0}}, {{4, 1, c.lookup}})}), true, &f.font);
    ASSERT_GE(events.size(), 2u);
    // Drops the first event (start) and the last (end), so each case compares only the pairs.
    EXPECT_EQ(c.events, Events(events.begin() + 1, events.end() - 1));
  }
}

TEST(AatMorph, DamagedTablesFailToRead) {
  const Feature smcp{3, 4, 1, 0};
  const Bytes single = Lookup6({{1, 2}});
  // Takes the table by value and returns a shortened copy, so the reference tables stay whole for
  // the next case.
  auto cut = [](Bytes b, size_t n) {
    b.b.resize(n);
    return b;
  };
  // Writes v big-endian at byte offset at in a copy. The cases use offset 4 for the chain count,
  // 12 for the chain length, 16 for the feature-entry count and 8+16+12 for the first morx
  // subtable's length.
  auto patch32 = [](Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b.b[at + i] = uint8_t(v >> (24 - 8 * i));
    return b;
  };
  // Reference tables that the cases below cut or patch. Both hold one chain with one feature and
  // one noncontextual subtable.
  const Bytes mort = Table(false, {Chain(false, 1, {smcp}, {{4, 1, single}})});
  const Bytes morx = Table(true, {Chain(true, 1, {smcp}, {{4, 1, single}})});
  struct Case {
    const char* name;
    bool morx;
    Bytes table;
  } cases[] = {
      {"mort subtable of header only", false, Table(false, {Chain(false, 1, {smcp}, {{4, 1, Bytes()}})})},
      {"morx subtable of header only", true, Table(true, {Chain(true, 1, {smcp}, {{4, 1, Bytes()}})})},
      {"mort cut inside the subtable header", false, cut(mort, 8 + 12 + 12 + 4)},
      {"morx cut inside the subtable header", true, cut(morx, 8 + 16 + 12 + 6)},
      {"morx cut inside the chain header", true, cut(morx, 14)},
      {"table shorter than its header", true, cut(morx, 5)},
      {"more chains than bytes", true, patch32(morx, 4, 3)},
      {"chain length of zero", true, patch32(morx, 12, 0)},
      {"chain length past the table", true, patch32(morx, 12, 0x7FFFFFF0)},
      {"morx subtable length past the chain", true, patch32(morx, 8 + 16 + 12, 0x100)},
      {"more feature entries than bytes", true, patch32(morx, 16, 0x40000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f;
    int32_t read = 0;
    // Exact-size copy, so that a read past the table shows under ASan.
    Bytes copy = c.table;
    // The events are ignored; only the read result matters here.
    Walk(copy, c.morx, &f.font, 0, &read);
    // Every damaged table must make Read return -1, which also keeps Process from walking it.
    EXPECT_EQ(-1, read);
  }
}

// The dump handlers write only to the sink they are given.
TEST(AatMorph, DumpGoesToTheSinkOnly) {
  Font f;
  const Bytes table = Table(true, {Chain(true, 1, {{3, 4, 1, 0}}, {{4, 1, Lookup6({{1, 2}})}})});
  CMORPH silent(&f.font, true);
  ASSERT_EQ(0, silent.Read(table.b.data(), table.size(), true, 0));
  // With no dump sink set, Process must print nothing to standard output.
  testing::internal::CaptureStdout();
  silent.Process();
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  CMORPH dumped(&f.font, true);
  std::string text;
  // The sink is assigned before Read and Process. The text checked for includes the feature line
  // naming 'smcp' and a pair written with glyph names as "1(g1) => 2(g2)".
  dumped.dump = [&](const std::string& s) { text += s; };
  ASSERT_EQ(0, dumped.Read(table.b.data(), table.size(), true, 0));
  dumped.Process();
  EXPECT_NE(std::string::npos, text.find("00000001 (LTR) as 'smcp'\n")) << text;
  EXPECT_NE(std::string::npos, text.find(" 1(g1) => 2(g2)\n")) << text;
}

// ---- Ligature machines ----

Bytes LigatureTable(bool morx, const Machine& m, uint32_t coverage = 2) {
  // One chain whose single feature is 1/2 with flag 1. It holds one subtable with flags 1, whose
  // data is the machine in morx or mort form; coverage 2 is the ligature subtable type used
  // throughout.
  return Table(morx, {Chain(morx, 1, {{1, 2, 1, 0}}, {{coverage, 1, morx ? MorxLigature(m) : MortLigature(m)}})});
}

// Each case walks the machine and compares the events. With the unchanged two-glyph machine, the
// components 3 and 4 give ligature 5.
TEST(AatMorph, LigatureExploration) {
  // A then B in a row: ligature 5 of both.
  const Machine twoMort = TwoGlyphLigature(false);
  const Machine twoMorx = TwoGlyphLigature(true);
  // Three components A A B where the action consumes the last two only.
  Machine partial = TwoGlyphLigature(true);
  // Rows are states and columns are classes. Class 4 moves state 0 to 1 and state 1 to 2, each
  // step pushing. Class 5 in state 2 takes entry 2, the action, whose action list consumes only
  // the last two pushed glyphs, so the first 3 stays unmarked.
  partial.rows = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 0, 2}};
  partial.entries = {{0, false, {}}, {1, true, {}}, {0, true, {1 - 4, 0 - 3}}, {2, true, {}}};
  // A glyph of class 3 leads to the action: never a component.
  Machine lowClass = TwoGlyphLigature(true);
  // The first component now has class 3. Only classes from 4 up take entries other than 0 in the
  // rows, so no sequence reaches the action.
  lowClass.glyphClasses = {3, 5};
  // Five components needed in 'mort' (depth limit 5 states).
  Machine deep = TwoGlyphLigature(false);
  // Five pushing states (1, 3, 4, 5, then 2) come before the action. The mort depth limit stops
  // the search first, so no ligature is reported.
  deep.rows = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 4, 0}, {0, 0, 0, 0, 5, 0}, {0, 0, 0, 0, 0, 2}};
  deep.entries = {{0, false, {}}, {1, true, {}}, {0, true, {0, 0, 0, 0, 0}}, {2, true, {}}, {3, true, {}}, {4, true, {}}};
  // Glyph 0 as the first component ends the sequence the handler sees.
  Machine zero = TwoGlyphLigature(true);
  // Glyph 0 is class 4 and glyph 4 is class 5. The sequence starts with glyph 0, which ends the
  // zero-terminated list the handler receives, hence "lig > 5".
  zero.firstGlyph = 0;
  zero.glyphClasses = {4, 0, 0, 0, 5};
  zero.entries[2].actions = {1 - 4, 0 - 0};
  struct Case {
    const char* name;
    bool morx;
    Machine machine;
    uint32_t flags;
    Events events;
  } cases[] = {
      {"mort pair", false, twoMort, 0, {"start 1/2 2", "lig 3 4 > 5", "end"}},
      {"morx pair", true, twoMorx, 0, {"start 1/2 2", "lig 3 4 > 5", "end"}},
      {"partial ligature", true, partial, 0, {"start 1/2 2", "partial 3 3' 4' > 5", "end"}},
      {"partial ligature suppressed", true, partial, kMorphNoPartialLigatures, {"start 1/2 2", "end"}},
      {"class below 4 is no component", true, lowClass, 0, {"start 1/2 2", "end"}},
      {"mort depth limit", false, deep, 0, {"start 1/2 2", "end"}},
      {"glyph 0 ends the components", true, zero, 0, {"start 1/2 2", "lig > 5", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f;
    // The flags reach Read as well as the handlers. kMorphNoPartialLigatures removes the partial
    // event and leaves only start and end.
    EXPECT_EQ(c.events, Walk(LigatureTable(c.morx, c.machine), c.morx, &f.font, c.flags));
  }
}

// Entry indexes, states, offsets and actions outside the subtable lead
// nowhere: nothing is reported and nothing is read outside the copy.
TEST(AatMorph, DamagedMachinesReportNothingWrong) {
  // Big-endian 16-bit write into a copy. The case names say which header field each offset holds.
  auto patch16 = [](Bytes b, size_t at, uint16_t v) {
    b.b[at] = uint8_t(v >> 8);
    b.b[at + 1] = uint8_t(v);
    return b;
  };
  auto patch32 = [](Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b.b[at + i] = uint8_t(v >> (24 - 8 * i));
    return b;
  };
  const Bytes morx = MorxLigature(TwoGlyphLigature(true));
  const Bytes mort = MortLigature(TwoGlyphLigature(false));
  struct Case {
    const char* name;
    bool morx;
    Bytes data;
  } cases[] = {
      {"morx class count huge", true, patch32(morx, 0, 0xFFFFFFF0)},
      {"morx state array past the end", true, patch32(morx, 8, 0xFFFFFF00)},
      {"morx entry table past the end", true, patch32(morx, 12, 0x7FFFFFFF)},
      {"morx action table past the end", true, patch32(morx, 16, 0xFFFFFFFF)},
      {"morx component table past the end", true, patch32(morx, 20, 0x0FFFFFFF)},
      {"morx ligature table past the end", true, patch32(morx, 24, 0xFFFFFFFE)},
      {"morx class lookup past the end", true, patch32(morx, 4, 0x10000)},
      {"morx entry index past the entries", true, patch16(morx, 28 + 10 + 8, 0x7777)},
      {"mort class count 0", false, patch16(mort, 0, 0)},
      {"mort state array past the end", false, patch16(mort, 4, 0xFFF0)},
      {"mort entry table past the end", false, patch16(mort, 6, 0xFFF0)},
      {"mort component table past the end", false, patch16(mort, 10, 0xFFF0)},
      {"mort ligature table past the end", false, patch16(mort, 12, 0xFFF0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f;
    // Each damaged subtable is placed as coverage 2 in a chain of its own format. The walk may
    // report nothing, or the correct ligature. Anything else, such as a pair or a wrong ligature,
    // fails the check below.
    const Events events =
        Walk(Table(c.morx, {Chain(c.morx, 1, {{1, 2, 1, 0}}, {{2, 1, c.data}})}), c.morx, &f.font);
    for (const std::string& e : events)
      EXPECT_TRUE(e.rfind("start", 0) == 0 || e == "end" || e == "lig 3 4 > 5") << e;
  }
}

// A machine whose search is larger than the budget stops, keeps what it
// found, and says it was cut.
TEST(AatMorph, ExplorationBudget) {
  // 300 glyphs of class 4 loop in state 1, each pushing; glyph 301 (class
  // 5) makes a ligature: the search fans out 300 ways at every level.
  Machine m;
  m.firstGlyph = 1;
  m.classCount = 6;
  // Glyphs 1 to 300 are class 4 and glyph 301 is class 5; the font below has 400 glyphs, so 301 is
  // in range.
  for (int g = 0; g < 300; g++) m.glyphClasses.push_back(4);
  m.glyphClasses.push_back(5);
  // Class 4 moves between states 1 and 2, pushing each time. Class 5 in state 2 takes entry 3, the
  // action. Since every one of the 300 glyphs can follow any other, the number of paths grows by
  // 300 at each level.
  m.rows = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 1, 3}};
  m.entries = {{0, false, {}}, {1, true, {}}, {2, true, {}}, {0, true, {0, 0}}};
  m.components.assign(302, 0);
  m.ligatures = {7};
  Font f(400);
  const Bytes table = LigatureTable(true, m);
  CMORPH morph(&f.font, true);
  ASSERT_EQ(0, morph.Read(table.b.data(), table.size(), true, 0));
  Recorder recorder;
  morph.handlers = recorder.Handlers();
  bool cutSeen = false;
  // Handlers does not set cut, so it is added afterward, on the same Recorder through its context.
  morph.handlers.cut = [](void* c) { static_cast<Recorder*>(c)->events.push_back("cut"); };
  // 50000 paths is far fewer than the fan-out of even two levels of 300 glyphs, so the search must
  // stop early.
  morph.budget = 50000;
  morph.Process();
  for (const std::string& e : recorder.events) cutSeen = cutSeen || e == "cut";
  EXPECT_TRUE(cutSeen);
  // More than start, cut and end, so at least one ligature found before the cut is still reported.
  EXPECT_GT(recorder.events.size(), 3u);
  // The first subtable of the first chain records the cut flag and the explored count. An explored
  // count equal to the budget shows that counting stops exactly at the limit.
  const CMORPH_CHAIN_SUBTABLE& sub = *morph.chains[0]->subtables[0];
  EXPECT_TRUE(sub.cut);
  EXPECT_EQ(50000, sub.explored);
}

// ---- Conversion to GSUB ----

// A cut search keeps the ligatures found and says so in its feature's
// second text; the conversion answers 1.
TEST(AatMorphConvert, CutExplorationKeepsItsLigaturesAndSaysSo) {
  Machine m;
  m.firstGlyph = 1;
  m.classCount = 6;
  for (int g = 0; g < 300; g++) m.glyphClasses.push_back(4);
  m.glyphClasses.push_back(5);
  m.rows = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 1, 3}};
  m.entries = {{0, false, {}}, {1, true, {}}, {2, true, {}}, {0, true, {0, 0, 0}}};
  m.components.assign(302, 0);
  m.ligatures = {350};
  Font f(400);
  OT_DATA layout;
  const Bytes table = Table(true, {Chain(true, 0, {{1, 2, 1, 0}}, {{2, 1, MorxLigature(m)}})});
  // The last argument is the search budget. The result is 1 here rather than 0 because the search
  // was cut.
  EXPECT_EQ(1, layout.ConvertMorph(&f.font, table.b.data(), table.size(), 1, kMorphOpenFlags, 50000));
  ASSERT_EQ(1, layout.features.count);
  const std::string note = layout.features.data[0]->comment;
  EXPECT_NE(std::string::npos, note.find("ligature search cut short")) << note;
  // The ligatures found before the cut still reach the GSUB ligature subtable of the first lookup.
  const auto* ligatures = dynamic_cast<const OT_LSS_LIGATURE*>(layout.lookups.data[0]->subtables.data[0]);
  ASSERT_NE(nullptr, ligatures);
  EXPECT_GT(ligatures->ligatures.Count(), 0);
}

// Glyphs: g0 .notdef-like unnamed? No: every glyph named g<i>; glyph 6 is
// named ".hidden", glyph 7 carries U+200D.
struct ConvertFont : Font {
  // Ten glyphs. Glyph 6 is renamed ".hidden" and glyph 7 gets U+200D. The conversion cases below
  // refuse pairs and ligatures that involve these two.
  ConvertFont() : Font(10) {
    GLYPH* hidden = font.GetGlyph(6);
    hidden->SetName(".hidden", 0);
    font.GetGlyph(7)->AddUnicode(0x200D);
  }
};

struct Converted {
  // Each entry is the feature tag followed by type/flags of each of its lookups, such as "sups:
  // 1/1".
  std::vector<std::string> features;  // "tag: lookup types" in feature order
  // The comment of each feature, in the same order as features, with an empty string where there
  // is none.
  std::vector<std::string> notes;
  int32_t result = 0;
  // The number of features across every script's default language, counted to check that each
  // converted feature is attached to a script.
  int32_t languageFeatures = 0;
};

// Tags are four characters with no terminating null, so the string is built from the exact length.
std::string TagText(const char tag[4]) { return std::string(tag, 4); }

Converted Convert(OT_DATA& layout, FONT& font, const Bytes& table, bool morx, uint32_t flags) {
  Converted c;
  // No budget is passed here, so the conversion uses its default.
  c.result = layout.ConvertMorph(&font, table.b.data(), table.size(), morx ? 1 : 0, flags);
  for (int32_t i = 0; i < layout.features.count; i++) {
    const OT_FEATURE* f = layout.features.data[i];
    std::string text = TagText(f->tag) + ":";
    for (int32_t k = 0; k < f->lookups.count; k++)
      text += " " + std::to_string(layout.lookups.data[f->lookups.data[k]]->type) + "/" +
              std::to_string(layout.lookups.data[f->lookups.data[k]]->flags);
    c.features.push_back(text);
    c.notes.push_back(f->comment != nullptr ? f->comment : "");
  }
  for (int32_t s = 0; s < layout.scripts.count; s++)
    if (layout.scripts.data[s]->default_language != nullptr)
      c.languageFeatures += layout.scripts.data[s]->default_language->features.count;
  return c;
}

Subtable Single(uint32_t coverage, uint32_t flags, std::vector<std::pair<uint16_t, uint16_t>> pairs = {{1, 2}}) {
  // A noncontextual subtable (coverage 4) with the given flags, mapping 1>2 unless other pairs are
  // given.
  return {coverage, flags, Lookup6(pairs)};
}

TEST(AatMorphConvert, FeaturesFromSubtables) {
  // The third field of each feature is a distinct bit, so each subtable's flags select exactly one
  // feature: 1 sups, 2 and 4 the stylistic sets, 8 the type with no row, then 16, 32 and 64 for
  // the ligature features.
  const Feature sups{10, 1, 1, 0};
  const Feature ss17{17, 0, 2, 0};
  const Feature ss18{18, 3, 4, 0};
  const Feature none{5, 0, 8, 0};
  const Feature dlig{1, 4, 16, 0};
  const Feature liga{1, 2, 32, 0};
  const Feature rlig{1, 0, 64, 0};
  struct Case {
    const char* name;
    std::vector<Feature> features;
    std::vector<Subtable> subtables;
    uint32_t flags;
    std::vector<std::string> expected;
    int32_t languageFeatures;
  } cases[] = {
      {"noncontextual sups", {sups}, {Single(4, 1)}, kMorphOpenFlags, {"sups: 1/0"}, 1},
      {"stylistic sets in the order met", {ss17, ss18}, {Single(4, 2), Single(4, 4)}, kMorphOpenFlags,
       {"ss01: 1/0", "ss02: 1/0"}, 2},
      {"no row passed over", {none, sups}, {Single(4, 8), Single(4, 1)}, kMorphOpenFlags, {"sups: 1/0"}, 1},
      {"no row made up", {none}, {Single(4, 8), Single(4, 8)}, 0x30010, {"X300: 1/0", "X301: 1/0"}, 2},
      {"descending gives lookup flags 1", {sups}, {Single(0x40000004, 1)}, kMorphOpenFlags, {"sups: 1/1"}, 1},
      {"every pair refused leaves nothing", {sups, liga}, {Single(4, 1, {{6, 2}, {1, 7}}), Single(4, 32)},
       kMorphOpenFlags, {"liga: 1/0"}, 1},
      {"ligature features reordered", {dlig, liga, rlig}, {Single(4, 16), Single(4, 32), Single(4, 64)},
       kMorphOpenFlags, {"rlig: 1/0", "liga: 1/0", "dlig: 1/0"}, 3},
      {"types other than 2 and 4 passed over", {sups}, {{1, 1, Bytes().u32(0)}}, kMorphOpenFlags, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFont f;
    OT_DATA layout;
    // One chain with default flags 0 holds the features and subtables of the case. Every case must
    // convert without error, and the number of language features must equal the number of features
    // made.
    const Converted got = Convert(layout, f.font, Table(true, {Chain(true, 0, c.features, c.subtables)}), true, c.flags);
    EXPECT_EQ(0, got.result);
    EXPECT_EQ(c.expected, got.features);
    EXPECT_EQ(c.languageFeatures, got.languageFeatures);
  }
}

TEST(AatMorphConvert, SecondTextNamesTheSubtable) {
  ConvertFont f;
  OT_DATA layout;
  const Converted got =
      Convert(layout, f.font, Table(true, {Chain(true, 0, {{10, 1, 1, 0}}, {Single(4, 1)})}), true, kMorphOpenFlags);
  ASSERT_EQ(1u, got.notes.size());
  // The note names the source table, the feature's type and selector, and the subtable's coverage
  // in eight hex digits.
  EXPECT_EQ("from AAT 'morx'; type 10, sel: 1, cvrg: 00000004", got.notes[0]);
  const auto* single = dynamic_cast<const OT_LSS_SINGLE*>(layout.lookups.data[0]->subtables.data[0]);
  ASSERT_NE(nullptr, single);
  ASSERT_EQ(1, single->input.Count());
  // The single substitution keeps glyph names, so g1 maps to g2.
  EXPECT_STREQ("g1", single->input.At(0).name);
  EXPECT_STREQ("g2", single->output.At(0).name);
}

// More than twenty stylistic-set subtables: ss01 to ss20, then private tags.
TEST(AatMorphConvert, StylisticSetsCapAtTwenty) {
  std::vector<Feature> features;
  std::vector<Subtable> subtables;
  for (int i = 0; i < 23; i++) {
    // Type 17 with selectors 0 to 20 and then 0 and 1 again. Each subtable has its own flag bit,
    // so all 23 become features, and only their order decides the tags.
    features.push_back({17, uint16_t(i % 21), 1u << (i % 31), 0});
    subtables.push_back(Single(4, 1u << (i % 31)));
  }
  ConvertFont f;
  OT_DATA layout;
  Convert(layout, f.font, Table(true, {Chain(true, 0, features, subtables)}), true, kMorphOpenFlags);
  ASSERT_EQ(23, layout.features.count);
  // Index 19 is the twentieth feature, the last that gets an ssNN tag; from index 20 on the tags
  // are private, starting at X300.
  EXPECT_EQ("ss20", TagText(layout.features.data[19]->tag));
  EXPECT_EQ("X300", TagText(layout.features.data[20]->tag));
  EXPECT_EQ("X302", TagText(layout.features.data[22]->tag));
}

TEST(AatMorphConvert, PrivateTagsStayValidPastHundred) {
  std::vector<Subtable> subtables;
  // 120 subtables for the type with no row, so every one gets a private tag under flags 0x30010.
  for (int i = 0; i < 120; i++) subtables.push_back(Single(4, 8));
  ConvertFont f;
  OT_DATA layout;
  Convert(layout, f.font, Table(true, {Chain(true, 0, {{5, 0, 8, 0}}, subtables)}), true, 0x30010);
  ASSERT_EQ(120, layout.features.count);
  for (int32_t i = 0; i < layout.features.count; i++) {
    const std::string tag = TagText(layout.features.data[i]->tag);
    for (char ch : tag) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')) << tag;
  }
  // The tag at index 100 is fixed as X32S, so the numbering carries on with letters past the
  // hundredth tag instead of producing a character outside A to Z and 0 to 9.
  EXPECT_EQ("X32S", TagText(layout.features.data[100]->tag));
}

TEST(AatMorphConvert, Ligatures) {
  // dlig over the two-glyph machine; the partial one of three components.
  Machine partial = TwoGlyphLigature(true);
  partial.rows = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 0, 2}};
  // The same three-component machine as in the walk test: the action takes only the last two of A
  // A B.
  partial.entries = {{0, false, {}}, {1, true, {}}, {0, true, {1 - 4, 0 - 3}}, {2, true, {}}};
  Machine dotted = TwoGlyphLigature(true);
  // The ligature glyph becomes glyph 6, which ConvertFont names ".hidden".
  dotted.ligatures = {6};  // ".hidden"
  struct Case {
    const char* name;
    Machine machine;
    uint32_t flags;
    std::vector<std::string> features;
    // Defaults to morx, so only the mort case sets it.
    bool morx = true;
  } cases[] = {
      {"ligature becomes dlig", TwoGlyphLigature(true), kMorphOpenFlags, {"dlig: 4/0"}},
      {"mort ligature becomes dlig", TwoGlyphLigature(false), kMorphOpenFlags, {"dlig: 4/0"}, false},
      {"partial dropped", partial, kMorphOpenFlags, {}},
      {"partial kept", partial, 0x10008, {"dlig: 4/0", "dlig: 6/0"}},
      {"ligature of a dotted glyph dropped", dotted, kMorphOpenFlags, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFont f;
    OT_DATA layout;
    const Bytes data = c.morx ? MorxLigature(c.machine) : MortLigature(c.machine);
    const Bytes table = Table(c.morx, {Chain(c.morx, 0, {{1, 4, 1, 0}}, {{2, 1, data}})});
    // Feature 1/4 maps to dlig. Under 0x10008 the partial ligature gives lookup type 4 (ligature)
    // and type 6 (chained context), as GSUB numbers them.
    EXPECT_EQ(c.features, Convert(layout, f.font, table, c.morx, c.flags).features);
  }
}

TEST(AatMorphConvert, PartialLigatureRule) {
  Machine partial = TwoGlyphLigature(true);
  partial.rows = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 0, 2}};
  partial.entries = {{0, false, {}}, {1, true, {}}, {0, true, {1 - 4, 0 - 3}}, {2, true, {}}};
  ConvertFont f;
  OT_DATA layout;
  Convert(layout, f.font, Table(true, {Chain(true, 0, {{1, 4, 1, 0}}, {{2, 1, MorxLigature(partial)}})}), true,
          0x10008);
  // The order is the plain ligature lookup, then the chained-context lookup at index 1, then the
  // ligature lookup it calls at index 2.
  ASSERT_EQ(3, layout.lookups.count);
  const auto* chained = dynamic_cast<const OT_LSS_CHAINED_CONTEXT*>(layout.lookups.data[1]->subtables.data[0]);
  ASSERT_NE(nullptr, chained);
  ASSERT_EQ(1, chained->rules.count);
  const OT_CONTEXT& rule = *chained->rules.data[0];
  ASSERT_EQ(1, rule.backtrack.count);
  EXPECT_STREQ("g3", rule.backtrack.data[0]->At(0).name);
  ASSERT_EQ(2, rule.input.count);
  EXPECT_STREQ("g3", rule.input.data[0]->At(0).name);
  EXPECT_STREQ("g4", rule.input.data[1]->At(0).name);
  // Nothing follows the input: no lookahead (an empty list matches nothing).
  EXPECT_EQ(0, rule.lookahead.count);
  ASSERT_EQ(1, rule.records.count);
  // The record's index is relative to lookup_base, so the sum is the absolute index of the called
  // lookup.
  EXPECT_EQ(2, rule.records.data[0].lookup_index + rule.lookup_base);
  // The called lookup carries the tag "----" rather than a feature tag.
  EXPECT_EQ("----", TagText(layout.lookups.data[2]->tag));
  const auto* ligatures = dynamic_cast<const OT_LSS_LIGATURE*>(layout.lookups.data[2]->subtables.data[0]);
  ASSERT_NE(nullptr, ligatures);
  ASSERT_EQ(1, ligatures->components.count);
  // One ligature made of two components: the two consumed glyphs 3 and 4.
  EXPECT_EQ(2, ligatures->components.data[0]->Count());
  // The called lookup makes the ligature of the consumed components.
  OT_COVERAGE in;
  for (int g : {3, 4}) in.AddGlyph(&f.font, g);
  OT_COVERAGE out;
  // Applying the called lookup alone to g3 g4 gives the ligature g5.
  layout.lookups.data[2]->Apply(in, out, &layout, 0);
  ASSERT_EQ(1, out.Count());
  EXPECT_EQ(5, out.At(0).glyph_index);
  // The contextual lookup acts where the state machine does: after the
  // unmarked component, at the end of the text as within it.
  struct Case {
    std::vector<int> in, out;
  } cases[] = {{{3, 3, 4}, {3, 5}}, {{3, 3, 4, 2}, {3, 5, 2}}, {{4, 3, 4}, {4, 3, 4}}, {{3, 4}, {3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.in));
    OT_COVERAGE text;
    for (int g : c.in) text.AddGlyph(&f.font, g);
    OT_COVERAGE shaped;
    layout.lookups.data[1]->Apply(text, shaped, &layout, 0);
    std::vector<int> ids;
    for (int32_t i = 0; i < shaped.Count(); i++) ids.push_back(shaped.At(i).glyph_index);
    EXPECT_EQ(c.out, ids);
  }
}

TEST(AatMorphConvert, JoinControlsRefusedOnRequest) {
  struct Case {
    const char* name;
    uint32_t flags;
    size_t features;
  } cases[] = {{"kept", 0x00008, 1}, {"refused", 0x10008, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFont f;
    OT_DATA layout;
    EXPECT_EQ(c.features, Convert(layout, f.font, Table(true, {Chain(true, 0, {{10, 1, 1, 0}}, {Single(4, 1, {{7, 2}})})}),
                                  true, c.flags)
                              .features.size());
  }
}

TEST(AatMorphConvert, LeavesDataWithFeatureTextsAndUnreadableTablesAlone) {
  ConvertFont f;
  const Bytes table = Table(true, {Chain(true, 0, {{10, 1, 1, 0}}, {Single(4, 1)})});
  OT_DATA withTexts;
  // The layout already holds one feature text before the conversion.
  ParseFeatureText(&withTexts, "feature liga {\n} liga;\n", 22);
  ASSERT_EQ(1, withTexts.feature_texts.count);
  Convert(withTexts, f.font, table, true, kMorphOpenFlags);
  // With feature texts present, the conversion adds no lookups.
  EXPECT_EQ(0, withTexts.lookups.count);
  OT_DATA damaged;
  Bytes cut = table;
  // Dropping the last two bytes makes the table unreadable, so the conversion returns -1 and adds
  // neither lookups nor scripts.
  cut.b.resize(cut.b.size() - 2);
  EXPECT_EQ(-1, Convert(damaged, f.font, cut, true, kMorphOpenFlags).result);
  EXPECT_EQ(0, damaged.lookups.count);
  EXPECT_EQ(0, damaged.scripts.count);
}

// The fixed 'mort' form of one vertical substitution.
TEST(AatMorphConvert, OwnMort) {
  Bytes t;
  // Header values, then zero padding up to the subtable, then a noncontextual subtable holding
  // format 6 with pairs 1>2 and 3>4 and the terminator.
  t.u32(0x00010000).u32(1).u32(1);
  t.Pad(58);
  t.u16(0x8004).u32(1).u16(6).u16(4).u16(3).u16(0).u16(0).u16(0);
  t.u16(1).u16(2).u16(3).u16(4).u16(0xFFFF).u16(0);
  ConvertFont f;
  struct Case {
    const char* name;
    size_t cutTo;
    int32_t lookups;
  } cases[] = {{"whole", t.size(), 1}, {"too short", 64, 0}, {"pairs cut", 80, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes copy = t;
    copy.b.resize(c.cutTo);
    OT_DATA layout;
    layout.ConvertMorph(&f.font, copy.b.data(), copy.size(), 0, 1);
    ASSERT_EQ(c.lookups, layout.lookups.count);
    if (c.lookups == 0) continue;
    EXPECT_EQ("MORT", TagText(layout.features.data[0]->tag));
    EXPECT_TRUE(MatchTag(layout.scripts.data[0]->tag, "DFLT"));
    const auto* single = dynamic_cast<const OT_LSS_SINGLE*>(layout.lookups.data[0]->subtables.data[0]);
    // The lookup holds two pairs, and the second maps glyph 3 to 4.
    ASSERT_EQ(2, single->input.Count());
    EXPECT_EQ(3, single->input.At(1).glyph_index);
    EXPECT_EQ(4, single->output.At(1).glyph_index);
  }
}

// ---- Writing ----

// A table built in memory writes the bytes a reader expects: the chain and
// subtable headers of its kind, and the pairs as a binary-search lookup of
// format 6 in glyph order; read back and converted it gives the pairs.
TEST(MorphSerialize, NoncontextualTableReadsBack) {
  for (const bool morx : {true, false}) {
    SCOPED_TRACE(morx ? "morx" : "mort");
    ConvertFont f;
    CMORPH table(&f.font, morx);
    // A table with no chains is not complete.
    EXPECT_FALSE(table.IsComplete());
    CMORPH_CHAIN* chain = table.AddChain(1);
    chain->AddFeature({10, 1, 1, 0});  // superiors: "sups"
    std::unique_ptr<CMORPH_CHAIN_SUBTABLE> made;
    if (morx) made = std::make_unique<CMORX_CHAIN_SUBTABLE>(&f.font);
    else made = std::make_unique<CMORT_CHAIN_SUBTABLE>(&f.font);
    made->SetCoverage(0x40000004);  // descending, noncontextual
    made->sub_feature_flags = 1;
    CMORPH_CHAIN_SUBTABLE* subtable = chain->AddSubtable(std::move(made));
    EXPECT_FALSE(table.IsComplete());  // a subtable without pairs
    // The pairs are added out of glyph order, so the expected bytes below show that Serialize
    // sorts them by glyph.
    for (const auto& [glyph, substitute] : std::vector<std::pair<uint16_t, uint16_t>>{{5, 8}, {1, 2}, {3, 4}})
      EXPECT_GT(subtable->AddPair(glyph, substitute), 0);
    EXPECT_TRUE(table.IsComplete());

    const int32_t length = table.Serialize();
    Bytes lookup;
    // Format 6 with the binary-search header of the AAT standard: unit size 4 and 3 units, not
    // counting the terminator. searchRange is 4 times the largest power of two not above 3, so
    // 4*2=8; entrySelector is log2 of 2, so 1; rangeShift is 4*3-8=4.
    lookup.u16(6).u16(4).u16(3).u16(8).u16(1).u16(4);
    lookup.u16(1).u16(2).u16(3).u16(4).u16(5).u16(8).u16(0xFFFF).u16(0);
    // The mort coverage 0x4004 keeps the descending bit and type 4 of 0x40000004 in its 16-bit
    // form.
    const Bytes expected =
        Table(morx, {Chain(morx, 1, {{10, 1, 1, 0}}, {{morx ? 0x40000004u : 0x4004u, 1, lookup}})});
    ASSERT_EQ(int32_t(expected.size()), length);
    EXPECT_EQ(expected.b, table.serialized);

    OT_DATA layout;
    const Converted got = Convert(layout, f.font, expected, morx, kMorphOpenFlags);
    // Read back and converted, the descending subtable gives sups with lookup flags 1.
    EXPECT_EQ(std::vector<std::string>{"sups: 1/1"}, got.features);
    ASSERT_EQ(1, layout.lookups.count);
    const auto* single = dynamic_cast<const OT_LSS_SINGLE*>(layout.lookups.data[0]->subtables.data[0]);
    ASSERT_NE(nullptr, single);
    std::vector<int> in, out;
    for (int32_t i = 0; i < single->input.Count(); i++) in.push_back(single->input.At(i).glyph_index);
    for (int32_t i = 0; i < single->output.Count(); i++) out.push_back(single->output.At(i).glyph_index);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), in);
    EXPECT_EQ((std::vector<int>{2, 4, 8}), out);
  }
}

TEST(MorphSerialize, WhatCannotBeWritten) {
  struct Case {
    const char* name;
    // Coverage 2 is the ligature type and 1 is contextual. Either subtable keeps the whole table
    // from being written, even next to a subtable of pairs.
    uint32_t coverage;  // subtable type in the low bits
    bool complete;
  } cases[] = {
      {"a ligature subtable has no written form", 2, true},
      {"a contextual subtable has none either", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFont f;
    CMORPH table(&f.font, true);
    CMORPH_CHAIN* chain = table.AddChain(1);
    chain->AddFeature({1, 2, 1, 0});
    CMORPH_CHAIN_SUBTABLE* pairs = chain->AddSubtable(std::make_unique<CMORX_CHAIN_SUBTABLE>(&f.font));
    pairs->SetCoverage(4);
    pairs->AddPair(1, 2);
    CMORPH_CHAIN_SUBTABLE* other = chain->AddSubtable(std::make_unique<CMORX_CHAIN_SUBTABLE>(&f.font));
    other->SetCoverage(c.coverage);
    const uint16_t components[] = {3, 4, 0};
    // The components are zero-terminated: 3 then 4, making ligature 5.
    other->AddLigature(components, 5);
    EXPECT_EQ(c.complete, table.IsComplete());
    // Serialize returns 0 and leaves serialized empty, even when IsComplete is true, as for the
    // ligature subtable.
    EXPECT_EQ(0, table.Serialize());
    EXPECT_TRUE(table.serialized.empty());
  }
  // A chain without feature entries is not complete.
  ConvertFont f;
  CMORPH table(&f.font, false);
  CMORPH_CHAIN* chain = table.AddChain(1);
  // The subtable has pairs, but the chain has no feature entry, so the table stays incomplete.
  CMORPH_CHAIN_SUBTABLE* pairs = chain->AddSubtable(std::make_unique<CMORT_CHAIN_SUBTABLE>(&f.font));
  pairs->SetCoverage(4);
  pairs->AddPair(1, 2);
  EXPECT_FALSE(table.IsComplete());
}

}  // namespace
