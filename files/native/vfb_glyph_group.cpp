// The older glyph group: records that hold a glyph's parts as raw
// little-endian values. Every array record must be a whole number of its
// items, every fixed record its exact size, and the node stream a whole
// number of valid nodes; anything else fails the read.
#include "files/native/vfb_glyph_group.h"

#include <cstring>
#include <memory>
#include <vector>

#include "files/native/vfb_glyph_bytes.h"
#include "files/native/vfb_glyph_records.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/bounded_count.h"
#include "model/base/bytestream.h"
#include "model/base/strings.h"

using vfb_bytes::GetDouble;
using vfb_bytes::GetLe;
using vfb_bytes::PutDouble;
using vfb_bytes::PutLe;

namespace {

constexpr uint16_t kMasterCount = 1235;
constexpr uint16_t kNodeCount = 1249;
constexpr uint16_t kOutline = 2002;
constexpr uint16_t kHints = 2003;
constexpr uint16_t kGuides = 2004;
constexpr uint16_t kMetrics = 2005;
constexpr uint16_t kName = 1232;
constexpr uint16_t kWidths = 1237;
constexpr uint16_t kNodeStream = 1238;
constexpr uint16_t kHorizontalHints = 1242;
constexpr uint16_t kVerticalHints = 1243;
constexpr uint16_t kHorizontalGuides = 1244;
constexpr uint16_t kVerticalGuides = 1245;
constexpr uint16_t kMasterMetrics = 1248;
constexpr uint16_t kReplaceRecords = 1520;
constexpr uint16_t kComponents = 1251;

constexpr uint32_t kMaxNameBytes = 40;
constexpr uint32_t kReplaceRecordBytes = 6;
// 16 shifts of two i16, 16 scales of two doubles, the base glyph index.
constexpr uint32_t kComponentBytes = 16 * 4 + 16 * 16 + 4;

bool ValidMasterCount(int32_t m) { return m == 1 || m == 2 || m == 4 || m == 8 || m == 16; }

// The outline stream's code of each node type; -1 for a type it cannot hold.
int32_t CodeOfType(uint8_t type) {
  static constexpr uint8_t kTypes[6] = {0x11, 0x01, 0x00, 0x23, 0x41, 0x51};
  for (int32_t code = 0; code < 6; code++)
    if (kTypes[code] == type) return code;
  return -1;
}

// The raw node stream of master count m, node by node as it lay in memory,
// into out. Unlike the outline stream's reader this makes no alignment
// pass: the nodes stay as stored, so that the whole-font reader's own
// repairs (a line before a curve that follows a one-point spline) see them.
// Header bits 8 to 11 (selection and marks) come back 0, as from the
// outline stream. False for a type the outline cannot hold or a node cut
// short.
// *reason, *faultAt (the node's first byte) and *faultNode name a refusal.
bool ReadNodeStream(const uint8_t* bytes, uint32_t length, int32_t m, CONTOUR& out, uint32_t* reason,
                    uint32_t* faultAt, int32_t* faultNode) {
  CONTOUR c(m);
  NODE_BUFFER node;
  SHORTPOINT points[NODE_MAX_POINTS];
  uint32_t at = 0;
  *faultAt = 0;
  *faultNode = 0;
  auto refuse = [&](uint32_t why) {
    *reason = why;
    *faultAt = at;
    *faultNode = c.nodeCount;
    return false;
  };
  while (at < length) {
    if (length - at < 2) return refuse(kReasonOutlineNode);
    const uint16_t header = uint16_t(GetLe(bytes + at, 2));
    if (CodeOfType(uint8_t(header & 0xFF)) < 0) return refuse(kReasonOutlineNodeKind);
    const int32_t count = (header & 0x0F) * m;
    const uint32_t size = 2 + 4 * uint32_t(count);
    if (length - at < size) return refuse(kReasonOutlineNode);
    const uint8_t* p = bytes + at + 2;
    for (int32_t i = 0; i < count; i++, p += 4)
      points[i] = SHORTPOINT(int16_t(uint16_t(GetLe(p, 2))), int16_t(uint16_t(GetLe(p + 2, 2))));
    node.node.Set(m, uint16_t(header & 0xF0FF), points);
    if (c.AddNode(node.Node()) == nullptr) return refuse(kReasonOutlineNode);
    at += size;
  }
  out.TakeOver(&c);
  return true;
}

// Per item m SHINTs of (i16 position, i16 width).
std::unique_ptr<EXARRAY<SHINT>> ShintArray(const uint8_t* bytes, uint32_t length, int32_t m) {
  const uint32_t n = length / (4 * uint32_t(m));
  auto a = std::make_unique<EXARRAY<SHINT>>(m);
  a->Reserve(int32_t(n));
  std::vector<SHINT> item(static_cast<size_t>(m));
  for (uint32_t i = 0; i < n; i++) {
    for (int32_t k = 0; k < m; k++) {
      const uint8_t* p = bytes + (size_t(i) * size_t(m) + size_t(k)) * 4;
      item[size_t(k)] = SHINT(int16_t(uint16_t(GetLe(p, 2))), int16_t(uint16_t(GetLe(p + 2, 2))));
    }
    a->Append(item.data(), 1);
  }
  return a;
}

SEACDATA ComponentFrom(const uint8_t* p) {
  SEACDATA c;
  for (int32_t k = 0; k < 16; k++)
    c.shift[k] = SHORTPOINT(int16_t(uint16_t(GetLe(p + 4 * k, 2))), int16_t(uint16_t(GetLe(p + 4 * k + 2, 2))));
  for (int32_t k = 0; k < 16; k++) {
    c.scale[k].x = GetDouble(p + 64 + 16 * k);
    c.scale[k].y = GetDouble(p + 64 + 16 * k + 8);
  }
  c.glyphIndex = int32_t(uint32_t(GetLe(p + 64 + 256, 4)));
  return c;
}

void PutComponent(std::vector<uint8_t>& out, const SEACDATA& c) {
  for (int32_t k = 0; k < 16; k++) {
    PutLe(out, uint16_t(c.shift[k].x), 2);
    PutLe(out, uint16_t(c.shift[k].y), 2);
  }
  for (int32_t k = 0; k < 16; k++) {
    PutDouble(out, c.scale[k].x);
    PutDouble(out, c.scale[k].y);
  }
  PutLe(out, uint32_t(c.glyphIndex), 4);
}

// Reads a packed payload and decodes it with read over a cursor of the
// record; the reader fails with the cursor's fault when read refuses or ran
// past the payload.
template <class F>
bool ReadPacked(VFB_READER& r, uint32_t length, F read) {
  if (!r.ReadPayload(length)) return false;
  READ_CURSOR cursor = r.PayloadCursor();
  if (!read(cursor) || !cursor.Check(kReasonRecordEnd, cursor.Mark())) {
    r.FailWith(cursor.Error());
    return false;
  }
  return r.IsGood();
}

// Fails the read in the current record (a failure met before stays the
// one named).
bool Refuse(VFB_READER& r, uint32_t reason = 0, int64_t at = -1) {
  r.Fail(kReadErrorBadData, reason, at);
  return false;
}

// One record of the group after the first. False when it failed the read.
bool ReadGroupRecord(VFB_READER& r, uint16_t tag, uint32_t length, GLYPH& g) {
  const int32_t m = g.masterCount;
  auto needHints = [&]() {
    if (g.hints == nullptr) g.hints = std::make_unique<GLYPH_HINTS>(m);
    return g.hints.get();
  };
  auto needGuides = [&]() {
    if (g.guides == nullptr) g.guides = std::make_unique<GLYPH_GUIDES>(m);
    return g.guides.get();
  };
  // A byte record of the given item size, read whole.
  std::vector<uint8_t> bytes;
  int64_t bytesAt = 0;  // where they begin in the file
  auto readItems = [&](uint32_t itemBytes) {
    if (itemBytes == 0 || length % itemBytes != 0) return Refuse(r, kReasonItemRecord);
    if (!CountFits(length, 1, r.Remaining())) {
      r.Fail(kReadErrorCut);
      return false;
    }
    bytesAt = r.Position();
    bytes.resize(length);
    return r.ReadBytes(bytes.data(), length);
  };

  switch (tag) {
    case kNodeCount: {
      int16_t ignored = 0;  // the node stream carries its own node count
      return r.ReadShort(length, ignored) || Refuse(r, kReasonFixedLength);
    }
    case kOutline:
      return ReadPacked(r, length, [&](READ_CURSOR& cursor) {
        CONTOUR c(1);
        const int32_t at = cursor.Mark();
        if (!c.Read(cursor)) return false;
        if (c.masterCount != m) return cursor.Fail(kReasonOutlineOtherMasters, at);
        g.TakeOver(&c);
        return true;
      });
    case kHints:
      return ReadPacked(r, length, [&](READ_CURSOR& c) { return needHints()->Read(c); });
    case kGuides:
      return ReadPacked(r, length, [&](READ_CURSOR& c) { return needGuides()->Read(c); });
    case kMetrics:
      return ReadPacked(r, length,
                        [&](READ_CURSOR& c) { return g.ReadMetrics(c.stream) != 0 || c.Fail(kReasonAdvances, 0); });
    case kName: {
      if (length > kMaxNameBytes) return Refuse(r, kReasonRecordTooLong);
      char* text = nullptr;
      if (!r.ReadString(&text, length)) return false;
      g.SetName(text != nullptr ? text : "", 1);
      StrFree(&text);
      return true;
    }
    case kWidths:
      if (length != 2 * uint32_t(m)) return Refuse(r, kReasonFixedLength);
      if (!readItems(2)) return false;
      for (int32_t k = 0; k < m; k++) g.advance[k].x = int16_t(uint16_t(GetLe(&bytes[2 * size_t(k)], 2)));
      return true;
    case kMasterMetrics:
      if (length != 4 * uint32_t(m)) return Refuse(r, kReasonFixedLength);
      if (!readItems(4)) return false;
      for (int32_t k = 0; k < m; k++)
        g.advance[k] = SHORTPOINT(int16_t(uint16_t(GetLe(&bytes[4 * size_t(k)], 2))),
                                  int16_t(uint16_t(GetLe(&bytes[4 * size_t(k) + 2], 2))));
      return true;
    case kNodeStream: {
      if (!readItems(1)) return false;
      CONTOUR c(m);
      uint32_t reason = 0;
      uint32_t faultAt = 0;
      int32_t faultNode = 0;
      if (!ReadNodeStream(bytes.data(), length, m, c, &reason, &faultAt, &faultNode)) {
        r.Fail(kReadErrorBadData, reason, bytesAt + faultAt, faultNode);
        return false;
      }
      g.TakeOver(&c);
      return true;
    }
    case kHorizontalHints:
    case kVerticalHints: {
      if (!readItems(4 * uint32_t(m))) return false;
      auto a = ShintArray(bytes.data(), length, m);
      GLYPH_HINTS* h = needHints();
      (tag == kHorizontalHints ? h->horizontalHints : h->verticalHints) = std::move(a);
      return true;
    }
    case kHorizontalGuides:
    case kVerticalGuides: {
      // Each guide is a position and a width per master, as the guide
      // values are held.
      if (!readItems(4 * uint32_t(m))) return false;
      auto a = ShintArray(bytes.data(), length, m);
      GLYPH_GUIDES* guides = needGuides();
      EXARRAY<GUIDE_EXTRA*>& extras = guides->Extras(tag == kHorizontalGuides ? 1 : 2);
      for (int32_t i = 0; i < extras.count; i++) delete extras.data[i];
      extras.RemoveAll();
      GUIDE_EXTRA* none = nullptr;
      for (int32_t i = 0; i < a->count; i++) extras.Append(&none, 1);
      (tag == kHorizontalGuides ? guides->horizontalGuides : guides->verticalGuides) = std::move(a);
      return true;
    }
    case kReplaceRecords: {
      if (!readItems(kReplaceRecordBytes)) return false;
      GLYPH_HINTS* h = needHints();
      h->ClearReplaceTable();
      for (uint32_t i = 0; i < length / kReplaceRecordBytes; i++) {
        const uint8_t* p = &bytes[size_t(i) * kReplaceRecordBytes];
        const REPLACERECORD rec(int16_t(uint16_t(GetLe(p, 2))), int32_t(uint32_t(GetLe(p + 2, 4))));
        h->replaceTable.Append(&rec, 1);
      }
      return true;
    }
    case kComponents: {
      if (!readItems(kComponentBytes)) return false;
      if (g.components == nullptr) g.components = std::make_unique<EXARRAY<SEACDATA>>();
      for (uint32_t i = 0; i < length / kComponentBytes; i++) {
        const SEACDATA c = ComponentFrom(&bytes[size_t(i) * kComponentBytes]);
        g.components->Append(&c, 1);
      }
      return true;
    }
    default:
      return r.Skip(length) && r.IsGood();
  }
}

// A replacement table naming nodes past the outline is dropped, as any
// outline change drops it.
void DropStaleReplaceTable(GLYPH& g) {
  if (g.hints == nullptr) return;
  for (int32_t i = 0; i < g.hints->replaceTable.count; i++) {
    const REPLACERECORD& rec = g.hints->replaceTable.data[i];
    if (rec.kind != REPLACERECORD::kGroupEnd) continue;
    const int64_t magnitude = rec.index < 0 ? -int64_t(rec.index) : int64_t(rec.index);
    if (magnitude > g.nodeCount) {
      g.hints->ClearReplaceTable();
      return;
    }
  }
}

}  // namespace

bool VfbReadGlyphGroup(VFB_READER& r, GLYPH** slot) {
  if (slot == nullptr) return Refuse(r);
  *slot = nullptr;
  uint16_t tag = 0;
  uint32_t length = 0;
  if (!r.ReadTag(tag, length)) return Refuse(r);

  // The first record decides the glyph's master count.
  std::unique_ptr<GLYPH> g;
  if (tag == kMasterCount) {
    int16_t v = 0;
    if (!r.ReadShort(length, v)) return Refuse(r, kReasonFixedLength);
    if (!ValidMasterCount(v)) return Refuse(r, kReasonOutlineMasters, r.Position() - 2);
    g = std::make_unique<GLYPH>(int32_t(v));
  } else if (tag == kNodeCount) {
    int16_t ignored = 0;
    if (!r.ReadShort(length, ignored)) return Refuse(r, kReasonFixedLength);
    g = std::make_unique<GLYPH>(1);
  } else if (tag == kOutline) {
    CONTOUR c(1);
    if (!ReadPacked(r, length, [&](READ_CURSOR& cursor) { return c.Read(cursor) != 0; }))
      return false;
    g = std::make_unique<GLYPH>(c.masterCount);
    g->TakeOver(&c);
  } else {
    return Refuse(r, kReasonGroupStart);
  }

  for (;;) {
    if (!r.IsGood()) return false;
    if (!r.ReadTag(tag, length)) return Refuse(r);
    if (!r.IsGood()) return false;
    if (tag == kVfbGlyphGroupEnd) {
      if (!r.Skip(length)) return Refuse(r);
      break;
    }
    if (!ReadGroupRecord(r, tag, length, *g)) return Refuse(r);
  }
  if (!r.IsGood()) return false;
  DropStaleReplaceTable(*g);
  *slot = g.release();
  return true;
}

bool vfb_glyph_group::WriteOlderGroup(VFB_WRITER& w, const GLYPH& g) {
  w.BeginBlock();
  bool ok = w.BlockRecord(kVfbSecondGlyphGroupBegin, nullptr, 0);
  w.payload.Rewind();
  g.Write(&w.payload);
  ok = ok && w.BlockPayload(kOutline);
  w.payload.Rewind();
  g.WriteMetrics(w.payload);
  ok = ok && w.BlockPayload(kMetrics);
  // The group holds names of at most 40 characters.
  char name[kMaxNameBytes + 1] = {};
  if (g.name != nullptr) std::strncpy(name, g.name, kMaxNameBytes);
  ok = ok && w.BlockStringRecord(kName, name);
  if (ok && g.components != nullptr) {
    std::vector<uint8_t> raw;
    for (int32_t i = 0; i < g.components->count; i++) PutComponent(raw, g.components->data[i]);
    ok = w.BlockRecord(kComponents, raw.data(), uint32_t(raw.size()));
  }
  ok = ok && w.BlockRecord(kVfbGlyphGroupEnd, nullptr, 0);
  ok = ok && w.FlushBlock();
  return ok && w.IsGood();
}
