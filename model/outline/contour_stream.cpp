// The outline stream: the compact form in which the native font file, the
// glyph snapshot and the clipboard carry an outline, and the selection and
// flag bitmaps that travel beside it.
//
// Header integers master count, block size and node count; then per node a
// kind byte (low nibble the type code, high nibble header bits 12-15) and,
// for each point and master, dx and dy against the previous point of that
// master, which starts at (0, 0) and runs on through the whole outline.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/base/arena.h"
#include "model/base/bounded_count.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/outline/contour.h"
#include "model/outline/contour_walk.h"

using contour_walk::ForEachNode;

namespace {

// Node type of each type code; codes 2 and 5 are only ever read.
constexpr uint16_t kTypeOfCode[6] = {nMOVE, nLINE, 0x00, nCURVE, nOFF, 0x51};
constexpr int32_t kCodeCount = 6;

int32_t CodeOfType(int32_t type, int32_t pointCount) {
  for (int32_t code = 0; code < kCodeCount; code++)
    if (kTypeOfCode[code] == type) return code;
  // Other types have no code; one of the same point count keeps the
  // stream readable.
  return pointCount == 3 ? 3 : pointCount == 1 ? 5 : 2;
}

bool ValidMasterCount(int32_t m) { return m == 1 || m == 2 || m == 4 || m == 8 || m == 16; }

// The next number of an outline's deltas at p when it takes one or two
// bytes (the stream's number encoding; the caller leaves room for two):
// true and p past it; false, p unmoved, for a longer one.
inline bool ShortNumber(const uint8_t*& p, int32_t& value) {
  const int32_t b0 = p[0];
  if (b0 <= 246) {
    value = b0 < 32 ? b0 : b0 - 139;
    p += 1;
    return true;
  }
  if (b0 == 255) return false;
  const int32_t b1 = p[1];
  value = b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108;
  p += 2;
  return true;
}

}  // namespace

void CONTOUR::Write(BYTESTREAM* stream) const {
  stream->WriteInt(masterCount);
  stream->WriteInt(int32_t(used));
  stream->WriteInt(nodeCount);
  std::vector<SHORTPOINT> previous(size_t(masterCount > 0 ? masterCount : 0));
  ForEachNode(*this, [&](int32_t, const NODE* node) {
    const int32_t code = CodeOfType(node->Type(), node->PointCount());
    stream->WriteByte(code | ((node->header >> 12) << 4));
    for (int32_t j = 0; j < node->PointCount(); j++) {
      for (int32_t m = 0; m < masterCount; m++) {
        const SHORTPOINT p = node->Point(masterCount, j, m);
        stream->WriteInt(int32_t(p.x) - previous[m].x);
        stream->WriteInt(int32_t(p.y) - previous[m].y);
        previous[m] = p;
      }
    }
  });
}

int32_t CONTOUR::Read(BYTESTREAM* stream) {
  if (stream == nullptr) return 0;
  READ_CURSOR cursor(*stream);
  return Read(cursor);
}

int32_t CONTOUR::Read(READ_CURSOR& c) {
  BYTESTREAM* const stream = &c.stream;
  const int32_t start = c.Mark();
  if (stream->IsOverrun()) return c.Fail(kReasonOutlineHeader, start);
  const int32_t masters = stream->ReadInt();
  const int32_t sizeAt = c.Mark();
  const int32_t blockSize = stream->ReadInt();
  const int32_t count = stream->ReadInt();
  if (stream->IsOverrun()) return c.Fail(kReasonOutlineHeader, start);
  if (!ValidMasterCount(masters)) return c.Fail(kReasonOutlineMasters, start);
  if (blockSize < 0 || count < 0) return c.Fail(kReasonOutlineSize, sizeAt);

  // Bound the block by what the stream can still hold before allocating:
  // every node takes its kind byte and at least one byte per coordinate,
  // that is 1 byte of stream for its 2-byte header and 1 byte for every 2
  // bytes of points; and a node takes 2 to 2 + 12 x masters bytes.
  if (int64_t(blockSize) < 2 * int64_t(count) || int64_t(blockSize) > int64_t(count) * (2 + 12 * masters))
    return c.Fail(kReasonOutlineSize, sizeAt);
  if (!c.CheckCount(kReasonOutlineSize, sizeAt, int64_t(count) + (int64_t(blockSize) - 2 * int64_t(count)) / 2, 1))
    return 0;

  uint8_t* block = nullptr;
  if (blockSize > 0) {
    block = static_cast<uint8_t*>(arena::Allocate(size_t(blockSize)));
    if (block == nullptr) return c.Fail(kReasonOutlineSize, sizeAt);
  }
  SHORTPOINT previous[16];
  uint32_t at = 0;
  NODE* last = nullptr;
  bool ok = true;
  // The first fault, recorded once the stream stands where it leaves it.
  uint32_t reason = 0;
  int32_t faultAt = 0;
  int32_t faultNode = -1;
  // The nodes are decoded straight from the stream's bytes, the position
  // held in `next` (the stream stands at `moved` until skip moves it); a
  // node whose numbers might run past the end, or that holds a number longer
  // than two bytes, is read through the stream's own calls instead.
  const uint8_t* const bytes = stream->GetStart();
  const int64_t end = bytes != nullptr ? stream->GetSize() : 0;
  int64_t next = stream->GetLength();
  int64_t moved = next;
  auto skip = [&](int64_t to) {
    if (to > moved) stream->ReadBytes(nullptr, int32_t(to - moved));
    moved = to;
  };
  for (int32_t i = 0; i < count && ok; i++) {
    const int32_t nodeAt = int32_t(next);
    auto fault = [&](uint32_t why) {
      ok = false;
      reason = why;
      faultAt = nodeAt;
      faultNode = i;
    };
    if (next >= end) {
      fault(kReasonOutlineNode);
      skip(next);
      stream->ReadByte();  // at the end: the stream is overrun, as a read there leaves it
      break;
    }
    const uint8_t kind = bytes[next];
    const int32_t code = kind & 0x0f;
    if (code >= kCodeCount) {
      fault(kReasonOutlineNodeKind);
      skip(next + 1);
      break;
    }
    const uint16_t header = uint16_t(((kind & 0xf0) << 8) | kTypeOfCode[code]);
    const int32_t points = header & nPOINTCOUNT;
    const uint32_t size = uint32_t(2 + 4 * points * masters);
    if (uint64_t(at) + size > uint32_t(blockSize)) {
      fault(kReasonOutlineNodeSize);
      skip(next + 1);
      break;
    }
    auto* node = reinterpret_cast<NODE*>(block + at);
    node->header = header;
    SHORTPOINT* const out = node->Points();
    // dx, dy for each point and master, point-major as the node stores them;
    // 16-bit wrap-around. Here each number takes one or two bytes, so the
    // node needs at most 4 bytes a point and master.
    const int32_t values = points * masters;
    bool fast = end - (next + 1) >= 4 * int64_t(values);
    if (fast) {
      SHORTPOINT started[16];
      std::memcpy(started, previous, sizeof started);
      const uint8_t* p = bytes + next + 1;
      SHORTPOINT* o = out;
      for (int32_t j = 0; j < points && fast; j++) {
        for (int32_t m = 0; m < masters; m++) {
          int32_t dx, dy;
          if (!ShortNumber(p, dx) || !ShortNumber(p, dy)) {
            fast = false;
            break;
          }
          SHORTPOINT& point = previous[m];
          point.x = int16_t(uint16_t(uint32_t(uint16_t(point.x)) + uint32_t(dx)));
          point.y = int16_t(uint16_t(uint32_t(uint16_t(point.y)) + uint32_t(dy)));
          *o++ = point;
        }
      }
      if (fast)
        next = p - bytes;
      else  // the stream's calls read the node again from its start
        std::memcpy(previous, started, sizeof started);
    }
    if (!fast) {
      skip(next + 1);
      stream->ReadEachInt(2 * values, [&](int32_t k, int32_t delta) {
        const int32_t m = (k >> 1) & (masters - 1);  // a valid master count is a power of 2
        int16_t& coordinate = (k & 1) ? previous[m].y : previous[m].x;
        coordinate = int16_t(uint16_t(uint32_t(uint16_t(coordinate)) + uint32_t(delta)));
        if (k & 1) out[k >> 1] = previous[m];
      });
      if (stream->IsOverrun()) fault(kReasonOutlineNode);
      next = moved = stream->GetLength();
    }
    last = node;
    at += size;
  }
  skip(next);
  if (ok && at != uint32_t(blockSize)) {
    reason = kReasonOutlineShort;
    faultAt = sizeAt;
  }
  if (reason != 0) {
    arena::Free(block, size_t(blockSize));
    return c.Fail(reason, faultAt, faultNode);
  }

  Clear();
  ownsData = 1;
  data = block;
  capacity = used = uint32_t(blockSize);
  nodeCount = count;
  masterCount = masters;
  lastNode = last;
  ValidateAlignment();
  return 1;
}

void CONTOUR::ValidateAlignment() {
  if (data == nullptr || nodeCount <= 0) return;
  // One walk. Off-curve points before a curve become lines first, as the
  // curve after them is met; the alignment rules follow one node behind, so
  // that they see the final node types and a second pass over the result
  // changes nothing.
  NODE* q = nullptr;                         // the previous node
  NODE* r = reinterpret_cast<NODE*>(data);   // the current contour's move node
  int32_t rIndex = 0;
  // The contour r .. q has ended.
  auto endContour = [&]() {
    if (q == nullptr || q->SamePosition(masterCount, r)) return;
    if (!q->IsType(nCURVE)) q->header &= uint16_t(~nALIGNMENT);
    if (rIndex != nodeCount - 1 && !r->Next(masterCount)->IsType(nCURVE))
      r->header &= uint16_t(~nALIGNMENT);
  };
  // The rules for node i, whose type is final.
  auto align = [&](int32_t i, NODE* node) {
    if (node->IsType(nLINE)) {
      if (q != nullptr && !q->IsType(nCURVE)) q->header &= uint16_t(~nALIGNMENT);
    } else if (node->IsType(nMOVE) && i > 0) {
      endContour();
      r = node;
      rIndex = i;
    }
    q = node;
  };
  NODE* before = nullptr;
  ForEachNode(*this, [&](int32_t i, NODE* node) {
    if (before != nullptr) {
      if (node->IsType(nCURVE) && before->IsType(nOFF)) before->header = nLINE;
      align(i - 1, before);
    }
    before = node;
  });
  align(nodeCount - 1, before);
  endContour();
}

int32_t CONTOUR::WriteSelection(BYTESTREAM* stream) const {
  uint32_t bits = 0;
  bool overrun = false;
  ForEachNode(*this, [&](int32_t i, const NODE* node) {
    if (overrun) return;
    if (node->header & nSELECTED) bits |= 1u << (i % 32);
    if (i % 32 == 31 || i == nodeCount - 1) {
      if (stream->IsOverrun()) {
        overrun = true;
        return;
      }
      stream->WriteInt(int32_t(bits));
      bits = 0;
    }
  });
  return stream->IsOverrun() ? 0 : 1;
}

int32_t CONTOUR::WriteFlagBits(BYTESTREAM* stream) const {
  uint32_t bits = 0;
  bool overrun = false;
  ForEachNode(*this, [&](int32_t i, const NODE* node) {
    if (overrun) return;
    const int32_t shift = 2 * (i % 16);
    if (node->header & nFLAG1) bits |= 1u << shift;
    if (node->header & nFLAG2) bits |= 1u << (shift + 1);
    if (i % 16 == 15 || i == nodeCount - 1) {
      if (stream->IsOverrun()) {
        overrun = true;
        return;
      }
      stream->WriteInt(int32_t(bits));
      bits = 0;
    }
  });
  return stream->IsOverrun() ? 0 : 1;
}

namespace {

// Reads the bitmap's integers, one per group of nodes; false (and nothing
// kept, the fault in the cursor) when the stream runs out first.
bool ReadBitmap(READ_CURSOR& c, int32_t groups, std::vector<uint32_t>* words) {
  const int32_t at = c.Mark();
  if (!c.Check(kReasonNodeBits, at)) return false;
  words->resize(size_t(groups));
  for (int32_t k = 0; k < groups; k++) {
    (*words)[size_t(k)] = uint32_t(c.stream.ReadInt());
    if (!c.Check(kReasonNodeBits, at)) return false;
  }
  return true;
}

}  // namespace

int32_t CONTOUR::ReadSelection(BYTESTREAM* stream) {
  READ_CURSOR cursor(*stream);
  return ReadSelection(cursor);
}

int32_t CONTOUR::ReadSelection(READ_CURSOR& c) {
  std::vector<uint32_t> words;
  if (!ReadBitmap(c, (nodeCount + 31) / 32, &words)) return 0;
  ForEachNode(*this, [&](int32_t i, NODE* node) {
    node->header &= uint16_t(~nSELECTED);
    if (words[size_t(i / 32)] & (1u << (i % 32))) node->header |= nSELECTED;
  });
  return 1;
}

int32_t CONTOUR::ReadFlagBits(BYTESTREAM* stream) {
  READ_CURSOR cursor(*stream);
  return ReadFlagBits(cursor);
}

int32_t CONTOUR::ReadFlagBits(READ_CURSOR& c) {
  std::vector<uint32_t> words;
  if (!ReadBitmap(c, (nodeCount + 15) / 16, &words)) return 0;
  ForEachNode(*this, [&](int32_t i, NODE* node) {
    const uint32_t word = words[size_t(i / 16)];
    const int32_t shift = 2 * (i % 16);
    if (word & (1u << shift)) node->header |= nFLAG1;
    if (word & (1u << (shift + 1))) node->header |= nFLAG2;
  });
  return 1;
}
