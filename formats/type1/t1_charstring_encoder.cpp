// The instance builder of Type 1 charstrings (see t1_charstring_encoder.h).
#include "formats/type1/t1_charstring_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "formats/type1/t1_reader.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/geometry/rect.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"

void T1CHARSTRING::PutNumber(int32_t v) {
  if (v >= -107 && v <= 107) {
    PutByte(v + 139);
  } else if (v >= 108 && v <= 1131) {
    PutByte(((v - 108) >> 8) + 247);
    PutByte((v - 108) & 255);
  } else if (v >= -1131 && v <= -108) {
    PutByte(((-v - 108) >> 8) + 251);
    PutByte((-v - 108) & 255);
  } else {
    const uint32_t u = uint32_t(v);
    PutByte(255);
    PutByte(int32_t(u >> 24));
    PutByte(int32_t(u >> 16));
    PutByte(int32_t(u >> 8));
    PutByte(int32_t(u));
    // Interpreters hold numbers past 32000 only as a quotient.
    if (v < -32000 || v > 32000) {
      PutByte(140);
      PutByte(12);
      PutByte(12);
    }
  }
}

void T1CHARSTRING::PutLenIV(int32_t n) {
  static const char kDigits[] = "123456789";
  for (int32_t i = 0; i < n && i < 9; i++) PutByte(kDigits[i]);
}

std::vector<uint8_t> T1CHARSTRING::Encrypted() const {
  std::vector<uint8_t> out = bytes;
  if (out.empty()) return out;
  uint16_t r = 4330;
  // The cipher is its own inverse's partner: encrypt by running it forward.
  for (uint8_t& b : out) {
    const uint8_t cipher = uint8_t(b ^ (r >> 8));
    r = uint16_t((uint32_t(cipher) + r) * 52845u + 22719u);
    b = cipher;
  }
  return out;
}

namespace {

constexpr int32_t kHsbw = 13, kEndchar = 14, kClosepath = 9, kCallsubr = 10;

struct POINT32 {
  int32_t x, y;
};

// The glyph's one set of coordinates: the glyph itself when it has one
// master, else master 0 or the blend at the weights.
std::unique_ptr<GLYPH> Instance(const GLYPH* glyph, const WEIGHTVECTOR* weights) {
  return std::unique_ptr<GLYPH>(GLYPH::ConstructFromMaster(glyph, weights != nullptr ? -1 : 0, weights));
}

int32_t LeftEdge(const CONTOUR& outline) {
  if (outline.nodeCount == 0) return 0;
  SHORTRECT bounds;
  outline.GetBounds(&bounds, 0);
  return bounds.left;
}

class PATH_WRITER {
 public:
  PATH_WRITER(T1CHARSTRING& out, uint32_t flags, int32_t blueShift) : out(out), flags(flags), blueShift(blueShift) {}

  void Write(const GLYPH& g, int32_t sbx) {
    cur = {sbx, 0};
    const int32_t n = g.nodeCount;
    int32_t contourNodes = 0;
    bool skipping = false;
    for (int32_t i = 0; i < n; i++) {
      const NODE* node = g.GetNode(i);
      const SHORTPOINT p = node->Point(1, 0, 0);
      if (node->IsType(nMOVE)) {
        if (contourNodes >= 2 && !skipping) out.PutByte(kClosepath);
        contourNodes = 1;
        skipping = (flags & kT1SkipMarkedContours) && (node->header & nOPEN);
        if (skipping) continue;
        const int32_t dx = p.x - cur.x, dy = p.y - cur.y;
        if (dx == 0) {
          Op({dy}, 4);
        } else if (dy == 0) {
          Op({dx}, 22);
        } else {
          Op({dx, dy}, 21);
        }
        cur = {p.x, p.y};
        continue;
      }
      contourNodes++;
      if (skipping) continue;
      if (node->IsType(nCURVE)) {
        const NODE* next = i + 1 < n ? g.GetNode(i + 1) : nullptr;
        if ((flags & kT1WriteFlex) && next != nullptr && next->IsType(nCURVE) && Flex(node, next)) {
          i++;
          contourNodes++;
          continue;
        }
        Curve(node);
      } else {
        const int32_t dx = p.x - cur.x, dy = p.y - cur.y;
        if (dx == 0) {
          Op({dy}, 7);
        } else if (dy == 0) {
          Op({dx}, 6);
        } else {
          Op({dx, dy}, 5);
        }
        cur = {p.x, p.y};
      }
    }
    if (contourNodes >= 2 && !skipping) out.PutByte(kClosepath);
  }

 private:
  void Op(std::initializer_list<int32_t> values, int32_t op) {
    for (int32_t v : values) out.PutNumber(v);
    out.PutByte(op);
  }

  void Curve(const NODE* node) {
    const SHORTPOINT e = node->Point(1, 0, 0), c1 = node->Point(1, 1, 0), c2 = node->Point(1, 2, 0);
    if (c1.x == cur.x && c2.y == e.y) {
      Op({c1.y - cur.y, c2.x - c1.x, c2.y - c1.y, e.x - c2.x}, 30);
    } else if (c1.y == cur.y && c2.x == e.x) {
      Op({c1.x - cur.x, c2.x - c1.x, c2.y - c1.y, e.y - c2.y}, 31);
    } else {
      Op({c1.x - cur.x, c1.y - cur.y, c2.x - c1.x, c2.y - c1.y, e.x - c2.x, e.y - c2.y}, 8);
    }
    cur = {e.x, e.y};
  }

  // Two curves that bend less than the blue shift away from the line
  // through their ends, as flex: the reference point and six points, each
  // a move followed by Subr 2, then Subr 0 with the end point.
  bool Flex(const NODE* first, const NODE* second) {
    const POINT32 s = cur;
    const SHORTPOINT c1 = first->Point(1, 1, 0), c2 = first->Point(1, 2, 0), j = first->Point(1, 0, 0);
    const SHORTPOINT c3 = second->Point(1, 1, 0), c4 = second->Point(1, 2, 0), e = second->Point(1, 0, 0);
    POINT32 reference;
    if (s.y == e.y && c2.y == j.y && c3.y == j.y && std::abs(j.y - s.y) < blueShift) {
      reference = {j.x, s.y};
    } else if (s.x == e.x && c2.x == j.x && c3.x == j.x && std::abs(j.x - s.x) < blueShift) {
      reference = {s.x, j.y};
    } else {
      return false;
    }
    Op({1}, kCallsubr);
    const POINT32 points[7] = {reference, {c1.x, c1.y}, {c2.x, c2.y}, {j.x, j.y}, {c3.x, c3.y}, {c4.x, c4.y},
                               {e.x, e.y}};
    for (const POINT32& p : points) {
      Op({p.x - cur.x, p.y - cur.y}, 21);
      Op({2}, kCallsubr);
      cur = p;
    }
    Op({50, e.x, e.y, 0}, kCallsubr);
    return true;
  }

  T1CHARSTRING& out;
  uint32_t flags;
  int32_t blueShift;
  POINT32 cur{0, 0};
};

}  // namespace

bool BuildInstanceCharString(const FONT* font, const GLYPH* glyph, const WEIGHTVECTOR* weights, uint32_t flags,
                             int32_t blueShift, const ENCODING& standard, T1CHARSTRING& out) {
  out.Reset();
  out.PutLenIV(4);
  if (glyph == nullptr) return false;
  const std::unique_ptr<GLYPH> g = Instance(glyph, weights);
  const int32_t width = g->advance[0].x;
  if (g->nodeCount > 0) {
    const int32_t sbx = LeftEdge(*g);
    out.PutNumber(sbx);
    out.PutNumber(width);
    out.PutByte(kHsbw);
    PATH_WRITER(out, flags, blueShift).Write(*g, sbx);
    out.PutByte(kEndchar);
    return out.Bytes().size() <= T1CHARSTRING::kMaxBytes;
  }
  // A composite: its left edge is that of its placed parts.
  const int32_t parts = g->components ? g->components->count : 0;
  std::unique_ptr<GLYPH> partGlyphs[2];
  int32_t sbx = 0;
  bool first = true;
  for (int32_t c = 0; c < parts && c < 2; c++) {
    const SEACDATA& part = g->components->data[c];
    partGlyphs[c] = Instance(font->GetGlyph(part.glyphIndex), weights);
    if (partGlyphs[c]->nodeCount == 0) continue;
    const int32_t left = LeftEdge(*partGlyphs[c]) + part.shift[0].x;
    sbx = first ? left : std::min(sbx, left);
    first = false;
  }
  out.PutNumber(sbx);
  out.PutNumber(width);
  out.PutByte(kHsbw);
  int32_t baseCode = -1, accentCode = -1;
  if (parts == 2) {
    const GLYPH* base = font->GetGlyph(g->components->data[0].glyphIndex);
    const GLYPH* accent = font->GetGlyph(g->components->data[1].glyphIndex);
    if (base != nullptr && accent != nullptr) {
      standard.FindName(base->name, &baseCode);
      standard.FindName(accent->name, &accentCode);
    }
  }
  if (baseCode >= 0 && accentCode >= 0 && baseCode < 256 && accentCode < 256) {
    const SEACDATA& accent = g->components->data[1];
    const int32_t asb = LeftEdge(*partGlyphs[1]);
    out.PutNumber(asb);
    out.PutNumber(accent.shift[0].x + asb - sbx);
    out.PutNumber(accent.shift[0].y);
    out.PutNumber(baseCode);
    out.PutNumber(accentCode);
    out.PutByte(12);
    out.PutByte(6);
  } else {
    out.PutByte(kEndchar);
  }
  return out.Bytes().size() <= T1CHARSTRING::kMaxBytes;
}
