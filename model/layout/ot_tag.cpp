/*
 * Builds, prints and compares four-byte tags held without a terminator, with zero bytes padding a
 * short tag.
 */
#include "model/layout/ot_tag.h"

#include <cstring>

void MakeTag(char tag[4], const char* text) {
  std::memset(tag, 0, 4);
  if (text == nullptr) return;
  for (int i = 0; i < 4 && text[i] != 0; i++) tag[i] = text[i];
}

void MakeTagN(char tag[4], const char* text, int32_t length) {
  std::memset(tag, 0, 4);
  if (text == nullptr) return;
  for (int32_t i = 0; i < 4 && i < length; i++) tag[i] = text[i];
}

const char* TagToString(const char tag[4]) {
  static char buffer[5];
  std::memcpy(buffer, tag, 4);
  buffer[4] = 0;
  return buffer;
}

int32_t MatchTag(const char tag[4], const char* text) {
  if (text == nullptr) text = "";
  for (int i = 0; i < 4; i++) {
    if (tag[i] != text[i]) return 0;
    // Only four bytes are compared, so "ligatures" matches the tag liga, and "ab" matches a, b and
    // two zero bytes.
    if (tag[i] == 0) return 1;
  }
  return 1;
}
