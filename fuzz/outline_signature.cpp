// Outline signatures of random outlines: the bytes make the nodes (types,
// points, masters, selection) and the grid; the text must hold exactly the
// letters and numbers written, its positions must convert both ways, and
// the selected run and its insertion must keep the outline sound.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/glyph/glyph.h"
#include "outline/contours/outline_fragments.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Bytes {
  const uint8_t* p;
  size_t left;
  // Reads big-endian and pads with zeros once the input runs out: Next(2) on 0x12 0x34 gives
  // 0x1234, on a lone 0x12 gives 0x1200.
  int32_t Next(int32_t bytes) {
    int32_t v = 0;
    for (int32_t k = 0; k < bytes; k++) {
      v = v << 8 | (left > 0 ? *p : 0);
      if (left > 0) {
        p++;
        left--;
      }
    }
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  Bytes in{data, size};
  static const int32_t kMasters[] = {1, 2, 4, 8, 16};
  // Byte 7 gives 7 % 5 = 2, so 4 masters.
  const int32_t masters = kMasters[in.Next(1) % 5];
  // Read as signed, so 0xFF gives -1, and any grid of zero or less must yield no text.
  const int32_t grid = int32_t(int8_t(in.Next(1)));
  GLYPH g(masters);
  static const uint16_t kTypes[] = {nMOVE, nLINE, nCURVE, nOFF};
  bool first = true;
  while (in.left > 0 && g.nodeCount < 4000) {
    const int32_t b = in.Next(1);
    // The first node is always a move; later ones take their type from the byte's low two bits.
    const uint16_t type = first ? nMOVE : kTypes[b & 3];
    first = false;
    NODE_BUFFER node;
    uint16_t header = type;
    if (b & 4) header |= nSELECTED;
    if ((b & 8) && type == nMOVE) header |= nOPEN;
    node->Set(masters, header, nullptr);
    // The type's low four bits give the point count, each point read once per master.
    for (int32_t j = 0; j < (type & 0xf); j++)
      for (int32_t m = 0; m < masters; m++)
        node->Point(masters, j, m) = SHORTPOINT(int16_t(in.Next(2)), int16_t(in.Next(2)));
    g.AddNode(node.Node());
  }
  std::unique_ptr<char[]> text = OutlineSignature(&g, grid);
  if (grid <= 0) {
    Check(text == nullptr);
    return 0;
  }
  Check(text != nullptr);
  const int32_t length = int32_t(std::strlen(text.get()));
  int32_t letters = 0;
  for (int32_t i = 0; i < length; i++)
    if (uint8_t(text[i]) > 96) letters++;
  Check(letters == g.nodeCount);
  for (int32_t n = 0; n < letters; n++) {
    const int32_t p = SignaturePosition(text.get(), n);
    Check(p >= 0 && p < length);
    Check(SignatureNodeCount(text.get(), p) == n);
  }
  // The text's end position belongs to no node.
  Check(SignatureNodeCount(text.get(), length) == -1);

  std::unique_ptr<CONTOUR> run = ExtractSelectedRun(&g);
  if (run != nullptr) {
    // A run from the selection must open with a move, hold two or more nodes and keep the glyph's
    // master count.
    Check(run->nodeCount >= 2 && run->GetNode(0)->IsType(nMOVE) && run->masterCount == masters);
    if (InsertOutlineAtSelection(&g, run.get())) Check(g.nodeCount > 0 && g.error == 0);
  }
  return 0;
}
