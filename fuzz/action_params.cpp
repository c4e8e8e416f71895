// Hands arbitrary text to ParseParams of the action whose type id is the
// first byte (modulo 41); the action must then write a text it reads back
// to the same text, describe itself, and apply to a small two-master glyph
// without fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "actions/core/action_base.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"

namespace {

void AddSquare(GLYPH& g, int16_t x, int16_t y, int16_t s) {
  const uint16_t kinds[4] = {nMOVE, nLINE, nLINE, nLINE};
  const int16_t xs[4] = {x, int16_t(x + s), int16_t(x + s), x};
  const int16_t ys[4] = {y, y, int16_t(y + s), int16_t(y + s)};
  for (int i = 0; i < 4; ++i) {
    NODE_BUFFER b;
    const SHORTPOINT points[2] = {SHORTPOINT(xs[i], ys[i]), SHORTPOINT(int16_t(xs[i] + 7), ys[i])};
    b->Set(2, kinds[i], points);
    g.AddNode(b.Node());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const int32_t id = data[0] % kActionTypeCount;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto action = CreateAction(id, nullptr);
  if (action == nullptr || action->type != id) std::abort();
  action->ParseParams(text.c_str());
  const std::string written = action->FormatParams();
  auto again = CreateAction(id, nullptr);
  again->ParseParams(written.c_str());
  if (again->FormatParams() != written) std::abort();
  std::string line;
  action->Describe(line);

  GLYPH glyph(2);
  AddSquare(glyph, -300, 100, 500);
  glyph.advance[0] = SHORTPOINT(600, 0);
  glyph.advance[1] = SHORTPOINT(620, 0);
  action->Apply(&glyph, nullptr, -1);
  action->Apply(&glyph, nullptr, 1);
  return 0;
}
