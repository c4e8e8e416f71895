/*
 * Keeps each glyph's post name as a TTPostName: either an index into the 258 standard names below
 * or a text of its own of at most 255 bytes. Parse names the glyphs from versions 1, 2 and 2.5,
 * and any other version reads only the fixed 32-byte header. Serialize first calls BuildNames,
 * which turns texts spelled like a standard name back into that index, numbers the other texts
 * from 258 and fills the string area. A nonempty area is written as version 2; an empty one gives
 * version 3, which carries no names.
 */
#include "formats/truetype/tt_post.h"

#include <algorithm>
#include <cstring>

#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/ttf.h"
#include "model/base/bounded_count.h"

namespace {

// The standard Macintosh glyph order, in this program's spelling.
const char* const kStandardNames[258] = {
    ".notdef", "null", "CR", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand",
    "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero",
    "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal",
    "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum",
    "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", "Adieresis",
    "Aring", "Ccedilla", "Eacute", "Ntilde", "Odieresis", "Udieresis", "aacute", "agrave", "acircumflex",
    "adieresis", "atilde", "aring", "ccedilla", "eacute", "egrave", "ecircumflex", "edieresis", "iacute",
    "igrave", "icircumflex", "idieresis", "ntilde", "oacute", "ograve", "ocircumflex", "odieresis", "otilde",
    "uacute", "ugrave", "ucircumflex", "udieresis", "dagger", "degree", "cent", "sterling", "section", "bullet",
    "paragraph", "germandbls", "registered", "copyright", "trademark", "acute", "dieresis", "notequal", "AE",
    "Oslash", "infinity", "plusminus", "lessequal", "greaterequal", "yen", "mu", "partialdiff", "summation",
    "product", "pi", "integral", "ordfeminine", "ordmasculine", "Omega", "ae", "oslash", "questiondown",
    "exclamdown", "logicalnot", "radical", "florin", "approxequal", "increment", "guillemotleft",
    "guillemotright", "ellipsis", "nbspace", "Agrave", "Atilde", "Otilde", "OE", "oe", "endash", "emdash",
    "quotedblleft", "quotedblright", "quoteleft", "quoteright", "divide", "lozenge", "ydieresis", "Ydieresis",
    "fraction", "currency", "guilsinglleft", "guilsinglright", "fi", "fl", "daggerdbl", "middot",
    "quotesinglbase", "quotedblbase", "perthousand", "Acircumflex", "Ecircumflex", "Aacute", "Edieresis",
    "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Oacute", "Ocircumflex", "apple", "Ograve",
    "Uacute", "Ucircumflex", "Ugrave", "dotlessi", "circumflex", "tilde", "overscore", "breve", "dotaccent",
    "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "Lslash", "lslash", "Scaron", "scaron", "Zcaron",
    "zcaron", "brokenbar", "Eth", "eth", "Yacute", "yacute", "Thorn", "thorn", "minus", "multiply",
    "onesuperior", "twosuperior", "threesuperior", "onehalf", "onequarter", "threequarters", "franc", "Gbreve",
    "gbreve", "Idot", "Scedilla", "scedilla", "Cacute", "cacute", "Ccaron", "ccaron", "dslash"};

// Indexes this program spells unlike the published order.
bool IsOwnSpelling(int32_t index) {
  // BuildNames never turns a text back into one of these indexes, so a glyph whose own name equals
  // one of these spellings keeps it as text.
  switch (index) {
    case 1: case 2: case 168: case 172: case 195: case 218: case 250: case 257: return true;
    default: return false;
  }
}

// The longest name a version-2 string can carry: its length is one byte.
constexpr size_t kMaxNameLength = 255;

}  // namespace

// Any index outside 0 .. 257, such as -1 for a text name or 258 for the first version-2 string,
// gives null.
const char* GetStandardPostName(int32_t index) {
  return index >= 0 && index < 258 ? kStandardNames[index] : nullptr;
}

const char* TTPostName::GetName() const {
  if (!text.empty()) return text.c_str();
  const char* standard = GetStandardPostName(index);
  return standard ? standard : ".notdef";
}

// Clearing the text makes the index the name. The index is stored even outside 0 .. 257; only the
// returned standard name is null then, and GetName falls back to ".notdef".
const char* TTPostName::SetIndex(int16_t value) {
  text.clear();
  index = value;
  return GetStandardPostName(value);
}

void TTPostName::SetText(const char* value) {
  text.clear();
  // -1 marks a name held as text; a null value leaves the text empty, so GetName then gives
  // ".notdef".
  index = -1;
  if (!value) return;
  // strnlen stops at the first zero byte or at 255, so a name of 300 letters keeps its first 255.
  text.assign(value, strnlen(value, kMaxNameLength));
}

void TTPostName::SetBytes(const char* bytes, int32_t count) {
  text.clear();
  index = -1;
  const int32_t n = static_cast<int16_t>(count);
  if (!bytes || n <= 0) return;
  text.assign(bytes, std::min<size_t>(static_cast<size_t>(n), kMaxNameLength));
  // A stored text ends at its first zero byte.
  text.resize(strnlen(text.c_str(), text.size()));
}

postTABLE::postTABLE(TTObject* font, int32_t length, uint32_t sum, int32_t offset)
    : TTF_TABLE("post", font, length, sum, offset) {}

void postTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00010000;
  italicAngle = 0;
  underlinePosition = 0;
  underlineThickness = 0;
  // The underline thickness starts from the OS/2 strikeout size when the font has an OS/2 table;
  // TTF::Reset creates OS/2 before post, so it is found here.
  if (TTF* font = GetFont()) {
    if (auto* os2 = dynamic_cast<OS2TABLE*>(font->GetTable(TT_KIND_OS2))) underlineThickness = os2->yStrikeoutSize;
  }
  isFixedPitch = minMemType42 = maxMemType42 = minMemType1 = maxMemType1 = 0;
}

int32_t postTABLE::Parse() {
  if (!BeginParse()) return error;
  uint32_t tail[5];
  if (!Read32(version) || !Read32(italicAngle) || !Read16(underlinePosition) || !Read16(underlineThickness) ||
      ReadValues(tail, 4, 5) != 5)
    return error;
  isFixedPitch = tail[0];
  minMemType42 = tail[1];
  maxMemType42 = tail[2];
  minMemType1 = tail[3];
  maxMemType1 = tail[4];
  TTF* font = GetFont();
  const int32_t n = font ? font->GetGlyphCount() : 0;
  if (version == 0x00010000) {
    // Version 1 names glyph i by standard index i, for at most the first 258 glyphs; later glyphs
    // keep the names they had.
    for (int32_t i = 0; i < std::min(n, 258); ++i) font->GetGlyph(i)->SetPostNameIndex(static_cast<int16_t>(i));
  } else if (version == 0x00020000) {
    uint16_t count = 0;
    if (!Read16(count)) return error;
    // Indexes the table cannot hold name nothing.
    const auto held = static_cast<int32_t>(std::min<int64_t>(count, std::max<int64_t>(0, BytesLeft()) / 2));
    std::vector<uint16_t> indexes(static_cast<size_t>(held));
    if (held > 0 && ReadValues(indexes.data(), 2, held) != held) return error;
    const int64_t areaSize = std::max<int64_t>(0, BytesLeft());
    std::string area(static_cast<size_t>(areaSize), '\0');
    if (areaSize > 0 && ReadValues(area.data(), 1, static_cast<int32_t>(areaSize)) != areaSize) return error;
    // Where each string starts; a string running past the area is not one.
    std::vector<size_t> starts;
    // Each string is a length byte followed by that many bytes; an area of 03 'f' 'o' 'o' 01 'x'
    // gives starts 0 and 4.
    for (size_t at = 0; at < area.size();) {
      const size_t len = static_cast<uint8_t>(area[at]);
      if (at + 1 + len > area.size()) break;
      starts.push_back(at);
      at += 1 + len;
    }
    for (int32_t i = 0; i < std::min<int32_t>(held, n); ++i) {
      uint16_t index = indexes[static_cast<size_t>(i)];
      if (index == 0xFFFF) index = 0;
      TTGLYPH* glyph = font->GetGlyph(i);
      if (index < 258) {
        glyph->SetPostNameIndex(static_cast<int16_t>(index));
      } else if (static_cast<size_t>(index - 258) < starts.size()) {
        const size_t at = starts[static_cast<size_t>(index - 258)];
        glyph->SetPostNameBytes(area.data() + at + 1, static_cast<uint8_t>(area[at]));
      }
    }
  } else if (version == 0x00025000) {
    uint16_t count = 0;
    if (!Read16(count)) return error;
    // One signed offset byte per glyph, limited by the stated count, the glyph count and the bytes
    // left.
    const int32_t m = static_cast<int32_t>(std::min<int64_t>({count, n, std::max<int64_t>(0, BytesLeft())}));
    std::vector<int8_t> offsets(static_cast<size_t>(m));
    if (m > 0 && ReadValues(offsets.data(), 1, m) != m) return error;
    // Glyph i takes standard index i plus its offset, so glyph 10 with offset -3 takes 7.
    for (int32_t i = 0; i < m; ++i)
      font->GetGlyph(i)->SetPostNameIndex(static_cast<int16_t>(i + offsets[static_cast<size_t>(i)]));
  }
  return error;
}

// Changes the glyphs' names in place: matched texts become indexes and the other texts get fresh
// ones. It must run before the header is written, because Serialize picks the version from its
// result.
int32_t postTABLE::BuildNames(std::string& area) {
  area.clear();
  TTF* font = GetFont();
  const int32_t n = font ? font->GetGlyphCount() : 0;
  bool named = false;
  for (int32_t i = 0; i < n; ++i) {
    TTGLYPH* glyph = font->GetGlyph(i);
    if (!glyph->HasOwnPostName()) continue;
    const std::string& text = glyph->GetPostName()->GetText();
    // Only names spelled as other readers spell the index may become that
    // index: a glyph of its own named "null", "middot" or "increment" keeps
    // that name, not the one a reader gives index 1, 195 or 168. A new
    // glyph's "null" is the standard index 1, not a text.
    int32_t match = -1;
    // The first standard spelling equal to the text, skipping the ones IsOwnSpelling lists,
    // becomes the index, and SetIndex drops the text.
    for (int32_t j = 0; j < 258 && match < 0; ++j)
      if (text == kStandardNames[j] && !IsOwnSpelling(j)) match = j;
    if (match >= 0) {
      glyph->GetPostName()->SetIndex(static_cast<int16_t>(match));
      named = true;
    } else {
      named = true;
    }
  }
  // When no glyph has a name of its own, the area stays empty and 0 tells Serialize to write
  // version 3.
  if (!named) return 0;
  // Texts are numbered in glyph order from 258: "foo" on glyph 5 and "bar" on glyph 9 become 258
  // and 259, and the area holds 03 foo 03 bar, 8 bytes.
  int32_t next = 258;
  for (int32_t i = 0; i < n; ++i) {
    TTGLYPH* glyph = font->GetGlyph(i);
    TTPostName* name = glyph->GetPostName();
    if (!name) continue;
    // Past this bound every remaining name, standard or text, is set to index 0 and adds nothing
    // to the area.
    if (next > 32768) {
      name->index = 0;
    } else if (name->HasText()) {
      name->index = static_cast<int16_t>(next++);
      const std::string& text = name->GetText();  // at most 255 bytes
      area.push_back(static_cast<char>(text.size()));
      area += text;
    } else if (name->index < 0 || name->index > 257) {
      name->index = 0;
    }
  }
  return static_cast<int32_t>(area.size());
}

int32_t postTABLE::Serialize() {
  if (!BeginSerialize()) return error;
  std::string area;
  // The version written in the header follows from the area size, so the names are built before
  // anything is written.
  const int32_t size = BuildNames(area);
  version = size != 0 ? 0x00020000 : 0x00030000;
  Write32(version);
  Write32(italicAngle);
  Write16(underlinePosition);
  Write16(underlineThickness);
  const uint32_t tail[5] = {isFixedPitch, minMemType42, maxMemType42, minMemType1, maxMemType1};
  WriteValues(tail, 4, 5);
  // Version 3 ends after the 32-byte header; version 2 adds the glyph count, one 16-bit index per
  // glyph and then the string area.
  if (version == 0x00020000) {
    TTF* font = GetFont();
    const int32_t n = font ? font->GetGlyphCount() : 0;
    Write16(static_cast<uint16_t>(n));
    std::vector<uint16_t> indexes(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
      TTPostName* name = font->GetGlyph(i)->GetPostName();
      indexes[static_cast<size_t>(i)] = name ? static_cast<uint16_t>(name->index) : 0;
    }
    if (n > 0) WriteValues(indexes.data(), 2, n);
    WriteValues(area.data(), 1, size);
  }
  return error;
}
