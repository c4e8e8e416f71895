// The autohinting helper's answers: the bytes are what the helper wrote
// after its greeting, one record with its length. The record's fields are
// read as hinted bez texts, one per master of a two-master glyph, and put
// on the glyph as the bridge does.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "formats/type1/t1_autohint.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

std::unique_ptr<GLYPH> MakeGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  const int32_t points[][2] = {{100, 0}, {180, 0}, {180, 700}, {100, 700}};
  for (int32_t i = 0; i < 4; i++) {
    NODE_BUFFER b;
    b->Set(2, i == 0 ? nMOVE : nLINE, nullptr);
    for (int32_t m = 0; m < 2; m++) b->Point(2, 0, m) = SHORTPOINT(points[i][0] + 20 * m * (i == 1 || i == 2), points[i][1]);
    g->AddNode(b.Node());
  }
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 4 || size > 65536) return 0;
  uint32_t length = 0;
  READ_ERROR error;
  if (!ParseBridgeRecordLength(bytes, length, &error)) return 0;
  const size_t body = std::min<size_t>(length, size - 4);
  BRIDGE_RECORD record;
  if (!ParseBridgeRecord(std::span<const uint8_t>(bytes + 4, body), record, &error)) return 0;
  auto glyph = MakeGlyph();
  std::vector<BEZ_ELEMENT> sent;
  GlyphToBez(glyph.get(), 0, &sent);
  std::vector<BEZ_ANSWER> answers(2);
  for (size_t m = 0; m < record.fields.size() && m < 2; m++)
    if (!ParseHintedBez(record.fields[m], int32_t(m), answers[m], &error)) return 0;
  ApplyBezAnswers(glyph.get(), answers, sent, 0, (bytes[size - 1] & 1) != 0, (bytes[size - 1] & 2) != 0, &error);
  return 0;
}
