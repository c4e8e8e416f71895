// The glyph snapshot: the compact byte form of one glyph that the undo
// buffer, the glyph clipboard, the native file and automation carry, plus
// the advances and background-image forms.
//
// The reader treats its input as hostile: every section is parsed into
// parts held aside, and the glyph is replaced only once the whole snapshot
// was read without fault. A failed read leaves the glyph exactly as it was.
#include <algorithm>
#include <iterator>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/image/packed_image_stream.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

// Section tags.
constexpr uint8_t kTagName = 1;
constexpr uint8_t kTagMetrics = 2;
constexpr uint8_t kTagHints = 3;
constexpr uint8_t kTagGuides = 4;
constexpr uint8_t kTagComponents = 5;
constexpr uint8_t kTagKerning = 6;
constexpr uint8_t kTagOutline = 8;
constexpr uint8_t kTagTTData = 9;
constexpr uint8_t kTagTTProgram = 10;
constexpr uint8_t kTagEnd = 15;

constexpr uint8_t kSignature[4] = {1, 9, 7, 1};

// Bytes one component takes at least: an int, then per master two ints and
// the 16 bytes of its scales.
int64_t MinComponentBytes(int32_t masters) { return 1 + int64_t(masters) * 18; }

// The parts of a snapshot while it is read. Each per-master part remembers
// the master count it was read with, so that one read before an outline
// section with another count can be dropped.
struct SnapshotParts {
  SnapshotParts() { name[0] = 0; }

  bool hasName = false;
  char name[GLYPH::kSnapshotNameMax + 1];  // a C string: ReadString clears the rest
  std::optional<CONTOUR> outline;
  int32_t masters = 1;
  SHORTPOINT advance[16] = {};  // `masters` entries
  std::unique_ptr<GLYPH_HINTS> hints;
  std::unique_ptr<GLYPH_GUIDES> guides;
  std::unique_ptr<EXARRAY<SEACDATA>> components;
  int32_t componentMasters = 0;
  EXARRAY<int32_t> kernPairs;
  std::unique_ptr<EXARRAY<int16_t>> kernValues;
  std::unique_ptr<GLYPH_TTDATA> ttData;
  bool hasProgram = false;
  std::unique_ptr<uint8_t[]> ttProgram;
  int32_t ttProgramLength = 0;

  // The outline section sets the master count; parts of another count read
  // before it cannot stay.
  void SetMasters(int32_t m) {
    // From two masters on the advances start again at 0; with one, the
    // advance of master 0 read so far stays.
    if (m >= 2) std::fill(std::begin(advance), std::end(advance), SHORTPOINT{});
    if (m != masters) {
      hints.reset();
      guides.reset();
      components.reset();
      kernPairs.RemoveAll();
      kernValues.reset();
    }
    masters = m;
  }
};

bool ReadMetricsInto(SHORTPOINT* advance, int32_t masters, BYTESTREAM& stream) {
  SHORTPOINT read[16];
  for (int32_t m = 0; m < masters; m++) {
    const int32_t x = stream.ReadInt();
    const int32_t y = stream.ReadInt();
    read[m] = SHORTPOINT(int16_t(x), int16_t(y));
  }
  if (stream.IsOverrun()) return false;
  std::memcpy(advance, read, size_t(masters) * sizeof(SHORTPOINT));
  return true;
}

bool ReadComponents(SnapshotParts& parts, READ_CURSOR& c) {
  const int32_t n = c.ReadCount(kReasonComponentCount, int32_t(MinComponentBytes(parts.masters)));
  if (c.stream.IsOverrun()) return false;
  auto list = std::make_unique<EXARRAY<SEACDATA>>();
  list->Reserve(n);
  SEACDATA record;
  const int32_t outer = c.item;
  for (int32_t i = 0; i < n; i++) {
    c.item = i;
    const bool ok = record.Read(parts.masters, c);
    c.item = outer;
    if (!ok) return false;
    list->Append(&record, 1);
  }
  parts.components = std::move(list);
  parts.componentMasters = parts.masters;
  return true;
}

bool ReadKerning(SnapshotParts& parts, READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  const int32_t m = parts.masters;
  const int32_t n = c.ReadCount(kReasonKerningCount, 1 + m);
  if (stream.IsOverrun()) return false;
  // A new value array replaces what an earlier section held.
  EXARRAY<int32_t>& pairs = parts.kernPairs;
  pairs.RemoveAll();
  pairs.ReserveExact(n);
  auto values = std::make_unique<EXARRAY<int16_t>>(m);
  values->ReserveExact(n);
  // Most glyphs kern against a few glyphs: those are checked by a scan, a
  // longer list through a set.
  constexpr int32_t kScanned = 32;
  std::unordered_set<int32_t> seen;
  auto isNew = [&](int32_t right) {
    if (pairs.count < kScanned) return std::find(pairs.data, pairs.data + pairs.count, right) == pairs.data + pairs.count;
    if (seen.empty()) seen.insert(pairs.data, pairs.data + pairs.count);
    return seen.insert(right).second;
  };
  int16_t row[16];
  for (int32_t i = 0; i < n; i++) {
    const int32_t at = c.Mark();
    const int32_t right = stream.ReadInt();
    for (int32_t k = 0; k < m; k++) row[k] = int16_t(stream.ReadInt());
    if (!c.Check(kReasonKerningPair, at, i)) return false;
    // A second pair for the same right-hand glyph is dropped; so is one that
    // names no glyph at all.
    if (right < 0 || !isNew(right)) continue;
    // Room for all n was made above.
    pairs.data[pairs.count++] = right;
    std::copy(row, row + m, values->data + int64_t(values->count) * m);
    values->count++;
  }
  parts.kernValues = std::move(values);
  return true;
}

// The replacement table was built for one outline: a group end past its
// nodes cannot stand, and the table, which any outline edit drops anyway, is
// dropped.
void DropStaleReplaceTable(GLYPH_HINTS* hints, int32_t nodeCount) {
  if (hints == nullptr) return;
  for (int32_t i = 0; i < hints->replaceTable.count; i++) {
    const REPLACERECORD& r = hints->replaceTable.data[i];
    if (r.kind != REPLACERECORD::kGroupEnd) continue;
    const int64_t magnitude = r.index < 0 ? -int64_t(r.index) : int64_t(r.index);
    if (magnitude > nodeCount) {
      hints->ClearReplaceTable();
      return;
    }
  }
}

}  // namespace

bool GLYPH::SnapshotHasNoMasters(const uint8_t* bytes, int32_t length) {
  BYTESTREAM stream;
  stream.OpenRead(bytes, length);
  for (uint8_t b : kSignature)
    if (stream.ReadByte() != b) return false;
  uint8_t tag = stream.ReadByte();
  if (tag == kTagName) {
    stream.ReadString(nullptr, 0);
    tag = stream.ReadByte();
  }
  if (tag != kTagOutline) return false;
  const int32_t masters = stream.ReadInt();
  return !stream.IsOverrun() && masters == 0;
}

int32_t GLYPH::WriteSnapshot(BYTESTREAM& stream) const {
  for (uint8_t b : kSignature) stream.WriteByte(b);

  stream.WriteByte(kTagName);
  stream.WriteString(name);

  stream.WriteByte(kTagOutline);
  Write(&stream);

  stream.WriteByte(kTagMetrics);
  WriteMetrics(stream);

  if (hints != nullptr) {
    stream.WriteByte(kTagHints);
    hints->Write(stream);
  }
  if (guides != nullptr) {
    stream.WriteByte(kTagGuides);
    guides->Write(stream);
  }
  if (components != nullptr && components->count > 0) {
    stream.WriteByte(kTagComponents);
    stream.WriteInt(components->count);
    for (int32_t i = 0; i < components->count; i++)
      components->data[i].Write(masterCount, stream);
  }
  if (kernPairs.count > 0) {
    stream.WriteByte(kTagKerning);
    stream.WriteInt(kernPairs.count);
    for (int32_t i = 0; i < kernPairs.count; i++) {
      stream.WriteInt(kernPairs.data[i]);
      for (int32_t m = 0; m < masterCount; m++) {
        int16_t v = 0;
        if (kernValues != nullptr && i < kernValues->count && m < kernValues->multiplicity)
          v = kernValues->data[int64_t(i) * kernValues->multiplicity + m];
        stream.WriteInt(v);
      }
    }
  }
  if (ttData != nullptr) {
    stream.WriteByte(kTagTTData);
    ttData->Write(stream);
  }
  if (ttProgram != nullptr) {
    const int32_t n = ttProgramLength > 0 ? ttProgramLength : 0;
    stream.WriteByte(kTagTTProgram);
    stream.WriteInt(n);
    stream.WriteBytes(ttProgram.get(), n);
  }
  stream.WriteByte(kTagEnd);
  return stream.IsOverrun() ? 0 : 1;
}

int32_t GLYPH::ReadSnapshot(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadSnapshotInto(cursor, false);
}

int32_t GLYPH::ReadNewSnapshot(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadSnapshotInto(cursor, true);
}

int32_t GLYPH::ReadNewSnapshot(READ_CURSOR& cursor) { return ReadSnapshotInto(cursor, true); }

int32_t GLYPH::ReadSnapshot(READ_CURSOR& cursor) { return ReadSnapshotInto(cursor, false); }

int32_t GLYPH::ReadSnapshotInto(READ_CURSOR& c, bool fresh) {
  BYTESTREAM& stream = c.stream;
  // A snapshot inside a larger form (undo, the clipboard) begins where the
  // stream stands.
  const int32_t start = c.Mark();
  for (uint8_t b : kSignature)
    if (stream.ReadByte() != b || stream.IsOverrun()) return c.Fail(kReasonSignature, start);

  SnapshotParts parts;
  for (bool more = true; more;) {
    const int32_t at = c.Mark();
    const uint8_t tag = stream.ReadByte();
    // The end of the stream between two sections ends the snapshot.
    if (stream.IsOverrun()) break;
    switch (tag) {
      case kTagName: {
        // Names are cut to the longest the format holds; the rest of a
        // longer one is skipped.
        stream.ReadString(parts.name, kSnapshotNameMax);
        if (!c.Check(kReasonName, at)) return 0;
        parts.hasName = true;
        break;
      }
      case kTagOutline: {
        CONTOUR& outline = parts.outline.emplace(1);
        if (!outline.Read(c)) return 0;
        parts.SetMasters(outline.masterCount);
        break;
      }
      case kTagMetrics:
        if (!ReadMetricsInto(parts.advance, parts.masters, stream)) return c.Fail(kReasonAdvances, at);
        break;
      case kTagHints: {
        auto h = std::make_unique<GLYPH_HINTS>(parts.masters);
        if (!h->Read(c)) return 0;
        parts.hints = std::move(h);
        break;
      }
      case kTagGuides: {
        auto g = std::make_unique<GLYPH_GUIDES>(parts.masters);
        if (!g->Read(c)) return 0;
        parts.guides = std::move(g);
        break;
      }
      case kTagComponents:
        if (!ReadComponents(parts, c)) return 0;
        break;
      case kTagKerning:
        if (!ReadKerning(parts, c)) return 0;
        break;
      case kTagTTData: {
        auto t = std::make_unique<GLYPH_TTDATA>();
        if (!t->Read(c)) return 0;
        parts.ttData = std::move(t);
        break;
      }
      case kTagTTProgram: {
        // One program per glyph: a second section is not a snapshot any
        // writer makes.
        if (parts.hasProgram) return c.Fail(kReasonSecondProgram, at);
        parts.hasProgram = true;
        const int32_t n = stream.ReadInt();
        if (!c.Check(kReasonProgramLength, at)) return 0;
        if (n < 0) {
          more = false;  // a negative length ends the snapshot, without a program
          break;
        }
        if (!c.CheckCount(kReasonProgramLength, at, n, 1)) return 0;
        std::unique_ptr<uint8_t[]> program(new uint8_t[size_t(n > 0 ? n : 1)]);
        stream.ReadBytes(program.get(), n);
        parts.ttProgram = std::move(program);
        parts.ttProgramLength = n;
        break;
      }
      default:
        // 15, the unused 7, 0 and every value that is not a section.
        more = false;
        break;
    }
    if (!c.Check(kReasonRecordEnd, at)) return 0;
  }

  // Everything is read: a long name is copied before anything is released.
  std::unique_ptr<char[]> longName;
  const size_t nameLength = std::strlen(parts.name);
  if (parts.hasName && nameLength >= sizeof nameBuffer) {
    longName.reset(new char[nameLength + 1]);
    std::memcpy(longName.get(), parts.name, nameLength + 1);
  }
  std::unique_ptr<uint8_t[]> metrics;
  if (parts.masters > kInlineMetricsMasters) metrics = NewMetricsBlock(parts.masters);
  if (parts.outline) DropStaleReplaceTable(parts.hints.get(), parts.outline->nodeCount);
  else DropStaleReplaceTable(parts.hints.get(), 0);

  // A glyph just made is as FreeParts would leave it.
  if (!fresh) FreeParts();

  if (parts.hasName) {
    if (longName) {
      name = longName.release();
    } else {
      std::memcpy(nameBuffer, parts.name, nameLength + 1);
      name = nameBuffer;
    }
  }
  if (parts.outline) TakeOver(&*parts.outline);
  masterCount = parts.masters;
  if (parts.masters > kInlineMetricsMasters) AdoptMetricsBlocks(std::move(metrics), parts.masters);
  std::copy(parts.advance, parts.advance + parts.masters, advance);
  hints = std::move(parts.hints);
  guides = std::move(parts.guides);
  components = std::move(parts.components);
  kernPairs.Swap(parts.kernPairs);
  kernValues = std::move(parts.kernValues);
  ttData = std::move(parts.ttData);
  ttProgram = std::move(parts.ttProgram);
  ttProgramLength = ttProgram != nullptr ? parts.ttProgramLength : 0;

  if (parts.hasName) UpdateUnicodeStatus();
  if (!fresh) UpdateHintStatus();
  return 1;
}

void GLYPH::WriteMetrics(BYTESTREAM& stream) const {
  for (int32_t m = 0; m < masterCount; m++) {
    stream.WriteInt(advance[m].x);
    stream.WriteInt(advance[m].y);
  }
}

int32_t GLYPH::ReadMetrics(BYTESTREAM& stream) {
  if (masterCount < 1 || masterCount > 16) return 0;
  return ReadMetricsInto(advance, masterCount, stream) ? 1 : 0;
}

int32_t GLYPH::WriteImage(BYTESTREAM& stream) const {
  if (!image.IsPresent()) return 0;
  stream.WriteInt(imageRect.left);
  stream.WriteInt(imageRect.top);
  stream.WriteInt(imageRect.right);
  stream.WriteInt(imageRect.bottom);
  WritePackedImage(image, stream);
  return 1;
}

int32_t GLYPH::ReadImage(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return ReadImage(cursor);
}

int32_t GLYPH::ReadImage(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  const int32_t at = c.Mark();
  SHORTRECT r;
  r.left = int16_t(stream.ReadInt());
  r.top = int16_t(stream.ReadInt());
  r.right = int16_t(stream.ReadInt());
  r.bottom = int16_t(stream.ReadInt());
  if (!c.Check(kReasonImageHeader, at)) return 0;
  // The packed image reader replaces the image only when the whole form was
  // sound (a form without pixels leaves it as it is).
  if (!ReadPackedImage(image, c)) return 0;
  imageRect = r;
  return 1;
}
