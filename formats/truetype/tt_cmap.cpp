/*
 * Reads, edits and rewrites the cmap table. Each subtable holds its encoding records as children
 * and keeps a code-to-glyph map: one 16-bit glyph per code in codes for formats 0, 2, 4 and 6,
 * groups for format 12, and its bytes as read for any other format. Parse reads the whole table
 * image, and for each encoding record finds or makes the subtable of that platform and encoding,
 * then fills it through ReadSubtable. Edits go through GlyphSlot references and RemoveGlyphRange.
 * Serialize writes each subtable once, compressing format 4 through BuildFormat4, then patches the
 * record array with the offsets the subtables got.
 */
#include "formats/truetype/tt_cmap.h"

#include <algorithm>

#include "formats/truetype/tt_cursor.h"
#include "formats/truetype/tt_kinds.h"
#include "model/base/bounded_count.h"

namespace {

// Appends the low 16 bits of v, high byte first; Put32 writes the high half before the low half.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
// Overwrite bytes already appended at at, for lengths and offsets known only after what follows
// them is written.
void Set16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Set16(b, at, v >> 16);
  Set16(b, at + 2, v & 0xFFFF);
}

// A run of codes in the format 4 builder, covering first to End() - 1. delta marks a run written
// with idDelta alone. prefix counts the rising codes the front pass found at its start, so the
// back pass leaves them out.
struct Segment {
  int32_t first = 0;
  int32_t length = 0;
  bool delta = false;
  int32_t prefix = 0;
  int32_t End() const { return first + length; }
};

}  // namespace

// ---- records and subtables

TTcmapTable::TTcmapTable(uint16_t platform, uint16_t encoding)
    : encodingIndex(FindCmapEncoding(platform, encoding)), platformID(platform), encodingID(encoding) {}

std::unique_ptr<TTObject> TTcmapTable::Clone() const {
  auto copy = std::make_unique<TTcmapTable>(platformID, encodingID);
  copy->CopyFrom(*this);
  return copy;
}

// A source of another type, or the object itself, leaves this unchanged.
void TTcmapTable::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTcmapTable*>(&object);
  if (!source || source == this) return;
  CopyBase(*source);
  encodingIndex = source->encodingIndex;
  platformID = source->platformID;
  encodingID = source->encodingID;
}

TTcmapSubtable::TTcmapSubtable(uint16_t value) {
  Clear();
  SetFormat(value);
}

std::unique_ptr<TTObject> TTcmapSubtable::Clone() const {
  auto copy = std::make_unique<TTcmapSubtable>(format);
  copy->CopyFrom(*this);
  return copy;
}

void TTcmapSubtable::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTcmapSubtable*>(&object);
  if (!source || source == this) return;
  CopyBase(*source);
  format = source->format;
  length = source->length;
  language = source->language;
  offset = source->offset;
  entryCount = source->entryCount;
  groups = source->groups;
  codes = source->codes;
  leadByte = source->leadByte;
  rawBytes = source->rawBytes;
}

// Keeps format and leadByte; codes stay empty until SetFormat sizes them.
void TTcmapSubtable::Clear() {
  language = 0;
  codes.clear();
  groups.clear();
  rawBytes.clear();
  entryCount = 0;
}

// Formats 0, 2, 4 and 6 get one zeroed glyph per code (256 or 65536). Any other format gets an
// empty codes array and entryCount 0, so its map lives in groups or rawBytes.
void TTcmapSubtable::SetFormat(uint16_t value) {
  format = value;
  codes.clear();
  groups.clear();
  rawBytes.clear();
  entryCount = 0;
  if (value == 0) {
    entryCount = 256;
  } else if (value == 2 || value == 4 || value == 6) {
    entryCount = 65536;
    if (value == 2) leadByte.fill(0);
  }
  codes.assign(static_cast<size_t>(entryCount), 0);
}

// Returns the record count after the append.
int32_t TTcmapSubtable::AddEncodingRecord(uint16_t platform, uint16_t encoding) {
  Append(std::make_unique<TTcmapTable>(platform, encoding));
  state = TT_STATE_CHANGED;
  return GetChildCount();
}

bool TTcmapSubtable::HasRecord(uint16_t platform, uint16_t encoding) const {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    const TTcmapTable* record = GetRecord(i);
    if (record->platformID == platform && record->encodingID == encoding) return true;
  }
  return false;
}

// Codes outside the codes array, and every code of format 12, get the shared scratch value reset
// to 0, so a write through the reference changes no mapping.
uint16_t& TTcmapSubtable::GlyphSlot(uint32_t code) {
  if (format == 12 || code >= codes.size()) {
    scratch = 0;
    return scratch;
  }
  return codes[code];
}

// Removes glyphs first to end - 1 and moves each higher glyph down by end - first.
void TTcmapSubtable::RemoveGlyphRange(int32_t first, int32_t end) {
  const int32_t shift = end - first;
  if (format == 12) {
    // Groups are renumbered too: a group whose glyphs fall in the range
    // loses them, one past it moves down.
    std::vector<TT_CMAP_GROUP> kept;
    // Example: a group of codes 100 to 109 from glyph 10, removing glyphs 12 to 14. Codes 100 and
    // 101 keep glyphs 10 and 11, codes 102 to 104 are skipped, and codes 105 to 109 become a group
    // from glyph 12.
    for (const TT_CMAP_GROUP& g : groups) {
      for (uint64_t code = g.firstCode; code <= g.lastCode;) {
        const int64_t glyph = static_cast<int64_t>(g.glyph) + static_cast<int64_t>(code - g.firstCode);
        if (glyph >= first && glyph < end) {  // skip the removed glyphs
          code += static_cast<uint64_t>(end - glyph);
          continue;
        }
        // The longest stretch from here that stays on one side of the range.
        const int64_t limit = glyph < first ? first - glyph : INT64_MAX;
        // Capping limit at INT32_MAX keeps code + limit within 64 bits.
        const uint64_t last = std::min<uint64_t>(g.lastCode, code + static_cast<uint64_t>(std::min<int64_t>(limit, INT32_MAX)) - 1);
        const int64_t moved = glyph >= end ? glyph - shift : glyph;
        kept.push_back({static_cast<uint32_t>(code), static_cast<uint32_t>(last), static_cast<uint32_t>(moved)});
        code = last + 1;
      }
    }
    groups = std::move(kept);
    entryCount = static_cast<int32_t>(groups.size());
    return;
  }
  // Codes mapped into the range become unmapped (glyph 0). Raw-byte subtables have empty codes and
  // are left alone.
  for (auto& glyph : codes) {
    if (glyph >= first && glyph < end) {
      glyph = 0;
    } else if (glyph >= end) {
      glyph = static_cast<uint16_t>(glyph - shift);
    }
  }
}

// ---- the table

cmapTABLE::cmapTABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset)
    : TTF_TABLE("cmap", font, tableLength, sum, tableOffset) {}

std::unique_ptr<TTObject> cmapTABLE::Clone() const {
  auto copy = std::make_unique<cmapTABLE>(owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

void cmapTABLE::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const cmapTABLE*>(&object);
  if (!source || source == this) return;
  CopyTable(*source);
  version = source->version;
}

void cmapTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
}

// The first subtable holding a record of that pair; records added through ShareEncoding lead to
// one subtable.
TTcmapSubtable* cmapTABLE::FindEncoding(uint16_t platform, uint16_t encoding) const {
  for (int32_t i = 0; i < GetChildCount(); ++i)
    if (GetSubtable(i)->HasRecord(platform, encoding)) return GetSubtable(i);
  return nullptr;
}

TTcmapSubtable* cmapTABLE::FindOrAddEncoding(uint16_t platform, uint16_t encoding) {
  if (TTcmapSubtable* found = FindEncoding(platform, encoding)) return found;
  const int32_t row = FindCmapEncoding(platform, encoding);
  // An encoding without a row in the encoding list gets format 6.
  const uint16_t format = row >= 0 ? GetCmapEncoding(row)->defaultFormat : 6;
  auto subtable = std::make_unique<TTcmapSubtable>(format);
  subtable->AddEncodingRecord(platform, encoding);
  TTcmapSubtable* added = subtable.get();
  Append(std::move(subtable));
  state = TT_STATE_CHANGED;
  return added;
}

TTcmapSubtable* cmapTABLE::GetOrAddEncoding(uint16_t platform, uint16_t encoding, uint16_t format) {
  // An existing subtable of another format gives null rather than a second subtable for the same
  // pair.
  if (TTcmapSubtable* found = FindEncoding(platform, encoding)) return found->format == format ? found : nullptr;
  auto subtable = std::make_unique<TTcmapSubtable>(format);
  subtable->AddEncodingRecord(platform, encoding);
  TTcmapSubtable* added = subtable.get();
  Append(std::move(subtable));
  state = TT_STATE_CHANGED;
  return added;
}

// Adds the record to the subtable of the existing pair, so both records point at one subtable.
// When the existing pair has none, nothing happens.
void cmapTABLE::ShareEncoding(uint16_t platform, uint16_t encoding, uint16_t existingPlatform,
                              uint16_t existingEncoding) {
  if (TTcmapSubtable* found = FindEncoding(existingPlatform, existingEncoding)) {
    found->AddEncodingRecord(platform, encoding);
    state = TT_STATE_CHANGED;
  }
}

// Fills codes 0 to 255 of the platform 1 encoding 0 subtable, made in format 0 when missing, from
// the same codes of the source. A platform 1 encoding 0 subtable of another format, or no source,
// leaves everything unchanged.
void cmapTABLE::CopyToMacRoman(uint16_t platform, uint16_t encoding) {
  TTcmapSubtable* mac = GetOrAddEncoding(1, 0, 0);
  TTcmapSubtable* source = FindEncoding(platform, encoding);
  if (!mac || !source) return;
  for (uint32_t code = 0; code < 256; ++code) mac->GlyphSlot(code) = source->GlyphSlot(code);
}

// Mac code i takes the glyph of source code codes[i]. A source code past the source's codes array
// gives glyph 0.
void cmapTABLE::BuildMacRoman(uint16_t platform, uint16_t encoding, const uint16_t codes[256]) {
  TTcmapSubtable* mac = GetOrAddEncoding(1, 0, 0);
  TTcmapSubtable* source = FindEncoding(platform, encoding);
  if (!mac || !source || !codes) return;
  for (uint32_t i = 0; i < 256; ++i) mac->GlyphSlot(i) = source->GlyphSlot(codes[i]);
}

// Unknown pairs return the table's scratch value, reset to 0.
uint16_t& cmapTABLE::GlyphSlot(uint32_t code, uint16_t platform, uint16_t encoding) {
  if (TTcmapSubtable* found = FindEncoding(platform, encoding)) return found->GlyphSlot(code);
  scratch = 0;
  return scratch;
}

void cmapTABLE::RemoveGlyphRange(int32_t first, int32_t end) {
  for (int32_t i = 0; i < GetChildCount(); ++i) GetSubtable(i)->RemoveGlyphRange(first, end);
  // Walking backwards keeps the indexes still to visit valid after RemoveChild. A subtable of
  // formats 0, 2, 4 or 6 left with no mapped code is dropped; format 12 and raw-byte subtables
  // stay.
  for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
    const TTcmapSubtable* s = GetSubtable(i);
    if (s->format == 12 || !s->rawBytes.empty() || s->codes.empty()) continue;
    if (std::all_of(s->codes.begin(), s->codes.end(), [](uint16_t g) { return g == 0; })) RemoveChild(i);
  }
  state = TT_STATE_CHANGED;
}

namespace {

// One subtable read from the table image at its offset. Every read is
// bounded by the image; every code stays inside the code array.
bool ReadSubtable(TTcmapSubtable& s, const std::vector<uint8_t>& image, uint32_t at) {
  // The cursor spans the whole table image, so offsets count from the table start.
  TT_CURSOR in(image.data(), static_cast<int64_t>(image.size()));
  if (!in.Seek(at)) return false;
  const uint16_t format = in.U16();
  if (format >= 8) {
    // Formats with a 32-bit length: kept as bytes. Format 12 is modelled.
    uint32_t length = 0;
    // Format 14 has its 32-bit length right after the format; the other long formats skip a 16-bit
    // reserved field first.
    if (format == 14) {
      length = in.U32();
    } else {
      in.U16();
      length = in.U32();
    }
    if (!in.Ok()) return false;
    if (format == 12) {
      const uint32_t language = in.U32();
      const uint32_t count = in.U32();
      // Groups of 12 bytes inside the table (and the subtable).
      const int64_t held = std::min<int64_t>(in.Left(), std::max<int64_t>(0, static_cast<int64_t>(length) - 16));
      // Example: a length of 40 leaves 24 bytes for groups, so a count above 2 fails.
      if (!in.Ok() || !CountFits(count, 12, held)) return false;
      s.SetFormat(12);
      s.length = static_cast<uint16_t>(length);
      s.language = static_cast<uint16_t>(language);
      s.groups.resize(count);
      for (auto& g : s.groups) {
        g.firstCode = in.U32();
        g.lastCode = in.U32();
        g.glyph = in.U32();
      }
      s.entryCount = static_cast<int32_t>(count);
      return in.Ok();
    }
    // Other long formats are copied whole from their start, header included, so they can be
    // written back byte for byte.
    if (length < 8 || !in.Seek(at) || !in.Fits(length, 1)) return false;
    s.SetFormat(format);
    s.rawBytes.resize(length);
    return in.Bytes(s.rawBytes.data(), length);
  }
  const uint16_t length = in.U16();
  const uint16_t language = in.U16();
  if (!in.Ok()) return false;
  s.SetFormat(format);
  s.length = length;
  s.language = language;
  switch (format) {
    case 0: {
      if (!in.Fits(256, 1)) return false;
      for (uint32_t c = 0; c < 256; ++c) s.codes[c] = in.U8();
      return true;
    }
    case 2: {
      // The 256 subHeaderKeys, one per first byte.
      uint16_t keys[256];
      for (auto& k : keys) k = in.U16();
      if (!in.Ok()) return false;
      // A key is eight times the index of its first byte's subheader;
      // several first bytes may share one. Byte 0 (subheader 0) carries the
      // single-byte codes.
      const int64_t subheaders = in.Tell();
      for (int32_t i = 0; i < 256; ++i) {
        if (i != 0 && keys[i] == 0) continue;
        TT_CURSOR header(image.data(), static_cast<int64_t>(image.size()));
        // keys[i] / 8 * 8 rounds the key down to a subheader boundary; each subheader is 8 bytes.
        if (!header.Seek(subheaders + keys[i] / 8 * 8)) return false;
        const uint16_t firstCode = header.U16();
        const uint16_t count = header.U16();
        const uint16_t delta = header.U16();
        const int64_t rangeAt = header.Tell();
        const uint16_t rangeOffset = header.U16();
        if (!header.Ok()) return false;
        TT_CURSOR values(image.data(), static_cast<int64_t>(image.size()));
        // idRangeOffset counts from its own field, so the glyph array starts at rangeAt +
        // rangeOffset and must hold count values.
        if (!values.Seek(rangeAt + rangeOffset) || !values.Fits(count, 2)) return false;
        for (uint32_t j = 0; j < count; ++j) {
          const uint16_t v = values.U16();
          // Example: first byte 0x81, firstCode 0x40 and j 2 give code 0x8142.
          const uint32_t code = static_cast<uint32_t>(i) * 256 + firstCode + j;
          if (code > 0xFFFF) break;  // codes past 16 bits are not codes
          // A glyph of 0 stays 0; any other glyph has idDelta added modulo 65536.
          s.codes[code] = v ? static_cast<uint16_t>(v + delta) : 0;
          // A first byte with codes of its own is a lead byte.
          if (v && i != 0) s.leadByte[static_cast<size_t>(i)] = 1;
        }
      }
      return true;
    }
    case 4: {
      // segCountX2 halved. The 6 skipped bytes are searchRange, entrySelector and rangeShift.
      const uint16_t segCount = in.U16() / 2;
      in.Skip(6);
      // The 8 bytes per segment cover its endCode, startCode, idDelta and idRangeOffset. The
      // 2-byte reservedPad is checked by Ok below.
      if (!in.Fits(segCount, 8)) return false;
      std::vector<uint16_t> ends(segCount), starts(segCount), deltas(segCount);
      for (auto& e : ends) e = in.U16();
      in.U16();
      for (auto& v : starts) v = in.U16();
      for (auto& d : deltas) d = in.U16();
      if (!in.Ok()) return false;
      for (uint16_t k = 0; k < segCount; ++k) {
        // The cursor is now on the idRangeOffset array, read one entry per segment. rangeAt is
        // where this segment's entry lies, the base its offset counts from.
        const int64_t rangeAt = in.Tell();
        const uint16_t rangeOffset = in.U16();
        if (!in.Ok()) return false;
        // The segment ending at 0xFFFF closes the list.
        if (ends[k] == 0xFFFF) break;
        // An idRangeOffset of 0xFFFF, or a start past its end, maps nothing.
        if (rangeOffset == 0xFFFF || starts[k] > ends[k]) continue;
        if (rangeOffset == 0) {
          // Glyph = code + idDelta modulo 65536. Example: codes 0x41 to 0x5A with idDelta 0xFFE2
          // give glyphs 0x23 to 0x3C.
          for (uint32_t c = starts[k]; c <= ends[k]; ++c) s.codes[c] = static_cast<uint16_t>(c + deltas[k]);
          continue;
        }
        // The glyph array must hold the whole segment.
        TT_CURSOR values(image.data(), static_cast<int64_t>(image.size()));
        if (!values.Seek(rangeAt + rangeOffset) || !values.Fits(ends[k] - starts[k] + 1, 2)) return false;
        for (uint32_t c = starts[k]; c <= ends[k]; ++c) s.codes[c] = static_cast<uint16_t>(values.U16() + deltas[k]);
      }
      return true;
    }
    case 6: {
      const uint16_t firstCode = in.U16();
      const uint16_t count = in.U16();
      if (!in.Fits(count, 2)) return false;
      for (uint32_t j = 0; j < count; ++j) {
        const uint16_t g = in.U16();
        // Codes past 0xFFFF fall outside the codes array and are dropped.
        if (firstCode + j <= 0xFFFF) s.codes[firstCode + j] = g;
      }
      return true;
    }
    default: {
      // A 16-bit-length format without a model: its bytes as they were.
      if (length < 6 || !in.Seek(at) || !in.Fits(length, 1)) return false;
      s.rawBytes.resize(length);
      return in.Bytes(s.rawBytes.data(), length);
    }
  }
}

// Whether code maps to the glyph after that of code - 1, modulo 65536; code must be at least 1.
bool RisesByOne(const std::vector<uint16_t>& codes, int32_t code) {
  return codes[static_cast<size_t>(code)] == static_cast<uint16_t>(codes[static_cast<size_t>(code) - 1] + 1);
}

}  // namespace

// Encodes codes as a format 4 body (everything after the format, length and language fields);
// false when segCountX2 or an idRangeOffset would not fit 16 bits. A segment costs 8 bytes in the
// four arrays, and one without idDelta costs 2 bytes per code in glyphIdArray. So splitting off a
// rising run of k codes as a delta segment saves 2k bytes for 8 per added segment: worth it from 4
// codes at an end (one segment added), or 8 in the middle (two added).
bool BuildFormat4(const std::vector<uint16_t>& codes, std::vector<uint8_t>& body) {
  std::vector<Segment> segs;
  const int32_t top = std::min<int32_t>(static_cast<int32_t>(codes.size()), 0xFFFF);  // 0xFFFF ends the table
  // Every maximal run of nonzero codes becomes one segment; unmapped codes between runs are never
  // covered.
  for (int32_t c = 0; c < top;) {
    if (codes[static_cast<size_t>(c)] == 0) {
      ++c;
      continue;
    }
    Segment s;
    s.first = c;
    while (c < top && codes[static_cast<size_t>(c)] != 0) ++c;
    s.length = c - s.first;
    segs.push_back(s);
  }
  // Front pass.
  for (size_t i = 0; i < segs.size(); ++i) {
    Segment& s = segs[i];
    // A single code is always a delta segment.
    if (s.length == 1) {
      s.delta = true;
      continue;
    }
    if (s.delta) continue;
    int32_t k = 1;
    while (k < s.length && RisesByOne(codes, s.first + k)) ++k;
    if (k == s.length) {
      s.delta = true;
    } else if (k >= 4) {
      Segment head{s.first, k, true, 0};
      s.first += k;
      s.length -= k;
      segs.insert(segs.begin() + static_cast<std::ptrdiff_t>(i), head);
    } else if (k >= 2) {
      s.prefix = k;
    }
  }
  // Back pass.
  for (size_t n = segs.size(); n-- > 0;) {
    Segment& s = segs[n];
    if (s.length < 2 || s.delta) continue;
    int32_t k = 1;
    // Only codes past the prefix may be counted from the end.
    const int32_t most = s.length - s.prefix;
    while (k < most && RisesByOne(codes, s.End() - k)) ++k;
    k = std::min(k, most);
    if (k == s.length) {
      s.delta = true;
    } else if (s.prefix + k == s.length && s.length >= 4) {
      Segment tail{s.first + s.prefix, k, true, 0};
      s.length = s.prefix;
      s.delta = true;
      segs.insert(segs.begin() + static_cast<std::ptrdiff_t>(n) + 1, tail);
    } else if (k >= 4) {
      Segment tail{s.End() - k, k, true, 0};
      s.length -= k;
      segs.insert(segs.begin() + static_cast<std::ptrdiff_t>(n) + 1, tail);
    }
  }
  // Middle pass.
  for (size_t i = 0; i < segs.size(); ++i) {
    if (segs[i].delta) continue;
    const int32_t end = segs[i].End();
    // Only a start with more than 8 codes left is tried, since rising ends of 4 or more were split
    // off already.
    for (int32_t pos = segs[i].first; pos + 8 < end;) {
      int32_t run = 1;
      while (pos + run < end && RisesByOne(codes, pos + run)) ++run;
      if (run >= 8) {
        // before may be empty; trimming drops it.
        Segment before = segs[i];
        before.length = pos - before.first;
        Segment middle{pos, run, true, 0};
        Segment after{pos + run, end - pos - run, false, 0};
        segs[i] = before;
        segs.insert(segs.begin() + static_cast<std::ptrdiff_t>(i) + 1, {middle, after});
        break;  // the part after is scanned in turn
      }
      pos += run;
    }
  }
  // Trimming.
  std::vector<Segment> kept;
  for (Segment s : segs) {
    while (s.length > 0 && codes[static_cast<size_t>(s.first)] == 0) {
      ++s.first;
      --s.length;
    }
    while (s.length > 0 && codes[static_cast<size_t>(s.End() - 1)] == 0) --s.length;
    if (s.length > 0) kept.push_back(s);
  }
  // One more for the closing 0xFFFF segment.
  const int64_t segCount = static_cast<int64_t>(kept.size()) + 1;
  if (2 * segCount > 0xFFFF) return false;
  // range is the largest power of two not above segCount, and selector is its log2. Example: 5
  // segments give searchRange 8, entrySelector 2 and rangeShift 2.
  int64_t range = 1, selector = 0;
  while (range * 2 <= segCount) {
    range *= 2;
    ++selector;
  }
  body.clear();
  Put16(body, static_cast<uint32_t>(2 * segCount));
  Put16(body, static_cast<uint32_t>(2 * range));
  Put16(body, static_cast<uint32_t>(selector));
  Put16(body, static_cast<uint32_t>(2 * segCount - 2 * range));
  for (const Segment& s : kept) Put16(body, static_cast<uint32_t>(s.End() - 1));
  // The closing segment's endCode, then reservedPad 0 before the startCode array.
  Put16(body, 0xFFFF);
  Put16(body, 0);
  for (const Segment& s : kept) Put16(body, static_cast<uint32_t>(s.first));
  Put16(body, 0xFFFF);
  for (const Segment& s : kept)
    Put16(body, s.delta ? static_cast<uint16_t>(codes[static_cast<size_t>(s.first)] - s.first) : 0);
  // idDelta 1 maps code 0xFFFF to glyph 0.
  Put16(body, 1);
  int64_t glyphsBefore = 0;
  for (size_t p = 0; p < kept.size(); ++p) {
    if (kept[p].delta) {
      Put16(body, 0);
      continue;
    }
    // Distance in bytes from this idRangeOffset entry to the segment's first glyph: segCount - p
    // entries remain, the closing one included, then the glyphs of earlier non-delta segments.
    // Example: segCount 3, p 0 and no glyphs before give 6.
    const int64_t rangeOffset = 2 * (segCount - static_cast<int64_t>(p)) + 2 * glyphsBefore;
    if (rangeOffset > 0xFFFF) return false;  // no wrapped offset is written
    Put16(body, static_cast<uint32_t>(rangeOffset));
    glyphsBefore += kept[p].length;
  }
  Put16(body, 0);
  for (const Segment& s : kept)
    if (!s.delta)
      for (int32_t c = s.first; c < s.End(); ++c) Put16(body, codes[static_cast<size_t>(c)]);
  return true;
}

// Reads the whole table image first, so subtable offsets can be followed from the table start.
int32_t cmapTABLE::Parse() {
  if (!BeginParse()) return error;
  std::vector<uint8_t> image(static_cast<size_t>(lengthRead));
  if (!image.empty() && ReadValues(image.data(), 1, lengthRead) != lengthRead) return error;
  // offsetRead lets the cursor report file offsets in failures.
  TT_CURSOR in(image.data(), static_cast<int64_t>(image.size()), offsetRead);
  version = in.U16();
  const uint16_t count = in.U16();
  if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable, in);
  if (count > 256) return error;
  // Each encoding record is 8 bytes: platform, encoding and a 32-bit offset.
  if (!in.Fits(count, 8)) return ReadFailed(TT_ERR_FORMAT, kTtReasonCount, in.FileOffset() - 2);
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t platform = in.U16();
    const uint16_t encoding = in.U16();
    const uint32_t at = in.U32();
    // A repeated pair reuses its subtable, read again at the later offset, while distinct pairs
    // get subtables of their own even at one offset. The format the subtable was made with is
    // replaced by the one read.
    TTcmapSubtable* s = FindOrAddEncoding(platform, encoding);
    s->offset = static_cast<int32_t>(at);
    if (!ReadSubtable(*s, image, at))
      return ReadFailed(TT_ERR_FORMAT, kTtReasonSubtable, static_cast<int64_t>(offsetRead) + at, i);
  }
  state = TT_STATE_READ;
  for (int32_t i = 0; i < GetChildCount(); ++i) GetSubtable(i)->state = TT_STATE_READ;
  return error;
}

// Writes a header and a zeroed record array, then each subtable once in child order, then patches
// the records.
int32_t cmapTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  struct Entry {
    const TTcmapTable* record;
    TTcmapSubtable* subtable;
  };
  std::vector<Entry> entries;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTcmapSubtable* s = GetSubtable(i);
    for (int32_t r = 0; r < s->GetChildCount(); ++r) entries.push_back({s->GetRecord(r), s});
  }
  // Casting encodingIndex to unsigned puts negative indexes, pairs not in the encoding list, after
  // all listed ones. stable_sort keeps child order within equal indexes.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return static_cast<uint32_t>(a.record->encodingIndex) < static_cast<uint32_t>(b.record->encodingIndex);
  });
  std::vector<uint8_t> out;
  Put16(out, version);
  Put16(out, static_cast<uint32_t>(entries.size()));
  const size_t recordsAt = out.size();
  out.resize(out.size() + 8 * entries.size(), 0);
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTcmapSubtable* s = GetSubtable(i);
    // Offsets count from the table start, where version sits.
    s->offset = static_cast<int32_t>(out.size());
    const size_t start = out.size();
    if (!s->rawBytes.empty()) {
      out.insert(out.end(), s->rawBytes.begin(), s->rawBytes.end());
      continue;
    }
    Put16(out, s->format);
    // Format 12 writes reserved 0, then a 32-bit length patched once the groups are written, then
    // a 32-bit language and the group count.
    if (s->format == 12) {
      Put16(out, 0);
      const size_t lengthAt = out.size();
      Put32(out, 0);
      Put32(out, s->language);
      Put32(out, static_cast<uint32_t>(s->groups.size()));
      for (const auto& g : s->groups) {
        Put32(out, g.firstCode);
        Put32(out, g.lastCode);
        Put32(out, g.glyph);
      }
      Set32(out, lengthAt, static_cast<uint32_t>(out.size() - start));
      continue;
    }
    if (s->format != 0 && s->format != 2 && s->format != 4 && s->format != 6) continue;
    const size_t lengthAt = out.size();
    Put16(out, 0);
    Put16(out, s->language);
    std::vector<uint16_t> codes = s->codes;
    // A codes array shorter than the format's code space is padded with unmapped codes.
    codes.resize(s->format == 0 ? 256 : 65536, 0);
    if (s->format == 0) {
      // Format 0 holds one byte per code; glyphs above 255 are written as 0.
      for (uint16_t g : codes) out.push_back(g > 255 ? 0 : static_cast<uint8_t>(g));
    } else if (s->format == 2) {
      // Byte 0 carries the single-byte codes; every first byte with a
      // mapped code gets a subheader of its own.
      s->leadByte[0] = 1;
      // A flag already set stays, so lead bytes read from the file keep their subheaders even with
      // no codes now.
      for (size_t k = 1; k < 256; ++k)
        for (size_t c = k * 256; c < k * 256 + 256 && !s->leadByte[k]; ++c)
          if (codes[c]) s->leadByte[k] = 1;
      int32_t flagged = 0;
      for (size_t k = 0; k < 256; ++k) {
        // Each flagged byte's key is 8 times its order among the flagged bytes; every other byte
        // gets key 0, subheader 0.
        Put16(out, s->leadByte[k] ? static_cast<uint32_t>(8 * flagged) : 0);
        if (s->leadByte[k]) ++flagged;
      }
      for (int32_t j = 0; j < flagged; ++j) {
        Put16(out, 0);
        Put16(out, 256);
        Put16(out, 0);
        // Each subheader covers all 256 second bytes with idDelta 0. Its idRangeOffset counts from
        // its own field, at 8j + 6, to its array at 8 * flagged + 512j. Example: flagged 2 and j 0
        // give 10.
        Put16(out, static_cast<uint32_t>(512 * j + 8 * (flagged - j - 1) + 2));
      }
      for (size_t k = 0; k < 256; ++k)
        if (s->leadByte[k])
          for (size_t c = k * 256; c < k * 256 + 256; ++c) Put16(out, codes[c] == 0xFFFF ? 0 : codes[c]);
    } else if (s->format == 6) {
      // first is the lowest mapped code below 0xFFFF, or 0xFFFF when none. last is the highest
      // mapped code above it, or first. The range between is written whole, unmapped codes as 0.
      uint32_t first = 0xFFFF;
      for (uint32_t c = 0; c < 0xFFFF; ++c)
        if (codes[c]) {
          first = c;
          break;
        }
      uint32_t last = first;
      for (uint32_t c = 0xFFFF; c > first; --c)
        if (codes[c]) {
          last = c;
          break;
        }
      Put16(out, first);
      Put16(out, last - first + 1);
      for (uint32_t c = first; c <= last; ++c) Put16(out, codes[c]);
    } else {
      std::vector<uint8_t> body;
      // Codes the format 4 builder cannot fit in 16-bit fields fail the whole write.
      if (!BuildFormat4(codes, body)) return error = TT_ERR_ARGUMENT;
      out.insert(out.end(), body.begin(), body.end());
    }
    // A 16-bit length that cannot hold the subtable is refused, never
    // written wrapped.
    const size_t length = out.size() - start;
    if (length > 0xFFFF) return error = TT_ERR_ARGUMENT;
    s->length = static_cast<uint16_t>(length);
    Set16(out, lengthAt, static_cast<uint32_t>(length));
  }
  // Each record points at its subtable's offset; records sharing a subtable share one offset.
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = recordsAt + 8 * i;
    Set16(out, at, entries[i].record->platformID);
    Set16(out, at + 2, entries[i].record->encodingID);
    Set32(out, at + 4, static_cast<uint32_t>(entries[i].subtable->offset));
  }
  WriteValues(out.data(), 1, static_cast<int32_t>(out.size()));
  return error;
}
