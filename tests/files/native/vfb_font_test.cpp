#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_font.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/strings.h"
#include "tests/files/native/rich_font.h"
#include "tests/files/native/vfb_test_support.h"
#include "tests/support/temp_files.h"

namespace {

using vfbtest::Bytes;
using vfbtest::ReadFromMemory;
using vfbtest::WriteToMemory;

// A file made of the fixed start, the given records, then the end records.
Bytes HandMade(const std::function<void(VFB_WRITER&)>& records, bool markers = true, bool end = true) {
  TTF_FILE_RAM ram(256);
  VFB_WRITER w(&ram);
  EXPECT_TRUE(w.WriteHeader());
  if (markers) {
    w.WriteRecord(1, nullptr, 0);
    w.WriteRecord(4, nullptr, 0);
  }
  records(w);
  if (end) {
    w.WriteRecord(5, nullptr, 0);
    w.WriteRecord(2, nullptr, 0);
  }
  return Bytes(ram.GetData(), ram.GetData() + ram.Length());
}

std::unique_ptr<FONT> SmallFont(int32_t masters) {
  auto font = std::make_unique<FONT>(0);
  font->design_space->master_count = masters;
  font->guides = new GLYPH_GUIDES(masters);
  SHINT guide[2] = {SHINT(120, 0), SHINT(140, 5)};
  font->guides->horizontalGuides->Append(guide, 1);
  GUIDE_EXTRA* extra = nullptr;
  font->guides->horizontalExtras.Append(&extra, 1);
  font->global_mask = new CONTOUR(masters);
  NODE_BUFFER b;
  SHORTPOINT points[2] = {{10, 20}, {30, 40}};
  b.node.Set(masters, nMOVE, points);
  font->global_mask->AddNode(b.Node());
  font->default_character = StrDup("bullet");
  return font;
}

TEST(VfbFont, FontLevelRecordsRoundTrip) {
  for (int32_t masters : {1, 2}) {
    auto font = SmallFont(masters);
    auto back = ReadFromMemory(WriteToMemory(font.get()));
    ASSERT_TRUE(back) << masters;
    EXPECT_EQ(back->design_space->master_count, masters);
    ASSERT_NE(back->guides, nullptr);
    EXPECT_EQ(back->guides->Equals(*font->guides), 1);
    ASSERT_NE(back->global_mask, nullptr);
    EXPECT_EQ(back->global_mask->nodeCount, 1);
    EXPECT_STREQ(back->default_character, "bullet");
    // After the repairs of the first read the file is stable.
    Bytes second = WriteToMemory(back.get());
    auto again = ReadFromMemory(second);
    ASSERT_TRUE(again);
    EXPECT_EQ(WriteToMemory(again.get()), second);
  }
}

TEST(VfbFont, ReadGlyphsKnowTheirKeyClasses) {
  auto font = SmallFont(1);
  for (const char* name : {"o", "ograve"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name, 0);
    font->glyphs->Append(&g, 1);
  }
  for (const char* text : {".o: o' ograve", "_o: ograve o'"}) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  auto back = ReadFromMemory(WriteToMemory(font.get()));
  ASSERT_TRUE(back);
  const EXARRAY<int32_t>& keys = back->glyphs->data[0]->classes;
  EXPECT_EQ((std::vector<int32_t>(keys.data, keys.data + keys.count)), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(back->glyphs->data[1]->classes.count, 0);
}

// A key name several glyphs carry goes to the glyph a name lookup finds
// (the middle one of three here, by the sorted index's search).
TEST(VfbFont, ReadKeyClassesOfSharedNames) {
  auto font = SmallFont(1);
  for (const char* name : {"a", "b", "a", "a"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name, 0);
    font->glyphs->Append(&g, 1);
  }
  for (const char* text : {"_a: b a'", ".b: b'", "_c: c' a", ".a: a"}) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  auto back = ReadFromMemory(WriteToMemory(font.get()));
  ASSERT_TRUE(back);
  const std::vector<std::vector<int32_t>> expected = {{}, {1}, {0, 3}, {}};
  for (int32_t i = 0; i < back->GlyphCount(); ++i) {
    const EXARRAY<int32_t>& keys = back->glyphs->data[i]->classes;
    EXPECT_EQ((std::vector<int32_t>(keys.data, keys.data + keys.count)), expected[size_t(i)]) << i;
  }
}

TEST(VfbFont, MaskOfOneMasterFillsEveryMasterOfTheDesignSpace) {
  // A one-master mask record read into a font whose design space has two
  // masters.
  Bytes bytes = HandMade([](VFB_WRITER& w) {
    CONTOUR mask(1);
    NODE_BUFFER b;
    SHORTPOINT point{10, 20};
    b.node.Set(1, nMOVE, &point);
    mask.AddNode(b.Node());
    w.payload.Rewind();
    mask.Write(&w.payload);
    w.WritePayload(1295);
  });
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  FONT* target = new FONT(0);
  target->design_space->master_count = 2;
  ASSERT_TRUE(reader.ReadFont(&target, nullptr, 0));
  std::unique_ptr<FONT> owned(target);
  ASSERT_NE(target->global_mask, nullptr);
  ASSERT_EQ(target->global_mask->masterCount, 2);
  const NODE* node = target->global_mask->GetNode(0);
  EXPECT_EQ(node->Point(2, 0, 0), (SHORTPOINT{10, 20}));
  EXPECT_EQ(node->Point(2, 0, 1), (SHORTPOINT{10, 20}));
}

TEST(VfbFont, TrailingEmptySlotsAreDroppedInnerOnesKept) {
  Bytes bytes = HandMade([](VFB_WRITER& w) {
    for (int i = 0; i < 3; ++i) w.WriteRecord(2006, nullptr, 0);
  });
  auto font = ReadFromMemory(bytes);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->glyphs->count, 0);
}

TEST(VfbFont, StreamKeysWithAnUnknownKeyAreRead) {
  Bytes bytes = HandMade([](VFB_WRITER& w) {
    w.payload.Rewind();
    w.payload.WriteByte(7);
    w.payload.WriteInt(5000);
    w.payload.WriteByte(1);
    w.payload.WriteInt(0);
    w.payload.WriteByte(0);
    w.WritePayload(10);
  });
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  FONT* font = nullptr;
  ASSERT_TRUE(reader.ReadFont(&font, nullptr, 0));
  delete font;
  EXPECT_EQ(reader.imagesInverted, 0);
  EXPECT_EQ(reader.writerVersion, 0);
}

TEST(VfbFont, ViewStampIsKeptOnlyForTheSameLoadedLists) {
  auto font = SmallFont(1);
  font->mode = 3;
  Bytes bytes = WriteToMemory(font.get(), 12);
  int32_t stamp = 0;
  auto back = ReadFromMemory(bytes, 0, &stamp);
  ASSERT_TRUE(back);
  EXPECT_EQ(stamp, 12);
  EXPECT_EQ(back->mode, 3);

  // The same stamp written when another number of encodings was loaded.
  Bytes other = HandMade([](VFB_WRITER& w) {
    w.payload.Rewind();
    const int32_t pairs[4][2] = {{1, 3}, {2, 0}, {3, 9999}, {4, 12}};
    for (const auto& pair : pairs) {
      w.payload.WriteByte(pair[0]);
      w.payload.WriteInt(pair[1]);
    }
    w.payload.WriteByte(0);
    w.WritePayload(1742);
  });
  auto kept = ReadFromMemory(other, 0, &stamp);
  ASSERT_TRUE(kept);
  EXPECT_EQ(stamp, -1);
  EXPECT_EQ(kept->mode, FONT(0).mode);
}

// The first failure of reading the bytes; code 0 when the read succeeded.
READ_ERROR ReadReason(const Bytes& bytes, int32_t flags = 0) {
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  FONT* font = nullptr;
  int32_t ok = reader.ReadFont(&font, nullptr, flags);
  delete font;
  EXPECT_EQ(ok != 0, !reader.GetReadError().IsSet());
  return reader.GetReadError();
}

// Where the first record after the header and the two markers begins.
constexpr int64_t kFirstRecord = 44 + 4 + 4;

// The offset of the first record with this tag, -1 when there is none.
int64_t RecordOffset(const Bytes& b, uint32_t wanted) {
  for (const vfbtest::FramedRecord& r : vfbtest::FramedRecords(b, size_t(kFirstRecord)))
    if (uint32_t(r.tag) == wanted) return int64_t(r.offset);
  return -1;
}

TEST(VfbFont, FailureRules) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t flags;
    READ_ERROR want;  // offset -1: the length of the bytes (the file ends there)
  };
  Bytes badMagic = HandMade([](VFB_WRITER&) {});
  badMagic[1] = 'X';
  Bytes cut = WriteToMemory(SmallFont(1).get());
  cut.resize(cut.size() - 6);  // into the end-of-data record
  auto glyphFont = SmallFont(1);
  GLYPH* glyph = new GLYPH(1);
  glyph->SetName("a", 0);
  glyphFont->glyphs->Append(&glyph, 1);
  Bytes cutGlyph = WriteToMemory(glyphFont.get());
  const int64_t glyphAt = RecordOffset(cutGlyph, 2001);
  ASSERT_GT(glyphAt, 0);
  cutGlyph.resize(size_t(glyphAt) + 9);  // inside the snapshot's payload
  const int32_t cutRecord = kReadErrorCut, bad = kReadErrorBadData;
  const int32_t rec = kReadPartRecord, glyphRec = kReadPartGlyphRecord;
  Case cases[] = {
      {"bad header", badMagic, 0, {kReadErrorNotThisFormat, kReadPartFile, -1, 0}},
      {"too short for a header", Bytes(20, 0), 0, {kReadErrorNotThisFormat, kReadPartFile, -1, 0}},
      // Without the markers their search runs to the end of the file.
      {"no markers", HandMade([](VFB_WRITER&) {}, false), 0, {cutRecord, rec, 2, -1}},
      {"marker with a payload", HandMade([](VFB_WRITER& w) { w.WriteShortRecord(1, 0); }, false), 0,
       {bad, rec, 1, 44, -1, kReasonFixedLength}},
      {"empty slot with a payload", HandMade([](VFB_WRITER& w) { w.WriteShortRecord(2006, 1); }), 0,
       {bad, glyphRec, 2006, kFirstRecord, -1, kReasonFixedLength}},
      {"glyph part before any glyph", HandMade([](VFB_WRITER& w) { w.WriteShortRecord(2012, 1); }), 0,
       {bad, glyphRec, 2012, kFirstRecord, -1, kReasonOrphanPart}},
      {"glyph part after an empty slot",
       HandMade([](VFB_WRITER& w) {
         w.WriteRecord(2006, nullptr, 0);
         w.WriteShortRecord(2012, 1);
       }),
       0, {bad, glyphRec, 2012, kFirstRecord + 4, -1, kReasonOrphanPart}},
      {"guide names without guides",
       HandMade([](VFB_WRITER& w) {
         w.payload.Rewind();
         w.payload.WriteInt(0);
         w.payload.WriteInt(0);
         w.WritePayload(1296);
       }),
       0, {bad, rec, 1296, kFirstRecord, -1, kReasonPartBeforeOwner}},
      {"export flags of another length", HandMade([](VFB_WRITER& w) { w.WriteLongRecord(1744, 1); }), 0,
       {bad, rec, 1744, kFirstRecord, -1, kReasonFixedLength}},
      {"design space refused by the flag",
       HandMade([](VFB_WRITER& w) {
         w.WriteRecord(271, nullptr, 0);
         w.WriteRecord(527, nullptr, 0);
       }),
       8, {bad, rec, 271, kFirstRecord}},
      {"stream keys past their end",
       HandMade([](VFB_WRITER& w) {
         w.payload.Rewind();
         w.payload.WriteByte(1);
         w.WritePayload(10);
       }),
       0, {bad, rec, 10, kFirstRecord + 5, -1, kReasonRecordEnd}},  // the payload's end
      // A font-level group's record refused by its reader: named where its
      // payload begins (after the group's begin record and its own header).
      {"axis count of three bytes",
       HandMade([](VFB_WRITER& w) {
         w.WriteRecord(271, nullptr, 0);
         const uint8_t three[3] = {1, 0, 0};
         w.WriteRecord(1513, three, 3);
       }),
       0, {bad, rec, 1513, kFirstRecord + 4 + 4, -1, kReasonHeaderRecord}},
      {"master count 3 in the header group",
       HandMade([](VFB_WRITER& w) {
         w.WriteRecord(257, nullptr, 0);
         w.WriteShortRecord(1503, 3);
       }),
       0, {bad, rec, 1503, kFirstRecord + 4 + 4, -1, kReasonHeaderRecord}},
      {"no end records", HandMade([](VFB_WRITER& w) { w.WriteShortRecord(1744, 1); }, true, false), 0,
       {cutRecord, rec, 1744, -1}},
      {"cut in the last record", cut, 0, {cutRecord, rec, 5, -1}},
      {"cut inside a glyph", cutGlyph, 0, {cutRecord, glyphRec, 2001, -1}},
      {"huge long-form length",
       HandMade([](VFB_WRITER& w) {
         uint8_t head[6] = {0xD2, 0x86, 0xff, 0xff, 0xff, 0xff};  // 1746 | 0x8000
         w.WriteBytes(head, 6);
       }),
       0, {cutRecord, rec, 1746, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadFromMemory(c.bytes, c.flags)) << c.what;
    const READ_ERROR got = ReadReason(c.bytes, c.flags);
    const int64_t offset = c.want.offset < 0 ? int64_t(c.bytes.size()) : c.want.offset;
    EXPECT_EQ(got.code, c.want.code) << c.what;
    EXPECT_EQ(got.part, c.want.part) << c.what;
    EXPECT_EQ(got.record, c.want.record) << c.what;
    EXPECT_EQ(got.offset, offset) << c.what;
    EXPECT_EQ(got.reason, c.want.reason) << c.what;
  }
}

TEST(VfbFont, ReadFontNameStopsAtTheHeaderGroupEnd) {
  Bytes bytes = HandMade([](VFB_WRITER& w) {
    w.WriteRecord(257, nullptr, 0);
    w.WriteStringRecord(1026, "MyFont-Regular");
    w.WriteRecord(513, nullptr, 0);
    w.WriteStringRecord(1026, "Other");
  });
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  char name[8];
  EXPECT_TRUE(reader.ReadFontName(name, sizeof name));
  EXPECT_STREQ(name, "MyFont-");
}

// A font of the given glyph slots (null for an empty slot), two masters.
std::unique_ptr<FONT> FontOf(std::initializer_list<GLYPH*> glyphs) {
  auto font = std::make_unique<FONT>(1);
  font->design_space->AddAxis("Weight");
  for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
  return font;
}

TEST(VfbFont, EmptySlotsAtTheEndAreDroppedThoseBetweenKept) {
  auto font = FontOf({rich_font::OutlineGlyph(2, "a", 0x61, 0), nullptr,
                      rich_font::OutlineGlyph(2, "b", 0x62, 1), nullptr, nullptr});
  auto back = ReadFromMemory(WriteToMemory(font.get()));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->glyphs->count, 3);
  EXPECT_EQ(back->glyphs->data[1], nullptr);
  EXPECT_STREQ(back->glyphs->data[2]->name, "b");
  EXPECT_EQ(back->hinting_params, nullptr);  // no 1743 in the file
}

TEST(VfbFont, ReferencesToMissingGlyphsAreDropped) {
  GLYPH* a = rich_font::OutlineGlyph(2, "a", 0x61, 0);
  GLYPH* comp = new GLYPH(2);
  comp->SetName("comp", 0);
  comp->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  for (int32_t target : {0, 1, 2, 9}) {  // a, the empty slot, b, nothing
    c.glyphIndex = target;
    comp->components->Append(&c, 1);
  }
  const int32_t rights[4] = {2, 1, 40, 0};
  a->kernPairs.Append(rights, 4);
  a->kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  const int16_t values[8] = {-1, -2, -3, -4, -5, -6, -7, -8};
  a->kernValues->Append(values, 4);
  // A glyph after the last one with references: each is checked whether or
  // not another glyph's records follow it.
  auto font = FontOf({a, nullptr, rich_font::OutlineGlyph(2, "b", 0x62, 1), comp,
                      rich_font::OutlineGlyph(2, "c", 0x63, 2)});
  auto back = ReadFromMemory(WriteToMemory(font.get()));
  ASSERT_TRUE(back);
  const GLYPH* readComp = back->glyphs->data[3];
  ASSERT_EQ(readComp->components->count, 2);
  EXPECT_EQ(readComp->components->data[0].glyphIndex, 0);
  EXPECT_EQ(readComp->components->data[1].glyphIndex, 2);
  const GLYPH* readA = back->glyphs->data[0];
  ASSERT_EQ(readA->kernPairs.count, 2);
  EXPECT_EQ(readA->kernPairs.data[0], 2);
  EXPECT_EQ(readA->kernPairs.data[1], 0);
  ASSERT_NE(readA->kernValues, nullptr);
  ASSERT_EQ(readA->kernValues->count, 2);
  const int16_t kept[4] = {-1, -2, -7, -8};
  EXPECT_EQ(std::vector<int16_t>(readA->kernValues->data, readA->kernValues->data + 4),
            std::vector<int16_t>(kept, kept + 4));
}

// The read settles a glyph's references to glyphs already read while it
// reads the glyph, and leaves those to later slots for when the list is
// whole: either way only references to glyphs the font keeps stay.
TEST(VfbFont, ReferencesBeforeAndAfterTheirGlyphAreCheckedAlike) {
  struct Case {
    const char* name;
    const char* slots;                             // 'g' a glyph, '-' an empty slot
    std::vector<std::vector<int32_t>> references;  // per slot: kerning rights, then as components
    std::vector<std::vector<int32_t>> kept;
  };
  const Case cases[] = {
      {"a later empty slot inside the list", "g-gg", {{2, 1, 3}, {}, {}, {}}, {{2, 3}, {}, {}, {}}},
      {"an earlier empty slot", "gg-g", {{3}, {}, {}, {2, 0, 1}}, {{3}, {}, {}, {0, 1}}},
      {"a later slot past the dropped empty end", "ggg--", {{4, 1, 3}, {}, {}, {}, {}}, {{1}, {}, {}, {}, {}}},
      {"later and earlier empty slots around it", "-g-g-g", {{}, {}, {}, {5, 4, 0, 1, 2}, {}, {}},
       {{}, {}, {}, {5, 1}, {}, {}}},
      {"later glyphs before and after an empty slot", "ggg-g", {{2}, {4, 3}, {}, {}, {}}, {{2}, {4}, {}, {}, {}}},
      {"every glyph of the list kept", "ggg", {{1, 2}, {0, 2}, {0, 1}}, {{1, 2}, {0, 2}, {0, 1}}},
  };
  for (const bool asComponents : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (asComponents ? ", components" : ", kerning"));
      std::vector<GLYPH*> glyphs;
      for (size_t i = 0; k.slots[i] != 0; ++i) {
        GLYPH* g = nullptr;
        if (k.slots[i] == 'g') {
          g = rich_font::OutlineGlyph(2, ("g" + std::to_string(i)).c_str(), int32_t(0x61 + i), int32_t(i));
          for (int32_t target : k.references[i]) {
            if (asComponents) {
              if (g->components == nullptr) g->components = std::make_unique<EXARRAY<SEACDATA>>();
              SEACDATA c;
              c.glyphIndex = target;
              g->components->Append(&c, 1);
            } else {
              g->kernPairs.Append(&target, 1);
              if (g->kernValues == nullptr) g->kernValues = std::make_unique<EXARRAY<int16_t>>(2);
              const int16_t row[2] = {int16_t(-target), int16_t(target)};
              g->kernValues->Append(row, 1);
            }
          }
        }
        glyphs.push_back(g);
      }
      auto font = std::make_unique<FONT>(1);
      font->design_space->AddAxis("Weight");
      for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
      auto back = ReadFromMemory(WriteToMemory(font.get()));
      ASSERT_TRUE(back);
      for (int32_t i = 0; i < back->glyphs->count; ++i) {
        const GLYPH* g = back->glyphs->data[i];
        std::vector<int32_t> got;
        if (g != nullptr && asComponents && g->components != nullptr)
          for (int32_t c = 0; c < g->components->count; ++c) got.push_back(g->components->data[c].glyphIndex);
        if (g != nullptr && !asComponents) {
          got.assign(g->kernPairs.data, g->kernPairs.data + g->kernPairs.count);
          // Each value row stays with its pair.
          ASSERT_TRUE(got.empty() || g->kernValues != nullptr);
          for (int32_t p = 0; p < g->kernPairs.count; ++p)
            EXPECT_EQ(g->kernValues->data[2 * p], -g->kernPairs.data[p]);
        }
        EXPECT_EQ(got, k.kept[size_t(i)]) << "slot " << i;
      }
    }
  }
}

TEST(VfbFont, LineNodeBetweenASplinePointAndACurve) {
  // The midpoint is halved toward zero from the 17-bit sum: no overflow at
  // the 16-bit limits and no rounding down of negative halves.
  GLYPH* g = new GLYPH(2);
  g->SetName("q", 0);
  NODE_BUFFER b;
  b.node.Set(2, nMOVE, nullptr);
  g->AddNode(b.Node());
  b.node.Set(2, nOFF, nullptr);
  b.node.Point(2, 0, 0) = SHORTPOINT(32767, -3);
  b.node.Point(2, 0, 1) = SHORTPOINT(-32768, 5);
  g->AddNode(b.Node());
  b.node.Set(2, nCURVE, nullptr);
  b.node.Point(2, 1, 0) = SHORTPOINT(32767, 0);
  b.node.Point(2, 1, 1) = SHORTPOINT(-32767, -8);
  g->AddNode(b.Node());
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(2, 0);
  g->hints->horizontalLinks->Append(&link, 1);
  // The outline stream itself turns such a spline point into a line, so
  // the pattern reaches the repair only in a glyph the font already held:
  // the repairs run over the whole glyph list of the font read into.
  auto font = FontOf({g});
  Bytes empty = HandMade([](VFB_WRITER&) {});
  TTF_FILE_RAM ram(static_cast<const void*>(empty.data()), int32_t(empty.size()));
  VFB_READER reader(&ram);
  FONT* target = font.get();
  ASSERT_TRUE(reader.ReadFont(&target, nullptr, 0));
  const GLYPH* r = font->glyphs->data[0];
  ASSERT_EQ(r->nodeCount, 4);
  const NODE* line = r->GetNode(2);
  EXPECT_EQ(line->header, nLINE);
  EXPECT_EQ(line->Point(2, 0, 0), SHORTPOINT(32767, -1));
  EXPECT_EQ(line->Point(2, 0, 1), SHORTPOINT(-32767, -1));
  EXPECT_EQ(r->GetNode(3)->Type(), nCURVE);
  // The link to the curve node follows it.
  ASSERT_NE(r->hints->horizontalLinks, nullptr);
  EXPECT_EQ(r->hints->horizontalLinks->data[0], HLINK(3, 0));
}

// A hinting block is read as far as it goes: a newer writer's key, a value
// beyond 16 bits or a cut payload never costs the font.
TEST(VfbFont, HintingBlockNeverFailsTheFile) {
  struct Case {
    const char* what;
    Bytes payload;
    int32_t minHLen, minVLen;
    int16_t duplicateX;
  } cases[] = {
      {"unknown key ends the block", {6, 0xBD, 60, 0x8B, 7, 0xBD, 100}, 50, 70, 100},
      {"cut inside a value", {7, 0xBD, 6, 248}, 70, 50, 100},
      {"value beyond 16 bits", {14, 255, 0, 1, 0, 9, 100}, 70, 70, 9},
  };
  for (const Case& c : cases) {
    Bytes bytes = HandMade([&](VFB_WRITER& w) { w.WriteRecord(1743, c.payload.data(), uint32_t(c.payload.size())); });
    auto font = ReadFromMemory(bytes);
    ASSERT_TRUE(font) << c.what;
    ASSERT_NE(font->hinting_params, nullptr) << c.what;
    EXPECT_EQ(font->hinting_params->AutohintingMinHLen, c.minHLen) << c.what;
    EXPECT_EQ(font->hinting_params->AutohintingMinVLen, c.minVLen) << c.what;
    EXPECT_EQ(font->hinting_params->DuplicateX, c.duplicateX) << c.what;
  }
}

// A glyph record whose snapshot declares no masters is an empty slot; its
// part records go with it and the glyphs after it load.
TEST(VfbFont, GlyphWithoutMastersLeavesAnEmptySlot) {
  GLYPH after(1);
  after.SetName("b", 0);
  Bytes bytes = HandMade([&](VFB_WRITER& w) {
    w.payload.Rewind();
    const uint8_t head[] = {1, 9, 7, 1, 1};
    w.payload.WriteBytes(head, 5);
    w.payload.WriteString("a");
    w.payload.WriteByte(8);  // an outline of 0 masters, no nodes
    w.payload.WriteInt(0);
    w.payload.WriteInt(0);
    w.payload.WriteInt(0);
    w.payload.WriteByte(15);
    w.WritePayload(2001);
    w.WriteShortRecord(2012, 1);  // a part record of the dropped glyph
    w.payload.Rewind();
    after.WriteSnapshot(w.payload);
    w.WritePayload(2001);
  });
  auto font = ReadFromMemory(bytes);
  ASSERT_TRUE(font);
  ASSERT_EQ(font->glyphs->count, 2);
  EXPECT_EQ(font->glyphs->data[0], nullptr);
  ASSERT_NE(font->glyphs->data[1], nullptr);
  EXPECT_STREQ(font->glyphs->data[1]->name, "b");
}

// A caller's visit sees each glyph the read leaves in the font once, in
// index order, as the read completes it (the next slot has begun at most):
// a glyph without masters and the empty slots are not visited.
TEST(VfbFont, VisitSeesEachGlyphLeftInTheFontOnceAsItIsRead) {
  GLYPH* comp = rich_font::OutlineGlyph(2, "comp", 0x63, 3);
  comp->components = std::make_unique<EXARRAY<SEACDATA>>();
  for (int32_t target : {0, 4, 9}) {  // before, after and past the glyphs
    SEACDATA c;
    c.glyphIndex = target;
    comp->components->Append(&c, 1);
  }
  auto slots = FontOf({rich_font::OutlineGlyph(2, "a", 0x61, 0), nullptr, rich_font::OutlineGlyph(2, "b", 0x62, 1),
                       comp, rich_font::OutlineGlyph(2, "c", 0x64, 2), nullptr, nullptr});
  GLYPH after(1);
  after.SetName("b", 0);
  const Bytes withoutMasters = HandMade([&](VFB_WRITER& w) {
    w.payload.Rewind();
    const uint8_t head[] = {1, 9, 7, 1, 1};
    w.payload.WriteBytes(head, 5);
    w.payload.WriteString("a");
    w.payload.WriteByte(8);  // an outline of 0 masters
    w.payload.WriteInt(0);
    w.payload.WriteInt(0);
    w.payload.WriteInt(0);
    w.payload.WriteByte(15);
    w.WritePayload(2001);
    w.payload.Rewind();
    after.WriteSnapshot(w.payload);
    w.WritePayload(2001);
  });
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<int32_t> visited;
  };
  const Case cases[] = {
      {"empty slots between and at the end", WriteToMemory(slots.get()), {0, 2, 3, 4}},
      {"a glyph without masters", withoutMasters, {1}},
  };
  struct SEEN {
    int32_t index;
    GLYPH* glyph;
    int32_t listed;  // glyphs in the list at the visit
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<SEEN> seen;
    const VFB_GLYPH_VISIT visit{[](FONT* font, GLYPH* glyph, int32_t index, void* context) {
                                  static_cast<std::vector<SEEN>*>(context)->push_back({index, glyph, font->glyphs->count});
                                },
                                &seen};
    TTF_FILE_RAM ram(static_cast<const void*>(k.bytes.data()), int32_t(k.bytes.size()));
    VFB_READER reader(&ram);
    reader.glyphVisit = &visit;
    FONT* read = nullptr;
    ASSERT_TRUE(reader.ReadFont(&read, nullptr, 0));
    std::unique_ptr<FONT> font(read);
    std::vector<int32_t> indexes;
    for (const SEEN& s : seen) {
      indexes.push_back(s.index);
      ASSERT_LT(s.index, font->glyphs->count);
      EXPECT_EQ(s.glyph, font->glyphs->data[s.index]) << s.index;
      EXPECT_LE(s.listed, s.index + 2) << s.index;
    }
    EXPECT_EQ(indexes, k.visited);
    for (int32_t i = 0; i < font->glyphs->count; ++i)
      EXPECT_EQ(font->glyphs->data[i] != nullptr, std::count(indexes.begin(), indexes.end(), i) == 1) << i;
  }
}

// The older group's raw node stream is taken as stored: a one-point spline
// before a curve stays one, and the reader's repair puts a line between them.
TEST(VfbFont, OlderGroupNodeStreamGetsTheLineBeforeACurve) {
  auto le = [](Bytes& b, int32_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((uint32_t(v) >> 8) & 0xFF));
  };
  Bytes nodes;
  le(nodes, nMOVE);
  le(nodes, 0), le(nodes, 0);
  le(nodes, nOFF);
  le(nodes, 100), le(nodes, 0);
  le(nodes, nCURVE);
  for (int32_t v : {200, 100, 120, 40, 180, 80}) le(nodes, v);
  // The group alone is repaired after the last record; followed by another
  // glyph's record, it is repaired while the read goes on.
  for (const bool glyphAfter : {false, true}) {
    SCOPED_TRACE(glyphAfter ? "a glyph after it" : "the last glyph");
    GLYPH after(1);
    after.SetName("b", 0);
    Bytes bytes = HandMade([&](VFB_WRITER& w) {
      w.WriteRecord(1236, nullptr, 0);
      w.WriteShortRecord(1235, 1);
      w.WriteRecord(1238, nodes.data(), uint32_t(nodes.size()));
      w.WriteRecord(1231, nullptr, 0);
      if (!glyphAfter) return;
      w.payload.Rewind();
      after.WriteSnapshot(w.payload);
      w.WritePayload(2001);
    });
    auto font = ReadFromMemory(bytes);
    ASSERT_TRUE(font);
    ASSERT_EQ(font->glyphs->count, glyphAfter ? 2 : 1);
    const GLYPH* g = font->glyphs->data[0];
    ASSERT_EQ(g->nodeCount, 4);
    EXPECT_EQ(g->GetNode(1)->Type(), nOFF);
    EXPECT_EQ(g->GetNode(2)->header, nLINE);
    // The midpoint of the spline point and the curve's second point.
    EXPECT_EQ(g->GetNode(2)->Point(1, 0, 0), SHORTPOINT(110, 20));
    EXPECT_EQ(g->GetNode(3)->Type(), nCURVE);
  }
}

TEST(VfbFont, OneMasterMaskOfATwoMasterGlyph) {
  GLYPH* g = rich_font::OutlineGlyph(2, "m", -1, 0);
  g->mask = std::make_unique<CONTOUR>(1);
  NODE_BUFFER b;
  SHORTPOINT p{7, 9};
  b.node.Set(1, nMOVE, &p);
  g->mask->AddNode(b.Node());
  auto font = FontOf({g});
  auto back = ReadFromMemory(WriteToMemory(font.get()));
  ASSERT_TRUE(back);
  const CONTOUR* mask = back->glyphs->data[0]->mask.get();
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(mask->masterCount, 2);
  EXPECT_EQ(mask->GetNode(0)->Point(2, 0, 0), p);
  EXPECT_EQ(mask->GetNode(0)->Point(2, 0, 1), p);
}

TEST(VfbFont, SecondFontTravelsInTheOlderGlyphForm) {
  auto font = FontOf({rich_font::OutlineGlyph(2, "a", 0x61, 0)});
  auto second = FontOf({rich_font::OutlineGlyph(2, "x", 0x78, 3), nullptr, rich_font::OutlineGlyph(2, "y", 0x79, 4)});
  TTF_FILE_RAM ram(256);
  VFB_WRITER writer(&ram);
  ASSERT_TRUE(writer.WriteFont(font.get(), second.get()));
  TTF_FILE_RAM in(static_cast<const void*>(ram.GetData()), ram.Length());
  VFB_READER reader(&in);
  FONT* first = nullptr;
  FONT* other = nullptr;
  ASSERT_TRUE(reader.ReadFont(&first, &other, 0));
  std::unique_ptr<FONT> a(first), b(other);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(first->glyphs->count, 1);
  ASSERT_EQ(other->glyphs->count, 2);  // empty slots are not written
  EXPECT_STREQ(other->glyphs->data[1]->name, "y");
  EXPECT_EQ(other->glyphs->data[1]->nodeCount, second->glyphs->data[2]->nodeCount);
}

TEST(VfbFont, HintingMetricsFromTheWindowsMetricsWhenAbsent) {
  Bytes bytes = HandMade([](VFB_WRITER& w) {
    w.WriteRecord(257, nullptr, 0);
    w.payload.Rewind();
    w.payload.WriteByte(81);
    w.payload.WriteInt(900);
    w.payload.WriteByte(82);
    w.payload.WriteInt(250);
    w.payload.WriteByte(50);
    w.WritePayload(1264);
    w.WriteRecord(513, nullptr, 0);
  });
  auto font = ReadFromMemory(bytes);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->ttinfo.hhea_ascender, 900);
  // Below the baseline, as the 'hhea' descender always is.
  EXPECT_EQ(font->ttinfo.hhea_descender, -250);
}

class VfbFontFiles : public ::testing::Test {
protected:
  test_files::TempFolder folder;
};

TEST_F(VfbFontFiles, SaveReplacesTheTargetAndKeepsItsPermissions) {
  std::string path = folder.Path() + "font.vfb";
  test_files::WriteFile(path, "old contents");
  ::chmod(path.c_str(), 0640);
  auto font = SmallFont(2);
  ASSERT_EQ(SaveFontFile(path.c_str(), font.get()), kSaveFontOk);
  std::string saved = test_files::ReadFile(path);
  Bytes expected = WriteToMemory(font.get());
  EXPECT_EQ(saved, std::string(expected.begin(), expected.end()));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  FONT* back = nullptr;
  ASSERT_EQ(ReadFontFile(path.c_str(), &back), kReadFontOk);
  std::unique_ptr<FONT> owned(back);
  EXPECT_STREQ(back->file_name, path.c_str());
  EXPECT_STREQ(back->default_character, "bullet");
}

TEST_F(VfbFontFiles, FailedSaveLeavesTheOriginal) {
  // The target is a folder: refused before anything is written.
  std::string dir = folder.Path() + "taken";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  auto font = SmallFont(1);
  EXPECT_EQ(SaveFontFile(dir.c_str(), font.get()), kSaveFontCannotCreate);
  EXPECT_EQ(errno, EISDIR);
  // A folder that does not exist: no temporary file can be made.
  EXPECT_EQ(SaveFontFile((folder.Path() + "none/font.vfb").c_str(), font.get()), kSaveFontCannotCreate);
  // Nothing but the folder is left behind.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(VfbFontFiles, SavesThroughALinkAndOpenRemovesATemporaryFileLeftBehind) {
  ASSERT_EQ(::mkdir((folder.Path() + "real").c_str(), 0755), 0);
  const std::string real = folder.Path() + "real/font.vfb";
  const std::string link = folder.Path() + "link.vfb";
  ASSERT_EQ(::symlink("real/font.vfb", link.c_str()), 0);
  auto font = SmallFont(1);
  ASSERT_EQ(SaveFontFile(link.c_str(), font.get()), kSaveFontOk);
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  Bytes expected = WriteToMemory(font.get());
  EXPECT_EQ(test_files::ReadFile(real), std::string(expected.begin(), expected.end()));

  // What a save that died left beside the real file goes at the next open.
  const std::string stale = folder.Path() + "real/.font.vfb.qvsave-Zz09Yy";
  test_files::WriteFile(stale, "half a font");
  FONT* back = nullptr;
  ASSERT_EQ(ReadFontFile(link.c_str(), &back), kReadFontOk);
  std::unique_ptr<FONT> owned(back);
  EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(VfbFontFiles, OpeningAFifoOrAFolderFailsAtOnce) {
  const std::string fifo = folder.Path() + "pipe.vfb";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);  // a hang ends the test program instead of the run
  for (const std::string& path : {fifo, folder.Path(), std::string("/dev/zero")}) {
    FONT* font = nullptr;
    errno = 0;
    EXPECT_EQ(ReadFontFile(path.c_str(), &font), kReadFontCannotOpen) << path;
    EXPECT_EQ(font, nullptr);
  }
  ::alarm(0);
}

TEST_F(VfbFontFiles, ReadFontFileCodes) {
  FONT* font = reinterpret_cast<FONT*>(1);
  EXPECT_EQ(ReadFontFile((folder.Path() + "missing.vfb").c_str(), &font), kReadFontCannotOpen);
  EXPECT_EQ(font, nullptr);
  std::string junk = folder.Path() + "junk.vfb";
  test_files::WriteFile(junk, std::string(100, 'j'));
  EXPECT_EQ(ReadFontFile(junk.c_str(), &font), kReadFontCorrupted);
  EXPECT_EQ(font, nullptr);
}

TEST_F(VfbFontFiles, ReadFontFileHandsBackTheReason) {
  FONT* font = nullptr;
  READ_ERROR reason;
  EXPECT_EQ(ReadFontFile((folder.Path() + "missing.vfb").c_str(), &font, nullptr, nullptr, &reason),
            kReadFontCannotOpen);
  EXPECT_EQ(reason.code, kReadErrorCannotOpen);

  // A file cut inside its glyph record: the reason names that record and
  // where the file ends.
  auto source = SmallFont(1);
  GLYPH* glyph = new GLYPH(1);
  glyph->SetName("a", 0);
  source->glyphs->Append(&glyph, 1);
  Bytes bytes = WriteToMemory(source.get());
  const int64_t at = RecordOffset(bytes, 2001);
  ASSERT_GT(at, 0);
  bytes.resize(size_t(at) + 12);
  std::string path = folder.Path() + "cut.vfb";
  test_files::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(ReadFontFile(path.c_str(), &font, nullptr, nullptr, &reason), kReadFontCorrupted);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(reason.code, kReadErrorCut);
  EXPECT_EQ(reason.part, kReadPartGlyphRecord);
  EXPECT_EQ(reason.record, 2001);
  EXPECT_EQ(reason.offset, int64_t(bytes.size()));

  // A good read clears what an earlier call left.
  std::string good = folder.Path() + "good.vfb";
  Bytes whole = WriteToMemory(source.get());
  test_files::WriteFile(good, std::string(whole.begin(), whole.end()));
  ASSERT_EQ(ReadFontFile(good.c_str(), &font, nullptr, nullptr, &reason), kReadFontOk);
  EXPECT_FALSE(reason.IsSet());
  delete font;
}

}  // namespace
