// A font with every part the native file carries, for the whole-file
// round trips: design space of two or four masters, names, hinting values,
// TrueType name records, classes, feature text, hinting parameters, font
// guides and mask, and glyphs with outlines of every node kind, hints,
// links, replacement records, guides, anchors, components, the note text,
// marks,
// Unicode values beyond 0xFFFF, kerning, a background image, a mask,
// TrueType data and a hinting program, with an empty slot between glyphs.
#pragma once

#include <cstring>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/layout/ot_data.h"
#include "model/options/hinting_params.h"
#include "model/base/strings.h"

namespace rich_font {

// A node whose every point j of master m is (x + 10 m + 3 j, y + 7 m - 5 j).
inline NODE_BUFFER Node(int32_t masters, uint16_t header, int32_t x, int32_t y) {
  // The low four bits of the header give the point count; e.g. header nCURVE with x 100 and y 0
  // puts point 1 of master 1 at (113, 2) if nCURVE has at least two points.
  NODE_BUFFER b;
  b.node.Set(masters, header, nullptr);
  for (int32_t j = 0; j < (header & 0xf); ++j)
    for (int32_t m = 0; m < masters; ++m)
      b.node.Point(masters, j, m) = SHORTPOINT(x + 10 * m + 3 * j, y + 7 * m - 5 * j);
  return b;
}

// A closed contour of a move, a line, a curve and two quadratic points.
inline void AddShape(CONTOUR& c, int32_t x, int32_t y) {
  const int32_t m = c.masterCount;
  // Each node is built in a temporary buffer and then added to the contour, with the contour's own
  // master count.
  c.AddNode(Node(m, nMOVE, x, y).Node());
  c.AddNode(Node(m, nLINE | nSMOOTH, x + 300, y).Node());
  c.AddNode(Node(m, nCURVE, x + 300, y + 400).Node());
  c.AddNode(Node(m, nOFF, x + 150, y + 500).Node());
  c.AddNode(Node(m, nOFF, x + 20, y + 450).Node());
  c.AddNode(Node(m, nLINE, x, y + 300).Node());
}

// A negative unicode adds none. The seed shifts the outline and advance so each glyph differs;
// e.g. seed 7 gives master 1 an advance of 527.
inline GLYPH* OutlineGlyph(int32_t masters, const char* name, int32_t unicode, int32_t seed) {
  GLYPH* g = new GLYPH(masters);
  g->SetName(name, 0);
  if (unicode >= 0) g->AddUnicode(unicode);
  AddShape(*g, 50 + seed, -10 * seed);
  for (int32_t m = 0; m < masters; ++m) {
    g->advance[m] = SHORTPOINT(500 + 20 * m + seed, 0);
    g->vsb[m] = int16_t(12 + m);
  }
  return g;
}

inline void AddEverything(GLYPH* g, int32_t masters, int32_t right) {
  // Values up to 0xFFFF come back before the larger ones.
  g->AddUnicode(0x61);
  g->AddUnicode(0x1F600);
  g->hints = std::make_unique<GLYPH_HINTS>(masters);
  for (int32_t m = 0; m < masters; ++m) {
    g->hints->horizontalHints->At(0)[m] = SHINT(100 + m, 40 + m);
    g->hints->verticalHints->At(0)[m] = SHINT(60 - m, 80);
  }
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  // Two horizontal links and one vertical link are set, so the two lists differ in length.
  HLINK h[2] = {HLINK(0, 2), HLINK(5, -2)};
  HLINK v[1] = {HLINK(1, 3)};
  g->hints->horizontalLinks->Append(h, 2);
  g->hints->verticalLinks->Append(v, 1);
  const REPLACERECORD records[3] = {{1, 0}, {255, 3}, {2, 0}};
  g->hints->replaceTable.Append(records, 3);
  g->guides = std::make_unique<GLYPH_GUIDES>(masters);
  for (int32_t m = 0; m < masters; ++m) g->guides->horizontalGuides->At(0)[m] = SHINT(250 + m, 0);
  GUIDE_EXTRA* extra = new GUIDE_EXTRA();
  std::strcpy(extra->name, "xheight");
  extra->colour = 0x00ff00;
  g->guides->horizontalExtras.Append(&extra, 1);
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  std::strcpy(anchor.name, "top");
  anchor.x.value = 250;
  anchor.y.value = 700;
  for (int32_t m = 0; m < masters; ++m) anchor.positions[m] = {250 + m, 700 - m};
  g->anchors->anchors.Append(&anchor, 1);
  g->SetNote("glyph note");
  g->customDict = StrDup("(dp0\nS'key'\np1\nI1\ns.");
  g->mark = 245;
  g->status |= 0x40;
  g->rpoint = SHORTPOINT(12, -7);
  // One kerning pair to glyph index `right`, whose value array holds one entry of `masters`
  // values; the 16-slot buffer covers up to 16 masters.
  g->kernPairs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16_t>>(masters);
  int16_t values[16];
  for (int32_t m = 0; m < masters; ++m) values[m] = int16_t(-40 - m);
  g->kernValues->Append(values, 1);
  // A 32 by 3 image with a single pixel changed, so its bytes are not uniform.
  g->image.Create(32, 3);
  g->image.SetPixel(3, 1, 0);
  g->imageRect = SHORTRECT(0, 0, 320, 30);
  g->mask = std::make_unique<CONTOUR>(masters);
  AddShape(*g->mask, 5, 5);
  for (int32_t m = 0; m < masters; ++m) g->maskMetrics[m] = SHORTPOINT(480 + m, 0);
  g->ttData = std::make_unique<GLYPH_TTDATA>();
  g->ttData->advanceWidth = 600;
  g->ttData->leftSideBearing = 40;
  g->ttData->contourCount = 1;
  // One contour ending at point 1 matches the two TrueType points set below.
  g->ttData->endPoints = new uint16_t[1]{1};
  g->ttData->pointCount = 2;
  g->ttData->points = GLYPH_TTDATA::NewPoints(2);
  g->ttData->points[0] = TTpoint{1, 10, 20};
  g->ttData->points[1] = TTpoint{0, 5, 25};
  g->customDataLength = 3;
  g->customData.reset(new uint8_t[3]{1, 2, 3});
}

// masters: 1, 2 or 4.
inline std::unique_ptr<FONT> Make(int32_t masters) {
  // The font starts with one master; each axis added here is followed by setting the master count
  // directly, so 2 masters get one axis and 4 get two.
  auto font = std::make_unique<FONT>(1);
  if (masters >= 2) font->design_space->AddAxis("Weight");
  if (masters >= 4) font->design_space->AddAxis("Width");
  font->design_space->master_count = masters;
  FONT_INFO& info = font->info;
  StrAssign(&info.font_name, "Rich-Regular");
  StrAssign(&info.family_name, "Rich");
  StrAssign(&info.full_name, "Rich Regular");
  StrAssign(&info.copyright, "(c) nobody");
  WEIGHTVECTOR weights(masters);
  info.weight_vector.Copy(&weights);
  // These counts match the values filled in per master below: four blue values, two horizontal
  // stem snaps and one vertical.
  info.blue_values_num = 4;
  info.stem_snap_h_num = 2;
  info.stem_snap_v_num = 1;
  for (int32_t m = 0; m < masters; ++m) {
    PS_HINTING& h = font->hinting_sets.masters[m];
    const int32_t blues[4] = {-15, 0, 500 + m, 515 + m};
    std::memcpy(h.blue_values, blues, sizeof blues);
    h.stem_snap_h[0] = 70 + m;
    h.stem_snap_h[1] = 90 + m;
    h.stem_snap_v[0] = 80 + m;
  }
  font->ttinfo.SetName(3, 1, 0x409, 1, "Rich");
  font->ttinfo.SetName(1, 0, 0, 4, "Rich Regular Mac");
  const char* classes[3] = {"_A: A' Agrave", ".o: o' ograve", "Figures: zero one"};
  for (const char* text : classes) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  font->layout = new OT_DATA();
  const char features[] = "languagesystem DFLT dflt;\r\nfeature kern {\r\n  pos A V -50;\r\n} kern;\r\n";
  // The length leaves out the array's terminating zero.
  ParseFeatureText(font->layout, features, int32_t(sizeof features - 1));
  font->hinting_params = new HINTING_PARAMS();
  font->export_flags = 0x0101;
  font->guides = new GLYPH_GUIDES(masters);
  for (int32_t m = 0; m < masters; ++m) font->guides->verticalGuides->At(0)[m] = SHINT(-20 - m, 3);
  // A null extra entry gives the font guides an empty slot to round-trip.
  GUIDE_EXTRA* none = nullptr;
  font->guides->verticalExtras.Append(&none, 1);
  font->global_mask = new CONTOUR(masters);
  AddShape(*font->global_mask, 0, 0);
  font->default_character = StrDup("space");
  StrAssign(&font->note, "font note");

  // 0 A (everything), 1 V, 2 empty, 3 grave, 4 Agrave (components), 5 o.
  GLYPH* a = OutlineGlyph(masters, "A", 0x41, 0);
  AddEverything(a, masters, 1);
  // Slot 2 stays null, and slot 4 starts as a bare glyph that is made into Agrave below.
  GLYPH* glyphs[6] = {a, OutlineGlyph(masters, "V", 0x56, 7), nullptr,
                      OutlineGlyph(masters, "grave", 0x60, 11), new GLYPH(masters), OutlineGlyph(masters, "o", 0x6F, 3)};
  GLYPH* agrave = glyphs[4];
  agrave->SetName("Agrave", 0);
  agrave->AddUnicode(0xC0);
  agrave->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA base;
  // Components refer to glyphs by slot: 0 is A and 3 is grave; the base keeps its default shift
  // and scale.
  base.glyphIndex = 0;
  agrave->components->Append(&base, 1);
  SEACDATA accent;
  accent.glyphIndex = 3;
  for (int32_t m = 0; m < masters; ++m) {
    accent.shift[m] = SHORTPOINT(120 + m, 200);
    accent.scale[m] = {1.0, 0.75};
  }
  agrave->components->Append(&accent, 1);
  // Agrave has no outline of its own, so its advance is set here.
  for (int32_t m = 0; m < masters; ++m) agrave->advance[m] = SHORTPOINT(600, 0);
  font->glyphs->Append(glyphs, 6);
  return font;
}

}  // namespace rich_font
