// The glyph's Unicode values, its case and digit classification, the small
// capital test, the background image removal and the packed sketch points.
//
// Unicode values come in two forms: single (unicodeList null, `unicode` the
// value, 0 for none) and list (unicodeList a 64-entry block, `unicode` the
// count). Every operation here keeps the two apart.
#include <algorithm>
#include <cstring>
#include <new>

#include "model/glyph/glyph.h"
#include "model/base/bytestream.h"
#include "model/text/char_classes.h"
#include "model/text/nametable.h"

namespace {

constexpr int32_t kListSize = 64;

// The number of values of a glyph in either form.
int32_t ValueCount(const GLYPH& g) {
  // In list form unicode is the count, clamped to 0 to 64; in single form a value of 0 means none.
  if (g.unicodeList != nullptr) return std::clamp<int32_t>(g.unicode, 0, kListSize);
  return g.unicode != 0 ? 1 : 0;
}

int32_t ValueAt(const GLYPH& g, int32_t i) {
  // In single form i is ignored.
  return g.unicodeList != nullptr ? g.unicodeList[i] : g.unicode;
}

bool EndsWithNoCase(const char* text, size_t length, const char* tail) {
  // Only the text is folded to lowercase, so tail must be lowercase; "A.SC" matches ".sc".
  const size_t n = std::strlen(tail);
  if (length < n) return false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = uint8_t(text[length - n + i]);
    if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
    if (c != uint8_t(tail[i])) return false;
  }
  return true;
}

enum class CharClass { kLower, kUpper, kDigit };

bool WideIs(CharClass which, int32_t value) {
  switch (which) {
    case CharClass::kLower: return IsLowerWide(value);
    case CharClass::kUpper: return IsUpperWide(value);
    case CharClass::kDigit: return IsDigitWide(value);
  }
  return false;
}

bool CharIs(CharClass which, uint8_t c) {
  switch (which) {
    case CharClass::kLower: return IsLowerChar(c);
    case CharClass::kUpper: return IsUpperChar(c);
    case CharClass::kDigit: return IsDigitChar(c);
  }
  return false;
}

// The shared procedure of IsLowercase, IsUppercase and IsDigit.
int32_t Classify(const GLYPH& g, CharClass which) {
  const int32_t count = ValueCount(g);
  // The glyph's own values decide first, and any one of the class gives 1. Only a glyph without
  // values falls back to its name.
  if (count > 0) {
    for (int32_t i = 0; i < count; ++i)
      if (WideIs(which, ValueAt(g, i))) return 1;
    return 0;
  }
  const NAMETABLE* table = CurrentNameTable();
  if (g.name == nullptr || table == nullptr) return 0;
  // The base name: at most 254 characters, cut at the first '_' or '.'.
  char base[256];
  // For example, "a.sc" and "a_b" both give the base "a".
  const size_t length = std::min<size_t>(std::strlen(g.name), 254);
  std::memcpy(base, g.name, length);
  base[length] = 0;
  base[std::strcspn(base, "_.")] = 0;

  EXARRAY<int32_t> listed;
  if (table->UnicodesOfName(base, &listed) > 0) {
    for (int32_t i = 0; i < listed.count; ++i)
      if (WideIs(which, listed.data[i])) return 1;
    // For the lowercase test, a listed name whose values are none of them lowercase still gives 1,
    // unless its first value is uppercase.
    if (which == CharClass::kLower) return IsUpperWide(listed.data[0]) ? 0 : 1;
    return 0;
  }
  const size_t baseLength = std::strlen(base);
  // A name missing from the table is judged by its first character. The exceptions are an empty
  // base, or a base longer than four characters that starts with "afii"; both give 0.
  if (baseLength == 0 || (baseLength > 4 && std::strncmp(base, "afii", 4) == 0)) return 0;
  return CharIs(which, uint8_t(base[0])) ? 1 : 0;
}

}  // namespace

int32_t GLYPH::IsSmallCap() const {
  if (name == nullptr) return 0;
  const size_t length = std::strlen(name);
  // The name must be longer than the suffix, so "Asmall" and "a.sc" count while ".sc" alone does
  // not.
  if (length > 5 && (EndsWithNoCase(name, length, "small") || EndsWithNoCase(name, length, ".smcp")))
    return 1;
  if (length > 3 && EndsWithNoCase(name, length, ".sc")) return 1;
  return 0;
}

int32_t GLYPH::IsLowercase() const { return Classify(*this, CharClass::kLower); }
int32_t GLYPH::IsUppercase() const { return Classify(*this, CharClass::kUpper); }
int32_t GLYPH::IsDigit() const { return Classify(*this, CharClass::kDigit); }

int32_t GLYPH::GetUnicode(int32_t index) const {
  if (unicodeList != nullptr)
    return index >= 0 && index < ValueCount(*this) ? unicodeList[index] : 0xFFFF;
  return unicode != 0 ? unicode : 0xFFFF;
}

int32_t GLYPH::SetUnicode(int32_t value, int32_t index) {
  // In single form the index is ignored and the one value is replaced.
  if (value == -1) return 0;
  if (unicodeList != nullptr) {
    if (index < 0 || index >= ValueCount(*this)) return 0;
    unicodeList[index] = value;
  } else {
    unicode = value;
  }
  UpdateUnicodeStatus();
  return 1;
}

int32_t GLYPH::FindUnicode(int32_t value) const {
  if (unicodeList != nullptr) {
    const int32_t count = ValueCount(*this);
    for (int32_t i = 0; i < count; ++i)
      if (unicodeList[i] == value) return i;
    return -1;
  }
  // In single form 0 means no value, so 0 is never found there.
  return value != 0 && value == unicode ? 0 : -1;
}

int32_t GLYPH::AddUnicode(int32_t value) {
  if (value == -1 || FindUnicode(value) >= 0) return 0;
  if (unicodeList != nullptr) {
    if (uint32_t(unicode) >= uint32_t(kListSize)) return 0;
    unicodeList[unicode++] = value;
  } else if (value != 0 && unicode == 0) {
    unicode = value;
  } else {
    std::unique_ptr<int32_t[]> block(new (std::nothrow) int32_t[kListSize]());
    if (block == nullptr) return 0;
    int32_t count = 0;
    if (unicode != 0) block[count++] = unicode;
    block[count++] = value;
    unicodeList = std::move(block);
    unicode = count;
  }
  UpdateUnicodeStatus();
  return 1;
}

int32_t GLYPH::RemoveUnicode(int32_t index) {
  if (unicodeList == nullptr) {
    if (unicode == 0) return 0;
    unicode = 0;
  } else {
    const int32_t count = ValueCount(*this);
    if (index < 0 || index >= count) return 0;
    // Removing a nonzero entry of two returns to single form with the other entry. Any other
    // removal shifts the later entries down.
    if (count == 2 && unicodeList[index] != 0) {
      const int32_t other = index == 0 ? unicodeList[1] : unicodeList[0];
      unicodeList.reset();
      unicode = other;
    } else {
      std::memmove(unicodeList.get() + index, unicodeList.get() + index + 1,
                   size_t(count - index - 1) * sizeof(int32_t));
      unicode = count - 1;
    }
  }
  UpdateUnicodeStatus();
  return 1;
}

void GLYPH::ClearUnicodes() {
  unicode = 0;
  unicodeList.reset();
  UpdateUnicodeStatus();
}

void GLYPH::SetUnicodesFromName() {
  ClearUnicodes();
  const NAMETABLE* table = CurrentNameTable();
  if (table == nullptr || name == nullptr) return;
  EXARRAY<int32_t> indexes;
  table->FindAllNames(name, &indexes);
  // In table order, which is the entries' order.
  std::sort(indexes.data, indexes.data + indexes.count);
  for (int32_t i = 0; i < indexes.count; ++i) AddUnicode(table->entries.data[indexes.data[i]].code);
}

void GLYPH::UpdateUnicodeStatus() {
  // The glyph stays consistent unless its name is listed and either it has no values, or one of
  // its values outside private use is not among the listed codes.
  unicodeConsistent = 1;
  const NAMETABLE* table = CurrentNameTable();
  if (name == nullptr || table == nullptr) return;
  EXARRAY<int32_t> listed;
  if (table->UnicodesOfName(name, &listed) == 0) return;
  const int32_t count = ValueCount(*this);
  if (count == 0) {
    unicodeConsistent = 0;
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t value = ValueAt(*this, i);
    if (value >= 0xE000 && value <= 0xEFFF) continue;  // private use
    if (std::find(listed.data, listed.data + listed.count, value) == listed.data + listed.count) {
      unicodeConsistent = 0;
      return;
    }
  }
}

int32_t GLYPH::IsUnicodeConsistent() const { return unicodeConsistent; }

int32_t GLYPH::DeleteImage() {
  if (!image.IsPresent()) return 0;
  image.Free();
  imageRect.SetEmpty();
  return 1;
}

void GLYPH::SetSketchPoints(const EXARRAY<SKETCHPOINT>& points) {
  sketch.reset();
  sketchLength = 0;
  if (points.count < 1) return;
  BYTESTREAM stream;
  stream.growable = 1;
  stream.OpenWrite(2048);
  // The stored layout is the point count, then x, y and flags per point, each written with
  // WriteInt.
  stream.WriteInt(points.count);
  for (int32_t i = 0; i < points.count; ++i) {
    stream.WriteInt(points.data[i].x);
    stream.WriteInt(points.data[i].y);
    stream.WriteInt(points.data[i].flags);
  }
  if (stream.IsOverrun()) return;  // out of memory: no sketch
  const int32_t length = stream.GetLength();
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(length)]);
  if (copy == nullptr) return;
  std::memcpy(copy.get(), stream.GetStart(), size_t(length));
  sketch = std::move(copy);
  sketchLength = length;
}

void GLYPH::GetSketchPoints(EXARRAY<SKETCHPOINT>& points) const {
  points.RemoveAll();
  if (sketch == nullptr || sketchLength <= 0) return;
  BYTESTREAM stream;
  stream.OpenRead(sketch.get(), sketchLength);
  const int32_t count = stream.ReadInt();
  // Every point takes at least three bytes: a count beyond that is not
  // backed by the stored bytes.
  const int32_t limit = std::min(count, stream.GetRemaining() / 3);
  for (int32_t i = 0; i < limit; ++i) {
    SKETCHPOINT p;
    p.x = stream.ReadInt();
    p.y = stream.ReadInt();
    p.flags = uint16_t(stream.ReadInt());
    if (stream.IsOverrun()) break;
    points.Append(&p, 1);
  }
}
