/*
 * Implements the deep copies, master operations and stream forms of a glyph's TrueType data, its
 * bitmaps and its components. Every reader fills a local temporary and, only after all its cursor
 * checks pass, moves it into the target with Swap or assignment. Early returns therefore leave the
 * target untouched, and the temporary's destructor frees whatever it had allocated. The TrueType
 * form is a run of tagged groups closed by an end byte; bitmaps carry packed images; component
 * scales travel as raw little-endian doubles.
 */
#include "model/glyph/attachments.h"

#include <cstring>
#include <utility>

#include "model/geometry/rounding.h"
#include "model/image/image.h"
#include "model/image/packed_image_stream.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

// Stream group tags of the TrueType data.
constexpr uint8_t kTTEnd = 40;
// Write emits groups 41 to 45 in that order, but the reader takes them in any order, and a
// repeated group replaces what an earlier one set.
constexpr uint8_t kTTMetrics = 41;
constexpr uint8_t kTTPoints = 42;
constexpr uint8_t kTTInstructions = 43;
constexpr uint8_t kTTHdmx = 44;
constexpr uint8_t kTTChecksum = 45;

// The most instruction bytes a TrueType glyph holds (a 16-bit length).
constexpr int32_t kMaxInstructions = 0xFFFF;

// The fewest stream bytes one TrueType point takes (two ints and a byte).
constexpr int32_t kMinPointBytes = 3;

// The fewest stream bytes one bitmap takes (eight ints).
constexpr int32_t kMinBitmapBytes = 8;

// An array from NewArray (an arena's, told by its address) or new[].
template <class T>
void FreeArray(T*& array) {
  // Frees with the allocator that made the array: the arena's blocks go back to the arena, and
  // anything else is taken to come from new[].
  if (arena::Owns(array))
    arena::Free(array, 0);
  else
    delete[] array;
  // Nulling the pointer lets FreeArrays run again, for example from the destructor after an
  // explicit call, without freeing twice.
  array = nullptr;
}

template <class T>
T* CopyArray(const T* source, int32_t n) {
  // Callers pass a non-null source and n above 0; the copy always comes from new[], never from the
  // arena.
  T* copy = new T[size_t(n)];
  std::memcpy(copy, source, size_t(n) * sizeof(T));
  return copy;
}

// Writes the bit pattern low byte first, whatever the host order; 1.0 (0x3FF0000000000000) goes
// out as 00 00 00 00 00 00 F0 3F.
void WriteDouble(double v, BYTESTREAM& stream) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; i++) stream.WriteByte(int32_t((bits >> (8 * i)) & 0xFF));
}

// Does no check of its own: a short stream is caught by the caller's cursor check after all the
// reads.
double ReadDouble(BYTESTREAM& stream) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; i++) bits |= uint64_t(stream.ReadByte()) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// GLYPH_TTDATA

GLYPH_TTDATA::GLYPH_TTDATA() {
  // Init never touches the box, so only construction empties it; Read relies on that to keep the
  // box when no group 41 arrives.
  boundingBox.SetEmpty();
  Init();
}

GLYPH_TTDATA::~GLYPH_TTDATA() { FreeArrays(); }

// Overwrites the pointers without freeing them, so arrays that are held must go through FreeArrays
// first, as Assign does.
void GLYPH_TTDATA::Init() {
  advanceWidth = 0;
  advanceHeight = 0;
  leftSideBearing = 0;
  topSideBearing = 0;
  yPels = 1;
  contourCount = 0;
  endPoints = nullptr;
  pointCount = 0;
  points = nullptr;
  instructionCount = 0;
  instructions = nullptr;
  hdmxCount = 0;
  hdmx = nullptr;
  outlineChecksum = 0;
}

void GLYPH_TTDATA::FreeArrays() {
  FreeArray(endPoints);
  FreeArray(points);
  FreeArray(instructions);
  FreeArray(hdmx);
}

TTpoint* GLYPH_TTDATA::NewPoints(int32_t n) {
  TTpoint* p = new TTpoint[size_t(n)];
  // Each entry starts as flags 255 at (0x7FFF, 0x7FFF); Assign's memcpy and Read's loop overwrite
  // every entry.
  for (int32_t i = 0; i < n; i++) p[i] = TTpoint{255, 0x7FFF, 0x7FFF};
  return p;
}

void GLYPH_TTDATA::Assign(const GLYPH_TTDATA& source) {
  // Without this guard, FreeArrays would release the source's arrays before they were copied.
  if (&source == this) return;
  FreeArrays();
  Init();
  advanceWidth = source.advanceWidth;
  advanceHeight = source.advanceHeight;
  leftSideBearing = source.leftSideBearing;
  topSideBearing = source.topSideBearing;
  yPels = source.yPels;
  boundingBox = source.boundingBox;
  outlineChecksum = source.outlineChecksum;
  // A negative count is copied without an array. A positive count whose array is null stays at
  // Init's 0, so source count 3 with no end points gives a copy with 0 contours.
  if (source.endPoints && source.contourCount > 0) {
    endPoints = CopyArray(source.endPoints, source.contourCount);
    contourCount = source.contourCount;
  } else if (source.contourCount < 0) {
    contourCount = source.contourCount;
  }
  if (source.points && source.pointCount > 0) {
    points = NewPoints(source.pointCount);
    std::memcpy(points, source.points, size_t(source.pointCount) * sizeof(TTpoint));
    pointCount = source.pointCount;
  }
  if (source.instructions && source.instructionCount > 0) {
    instructions = CopyArray(source.instructions, source.instructionCount);
    instructionCount = source.instructionCount;
  }
  if (source.hdmx && source.hdmxCount > 0) {
    hdmx = CopyArray(source.hdmx, source.hdmxCount);
    hdmxCount = source.hdmxCount;
  }
}

void GLYPH_TTDATA::Write(BYTESTREAM& stream) const {
  stream.WriteByte(kTTMetrics);
  stream.WriteInt(advanceWidth);
  stream.WriteInt(advanceHeight);
  stream.WriteInt(leftSideBearing);
  stream.WriteInt(topSideBearing);
  stream.WriteInt(yPels);
  stream.WriteInt(boundingBox.left);
  stream.WriteInt(boundingBox.top);
  stream.WriteInt(boundingBox.right);
  stream.WriteInt(boundingBox.bottom);

  stream.WriteByte(kTTPoints);
  // A negative count is written as it is, with no end points after it.
  int32_t contours = contourCount < 0 ? contourCount : (endPoints ? contourCount : 0);
  stream.WriteInt(contours);
  for (int32_t i = 0; i < contours; i++) stream.WriteInt(endPoints[i]);
  int32_t n = points ? pointCount : 0;
  if (n < 0) n = 0;
  stream.WriteInt(n);
  // Points go out as differences from the previous point: (100, 50) then (130, 40) are written as
  // (100, 50) and (30, -10).
  int32_t px = 0, py = 0;
  for (int32_t i = 0; i < n; i++) {
    stream.WriteInt(points[i].x - px);
    stream.WriteInt(points[i].y - py);
    stream.WriteByte(points[i].flags & 0xFF);
    px = points[i].x;
    py = points[i].y;
  }

  stream.WriteByte(kTTInstructions);
  int32_t ni = instructions && instructionCount > 0 ? instructionCount : 0;
  stream.WriteInt(ni);
  if (ni > 0) stream.WriteBytes(instructions, ni);

  stream.WriteByte(kTTHdmx);
  int32_t nh = hdmx ? hdmxCount : 0;
  stream.WriteInt(nh);
  if (nh > 0) stream.WriteBytes(hdmx, nh);

  // The checksum group appears only when the value is nonzero; a record without it reads back with
  // the fresh temporary's 0.
  if (outlineChecksum != 0) {
    stream.WriteByte(kTTChecksum);
    stream.WriteInt(int32_t(outlineChecksum));
  }

  stream.WriteByte(kTTEnd);
}

bool GLYPH_TTDATA::Read(BYTESTREAM& stream) {
  // The failure reason stays in this local cursor and is not passed back to the caller.
  READ_CURSOR cursor(stream);
  return Read(cursor);
}

bool GLYPH_TTDATA::Read(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  // The temporary starts from the constructor's defaults, so any group that is absent resets its
  // fields, with the box as the only exception.
  GLYPH_TTDATA r;
  r.boundingBox = boundingBox;  // the reader leaves the box unless group 41 comes
  for (;;) {
    const int32_t groupAt = c.Mark();
    uint8_t group = stream.ReadByte();
    if (!c.Check(kReasonTTGroup, groupAt)) return false;
    if (group == kTTMetrics) {
      int32_t v[9];
      for (int32_t& x : v) x = stream.ReadInt();
      if (!c.Check(kReasonTTMetrics, groupAt)) return false;
      // Each value is cut to its field width: an advance width of 70000 is stored as 4464.
      r.advanceWidth = uint16_t(v[0]);
      r.advanceHeight = int16_t(v[1]);
      r.leftSideBearing = uint16_t(v[2]);
      r.topSideBearing = int16_t(v[3]);
      r.yPels = uint8_t(v[4]);
      r.boundingBox.left = int16_t(v[5]);
      r.boundingBox.top = int16_t(v[6]);
      r.boundingBox.right = int16_t(v[7]);
      r.boundingBox.bottom = int16_t(v[8]);
    } else if (group == kTTPoints) {
      const int32_t contoursAt = c.Mark();
      int32_t contours = stream.ReadInt();
      if (!c.Check(kReasonRecordEnd, contoursAt)) return false;
      // A negative count (TrueType's mark of a composite glyph) has no end
      // points; it is kept as it is.
      if (contours < 0 ? contours < INT16_MIN : !stream.CheckCount(contours, 1, INT16_MAX))
        return c.Fail(kReasonTTContourCount, contoursAt);
      // A repeated group 42 drops the end points and points read by an earlier one.
      delete[] r.endPoints;
      r.endPoints = nullptr;
      r.contourCount = int16_t(contours);
      if (contours > 0) {
        r.endPoints = new uint16_t[size_t(contours)];
        for (int32_t i = 0; i < contours; i++) r.endPoints[i] = uint16_t(stream.ReadInt());
      }
      if (!c.Check(kReasonRecordEnd, contoursAt)) return false;
      // The count is checked against the bytes left at three bytes per point; the code treats an
      // overrun stream after this call as refusal.
      int32_t n = c.ReadCount(kReasonTTPointCount, kMinPointBytes, INT16_MAX);
      if (stream.IsOverrun()) return false;
      // Every contour ends at a point of the glyph, each after the last.
      for (int32_t i = 0; i < contours; i++)
        if (r.endPoints[i] >= n || (i > 0 && r.endPoints[i] <= r.endPoints[i - 1]))
          return c.Fail(kReasonTTContourEnd, contoursAt, i);
      delete[] r.points;
      r.points = nullptr;
      r.pointCount = 0;
      // The continue skips the check at the loop's end; nothing past the checked count has been
      // read.
      if (n == 0) continue;  // no points: the group ends
      r.points = NewPoints(n);
      r.pointCount = int16_t(n);
      int16_t x = 0, y = 0;
      for (int32_t i = 0; i < n; i++) {
        const int32_t at = c.Mark();
        int32_t dx = stream.ReadInt();
        int32_t dy = stream.ReadInt();
        // The writer takes differences of 16-bit values: the sum wraps back.
        x = int16_t(uint16_t(uint32_t(x) + uint32_t(dx)));
        y = int16_t(uint16_t(uint32_t(y) + uint32_t(dy)));
        // The flag byte follows the two deltas, matching Write; each point is checked as soon as
        // it is read, so a fault names point i.
        r.points[i] = TTpoint{stream.ReadByte(), x, y};
        if (!c.Check(kReasonTTPoint, at, i)) return false;
      }
    } else if (group == kTTInstructions) {
      // Instruction bytes are counted one byte each, up to 65535.
      int32_t n = c.ReadCount(kReasonTTInstructionCount, 1, kMaxInstructions);
      if (stream.IsOverrun()) return false;
      delete[] r.instructions;
      r.instructions = nullptr;
      r.instructionCount = 0;
      if (n == 0) continue;
      r.instructions = new uint8_t[size_t(n)];
      r.instructionCount = n;
      stream.ReadBytes(r.instructions, n);
    } else if (group == kTTHdmx) {
      // The upper bound of 255 keeps the count within the uint8_t field.
      int32_t n = c.ReadCount(kReasonTTHdmxCount, 1, UINT8_MAX);
      if (stream.IsOverrun()) return false;
      delete[] r.hdmx;
      r.hdmx = nullptr;
      r.hdmxCount = uint8_t(n);
      if (n == 0) continue;
      r.hdmx = new uint8_t[size_t(n)];
      stream.ReadBytes(r.hdmx, n);
    } else if (group == kTTChecksum) {
      // There is no separate check here; the check at the loop's end covers this read.
      r.outlineChecksum = uint32_t(stream.ReadInt());
    } else {
      // The ending byte has already been consumed from the stream.
      break;  // 40, or any byte that is not a group, ends the record
    }
    // Catches any read past the end within the group, naming the offset where the group began.
    if (!c.Check(kReasonRecordEnd, groupAt)) return false;
  }
  // The old arrays pass to r, whose destructor frees them through FreeArrays, arena-owned or not.
  Swap(r);
  return true;
}

void GLYPH_TTDATA::Swap(GLYPH_TTDATA& o) {
  std::swap(advanceWidth, o.advanceWidth);
  std::swap(advanceHeight, o.advanceHeight);
  std::swap(leftSideBearing, o.leftSideBearing);
  std::swap(topSideBearing, o.topSideBearing);
  std::swap(yPels, o.yPels);
  std::swap(boundingBox, o.boundingBox);
  std::swap(contourCount, o.contourCount);
  std::swap(endPoints, o.endPoints);
  std::swap(pointCount, o.pointCount);
  std::swap(points, o.points);
  std::swap(instructionCount, o.instructionCount);
  std::swap(instructions, o.instructions);
  std::swap(hdmxCount, o.hdmxCount);
  std::swap(hdmx, o.hdmx);
  std::swap(outlineChecksum, o.outlineChecksum);
}

// ---------------------------------------------------------------------------
// GLYPH_BITMAP, GLYPH_BITMAPS

void GLYPH_BITMAP::Free() {
  // Only ppem and image are reset; left, top, advance and extra keep their values.
  delete image;
  Init();
}

GLYPH_BITMAPS::GLYPH_BITMAPS() { defaultItem = GLYPH_BITMAP(); }

GLYPH_BITMAPS::~GLYPH_BITMAPS() { Clear(); }

void GLYPH_BITMAPS::Clear() {
  // The records have no destructors, so each image must be deleted here before the list forgets
  // them.
  for (int32_t i = 0; i < count; i++) data[i].Free();
  RemoveAll();
}

int32_t GLYPH_BITMAPS::Find(int32_t size) const {
  for (int32_t i = 0; i < count; i++)
    if (data[i].ppem == size) return i;
  return -1;
}

void GLYPH_BITMAPS::Assign(const GLYPH_BITMAPS* source) {
  // Without this guard, Clear would delete the source's images before they were copied.
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  for (int32_t i = 0; i < source->count; i++) {
    const GLYPH_BITMAP& s = source->data[i];
    GLYPH_BITMAP b;
    b.ppem = s.ppem;
    b.left = s.left;
    b.top = s.top;
    b.advance = s.advance;
    b.extra = s.extra;
    if (s.image) {
      b.image = new IMAGE;
      // If the image copy throws, the new image is not yet in any record and must be deleted here.
      try {
        b.image->Assign(*s.image);
      } catch (...) {
        delete b.image;
        throw;
      }
    }
    // b has no destructor, so after this call the image belongs only to the appended record.
    Append(&b, 1);
  }
}

void GLYPH_BITMAPS::Write(BYTESTREAM& stream) const {
  stream.WriteInt(count);
  for (int32_t i = 0; i < count; i++) {
    const GLYPH_BITMAP& b = data[i];
    stream.WriteInt(b.ppem);
    stream.WriteInt(b.left);
    stream.WriteInt(b.top);
    stream.WriteInt(b.advance);
    stream.WriteInt(b.extra);
    if (b.image) {
      WritePackedImage(*b.image, stream);
    } else {
      // A bitmap without an image is written as an empty image, so it reads back holding an empty
      // image rather than null.
      WritePackedImage(IMAGE(), stream);
    }
  }
}

bool GLYPH_BITMAPS::Read(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return Read(cursor);
}

bool GLYPH_BITMAPS::Read(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  // The count is checked against the bytes left at eight bytes per bitmap.
  int32_t n = c.ReadCount(kReasonBitmapCount, kMinBitmapBytes);
  if (stream.IsOverrun()) return false;
  // On an early return, the list's destructor runs Clear and frees the images read so far.
  GLYPH_BITMAPS list;
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    GLYPH_BITMAP b;
    b.ppem = int16_t(stream.ReadInt());
    b.left = int16_t(stream.ReadInt());
    b.top = int16_t(stream.ReadInt());
    b.advance = int16_t(stream.ReadInt());
    b.extra = int16_t(stream.ReadInt());
    if (!c.Check(kReasonBitmap, at, i)) return false;
    IMAGE* image = new IMAGE;
    bool ok;
    // The container's item is restored on every path, including an exception.
    const int32_t container = c.item;
    c.item = i;  // the image's fault names its bitmap
    try {
      ok = ReadPackedImage(*image, c) != 0;
    } catch (...) {
      c.item = container;
      delete image;
      throw;
    }
    c.item = container;
    if (!ok) {
      delete image;
      return false;
    }
    b.image = image;
    try {
      list.Append(&b, 1);  // the list owns the image from here
    } catch (...) {
      delete image;
      throw;
    }
  }
  Swap(list);
  return true;
}

// Every EXARRAY field is exchanged, so the records move without copying, and the temporary then
// frees the old ones.
void GLYPH_BITMAPS::Swap(GLYPH_BITMAPS& o) {
  std::swap(count, o.count);
  std::swap(capacity, o.capacity);
  std::swap(multiplicity, o.multiplicity);
  std::swap(step, o.step);
  std::swap(defaultItem, o.defaultItem);
  std::swap(data, o.data);
  std::swap(itemBytes, o.itemBytes);
}

// ---------------------------------------------------------------------------
// SEACDATA

SEACDATA::SEACDATA() : glyphIndex(-1) {
  for (int32_t i = 0; i < kMasters; i++) {
    shift[i] = SHORTPOINT(0, 0);
    scale[i] = {1.0, 1.0};
  }
}

void SEACDATA::ReorderMasters(const int32_t* map, int32_t n) {
  // All indexes are checked before anything changes, so a bad map leaves the record as it was.
  if (map == nullptr || n < 0 || n > kMasters) return;
  for (int32_t i = 0; i < n; i++)
    if (map[i] < 0 || map[i] >= kMasters) return;
  // Snapshots are needed because map can name entries already overwritten: map {1, 0} swaps
  // entries 0 and 1.
  SHORTPOINT oldShift[kMasters];
  __POINT<double, double> oldScale[kMasters];
  std::memcpy(oldShift, shift, sizeof shift);
  std::memcpy(oldScale, scale, sizeof scale);
  for (int32_t i = 0; i < n; i++) {
    shift[i] = oldShift[map[i]];
    scale[i] = oldScale[map[i]];
  }
}

void SEACDATA::AddAxis(int32_t n) {
  // n may be at most 8; with n = 3, entries 0 to 2 are copied to 3 to 5.
  if (n < 0 || 2 * n > kMasters) return;
  for (int32_t i = 0; i < n; i++) {
    shift[n + i] = shift[i];
    scale[n + i] = scale[i];
  }
}

void SEACDATA::RemoveAxis(int32_t n, const int32_t* pairs, double t) {
  if (pairs == nullptr || n < 0 || n > kMasters) return;
  for (int32_t i = 0; i < 2 * n; i++)
    if (pairs[i] < 0 || pairs[i] >= kMasters) return;
  // With pairs {0, 2, ...}, t = 0.5 and shift x values 10 and 16, the new entry 0 gets 10 +
  // round(3) = 13. A later pair may read entries this loop has already rewritten.
  for (int32_t i = 0; i < n; i++) {
    int32_t a = pairs[2 * i], b = pairs[2 * i + 1];
    scale[i].x = scale[a].x + (scale[b].x - scale[a].x) * t;
    scale[i].y = scale[a].y + (scale[b].y - scale[a].y) * t;
    int32_t x = shift[a].x + RoundToInt(t * double(shift[b].x - shift[a].x));
    int32_t y = shift[a].y + RoundToInt(t * double(shift[b].y - shift[a].y));
    shift[i] = SHORTPOINT(x, y);
  }
}

void SEACDATA::Write(int32_t masters, BYTESTREAM& stream) const {
  // Write clamps the count to 0 to 16, but Read refuses counts outside 1 to 16, so both sides must
  // be given the same valid count.
  if (masters < 0) masters = 0;
  if (masters > kMasters) masters = kMasters;
  stream.WriteInt(glyphIndex);
  for (int32_t m = 0; m < masters; m++) {
    stream.WriteInt(shift[m].x);
    stream.WriteInt(shift[m].y);
    WriteDouble(scale[m].x, stream);
    WriteDouble(scale[m].y, stream);
  }
}

bool SEACDATA::Read(int32_t masters, BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return Read(masters, cursor);
}

bool SEACDATA::Read(int32_t masters, READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  const int32_t at = c.Mark();
  if (masters < 1 || masters > kMasters) return c.Fail(kReasonMasterCount, at);
  // Working on a copy keeps the entries past masters at their current values and leaves this
  // record untouched on failure.
  SEACDATA r = *this;
  r.glyphIndex = stream.ReadInt();
  for (int32_t m = 0; m < masters; m++) {
    int32_t x = stream.ReadInt();
    int32_t y = stream.ReadInt();
    r.shift[m] = SHORTPOINT(x, y);
    r.scale[m].x = ReadDouble(stream);
    r.scale[m].y = ReadDouble(stream);
  }
  // One check after all reads catches truncation anywhere in the record, naming where the record
  // began.
  if (!c.Check(kReasonComponent, at)) return false;
  *this = r;
  return true;
}
