// Generation helpers (see generation_helpers.h).
#include "files/generation_helpers.h"

#include <algorithm>
#include <cstring>

#include "files/generate.h"
#include "model/font/font.h"

namespace {

// Signed comparison: bytes 0 to 32 and every byte of 128 or more (negative as int8_t) count as
// blank and are removed.
bool IsBlank(char c) { return int8_t(c) <= 32; }
// Capitals and digits are the keys: each one found after the first character is copied, and the
// spare room is handed out as the characters that follow it.
bool IsKey(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string ShortenName(const char* name, int32_t n) {
  // A null name or an n of 0 or less gives an empty string; any other name is first cut to 253
  // bytes.
  if (name == nullptr || n <= 0) return std::string();
  std::string text(name, std::min<size_t>(std::strlen(name), 253));
  if (int32_t(text.size()) <= n) return text;
  text.erase(std::remove_if(text.begin(), text.end(), IsBlank), text.end());
  if (int32_t(text.size()) <= n) return text;
  // The field, zero-filled; trailing "M"s go to its end.
  std::string field(size_t(n), '\0');
  int32_t length = int32_t(text.size());
  int32_t room = n;
  // At most two trailing "M" are taken off the text and written at the field's last places, which
  // shrinks the room for the rest.
  for (int32_t i = 0; i < 2 && length > 0 && text[size_t(length) - 1] == 'M' && room > 0; i++) {
    field[size_t(room) - 1] = 'M';
    length--;
    room--;
  }
  int32_t keys = 0;
  for (int32_t i = 1; i < length; i++)
    if (IsKey(text[size_t(i)])) keys++;
  keys = std::min(keys, std::max(room - 1, 0));
  int32_t firstKey = 0;
  for (int32_t i = 1; i < length && firstKey == 0; i++)
    if (IsKey(text[size_t(i)])) firstKey = i;
  // The prefix runs up to the first key after position 0 and is cut so that one place per key
  // stays free. Example: "TimesNewRoman" with n 10 has keys N and R, so the prefix is "Times",
  // spare 3, per 1 and first 1, giving "TimesNeRo".
  const int32_t prefix = std::max(0, std::min(firstKey != 0 ? std::min(room - keys, firstKey) : room - keys, length));
  int32_t written = 0;
  for (; written < prefix; written++) field[size_t(written)] = text[size_t(written)];
  int32_t spare = std::max(0, room - prefix - keys);
  const int32_t per = spare != 0 ? std::max(1, keys != 0 ? spare / keys : spare) : 0;
  // The first key gets what the per-key shares leave over, at least 1; each later key gets up to
  // per, until spare runs out.
  const int32_t first = spare != 0 ? std::max(1, spare - per * keys) : 0;
  int32_t at = prefix;
  bool firstGroup = true;
  while (at < length && written < room) {
    const char c = text[size_t(at++)];
    if (!IsKey(c)) continue;
    field[size_t(written++)] = c;
    if (spare > 0) {
      int32_t take = std::min(firstGroup ? first : per, spare);
      spare -= take;
      for (; take > 0 && at < length && written < room; take--) field[size_t(written++)] = text[size_t(at++)];
    }
    firstGroup = false;
  }
  // Room left after the last key is filled with the characters that follow it, in order.
  if (written < room && at < length) {
    const int32_t more = std::min(room - written, length - at);
    for (int32_t i = 0; i < more; i++) field[size_t(written++)] = text[size_t(at++)];
  }
  // The trailing "M"s sit at the field's end; the gap before them stays
  // empty, as in the fixed field.
  std::string out;
  for (char c : field)
    if (c != '\0') out += c;
  return out;
}

std::string MakeInstallName(const FONT& font) {
  const FONT_INFO& info = font.info;
  const char* chosen = "Untitled";
  for (const char* text : {info.menu_name, info.family_name, info.pref_family_name, info.font_name})
    if (text != nullptr && text[0] != '\0') {
      chosen = text;
      break;
    }
  const std::string cut(chosen, std::min<size_t>(std::strlen(chosen), 255));
  return ShortenName(cut.c_str(), 27);
}

void FontMoveNotifier(int32_t event, FONT* font, intptr_t value) {
  (void)font;
  if (event != FONT_EVENT_MOVED || value == 0) return;
  // value is read as the address of two int32, passed on as pair[0] then pair[1]; with no
  // generation host nothing happens.
  const int32_t* pair = reinterpret_cast<const int32_t*>(value);
  if (GENERATE_HOST* host = GetGenerateHost()) host->GlyphsMoved(pair[0], pair[1]);
}
