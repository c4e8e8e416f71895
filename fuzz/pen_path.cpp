// PEN_PATH on outlines from bytes: the pen's half-width, roundness and
// angle, the envelope flags, smoothing and a width profile of up to five
// entries from bytes, then the path flattened, smoothed, given its widths,
// enveloped (loops cut on both sides) and fitted into an outline. Every run
// ends, writes a sound contour, and cutting loops answers a last index that
// matches what is left of the envelope. Expand Stroke with the pen runs on
// the same outline.
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/outline_bytes.h"
#include "outline/stroke/pen_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FUZZ_BYTES in{bytes, size};
  const double halfWidth = in.Byte();
  const double roundness = in.Byte() / 100.0;
  const double angle = int8_t(in.Byte()) * 3;
  const int32_t flags = in.Byte();
  const int32_t widths = in.Byte() % 6;
  double table[5];
  for (int32_t i = 0; i < widths; i++) table[i] = in.Byte() / 64.0;
  CONTOUR c(1);
  FuzzOutline(in, c, 120);

  PEN_SHAPE pen(halfWidth, roundness, angle);
  FuzzCheck(int32_t(pen.vertices.size()) == PEN_SHAPE::kVertices);
  PEN_PATH path(&c);
  if (flags & 0x40) path.Smooth();
  path.SetWidths(table, widths);
  const int32_t penFlags = flags & (PEN_FLAT_START | PEN_FLAT_END | PEN_FIT_CURVES | PEN_CUT_JOINS | PEN_CLOSED);

  PEN_PATH envelope;
  path.Envelope(pen, envelope, penFlags);
  std::vector<PEN_POINT> e = envelope.points;
  const int32_t last = int32_t(e.size()) - 1;
  const int32_t newLast = PEN_PATH::RemoveLoops(e, 0, last, (flags >> 7) & 1);
  FuzzCheck(newLast == int32_t(e.size()) - 1);

  CONTOUR out(1 + ((flags >> 5) & 1));
  path.BuildOutline(&out, pen, penFlags);
  FuzzCheck(out.error == 0);
  FUZZ_SEGMENT_COUNTER count;
  FuzzCheck(out.nodeCount == 0 || out.Iterate(&count, out.masterCount - 1, 0, 0) == 1);

  // The same outline through Expand Stroke with the pen, each contour
  // closed or open as its move node says; a body of -1 counts as 0.
  PAINT_BRUSH_SETTINGS s;
  s.body = widths - 1;
  s.cap = flags & 3;
  s.join = (flags & PEN_CUT_JOINS) ? 0 : 1;
  s.width = int32_t(halfWidth) * 2;
  s.roundness = int32_t(roundness * 1000);
  s.nibX = angle;
  s.nibY = halfWidth - 100;
  const std::unique_ptr<CONTOUR> expanded = ExpandStrokePen(c, 0, &s, 1);
  FuzzCheck(expanded != nullptr && expanded->error == 0 && expanded->masterCount == 1);
  FuzzCheck(expanded->nodeCount == 0 || expanded->Iterate(&count, 0, 0, 0) == 1);
  return 0;
}
