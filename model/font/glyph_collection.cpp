// The glyph collection: copies of glyphs with their references rewritten
// into names and collection positions, and the two clipboard blocks.
#include "model/font/glyph_collection.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/bounded_count.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"
#include "model/outline/contour.h"
#include "model/base/strings.h"

namespace {

// Notes are cut to this many characters on reading, names too.
constexpr int32_t kTextChars = 2047;

// ---- Tokens ----

std::mutex g_tokenLock;

std::mt19937_64& TokenSource() {
  static std::mt19937_64 source = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return source;
}

// A random non-zero 32-bit value; the caller holds g_tokenLock.
int32_t DrawToken() {
  uint32_t value = 0;
  while (value == 0) value = uint32_t(TokenSource()());
  return int32_t(value);
}

// ---- Glyph helpers ----

bool HasName(const char* name) { return name != nullptr && name[0] != '\0'; }

int32_t UnicodeCount(const GLYPH& g) {
  if (g.unicodeList != nullptr) return std::clamp<int32_t>(g.unicode, 0, 64);
  return g.unicode != 0 ? 1 : 0;
}

int32_t ComponentCount(const GLYPH& g) { return g.components != nullptr ? g.components->count : 0; }

void DeleteComponent(GLYPH& g, int32_t i) {
  g.components->Delete(i, 1, false);
  if (g.components->count == 0) {
    g.components.reset();
  }
}

void DeleteKerningPair(GLYPH& g, int32_t i) {
  g.kernPairs.Delete(i, 1, false);
  if (g.kernValues != nullptr) g.kernValues->Delete(i, 1, false);
}

// Rewrites every component and kerning reference of the glyph through map,
// which answers the new reference or -1 to drop it.
template <typename MAP>
void RewriteReferences(GLYPH& g, MAP map) {
  for (int32_t i = 0; i < ComponentCount(g);) {
    const int32_t r = map(g.components->data[i].glyphIndex);
    if (r < 0) {
      DeleteComponent(g, i);
    } else {
      g.components->data[i].glyphIndex = r;
      i++;
    }
  }
  for (int32_t i = 0; i < g.kernPairs.count;) {
    const int32_t r = map(g.kernPairs.data[i]);
    if (r < 0) {
      DeleteKerningPair(g, i);
    } else {
      g.kernPairs.data[i] = r;
      i++;
    }
  }
}

// ---- Bounded reading ----

// A string of the block: a length that must be 0 or more and lie within the
// bytes left, then its bytes, of which the first maxChars are kept (the rest
// skipped). False for a bad length.
bool ReadText(READ_CURSOR& c, int32_t maxChars, std::vector<char>& out, uint32_t reason = kReasonTextLength) {
  BYTESTREAM& s = c.stream;
  const int32_t n = c.ReadCount(reason, 1);
  if (s.IsOverrun()) return false;
  const int32_t kept = std::min(n, maxChars);
  out.assign(size_t(kept) + 1, '\0');
  s.ReadBytes(out.data(), kept);
  s.ReadBytes(nullptr, n - kept);
  return !s.IsOverrun();
}

// A byte block of the record: int n, then n bytes; none for n = 0. False
// for a bad length.
bool ReadBlock(READ_CURSOR& c, std::unique_ptr<uint8_t[]>& bytes, int32_t& length) {
  BYTESTREAM& s = c.stream;
  const int32_t n = c.ReadCount(kReasonTextLength, 1);
  if (s.IsOverrun()) return false;
  bytes.reset();
  length = 0;
  if (n == 0) return true;
  bytes = std::make_unique_for_overwrite<uint8_t[]>(size_t(n));
  s.ReadBytes(bytes.get(), n);
  length = n;
  return !s.IsOverrun();
}

void WriteBlock(BYTESTREAM& s, const uint8_t* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) {
    s.WriteInt(0);
    return;
  }
  s.WriteInt(length);
  s.WriteBytes(bytes, length);
}

// A presence byte: 0 or 1; anything else is a bad record (-1).
int32_t ReadPresence(READ_CURSOR& c) {
  const int32_t at = c.Mark();
  const int32_t b = c.stream.ReadByte();
  if (!c.Check(kReasonCollectionRecord, at)) return -1;
  if (b > 1) {
    c.Fail(kReasonPresence, at);
    return -1;
  }
  return b;
}

bool ValidMasterCount(int32_t m) { return m == 1 || m == 2 || m == 4 || m == 8 || m == 16; }

// The glyph snapshot: name, outline, advances, hints, guides, components,
// kerning pairs and TrueType data, the start of every glyph record.
bool WriteSnapshotTo(const GLYPH& glyph, BYTESTREAM& s) { return glyph.WriteSnapshot(s) != 0; }
bool ReadSnapshotFrom(GLYPH& glyph, READ_CURSOR& c) { return glyph.ReadSnapshot(c) != 0; }

// What follows each "QV4 Glyph Collection" record: leading values newer
// writers may add, the mask advances and the reference point.
struct TRAILER {
  SHORTPOINT maskMetrics[16];
  SHORTPOINT rpoint;
};

void WriteTrailer(BYTESTREAM& s, const GLYPH& g) {
  const int32_t m = std::clamp<int32_t>(g.masterCount, 1, 16);
  s.WriteInt(2 * m + 3);
  s.WriteInt(g.undoSlot);
  for (int32_t i = 0; i < m; i++) {
    s.WriteInt(g.maskMetrics[i].x);
    s.WriteInt(g.maskMetrics[i].y);
  }
  s.WriteInt(g.rpoint.x);
  s.WriteInt(g.rpoint.y);
}

int16_t Short(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

int32_t ReadTrailer(READ_CURSOR& c, int32_t masters, TRAILER& out) {
  BYTESTREAM& s = c.stream;
  const int32_t at = c.Mark();
  const int32_t count = s.ReadInt();
  if (!c.Check(kReasonCollectionRecord, at)) return GLYPH_COLLECTION_TRUNCATED;
  const int64_t skip = int64_t(count) - 2 * int64_t(masters) - 2;
  if (skip < 0) return c.Fail(kReasonCollectionRecord, at), GLYPH_COLLECTION_BAD_TRAILER;
  // Every int takes at least one byte.
  if (!c.CheckCount(kReasonCollectionRecord, at, skip, 1)) return GLYPH_COLLECTION_BAD_COUNT;
  for (int64_t i = 0; i < skip; i++) s.ReadInt();
  for (int32_t i = 0; i < 16; i++) out.maskMetrics[i] = SHORTPOINT(0, 0);
  for (int32_t i = 0; i < masters; i++) {
    const int32_t x = s.ReadInt();
    const int32_t y = s.ReadInt();
    out.maskMetrics[i] = SHORTPOINT(Short(x), Short(y));
  }
  const int32_t x = s.ReadInt();
  const int32_t y = s.ReadInt();
  out.rpoint = SHORTPOINT(Short(x), Short(y));
  return c.Check(kReasonCollectionRecord, at) ? GLYPH_COLLECTION_OK : GLYPH_COLLECTION_TRUNCATED;
}

void ApplyTrailer(GLYPH& g, const TRAILER& t) {
  const int32_t m = std::clamp<int32_t>(g.masterCount, 1, 16);
  for (int32_t i = 0; i < m; i++) g.maskMetrics[i] = t.maskMetrics[i];
  g.rpoint = t.rpoint;
}

// H1 to H5; false when the block ends first. Range checks are the caller's.
bool ReadHeaderFields(BYTESTREAM& s, GLYPH_COLLECTION_HEADER& h) {
  h.records = s.ReadInt();
  h.masters = s.ReadInt();
  h.moduleToken = s.ReadInt();
  h.fontToken = s.ReadInt();
  h.units = s.ReadInt();
  return !s.IsOverrun();
}

// The header's own checks; the record count is bounded by the bytes after
// the header.
int32_t CheckHeader(const GLYPH_COLLECTION_HEADER& h, int32_t remaining) {
  if (!ValidMasterCount(h.masters)) return GLYPH_COLLECTION_BAD_MASTERS;
  if (!CountFits(h.records, 1, remaining)) return GLYPH_COLLECTION_BAD_COUNT;
  if (h.units < 0 || h.units > 0xFFFF) return GLYPH_COLLECTION_BAD_COUNT;
  return GLYPH_COLLECTION_OK;
}

// One record (and for the new block its trailer) into a glyph whose master
// count must be the block's.
// The cursor's item is the record's number, which its faults name.
int32_t ReadRecord(READ_CURSOR& c, int32_t masters, bool withTrailer, GLYPH*& glyph,
                   int32_t& cell, TRAILER* trailer) {
  const int32_t at = c.Mark();
  glyph = GLYPH_COLLECTION::ReadGlyphRecord(c, &cell);
  if (glyph == nullptr)
    return c.stream.IsOverrun() ? GLYPH_COLLECTION_TRUNCATED : GLYPH_COLLECTION_BAD_RECORD;
  int32_t rc = GLYPH_COLLECTION_OK;
  if (glyph->masterCount != masters) {
    c.Fail(kReasonOutlineOtherMasters, at);
    rc = GLYPH_COLLECTION_BAD_MASTERS;
  }
  if (rc == GLYPH_COLLECTION_OK && withTrailer) rc = ReadTrailer(c, masters, *trailer);
  if (rc != GLYPH_COLLECTION_OK) {
    delete glyph;
    glyph = nullptr;
  }
  return rc;
}

}  // namespace

int32_t GlyphCollectionModuleToken() {
  static const int32_t token = [] {
    std::lock_guard<std::mutex> lock(g_tokenLock);
    return DrawToken();
  }();
  return token;
}

int32_t GlyphCollectionFontToken(const FONT* font) {
  if (font == nullptr) return 0;
  static std::unordered_map<const FONT*, int32_t> tokens;
  std::lock_guard<std::mutex> lock(g_tokenLock);
  auto found = tokens.find(font);
  if (found != tokens.end()) return found->second;
  const int32_t token = DrawToken();
  tokens.emplace(font, token);
  return token;
}

// ---- The collection ----

GLYPH_COLLECTION::GLYPH_COLLECTION() : owns(1) {}

GLYPH_COLLECTION::~GLYPH_COLLECTION() {
  if (owns) DeleteGlyphs();
  FreeNames();
  glyphs.RemoveAll();
  sourceCells.RemoveAll();
  recordMap.RemoveAll();
  destinationMap.RemoveAll();
  pending.RemoveAll();
}

void GLYPH_COLLECTION::DeleteGlyphs() {
  for (int32_t i = 0; i < glyphs.count; i++) delete glyphs.data[i];
  glyphs.RemoveAll();
  sourceCells.RemoveAll();
  pending.RemoveAll();
}

void GLYPH_COLLECTION::FreeNames() {
  for (int32_t i = 0; i < names.count; i++) StrFree(&names.data[i]);
  names.RemoveAll();
}

void GLYPH_COLLECTION::Clear() {
  // Glyphs handed over to a font (owns cleared) belong to it now.
  if (owns) {
    DeleteGlyphs();
  } else {
    glyphs.RemoveAll();
    sourceCells.RemoveAll();
    pending.RemoveAll();
  }
  FreeNames();
  recordMap.RemoveAll();
  destinationMap.RemoveAll();
}

void GLYPH_COLLECTION::Swap(GLYPH_COLLECTION& other) {
  // The arrays hold plain values and pointers: exchange them element by
  // element through temporaries.
  auto swapArray = [](auto& a, auto& b) {
    using ARRAY_T = std::remove_reference_t<decltype(a)>;
    ARRAY_T t;
    t.Assign(&a);
    a.count = 0;
    a.Assign(&b);
    b.count = 0;
    b.Assign(&t);
  };
  swapArray(glyphs, other.glyphs);
  swapArray(sourceCells, other.sourceCells);
  swapArray(names, other.names);
  swapArray(recordMap, other.recordMap);
  swapArray(destinationMap, other.destinationMap);
  swapArray(pending, other.pending);
  std::swap(owns, other.owns);
}

void GLYPH_COLLECTION::AddGlyph(const GLYPH* glyph, int32_t sourceCell) {
  if (glyph == nullptr) return;
  GLYPH* copy = new GLYPH(glyph);
  // A glyph being mask-edited holds the mask in its node stream: exchange
  // the copy back so that it holds outline and mask in their places.
  if (copy->maskEditing) copy->SwapWithMask(0);
  glyphs.Append(&copy, 1);
  sourceCells.Append(&sourceCell, 1);
}

int32_t GLYPH_COLLECTION::FindName(const char* name) const {
  for (int32_t i = 0; i < names.count; i++)
    if (StrEqual(names.data[i], name)) return i;
  return -1;
}

int32_t GLYPH_COLLECTION::AddName(const char* name) {
  const int32_t found = FindName(name);
  return found >= 0 ? found : AppendName(name);
}

int32_t GLYPH_COLLECTION::AppendName(const char* name) {
  // An exact copy: names are compared byte for byte.
  char* copy = nullptr;
  if (HasName(name)) {
    const size_t n = std::strlen(name);
    copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
  }
  names.Append(&copy, 1);
  return names.count - 1;
}

int32_t GLYPH_COLLECTION::FindInCollection(const char* name) const {
  if (!HasName(name)) return -1;
  for (int32_t i = 0; i < glyphs.count; i++)
    if (glyphs.data[i] != nullptr && StrEqual(glyphs.data[i]->name, name))
      return GLYPH_COLLECTION_SELF + i;
  return -1;
}

int32_t GLYPH_COLLECTION::LookUpName(int32_t position, const FONT* font) const {
  if (position < 0 || position >= names.count) return -1;
  if (font == nullptr || !HasName(names.data[position])) return -1;
  int32_t index = -1;
  font->FindGlyph(names.data[position], &index);
  return index;
}

// ---- Writing ----

void GLYPH_COLLECTION::WriteGlyphRecord(BYTESTREAM& s, int32_t position) const {
  if (position < 0 || position >= glyphs.count || glyphs.data[position] == nullptr) return;
  const GLYPH& g = *glyphs.data[position];
  s.WriteInt(position < sourceCells.count ? sourceCells.data[position] : -1);
  WriteSnapshotTo(g, s);
  if (g.hints != nullptr && g.Present(0x0300)) {
    s.WriteByte(1);
    g.hints->WriteLinks(s);
  } else {
    s.WriteByte(0);
  }
  if (g.mask != nullptr) {
    s.WriteByte(1);
    g.maskWeights.Get().Write(s);
    g.mask->Write(&s);
    s.WriteInt(g.maskMetrics[0].x);
  } else {
    s.WriteByte(0);
  }
  const int32_t unicodes = UnicodeCount(g);
  s.WriteByte(unicodes & 0xff);
  for (int32_t i = 0; i < unicodes; i++) s.WriteInt(g.GetUnicode(i));
  s.WriteInt(g.mark);
  WriteBlock(s, g.customData.get(), g.customDataLength);
  s.WriteString(g.note);
  s.WriteString(g.customDict);
  if (g.anchors != nullptr) {
    s.WriteByte(1);
    g.anchors->Write(s);
    g.anchors->WritePositions(s, g.masterCount);
    g.anchors->WriteColours(s);
  } else {
    s.WriteByte(0);
  }
  if (g.Present(0x0040)) {
    s.WriteByte(1);
    g.WriteImage(s);
  } else {
    s.WriteByte(0);
  }
  s.WriteInt(int32_t(g.status));
  g.bitmaps.Write(s);
  WriteBlock(s, g.sketch.get(), g.sketchLength);
  if (g.guides != nullptr) {
    s.WriteByte(1);
    g.guides->WriteExtras(s);
  } else {
    s.WriteByte(0);
  }
}

std::unique_ptr<uint8_t[]> GLYPH_COLLECTION::Write(int32_t* length, int32_t moduleToken,
                                                   const FONT* source) {
  if (length != nullptr) *length = 0;
  FreeNames();
  const GLYPH_LIST* list = source != nullptr ? source->glyphs : nullptr;
  const std::vector<GLYPH*> first(glyphs.data, glyphs.data + glyphs.count);

  // Collected glyphs and listed names by name, so that a large collection
  // with many kerning pairs is rewritten in linear time.
  std::unordered_map<std::string_view, int32_t> collected;
  for (size_t k = first.size(); k-- > 0;)
    if (first[k] != nullptr && HasName(first[k]->name)) collected[first[k]->name] = int32_t(k);
  std::unordered_map<std::string_view, int32_t> listed;
  int32_t unnamed = -1;

  // A source index as a collection reference: the collected glyph of the
  // base glyph's name, else the name's place in the names list; -1 for a
  // glyph the source font does not have. An unnamed base glyph gets an
  // empty entry, which no font resolves.
  auto reference = [&](int32_t index) -> int32_t {
    if (list == nullptr || index < 0 || index >= list->count || list->data[index] == nullptr)
      return -1;
    const char* name = list->data[index]->name;
    if (!HasName(name)) {
      if (unnamed < 0) {
        if (names.count >= GLYPH_COLLECTION_SELF) return -1;
        unnamed = AppendName(nullptr);
      }
      return unnamed;
    }
    auto found = collected.find(name);
    if (found != collected.end()) return GLYPH_COLLECTION_SELF + found->second;
    auto at = listed.find(name);
    if (at != listed.end()) return at->second;
    // Name positions must stay below the collection references.
    if (names.count >= GLYPH_COLLECTION_SELF) return -1;
    const int32_t position = AppendName(name);
    listed.emplace(names.data[position], position);
    return position;
  };

  int32_t position = 0;
  for (GLYPH* glyph : first) {
    if (glyph == nullptr) {
      position++;
      continue;
    }
    glyph->FreeHintedCache();
    GLYPH* copy = nullptr;
    if (glyph->Present(0x0020)) {
      copy = new GLYPH(glyph);
      copy->Decompose(list, 7);
      copy->FreeHintedCache();
      copy->FreeRenderCache();
    }
    RewriteReferences(*glyph, reference);
    if (copy != nullptr && !glyph->Present(0x0020)) {
      // Every base glyph was missing: the glyph is no composite any more,
      // and a copy after it would be read as one more glyph.
      delete copy;
      copy = nullptr;
    }
    if (copy != nullptr) {
      RewriteReferences(*copy, reference);
      const int32_t cell = sourceCells.data[position];
      glyphs.Insert(&copy, position + 1, 1);
      sourceCells.Insert(&cell, position + 1, 1);
    }
    position += copy != nullptr ? 2 : 1;
  }

  int64_t capacity = 0;
  for (int32_t i = 0; i < glyphs.count; i++)
    if (glyphs.data[i] != nullptr)
      capacity += int64_t(glyphs.data[i]->nodeCount) * glyphs.data[i]->masterCount;
  capacity *= 4;
  for (int32_t i = 0; i < names.count; i++)
    if (names.data[i] != nullptr) capacity += int64_t(std::strlen(names.data[i]));
  capacity = std::clamp<int64_t>(capacity, 65535, std::numeric_limits<int32_t>::max() / 2);

  BYTESTREAM s;
  s.OpenWrite(int32_t(capacity));
  s.growable = 1;
  s.WriteInt(glyphs.count);
  s.WriteInt(glyphs.count > 0 && glyphs.data[0] != nullptr ? glyphs.data[0]->masterCount : 1);
  s.WriteInt(moduleToken);
  s.WriteInt(GlyphCollectionFontToken(source));
  s.WriteInt(source != nullptr ? int32_t(source->info.upm) : 0);
  s.WriteInt(names.count);
  for (int32_t i = 0; i < names.count; i++) s.WriteString(names.data[i]);
  FreeNames();
  for (int32_t i = 0; i < glyphs.count; i++) {
    if (glyphs.data[i] == nullptr) continue;
    WriteGlyphRecord(s, i);
    WriteTrailer(s, *glyphs.data[i]);
  }
  if (s.IsOverrun()) return nullptr;

  const int32_t n = s.GetLength();
  std::unique_ptr<uint8_t[]> block(new uint8_t[size_t(std::max(n, 1))]);
  std::memcpy(block.get(), s.GetStart(), size_t(n));
  if (length != nullptr) *length = n;
  return block;
}

// ---- Reading ----

GLYPH* GLYPH_COLLECTION::ReadGlyphRecord(BYTESTREAM& stream, int32_t* sourceCell) {
  READ_CURSOR cursor(stream);
  return ReadGlyphRecord(cursor, sourceCell);
}

GLYPH* GLYPH_COLLECTION::ReadGlyphRecord(READ_CURSOR& c, int32_t* sourceCell) {
  BYTESTREAM& s = c.stream;
  int32_t at = c.Mark();
  // A run of plain fields from at on: a fault names where it begins.
  auto fields = [&]() { return c.Check(kReasonCollectionRecord, at); };
  const int32_t cell = s.ReadInt();
  std::unique_ptr<GLYPH> g(new GLYPH(1));
  if (!fields() || !ReadSnapshotFrom(*g, c)) return nullptr;
  const int32_t m = g->masterCount;
  if (!ValidMasterCount(m)) return c.Fail(kReasonOutlineMasters, at), nullptr;

  int32_t present = ReadPresence(c);  // links
  if (present < 0) return nullptr;
  if (present == 1) {
    if (g->hints == nullptr) g->hints = std::make_unique<GLYPH_HINTS>(m);
    if (!g->hints->ReadLinks(c)) return nullptr;
  }

  present = ReadPresence(c);  // mask
  if (present < 0) return nullptr;
  if (present == 1) {
    WEIGHTVECTOR weights;
    if (!weights.Read(c)) return nullptr;
    std::unique_ptr<CONTOUR> mask(new CONTOUR(1));
    if (!mask->Read(c)) return nullptr;
    at = c.Mark();
    const int32_t width = s.ReadInt();
    if (!fields()) return nullptr;
    g->mask = std::move(mask);
    g->maskWeights.Edit().Copy(&weights);
    g->maskMetrics[0].x = Short(width);
  }

  at = c.Mark();
  const int32_t unicodes = s.ReadByte();
  for (int32_t i = 0; i < unicodes && !s.IsOverrun(); i++) {
    const int32_t value = s.ReadInt();
    if (!s.IsOverrun()) g->AddUnicode(value);
  }
  g->mark = uint16_t(uint32_t(s.ReadInt()));
  if (!fields()) return nullptr;
  if (!ReadBlock(c, g->customData, g->customDataLength)) return nullptr;

  std::vector<char> text;
  if (!ReadText(c, kTextChars, text)) return nullptr;
  g->SetNote(text[0] != '\0' ? text.data() : nullptr);
  // The scripts' dictionary is opaque text: kept whole (a cut one would no
  // longer be a dictionary), never interpreted here.
  if (!ReadText(c, std::numeric_limits<int32_t>::max(), text)) return nullptr;
  if (text[0] != '\0') StrAssign(&g->customDict, text.data());

  present = ReadPresence(c);  // anchors
  if (present < 0) return nullptr;
  if (present == 1) {
    std::unique_ptr<GLYPH_ANCHORS> anchors(new GLYPH_ANCHORS());
    if (!anchors->Read(c) || !anchors->ReadPositions(c) || !anchors->ReadColours(c))
      return nullptr;
    g->anchors = std::move(anchors);
  }

  present = ReadPresence(c);  // background image
  if (present < 0) return nullptr;
  if (present == 1 && !g->ReadImage(c)) return nullptr;

  at = c.Mark();
  g->status = uint32_t(s.ReadInt());
  if (!fields() || !g->bitmaps.Read(c)) return nullptr;
  if (!ReadBlock(c, g->sketch, g->sketchLength)) return nullptr;

  present = ReadPresence(c);  // guide names
  if (present < 0) return nullptr;
  if (present == 1) {
    if (g->guides == nullptr) g->guides = std::make_unique<GLYPH_GUIDES>(m);
    if (!g->guides->ReadExtras(c)) return nullptr;
  }
  if (!c.Check(kReasonCollectionRecord, c.Mark())) return nullptr;
  if (sourceCell != nullptr) *sourceCell = cell;
  return g.release();
}

int32_t GLYPH_COLLECTION::ReadHeader(const uint8_t* block, int32_t length,
                                     GLYPH_COLLECTION_HEADER& out) {
  if (block == nullptr || length <= 0) return GLYPH_COLLECTION_NO_BLOCK;
  BYTESTREAM s;
  s.OpenRead(block, std::min(length, 25));
  GLYPH_COLLECTION_HEADER h;
  if (!ReadHeaderFields(s, h)) return GLYPH_COLLECTION_TRUNCATED;
  const int32_t rc = CheckHeader(h, length - s.GetLength());
  if (rc != GLYPH_COLLECTION_OK) return rc;
  out = h;
  return GLYPH_COLLECTION_OK;
}

int32_t GLYPH_COLLECTION::Read(const uint8_t* block, int32_t length, int32_t ownModuleToken,
                               const FONT* destination) {
  readError = READ_ERROR{};
  if (block == nullptr || length <= 0) return GLYPH_COLLECTION_NO_BLOCK;
  BYTESTREAM s;
  s.OpenRead(block, length);
  READ_CURSOR c(s);
  // Every failure keeps the cursor's fault; records name themselves by
  // number through the cursor's item.
  auto refuse = [&](int32_t code) {
    readError = c.Error();
    return code;
  };
  GLYPH_COLLECTION_HEADER h;
  if (!ReadHeaderFields(s, h)) return c.Fail(kReasonCollectionHeader, 0), refuse(GLYPH_COLLECTION_TRUNCATED);
  int32_t rc = CheckHeader(h, s.GetRemaining());
  if (rc != GLYPH_COLLECTION_OK) return c.Fail(kReasonCollectionHeader, 0), refuse(rc);
  const int32_t countAt = c.Mark();
  const int32_t nameCount = s.ReadInt();
  if (!c.Check(kReasonNameCount, countAt)) return refuse(GLYPH_COLLECTION_TRUNCATED);
  if (!c.CheckCount(kReasonNameCount, countAt, nameCount, 1)) return refuse(GLYPH_COLLECTION_BAD_COUNT);

  // Everything is built aside and taken over only when the whole block was
  // sound.
  GLYPH_COLLECTION read;
  std::vector<char> text;
  for (int32_t i = 0; i < nameCount; i++) {
    c.item = i;
    if (!ReadText(c, kTextChars, text, kReasonCollectionName)) return refuse(GLYPH_COLLECTION_TRUNCATED);
    char* name = StrDup(text.data());
    read.names.Append(&name, 1);
  }
  const bool sameSource = destination != nullptr && h.moduleToken == ownModuleToken &&
                          h.units == int32_t(destination->info.upm);
  const GLYPH_LIST* destinationGlyphs = destination != nullptr ? destination->glyphs : nullptr;
  read.recordMap.Reserve(h.records);
  const int32_t none = -1;
  for (int32_t i = 0; i < h.records; i++) read.recordMap.Append(&none, 1);

  std::vector<int32_t> glyphAt;  // where each glyph's record begins
  for (int32_t record = 0; record < h.records;) {
    GLYPH* glyph = nullptr;
    int32_t cell = 0;
    TRAILER trailer;
    const int32_t recordAt = c.Mark();
    c.item = record;
    rc = ReadRecord(c, h.masters, true, glyph, cell, &trailer);
    if (rc != GLYPH_COLLECTION_OK) return refuse(rc);
    std::unique_ptr<GLYPH> kept(glyph);
    ApplyTrailer(*kept, trailer);
    record++;

    if (kept->Present(0x0020)) {
      // A composite is followed by its decomposed copy.
      if (record >= h.records)
        return c.Fail(kReasonCollectionRecord, recordAt), refuse(GLYPH_COLLECTION_BAD_COMPOSITE);
      GLYPH* copyGlyph = nullptr;
      int32_t copyCell = 0;
      TRAILER copyTrailer;
      const int32_t copyAt = c.Mark();
      c.item = record;
      rc = ReadRecord(c, h.masters, true, copyGlyph, copyCell, &copyTrailer);
      if (rc != GLYPH_COLLECTION_OK) return refuse(rc);
      std::unique_ptr<GLYPH> copy(copyGlyph);
      ApplyTrailer(*copy, copyTrailer);
      record++;
      if (copy->Present(0x0020))
        return c.Fail(kReasonCollectionRecord, copyAt), refuse(GLYPH_COLLECTION_BAD_COMPOSITE);

      bool useCopy = !sameSource;
      bool intoCollection = false;
      if (sameSource) {
        ApplyTrailer(*kept, copyTrailer);
        // The base glyphs are looked up on a copy, which the decomposition
        // test below uses.
        std::unique_ptr<GLYPH> probe(new GLYPH(kept.get()));
        for (int32_t k = 0; k < ComponentCount(*probe); k++) {
          const int32_t r = probe->components->data[k].glyphIndex;
          if (r >= GLYPH_COLLECTION_SELF) {
            intoCollection = true;
            continue;
          }
          if (r < 0 || r >= read.names.count)
            return c.Fail(kReasonCollectionReference, recordAt, record - 2), refuse(GLYPH_COLLECTION_BAD_REFERENCE);
          const int32_t index = read.LookUpName(r, destination);
          if (index < 0) {
            useCopy = true;
            break;
          }
          probe->components->data[k].glyphIndex = index;
        }
        if (!useCopy && !intoCollection && kept->Present(0x1000)) {
          probe->Decompose(destinationGlyphs, 7);
          if (!probe->SameOutline(copy.get())) kept->FreeRenderCache();
        }
      }
      if (useCopy) {
        kept = std::move(copy);
        cell = copyCell;
      } else if (intoCollection) {
        GLYPH* p = kept.get();
        read.pending.Append(&p, 1);
      }
    }

    kept->undoSlot = -1;
    read.recordMap.data[record - 1] = read.glyphs.count;
    glyphAt.push_back(recordAt);
    GLYPH* p = kept.release();
    read.glyphs.Append(&p, 1);
    read.sourceCells.Append(&cell, 1);
  }

  // Every reference left must name a listed name or a collected glyph.
  auto valid = [&](int32_t r) {
    return (r >= 0 && r < read.names.count) ||
           (r >= GLYPH_COLLECTION_SELF && int64_t(r) - GLYPH_COLLECTION_SELF < read.glyphs.count);
  };
  for (int32_t i = 0; i < read.glyphs.count; i++) {
    const GLYPH& g = *read.glyphs.data[i];
    bool sound = true;
    for (int32_t k = 0; k < ComponentCount(g); k++) sound = sound && valid(g.components->data[k].glyphIndex);
    for (int32_t k = 0; k < g.kernPairs.count; k++) sound = sound && valid(g.kernPairs.data[k]);
    if (!sound) {
      int32_t record = 0;  // the block record the glyph came from
      while (record < read.recordMap.count && read.recordMap.data[record] != i) record++;
      c.Fail(kReasonCollectionReference, glyphAt[size_t(i)], record);
      return refuse(GLYPH_COLLECTION_BAD_REFERENCE);
    }
  }

  Clear();
  Swap(read);
  owns = 1;
  return GLYPH_COLLECTION_OK;
}

int32_t GLYPH_COLLECTION::ReadPlain(const uint8_t* block, int32_t length,
                                    GLYPH_COLLECTION_HEADER* header) {
  readError = READ_ERROR{};
  if (block == nullptr || length <= 0) return GLYPH_COLLECTION_NO_BLOCK;
  BYTESTREAM s;
  s.OpenRead(block, length);
  READ_CURSOR c(s);
  auto refuse = [&](int32_t code) {
    readError = c.Error();
    return code;
  };
  GLYPH_COLLECTION_HEADER h;
  if (!ReadHeaderFields(s, h)) return c.Fail(kReasonCollectionHeader, 0), refuse(GLYPH_COLLECTION_TRUNCATED);
  int32_t rc = CheckHeader(h, s.GetRemaining());
  if (rc != GLYPH_COLLECTION_OK) return c.Fail(kReasonCollectionHeader, 0), refuse(rc);

  GLYPH_COLLECTION read;
  for (int32_t record = 0; record < h.records; record++) {
    GLYPH* glyph = nullptr;
    int32_t cell = 0;
    c.item = record;
    rc = ReadRecord(c, h.masters, false, glyph, cell, nullptr);
    if (rc != GLYPH_COLLECTION_OK) return refuse(rc);
    read.glyphs.Append(&glyph, 1);
    read.sourceCells.Append(&cell, 1);
  }
  Clear();
  Swap(read);
  owns = 1;
  if (header != nullptr) *header = h;
  return GLYPH_COLLECTION_OK;
}

// ---- Resolving ----

void GLYPH_COLLECTION::RenumberCollectionReferences(GLYPH* glyph) const {
  if (glyph == nullptr) return;
  RewriteReferences(*glyph, [&](int32_t r) {
    if (r < GLYPH_COLLECTION_SELF) return r;
    const int32_t k = r - GLYPH_COLLECTION_SELF;
    return k < destinationMap.count ? destinationMap.data[k] : -1;
  });
}

GLYPH* GLYPH_COLLECTION::Resolve(int32_t position, const FONT* destination) {
  if (position < 0 || position >= glyphs.count || glyphs.data[position] == nullptr) return nullptr;
  GLYPH* g = glyphs.data[position];
  // Name references become the destination's indexes; collection
  // references stay for the paste command.
  RewriteReferences(*g, [&](int32_t r) {
    return r >= GLYPH_COLLECTION_SELF ? r : LookUpName(r, destination);
  });
  for (int32_t i = 0; i < g->kernPairs.count; i++)
    if (g->kernPairs.data[i] >= GLYPH_COLLECTION_SELF) pending.Append(&g, 1);
  return g;
}
