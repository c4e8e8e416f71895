// The name, note and Unicode copies that copying a glyph needs.
#include <cstring>

#include "model/glyph/glyph.h"
#include "model/base/strings.h"

void GLYPH::SetName(const char* text, int32_t update) {
  // The text may be the glyph's own name: take the copy before anything is
  // released.
  char shortName[sizeof nameBuffer];
  char* longName = nullptr;
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  if (text != nullptr) {
    if (length < sizeof nameBuffer)
      std::memcpy(shortName, text, length + 1);
    else
      longName = StrDup(text);
  }
  if (name != nameBuffer) StrFree(&name);
  name = nullptr;
  if (longName != nullptr) {
    name = longName;
  } else if (text != nullptr && length < sizeof nameBuffer) {
    std::memcpy(nameBuffer, shortName, length + 1);
    name = nameBuffer;
  }
  // A long text of only control characters has no copy (StrDup): no name.
  // The name decides the case and digit status bits.
  if (update != 0) UpdateUnicodeStatus();
}

void GLYPH::SetNote(const char* text) {
  if (text == note) return;
  StrAssign(&note, text);
}

void GLYPH::CopyUnicodes(const GLYPH* source) {
  if (source == nullptr || source == this) return;
  if (source->unicodeList != nullptr) {
    if (unicodeList == nullptr) unicodeList.reset(new int32_t[64]);
    std::memcpy(unicodeList.get(), source->unicodeList.get(), 64 * sizeof(int32_t));
  } else {
    unicodeList.reset();
  }
  unicode = source->unicode;
}
