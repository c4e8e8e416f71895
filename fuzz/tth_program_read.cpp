// Reads arbitrary bytes as a glyph's stored visual hinting program into the
// full interpreter, runs it over a small glyph, checks, merges and sorts it,
// and writes it back: what is written must read back as the same commands.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tth_interpreter.h"
#include "model/outline/node.h"

namespace {

std::vector<std::vector<int32_t>> Rows(const TTH_BASIC_INTERPRETER& p) {
  std::vector<std::vector<int32_t>> rows;
  for (const auto& c : p.commands) {
    std::vector<int32_t> row = {c->code};
    row.insert(row.end(), c->params, c->params + c->paramCount);
    rows.push_back(row);
  }
  return rows;
}

void AddNode(GLYPH& g, uint16_t type, int16_t x, int16_t y) {
  NODE_BUFFER b;
  b.node.header = type;
  b.points[0] = SHORTPOINT(x, y);
  g.AddNode(b.Node());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static FONT* font = [] {
    FONT* f = new FONT(0);
    f->info.upm = 1000;
    TT_ZONE z{};
    z.position = 0;
    z.width = 15;
    f->ttinfo.bottom_zones.Append(&z, 1);
    z.position = 700;
    f->ttinfo.top_zones.Append(&z, 1);
    TT_STEM s{};
    s.Init(80, 1000);
    f->ttinfo.vstem_data.Append(&s, 1);
    f->ttinfo.hstem_data.Append(&s, 1);
    return f;
  }();
  GLYPH glyph(1);
  glyph.advance[0].x = 500;
  AddNode(glyph, nMOVE, 10, 0);
  AddNode(glyph, nLINE, 90, 0);
  AddNode(glyph, nOFF, 90, 700);
  AddNode(glyph, nLINE, 10, 700);
  AddNode(glyph, nMOVE, 200, 300);
  AddNode(glyph, nLINE, 300, 310);
  TTH_INTERPRETER in(&glyph, font);
  in.ReadProgram(data, int32_t(size), 0);
  for (auto& c : in.commands) c->CheckParameters(in);
  in.RunProgram(12, 1);
  in.RunProgram(37, 0);
  in.TestProgram();
  in.MergeDeltas();
  in.SortProgram();
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block(in.WriteProgram(length));
  TTH_INTERPRETER back(&glyph, font);
  back.ReadProgram(block.get(), length, 0);
  // Parameters written as numbers below 32 would be taken for codes; the
  // stored form writes every number at 32 or above, so the rows agree.
  if (Rows(back) != Rows(in)) __builtin_trap();
  return 0;
}
