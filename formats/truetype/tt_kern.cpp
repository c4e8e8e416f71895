/*
 * Reads and writes the kern table as a list of TTkernSubtable children. It accepts either the
 * version-0 layout (16-bit version and count) or the version-1 layout (32-bit version and count),
 * but keeps only horizontal format-0 subtables, whose glyph pairs are loaded into a vector.
 * Serialize always emits the version-0 layout, recomputing each subtable's pair count, length and
 * binary-search fields and sorting its pairs first. RemoveGlyphPairs and RemoveGlyphRange edit the
 * pair vectors in place when glyphs are deleted, and mark the table changed so it is rewritten.
 */
#include "formats/truetype/tt_kern.h"

#include <algorithm>

#include "formats/truetype/tt_cursor.h"
#include "model/base/bounded_count.h"

TTkernSubtable::TTkernSubtable(uint16_t subVersion, uint16_t subLength, uint16_t subCoverage, uint16_t subLayout)
    : version(subVersion), length(subLength), layout(subLayout), coverage(subCoverage) {
  // The two layouts pack the coverage word differently. In layout 0 the format is the high byte
  // and bit 0 means horizontal, so 0x0001 is a horizontal format-0 subtable. In layout 1 the
  // format is the low byte, bit 0x8000 means vertical and bit 0x2000 marks variation, so 0x0000 is
  // a horizontal format-0 subtable.
  if (subLayout == 0) {
    format = static_cast<int8_t>(subCoverage >> 8);
    horizontal = subCoverage & 0x0001;
    variation = 0;
  } else {
    format = static_cast<int8_t>(subCoverage & 0xFF);
    horizontal = (subCoverage & 0x8000) ? 0 : 1;
    variation = subCoverage & 0x2000;
  }
}

std::unique_ptr<TTObject> TTkernSubtable::Clone() const {
  auto copy = std::make_unique<TTkernSubtable>(version, length, coverage, layout);
  // CopyFrom overwrites every field, including the pair vector and the format, horizontal and
  // variation values the constructor derived.
  copy->CopyFrom(*this);
  return copy;
}

void TTkernSubtable::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTkernSubtable*>(&object);
  if (!source || source == this) return;
  CopyBase(*source);
  version = source->version;
  length = source->length;
  pairCount = source->pairCount;
  pairs = source->pairs;
  layout = source->layout;
  format = source->format;
  horizontal = source->horizontal;
  variation = source->variation;
  coverage = source->coverage;
  searchRange = source->searchRange;
  entrySelector = source->entrySelector;
  rangeShift = source->rangeShift;
}

// A format-0 subtable is its 6-byte header, an 8-byte search header and 6 bytes per pair, so 10
// pairs give 6 + 8 + 60 = 74. Any other format is written as a bare 6-byte header, and 0 is
// returned for it.
uint16_t TTkernSubtable::ComputeLength() {
  if (format != 0) {
    length = 6;
    return 0;
  }
  length = static_cast<uint16_t>(6 + 8 + 6 * pairCount);
  return length;
}

// entrySelector is the floor of log2 of the pair count, searchRange is 6 times the largest power
// of two not above it, and rangeShift holds the remaining bytes. For 10 pairs the loop sees 10, 5,
// 2, giving selector 3, searchRange 48 and rangeShift 60 - 48 = 12.
void TTkernSubtable::ComputeSearchFields() {
  if (format != 0) return;
  uint16_t selector = 0;
  for (uint32_t n = pairCount; n > 1; n /= 2) ++selector;
  entrySelector = selector;
  searchRange = static_cast<uint16_t>(6 * (1u << selector));
  rangeShift = static_cast<uint16_t>(6 * pairCount - searchRange);
}

// Orders by left glyph, then by right glyph, which is the order the search fields describe.
bool TTkernSubtable::ComparePairs(const TT_KERN_PAIR& a, const TT_KERN_PAIR& b) {
  return a.left != b.left ? a.left < b.left : a.right < b.right;
}

void TTkernSubtable::SortPairs() {
  if (pairs.size() >= 2) std::sort(pairs.begin(), pairs.end(), ComparePairs);
}

kernTABLE::kernTABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset)
    : TTF_TABLE("kern", font, tableLength, sum, tableOffset) {}

void kernTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
}

int32_t kernTABLE::Parse() {
  if (!BeginParse()) return error;
  std::vector<uint8_t> image(static_cast<size_t>(lengthRead));
  if (!image.empty() && ReadValues(image.data(), 1, lengthRead) != lengthRead) return error;
  TT_CURSOR in(image.data(), static_cast<int64_t>(image.size()), offsetRead);
  // The whole entry is read into memory first. The cursor then records overruns, which in.Ok()
  // reports after each group of reads.
  version = in.U16();
  // The layout follows the first word: 0 the version-0 layout (an empty
  // table has count 0), 1 the version-1 layout (a 32-bit version 1.0).
  const uint16_t layout = version == 1 ? 1 : 0;
  // In layout 1 the low half of the 32-bit version is skipped before the 32-bit subtable count is
  // read.
  uint32_t count = layout == 0 ? in.U16() : (in.U16(), in.U32());
  if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonPastTable, in);
  const uint32_t headerSize = layout == 0 ? 6 : 8;
  // Every subtable holds at least its header.
  if (!CountFits(count, headerSize, in.Left())) count = static_cast<uint32_t>(in.Left() / headerSize);
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t start = in.Tell();
    uint16_t subVersion = version;
    uint32_t fullLength = 0;
    uint16_t coverage = 0;
    if (layout == 0) {
      subVersion = in.U16();
      fullLength = in.U16();
      coverage = in.U16();
    } else {
      fullLength = in.U32();
      coverage = in.U16();
      in.U16();
    }
    if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonSubtable, in, static_cast<int32_t>(i));
    // Only horizontal format-0 subtables are appended; any other is discarded when subtable goes
    // out of scope, while the loop still steps over its bytes.
    auto subtable = std::make_unique<TTkernSubtable>(subVersion, static_cast<uint16_t>(fullLength), coverage, layout);
    if (subtable->horizontal && subtable->format == 0) {
      TTkernSubtable* s = subtable.get();
      // The raw pointer is taken before the move so the appended subtable can still be filled in.
      AppendChanged(std::move(subtable));
      uint32_t stated = in.U16();
      s->searchRange = in.U16();
      s->entrySelector = in.U16();
      s->rangeShift = in.U16();
      if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonSubtable, in, static_cast<int32_t>(i));
      // The pairs the subtable's length holds; a length too short for its
      // own header holds none.
      const uint32_t held = fullLength >= headerSize + 8 ? (fullLength - headerSize - 8) / 6 : 0;
      // The pair count is the smallest of the stated count, what the length holds and what the
      // remaining bytes hold. With length 74 in layout 0 the length holds (74 - 14) / 6 = 10
      // pairs, so a stated 12 becomes 10.
      stated = std::min(stated, held);
      if (!CountFits(stated, 6, in.Left())) stated = static_cast<uint32_t>(in.Left() / 6);
      s->pairCount = static_cast<uint16_t>(stated);
      s->pairs.resize(stated);
      for (auto& p : s->pairs) {
        p.left = in.U16();
        p.right = in.U16();
        p.value = in.S16();
      }
    }
    // Each subtable is found from the previous one's start plus its stated length, not from where
    // reading stopped. A length shorter than its header or a failed seek ends the loop, keeping
    // the subtables already read.
    if (fullLength < headerSize || !in.Seek(start + fullLength)) break;
  }
  return error;
}

int32_t kernTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  // The size check runs over every subtable before anything is written, so an oversized one fails
  // the call with no partial output.
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    const TTkernSubtable* s = GetSubtable(i);
    if (s->format == 0 && s->pairs.size() > static_cast<size_t>(TTkernSubtable::kMaxPairs))
      return error = TT_ERR_ARGUMENT;  // its length would wrap
  }
  // Always the version-0 layout: version 0, and a subtable read from the
  // version-1 layout gets version 0 and the version-0 horizontal coverage.
  Write16(static_cast<uint16_t>(0));
  Write16(static_cast<uint16_t>(GetChildCount()));
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTkernSubtable* s = GetSubtable(i);
    // pairCount is taken from the vector so the written count matches the pairs written.
    s->pairCount = static_cast<uint16_t>(s->pairs.size());
    if (s->layout == 1) {
      s->version = 0;
      if (s->format == 0 && s->horizontal) s->coverage = 0x0001;
    }
    Write16(s->version);
    // ComputeLength must run before the length is written. For formats other than 0 only the
    // 6-byte header follows.
    s->ComputeLength();
    Write16(s->length);
    Write16(s->coverage);
    if (s->format != 0) continue;
    s->ComputeSearchFields();
    // The search fields depend only on the count, so sorting after computing them changes nothing
    // in them.
    s->SortPairs();
    Write16(s->pairCount);
    Write16(s->searchRange);
    Write16(s->entrySelector);
    Write16(s->rangeShift);
    std::vector<uint16_t> words;
    words.reserve(s->pairs.size() * 3);
    for (const auto& p : s->pairs) {
      words.push_back(p.left);
      words.push_back(p.right);
      // The cast keeps the signed value's bit pattern in the 16-bit word.
      words.push_back(static_cast<uint16_t>(p.value));
    }
    if (!words.empty()) WriteValues(words.data(), 2, static_cast<int32_t>(words.size()));
  }
  return error;
}

void kernTABLE::RemoveGlyphPairs(uint16_t glyph) {
  state = TT_STATE_CHANGED;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTkernSubtable* s = GetSubtable(i);
    // A pair is dropped when either side is the glyph; indexes of other glyphs are left as they
    // are.
    std::erase_if(s->pairs, [glyph](const TT_KERN_PAIR& p) { return p.left == glyph || p.right == glyph; });
    s->pairCount = static_cast<uint16_t>(s->pairs.size());
  }
}

void kernTABLE::RemoveGlyphRange(int32_t first, int32_t end) {
  state = TT_STATE_CHANGED;
  // Example: removing glyphs 5 to 7 (first 5, end 8) gives shift 3. A pair touching 5, 6 or 7 is
  // erased, glyph 10 becomes 7, and glyph 4 stays 4.
  const int32_t shift = end - first;
  auto removed = [&](uint16_t g) { return g >= first && g < end; };
  auto moved = [&](uint16_t g) { return g >= end ? static_cast<uint16_t>(g - shift) : g; };
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTkernSubtable* s = GetSubtable(i);
    std::erase_if(s->pairs, [&](const TT_KERN_PAIR& p) { return removed(p.left) || removed(p.right); });
    for (auto& p : s->pairs) {
      p.left = moved(p.left);
      p.right = moved(p.right);
    }
    s->pairCount = static_cast<uint16_t>(s->pairs.size());
  }
}
