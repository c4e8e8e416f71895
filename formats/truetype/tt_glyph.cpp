/*
 * Reads, edits and writes TrueType glyph outlines. TTComponent holds one composite record and its
 * F2Dot14 matrix. TTGLYPH parses a glyph body from its read stream into contour ends, points,
 * instructions or components, and writes them back in packed flag and delta form. glyfTABLE owns
 * the glyphs as children and drives reading and writing for all of them. With lazy loading only
 * each glyph's 10-byte header is read and resident stays 0; Load brings the body in and Unload
 * frees it, and CopyFrom, Serialize, Flatten and GetScaledPoints wrap that pair around their work.
 * Composites are resolved by recursive flattening through the table, bounded by a visit count, a
 * depth limit and a path of glyph indices that skips cycles.
 */
#include "formats/truetype/tt_glyph.h"

#include <algorithm>

#include "formats/truetype/tt_cursor.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/ttf.h"

namespace {

// Shared by every glyph and changed only through SetTargetEm; ScaleCoordinate maps coordinates
// from a glyph's unitsPerEm to this value.
int32_t targetEm = 2048;

// Keeps the low 16 bits rather than saturating, so out-of-range values wrap: 32768 becomes -32768
// and 40000 becomes -25536.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }

// Null when the glyph's owner is not a glyf table. Load then bounds the body by the file length,
// and Flatten skips every component.
glyfTABLE* OwnerTable(const TTObject* glyph) { return dynamic_cast<glyfTABLE*>(glyph->GetOwner()); }

}  // namespace

// ---- TTComponent

TTComponent::TTComponent(uint16_t glyph, int16_t a1, int16_t a2, bool argsAreOffsets, bool roundToGrid,
                         bool useMyMetrics, int16_t xs, int16_t ys, int16_t xy, int16_t yx)
    : glyphIndex(glyph), argument1(a1), argument2(a2), scale(xs), xScale(xs), xFromY(xy), yFromX(yx), yScale(ys) {
  if (argsAreOffsets) flags |= ARGS_ARE_XY_VALUES;
  if (roundToGrid) flags |= ROUND_XY_TO_GRID;
  if (useMyMetrics) flags |= USE_MY_METRICS;
  // Offsets are signed, so magnitudes above 127, including -128, need 16-bit arguments. Point
  // numbers are compared as unsigned, so any value above 127 needs them too. Example: offsets
  // (-200, 5) set ARG_1_AND_2_ARE_WORDS.
  const bool words = argsAreOffsets ? (std::abs(a1) > 127 || std::abs(a2) > 127)
                                    : (static_cast<uint16_t>(a1) > 127 || static_cast<uint16_t>(a2) > 127);
  if (words) flags |= ARG_1_AND_2_ARE_WORDS;
  // The smallest transform form that holds the values is chosen. Any cross term forces the 2×2
  // form, and unequal scales the x/y form. A single scale is stored only when it is not 0x4000,
  // which is 1.0 in F2Dot14, so an identity component carries no transform.
  if (xy != 0 || yx != 0) {
    flags |= WE_HAVE_A_TWO_BY_TWO;
  } else if (xs != ys) {
    flags |= WE_HAVE_AN_X_AND_Y_SCALE;
  } else if (xs != 0x4000) {
    flags |= WE_HAVE_A_SCALE;
  }
}

// Each product is shifted right by 14 on its own before the sum, so every term rounds down.
// Example: xScale 0x2000 (0.5) with x = -3 gives -24576 >> 14 = -2. The sum is then wrapped to 16
// bits.
TTpoint TTComponent::Transform(const TTpoint& p) const {
  TTpoint out = p;
  out.x = Clamp16(((static_cast<int32_t>(xScale) * p.x) >> 14) + ((static_cast<int32_t>(xFromY) * p.y) >> 14));
  out.y = Clamp16(((static_cast<int32_t>(yFromX) * p.x) >> 14) + ((static_cast<int32_t>(yScale) * p.y) >> 14));
  return out;
}

// ---- TTGLYPH

TTGLYPH::TTGLYPH() { Reset(); }

// Builds a glyph from a box without outline data. A kind outside 0..2 becomes TT_GLYPH_EMPTY, and
// the advances are the box's width and height truncated to 16 bits.
TTGLYPH::TTGLYPH(int32_t glyphKind, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  Reset();
  kind = glyphKind >= 0 && glyphKind <= 2 ? glyphKind : TT_GLYPH_EMPTY;
  xMin = x0;
  yMin = y0;
  xMax = x1;
  yMax = y1;
  advanceWidth = static_cast<uint16_t>(x1 - x0);
  advanceHeight = static_cast<uint16_t>(y1 - y0);
}

TTGLYPH::~TTGLYPH() = default;

// Resets to a new resident glyph with no outline; loaded stays 0 until points or components are
// read or added.
void TTGLYPH::Reset() {
  TTStreamed::Reset();
  unitsPerEm = 2048;
  resident = 1;
  loaded = 0;
  offset = 0;
  index = 0;
  contourEnds.clear();
  points.clear();
  instructions.clear();
  components.clear();
  leftSideBearing = 0;
  topSideBearing = 0;
  yPel = 1;
  pointCount = contourCount = 0;
  instructionLength = 0;
  componentCount = 0;
  // A new glyph is named "null": standard index 1, so that a font of only
  // new names writes no name strings.
  postName = std::make_unique<TTPostName>(int16_t{1});
  state = TT_STATE_NEW;
}

// Copies every outline and metric field, deep-copying the post name so the two glyphs do not share
// one object, then drops this object's children.
void TTGLYPH::CopyGlyph(const TTGLYPH& source) {
  CopyStreamed(source);
  resident = source.resident;
  kind = source.kind;
  offset = source.offset;
  length = source.length;
  sourceOffset = source.sourceOffset;
  sourceLength = source.sourceLength;
  index = source.index;
  postName = source.postName ? std::make_unique<TTPostName>(*source.postName) : nullptr;
  unitsPerEm = source.unitsPerEm;
  advanceWidth = source.advanceWidth;
  leftSideBearing = source.leftSideBearing;
  advanceHeight = source.advanceHeight;
  topSideBearing = source.topSideBearing;
  yPel = source.yPel;
  xMin = source.xMin;
  yMin = source.yMin;
  xMax = source.xMax;
  yMax = source.yMax;
  contourCount = source.contourCount;
  contourEnds = source.contourEnds;
  pointCount = source.pointCount;
  points = source.points;
  instructionLength = source.instructionLength;
  instructions = source.instructions;
  componentCount = source.componentCount;
  components = source.components;
  loaded = source.loaded;
  DeleteChildren();
}

// A source that is neither resident nor loaded has its body loaded first so the outline fields are
// filled, and is unloaded again afterwards. The copy keeps the source's resident flag and the
// loaded flag the source had during the copy. Copying from itself or from a non-glyph does
// nothing.
void TTGLYPH::CopyFrom(const TTObject& object) {
  auto* source = dynamic_cast<const TTGLYPH*>(&object);
  if (!source || source == this) return;
  auto* mutableSource = const_cast<TTGLYPH*>(source);
  const bool load = !source->resident && !source->loaded;
  if (load) mutableSource->Load(true);
  CopyGlyph(*source);
  if (load) mutableSource->Unload();
}

// The owner is set after copying so that OwnerTable on the clone finds the same glyf table.
std::unique_ptr<TTObject> TTGLYPH::Clone() const {
  auto copy = std::make_unique<TTGLYPH>();
  copy->CopyFrom(*this);
  copy->owner = owner;
  return copy;
}

// Each post-name setter marks the glyph changed and creates the name on first use.
void TTGLYPH::SetPostNameIndex(int16_t value) {
  state = TT_STATE_CHANGED;
  if (postName) {
    postName->SetIndex(value);
  } else {
    postName = std::make_unique<TTPostName>(value);
  }
}

void TTGLYPH::SetPostName(const char* text) {
  state = TT_STATE_CHANGED;
  if (!postName) postName = std::make_unique<TTPostName>();
  postName->SetText(text);
}

void TTGLYPH::SetPostNameBytes(const char* bytes, int32_t count) {
  state = TT_STATE_CHANGED;
  if (!postName) postName = std::make_unique<TTPostName>();
  postName->SetBytes(bytes, count);
}

// Returns 0 without reading when the body is already loaded, or when skipEmpty is set and the
// glyph is empty. The body's absolute position is the glyf table's read offset plus sourceOffset.
// Without a glyf owner the offset counts from the file start and is bounded by the file length.
int32_t TTGLYPH::Load(bool skipEmpty) {
  if (loaded) return 0;
  if (skipEmpty && kind == TT_GLYPH_EMPTY) return 0;
  glyfTABLE* glyf = OwnerTable(this);
  TTF_FILE* file = FindReadStream();
  if (!file) return error;
  // The body must lie inside the glyf table's directory entry.
  const int64_t start = static_cast<int64_t>(glyf ? glyf->offsetRead : 0) + sourceOffset;
  const int64_t tableEnd = glyf ? static_cast<int64_t>(glyf->offsetRead) + glyf->lengthRead : file->Length();
  if (sourceOffset < 0 || sourceLength < 0 || start + sourceLength > tableEnd || start > INT32_MAX ||
      file->Seek(static_cast<int32_t>(start), kTtfSeekSet) != start)
    return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphOutside, std::max<int64_t>(start, 0));
  readEnd = start + sourceLength;
  Parse();
  // Parse clears unitsPerEm, so it is restored here from the font's head table. A glyph outside a
  // font keeps 0, which makes ScaleCoordinate return coordinates unchanged and GetScaledPoints
  // return nothing.
  if (TTF* font = glyf ? glyf->GetFont() : nullptr) {
    if (auto* head = dynamic_cast<headTABLE*>(font->GetHead())) unitsPerEm = head->unitsPerEm;
  }
  return error;
}

// Frees the outline storage, releasing its capacity too. Kind, counts, bounds, instructionLength
// and components are kept, so table sums and bounds stay usable while the body is out.
void TTGLYPH::Unload() {
  if (!loaded) return;
  contourEnds.clear();
  contourEnds.shrink_to_fit();
  points.clear();
  points.shrink_to_fit();
  instructions.clear();
  instructions.shrink_to_fit();
  loaded = 0;
}

int32_t TTGLYPH::Parse() {
  if (!FindReadStream()) return error;
  error = TT_ERR_NONE;
  state = TT_STATE_READ;
  const int64_t available = BytesLeft();
  // With sourceLength 0 the whole rest of the stream is parsed; otherwise at most sourceLength
  // bytes are.
  const int64_t n = sourceLength > 0 ? std::min<int64_t>(sourceLength, available) : available;
  const int64_t bodyAt = readStream->Tell();
  // Ten bytes is the fixed header: the contour count and the four box values.
  if (n < 10) return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphHeader, bodyAt);
  // A stream in memory hands the body over in place; another one copies it.
  std::vector<uint8_t> copy;
  const uint8_t* body = readStream->ReadInPlace(static_cast<int32_t>(n));
  if (body == nullptr) {
    copy.resize(static_cast<size_t>(n));
    if (ReadValues(copy.data(), 1, static_cast<int32_t>(n)) != n) return error;
    body = copy.data();
  }
  // The cursor is given the body's file offset, so every error offset taken from it is absolute.
  TT_CURSOR in(body, n, bodyAt);
  contourCount = in.S16();
  // A negative contour count marks a composite glyph.
  kind = contourCount < 0 ? TT_GLYPH_COMPOSITE : TT_GLYPH_SIMPLE;
  xMin = in.S16();
  yMin = in.S16();
  xMax = in.S16();
  yMax = in.S16();
  if (xMax < xMin || yMax < yMin) return ReadFailed(TT_ERR_ARGUMENT, kTtReasonGlyphBox, bodyAt + 2);
  // All outline fields are cleared before dispatch, so a failed read leaves no mix of old and new
  // data. Loaded is set only when no error was recorded.
  unitsPerEm = 0;
  pointCount = 0;
  componentCount = 0;
  contourEnds.clear();
  points.clear();
  instructions.clear();
  instructionLength = 0;
  components.clear();
  if (kind == TT_GLYPH_SIMPLE) {
    ReadSimple(in);
  } else {
    ReadComposite(in);
  }
  if (error == TT_ERR_NONE) loaded = 1;
  return error;
}

int32_t TTGLYPH::ReadSimple(TT_CURSOR& in) {
  // The offset of the contour count field, 10 bytes back at the start of the header.
  const int64_t countAt = in.FileOffset() - 10;
  if (contourCount < 0 || contourCount > 16000) return ReadFailed(TT_ERR_ARGUMENT, kTtReasonGlyphContours, countAt);
  // Fits checks that contourCount 2-byte values remain before anything is resized.
  if (!in.Fits(contourCount, 2)) return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphContours, countAt);
  const int64_t endsAt = in.FileOffset();
  contourEnds.resize(static_cast<size_t>(contourCount));
  for (auto& end : contourEnds) end = in.U16();
  // Contour ends must rise strictly; the point count is the last end + 1.
  for (size_t i = 1; i < contourEnds.size(); ++i)
    if (contourEnds[i] <= contourEnds[i - 1])
      return ReadFailed(TT_ERR_ARGUMENT, kTtReasonGlyphEnds, endsAt + 2 * static_cast<int64_t>(i));
  // Example: ends {3, 7} give 8 points; a glyph with no contours gives 0.
  const int32_t count = contourEnds.empty() ? 0 : contourEnds.back() + 1;
  // The reported offset is that of the last contour end.
  if (count > kTtMaxPoints) return ReadFailed(TT_ERR_ARGUMENT, kTtReasonGlyphTooLarge, in.FileOffset() - 2);
  instructionLength = in.U16();
  if (!in.Fits(instructionLength, 1)) return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphInstructions, in.FileOffset() - 2);
  instructions.resize(instructionLength);
  in.Bytes(instructions.data(), instructionLength);
  // Each flag byte and its repeat count cover at most 256 points.
  if (!in.Ok() || !in.Fits((count + 255) / 256, 1))
    return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphPoints, in.FileOffset());
  points.assign(static_cast<size_t>(count), TTpoint{});
  int32_t repeat = 0;
  // A flag with bit 0x08 is followed by a repeat count. The copies inherit the flag including
  // 0x08, which only the last copy has cleared. Example: bytes 0x09, 2 give flags 0x09, 0x09,
  // 0x01.
  for (int32_t i = 0; i < count; ++i) {
    if (repeat > 0) {
      points[i].flags = points[i - 1].flags;
      if (--repeat == 0) points[i].flags &= ~0x08u;
      continue;
    }
    points[i].flags = in.U8();
    if (points[i].flags & 0x08) repeat = in.U8();
  }
  // Bit 0x02 reads one unsigned byte whose sign comes from 0x10, where set means positive. Without
  // 0x02, bit 0x10 means the same x as the previous point and reads no bytes; otherwise a signed
  // 16-bit delta follows. The running sum is kept in 32 bits and wrapped per point.
  int32_t v = 0;
  for (auto& p : points) {
    if (p.flags & 0x02) {
      const int32_t d = in.U8();
      v += (p.flags & 0x10) ? d : -d;
    } else if (!(p.flags & 0x10)) {
      v += in.S16();
    }
    p.x = Clamp16(v);
  }
  // Y coordinates use bits 0x04 and 0x20 in the same way.
  v = 0;
  for (auto& p : points) {
    if (p.flags & 0x04) {
      const int32_t d = in.U8();
      v += (p.flags & 0x20) ? d : -d;
    } else if (!(p.flags & 0x20)) {
      v += in.S16();
    }
    p.y = Clamp16(v);
  }
  // The cursor's state is checked once after all coordinate reads. On failure the points are
  // dropped and pointCount stays 0.
  if (!in.Ok()) {
    points.clear();
    return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphPoints, in.FileOffset());
  }
  pointCount = static_cast<int16_t>(count);
  return error;
}

int32_t TTGLYPH::ReadComposite(TT_CURSOR& in) {
  // Two passes run over the records. The first only counts them, so components are sized once; the
  // second reads them again from the saved position.
  const int64_t start = in.Tell();
  int32_t count = 0;
  uint16_t flags = 0;
  // Count pass: a record cut short ends the pass with a format error.
  do {
    flags = in.U16();
    in.U16();
    // Arguments take 4 bytes with ARG_1_AND_2_ARE_WORDS, else 2. The transform takes 2, 4 or 8
    // bytes, with the single scale winning when several bits are set, as in the read pass below.
    in.Skip(flags & ARG_1_AND_2_ARE_WORDS ? 4 : 2);
    if (flags & WE_HAVE_A_SCALE) {
      in.Skip(2);
    } else if (flags & WE_HAVE_AN_X_AND_Y_SCALE) {
      in.Skip(4);
    } else if (flags & WE_HAVE_A_TWO_BY_TWO) {
      in.Skip(8);
    }
    if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphComponents, in.FileOffset());
    ++count;
  } while (flags & MORE_COMPONENTS);
  if (count > 0xFFFF) return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphComponents, in.FileOffset());
  in.Seek(start);
  components.assign(static_cast<size_t>(count), TTComponent{});
  for (auto& c : components) {
    c.flags = in.U16();
    c.glyphIndex = in.U16();
    if (c.flags & ARG_1_AND_2_ARE_WORDS) {
      c.argument1 = in.S16();
      c.argument2 = in.S16();
    } else {
      const uint16_t word = in.U16();
      // As bytes, offsets are signed, so 0xFF becomes -1, while point numbers stay unsigned in
      // 0..255. The first byte is argument1.
      if (c.flags & ARGS_ARE_XY_VALUES) {
        c.argument1 = static_cast<int8_t>(word >> 8);
        c.argument2 = static_cast<int8_t>(word & 0xFF);
      } else {
        c.argument1 = static_cast<int16_t>(word >> 8);
        c.argument2 = static_cast<int16_t>(word & 0xFF);
      }
    }
    if (c.flags & WE_HAVE_A_SCALE) {
      c.scale = in.S16();
    } else if (c.flags & WE_HAVE_AN_X_AND_Y_SCALE) {
      c.xScale = in.S16();
      c.yScale = in.S16();
    } else if (c.flags & WE_HAVE_A_TWO_BY_TWO) {
      // The 2×2 form is stored in file order xScale, yFromX, xFromY, yScale, and WriteComposite
      // writes it back in that order.
      c.xScale = in.S16();
      c.yFromX = in.S16();
      c.xFromY = in.S16();
      c.yScale = in.S16();
    }
  }
  componentCount = static_cast<uint16_t>(count);
  // Only the last record's WE_HAVE_INSTRUCTIONS bit decides whether instructions follow the
  // records.
  if (!components.empty() && (components.back().flags & WE_HAVE_INSTRUCTIONS)) {
    instructionLength = in.U16();
    if (!in.Fits(instructionLength, 1))
      return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphInstructions, in.FileOffset() - 2);
    instructions.resize(instructionLength);
    in.Bytes(instructions.data(), instructionLength);
  }
  if (!in.Ok()) return ReadFailed(TT_ERR_FORMAT, kTtReasonGlyphInstructions, in.FileOffset());
  return error;
}

// Recomputes the packing bits from the coordinates, keeping every bit outside 0x3E, among them the
// on-curve bit 0x01. A delta of 0 sets only the same bit (0x10 or 0x20). A delta under 256 in
// magnitude sets the short bit, plus the sign bit when positive, and a larger one leaves both
// clear for a 16-bit value. Example: previous x 100 and x 40 give dx -60, so 0x02 without 0x10.
void TTGLYPH::PackFlags() {
  int32_t px = 0, py = 0;
  for (auto& p : points) {
    uint32_t f = p.flags & ~0x3Eu;
    const int32_t dx = p.x - px, dy = p.y - py;
    if (dx == 0) {
      f |= 0x10;
    } else if (std::abs(dx) < 256) {
      f |= 0x02;
      if (dx > 0) f |= 0x10;
    }
    if (dy == 0) {
      f |= 0x20;
    } else if (std::abs(dy) < 256) {
      f |= 0x04;
      if (dy > 0) f |= 0x20;
    }
    p.flags = f;
    px = p.x;
    py = p.y;
  }
  // The repeat bit marks a point whose packing bits match the next one's, and the last point never
  // has it. WriteSimple finds its runs again under the 0x37 mask.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if ((points[i].flags & 0x37) == (points[i + 1].flags & 0x37)) {
      points[i].flags |= 0x08;
    } else {
      points[i].flags &= ~0x08u;
    }
  }
  if (!points.empty()) points.back().flags &= ~0x08u;
}

// Writes the header, contour ends and instructions, then the flags and the x and y deltas from one
// buffer.
void TTGLYPH::WriteSimple() {
  Write16(contourCount);
  Write16(xMin);
  Write16(yMin);
  Write16(xMax);
  Write16(yMax);
  if (!contourEnds.empty()) WriteValues(contourEnds.data(), 2, static_cast<int32_t>(contourEnds.size()));
  Write16(instructionLength);
  if (instructionLength) WriteValues(instructions.data(), 1, instructionLength);
  // Only resident glyphs get their flags recomputed; a glyph loaded just for the write keeps the
  // flags it was read with.
  if (resident) PackFlags();
  std::vector<uint8_t> out;
  // The worst case per point is one flag byte plus two 2-byte deltas.
  out.reserve(points.size() * 5);
  // Flags: a run of equal bytes is one byte with the repeat bit and a count
  // of at most 255 repeats.
  for (size_t i = 0; i < points.size();) {
    const uint8_t f = static_cast<uint8_t>(points[i].flags & 0x37);
    size_t run = 0;
    while (run < 255 && i + 1 + run < points.size() && (points[i + 1 + run].flags & 0x37) == f) ++run;
    if (run > 0) {
      out.push_back(static_cast<uint8_t>(f | 0x08));
      out.push_back(static_cast<uint8_t>(run));
    } else {
      out.push_back(f);
    }
    i += run + 1;
  }
  // Short deltas are written as their magnitude and 16-bit ones high byte first. Points flagged as
  // unchanged write nothing, mirroring ReadSimple.
  int32_t prev = 0;
  for (const auto& p : points) {
    const int32_t d = p.x - prev;
    prev = p.x;
    if (p.flags & 0x02) {
      out.push_back(static_cast<uint8_t>((p.flags & 0x10) ? d : -d));
    } else if (!(p.flags & 0x10)) {
      out.push_back(static_cast<uint8_t>((d >> 8) & 0xFF));
      out.push_back(static_cast<uint8_t>(d & 0xFF));
    }
  }
  prev = 0;
  for (const auto& p : points) {
    const int32_t d = p.y - prev;
    prev = p.y;
    if (p.flags & 0x04) {
      out.push_back(static_cast<uint8_t>((p.flags & 0x20) ? d : -d));
    } else if (!(p.flags & 0x20)) {
      out.push_back(static_cast<uint8_t>((d >> 8) & 0xFF));
      out.push_back(static_cast<uint8_t>(d & 0xFF));
    }
  }
  if (!out.empty()) WriteValues(out.data(), 1, static_cast<int32_t>(out.size()));
}

void TTGLYPH::WriteComposite() {
  // A composite always stores -1 as its contour count, whatever the field held.
  contourCount = -1;
  Write16(contourCount);
  Write16(xMin);
  Write16(yMin);
  Write16(xMax);
  Write16(yMax);
  for (size_t i = 0; i < components.size(); ++i) {
    TTComponent& c = components[i];
    const bool last = i + 1 == components.size();
    // Only the low ten flag bits are kept. MORE_COMPONENTS is set on every record but the last,
    // and WE_HAVE_INSTRUCTIONS only on the last when there are instructions, so these two bits
    // always match the list.
    c.flags &= 0x03FF;
    c.flags &= ~(MORE_COMPONENTS | WE_HAVE_INSTRUCTIONS);
    if (!last) c.flags |= MORE_COMPONENTS;
    if (last && instructionLength != 0) c.flags |= WE_HAVE_INSTRUCTIONS;
    Write16(static_cast<uint16_t>(c.flags));
    Write16(c.glyphIndex);
    if (c.flags & ARG_1_AND_2_ARE_WORDS) {
      Write16(c.argument1);
      Write16(c.argument2);
    } else {
      // Byte arguments keep only their low 8 bits, with argument1 in the high byte, so
      // ARG_1_AND_2_ARE_WORDS must already match the values. The constructor sets that flag from
      // them.
      Write16(static_cast<uint16_t>(((c.argument1 & 0xFF) << 8) | (c.argument2 & 0xFF)));
    }
    if (c.flags & WE_HAVE_A_SCALE) {
      Write16(c.scale);
    } else if (c.flags & WE_HAVE_AN_X_AND_Y_SCALE) {
      Write16(c.xScale);
      Write16(c.yScale);
    } else if (c.flags & WE_HAVE_A_TWO_BY_TWO) {
      Write16(c.xScale);
      Write16(c.yFromX);
      Write16(c.xFromY);
      Write16(c.yScale);
    }
  }
  if (!components.empty() && (components.back().flags & WE_HAVE_INSTRUCTIONS)) {
    Write16(instructionLength);
    WriteValues(instructions.data(), 1, instructionLength);
  }
}

// A glyph that is not resident is loaded for the write and unloaded after it. An empty glyph
// writes no bytes at all.
int32_t TTGLYPH::Serialize() {
  TTF_FILE* file = FindWriteStream();
  if (!file) return error;
  const bool load = !resident && !loaded;
  if (load && Load(true) != TT_ERR_NONE) return error;
  if (kind == TT_GLYPH_SIMPLE) {
    WriteSimple();
  } else if (kind == TT_GLYPH_COMPOSITE) {
    WriteComposite();
  }
  static const uint8_t kZeros[4] = {0, 0, 0, 0};
  // Padding follows the absolute write position, so each non-empty body ends on a 4-byte boundary:
  // at position 4097, 3 zero bytes are added.
  const int32_t pad = (4 - file->Tell() % 4) % 4;
  if (kind != TT_GLYPH_EMPTY && pad) file->Write(kZeros, pad);
  if (load) Unload();
  return error;
}

// Appends the points as one new contour and returns the index of its last point. Example: a glyph
// with 10 points given 4 more gets a contour end of 13 and returns 13. With no points given it
// returns the current last index, which is -1 for an empty glyph; on overflow it sets
// TT_ERR_ARGUMENT and returns -1.
int32_t TTGLYPH::AddPoints(const TTpoint* added, int32_t n) {
  if (n <= 0 || !added) return pointCount - 1;
  if (static_cast<int64_t>(points.size()) + n > kTtMaxPoints || contourCount >= 16000) {
    error = TT_ERR_ARGUMENT;
    return -1;
  }
  points.insert(points.end(), added, added + n);
  pointCount = static_cast<int16_t>(points.size());
  contourEnds.push_back(static_cast<uint16_t>(pointCount - 1));
  contourCount = static_cast<int16_t>(contourEnds.size());
  loaded = 1;
  // An empty glyph becomes simple; a composite keeps its kind.
  if (kind == TT_GLYPH_EMPTY) kind = TT_GLYPH_SIMPLE;
  return pointCount - 1;
}

const TTComponent& TTGLYPH::GetComponent(int32_t at) const {
  // An index out of range yields defaultComponent rather than failing.
  if (at < 0 || at >= static_cast<int32_t>(components.size())) return defaultComponent;
  return components[static_cast<size_t>(at)];
}

// Any points or contour ends stay in the object, but a composite is written from its components
// only.
void TTGLYPH::AddComponent(const TTComponent& component) {
  components.push_back(component);
  componentCount = static_cast<uint16_t>(components.size());
  kind = TT_GLYPH_COMPOSITE;
  loaded = 1;
}

// Appends the glyph's outline to pts and ends, resolving components recursively. visits counts
// every call in the whole tree, and path holds the chain of composite indices above the current
// glyph. Both are shared across the recursion, so the first call must start with an empty path and
// zero visits.
int32_t TTGLYPH::Flatten(std::vector<TTpoint>& pts, std::vector<uint16_t>& ends, std::vector<uint16_t>& path,
                         int32_t& visits) {
  if (++visits > kTtMaxComponentVisits) return error = TT_ERR_ARGUMENT;
  const bool load = !resident && !loaded;
  if (load && Load(true) != TT_ERR_NONE) return error;
  int32_t result = TT_ERR_NONE;
  // Contour ends are shifted by the number of points already in pts, so they stay absolute in the
  // combined list.
  if (kind == TT_GLYPH_SIMPLE) {
    const int64_t base = static_cast<int64_t>(pts.size());
    if (base + static_cast<int64_t>(points.size()) > kTtMaxPoints) {
      result = TT_ERR_ARGUMENT;
    } else {
      pts.insert(pts.end(), points.begin(), points.end());
      for (uint16_t e : contourEnds) ends.push_back(static_cast<uint16_t>(e + base));
    }
  } else if (kind == TT_GLYPH_COMPOSITE) {
    glyfTABLE* table = OwnerTable(this);
    const int32_t count = table ? table->GetChildCount() : 0;
    // At the depth limit the error is set before the loop, which then runs no component; the push
    // and the pop still pair up.
    if (static_cast<int32_t>(path.size()) >= kTtMaxComponentDepth) result = TT_ERR_ARGUMENT;
    path.push_back(index);
    for (size_t ci = 0; ci < components.size() && result == TT_ERR_NONE; ++ci) {
      const TTComponent c = components[ci];
      // Components naming this glyph or an index beyond the table are skipped. Without an owning
      // table count is 0, so every component is skipped.
      if (c.glyphIndex == index || c.glyphIndex >= count) continue;
      // A glyph already on the path is a cycle: skipped like a self-reference.
      if (std::find(path.begin(), path.end(), c.glyphIndex) != path.end()) continue;
      std::vector<TTpoint> sub;
      std::vector<uint16_t> subEnds;
      TTGLYPH* glyph = table->GetGlyph(c.glyphIndex);
      // Each component is flattened into its own buffers, so its transform and offset touch only
      // its points.
      const int32_t subResult = glyph->Flatten(sub, subEnds, path, visits);
      if (subResult != TT_ERR_NONE) {
        result = subResult;
        break;
      }
      if (c.flags & WE_HAVE_A_SCALE) {
        for (auto& p : sub) {
          p.x = Clamp16((static_cast<int32_t>(c.scale) * p.x) >> 14);
          p.y = Clamp16((static_cast<int32_t>(c.scale) * p.y) >> 14);
        }
      } else if (c.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
        for (auto& p : sub) p = c.Transform(p);
      }
      int32_t dx = 0, dy = 0;
      // Point numbers move the component so that its point a2 lands on point a1 of this glyph's
      // earlier components. Both zero, or either out of range, means no shift. Example: pts[3] at
      // (100, 50) and sub[0] at (20, 10) give a shift of (80, 40).
      if (c.flags & ARGS_ARE_XY_VALUES) {
        dx = c.argument1;
        dy = c.argument2;
      } else {
        const auto a1 = static_cast<uint16_t>(c.argument1), a2 = static_cast<uint16_t>(c.argument2);
        if ((a1 != 0 || a2 != 0) && !pts.empty() && a1 < pts.size() && a2 < sub.size()) {
          dx = pts[a1].x - sub[a2].x;
          dy = pts[a1].y - sub[a2].y;
        }
      }
      for (auto& p : sub) {
        p.x = Clamp16(p.x + dx);
        p.y = Clamp16(p.y + dy);
      }
      // A negative determinant means a mirror, so each contour's point order is reversed to keep
      // its winding. Example: xScale -0x4000 with yScale 0x4000 and no cross terms gives -16384.
      if (c.flags & (WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
        const int32_t det = ((static_cast<int32_t>(c.xScale) * c.yScale) >> 14) -
                            ((static_cast<int32_t>(c.yFromX) * c.xFromY) >> 14);
        if (Clamp16(det) < 0) {
          size_t begin = 0;
          for (uint16_t e : subEnds) {
            // An end beyond the points or below the current start stops the reversal, leaving
            // later contours as they are.
            if (e >= sub.size() || e < begin) break;
            std::reverse(sub.begin() + static_cast<std::ptrdiff_t>(begin),
                         sub.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            begin = static_cast<size_t>(e) + 1;
          }
        }
      }
      const int64_t base = static_cast<int64_t>(pts.size());
      if (base + static_cast<int64_t>(sub.size()) > kTtMaxPoints) {
        result = TT_ERR_ARGUMENT;
        break;
      }
      for (uint16_t e : subEnds) ends.push_back(static_cast<uint16_t>(e + base));
      pts.insert(pts.end(), sub.begin(), sub.end());
    }
    path.pop_back();
  }
  if (load) Unload();
  return result;
}

// Flattens this glyph and appends the result to the caller's lists, offsetting ends by count, so
// count must equal the number of points already in pts. On failure nothing is appended and the
// error is stored. The glyph and its owner are marked changed even though the outline is only
// read.
int32_t TTGLYPH::GetFlattened(std::vector<TTpoint>& pts, int32_t& count, std::vector<uint16_t>& ends,
                              int32_t& contours) {
  state = TT_STATE_CHANGED;
  if (owner) owner->SetState(TT_STATE_CHANGED);
  std::vector<TTpoint> outPoints;
  std::vector<uint16_t> outEnds;
  std::vector<uint16_t> path;
  int32_t visits = 0;
  const int32_t result = Flatten(outPoints, outEnds, path, visits);
  if (result != TT_ERR_NONE) {
    error = result;
    return result;
  }
  const int64_t base = count;
  if (base + static_cast<int64_t>(outPoints.size()) > kTtMaxPoints) return error = TT_ERR_ARGUMENT;
  for (uint16_t e : outEnds) ends.push_back(static_cast<uint16_t>(e + base));
  pts.insert(pts.end(), outPoints.begin(), outPoints.end());
  count += static_cast<int32_t>(outPoints.size());
  contours += static_cast<int32_t>(outEnds.size());
  return TT_ERR_NONE;
}

// Replaces the components with their flattened outline and makes the glyph a resident simple one.
// If flattening fails, the glyph is left as it was; the instructions are kept either way.
void TTGLYPH::Decompose() {
  if (kind != TT_GLYPH_COMPOSITE) return;
  std::vector<TTpoint> pts;
  std::vector<uint16_t> ends;
  int32_t count = 0, contours = 0;
  if (GetFlattened(pts, count, ends, contours) != TT_ERR_NONE) return;
  resident = 1;
  points = std::move(pts);
  contourEnds = std::move(ends);
  pointCount = static_cast<int16_t>(count);
  contourCount = static_cast<int16_t>(contours);
  components.clear();
  componentCount = 0;
  kind = TT_GLYPH_SIMPLE;
  loaded = 1;
}

// Composite bounds come from the flattened outline. A glyph with no points, or a failed
// flattening, gets an all-zero box, and flattening a composite also marks it changed.
void TTGLYPH::CalcBounds() {
  int32_t x0 = 0x7FFF, y0 = 0x7FFF, x1 = -0x7FFF, y1 = -0x7FFF;
  auto widen = [&](const std::vector<TTpoint>& list) {
    for (const auto& p : list) {
      x0 = std::min<int32_t>(x0, p.x);
      y0 = std::min<int32_t>(y0, p.y);
      x1 = std::max<int32_t>(x1, p.x);
      y1 = std::max<int32_t>(y1, p.y);
    }
  };
  if (kind == TT_GLYPH_COMPOSITE) {
    std::vector<TTpoint> pts;
    std::vector<uint16_t> ends;
    int32_t count = 0, contours = 0;
    GetFlattened(pts, count, ends, contours);
    widen(pts);
  } else if (kind == TT_GLYPH_SIMPLE) {
    widen(points);
  }
  if (x1 < x0 || y1 < y0) x0 = y0 = x1 = y1 = 0;
  xMin = static_cast<int16_t>(x0);
  yMin = static_cast<int16_t>(y0);
  xMax = static_cast<int16_t>(x1);
  yMax = static_cast<int16_t>(y1);
}

void TTGLYPH::SetTargetEm(int32_t em) { targetEm = em; }
int32_t TTGLYPH::GetTargetEm() { return targetEm; }

// Scales from the glyph's unitsPerEm to targetEm, rounding halves away from zero. A glyph with
// unitsPerEm 0, or equal to the target, is returned unchanged. Example: with 1000 units and target
// 2048, 100 becomes (204800 + 500) / 1000 = 205 and -1 becomes -2.
int32_t TTGLYPH::ScaleCoordinate(int32_t v) const {
  if (unitsPerEm == targetEm || unitsPerEm == 0) return v;
  const int64_t upm = unitsPerEm;
  if (v < 0) return static_cast<int32_t>(-((-static_cast<int64_t>(v) * targetEm + upm / 2) / upm));
  return static_cast<int32_t>((static_cast<int64_t>(v) * targetEm + upm / 2) / upm);
}

// Only simple glyphs with a known unitsPerEm are written, and only when all their points fit in
// capacity; otherwise 0 is returned. x is first shifted so the left edge sits at leftSideBearing:
// with xMin 50 and leftSideBearing 20, a point at x 50 goes to 20 before scaling.
int32_t TTGLYPH::GetScaledPoints(TTpoint* destination, int32_t capacity) {
  if (kind != TT_GLYPH_SIMPLE || unitsPerEm == 0 || !destination) return 0;
  const bool load = !resident && !loaded;
  if (load && Load(true) != TT_ERR_NONE) return 0;
  int32_t n = 0;
  if (static_cast<int32_t>(points.size()) <= capacity) {
    const int32_t shift = xMin - leftSideBearing;
    for (const auto& p : points) {
      destination[n].flags = p.flags & 0xFF;
      destination[n].x = Clamp16(ScaleCoordinate(p.x - shift));
      destination[n].y = Clamp16(ScaleCoordinate(p.y));
      ++n;
    }
  }
  if (load) Unload();
  return n;
}

// Example: advance 600, leftSideBearing 50 and a box from 50 to 500 give 600 - (50 + 450) = 100.
// The result wraps to 16 bits.
int16_t TTGLYPH::GetRightSideBearing() const {
  return Clamp16(static_cast<int32_t>(advanceWidth) - (leftSideBearing + xMax - xMin));
}

int16_t TTGLYPH::GetBottomSideBearing() const {
  return Clamp16(static_cast<int32_t>(advanceHeight) - (topSideBearing + yMax - yMin));
}

// Every end at or after the index moves up, so a point inserted where a contour starts becomes
// that contour's first point. Example: ends {3, 7} with a point at 4 give {3, 8}. Inserting at the
// very end moves no end, and the contour count never changes here.
int32_t TTGLYPH::InsertPoint(int32_t at, const TTpoint& point) {
  if (at < 0 || at > static_cast<int32_t>(points.size()) || points.size() >= kTtMaxPoints)
    return error = TT_ERR_ARGUMENT;
  points.insert(points.begin() + at, point);
  for (auto& e : contourEnds)
    if (e >= at) ++e;
  pointCount = static_cast<int16_t>(points.size());
  return TT_ERR_NONE;
}

// Every end at or after the index moves down, except an end of 0, and the contour count is never
// reduced. Example: ends {3, 7} with point 2 removed give {2, 6}.
int32_t TTGLYPH::DeletePoint(int32_t at) {
  if (at < 0 || at >= static_cast<int32_t>(points.size())) return error = TT_ERR_ARGUMENT;
  points.erase(points.begin() + at);
  for (auto& e : contourEnds)
    if (e >= at && e > 0) --e;
  pointCount = static_cast<int16_t>(points.size());
  return TT_ERR_NONE;
}

// The points go in front of the given contour's first point, and that contour's end and all later
// ends grow by n. Example: ends {3, 7} with 2 points for contour 1 insert them at 4 and give {3,
// 9}.
int32_t TTGLYPH::InsertPoints(const TTpoint* added, int32_t n, int32_t contour) {
  if (!added || n <= 0 || contour < 0 || contour >= static_cast<int32_t>(contourEnds.size()) ||
      static_cast<int64_t>(points.size()) + n > kTtMaxPoints)
    return error = TT_ERR_ARGUMENT;
  const int32_t start = contour == 0 ? 0 : contourEnds[static_cast<size_t>(contour) - 1] + 1;
  points.insert(points.begin() + start, added, added + n);
  for (size_t c = static_cast<size_t>(contour); c < contourEnds.size(); ++c)
    contourEnds[c] = static_cast<uint16_t>(contourEnds[c] + n);
  pointCount = static_cast<int16_t>(points.size());
  return TT_ERR_NONE;
}

// Removes the contour's points and its end, then lowers the later ends by the removed count.
// Example: ends {3, 7, 10} without contour 1 lose points 4..7 and become {3, 6}.
int32_t TTGLYPH::DeleteContour(int32_t contour) {
  if (contour < 0 || contour >= static_cast<int32_t>(contourEnds.size())) return error = TT_ERR_ARGUMENT;
  const int32_t start = contour == 0 ? 0 : contourEnds[static_cast<size_t>(contour) - 1] + 1;
  const int32_t end = contourEnds[static_cast<size_t>(contour)];
  const int32_t n = end - start + 1;
  if (n < 0 || end >= static_cast<int32_t>(points.size())) return error = TT_ERR_ARGUMENT;
  points.erase(points.begin() + start, points.begin() + end + 1);
  contourEnds.erase(contourEnds.begin() + contour);
  for (size_t c = static_cast<size_t>(contour); c < contourEnds.size(); ++c)
    contourEnds[c] = static_cast<uint16_t>(contourEnds[c] - n);
  pointCount = static_cast<int16_t>(points.size());
  contourCount = static_cast<int16_t>(contourEnds.size());
  return TT_ERR_NONE;
}

// ---- glyfTABLE

glyfTABLE::glyfTABLE(TTObject* font, int32_t tableLength, uint32_t sum, int32_t tableOffset)
    : TTF_TABLE("glyf", font, tableLength, sum, tableOffset) {}

// The clone starts with zero length, checksum and offset, and takes its contents from CopyFrom.
std::unique_ptr<TTObject> glyfTABLE::Clone() const {
  auto copy = std::make_unique<glyfTABLE>(owner, 0, 0, 0);
  copy->CopyFrom(*this);
  return copy;
}

// Relies on each child already holding sourceOffset and sourceLength relative to the table; a zero
// length makes the glyph empty. With TTF_LAZY_GLYPHS only the 10-byte header is read, giving kind
// and box while the body stays in the file; otherwise each body is loaded in full. The first glyph
// error ends the loop and becomes the table's error, and loaded is set even then.
int32_t glyfTABLE::Parse() {
  if (!BeginParse()) return error;
  TTF* font = GetFont();
  const bool lazy = font && (font->GetOptions() & TTF_LAZY_GLYPHS);
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTGLYPH* glyph = GetGlyph(i);
    glyph->index = static_cast<uint16_t>(i);
    if (glyph->sourceLength == 0) {
      glyph->kind = TT_GLYPH_EMPTY;
      continue;
    }
    if (lazy) {
      glyph->resident = 0;
      const int64_t at = static_cast<int64_t>(offsetRead) + glyph->sourceOffset;
      // The whole 10-byte header must lie inside the table.
      if (glyph->sourceLength < 10 || glyph->sourceOffset < 0 ||
          at > static_cast<int64_t>(offsetRead) + lengthRead - 10) {
        ReadFailed(TT_ERR_FORMAT, glyph->sourceLength < 10 ? kTtReasonGlyphHeader : kTtReasonGlyphOutside,
                   std::max<int64_t>(at, 0), i);
        break;
      }
      if (!SeekRead(at)) break;
      int16_t header[5];
      if (ReadValues(header, 2, 5) != 5) break;
      glyph->contourCount = header[0];
      glyph->kind = header[0] < 0 ? TT_GLYPH_COMPOSITE : TT_GLYPH_SIMPLE;
      glyph->xMin = header[1];
      glyph->yMin = header[2];
      glyph->xMax = header[3];
      glyph->yMax = header[4];
      glyph->state = TT_STATE_READ;
    } else {
      glyph->resident = 1;
      glyph->Load(false);
    }
    if (glyph->error != TT_ERR_NONE) {
      error = glyph->error;
      break;
    }
  }
  loaded = true;
  return error;
}

// Writes the glyphs in order, measuring each offset from the table start and each length from what
// Write added. Resident glyphs get fresh bounds first, and lazy ones are loaded only for their own
// write. On every 50th glyph the font's progress callback is asked, and a nonzero answer cancels
// with TT_ERR_CANCELLED.
int32_t glyfTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  TTF_FILE* file = FindWriteStream();
  const int32_t start = file->Tell();
  TTF* font = GetFont();
  const int32_t count = GetChildCount();
  for (int32_t i = 0; i < count; ++i) {
    TTGLYPH* glyph = GetGlyph(i);
    const int32_t at = file->Tell();
    const bool lazy = !glyph->resident;
    if (lazy) {
      if (glyph->Load(true) != TT_ERR_NONE) return error = glyph->error;
    } else {
      glyph->CalcBounds();
    }
    glyph->Write(file);
    glyph->offset = at - start;
    glyph->length = file->Tell() - at;
    if (lazy) glyph->Unload();
    if (glyph->error != TT_ERR_NONE) return error = glyph->error;
    if (i % 50 == 0 && font && font->progress && font->progress(1, count + i, 0) != 0)
      return error = TT_ERR_CANCELLED;
  }
  return error;
}

// Replaces every glyph with n new ones. An n of 0 or less leaves the table empty.
void glyfTABLE::SetGlyphCount(int32_t n) {
  state = TT_STATE_CHANGED;
  DeleteChildren();
  children.reserve(static_cast<size_t>(std::max(0, n)));
  for (int32_t i = 0; i < n; ++i) Append(std::make_unique<TTGLYPH>());
}

// Removes the glyphs from first up to, but not including, end. Composites outside the range are
// first decomposed, while indices still point at the right glyphs, so kept glyphs carry outlines
// rather than references. Remaining composites then have later indices lowered by the removed
// count. Example: removing first 5, end 8 turns index 10 into 7.
void glyfTABLE::RemoveGlyphs(int32_t first, int32_t end) {
  if (first < 0 || first >= end || end > GetChildCount()) {
    error = TT_ERR_ARGUMENT;
    return;
  }
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (i >= first && i < end) continue;
    TTGLYPH* glyph = GetGlyph(i);
    if (glyph->kind == TT_GLYPH_COMPOSITE && glyph->componentCount > 0) glyph->Decompose();
  }
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    TTGLYPH* glyph = GetGlyph(i);
    if (glyph->kind != TT_GLYPH_COMPOSITE) continue;
    for (auto& c : glyph->components)
      if (c.glyphIndex >= end) c.glyphIndex = static_cast<uint16_t>(c.glyphIndex - (end - first));
  }
  // The last argument is end - 1, an inclusive last index.
  RemoveChildren(first, end - 1);
  // Indices are renumbered to match the new positions, since Flatten and Total compare them with
  // component indices.
  for (int32_t i = 0; i < GetChildCount(); ++i) GetGlyph(i)->index = static_cast<uint16_t>(i);
  state = TT_STATE_CHANGED;
}

// Sums a measure over a glyph and its components. Points and contours count simple glyphs only,
// instructions include the composite's own, and depth is the largest component depth plus one.
// Example: a composite of a simple glyph and of a composite holding one simple glyph has depth 2.
// Cycles, indices beyond the table, the depth limit and the visit limit all contribute 0.
int64_t glyfTABLE::Total(int32_t at, Sum what, std::vector<uint16_t>& path, int32_t& visits) const {
  TTGLYPH* glyph = GetGlyph(at);
  if (!glyph || ++visits > kTtMaxComponentVisits) return 0;
  if (glyph->kind != TT_GLYPH_COMPOSITE) {
    switch (what) {
      case Sum::kPoints: return glyph->kind == TT_GLYPH_SIMPLE ? glyph->pointCount : 0;
      case Sum::kContours: return glyph->kind == TT_GLYPH_SIMPLE ? glyph->contourCount : 0;
      case Sum::kInstructions: return glyph->instructionLength;
      case Sum::kDepth: return 0;
    }
  }
  if (static_cast<int32_t>(path.size()) >= kTtMaxComponentDepth) return 0;
  path.push_back(static_cast<uint16_t>(at));
  int64_t total = what == Sum::kInstructions ? glyph->instructionLength : 0;
  for (const auto& c : glyph->components) {
    if (c.glyphIndex >= GetChildCount()) continue;
    if (std::find(path.begin(), path.end(), c.glyphIndex) != path.end()) continue;
    const int64_t sub = Total(c.glyphIndex, what, path, visits);
    total = what == Sum::kDepth ? std::max(total, sub) : total + sub;
  }
  path.pop_back();
  return what == Sum::kDepth ? total + 1 : total;
}

int32_t glyfTABLE::GetComponentDepth(int32_t glyph) const {
  std::vector<uint16_t> path;
  int32_t visits = 0;
  return static_cast<int32_t>(Total(glyph, Sum::kDepth, path, visits));
}

// The 64-bit sums are capped at INT32_MAX before narrowing.
int32_t glyfTABLE::GetTotalPoints(int32_t glyph) const {
  std::vector<uint16_t> path;
  int32_t visits = 0;
  return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, Total(glyph, Sum::kPoints, path, visits)));
}

int32_t glyfTABLE::GetTotalContours(int32_t glyph) const {
  std::vector<uint16_t> path;
  int32_t visits = 0;
  return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, Total(glyph, Sum::kContours, path, visits)));
}

int32_t glyfTABLE::GetTotalInstructionLength(int32_t glyph) const {
  std::vector<uint16_t> path;
  int32_t visits = 0;
  return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, Total(glyph, Sum::kInstructions, path, visits)));
}

// Describes each component as an offset and axis scales. Records are filled and 1 is returned only
// when every component is a simple glyph without cross terms; otherwise it returns 0 and leaves
// records untouched. Offsets from matched points are found as Flatten does, against the
// component's placed point and the points of earlier components.
int32_t glyfTABLE::GetComponentPlacements(int32_t at, std::vector<COMPONENT_PLACEMENT>& records) {
  TTGLYPH* glyph = GetGlyph(at);
  if (!glyph || glyph->kind != TT_GLYPH_COMPOSITE) return 0;
  // The component's matrix as flattening applies it.
  auto place = [](const TTComponent& c, TTpoint p) {
    if (c.flags & WE_HAVE_A_SCALE) {
      p.x = Clamp16((static_cast<int32_t>(c.scale) * p.x) >> 14);
      p.y = Clamp16((static_cast<int32_t>(c.scale) * p.y) >> 14);
      return p;
    }
    return (c.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) ? c.Transform(p) : p;
  };
  std::vector<TTpoint> sofar;
  std::vector<COMPONENT_PLACEMENT> out;
  for (const auto& c : glyph->components) {
    TTGLYPH* part = GetGlyph(c.glyphIndex);
    if (!part || part->kind != TT_GLYPH_SIMPLE) return 0;
    if ((c.flags & WE_HAVE_A_TWO_BY_TWO) && (c.xFromY != 0 || c.yFromX != 0)) return 0;
    COMPONENT_PLACEMENT record;
    record.glyphIndex = c.glyphIndex;
    if (c.flags & WE_HAVE_A_SCALE) {
      record.xScale = record.yScale = c.scale;
    } else if (c.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
      record.xScale = c.xScale;
      record.yScale = c.yScale;
    }
    std::vector<TTpoint> sub;
    std::vector<uint16_t> ends;
    int32_t n = 0, contours = 0;
    // For a simple part this copies its points and marks it changed.
    part->GetFlattened(sub, n, ends, contours);
    if (c.flags & ARGS_ARE_XY_VALUES) {
      record.dx = c.argument1;
      record.dy = c.argument2;
    } else {
      const auto a1 = static_cast<uint16_t>(c.argument1), a2 = static_cast<uint16_t>(c.argument2);
      if ((a1 || a2) && a1 < sofar.size() && a2 < sub.size()) {
        const TTpoint moved = place(c, sub[a2]);
        record.dx = sofar[a1].x - moved.x;
        record.dy = sofar[a1].y - moved.y;
      }
    }
    for (auto& p : sub) {
      p = place(c, p);
      p.x = Clamp16(p.x + record.dx);
      p.y = Clamp16(p.y + record.dy);
    }
    sofar.insert(sofar.end(), sub.begin(), sub.end());
    out.push_back(record);
  }
  records = std::move(out);
  return 1;
}
