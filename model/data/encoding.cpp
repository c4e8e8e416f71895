/*
 * Holds glyph names in numbered slots and fills them from an encoding file, from another encoding
 * or from the built-in StandardEncoding; it also reads the header of an encoding file. Each filler
 * takes the same path: Reset empties to 256 slots, FillUnencoded names every empty slot, the real
 * names are written over them with SetName, and FillUnicodes last brings unicodes to the same
 * length and looks each name up in the current glyph-name table. names owns its strings; FreeNames
 * releases them without shrinking the array, so Reset follows it with RemoveAll.
 */
#include "model/data/encoding.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/base/strings.h"
#include "model/text/nametable.h"
#include "platform/core/file_helpers.h"

namespace {

constexpr char kHeader[] = "%%QUORVIN ENCODING: ";
constexpr char kGroup[] = "%%GROUP:";
// The order gives GroupIndex's result: 0 for the first word, 1 for the second, 2 for the third.
const char* const kPlatformWords[] = {"Adobe", "Macintosh", "Windows"};

// The PostScript StandardEncoding: codes 32 to 126 and its named upper codes.
struct StandardSlot {
  int32_t code;
  const char* name;
};
const StandardSlot kStandard[] = {
    {32, "space"}, {33, "exclam"}, {34, "quotedbl"}, {35, "numbersign"}, {36, "dollar"},
    {37, "percent"}, {38, "ampersand"}, {39, "quoteright"}, {40, "parenleft"}, {41, "parenright"},
    {42, "asterisk"}, {43, "plus"}, {44, "comma"}, {45, "hyphen"}, {46, "period"}, {47, "slash"},
    {48, "zero"}, {49, "one"}, {50, "two"}, {51, "three"}, {52, "four"}, {53, "five"}, {54, "six"},
    {55, "seven"}, {56, "eight"}, {57, "nine"}, {58, "colon"}, {59, "semicolon"}, {60, "less"},
    {61, "equal"}, {62, "greater"}, {63, "question"}, {64, "at"}, {65, "A"}, {66, "B"}, {67, "C"},
    {68, "D"}, {69, "E"}, {70, "F"}, {71, "G"}, {72, "H"}, {73, "I"}, {74, "J"}, {75, "K"},
    {76, "L"}, {77, "M"}, {78, "N"}, {79, "O"}, {80, "P"}, {81, "Q"}, {82, "R"}, {83, "S"},
    {84, "T"}, {85, "U"}, {86, "V"}, {87, "W"}, {88, "X"}, {89, "Y"}, {90, "Z"},
    {91, "bracketleft"}, {92, "backslash"}, {93, "bracketright"}, {94, "asciicircum"},
    {95, "underscore"}, {96, "quoteleft"}, {97, "a"}, {98, "b"}, {99, "c"}, {100, "d"},
    {101, "e"}, {102, "f"}, {103, "g"}, {104, "h"}, {105, "i"}, {106, "j"}, {107, "k"},
    {108, "l"}, {109, "m"}, {110, "n"}, {111, "o"}, {112, "p"}, {113, "q"}, {114, "r"},
    {115, "s"}, {116, "t"}, {117, "u"}, {118, "v"}, {119, "w"}, {120, "x"}, {121, "y"},
    {122, "z"}, {123, "braceleft"}, {124, "bar"}, {125, "braceright"}, {126, "asciitilde"},
    {161, "exclamdown"}, {162, "cent"}, {163, "sterling"}, {164, "fraction"}, {165, "yen"},
    {166, "florin"}, {167, "section"}, {168, "currency"}, {169, "quotesingle"},
    {170, "quotedblleft"}, {171, "guillemotleft"}, {172, "guilsinglleft"},
    {173, "guilsinglright"}, {174, "fi"}, {175, "fl"}, {177, "endash"}, {178, "dagger"},
    {179, "daggerdbl"}, {180, "periodcentered"}, {182, "paragraph"}, {183, "bullet"},
    {184, "quotesinglbase"}, {185, "quotedblbase"}, {186, "quotedblright"},
    {187, "guillemotright"}, {188, "ellipsis"}, {189, "perthousand"}, {191, "questiondown"},
    {193, "grave"}, {194, "acute"}, {195, "circumflex"}, {196, "tilde"}, {197, "macron"},
    {198, "breve"}, {199, "dotaccent"}, {200, "dieresis"}, {202, "ring"}, {203, "cedilla"},
    {205, "hungarumlaut"}, {206, "ogonek"}, {207, "caron"}, {208, "emdash"}, {225, "AE"},
    {227, "ordfeminine"}, {232, "Lslash"}, {233, "Oslash"}, {234, "OE"}, {235, "ordmasculine"},
    {241, "ae"}, {245, "dotlessi"}, {248, "lslash"}, {249, "oslash"}, {250, "oe"},
    {251, "germandbls"},
};
// Guards the table's length against a slot being lost or added by an edit.
static_assert(sizeof(kStandard) / sizeof(kStandard[0]) == 149);

// size must be at least 1; the copy is cut to size - 1 bytes and always ends in 0, e.g. a
// 100-character name into name[80] keeps 79.
void CopyCut(char* target, size_t size, const char* source, size_t length) {
  if (length > size - 1) length = size - 1;
  std::memcpy(target, source, length);
  target[length] = 0;
}

// Blank, tab, comma and semicolon all end a name, and any run of them may stand between name and
// slot number.
bool IsSlotSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

}  // namespace

ENCODING::ENCODING() {
  unicodes.defaultItem = 0xFFFF;
  // At grows names to 256 slots, the least an encoding holds.
  names.At(255);
  unicodes.Reserve(256);
}

ENCODING::~ENCODING() { FreeNames(); }

void ENCODING::FreeNames() {
  for (int32_t i = 0; i < names.count; ++i) StrFree(names.At(i));
}

// Afterwards there are 256 empty name slots and 256 Unicode values of -1, whatever length the
// encoding had before.
void ENCODING::Reset() {
  FreeNames();
  names.RemoveAll();
  names.At(255);
  unicodes.RemoveAll();
  int32_t none = -1;
  for (int32_t i = 0; i < 256; ++i) unicodes.Append(&none, 1);
}

void ENCODING::SetName(int32_t slot, const char* name) { StrAssign(names.At(slot), name); }

// Each empty slot gets a name made from its number, e.g. slot 65 becomes "_0065" and slot 1234
// "_1234"; slots already named are kept.
void ENCODING::FillUnencoded() {
  char filler[16];
  for (int32_t i = 0; i < names.count; ++i) {
    if (*names.At(i)) continue;
    std::snprintf(filler, sizeof filler, "_%04i", int(i));
    SetName(i, filler);
  }
}

void ENCODING::FillUnicodes() {
  // Growing to the last name's slot and then cutting the count makes unicodes exactly as long as
  // names, whichever of the two was longer.
  if (names.count > 0) unicodes.At(names.count - 1);
  if (unicodes.count > names.count) unicodes.count = names.count;
  const NAMETABLE* table = CurrentNameTable();
  if (!table) return;
  for (int32_t i = 0; i < names.count; ++i) {
    const char* n = *names.At(i);
    *unicodes.At(i) = n ? table->NameToUnicode(n) : -1;
  }
}

// Unlike names.At, reading here never grows the array; a slot outside the names gives null.
const char* ENCODING::GetName(int32_t slot) const {
  if (slot < 0 || slot >= names.count) return nullptr;
  return *(names.data + slot);
}

// On entry *slot is the slot to pass over, so a caller can look for a second copy of a name it
// already holds; on return it is the slot found or -1. A null name finds nothing.
int32_t ENCODING::FindName(const char* name, int32_t* slot) const {
  int32_t skip = slot ? *slot : -1;
  if (name) {
    for (int32_t i = 0; i < names.count; ++i) {
      const char* n = *(names.data + i);
      if (i != skip && n && std::strcmp(n, name) == 0) {
        if (slot) *slot = i;
        return 1;
      }
    }
  }
  if (slot) *slot = -1;
  return 0;
}

int32_t ENCODING::HasName(const char* name) const {
  int32_t slot = -1;
  return FindName(name, &slot);
}

int32_t ENCODING::Assign(const ENCODING* other) {
  if (!other) return 0;
  // Assigning to itself ends at once, because Reset would free the very names that are to be
  // copied.
  if (other == this) return 1;
  Reset();
  // Names are copied for slots 0 to 255 only; filler then fills the empty ones, and unicodes takes
  // other's values through its own Assign.
  for (int32_t i = 0; i < 256 && i < other->names.count; ++i) {
    const char* n = *(other->names.data + i);
    if (n) SetName(i, n);
  }
  FillUnencoded();
  unicodes.Assign(&other->unicodes);
  return 1;
}

// 1 when every named slot of other holds the same name here; other's empty slots match anything,
// and an encoding with fewer slots than other never contains it.
int32_t ENCODING::Contains(const ENCODING* other) const {
  if (!other || names.count < other->names.count) return 0;
  for (int32_t i = 0; i < other->names.count; ++i) {
    const char* n = *(other->names.data + i);
    if (!n) continue;
    const char* mine = *(names.data + i);
    if (!mine || std::strcmp(mine, n) != 0) return 0;
  }
  return 1;
}

void ENCODING::LoadLines(const DATA_LINES& lines, std::vector<std::string>* warnings) {
  int64_t running = 0;
  for (size_t li = 1; li < lines.lines.size(); ++li) {
    const std::string& line = lines.lines[li];
    if (!line.empty() && line[0] == '%') continue;
    size_t i = 0;
    while (i < line.size() && static_cast<unsigned char>(line[i]) < '!') ++i;
    if (i == line.size()) continue;
    size_t start = i;
    while (i < line.size() && !IsSlotSeparator(line[i])) ++i;
    std::string name = line.substr(start, i - start);
    // Stored names lose trailing control characters (StrDup); compare the
    // name as it will be stored, so that no name is entered twice.
    while (!name.empty() && static_cast<unsigned char>(name.back()) < 32) name.pop_back();
    while (i < line.size() && IsSlotSeparator(line[i])) ++i;
    int64_t number = running;
    int64_t value;
    const char* end;
    // The number is parsed from a copy because ParseDataInt needs text ending in 0.
    std::string rest = line.substr(i);
    if (ParseDataInt(rest.c_str(), &end, &value)) {
      number = value;
      if (value > running) running = value;
    }
    // The slot number is read before this test, so a line whose name is already present still
    // moves running past its number.
    if (HasName(name.c_str())) continue;
    if (name.empty()) continue;
    // running is checked as well as number, since the name goes into running's slot.
    if (number < 0 || number > ENCODING_MAX_SLOT || running > ENCODING_MAX_SLOT) {
      DataWarning(warnings, lines.file, int32_t(li + 1), "slot outside 0 to 65535");
      continue;
    }
    SetName(int32_t(running), name.c_str());
    ++running;
  }
}

// A file that cannot be read still leaves the filler names, with their Unicode values looked up.
int32_t ENCODING::Load(const char* path, std::vector<std::string>* warnings) {
  Reset();
  FillUnencoded();
  DATA_LINES lines;
  if (ReadDataLines(path, ENCODING_MAX_LINE, lines, warnings)) LoadLines(lines, warnings);
  FillUnicodes();
  return 1;
}

// Filler names are real strings, so they are written too; each line is "name slot" ending in CR
// LF, which LoadLines reads back into the same slot.
int32_t ENCODING::Save(const char* path, const char* name, int32_t id) const {
  if (path == nullptr) return 0;
  // The whole text first, then written beside the file and moved over it,
  // so that a failed write leaves an existing file as it was.
  std::string text = std::string(kHeader) + std::to_string(id) + "; " + (name != nullptr ? name : "") + "\r\n";
  for (int32_t i = 0; i < names.count; ++i) {
    const char* n = *(names.data + i);
    if (n) text += std::string(n) + " " + std::to_string(i) + "\r\n";
  }
  return SaveFileSafely(path, text) == kSaveFileOk ? 1 : 0;
}

// The 149 standard names overwrite the filler in their slots; every other slot keeps its filler
// name.
void ENCODING::SetStandard() {
  Reset();
  FillUnencoded();
  for (const StandardSlot& s : kStandard) SetName(s.code, s.name);
  FillUnicodes();
}

// A case-sensitive prefix test of the header's name against the three platform words.
int32_t ENCODING_FILE::GroupIndex() const {
  for (int32_t i = 0; i < 3; ++i)
    if (std::strncmp(name, kPlatformWords[i], std::strlen(kPlatformWords[i])) == 0) return i;
  return -1;
}

int32_t ENCODING_FILE::ReadHeaderLines(const DATA_LINES& lines, std::vector<std::string>* warnings) {
  // path is released first and set again only at the end, once the whole header has been read.
  StrFree(&path);
  const size_t headerLength = std::strlen(kHeader);
  // The header must stand at the very start of the first line, in exactly this case.
  if (lines.lines.empty() || lines.lines[0].compare(0, headerLength, kHeader) != 0) {
    DataWarning(warnings, lines.file, 1, "missing header \"%%QUORVIN ENCODING: \"");
    return 0;
  }
  const std::string& first = lines.lines[0];
  size_t semi = first.find(';', headerLength);
  if (semi == std::string::npos) {
    DataWarning(warnings, lines.file, 1, "header without \";\"");
    return 0;
  }
  std::string number = first.substr(headerLength, semi - headerLength);
  int64_t value;
  // id keeps its earlier value when the text before ";" is no number or lies outside the 32-bit
  // range.
  if (ParseDataInt(number.c_str(), nullptr, &value) && value >= INT32_MIN && value <= INT32_MAX)
    id = int32_t(value);
  size_t i = semi + 1;
  while (i < first.size() && static_cast<unsigned char>(first[i]) <= 32) ++i;
  CopyCut(name, sizeof name, first.data() + i, first.size() - i);
  int32_t platform = GroupIndex();
  // A name beginning with a platform word gives the group; a "%%GROUP:" second line then replaces
  // it.
  if (platform >= 0) CopyCut(group, sizeof group, kPlatformWords[platform], std::strlen(kPlatformWords[platform]));
  if (lines.lines.size() > 1 && lines.lines[1].compare(0, std::strlen(kGroup), kGroup) == 0) {
    const std::string& second = lines.lines[1];
    size_t g = std::strlen(kGroup);
    while (g < second.size() && static_cast<unsigned char>(second[g]) <= 32) ++g;
    CopyCut(group, sizeof group, second.data() + g, second.size() - g);
  }
  path = StrDup(lines.file.c_str());
  return 1;
}

// The whole file is still read and split, at up to 1023 characters a line, but only its first two
// lines are kept for the header.
int32_t ENCODING_FILE::ReadHeader(const char* filePath, std::vector<std::string>* warnings) {
  StrFree(&path);
  DATA_LINES lines;
  if (!ReadDataLines(filePath, ENCODING_MAX_HEADER, lines, warnings)) return 0;
  if (lines.lines.size() > 2) lines.lines.resize(2);
  return ReadHeaderLines(lines, warnings);
}
