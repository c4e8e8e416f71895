// Glyph generation from arbitrary recipes against a small font of boxes,
// anchors and kerning: every recipe gives a glyph or none, component shifts
// stay what 16 bits hold and a reported problem lies inside the entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"

namespace {

// Builds a closed rectangle of one move and three lines, placed the same in every master, with the
// advance set on x only; corners run (l,b), (r,b), (r,t), (l,t), so "A" traces (0,0), (600,0),
// (600,700), (0,700).
void AddBox(FONT& font, const char* name, int32_t l, int32_t b, int32_t r, int32_t t, int32_t width) {
  GLYPH* g = new GLYPH(font.design_space->master_count);
  g->SetName(name, 0);
  for (int32_t corner = 0; corner < 4; corner++) {
    NODE_BUFFER n;
    n->Set(g->masterCount, corner == 0 ? nMOVE : nLINE, nullptr);
    const int32_t x = corner == 0 || corner == 3 ? l : r;
    const int32_t y = corner < 2 ? b : t;
    for (int32_t m = 0; m < g->masterCount; m++) n->Point(g->masterCount, 0, m) = SHORTPOINT(x, y);
    g->AddNode(n.Node());
  }
  for (int32_t m = 0; m < g->masterCount; m++) g->advance[m] = SHORTPOINT(width, 0);
  font.glyphs->Append(&g, 1);
}

// The anchor list is created on first use; the name is copied with at most kNameChars bytes, and
// every position in the anchor gets the same point.
void AddAnchor(GLYPH* g, const char* name, int32_t x, int32_t y) {
  if (g->anchors == nullptr) g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR a;
  std::strncpy(a.name, name, OTANCHOR::kNameChars);
  for (auto& p : a.positions) p = {x, y};
  g->anchors->anchors.Append(&a, 1);
}

FONT* MakeFont() {
  FONT* font = new FONT(0);
  font->design_space->AddAxis("Weight");
  font->info.upm = 2048;
  AddBox(*font, "A", 0, 0, 600, 700, 600);
  AddBox(*font, "grave", 50, 550, 150, 650, 200);
  AddBox(*font, "cedilla", 40, -200, 160, 0, 200);
  // The width of 30000 on "f", the "_top" anchor at (30000, -30000) on "grave" and the kerning of
  // -32000 sit near the edge of signed 16 bits, so the shifts a recipe makes from them test that
  // bound.
  AddBox(*font, "f", 0, 0, 280, 700, 30000);
  AddBox(*font, "a.b", 0, 0, 10, 10, 10);
  AddAnchor(font->GetGlyph(0), "top", 300, 720);
  AddAnchor(font->GetGlyph(1), "_top", 30000, -30000);
  font->GetGlyph(3)->SetKerningPair(3, -32000, 0, 1, nullptr);
  // A composite, so that parts with components are read too.
  GLYPH* c = new GLYPH(font->design_space->master_count);
  c->SetName("comp", 0);
  // The composite takes glyphs 0 and 1 ("A" and "grave") as its parts.
  c->AddComponent(nullptr, 0, font->glyphs, nullptr, 0);
  c->AddComponent(nullptr, 1, font->glyphs, nullptr, 0);
  font->glyphs->Append(&c, 1);
  // Called after all the appends, so that name lookups see every glyph.
  font->InvalidateNameIndex();
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  // Built once on the first input and reused for every later one.
  static FONT* font = MakeFont();
  // The first byte is the control: bits 0-1 are the flags, bit 2 is right-to-left and bit 3 asks
  // for the "_top" anchor; for 0x0D that gives flags 1, right-to-left and "_top".
  const int32_t flags = data[0] & 3;
  const int32_t rightToLeft = (data[0] >> 2) & 1;
  std::string recipe(reinterpret_cast<const char*>(data + 1), size - 1);
  // Cuts the recipe at its first NUL, so its size matches the C string that GenerateGlyph reads
  // and bounds the check on the problem position.
  recipe = recipe.c_str();
  RECIPE_PROBLEM problem;
  std::unique_ptr<GLYPH> g(font->GenerateGlyph(recipe.c_str(), nullptr, rightToLeft, flags,
                                               (data[0] & 8) ? "_top" : nullptr, &problem));
  // A reported problem must point at a byte of the recipe, so an empty recipe can report none.
  if (problem.reason != 0 && (problem.at < 0 || size_t(problem.at) >= recipe.size())) std::abort();
  if (g != nullptr && g->components != nullptr)
    for (int32_t c = 0; c < g->components->count; c++) {
      const SEACDATA& s = g->components->data[c];
      if (s.glyphIndex < 0 || s.glyphIndex >= font->GlyphCount()) std::abort();
      // The test is written negated, so a NaN scale also aborts.
      if (!(s.scale[0].x >= 0.0 && s.scale[0].x <= kRecipeMaxScalePercent / 100.0)) std::abort();
    }
  // Builds the problem text only once the position has passed the check above.
  if (problem.reason != 0) (void)RecipeProblemText(recipe.c_str(), problem);
  return 0;
}
