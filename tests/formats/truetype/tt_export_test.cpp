// TrueType generation on small fonts built here: the driver's steps,
// progress and cancel, the contour walk, composite records, the glyph
// order and the driver's own character map, hinting modes and device
// metrics, and the mended faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_name.h"
#include "formats/truetype/ttf.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_program.h"
#include "model/options/hinting_params.h"
#include "model/outline/node.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_files.h"

namespace {

// One outline node as the tests write it: a node type and a point in font units, copied into the
// parallel arrays that AddContour builds.
struct Pt {
  uint16_t type;  // nMOVE, nLINE or nOFF
  int16_t x, y;
};

// One contour from its nodes; the first is the move node.
void AddContour(GLYPH* glyph, const std::vector<Pt>& nodes) {
  // Headers and points are parallel arrays with one entry per node, handed to AddPointNodes
  // together with their shared count.
  std::vector<uint16_t> headers;
  std::vector<SHORTPOINT> points;
  for (const Pt& p : nodes) {
    headers.push_back(p.type);
    points.emplace_back(p.x, p.y);
  }
  glyph->AddPointNodes(headers.data(), points.data(), int32_t(nodes.size()));
}

// A square contour: clockwise (y up) unless counter is set.
std::vector<Pt> Square(int16_t x0, int16_t y0, int16_t x1, int16_t y1, bool counter = false) {
  // With y up, going right first and then up gives a counter-clockwise square. The default goes up
  // first: Square(100, 0, 500, 700) yields (100,0) (100,700) (500,700) (500,0), which is
  // clockwise.
  if (counter) return {{nMOVE, x0, y0}, {nLINE, x1, y0}, {nLINE, x1, y1}, {nLINE, x0, y1}};
  return {{nMOVE, x0, y0}, {nLINE, x0, y1}, {nLINE, x1, y1}, {nLINE, x1, y0}};
}

// Appends a new glyph to the font, so its index is its position in append order. A unicode value
// of 0 adds no character. The pointer is returned so that callers can go on adding contours or
// components.
GLYPH* AddGlyph(FONT& font, const char* name, int16_t advance, int32_t unicode = 0) {
  GLYPH* glyph = new GLYPH(1);
  glyph->SetName(name, 0);
  glyph->advance[0].x = advance;
  if (unicode != 0) glyph->AddUnicode(unicode);
  font.glyphs->Append(&glyph, 1);
  return glyph;
}

// The components array is created on first use. The index is a glyph index in the font, and shift
// and scale go into master 0. sy defaults to 1.0 independently of sx, so AddComponent(g, 2, 100,
// 700, 0.5) scales only x.
void AddComponent(GLYPH* glyph, int32_t index, int16_t dx, int16_t dy, double sx = 1.0, double sy = 1.0) {
  if (glyph->components == nullptr) glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.glyphIndex = index;
  c.shift[0] = SHORTPOINT(dx, dy);
  c.scale[0].x = sx;
  c.scale[0].y = sy;
  glyph->components->Append(&c, 1);
}

// .notdef, space, A (a square), B (two squares).
std::unique_ptr<FONT> SmallFont() {
  // Both em sizes are 1000, so generation needs no unit scaling. The glyph indices are 0 .notdef,
  // 1 space, 2 A and 3 B. B's outer square runs clockwise and its inner square counter-clockwise,
  // as a hole.
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->ttinfo.head_units_per_em = 1000;
  font->ttinfo.head_flags &= ~(1u << 18);  // no leading fixed glyphs
  AddContour(AddGlyph(*font, ".notdef", 500), Square(50, 0, 450, 700));
  AddGlyph(*font, "space", 250, 0x20);
  AddContour(AddGlyph(*font, "A", 600, 0x41), Square(100, 0, 500, 700));
  GLYPH* b = AddGlyph(*font, "B", 600, 0x42);
  AddContour(b, Square(100, 0, 500, 700));
  AddContour(b, Square(200, 100, 400, 600, true));
  return font;
}

// status stays -1 when generation never ran. ttf is filled only after a successful generation that
// wrote bytes. messages is copied out because the exporter dies inside Generate.
struct Generated {
  int32_t status = -1;
  std::vector<uint8_t> bytes;
  std::unique_ptr<TTF> ttf;
  std::vector<std::string> messages;
};

// Generates into memory and reads the file back.
Generated Generate(FONT& font, int32_t flags, const TT_EXPORT_PROGRESS& progress = nullptr,
                   const int32_t* slots = nullptr, const int32_t* list = nullptr) {
  // Slots and list are passed straight to GenerateTrueType. A list is a count followed by that
  // many font glyph indices, in output order.
  Generated out;
  TTF_FILE_RAM stream(4096);
  TT_EXPORTER exporter(&stream);
  out.status = exporter.GenerateTrueType(&font, progress, flags, slots, list);
  out.messages = exporter.messages;
  out.bytes.assign(stream.GetData(), stream.GetData() + stream.Length());
  // EXPECT rather than ASSERT is used here because gtest's ASSERT macros only compile in functions
  // returning void.
  if (out.status == 0 && !out.bytes.empty()) {
    TTF_FILE_RAM in(static_cast<const void*>(out.bytes.data()), int32_t(out.bytes.size()));
    out.ttf = std::make_unique<TTF>();
    EXPECT_EQ(out.ttf->Read(&in), TT_ERR_NONE);
  }
  return out;
}

// Each point is written as "x,y", with "o" appended when flag bit 0 is clear (off-curve), and
// points are separated by spaces; for example "0,0 0,100o 100,100".
std::string PointsText(const TTGLYPH* g) {
  std::string s;
  for (size_t i = 0; i < g->points.size(); i++) {
    if (!s.empty()) s += ' ';
    s += std::to_string(g->points[i].x) + "," + std::to_string(g->points[i].y) + ((g->points[i].flags & 1) ? "" : "o");
  }
  return s;
}

// Lists the index of the last point of each contour; two three-point contours give "2 5".
std::string EndsText(const TTGLYPH* g) {
  std::string s;
  for (uint16_t e : g->contourEnds) s += (s.empty() ? "" : " ") + std::to_string(e);
  return s;
}

// Twice the signed area of points from .. to, y up: negative clockwise.
double ContourArea(const TTGLYPH* record, int32_t from, int32_t to) {
  double sum = 0;
  for (int32_t i = from; i <= to; i++) {
    const TTpoint& p = record->points[size_t(i)];
    const TTpoint& q = record->points[size_t(i == to ? from : i + 1)];
    sum += double(p.x) * q.y - double(p.y) * q.x;
  }
  return sum;
}

// Returns 0xFFFF when the cmap table or the platform/encoding subtable is absent, which keeps it
// apart from glyph 0 (unmapped).
uint16_t CmapGlyph(const TTF& ttf, uint16_t platform, uint16_t encoding, uint32_t code) {
  auto* cmap = dynamic_cast<cmapTABLE*>(ttf.GetTable(TT_KIND_cmap));
  if (cmap == nullptr) return 0xFFFF;
  TTcmapSubtable* s = cmap->FindEncoding(platform, encoding);
  if (s == nullptr) return 0xFFFF;
  // Format 12 groups are searched linearly. A code inside a group maps to the group's first glyph
  // plus its offset: a group 0x41..0x42 starting at glyph 2 sends 0x42 to glyph 3. A code outside
  // every group gives 0.
  if (s->format == 12) {
    for (const TT_CMAP_GROUP& g : s->groups)
      if (code >= g.firstCode && code <= g.lastCode) return uint16_t(g.glyph + (code - g.firstCode));
    return 0;
  }
  return s->GlyphSlot(code);
}

// ---- The contour walk

TEST(TrueTypeExportWalk, OutlinesBecomePointsAndContours) {
  // Each case lists contours of nodes and the expected PointsText and EndsText of the record the
  // walk fills.
  struct Case {
    const char* name;
    std::vector<std::vector<Pt>> contours;
    const char* points;
    const char* ends;
  } cases[] = {
      {"triangle of three lines", {{{nMOVE, 0, 0}, {nLINE, 100, 200}, {nLINE, 200, 0}}}, "0,0 100,200 200,0", "2"},
      {"a one-point contour is dropped",
       {{{nMOVE, 5, 5}}, {{nMOVE, 0, 0}, {nLINE, 0, 100}, {nLINE, 100, 0}}},
       "0,0 0,100 100,0",
       "2"},
      {"control points are off-curve, the end on-curve",
       {{{nMOVE, 0, 0}, {nOFF, 0, 100}, {nLINE, 100, 100}, {nLINE, 100, 0}}},
       "0,0 0,100o 100,100 100,0",
       "3"},
      {"two control points in a row keep their midpoint implicit",
       {{{nMOVE, 0, 0}, {nOFF, 0, 100}, {nOFF, 100, 100}, {nLINE, 100, 0}}},
       "0,0 0,100o 100,100o 100,0",
       "3"},
      {"a run that closes the contour ends at its start",
       {{{nMOVE, 0, 0}, {nLINE, 100, 0}, {nOFF, 100, 100}, {nOFF, 0, 100}}},
       "0,0 100,0 100,100o 0,100o",
       "3"},
      {"two contours",
       {{{nMOVE, 0, 0}, {nLINE, 0, 10}, {nLINE, 10, 0}}, {{nMOVE, 20, 0}, {nLINE, 20, 10}, {nLINE, 30, 0}}},
       "0,0 0,10 10,0 20,0 20,10 30,0",
       "2 5"},
  };
  // Each case gets a fresh glyph and record, so points and contour ends never carry over between
  // cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH glyph(1);
    for (const auto& contour : c.contours) AddContour(&glyph, contour);
    TTGLYPH record;
    TT_EXPORT_ITERATOR walk(&record);
    glyph.Iterate(&walk, 0, 0, 0);
    EXPECT_EQ(PointsText(&record), c.points);
    EXPECT_EQ(EndsText(&record), c.ends);
  }
}

// Spline control points arrive at twice their value and are halved toward zero. 201 becomes 100,
// -301 becomes -150 rather than -151, 401 becomes 200, and -1 becomes 0. p1 comes out off-curve
// and p2 on-curve.
TEST(TrueTypeExportWalk, DoubledSplineCoordinatesAreHalvedTowardZero) {
  TTGLYPH record;
  TT_EXPORT_ITERATOR walk(&record);
  const __POINT<int32_t, int32_t> start{0, 0};
  walk.MoveTo(&start, 0);
  SHORTSPLINE spline;
  spline.p0 = {0, 0};
  spline.p1 = {201, -301};
  spline.p2 = {401, -1};
  walk.Spline(&spline, 1);
  walk.ClosePath();
  EXPECT_EQ(PointsText(&record), "0,0 100,-150o 200,0");
}

// ---- Glyph records

TEST(TrueTypeExportGlyph, CompositeFlagsAndScales) {
  // Aacute gets index 4. Only its first component is an unscaled, unshifted copy of A with A's
  // advance. The second is shifted by (100, 700) and scaled 0.5 in x only.
  auto font = SmallFont();
  GLYPH* aacute = AddGlyph(*font, "Aacute", 600, 0xC1);
  AddComponent(aacute, 2, 0, 0);           // A: same advance, scale 1
  AddComponent(aacute, 2, 100, 700, 0.5);  // A again, scaled
  Generated g = Generate(*font, 0);
  ASSERT_EQ(g.status, 0);
  const TTGLYPH* record = g.ttf->GetGlyph(4);
  ASSERT_EQ(record->kind, TT_GLYPH_COMPOSITE);
  ASSERT_EQ(record->components.size(), 2u);
  EXPECT_TRUE(record->components[0].flags & USE_MY_METRICS);
  EXPECT_FALSE(record->components[1].flags & USE_MY_METRICS);
  for (const TTComponent& c : record->components) {
    EXPECT_TRUE(c.flags & ARGS_ARE_XY_VALUES);
    EXPECT_FALSE(c.flags & WE_HAVE_A_TWO_BY_TWO);
  }
  // 0.5 x 16384 = 8192 for x and 1.0 x 16384 = 16384 for y. Because only scales are set, the
  // two-by-two form is never needed.
  EXPECT_EQ(record->components[1].xScale, 8192);
  EXPECT_EQ(record->components[1].yScale, 16384);
  EXPECT_EQ(record->components[1].argument1, 100);
  EXPECT_EQ(record->components[1].argument2, 700);
}

TEST(TrueTypeExportGlyph, ScalesRoundHalfUpIn214) {
  struct Case {
    double scale;
    int32_t fixed;
    bool fits;
  } cases[] = {
      {0.5, 8192, true},    {1.0, 16384, true},   {-0.5, -8192, true},  {-1.0, -16384, true},
      {-2.0, -32768, true}, {1.99993, 32767, true}, {2.0, 32768, false}, {-2.00004, -32769, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(TteFixed214(c.scale), c.fixed);
    EXPECT_EQ(TteFits214(c.scale), c.fits);
  }
}

// A mirrored copy of A shifted by its advance: -0.5 x 16384 = -8192 must come through the whole
// write and read unchanged.
TEST(TrueTypeExportGlyph, NegativeScaleIsWrittenRoundedHalfUp) {
  auto font = SmallFont();
  GLYPH* mirrored = AddGlyph(*font, "Amirror", 600);
  AddComponent(mirrored, 2, 600, 0, -0.5, 1.0);
  Generated g = Generate(*font, 0);
  ASSERT_EQ(g.status, 0);
  const TTGLYPH* record = g.ttf->GetGlyph(4);
  ASSERT_EQ(record->kind, TT_GLYPH_COMPOSITE);
  EXPECT_EQ(record->components[0].xScale, -8192);
}

// Each case forces the composite X to be written as a simple outline. The cause is either an
// outline of its own, a scale of 2.0 (32768 does not fit 2.14), or a component glyph left out of
// the output.
TEST(TrueTypeExportGlyph, ComponentsNeedingDecompositionBecomeOutlines) {
  struct Case {
    const char* name;
    bool ownOutline;
    double scale;
    bool listed;  // the component's glyph is exported
  } cases[] = {
      {"components and an outline of its own", true, 1.0, true},
      {"a component scaled past what 2.14 holds", false, 2.0, true},
      {"a component of a glyph that is not exported", false, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = SmallFont();
    GLYPH* glyph = AddGlyph(*font, "X", 600);
    AddComponent(glyph, 2, 0, 0, c.scale, c.scale);
    if (c.ownOutline) AddContour(glyph, Square(0, 800, 100, 900));
    // A glyph list without A when its glyph is not to be exported.
    std::vector<int32_t> list = {4, 0, 1, 3, 4};
    if (c.listed) list = {5, 0, 1, 2, 3, 4};
    const int32_t x = c.listed ? 4 : 3;
    Generated g = Generate(*font, 0, nullptr, nullptr, list.data());
    ASSERT_EQ(g.status, 0);
    const TTGLYPH* record = g.ttf->GetGlyph(x);
    EXPECT_EQ(record->kind, TT_GLYPH_SIMPLE);
    EXPECT_EQ(record->contourCount, c.ownOutline ? 2 : 1);
    // Decomposed bounds: A alone reaches x 500, or 1000 when scaled by 2. The extra square only
    // reaches 100, so it leaves xMax at 500.
    EXPECT_EQ(record->xMax, int16_t(c.ownOutline ? 500 : 500 * c.scale));
  }
}

// inner (4) is A shifted 10 to the right, and outer (5) is inner shifted up 20 plus a square of
// its own. Both component levels must be flattened. The result has two contours: A's square moved
// by (10, 20) and the extra square, giving xMin 0, yMin 20 and xMax 510.
TEST(TrueTypeExportGlyph, NestedComponentsAreDecomposedWithTheirParts) {
  auto font = SmallFont();
  GLYPH* inner = AddGlyph(*font, "inner", 600);  // 4: composite of A
  AddComponent(inner, 2, 10, 0);
  GLYPH* outer = AddGlyph(*font, "outer", 600);  // 5: inner plus an outline
  AddComponent(outer, 4, 0, 20);
  AddContour(outer, Square(0, 800, 100, 900));
  Generated g = Generate(*font, 0);
  ASSERT_EQ(g.status, 0);
  const TTGLYPH* record = g.ttf->GetGlyph(5);
  ASSERT_EQ(record->kind, TT_GLYPH_SIMPLE);
  EXPECT_EQ(record->contourCount, 2);
  EXPECT_EQ(record->xMin, 0);
  EXPECT_EQ(record->yMin, 20);
  EXPECT_EQ(record->xMax, 510);
}

// Space has no contours, so it becomes an empty record. Its advance stays 250 because both em
// sizes are 1000.
TEST(TrueTypeExportGlyph, EmptyGlyphHasItsScaledAdvance) {
  auto font = SmallFont();
  Generated g = Generate(*font, 0);
  ASSERT_EQ(g.status, 0);
  const TTGLYPH* space = g.ttf->GetGlyph(1);
  EXPECT_EQ(space->kind, TT_GLYPH_EMPTY);
  EXPECT_EQ(space->advanceWidth, 250);
}

// The stored TrueType record of an imported glyph: distinct points and
// instructions, so that the output tells whether it was used.
void GiveStoredRecord(GLYPH* glyph) {
  // The stored points are A's outline moved by (1, 1), so output that begins with 101,1 can only
  // come from this record. The end points {3} close the single four-point contour.
  auto data = std::make_unique<GLYPH_TTDATA>();
  data->advanceWidth = uint16_t(glyph->advance[0].x);
  data->contourCount = 1;
  data->endPoints = new uint16_t[1]{3};
  data->pointCount = 4;
  data->points = GLYPH_TTDATA::NewPoints(4);
  const int16_t xy[4][2] = {{101, 1}, {101, 701}, {501, 701}, {501, 1}};
  for (int32_t i = 0; i < 4; i++) data->points[i] = TTpoint{1, xy[i][0], xy[i][1]};
  data->instructionCount = 2;
  data->instructions = new uint8_t[2]{0xB0, 0x00};
  data->yPels = 1;
  glyph->ttData = std::move(data);
  // The checksum is taken from the glyph as it stands once the record is attached. Any later edit
  // in a test leaves the stored record describing an older state.
  glyph->ttData->outlineChecksum = glyph->TrueTypeOutlineChecksum();
}

TEST(TrueTypeExportGlyph, StoredPointsOnlyForTheOutlineTheyWereReadWith) {
  struct Case {
    const char* name;
    int32_t edit;  // 0 none, 1 a node moved, 2 the advance changed
    bool keeps;
  } cases[] = {
      {"unchanged glyph keeps its points and instructions", 0, true},
      {"a moved node with the same advance is converted anew", 1, false},
      {"a changed advance is converted anew", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = SmallFont();
    GLYPH* a = font->GetGlyph(2);
    GiveStoredRecord(a);
    // Moves the second node, (100,700), down to y 650 while the advance stays 600.
    if (c.edit == 1) a->GetNode(1)->Point(1, 0, 0).y = 650;
    if (c.edit == 2) a->advance[0].x = 620;
    // Keeping is asked for explicitly, so the only thing that decides between stored and converted
    // points is whether the glyph still matches its record.
    Generated g = Generate(*font, TTE_HINT | TTE_KEEP);
    ASSERT_EQ(g.status, 0);
    const TTGLYPH* record = g.ttf->GetGlyph(2);
    if (c.keeps) {
      EXPECT_EQ(PointsText(record), "101,1 101,701 501,701 501,1");
      EXPECT_EQ(record->instructionLength, 2);
    } else {
      // A fresh conversion uses A's own nodes (100,0 ... 500,0) and drops the stored instructions,
      // so instructionLength is 0.
      EXPECT_EQ(PointsText(record), c.edit == 1 ? "100,0 100,650 500,700 500,0" : "100,0 100,700 500,700 500,0");
      EXPECT_EQ(record->instructionLength, 0);
    }
  }
}

// The glyph ccw (index 4) is one counter-clockwise square. Plain export turns it clockwise, while
// a glyph carrying a visual program is written in its own direction.
TEST(TrueTypeExportGlyph, OuterContoursRunClockwiseUnlessVisuallyHinted) {
  struct Case {
    const char* name;
    bool program;
    bool clockwise;
  } cases[] = {
      {"counter-clockwise outline is turned", false, true},
      {"a glyph with visual commands keeps its direction", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = SmallFont();
    GLYPH* glyph = AddGlyph(*font, "ccw", 600);
    AddContour(glyph, Square(100, 0, 500, 700, true));
    if (c.program) {
      // One stored command: the glyph has a visual program.
      TTH_BASIC_INTERPRETER program;
      // The ASSERT makes sure the written program is seen on the glyph before generation, so the
      // case really tests the program path.
      program.commands.push_back(program.NewCommand(1));
      glyph->ttProgram.reset(program.WriteProgram(glyph->ttProgramLength));
      ASSERT_TRUE(glyph->Present(0x1000));
    }
    Generated g = Generate(*font, 0);
    ASSERT_EQ(g.status, 0);
    const TTGLYPH* record = g.ttf->GetGlyph(4);
    // The glyph has one contour, so the area over all of its points gives that contour's
    // direction: negative means clockwise.
    EXPECT_EQ(ContourArea(record, 0, record->pointCount - 1) < 0, c.clockwise);
  }
}

TEST(TrueTypeExportGlyph, HolesRunCounterClockwise) {
  auto font = SmallFont();
  GLYPH* b = font->GetGlyph(3);
  // After reversing, B's outer square runs counter-clockwise and its hole clockwise. The exporter
  // must turn both back.
  b->ReverseAllContours(nullptr);  // both turned the wrong way
  Generated g = Generate(*font, 0);
  ASSERT_EQ(g.status, 0);
  const TTGLYPH* record = g.ttf->GetGlyph(3);
  ASSERT_EQ(record->contourCount, 2);
  EXPECT_LT(ContourArea(record, 0, record->contourEnds[0]), 0);                            // outer: clockwise
  EXPECT_GT(ContourArea(record, record->contourEnds[0] + 1, record->contourEnds[1]), 0);  // hole
}

TEST(TrueTypeExportGlyph, SlantUsesTheTangent) {
  auto font = SmallFont();
  font->info.slant_angle = 30.0;
  // Each point's x gains y x tan(slant). At y 0 nothing moves, and at y 700 the 404 shift takes
  // 100 to 504 and 500 to 904.
  Generated g = Generate(*font, TTE_SLANT);
  ASSERT_EQ(g.status, 0);
  // The top corners move by 700 tan 30 = 404.1 (sin would give 350).
  EXPECT_EQ(PointsText(g.ttf->GetGlyph(2)), "100,0 504,700 904,700 500,0");
}

// ---- The driver

TEST(TrueTypeExportDriver, ProgressRangeAndPositions) {
  struct Case {
    const char* name;
    bool autohintStems;
    int32_t maximum;
  } cases[] = {{"plain", false, 3}, {"with the autohinting pass", true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = SmallFont();
    // Removing B leaves three glyphs, so the plain range is one unit per glyph. The autohinting
    // pass adds another three, giving 6.
    delete font->glyphs->data[3];
    font->glyphs->count = 3;
    font->hinting_params = new HINTING_PARAMS();
    font->hinting_params->TTEAutohint = c.autohintStems ? 1 : 0;
    font->export_flags = 1;
    std::vector<std::pair<int32_t, int32_t>> reports;
    // A range report passes a pointer to two int32 values, minimum and maximum. The minimum is
    // stored negated, so a zero minimum shows as (0, maximum). Returning 0 lets generation go on.
    auto progress = [&](int32_t kind, intptr_t value) {
      if (kind == TTE_PROGRESS_RANGE) {
        const int32_t* range = reinterpret_cast<const int32_t*>(value);
        reports.emplace_back(-range[0], range[1]);
      } else {
        reports.emplace_back(kind, int32_t(value));
      }
      return 0;
    };
    Generated g = Generate(*font, 0, progress);
    EXPECT_EQ(g.status, 0);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(0, c.maximum));
    // Positions at i = 0 only (every fifth glyph), shifted by the pass.
    const auto positions = std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.first == 1; });
    EXPECT_EQ(positions, 1);
  }
}

TEST(TrueTypeExportDriver, CancelAtTheFirstReportWritesNothing) {
  auto font = SmallFont();
  int32_t converted = 0;
  // Returning 1 at the first position report stops generation after one glyph. The counter proves
  // no further reports arrive, and the stream stays empty.
  auto progress = [&](int32_t kind, intptr_t) {
    if (kind == TTE_PROGRESS_POSITION) converted++;
    return kind == TTE_PROGRESS_POSITION ? 1 : 0;
  };
  Generated g = Generate(*font, 0, progress);
  EXPECT_EQ(g.status, TTE_STATUS_CANCELLED);
  EXPECT_EQ(converted, 1);
  EXPECT_TRUE(g.bytes.empty());
}

TEST(TrueTypeExportDriver, CancelOrFailureLeavesTheTargetFile) {
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "font.ttf";
  test_files::WriteFile(path, "the old font");
  auto font = SmallFont();
  {
    TT_EXPORTER exporter(path.c_str());
    EXPECT_EQ(exporter.GenerateTrueType(font.get(), [](int32_t, intptr_t) { return 1; }, 0, nullptr, nullptr),
              TTE_STATUS_CANCELLED);
  }
  EXPECT_EQ(test_files::ReadFile(path), "the old font");
  {
    TT_EXPORTER exporter(path.c_str());
    EXPECT_EQ(exporter.GenerateTrueType(font.get(), nullptr, 0, nullptr, nullptr), TTE_STATUS_OK);
  }
  const std::string written = test_files::ReadFile(path);
  ASSERT_GE(written.size(), 12u);
  // A finished file starts with the 0x00010000 version tag of a TrueType font.
  EXPECT_EQ(written.substr(0, 4), std::string("\0\1\0\0", 4));
  // A folder that cannot be written: status 2, the message, nothing made.
  const std::string missing = folder.Path() + "no/such/folder/font.ttf";
  TT_EXPORTER exporter(missing.c_str());
  EXPECT_EQ(exporter.GenerateTrueType(font.get(), nullptr, 0, nullptr, nullptr), TTE_STATUS_CANCELLED);
  EXPECT_LT(exporter.saveResult, 0);
  ASSERT_FALSE(exporter.messages.empty());
  // rfind with position 0 only matches at the start, so this checks that the last message begins
  // with "[ERROR] ".
  EXPECT_EQ(exporter.messages.back().rfind("[ERROR] ", 0), 0u);
}

TEST(TrueTypeExportDriver, StreamInErrorIsStatusOne) {
  // Opening a missing path for reading leaves the stream in error. The exporter reports this as
  // soon as it is built, and generation then returns the same status.
  TTF_FILE_PC broken("/nonexistent-folder/x.ttf", kTtfOpenRead, 0);
  TT_EXPORTER exporter(&broken);
  EXPECT_EQ(exporter.GetStatus(), TTE_STATUS_STREAM);
  auto font = SmallFont();
  EXPECT_EQ(exporter.GenerateTrueType(font.get(), nullptr, 0, nullptr, nullptr), TTE_STATUS_STREAM);
}

TEST(TrueTypeExportDriver, NameTableOverTheLimitIsReportedAndNotWritten) {
  RecordingWindow main;
  SetMainWindow(main.GetHandle());
  std::vector<std::string> output;
  // Text written to the main window arrives as QVOUTPUT_WRITE with lparam pointing to the text, so
  // each line is captured in order.
  main.OnMessage([&](const RecordingWindow::Message& m) {
    if (m.message == QVOUTPUT_WRITE) output.emplace_back(reinterpret_cast<const char*>(m.lparam));
  });
  TTF_FILE_RAM stream(4096);
  TT_EXPORTER exporter(&stream);
  TTF ttf;
  auto* name = dynamic_cast<nameTABLE*>(ttf.GetTable(TT_KIND_name));
  ASSERT_NE(name, nullptr);
  const std::string big(40000, 'x');
  // Three 40000-byte strings give 120000 bytes of string data, more than the table's 16-bit
  // offsets can reach.
  for (uint16_t id = 0; id < 3; id++) name->AddRecord(TTNameRecord(1, 0, 0, id, big.c_str()));
  exporter.ttf = &ttf;
  // The full name is long enough that the message only matches if it is built without a fixed-size
  // buffer cutting it short.
  exporter.fullName = std::string(3000, 'F');  // longer than any fixed buffer
  exporter.WriteContainer();
  // The window is detached before the checks, so later tests do not post output to this
  // soon-destroyed window.
  SetMainWindow(nullptr);
  EXPECT_EQ(exporter.GetStatus(), TTE_STATUS_CANCELLED);
  ASSERT_EQ(output.size(), 1u);
  EXPECT_EQ(output[0], "[FATAL] <" + exporter.fullName +
                           "> 'name' table size exceeds the limit. Please reduce the size of some strings "
                           "(license, notice, etc.) and try again.\n");
}

TEST(TrueTypeExportDriver, GenerationLeavesTheFontsGlyphsAsTheyWere) {
  auto font = SmallFont();
  // ccw (4) would be turned, comp (5) would be decomposed, and the slant moves every point.
  // Generation must do all of this on copies.
  GLYPH* ccw = AddGlyph(*font, "ccw", 600);
  AddContour(ccw, Square(100, 0, 500, 700, true));
  GLYPH* comp = AddGlyph(*font, "comp", 600);
  AddComponent(comp, 2, 0, 0);
  AddContour(comp, Square(0, 800, 100, 900));
  std::vector<uint32_t> before;
  // TrueTypeOutlineChecksum changes when the outline changes, so identical before and after values
  // show no glyph was altered.
  for (int32_t i = 0; i < font->GlyphCount(); i++) before.push_back(font->GetGlyph(i)->TrueTypeOutlineChecksum());
  font->info.slant_angle = 10;
  Generated g = Generate(*font, TTE_SLANT);
  ASSERT_EQ(g.status, 0);
  for (int32_t i = 0; i < font->GlyphCount(); i++) EXPECT_EQ(font->GetGlyph(i)->TrueTypeOutlineChecksum(), before[size_t(i)]);
  EXPECT_EQ(font->GetGlyph(5)->components->count, 1);
}

// ---- Glyph order and the character map

TEST(TrueTypeExportOrder, LeadingGlyphsAndTheirCodes) {
  auto font = SmallFont();
  // null and CR as glyphs 1 and 2, space as 3.
  GLYPH* space = font->glyphs->data[1];
  GLYPH* a = font->glyphs->data[2];
  GLYPH* b = font->glyphs->data[3];
  GLYPH* null = new GLYPH(1);
  null->SetName("NULL", 0);
  GLYPH* cr = new GLYPH(1);
  cr->SetName("CR", 0);
  cr->advance[0].x = 250;
  font->glyphs->data[1] = null;
  font->glyphs->data[2] = cr;
  font->glyphs->data[3] = space;
  font->glyphs->Append(&a, 1);
  font->glyphs->Append(&b, 1);
  // Setting bit 18 makes the exporter treat the first glyphs as the fixed null, CR and space.
  font->ttinfo.head_flags |= 1u << 18;
  Generated g = Generate(*font, TTE_UNICODE);
  ASSERT_EQ(g.status, 0);
  // Code 0 maps to the null glyph and 13 to CR. Space appears at 3 in both the Windows Unicode and
  // Mac subtables, and A appears at 4 in the Unicode-platform subtable as well.
  EXPECT_EQ(CmapGlyph(*g.ttf, 3, 1, 0), 1);
  EXPECT_EQ(CmapGlyph(*g.ttf, 3, 1, 13), 2);
  EXPECT_EQ(CmapGlyph(*g.ttf, 3, 1, 0x20), 3);
  EXPECT_EQ(CmapGlyph(*g.ttf, 1, 0, 202), 3);
  EXPECT_EQ(CmapGlyph(*g.ttf, 3, 1, 0x41), 4);
  EXPECT_EQ(CmapGlyph(*g.ttf, 0, 3, 0x41), 4);
}

TEST(TrueTypeExportOrder, GlyphListGivesTheOrder) {
  auto font = SmallFont();
  // Three output glyphs: .notdef, then B, then A. The character map follows the output order, not
  // the font's indices.
  const int32_t list[] = {3, 0, 3, 2};
  Generated g = Generate(*font, TTE_UNICODE, nullptr, nullptr, list);
  ASSERT_EQ(g.status, 0);
  ASSERT_EQ(g.ttf->GetGlyphCount(), 3);
  EXPECT_EQ(g.ttf->GetGlyph(1)->contourCount, 2);  // B
  EXPECT_EQ(g.ttf->GetGlyph(2)->contourCount, 1);  // A
  EXPECT_EQ(CmapGlyph(*g.ttf, 3, 1, 0x41), 2);
  EXPECT_EQ(CmapGlyph(*g.ttf, 3, 1, 0x42), 1);
}

TEST(TrueTypeExportOrder, MacRomanCodesAndGlyphsWithASlotComeFirst) {
  auto font = SmallFont();
  // A glyph without a Mac Roman slot before one with a slot (e acute).
  AddContour(AddGlyph(*font, "Ghe", 600, 0x0413), Square(0, 0, 10, 10));
  AddContour(AddGlyph(*font, "eacute", 600, 0xE9), Square(0, 0, 10, 10));
  font->hinting_params = new HINTING_PARAMS();
  font->hinting_params->TTECmap10 = 0;
  font->export_flags = 1;
  Generated g = Generate(*font, TTE_UNICODE);
  ASSERT_EQ(g.status, 0);
  const uint16_t eacute = CmapGlyph(*g.ttf, 3, 1, 0xE9);
  EXPECT_EQ(CmapGlyph(*g.ttf, 1, 0, 0x8E), eacute);
  EXPECT_LT(eacute, CmapGlyph(*g.ttf, 3, 1, 0x0413));
}

TEST(TrueTypeExportOrder, FirstListIsBounded) {
  // Ten glyphs without a Mac Roman slot, then 300 that all carry a
  // character with one: the first list takes what it holds (with .notdef
  // 256), the rest follow in index order.
  auto font = SmallFont();
  // x0..x9 are font indices 4..13, and g0..g299 are 14..313, all carrying 0x41.
  for (int32_t i = 0; i < 10; i++) AddContour(AddGlyph(*font, ("x" + std::to_string(i)).c_str(), 500, 0x0413), Square(0, 0, 10, 10));
  for (int32_t i = 0; i < 300; i++) AddContour(AddGlyph(*font, ("g" + std::to_string(i)).c_str(), 500, 0x41), Square(0, 0, 10, 10));
  font->hinting_params = new HINTING_PARAMS();
  font->hinting_params->TTECmap10 = 0;
  font->export_flags = 1;
  TTF_FILE_RAM stream(4096);
  TT_EXPORTER exporter(&stream);
  ASSERT_EQ(exporter.GenerateTrueType(font.get(), nullptr, TTE_UNICODE, nullptr, nullptr), 0);
  ASSERT_EQ(exporter.glyphCount, font->GlyphCount());
  // The sorted copy must be exactly 0..glyphCount-1, so the order is a permutation with no glyph
  // lost or repeated.
  std::vector<int32_t> sorted = exporter.order;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < exporter.glyphCount; i++) EXPECT_EQ(sorted[size_t(i)], i);
  // The first list holds 256 output slots. Indices 0..3 keep their places and g0..g251 fill
  // 4..255, so slot 255 holds 14 + 251 = 265. Slot 256 then resumes at x0 (index 4) in index
  // order.
  EXPECT_EQ(exporter.order[3], 3);      // space, A, B
  EXPECT_EQ(exporter.order[4], 14);     // the first of the 300
  EXPECT_EQ(exporter.order[255], 265);  // the last the list holds
  EXPECT_EQ(exporter.order[256], 4);    // then the others by index
}

TEST(TrueTypeExportOrder, SupplementaryCharactersMakeAFormat12Map) {
  struct Case {
    bool supplementary;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.supplementary);
    auto font = SmallFont();
    // 0x1D400 lies beyond 0xFFFF, the only case that needs the (3, 10) subtable. The new glyph is
    // index 4, and A stays at 2 in that map.
    if (c.supplementary) AddContour(AddGlyph(*font, "u1D400", 600, 0x1D400), Square(0, 0, 10, 10));
    Generated g = Generate(*font, TTE_UNICODE);
    ASSERT_EQ(g.status, 0);
    auto* cmap = dynamic_cast<cmapTABLE*>(g.ttf->GetTable(TT_KIND_cmap));
    TTcmapSubtable* full = cmap->FindEncoding(3, 10);
    EXPECT_EQ(full != nullptr, c.supplementary);
    if (full == nullptr) continue;
    EXPECT_EQ(CmapGlyph(*g.ttf, 3, 10, 0x1D400), 4);
    EXPECT_EQ(CmapGlyph(*g.ttf, 3, 10, 0x41), 2);
  }
}

TEST(TrueTypeExportOrder, SymbolFontUsesEncodingZeroAndNoUnicodeMap) {
  auto font = SmallFont();
  // With charset 2 the font is written as a symbol font: only the (3, 0) subtable is made, and it
  // carries A's code 0xF041.
  font->info.ms_charset = 2;
  font->GetGlyph(2)->SetUnicode(0xF041, 0);
  Generated g = Generate(*font, TTE_UNICODE);
  ASSERT_EQ(g.status, 0);
  auto* cmap = dynamic_cast<cmapTABLE*>(g.ttf->GetTable(TT_KIND_cmap));
  EXPECT_NE(cmap->FindEncoding(3, 0), nullptr);
  EXPECT_EQ(cmap->FindEncoding(3, 1), nullptr);
  EXPECT_EQ(cmap->FindEncoding(0, 3), nullptr);
  EXPECT_EQ(CmapGlyph(*g.ttf, 3, 0, 0xF041), 2);
}

TEST(TrueTypeExportOrder, PreviewFontPlacesGlyphsFromCode63AndAddsTheSpacer) {
  auto font = SmallFont();
  AddContour(AddGlyph(*font, "C", 600, 0x43), Square(0, 0, 10, 10));
  Generated g = Generate(*font, TTE_PREVIEW);
  ASSERT_EQ(g.status, 0);
  ASSERT_EQ(g.ttf->GetGlyphCount(), 6);
  // Preview places glyph i at code 62 + i, so glyphs 1..4 sit at 63..66. Glyph 5 is the added
  // spacer: empty, with advance 4096 and a post name.
  for (uint16_t i = 1; i < 5; i++) EXPECT_EQ(CmapGlyph(*g.ttf, 3, 1, 62u + i), i);
  const TTGLYPH* spacer = g.ttf->GetGlyph(5);
  EXPECT_EQ(spacer->kind, TT_GLYPH_EMPTY);
  EXPECT_EQ(spacer->advanceWidth, 4096);
  ASSERT_NE(spacer->GetPostName(), nullptr);
  // The preview .notdef: no outline, half an em.
  EXPECT_EQ(g.ttf->GetGlyph(0)->kind, TT_GLYPH_EMPTY);
  EXPECT_EQ(g.ttf->GetGlyph(0)->advanceWidth, 500);
}

// ---- Hinting modes and device metrics

TEST(TrueTypeExportHinting, KeepWithoutStoredInstructionsUsesTheDesignEm) {
  // With no glyph holding a stored record there is nothing to keep, so the 2048 setting is
  // ignored. The head carries the design em of 1000, and A's xMax stays 500, unscaled.
  auto font = SmallFont();
  font->ttinfo.head_units_per_em = 2048;
  Generated g = Generate(*font, TTE_HINT | TTE_KEEP);
  ASSERT_EQ(g.status, 0);
  auto* head = dynamic_cast<headTABLE*>(g.ttf->GetHead());
  EXPECT_EQ(head->unitsPerEm, 1000);
  EXPECT_EQ(head->flags & 0x9, 0x9);
  EXPECT_EQ(g.ttf->GetGlyph(2)->xMax, 500);
}

TEST(TrueTypeExportHinting, KeptInstructionsKeepTheStoredEmAndScaleTheRest) {
  auto font = SmallFont();
  font->ttinfo.head_units_per_em = 2000;
  GiveStoredRecord(font->GetGlyph(2));
  // The stored advance 1200 is in the stored em of 2000. It stays as written for A, whose two
  // stored instruction bytes are kept.
  font->GetGlyph(2)->ttData->advanceWidth = 1200;  // the stored font's units
  Generated g = Generate(*font, TTE_HINT | TTE_KEEP);
  ASSERT_EQ(g.status, 0);
  auto* head = dynamic_cast<headTABLE*>(g.ttf->GetHead());
  EXPECT_EQ(head->unitsPerEm, 2000);
  EXPECT_EQ(g.ttf->GetGlyph(2)->instructionLength, 2);
  // The other glyphs are scaled by 2000 / 1000 = 2. B's (100,0) becomes (200,0), its 700 becomes
  // 1400, and its advance 600 becomes 1200.
  EXPECT_EQ(PointsText(g.ttf->GetGlyph(3)).substr(0, 16), "200,0 200,1400 1");  // B scaled by 2
  EXPECT_EQ(g.ttf->GetGlyph(3)->advanceWidth, 1200);
}

TEST(TrueTypeExportHinting, LinearDeviceWidthsAndRemovalOfUnneededTables) {
  auto font = SmallFont();
  // With A's advance at 500, every glyph's width scales linearly at sizes 9 and 12. The two sizes
  // are still counted, but both tables are left out of the file.
  font->GetGlyph(2)->advance[0].x = 500;
  uint8_t sizes[] = {9, 12};
  font->ttinfo.hdmx_fallback = new uint8_t[2]{9, 12};
  font->ttinfo.hdmx_fallback_count = 2;
  (void)sizes;
  TTF_FILE_RAM stream(4096);
  TT_EXPORTER exporter(&stream);
  ASSERT_EQ(exporter.GenerateTrueType(font.get(), nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(exporter.hdmxSizeCount, 2);
  // Every width is linear: the tables are left out.
  TTF ttf;
  TTF_FILE_RAM in(static_cast<const void*>(stream.GetData()), stream.Length());
  ASSERT_EQ(ttf.Read(&in), TT_ERR_NONE);
  EXPECT_EQ(ttf.GetTable(TT_KIND_hdmx), nullptr);
  EXPECT_EQ(ttf.GetTable(TT_KIND_LTSH), nullptr);
}

TEST(TrueTypeExportHinting, StoredDeviceWidthsKeepHdmxAndLtsh) {
  auto font = SmallFont();
  // Sizes 9 and 12 come from the font. A's stored widths 7 and 9 are used as they are, and every
  // other glyph's width is computed from its advance.
  font->ttinfo.hdmx = new uint8_t[2]{9, 12};
  font->ttinfo.hdmx_count = 2;
  GLYPH* a = font->GetGlyph(2);
  GiveStoredRecord(a);
  a->ttData->yPels = 20;
  a->ttData->hdmx = new uint8_t[2]{7, 9};
  a->ttData->hdmxCount = 2;
  Generated g = Generate(*font, TTE_HINT | TTE_KEEP);
  ASSERT_EQ(g.status, 0);
  auto* hdmx = dynamic_cast<hdmxTABLE*>(g.ttf->GetTable(TT_KIND_hdmx));
  ASSERT_NE(hdmx, nullptr);
  ASSERT_EQ(hdmx->records.size(), 2u);
  EXPECT_EQ(hdmx->records[0].pixelSize, 9);
  EXPECT_EQ(hdmx->records[0].widths[2], 7);   // stored
  EXPECT_EQ(hdmx->records[1].widths[2], 9);   // stored
  EXPECT_EQ(hdmx->records[0].widths[3], 5);   // B: (9 x 600 x 64 + 500) / 1000 = 346, (346 + 32) / 64 = 5
  // At 12 pixels B's width is (12 x 600 x 64 + 500) / 1000 = 461, then (461 + 32) / 64 = 7. The
  // largest width at that size is A's stored 9.
  EXPECT_EQ(hdmx->records[1].widths[3], 7);
  EXPECT_EQ(hdmx->records[1].maxWidth, 9);
  ASSERT_NE(g.ttf->GetTable(TT_KIND_LTSH), nullptr);
  EXPECT_EQ(g.ttf->GetGlyph(2)->yPel, 20);
  auto* head = dynamic_cast<headTABLE*>(g.ttf->GetHead());
  EXPECT_EQ(head->flags & 0x10, 0x10);
}

TEST(TrueTypeExportHinting, ExternalCacheMeansNoDeviceTables) {
  auto font = SmallFont();
  font->ttinfo.hdmx_fallback = new uint8_t[1]{12};
  font->ttinfo.hdmx_fallback_count = 1;
  TTF_FILE_RAM stream(4096);
  TT_EXPORTER exporter(&stream);
  // TTE_EXTERNAL_CACHE overrides the fallback sizes: no hdmx sizes and no hdmx table, while head
  // flag 0x10 is still set.
  ASSERT_EQ(exporter.GenerateTrueType(font.get(), nullptr, TTE_EXTERNAL_CACHE, nullptr, nullptr), 0);
  EXPECT_EQ(exporter.hdmxSizeCount, 0);
  TTF ttf;
  TTF_FILE_RAM in(static_cast<const void*>(stream.GetData()), stream.Length());
  ASSERT_EQ(ttf.Read(&in), TT_ERR_NONE);
  EXPECT_EQ(ttf.GetTable(TT_KIND_hdmx), nullptr);
  EXPECT_EQ(dynamic_cast<headTABLE*>(ttf.GetHead())->flags & 0x10, 0x10);
}

TEST(TrueTypeExportHinting, AutohintingCompilesGlyphPrograms) {
  auto font = SmallFont();
  // Two blue zones, -10..0 and 700..710, bracket the bottom and top edges of A and B. The
  // autohinter gets zones that match the outlines.
  font->info.blue_values_num = 4;
  font->hinting_sets.masters[0].blue_values[0] = -10;
  font->hinting_sets.masters[0].blue_values[1] = 0;
  font->hinting_sets.masters[0].blue_values[2] = 700;
  font->hinting_sets.masters[0].blue_values[3] = 710;
  Generated g = Generate(*font, TTE_HINT | TTE_AUTOHINT);
  ASSERT_EQ(g.status, 0);
  // Autohinting must bring font programs, glyph instructions for A, and maxp limits above zero
  // that leave room for its functions and stack.
  EXPECT_NE(g.ttf->GetTable(TT_KIND_fpgm), nullptr);
  EXPECT_NE(g.ttf->GetTable(TT_KIND_prep), nullptr);
  EXPECT_GT(g.ttf->GetGlyph(2)->instructionLength, 0);
  auto* maxp = dynamic_cast<maxpTABLE*>(g.ttf->GetTable(TT_KIND_maxp));
  EXPECT_GT(maxp->maxFunctionDefs, 0);
  EXPECT_GT(maxp->maxStackElements, 0);
}

}  // namespace
