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
#include "model/glyph/hints.h"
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
  // Most charstrings fit here: the buffer grows once, not byte by byte.
  if (bytes.capacity() < 256) bytes.reserve(256);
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

void CollectStems(const GLYPH& glyph, std::vector<T1_STEM>& horizontal, std::vector<T1_STEM>& vertical) {
  horizontal.clear();
  vertical.clear();
  const GLYPH_HINTS* hints = glyph.hints.get();
  if (hints == nullptr) return;
  for (int32_t direction = 1; direction <= 2; direction++) {
    std::vector<T1_STEM>& out = direction == 1 ? horizontal : vertical;
    auto add = [&](SHINT hint) {
      T1_STEM stem{hint.position, hint.width};
      const bool ghost = direction == 1 && (stem.width == -20 || stem.width == -21);
      if (stem.width < 0 && !ghost) {
        stem.position += stem.width;
        stem.width = -stem.width;
      }
      out.push_back(stem);
    };
    if (const EXARRAY<SHINT>* list = hints->Hints(direction))
      for (int32_t i = 0; i < list->count; i++) add(list->data[int64_t(i) * hints->masters]);
    if (const EXARRAY<HLINK>* links = hints->Links(direction))
      for (int32_t i = 0; i < links->count; i++) {
        SHINT value[16];
        if (links->data[i].ToHints(&glyph, value, direction)) add(value[0]);
        else add(SHINT(0, direction == 1 ? -21 : 0));  // keeps the numbering of the records
      }
  }
}

namespace {

// Three stems that stand evenly: sorted by position, equal outer widths
// (their magnitudes for horizontal stems) and the middle centre halfway
// between the outer ones. The sorted stems go to sorted.
bool EvenThree(const std::vector<T1_STEM>& stems, bool horizontal, T1_STEM sorted[3]) {
  if (stems.size() != 3) return false;
  std::copy(stems.begin(), stems.end(), sorted);
  std::sort(sorted, sorted + 3, [](const T1_STEM& a, const T1_STEM& b) { return a.position < b.position; });
  const bool outer = horizontal ? std::abs(sorted[0].width) == std::abs(sorted[2].width)
                                : sorted[0].width == sorted[2].width;
  // Centres doubled, so that halves compare exactly.
  const int64_t c0 = 2 * int64_t(sorted[0].position) + sorted[0].width;
  const int64_t c1 = 2 * int64_t(sorted[1].position) + sorted[1].width;
  const int64_t c2 = 2 * int64_t(sorted[2].position) + sorted[2].width;
  return outer && 2 * c1 == c0 + c2;
}

}  // namespace

void PutStemSet(T1CHARSTRING& out, const std::vector<T1_STEM>& horizontal, const std::vector<T1_STEM>& vertical,
                int32_t sbx, bool allowHstem3, bool allowVstem3) {
  T1_STEM h3[3], v3[3];
  const bool useH3 = allowHstem3 && EvenThree(horizontal, true, h3);
  const bool useV3 = allowVstem3 && EvenThree(vertical, false, v3);
  auto putHorizontal = [&] {
    if (useH3) {
      for (const T1_STEM& s : h3) {
        out.PutNumber(s.position);
        out.PutNumber(s.width);
      }
      out.PutByte(12);
      out.PutByte(2);
      return;
    }
    for (const T1_STEM& s : horizontal) {
      out.PutNumber(s.position);
      out.PutNumber(s.width);
      out.PutByte(1);
    }
  };
  auto putVertical = [&] {
    if (useV3) {
      for (const T1_STEM& s : v3) {
        out.PutNumber(s.position - sbx);
        out.PutNumber(s.width);
      }
      out.PutByte(12);
      out.PutByte(1);
      return;
    }
    for (const T1_STEM& s : vertical) {
      out.PutNumber(s.position - sbx);
      out.PutNumber(s.width);
      out.PutByte(3);
    }
  };
  if (useV3 && !useH3) {
    putVertical();
    putHorizontal();
  } else {
    putHorizontal();
    putVertical();
  }
}

namespace {

constexpr int32_t kHsbw = 13, kEndchar = 14, kClosepath = 9, kCallsubr = 10;

struct POINT32 {
  int32_t x, y;
};

// The glyph's one set of coordinates: master 0 or the blend at the
// weights, as a copy.
std::unique_ptr<GLYPH> Instance(const GLYPH* glyph, const WEIGHTVECTOR* weights) {
  return std::unique_ptr<GLYPH>(GLYPH::ConstructFromMaster(glyph, weights != nullptr ? -1 : 0, weights));
}

// The glyph itself when it already is its one set of coordinates (one
// master, no blend asked for), else a copy made in held.
const GLYPH* InstanceOrSelf(const GLYPH* glyph, const WEIGHTVECTOR* weights, std::unique_ptr<GLYPH>& held) {
  if (glyph->masterCount == 1 && (weights == nullptr || weights->count <= 1)) return glyph;
  held = Instance(glyph, weights);
  return held.get();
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

  // The replacement points of the glyph and the Subr numbers of their sets.
  void SetReplacement(const EXARRAY<REPLACERECORD>* table, const std::vector<int32_t>* numbers) {
    replaceTable = table;
    subrNumbers = numbers;
  }

  void Write(const GLYPH& g, int32_t sbx) {
    cur = {sbx, 0};
    const int32_t n = g.nodeCount;
    int32_t contourNodes = 0;
    bool skipping = false;
    // The nodes in order, walked through the block without its index.
    const NODE* node = n > 0 ? reinterpret_cast<const NODE*>(g.data) : nullptr;
    for (int32_t i = 0; i < n; i++, node = i < n ? node->Next(g.masterCount) : nullptr) {
      const SHORTPOINT p = node->Point(1, 0, 0);
      if (node->IsType(nMOVE)) {
        if (contourNodes >= 2 && !skipping) {
          Replace(-(i - 1));
          out.PutByte(kClosepath);
        }
        contourNodes = 1;
        skipping = (flags & kT1SkipMarkedContours) && (node->header & nOPEN);
        if (skipping) continue;
        Replace(i);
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
      Replace(i);
      if (node->IsType(nCURVE)) {
        const NODE* next = i + 1 < n ? node->Next(g.masterCount) : nullptr;
        // A replacement point at the joint keeps the two curves apart.
        if ((flags & kT1WriteFlex) && next != nullptr && next->IsType(nCURVE) && !HasPoint(i + 1) &&
            Flex(node, next)) {
          i++;
          node = next;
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
    // The last contour closes by the same rule as the others. A point past
    // the last node (as a reader leaves a replacement just before the
    // final closepath) is met there too.
    if (contourNodes >= 2 && !skipping) {
      Replace(-(n - 1));
      Replace(n);
      out.PutByte(kClosepath);
    }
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

  bool HasPoint(int32_t key) const {
    for (int32_t r = 0; replaceTable != nullptr && r < replaceTable->count; r++)
      if (replaceTable->data[r].kind == REPLACERECORD::kGroupEnd && replaceTable->data[r].index == key) return true;
    return false;
  }

  // The replacement points at key: the next Subrs of the glyph's list
  // through Subr 4.
  void Replace(int32_t key) {
    if (subrNumbers == nullptr) return;
    // Each point at the key calls its set, so that two points in a row (a
    // reader leaves them) keep their later set in force.
    for (int32_t r = 0; replaceTable != nullptr && r < replaceTable->count; r++) {
      if (replaceTable->data[r].kind != REPLACERECORD::kGroupEnd || replaceTable->data[r].index != key) continue;
      if (used >= subrNumbers->size()) return;
      const int32_t number = (*subrNumbers)[used++];
      if (number >= 0) Op({number, 4}, kCallsubr);
    }
  }

  T1CHARSTRING& out;
  uint32_t flags;
  int32_t blueShift;
  POINT32 cur{0, 0};
  const EXARRAY<REPLACERECORD>* replaceTable = nullptr;
  const std::vector<int32_t>* subrNumbers = nullptr;
  size_t used = 0;
};

// The glyph's hint sets: the first into prologue, each later one appended
// to subrs as a Subr whose number goes to numbers. A table without a
// replacement point counts as none: every stem goes into the prologue.
void BuildHintPlan(const GLYPH& g, uint32_t status, int32_t sbx, bool dropTable, T1CHARSTRING& prologue,
                   T1_HINT_SUBRS& subrs, std::vector<int32_t>& numbers) {
  std::vector<T1_STEM> horizontal, vertical;
  CollectStems(g, horizontal, vertical);
  const bool h3 = (status & kT1AllowHstem3) && horizontal.size() == 3;
  const bool v3 = (status & kT1AllowVstem3) && vertical.size() == 3;
  const EXARRAY<REPLACERECORD>* table = g.hints && !dropTable ? &g.hints->replaceTable : nullptr;
  bool hasPoint = false;
  for (int32_t r = 0; table != nullptr && r < table->count && !hasPoint; r++)
    hasPoint = table->data[r].kind == REPLACERECORD::kGroupEnd;
  if (!hasPoint) {
    PutStemSet(prologue, horizontal, vertical, sbx, h3, v3);
    return;
  }
  std::vector<T1_STEM> setH, setV;
  bool first = true;
  auto finish = [&] {
    if (first) {
      PutStemSet(prologue, setH, setV, sbx, h3, v3);
    } else {
      T1CHARSTRING subr;
      subr.PutLenIV(4);
      PutStemSet(subr, setH, setV, sbx, h3, v3);
      subr.PutByte(11);
      numbers.push_back(subrs.firstNumber + int32_t(subrs.subrs.size()));
      subrs.subrs.push_back(subr.Bytes());
    }
    setH.clear();
    setV.clear();
  };
  for (int32_t r = 0; r < table->count; r++) {
    const REPLACERECORD& record = table->data[r];
    if (record.kind == REPLACERECORD::kGroupEnd) {
      finish();
      first = false;
    } else if (record.kind == REPLACERECORD::kHorizontal && record.index >= 0 &&
               size_t(record.index) < horizontal.size()) {
      setH.push_back(horizontal[size_t(record.index)]);
    } else if (record.kind == REPLACERECORD::kVertical && record.index >= 0 &&
               size_t(record.index) < vertical.size()) {
      setV.push_back(vertical[size_t(record.index)]);
    }
  }
  finish();
}

}  // namespace

bool BuildInstanceCharString(const FONT* font, const GLYPH* glyph, const WEIGHTVECTOR* weights, uint32_t flags,
                             int32_t blueShift, const ENCODING& standard, T1CHARSTRING& out,
                             T1_HINT_SUBRS* hintSubrs) {
  out.Reset();
  out.PutLenIV(4);
  if (glyph == nullptr) return false;
  std::unique_ptr<GLYPH> held;
  const GLYPH* g = InstanceOrSelf(glyph, weights, held);
  const int32_t width = g->advance[0].x;
  if (g->nodeCount > 0) {
    const int32_t sbx = LeftEdge(*g);
    out.PutNumber(sbx);
    out.PutNumber(width);
    out.PutByte(kHsbw);
    PATH_WRITER path(out, flags, blueShift);
    std::vector<int32_t> numbers;
    if (hintSubrs != nullptr && g->hints != nullptr) {
      // Left-out contours would move the replacement points: the table goes.
      bool dropTable = false;
      for (int32_t i = 0; (flags & kT1SkipMarkedContours) && i < g->nodeCount && !dropTable; i++)
        dropTable = g->GetNode(i)->IsType(nMOVE) && (g->GetNode(i)->header & nOPEN);
      // The first set goes straight after hsbw.
      BuildHintPlan(*g, glyph->status, sbx, dropTable, out, *hintSubrs, numbers);
      if (!dropTable) path.SetReplacement(&g->hints->replaceTable, &numbers);
    }
    path.Write(*g, sbx);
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
