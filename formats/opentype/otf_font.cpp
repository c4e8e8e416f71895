/*
 * Reads an sfnt table directory into a set of OTF_TABLE objects and writes such a set back out as
 * one font file. ReadDirectory checks the directory through the TrueType reader, makes one table
 * per entry that still points into the source (offset, length and checksum from the directory),
 * and parses head at once. Write reserves the header, writes each table in the physical data order
 * padded to four bytes so its output offset becomes known, then rewrites the header with
 * tag-sorted entries and patches head's checkSumAdjustment at the position head's Write recorded.
 * Tables copied from the source need source open until Write.
 */
#include "formats/opentype/otf_font.h"

#include <algorithm>
#include <cstring>

#include "formats/truetype/ttf.h"

namespace {

// Why the directory was refused (string-table texts).
constexpr uint32_t kReasonDirectory = 63802;
// Reason codes for READ_ERROR::Set: kReasonOutside when an entry ends past the file,
// kReasonDirectory when a refusal carries no fault of its own.
constexpr uint32_t kReasonOutside = 63803;

// The order of the data area; tags not listed come after, in any order.
const char kDataOrder[][5] = {"head", "hhea", "vhea", "maxp", "OS/2", "gasp", "name", "cmap", "loca", "LTSH",
                              "VDMX", "prep", "fpgm", "cvt ", "hmtx", "vmtx", "hdmx", "glyf", "post", "kern",
                              "PCLT", "EBLC", "EBSC", "EBDT", "GDEF", "GPOS", "GSUB", "JSTF", "BASE", "DSIG"};
// 30 tags, each stored with its terminating NUL in five chars.
constexpr int32_t kDataOrderCount = int32_t(sizeof(kDataOrder) / sizeof(kDataOrder[0]));

// Linear search; an unlisted tag gets kDataOrderCount, so with a stable sort unlisted tables
// follow the listed ones in their incoming order, e.g. glyf gets 17 and CFF gets 30.
int32_t DataPosition(const OTF_TABLE& table) {
  for (int32_t i = 0; i < kDataOrderCount; ++i)
    if (OtfTagValue(kDataOrder[i]) == table.TagValue()) return i;
  return kDataOrderCount;
}

// Shared by AddEmptyGSUB, whose table points at it without owning it, and by MakeEmptyGSUB, which
// copies it.
const uint8_t kEmptyGSUB[16] = {0, 1, 0, 0, 0, 0x0A, 0, 0x0C, 0, 0x0E, 0, 0, 0, 0, 0, 0};

// The sum of bytes read as big-endian words, the last partial word padded
// with zero bytes, modulo 2^32.
uint32_t WordSum(const uint8_t* bytes, uint32_t n) {
  uint32_t sum = 0;
  uint32_t i = 0;
  // Example: n = 6 with bytes 01 02 03 04 05 06 sums 0x01020304 and then 0x05060000 from the
  // zero-padded tail, giving 0x06080304; n = 0 gives 0.
  for (; i + 4 <= n; i += 4)
    sum += uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
  if (i < n) {
    uint8_t last[4] = {0, 0, 0, 0};
    std::memcpy(last, bytes + i, n - i);
    sum += uint32_t(last[0]) << 24 | uint32_t(last[1]) << 16 | uint32_t(last[2]) << 8 | last[3];
  }
  return sum;
}

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void PadToFour(TTF_FILE* out) {
  static const uint8_t kZeros[4] = {0, 0, 0, 0};
  // Example: Tell 13 gives 3 zero bytes, Tell 16 gives none.
  const int32_t pad = (4 - out->Tell() % 4) % 4;
  if (pad) out->Write(kZeros, pad);
}

}  // namespace

uint32_t OtfTagValue(const char tag[4]) {
  const auto* t = reinterpret_cast<const uint8_t*>(tag);
  // Bytes are read unsigned so a tag byte above 127 does not sign-extend; the four bytes need no
  // terminating NUL.
  return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3];
}

// ---- Tables ----

int32_t OTF_TABLE::Read(TTF_FILE*) { return 0; }

// Only a table still in the source can be copied; the checksum is not recomputed, so the directory
// value read from the source is written back.
int32_t OTF_TABLE::Write(TTF_FILE* stream) {
  if (owner == nullptr) throw OT_EXCEPTION{kOtErrNoOwner};
  if (state != kOtfTableInSource) throw OT_EXCEPTION{kOtErrNotRead};
  if (owner->source == nullptr) throw OT_EXCEPTION{kOtErrNoSource};
  TTF_FILE* out = stream != nullptr ? stream : owner->output;
  if (out == nullptr) throw OT_EXCEPTION{kOtErrNoOutput};
  // A zero-length table writes nothing and does not touch the source.
  if (length == 0) return 0;
  const uint32_t chunk = length < 4096 ? length : 4096;
  std::vector<uint8_t> buffer(chunk);
  if (owner->source->Seek(int32_t(offset), kTtfSeekSet) != int32_t(offset)) throw OT_EXCEPTION{kOtErrPastEnd};
  // Copies in chunks of at most 4096 bytes, e.g. length 10000 goes as 4096, 4096, 1808; a short
  // read throws with the earlier chunks already in out.
  for (uint32_t left = length; left > 0;) {
    const uint32_t n = std::min(left, chunk);
    if (owner->source->Read(buffer.data(), int32_t(n)) != int32_t(n)) throw OT_EXCEPTION{kOtErrPastEnd};
    out->Write(buffer.data(), int32_t(n));
    left -= n;
  }
  return 0;
}

int32_t OTF_TABLE::WriteFromStream(TTF_FILE_RAM& memory, TTF_FILE* out) {
  static const uint8_t kZeros[4] = {0, 0, 0, 0};
  memory.Seek(0, kTtfSeekEnd);
  const int32_t pad = (4 - memory.Length() % 4) % 4;
  if (pad) memory.Write(kZeros, pad);
  // Uses the member length, which must be set before the call; rounding it up, e.g. 53 to 56, sums
  // the zero padding just appended, while only length bytes are written and the padding is left to
  // the caller.
  checksum = WordSum(memory.GetData(), (length + 3) / 4 * 4);
  TTF_FILE* target = out != nullptr ? out : owner != nullptr ? owner->output : nullptr;
  if (target == nullptr) throw OT_EXCEPTION{kOtErrNoOutput};
  target->Write(memory.GetData(), int32_t(length));
  return 0;
}

// owns decides whether the destructor frees the bytes; state is in-memory, so the source-copying
// Write is never used.
OTF_BINARY_TABLE::OTF_BINARY_TABLE(const char tagText[4], uint8_t* tableBytes, uint32_t tableLength, int32_t owns)
    : bytes(tableBytes), owns_bytes(owns) {
  std::memcpy(tag, tagText, 4);
  length = tableLength;
  state = kOtfTableInMemory;
}

OTF_BINARY_TABLE::~OTF_BINARY_TABLE() {
  if (owns_bytes) delete[] bytes;
}

int32_t OTF_BINARY_TABLE::Write(TTF_FILE* stream) {
  if (owner == nullptr && stream == nullptr) throw OT_EXCEPTION{kOtErrNoOwner};
  TTF_FILE* out = stream != nullptr ? stream : owner->output;
  // An empty table gets checksum 0 and writes nothing, even without an output.
  if (bytes == nullptr || length == 0) {
    checksum = 0;
    return 0;
  }
  // The zero-padded tail word matches the zero bytes PadToFour later appends, so the checksum
  // covers what lands in the file.
  checksum = WordSum(bytes, length);
  if (out == nullptr) throw OT_EXCEPTION{kOtErrNoOutput};
  out->Write(bytes, int32_t(length));
  return 0;
}

int32_t TABLE_HEAD::Read(TTF_FILE* stream) {
  if (owner == nullptr) throw OT_EXCEPTION{kOtErrNoOwner};
  TTF_FILE* in = stream != nullptr ? stream : owner->source;
  if (in == nullptr) throw OT_EXCEPTION{kOtErrNoSource};
  uint8_t bytes[54] = {};
  int32_t got = 0;
  // A failed seek or read leaves got at 0, so the buffer below is empty and the first read fails.
  if (in->Seek(int32_t(offset), kTtfSeekSet) == int32_t(offset)) got = std::max(in->Read(bytes, 54), 0);
  // A head shorter than its 54 bytes fails where its bytes end.
  OT_BUFFER b;
  // The 64-bit min keeps a length above INT32_MAX from wrapping against got.
  b.SetData(bytes, uint32_t(std::min<int64_t>(got, length)), TagValue(), offset);
  version = int32_t(b.ReadULong());
  fontRevision = int32_t(b.ReadULong());
  checkSumAdjustment = b.ReadULong();
  magicNumber = b.ReadULong();
  flags = b.ReadUShort();
  unitsPerEm = b.ReadUShort();
  const uint32_t createdHigh = b.ReadULong();
  created = int64_t(uint64_t(createdHigh) << 32 | b.ReadULong());
  const uint32_t modifiedHigh = b.ReadULong();
  modified = int64_t(uint64_t(modifiedHigh) << 32 | b.ReadULong());
  xMin = int16_t(b.ReadUShort());
  yMin = int16_t(b.ReadUShort());
  xMax = int16_t(b.ReadUShort());
  yMax = int16_t(b.ReadUShort());
  macStyle = b.ReadUShort();
  lowestRecPPEM = b.ReadUShort();
  fontDirectionHint = int16_t(b.ReadUShort());
  indexToLocFormat = int16_t(b.ReadUShort());
  glyphDataFormat = int16_t(b.ReadUShort());
  state = kOtfTableInMemory;
  return 0;
}

// checkSumAdjustment is zeroed so the table checksum treats that field as 0; OTF_FONT::Write
// patches it afterwards.
int32_t TABLE_HEAD::Write(TTF_FILE* stream) {
  if (owner == nullptr) throw OT_EXCEPTION{kOtErrNoOwner};
  checkSumAdjustment = 0;
  uint8_t b[56] = {};
  Put32(b + 0, uint32_t(version));
  Put32(b + 4, uint32_t(fontRevision));
  Put32(b + 8, checkSumAdjustment);
  Put32(b + 12, magicNumber);
  Put16(b + 16, flags);
  Put16(b + 18, unitsPerEm);
  Put32(b + 20, uint32_t(uint64_t(created) >> 32));
  Put32(b + 24, uint32_t(created));
  Put32(b + 28, uint32_t(uint64_t(modified) >> 32));
  Put32(b + 32, uint32_t(modified));
  Put16(b + 36, uint16_t(xMin));
  Put16(b + 38, uint16_t(yMin));
  Put16(b + 40, uint16_t(xMax));
  Put16(b + 42, uint16_t(yMax));
  Put16(b + 44, macStyle);
  Put16(b + 46, lowestRecPPEM);
  Put16(b + 48, uint16_t(fontDirectionHint));
  Put16(b + 50, uint16_t(indexToLocFormat));
  Put16(b + 52, uint16_t(glyphDataFormat));
  length = 54;
  // The 56-byte buffer ends in two zero bytes, the same padding PadToFour writes after the 54
  // table bytes.
  checksum = WordSum(b, 56);
  TTF_FILE* out = stream != nullptr ? stream : owner->output;
  if (out == nullptr) throw OT_EXCEPTION{kOtErrNoOutput};
  // checkSumAdjustment lies 8 bytes into the table; the position is taken before writing.
  owner->adjustment_position = uint32_t(out->Tell()) + 8;
  out->Write(b, 54);
  return 0;
}

// ---- The set ----

OTF_FONT::~OTF_FONT() { tables.clear(); }

// head gets TABLE_HEAD so ReadDirectory can parse it; every other tag gets a plain table that
// copies its bytes.
std::unique_ptr<OTF_TABLE> OTF_FONT::NewTable(const char tag[4]) {
  std::unique_ptr<OTF_TABLE> table;
  if (OtfTagValue(tag) == OtfTagValue("head"))
    table = std::make_unique<TABLE_HEAD>();
  else
    table = std::make_unique<OTF_TABLE>();
  std::memcpy(table->tag, tag, 4);
  table->owner = this;
  return table;
}

// An existing owner is kept, so such a table still reads from that set's source; duplicate tags
// are not checked and FindTable returns the first.
void OTF_FONT::AddTable(std::unique_ptr<OTF_TABLE> table) {
  if (!table) return;
  if (table->owner == nullptr) table->owner = this;
  tables.push_back(std::move(table));
}

int32_t OTF_FONT::ReadDirectory() {
  fault_ = READ_ERROR();
  const int64_t fileLength = source != nullptr ? source->Length() : 0;
  if (source == nullptr || fileLength <= 0) {
    fault_.Set(source == nullptr ? kReadErrorCannotOpen : kReadErrorNotThisFormat, kReadPartFile, -1, 0);
    throw OT_EXCEPTION{kOtErrNoSource};
  }
  // Keeps the given fault or, when it is empty, marks the file as not this format at start_offset;
  // it always throws, so nothing after a call runs.
  auto refuse = [&](const READ_ERROR& why) {
    fault_ = why;
    if (!fault_.IsSet()) fault_.Set(kReadErrorNotThisFormat, kReadPartFile, -1, start_offset, -1, kReasonDirectory);
    throw OT_EXCEPTION{kOtErrDirectory};
  };
  // The TrueType container's check: an sfnt directory with maxp, every
  // entry inside the stream.
  TTF directory;
  // Seek takes int32, so larger start offsets are refused.
  if (start_offset > uint32_t(INT32_MAX)) refuse(READ_ERROR());
  directory.SetFontOffset(int32_t(start_offset));
  if (directory.ReadDirectory(source, 0) != TT_ERR_NONE) refuse(directory.readError);
  uint8_t header[6] = {};
  if (source->Seek(int32_t(start_offset), kTtfSeekSet) != int32_t(start_offset) || source->Read(header, 6) != 6)
    refuse(READ_ERROR());
  // numTables, big-endian at bytes 4 and 5.
  const uint32_t count = uint32_t(header[4]) << 8 | header[5];
  if (count == 0 || count > 256) refuse(READ_ERROR());
  for (int32_t i = 0; i < directory.GetChildCount(); ++i) {
    const auto* entry = dynamic_cast<const TTF_TABLE*>(directory.GetChild(i));
    if (entry == nullptr) continue;
    const uint32_t tableOffset = uint32_t(entry->offsetRead);
    const uint32_t tableLength = uint32_t(entry->lengthRead);
    // In 64 bits: an offset and a length that each fit may still end past
    // the file together.
    if (uint64_t(tableOffset) + tableLength > uint64_t(fileLength)) {
      READ_ERROR why;
      // The entry's place: the 12-byte header plus 16 per entry, e.g. entry 2 at start_offset 0
      // lies at 44.
      why.Set(kReadErrorBadData, kReadPartTable, int32_t(OtfTagValue(entry->tag)), int64_t(start_offset) + 12 + 16 * i,
              -1, kReasonOutside);
      refuse(why);
    }
    std::unique_ptr<OTF_TABLE> table = NewTable(entry->tag);
    if (!table) refuse(READ_ERROR());
    table->checksum = entry->checksumRead;
    table->offset = tableOffset;
    table->length = tableLength;
    table->state = kOtfTableInSource;
    tables.push_back(std::move(table));
  }
  // A head that fails to parse records its offset as the fault and rethrows; the tables made so
  // far stay in the set.
  if (OTF_TABLE* head = FindTable("head")) {
    try {
      head->Read(source);
    } catch (const OT_EXCEPTION&) {
      READ_ERROR why;
      why.Set(kReadErrorBadData, kReadPartTable, int32_t(head->TagValue()), head->offset, -1, kReasonOtPastEnd);
      fault_ = why;
      throw;
    }
  }
  // The header's count, which can differ from the number of tables made when entries were skipped.
  return int32_t(count);
}

// First match in set order; null entries are skipped.
int32_t OTF_FONT::FindTableIndex(uint32_t tag) const {
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i] && tables[i]->TagValue() == tag) return int32_t(i);
  return -1;
}

int32_t OTF_FONT::FindTableIndex(const char tag[4]) const { return FindTableIndex(OtfTagValue(tag)); }

OTF_TABLE* OTF_FONT::FindTable(uint32_t tag) const {
  const int32_t i = FindTableIndex(tag);
  return i >= 0 ? tables[size_t(i)].get() : nullptr;
}

OTF_TABLE* OTF_FONT::FindTable(const char tag[4]) const { return FindTable(OtfTagValue(tag)); }

void OTF_FONT::SortTables() {
  // Null entries sort as tag 0, so first; equal tags keep their order.
  std::stable_sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) {
    const uint32_t ta = a ? a->TagValue() : 0, tb = b ? b->TagValue() : 0;
    return ta < tb;
  });
}

int32_t OTF_FONT::Write(int32_t forceCff) {
  SortTables();
  if (output == nullptr) throw OT_EXCEPTION{kOtErrNoOutput};
  std::vector<OTF_TABLE*> sorted;
  for (const auto& t : tables)
    if (t) sorted.push_back(t.get());
  const uint16_t n = uint16_t(sorted.size());
  uint16_t entrySelector = 0;
  // entrySelector is floor(log2 n): n = 11 halves 11, 5, 2, 1, giving 3, searchRange 128 and
  // rangeShift 176 - 128 = 48.
  for (uint32_t k = n; k > 1; k /= 2) ++entrySelector;
  const uint16_t searchRange = uint16_t(16u << entrySelector);
  const uint16_t rangeShift = uint16_t(16u * n - searchRange);

  // Written now only to reserve the space; the entries are filled once every table's offset and
  // checksum are known.
  std::vector<uint8_t> header((12u + 16u * n + 3u) / 4u * 4u, 0);
  const bool cff = forceCff != 0 || FindTable("CFF ") != nullptr;
  // The CFF flavour's version tag when a CFF table exists or is forced, else 0x00010000.
  Put32(header.data(), cff ? 0x4F54544Fu : 0x00010000u);
  Put16(header.data() + 4, n);
  Put16(header.data() + 6, searchRange);
  Put16(header.data() + 8, entrySelector);
  Put16(header.data() + 10, rangeShift);
  output->Seek(0, kTtfSeekSet);
  output->Write(header.data(), int32_t(header.size()));

  // The file's bytes follow DataPosition while the directory keeps tag order.
  std::vector<OTF_TABLE*> physical = sorted;
  std::stable_sort(physical.begin(), physical.end(),
                   [](const OTF_TABLE* a, const OTF_TABLE* b) { return DataPosition(*a) < DataPosition(*b); });
  const uint32_t headTag = OtfTagValue("head");
  for (OTF_TABLE* table : physical) {
    // A table copied from the source reads from its source offset: the
    // output offset is set once it is written.
    const uint32_t at = uint32_t(output->Tell());
    // The offset is set only after Write, since a copied table seeks its source by offset.
    table->Write(output);
    table->offset = at;
    PadToFour(output);
    // A head owned by another set recorded its position there.
    if (table->TagValue() == headTag && table->owner != nullptr && table->owner != this)
      adjustment_position = table->owner->adjustment_position;
  }

  // The directory uses the checksums left by each table's Write: computed for built tables, the
  // source's for copied ones.
  uint32_t sum = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    uint8_t* e = header.data() + 12 + 16 * i;
    std::memcpy(e, sorted[i]->tag, 4);
    Put32(e + 4, sorted[i]->checksum);
    Put32(e + 8, sorted[i]->offset);
    Put32(e + 12, sorted[i]->length);
    sum += sorted[i]->checksum;
  }
  output->Seek(0, kTtfSeekSet);
  output->Write(header.data(), int32_t(header.size()));
  if (adjustment_position != 0) {
    sum += WordSum(header.data(), uint32_t(header.size()));
    uint8_t adjustment[4];
    // Makes the word sum of the whole file equal the constant the OpenType head adjustment uses.
    Put32(adjustment, 0xB1B0AFBAu - sum);
    output->Seek(int32_t(adjustment_position), kTtfSeekSet);
    output->Write(adjustment, 4);
  }
  // Leaves the output positioned at its end.
  output->Seek(0, kTtfSeekEnd);
  return 0;
}

int32_t OTF_FONT::AddEmptyGSUB() {
  // Adds GSUB only when GPOS exists and GSUB does not: 1 when added, else 0; the table is appended
  // unsorted, and Write sorts.
  if (FindTable("GPOS") == nullptr || FindTable("GSUB") != nullptr) return 0;
  auto table = std::make_unique<OTF_BINARY_TABLE>("GSUB", const_cast<uint8_t*>(kEmptyGSUB), 16, 0);
  table->owner = this;
  tables.push_back(std::move(table));
  return 1;
}

std::unique_ptr<uint8_t[]> MakeEmptyGSUB(uint32_t& length) {
  // The caller owns this copy, unlike the shared bytes AddEmptyGSUB uses.
  auto bytes = std::make_unique<uint8_t[]>(16);
  std::memcpy(bytes.get(), kEmptyGSUB, 16);
  length = 16;
  return bytes;
}
