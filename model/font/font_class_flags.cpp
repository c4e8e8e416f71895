// The class flag blocks: entries of a class name and its flags, integers in
// the charstring number encoding. The blocks come from font files, so they
// are read as hostile input: counts are bounded by the bytes left, and a
// block that runs short stops the decoding where it ends.
#include <cstring>
#include <string>

#include "model/base/bytestream.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"

namespace {

constexpr int32_t kNameMax = 511;

std::string ClassName(const char* text) {
  if (text == nullptr) return {};
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) return {};
  return std::string(text, std::min<size_t>(size_t(colon - text), kNameMax));
}

void StoreBlock(OWNED_ARRAY<uint8_t>& block, const BYTESTREAM& s) {
  block.Assign(s.GetStart(), s.GetLength());
}

// The index of the class of that name, or -1; names longer than FindClass
// reads are compared here in full.
int32_t ClassByName(const FONT& font, const char* name) {
  for (int32_t i = 0; i < font.classes.count; i++)
    if (ClassName(font.classes.data[i]) == name) return i;
  return -1;
}

// One empty record per class: no flags, no key glyph.
template <class RECORD>
void ResetRecords(EXARRAY<RECORD>* records, int32_t classCount) {
  records->RemoveAll();
  RECORD empty{};
  empty.keyGlyph = -1;
  for (int32_t i = 0; i < classCount; i++) records->Append(&empty, 1);
}

// Each entry of a stored block, a class name and `N` numbers, that names a
// class of the font: `take(class index, name, numbers)`. The entries end
// where the block does.
template <int32_t N, class TAKE>
void ForEachStoredClass(const FONT& font, const OWNED_ARRAY<uint8_t>& block, TAKE take) {
  if (block.size() == 0) return;
  BYTESTREAM s;
  s.OpenRead(block.data(), block.size());
  // An entry is at least a name length and its numbers.
  const int32_t count = s.ReadCount(1 + N);
  char name[kNameMax + 1];
  int32_t numbers[N];
  for (int32_t e = 0; e < count && !s.IsOverrun(); e++) {
    s.ReadString(name, kNameMax);
    for (int32_t& v : numbers) v = s.ReadInt();
    if (s.IsOverrun()) break;
    const int32_t c = ClassByName(font, name);
    if (c >= 0) take(c, name, numbers);
  }
}

// Stores in `block`, after their count, the entries of the first `n`
// classes that `stored(i)` picks: each the class name, then what
// `write(i, stream)` writes. Answers how many were stored.
template <class STORED, class WRITE>
int32_t StoreClasses(const FONT& font, OWNED_ARRAY<uint8_t>& block, int32_t n, STORED stored, WRITE write) {
  block.Free();
  int32_t count = 0;
  for (int32_t i = 0; i < n; i++) count += stored(i) ? 1 : 0;
  BYTESTREAM s;
  s.OpenWrite(2048);
  s.growable = 1;
  s.WriteInt(count);
  for (int32_t i = 0; i < n; i++) {
    if (!stored(i)) continue;
    s.WriteString(ClassName(font.classes.data[i]).c_str());
    write(i, s);
  }
  if (!s.IsOverrun()) StoreBlock(block, s);
  return count;
}

}  // namespace

void FONT::GetClassFlags(EXARRAY<CLASS_KERNING_FLAGS>* records) const {
  ResetRecords(records, classes.count);
  // Entries: flags, value; only kerning classes (names with '_') take them.
  ForEachStoredClass<2>(*this, class_flags, [&](int32_t c, const char* name, const int32_t* v) {
    if (name[0] != '_') return;
    CLASS_KERNING_FLAGS& r = records->data[c];
    r.left = (v[0] >> 10) & 1;
    r.right = (v[0] >> 11) & 1;
    r.value = uint16_t(v[1]);
  });
}

void FONT::SetClassFlags(const EXARRAY<CLASS_KERNING_FLAGS>& records) {
  auto stored = [&](int32_t i) {
    const CLASS_KERNING_FLAGS& r = records.data[i];
    return (r.left || r.right) && classes.data[i] != nullptr && classes.data[i][0] == '_' &&
           std::strchr(classes.data[i], ':') != nullptr;
  };
  auto write = [&](int32_t i, BYTESTREAM& s) {
    const CLASS_KERNING_FLAGS& r = records.data[i];
    s.WriteInt((r.left ? 0x400 : 0) | (r.right ? 0x800 : 0));
    s.WriteInt(int32_t(r.value));
  };
  StoreClasses(*this, class_flags, std::min(records.count, classes.count), stored, write);
}

void FONT::GetClassMetricsFlags(EXARRAY<CLASS_METRICS_FLAGS>* records) const {
  ResetRecords(records, classes.count);
  // Entries: value, flags, active.
  ForEachStoredClass<3>(*this, class_metrics_flags, [&](int32_t c, const char*, const int32_t* v) {
    CLASS_METRICS_FLAGS& r = records->data[c];
    r.value = v[0];
    r.lsb = (v[1] >> 10) & 1;
    r.rsb = (v[1] >> 11) & 1;
    r.width = (v[1] >> 12) & 1;
    r.percent = uint16_t(std::max((v[1] & 3) - 1, 0));
    r.active = uint16_t(v[2]);
    r.valid = 1;
  });
}

void FONT::SetClassMetricsFlags(const EXARRAY<CLASS_METRICS_FLAGS>& records) {
  auto stored = [&](int32_t i) {
    const CLASS_METRICS_FLAGS& r = records.data[i];
    return (r.lsb || r.rsb || r.width || r.value != 0) && classes.data[i] != nullptr &&
           std::strchr(classes.data[i], ':') != nullptr;
  };
  auto write = [&](int32_t i, BYTESTREAM& s) {
    const CLASS_METRICS_FLAGS& r = records.data[i];
    s.WriteInt(r.value);
    s.WriteInt(int32_t(uint16_t((r.percent + 1) | (r.lsb ? 0x400 : 0) | (r.rsb ? 0x800 : 0) | (r.width ? 0x1000 : 0))));
    s.WriteInt(int32_t(r.active));
  };
  const int32_t count = StoreClasses(*this, class_metrics_flags, std::min(records.count, classes.count), stored, write);
  // Without a class to keep, no block at all.
  if (count == 0) class_metrics_flags.Free();
}
