// The current glyph records of the native file: 2001 (the snapshot), its
// part records and the empty slot 2006.
#include "files/native/vfb_glyph_records.h"

#include <cstring>
#include <memory>
#include <vector>

#include "files/native/vfb_glyph_bytes.h"
#include "files/native/vfb_glyph_group.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "model/base/bounded_count.h"
#include "model/glyph/anchors.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/image/packed_image_stream.h"
#include "model/base/bytestream.h"
#include "model/base/strings.h"

using vfb_bytes::GetLe;
using vfb_bytes::PutLe;

namespace {

// Part record tags.
constexpr uint16_t kImage = 2007;
// Each part tag names one record that follows a glyph's 2001. ReadRecord's switch picks its
// decoder by the tag, and VfbWriteGlyphParts writes the records in its own fixed order.
constexpr uint16_t kLinks = 2008;
constexpr uint16_t kMask = 2009;
constexpr uint16_t kFlags = 2010;
constexpr uint16_t kMaskMetrics = 2011;
constexpr uint16_t kMark = 2012;
constexpr uint16_t kBitmaps = 2013;
constexpr uint16_t kCustomData = 2015;
constexpr uint16_t kNote = 2017;
constexpr uint16_t kAnchors = 2018;
constexpr uint16_t kSketch = 2019;
constexpr uint16_t kAnchorColours = 2020;
constexpr uint16_t kVsb = 2023;
constexpr uint16_t kReferencePoint = 2027;
constexpr uint16_t kMaskMasterMetrics = 2028;
constexpr uint16_t kAnchorPositions = 2029;
constexpr uint16_t kGuideNames = 2031;
constexpr uint16_t kCustomDict = 2034;
// The two Unicode records lie outside the 2007 to 2034 span, so IsGlyphRecord names them one by
// one. 1250 holds 2-byte values and 1253 holds 4-byte values, both little-endian.
constexpr uint16_t kUnicodes16 = 1250;
constexpr uint16_t kUnicodes32 = 1253;
// These two bound the span IsGlyphRecord accepts. A tag inside it without a case of its own, such
// as 2014 or 2021, still counts as a glyph record, and ReadRecord's default passes over its bytes.
constexpr uint16_t kFirstPart = 2007;
constexpr uint16_t kLastPart = 2034;

// The most Unicode values a glyph holds.
constexpr uint32_t kMaxUnicodes = 64;

// Rewinds the writer's payload, lets fill encode into it and writes it as
// one record.
template <class F>
bool Packed(VFB_WRITER& w, uint16_t tag, F fill) {
  // The payload buffer is shared by every packed record the writer makes. Rewinding first keeps
  // the bytes of the previous record out of this one.
  w.payload.Rewind();
  fill(w.payload);
  return w.WritePayload(tag);
}

// Each value is cut to its low 16 bits before packing, so a negative value keeps its
// two's-complement form. For example, low -1 and high 2 give 0x0002FFFF. The readers split such a
// value back with & 0xFFFF and >> 16, each cast to int16_t.
uint32_t TwoHalves(int32_t low, int32_t high) {
  return uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16);
}

// The glyph's Unicode values in its order.
std::vector<uint32_t> UnicodesOf(const GLYPH& g) {
  // With a list present, g.unicode counts its entries and is clamped to 0..64. A count of 70
  // yields 64 values and a negative count yields none. Without a list, g.unicode is the single
  // value, and 0 means the glyph has none.
  std::vector<uint32_t> values;
  if (g.unicodeList != nullptr) {
    const int32_t n = g.unicode < 0 ? 0 : g.unicode > int32_t(kMaxUnicodes) ? int32_t(kMaxUnicodes) : g.unicode;
    for (int32_t i = 0; i < n; i++) values.push_back(uint32_t(g.unicodeList[i]));
  } else if (g.unicode != 0) {
    values.push_back(uint32_t(g.unicode));
  }
  return values;
}

// Values up to 0xFFFF go into record 1250 and larger ones into 1253. Each record is written only
// when it has at least one value. The order between small and large values is therefore not kept:
// {0x41, 0x1F600, 0x42} becomes 1250 holding 0x41 and 0x42, then 1253 holding 0x1F600.
bool WriteUnicodes(VFB_WRITER& w, const GLYPH& g) {
  std::vector<uint8_t> small, large;
  for (uint32_t v : UnicodesOf(g)) {
    if (v <= 0xFFFF)
      PutLe(small, v, 2);
    else
      PutLe(large, v, 4);
  }
  if (!small.empty() && !w.WriteRecord(kUnicodes16, small.data(), uint32_t(small.size()))) return false;
  if (!large.empty() && !w.WriteRecord(kUnicodes32, large.data(), uint32_t(large.size()))) return false;
  return true;
}

// Reads a whole byte record into a new block; false (reader failed) when
// the file does not hold it.
bool ReadBlock(VFB_READER& r, uint32_t length, std::unique_ptr<uint8_t[]>& out) {
  // The length is checked against the bytes the reader has left before anything is allocated. A
  // length the file cannot hold fails with kReadErrorCut instead of allocating that much.
  if (!CountFits(length, 1, r.Remaining())) {
    r.Fail(kReadErrorCut);
    return false;
  }
  // At least one byte is allocated, so a record of length 0 still gets a block. ReadBytesRecord
  // drops it again in that case.
  out.reset(new uint8_t[length > 0 ? length : 1]);
  return r.ReadBytes(out.get(), length);
}

// A link naming a node the outline does not have cannot stand.
void DropLinksPastOutline(GLYPH_HINTS& hints, int32_t nodeCount) {
  // Directions 1 and 2 are the two link lists that hints.Links hands out. A direction without a
  // list is skipped.
  for (int32_t direction = 1; direction <= 2; direction++) {
    EXARRAY<HLINK>* links = hints.Links(direction);
    if (links == nullptr) continue;
    int32_t kept = 0;
    for (int32_t i = 0; i < links->count; i++) {
      const HLINK l = links->data[i];
      // The lists are compacted in place and their order is kept. A link is dropped when either
      // index is at or past nodeCount; negative indices stay. With nodeCount 5, the links (1,3),
      // (2,7) and (-1,4) leave (1,3) and (-1,4), and the count becomes 2.
      if ((l.first >= 0 && l.first >= nodeCount) || (l.second >= 0 && l.second >= nodeCount)) continue;
      links->data[kept++] = l;
    }
    links->count = kept;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

int32_t VfbWriteGlyph(VFB_WRITER& writer, const GLYPH* glyph, bool secondFontForm) {
  // VfbWriteGlyphRecords writes 2006 for an empty slot itself, so a null here only comes from
  // another caller. It counts as a failure.
  if (glyph == nullptr) return 0;
  // The file holds the outline as the outline: a glyph whose mask is being
  // edited is written from a copy with the two back in place.
  std::unique_ptr<GLYPH> real;
  // The copy takes the swap, and the caller's glyph stays in mask mode untouched. The unique_ptr
  // frees the copy on every return path.
  if (glyph->maskEditing) {
    real = std::make_unique<GLYPH>(glyph);
    real->SwapWithMask(0);
    glyph = real.get();
  }
  // The second-font form holds the older group only. No snapshot and no part records follow it.
  if (secondFontForm) return vfb_glyph_group::WriteOlderGroup(writer, *glyph) ? 1 : 0;
  // The snapshot must come before the parts, because the reader applies each part record to the
  // glyph the last 2001 created.
  if (!Packed(writer, kVfbGlyphSnapshot, [&](BYTESTREAM& s) { glyph->WriteSnapshot(s); })) return 0;
  return VfbWriteGlyphParts(writer, *glyph);
}

// Optional parts are written only when present. vsb and the reference point are always written.
// Anchors come before their colours and positions, because the reader refuses those two when the
// glyph has no anchors yet.
int32_t VfbWriteGlyphParts(VFB_WRITER& w, const GLYPH& g) {
  const int32_t masters = g.masterCount;
  if (g.hints != nullptr && !Packed(w, kLinks, [&](BYTESTREAM& s) { g.hints->WriteLinks(s); }))
    return 0;
  if (g.image.IsPresent()) {
    // The file holds the image's bits inverted.
    IMAGE inverted(g.image);
    inverted.Invert();
    if (!Packed(w, kImage, [&](BYTESTREAM& s) {
          // The rectangle goes out as packed ints. ReadImageRecord cuts each one back to int16_t.
          s.WriteInt(g.imageRect.left);
          s.WriteInt(g.imageRect.top);
          s.WriteInt(g.imageRect.right);
          s.WriteInt(g.imageRect.bottom);
          WritePackedImage(inverted, s);
        }))
      return 0;
  }
  if (g.bitmaps.count > 0 && !Packed(w, kBitmaps, [&](BYTESTREAM& s) { g.bitmaps.Write(s); }))
    return 0;
  // One packed int per master, with no count. ReadVsbRecord takes the number of values from the
  // glyph's masterCount, so the snapshot's master count must match.
  if (!Packed(w, kVsb, [&](BYTESTREAM& s) {
        for (int32_t m = 0; m < masters; m++) s.WriteInt(g.vsb[m]);
      }))
    return 0;
  if (g.sketch != nullptr && g.sketchLength > 0 &&
      !w.WriteRecord(kSketch, g.sketch.get(), uint32_t(g.sketchLength)))
    return 0;
  // The flags are left out when they are 0. The reader sets status to 0 after each snapshot, so a
  // missing record reads back as 0.
  if (g.status != 0 && !w.WriteLongRecord(kFlags, int32_t(g.status))) return 0;
  if (g.mask != nullptr) {
    if (!Packed(w, kMask, [&](BYTESTREAM& s) {
          // The weights come first and then the outline. ReadMaskRecord decodes them in this
          // order.
          g.maskWeights.Get().Write(s);
          g.mask->Write(&s);
        }))
      return 0;
    // Only the first master's mask metrics go here. When read, they are copied to every master,
    // and the later 2028 record overrides masters 1 and up.
    if (!w.WriteLongRecord(kMaskMetrics, int32_t(TwoHalves(g.maskMetrics[0].x, g.maskMetrics[0].y))))
      return 0;
    // The loop starts at master 1 and stops at 16 entries, which matches the master-1-and-up loop
    // in the kMaskMasterMetrics reader.
    if (masters >= 2 && !Packed(w, kMaskMasterMetrics, [&](BYTESTREAM& s) {
          for (int32_t m = 1; m < masters && m < 16; m++) {
            s.WriteInt(g.maskMetrics[m].x);
            s.WriteInt(g.maskMetrics[m].y);
          }
        }))
      return 0;
  }
  // The reference point is always written, with x as the low half and y as the high half.
  if (!w.WriteLongRecord(kReferencePoint, int32_t(TwoHalves(g.rpoint.x, g.rpoint.y)))) return 0;
  if (!WriteUnicodes(w, g)) return 0;
  // The mark is written only when it is nonzero, as a 2-byte record. The reader fails on any other
  // length.
  if (g.mark != 0 && !w.WriteShortRecord(kMark, int16_t(g.mark))) return 0;
  if (g.customData != nullptr && g.customDataLength > 0 &&
      !w.WriteRecord(kCustomData, g.customData.get(), uint32_t(g.customDataLength)))
    return 0;
  if (g.note != nullptr && !w.WriteStringRecord(kNote, g.note)) return 0;
  if (g.customDict != nullptr && !w.WriteStringRecord(kCustomDict, g.customDict)) return 0;
  // Colours and positions follow the anchors record, because their readers need g.anchors to
  // exist.
  if (g.anchors != nullptr) {
    if (!Packed(w, kAnchors, [&](BYTESTREAM& s) { g.anchors->Write(s); })) return 0;
    if (!Packed(w, kAnchorColours, [&](BYTESTREAM& s) { g.anchors->WriteColours(s); })) return 0;
    if (masters >= 2 &&
        !Packed(w, kAnchorPositions, [&](BYTESTREAM& s) { g.anchors->WritePositions(s, masters); }))
      return 0;
  }
  // The guide extras are written only when the glyph has guides. Their reader fails if the current
  // glyph has no guides when the record arrives.
  if (g.guides != nullptr && !Packed(w, kGuideNames, [&](BYTESTREAM& s) { g.guides->WriteExtras(s); }))
    return 0;
  return 1;
}

// Slots are written in list order, so in the main form the reader rebuilds the same indices: each
// 2001 or 2006 appends one slot.
int32_t VfbWriteGlyphRecords(VFB_WRITER& writer, const GLYPH_LIST& glyphs, bool secondFontForm) {
  for (int32_t i = 0; i < glyphs.count; i++) {
    const GLYPH* g = glyphs.data[i];
    if (g == nullptr) {
      // In the second-font form an empty slot produces no record at all.
      if (secondFontForm) continue;
      if (!writer.WriteRecord(kVfbGlyphEmpty, nullptr, 0)) return 0;
      continue;
    }
    if (!VfbWriteGlyph(writer, g, secondFontForm)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Reading

bool VFB_GLYPH_RECORDS_READER::IsGlyphRecord(uint16_t tag) {
  // The whole span 2007 to 2034 is accepted, plus the snapshot, the empty slot and the two Unicode
  // records.
  return tag == kVfbGlyphSnapshot || tag == kVfbGlyphEmpty || (tag >= kFirstPart && tag <= kLastPart) ||
         tag == kUnicodes16 || tag == kUnicodes32;
}

namespace {

// Reads a packed payload and decodes it with read over a cursor of the
// record; the reader fails with the cursor's fault when read refuses the
// contents or ran past the payload. read decodes the payload where the
// reader holds it and reads nothing else of the file.
template <class F>
bool ReadPacked(VFB_READER& r, uint32_t length, F read) {
  // The payload is held in the reader, and the cursor walks only those bytes. The answer is
  // r.IsGood(), so an earlier failure of the reader also shows here.
  if (!r.ReadPayloadInPlace(length)) return false;
  READ_CURSOR cursor = r.PayloadCursor();
  if (!read(cursor) || !cursor.Check(kReasonRecordEnd, cursor.Mark())) {
    r.FailWith(cursor.Error());
    return false;
  }
  return r.IsGood();
}

// ReadLong refuses a record whose length is not that of a 32-bit value. The reader is then failed
// here with kReasonFixedLength.
bool ReadFixed32(VFB_READER& r, uint32_t length, int32_t& value) {
  if (!r.ReadLong(length, value)) {
    r.Fail(kReadErrorBadData, kReasonFixedLength);  // a record of another length fails the read
    return false;
  }
  return true;
}

// The rectangle is checked before the image is decoded. Both are stored only after the image has
// decoded, so a bad image leaves imageRect and image as they were.
bool ReadImageRecord(VFB_READER& r, uint32_t length, GLYPH& g) {
  return ReadPacked(r, length, [&](READ_CURSOR& c) {
    BYTESTREAM& s = c.stream;
    SHORTRECT rect;
    rect.left = int16_t(s.ReadInt());
    rect.top = int16_t(s.ReadInt());
    rect.right = int16_t(s.ReadInt());
    rect.bottom = int16_t(s.ReadInt());
    if (!c.Check(kReasonRecordEnd, 0)) return false;
    IMAGE image;
    if (!ReadPackedImage(image, c)) return false;
    g.imageRect = rect;
    if (image.IsPresent()) {
      if (r.imagesInverted) image.Invert();
      // An absent image leaves g.image unchanged, but the rectangle has already been stored.
      image.MoveTo(g.image);
    }
    return true;
  });
}

// The weights go into a copy and the outline into a new contour. The glyph changes only after both
// decode. An existing mask takes over the new outline rather than being replaced.
bool ReadMaskRecord(VFB_READER& r, uint32_t length, GLYPH& g) {
  return ReadPacked(r, length, [&](READ_CURSOR& c) {
    WEIGHTVECTOR weights = g.maskWeights.Get();
    if (!weights.Read(c)) return false;
    auto outline = std::make_unique<CONTOUR>(1);
    if (!outline->Read(c)) return false;
    g.maskWeights.Edit() = weights;
    if (g.mask == nullptr)
      g.mask = std::move(outline);
    else
      g.mask->TakeOver(outline.get());
    // Each master's mask metrics start from its advance. Records 2011 and 2028, written after
    // 2009, then override them.
    for (int32_t m = 0; m < g.masterCount && m < 16; m++) g.maskMetrics[m] = g.advance[m];
    return true;
  });
}

// The values are collected first and copied into g.vsb only after the end check passes. A short
// record therefore leaves the old vsb in place.
bool ReadVsbRecord(VFB_READER& r, uint32_t length, GLYPH& g) {
  return ReadPacked(r, length, [&](READ_CURSOR& c) {
    int16_t values[16];
    for (int32_t m = 0; m < g.masterCount; m++) values[m] = int16_t(c.stream.ReadInt());
    if (!c.Check(kReasonRecordEnd, 0)) return false;
    std::memcpy(g.vsb, values, sizeof(int16_t) * size_t(g.masterCount));
    return true;
  });
}

bool ReadUnicodeRecord(VFB_READER& r, uint32_t length, GLYPH& g, int32_t width) {
  // The count is the whole number of values; trailing bytes are read but ignored. A length of 7
  // with width 2 gives 3 values and consumes all 7 bytes.
  const uint32_t n = length / uint32_t(width);
  if (n > kMaxUnicodes) {
    r.Fail(kReadErrorBadData, kReasonUnicodeRecord);
    return false;
  }
  // The buffer holds 64 four-byte values plus room for up to three trailing bytes, which is the
  // most a record that passes the count check can carry.
  uint8_t bytes[kMaxUnicodes * 4 + 4];
  if (!r.ReadBytes(bytes, length)) return false;
  for (uint32_t i = 0; i < n; i++) g.AddUnicode(int32_t(GetLe(bytes + i * uint32_t(width), width)));
  return true;
}

// The old block is released even for a record of length 0, which leaves a null block and length 0.
// A failed read leaves both unchanged.
bool ReadBytesRecord(VFB_READER& r, uint32_t length, std::unique_ptr<uint8_t[]>& block,
                     int32_t& blockLength) {
  std::unique_ptr<uint8_t[]> bytes;
  if (!ReadBlock(r, length, bytes)) return false;
  block.reset();
  blockLength = 0;
  if (length > 0) {
    block = std::move(bytes);
    blockLength = int32_t(length);
  }
  return true;
}

}  // namespace

// The first two branches open a slot. Every other tag is a part of the current glyph, is skipped
// after a dropped glyph, or fails as an orphan.
bool VFB_GLYPH_RECORDS_READER::ReadRecord(VFB_READER& r, uint16_t tag, uint32_t length, GLYPH_LIST& glyphs) {
  if (!r.IsGood()) return false;
  if (tag == kVfbGlyphSnapshot) {
    // current is cleared first, so a failed snapshot leaves no glyph for the part records that
    // follow.
    current = nullptr;
    if (!r.ReadPayloadInPlace(length)) return false;
    skipParts = false;
    auto glyph = std::make_unique<GLYPH>(1);
    READ_CURSOR cursor = r.PayloadCursor();
    // The end of the payload between two sections ends a snapshot well.
    if (!glyph->ReadNewSnapshot(cursor)) {
      // A glyph without masters is dropped: its slot stays empty and its
      // part records are passed over.
      if (GLYPH::SnapshotHasNoMasters(r.payload.GetStart(), r.payload.GetSize())) {
        GLYPH* none = nullptr;
        glyphs.Append(&none, 1);
        // With skipParts set, later part records are passed over instead of failing as orphans,
        // until the next 2001 or 2006.
        skipParts = true;
        return r.IsGood();
      }
      r.FailWith(cursor.Error());
      return false;
    }
    // The writer leaves the flags record out when the flags are 0, so a
    // glyph without one has the flags 0, not those of a new glyph.
    glyph->status = 0;
    GLYPH* g = glyph.get();
    // The list takes ownership only after Append returns. Releasing after it means that a throwing
    // Append still lets the unique_ptr free the glyph.
    glyphs.Append(&g, 1);
    glyph.release();
    current = g;
    return r.IsGood();
  }
  if (tag == kVfbGlyphEmpty) {
    // 2006 clears both, so part records after an empty slot fail as orphans.
    current = nullptr;
    skipParts = false;
    if (length != 0) {
      r.Fail(kReadErrorBadData, kReasonFixedLength);
      return false;
    }
    GLYPH* none = nullptr;
    glyphs.Append(&none, 1);
    return r.IsGood();
  }
  // current is null here only after a dropped glyph or a failed snapshot. skipParts tells the two
  // apart.
  if (current == nullptr && skipParts) return r.Skip(length);
  if (current == nullptr) {
    r.Fail(kReadErrorBadData, kReasonOrphanPart);  // a part record belongs to a glyph
    return false;
  }
  GLYPH& g = *current;
  switch (tag) {
    case kImage:
      return ReadImageRecord(r, length, g);
    case kLinks:
      return ReadPacked(r, length, [&](READ_CURSOR& c) {
        // A new hints object is attached only after its links decode. A failed record never leaves
        // an empty hints object on the glyph.
        std::unique_ptr<GLYPH_HINTS> made;
        GLYPH_HINTS* hints = g.hints.get();
        if (hints == nullptr) {
          made = std::make_unique<GLYPH_HINTS>(g.masterCount);
          hints = made.get();
        }
        if (!hints->ReadLinks(c)) return false;
        // nodeCount comes from the glyph's own snapshot, read before any part.
        DropLinksPastOutline(*hints, g.nodeCount);
        if (made) g.hints = std::move(made);
        return true;
      });
    case kMask:
      return ReadMaskRecord(r, length, g);
    case kFlags: {
      int32_t v = 0;
      if (!ReadFixed32(r, length, v)) return false;
      g.status = uint32_t(v);
      return true;
    }
    case kMaskMetrics: {
      int32_t v = 0;
      if (!ReadFixed32(r, length, v)) return false;
      // The low half is x and the high half is y, cut to int16_t, mirroring TwoHalves. The one
      // point goes to every master up to 16.
      const SHORTPOINT p(int16_t(uint32_t(v) & 0xFFFF), int16_t(uint32_t(v) >> 16));
      for (int32_t m = 0; m < g.masterCount && m < 16; m++) g.maskMetrics[m] = p;
      return true;
    }
    case kMaskMasterMetrics:
      return ReadPacked(r, length, [&](READ_CURSOR& c) {
        SHORTPOINT values[16];
        // Master 0 is excluded, because record 2011 sets it. Nothing is stored unless the whole
        // payload is consumed.
        for (int32_t m = 1; m < g.masterCount && m < 16; m++) {
          const int32_t x = c.stream.ReadInt();
          const int32_t y = c.stream.ReadInt();
          values[m] = SHORTPOINT(int16_t(x), int16_t(y));
        }
        if (!c.Check(kReasonRecordEnd, 0)) return false;
        for (int32_t m = 1; m < g.masterCount && m < 16; m++) g.maskMetrics[m] = values[m];
        return true;
      });
    case kReferencePoint: {
      int32_t v = 0;
      if (!ReadFixed32(r, length, v)) return false;
      g.rpoint = SHORTPOINT(int16_t(uint32_t(v) & 0xFFFF), int16_t(uint32_t(v) >> 16));
      return true;
    }
    case kMark: {
      int16_t v = 0;
      // ReadShort refuses any length other than 2 bytes, which fails the read.
      if (!r.ReadShort(length, v)) {
        r.Fail(kReadErrorBadData, kReasonFixedLength);
        return false;
      }
      g.mark = uint16_t(v);
      return true;
    }
    case kBitmaps:
      return ReadPacked(r, length, [&](READ_CURSOR& c) { return g.bitmaps.Read(c); });
    case kVsb:
      return ReadVsbRecord(r, length, g);
    case kCustomData:
      return ReadBytesRecord(r, length, g.customData, g.customDataLength);
    case kSketch:
      return ReadBytesRecord(r, length, g.sketch, g.sketchLength);
    case kNote:
      return r.ReadString(&g.note, length);
    case kCustomDict:
      // The scripts' dictionary stays text: it is never evaluated here.
      return r.ReadString(&g.customDict, length);
    // New anchors are made only when the glyph has none and are attached after they decode.
    case kAnchors:
      return ReadPacked(r, length, [&](READ_CURSOR& c) {
        std::unique_ptr<GLYPH_ANCHORS> made;
        GLYPH_ANCHORS* anchors = g.anchors.get();
        if (anchors == nullptr) {
          made = std::make_unique<GLYPH_ANCHORS>();
          anchors = made.get();
        }
        if (!anchors->Read(c)) return false;
        if (made) g.anchors = std::move(made);
        return true;
      });
    case kAnchorColours:
    case kAnchorPositions:
      // Colours and positions add to existing anchors. Without a preceding 2018, the record cannot
      // stand.
      if (g.anchors == nullptr) {
        r.Fail(kReadErrorBadData, kReasonPartBeforeOwner);
        return false;
      }
      return ReadPacked(r, length, [&](READ_CURSOR& c) {
        // The tag captured by reference picks the decoder: colours for 2020, positions for 2029.
        return tag == kAnchorColours ? g.anchors->ReadColours(c) : g.anchors->ReadPositions(c);
      });
    case kGuideNames:
      if (g.guides == nullptr) {
        r.Fail(kReadErrorBadData, kReasonPartBeforeOwner);
        return false;
      }
      return ReadPacked(r, length, [&](READ_CURSOR& c) { return g.guides->ReadExtras(c); });
    case kUnicodes16:
      return ReadUnicodeRecord(r, length, g, 2);
    case kUnicodes32:
      return ReadUnicodeRecord(r, length, g, 4);
    default:
      // Another glyph part this program does not keep.
      return r.Skip(length) && r.IsGood();
  }
}

// Each glyph's kernValues holds multiplicity values per pair, one row per pair. Dropping a pair
// moves the rows after it down with it. With 10 slots, pairs [3, 12, 5] and m 2 with values
// [a,b,c,d,e,f] become pairs [3, 5] with values [a,b,e,f].
void VfbDropDanglingKerningPairs(GLYPH_LIST& glyphs) {
  for (int32_t i = 0; i < glyphs.count; i++) {
    GLYPH* g = glyphs.data[i];
    if (g == nullptr) continue;
    EXARRAY<int16_t>* values = g->kernValues.get();
    const int32_t m = values != nullptr ? values->multiplicity : 0;
    int32_t kept = 0;
    for (int32_t k = 0; k < g->kernPairs.count; k++) {
      const int32_t right = g->kernPairs.data[k];
      // A pair is dropped when its right-hand index is negative, past the list, or names an empty
      // slot.
      if (right < 0 || right >= glyphs.count || glyphs.data[right] == nullptr) continue;
      g->kernPairs.data[kept] = right;
      // A row is moved only when it exists in the values and has a new place. memmove is used
      // because a row may move to an overlapping place.
      if (values != nullptr && k < values->count && kept != k)
        std::memmove(values->data + int64_t(kept) * m, values->data + int64_t(k) * m, sizeof(int16_t) * size_t(m));
      kept++;
    }
    // The values are cut to the kept pairs, but never grown when they held fewer rows.
    if (values != nullptr && values->count > kept) values->count = kept;
    g->kernPairs.count = kept;
  }
}
