// Small fonts and glyphs for the hinting engine's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/outline/node.h"

namespace hinting_test {

inline void AddZone(EXARRAY<TT_ZONE>& list, int32_t position, int32_t width) {
  TT_ZONE z{};
  z.position = int16_t(position);
  z.width = int16_t(width);
  list.Append(&z, 1);
}

inline void AddStem(EXARRAY<TT_STEM>& list, int32_t width, std::initializer_list<int32_t> ppms = {}) {
  TT_STEM s{};
  s.Clear();
  s.width = uint16_t(width);
  int16_t* sizes[] = {&s.ppm2, &s.ppm3, &s.ppm4, &s.ppm5};
  size_t i = 0;
  for (int32_t p : ppms) *sizes[i++] = int16_t(p);
  list.Append(&s, 1);
}

// A one-master node.
inline void AddNode(GLYPH& g, uint16_t type, int32_t x, int32_t y) {
  NODE_BUFFER b;
  b.node.header = type;
  for (int32_t j = 0; j < (type & 0xf); j++) b.points[j] = SHORTPOINT(int16_t(x), int16_t(y));
  g.AddNode(b.Node());
}

// A closed polygon contour through the given points.
inline void AddContour(GLYPH& g, std::initializer_list<std::pair<int32_t, int32_t>> points) {
  bool first = true;
  for (const auto& p : points) {
    AddNode(g, first ? nMOVE : nLINE, p.first, p.second);
    first = false;
  }
}

// A font of upm units with no zones or stems yet.
inline std::unique_ptr<FONT> MakeFont(int32_t upm) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = uint16_t(upm);
  return font;
}

// An interpreter without glyph over hand-made points (26.6) at a size:
// each point a one-point contour unless contours says otherwise.
inline void SetPoints(TTH_INTERPRETER& in, std::initializer_list<std::pair<int32_t, int32_t>> points,
                      int32_t ppm = 12) {
  in.outline.clear();
  for (const auto& p : points) {
    TTH_POINT t;
    t.x = p.first;
    t.y = p.second;
    t.mode = TTH_ON_CURVE | TTH_CONTOUR_START;
    in.outline.push_back(t);
  }
  in.base_outline = in.outline;
  in.ppm = ppm;
}

template <typename C>
C* Add(TTH_INTERPRETER& in, std::unique_ptr<C> c) {
  C* raw = c.get();
  in.commands.push_back(std::move(c));
  return raw;
}

inline TTH_COMMAND* AddCode(TTH_INTERPRETER& in, int32_t code, std::initializer_list<int32_t> params) {
  std::unique_ptr<TTH_COMMAND> c = in.NewCommand(code);
  int32_t i = 0;
  for (int32_t p : params) c->params[i++] = p;
  TTH_COMMAND* raw = c.get();
  in.commands.push_back(std::move(c));
  return raw;
}

// The program as (code, parameters) rows.
inline std::vector<std::vector<int32_t>> Rows(const TTH_BASIC_INTERPRETER& program) {
  std::vector<std::vector<int32_t>> rows;
  for (const auto& c : program.commands) {
    std::vector<int32_t> row = {c->code};
    row.insert(row.end(), c->params, c->params + c->paramCount);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace hinting_test
