// Finding fonts: a logical font through fontconfig to a font file, opened and
// sized with FreeType, and the cache of realised faces.

#include "platform/gdi/font_engine.h"

#include "platform/gdi/font_face_data.h"

#include <fontconfig/fontconfig.h>
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// UTF-8 of the NUL-terminated face name (an unpaired surrogate becomes U+FFFD).
std::string FaceNameUtf8(const LOGFONTW& font) {
  std::string out;
  for (int32_t i = 0; i < LF_FACESIZE && font.lfFaceName[i] != 0; ++i) {
    char32_t c = font.lfFaceName[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < LF_FACESIZE && font.lfFaceName[i + 1] >= 0xDC00 &&
        font.lfFaceName[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one combines: D83D then DE00 gives 0x10000 + (0x3D <<
      // 10) + 0x200 = 0x1F600, written as four bytes.
      c = 0x10000 + ((c - 0xD800) << 10) + (font.lfFaceName[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // The byte count follows the code point's range: 0xE9 is below 0x800, so it becomes the two
    // bytes C3 A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The language a character set asks for (nullptr: no preference).
const char* CharsetLanguage(uint8_t charset) {
  // Maps a LOGFONT character set to the language tag fontconfig matches on; ANSI and every set not
  // listed add none.
  switch (charset) {
    case SHIFTJIS_CHARSET: return "ja";
    case HANGUL_CHARSET:
    case JOHAB_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    case HEBREW_CHARSET: return "he";
    case ARABIC_CHARSET: return "ar";
    case GREEK_CHARSET: return "el";
    case TURKISH_CHARSET: return "tr";
    case VIETNAMESE_CHARSET: return "vi";
    case THAI_CHARSET: return "th";
    case EASTEUROPE_CHARSET: return "pl";
    case RUSSIAN_CHARSET: return "ru";
    case BALTIC_CHARSET: return "lt";
    default: return nullptr;
  }
}

// The cache key: every field that changes the realised face.
std::string LogFontKey(const LOGFONTW& f) {
  // Each field is written in decimal followed by a comma, with the face name last. lfOrientation,
  // lfOutPrecision and lfClipPrecision are left out, so fonts that differ only there share one
  // cached face.
  std::string key;
  auto put = [&key](int64_t v) {
    key += std::to_string(v);
    key += ',';
  };
  put(f.lfHeight);
  put(f.lfWidth);
  put(f.lfEscapement);
  put(f.lfWeight);
  put(f.lfItalic);
  put(f.lfUnderline);
  put(f.lfStrikeOut);
  put(f.lfCharSet);
  put(f.lfQuality);
  put(f.lfPitchAndFamily);
  key += FaceNameUtf8(f);
  return key;
}

int32_t ClampPpem(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, 4096)); }

int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// a * b / c rounded half away from zero, for non-negative a, b and positive c.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) { return (2 * a * b + c) / (2 * c); }

int32_t NormaliseEscapement(int32_t escapement) {
  // Rounds to the nearest quarter turn in tenths of a degree. For example, -450 becomes 3150, then
  // (3150 + 450) / 900 = 4 and 4 % 4 = 0; 1350 gives 1800; exactly 450 rounds up to 900.
  int64_t e = escapement % 3600;
  if (e < 0) e += 3600;
  int64_t quadrant = ((e + 450) / 900) % 4;
  return static_cast<int32_t>(quadrant * 900);
}

// How many matched faces the engine holds on to, and the size of the face
// map at which expired entries are dropped.
constexpr size_t kRecentFaces = 16;
constexpr size_t kFaceMapPrune = 256;

// The key of fontconfig's choice: the fields that steer matching.
std::string MatchKey(const LOGFONTW& f) {
  // Height, width and quality are left out, so every size of one family and style reuses a single
  // fontconfig answer. Weight is normalised exactly as SearchFont sends it.
  int32_t weight = f.lfWeight <= 0 ? FW_NORMAL : std::min<int32_t>(f.lfWeight, 1000);
  std::string key = std::to_string(weight) + ',' + (f.lfItalic ? '1' : '0') + ',' + std::to_string(f.lfCharSet) +
                    ',' + std::to_string(f.lfPitchAndFamily) + ',';
  key += FaceNameUtf8(f);
  return key;
}

// Opens and realises a face; nullptr when FreeType fails or the face is not
// scalable.
std::unique_ptr<FontFaceData> Realise(const std::shared_ptr<FontEngineLibrary>& library, const std::string& path,
                                      int32_t index, const std::string& family, int32_t file_weight,
                                      bool file_italic, const LOGFONTW& font) {
  FT_Face face = nullptr;
  if (FT_New_Face(library->library, path.c_str(), index, &face) != 0) return nullptr;
  auto data = std::make_unique<FontFaceData>();
  data->library = library;
  data->face = face;  // released by ~FontFaceData from here on
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
  // A Unicode map is preferred, and failing that a symbol map is chosen and marked. If neither
  // exists, the face keeps whatever map FreeType picked.
  if (face->charmap == nullptr || face->charmap->encoding != FT_ENCODING_UNICODE) {
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
      if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) data->symbol_map = true;
    }
  }

  data->logfont = font;
  data->path = path;
  data->index = index;
  data->family = family.empty() && face->family_name ? face->family_name : family;
  data->antialiased = font.lfQuality != NONANTIALIASED_QUALITY && font.lfQuality != DRAFT_QUALITY;
  data->escapement = NormaliseEscapement(font.lfEscapement);
  data->units_per_em = face->units_per_EM;
  const char* format = FT_Get_Font_Format(face);
  // Any format other than TrueType, such as CFF, is taken to have cubic outlines.
  data->cubic = format != nullptr && std::strcmp(format, "TrueType") != 0;

  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF, so such a table is treated as absent.
  if (os2 != nullptr && os2->version == 0xFFFF) os2 = nullptr;
  int64_t cell_units = os2 != nullptr ? int64_t(os2->usWinAscent) + os2->usWinDescent
                                      : int64_t(face->ascender) - face->descender;
  if (cell_units <= 0) cell_units = face->units_per_EM;

  // A negative lfHeight is the em in pixels; a positive one is the cell height, scaled by em over
  // cell. For example, 16 with 2048 units per em and a 2400-unit cell gives (65536 + 2400) / 4800
  // = 14.
  if (font.lfHeight < 0) {
    data->ppem_y = ClampPpem(Abs64(font.lfHeight));
  } else if (font.lfHeight > 0) {
    data->ppem_y = ClampPpem(MulDivRound(font.lfHeight, face->units_per_EM, cell_units));
  } else {
    data->ppem_y = 16;
  }
  data->ppem_x = data->ppem_y;
  // A width scales the horizontal em so the average character matches it: width 8, 2048 units and
  // an average of 1000 give 16 pixels.
  if (font.lfWidth != 0 && os2 != nullptr && os2->xAvgCharWidth > 0) {
    data->ppem_x = ClampPpem(MulDivRound(Abs64(font.lfWidth), face->units_per_EM, os2->xAvgCharWidth));
  }
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(data->ppem_x), static_cast<FT_UInt>(data->ppem_y)) != 0) {
    return nullptr;
  }

  // The file's own weight class wins over fontconfig's, which serves only as the fallback.
  int32_t weight = os2 != nullptr && os2->usWeightClass > 0 ? os2->usWeightClass : file_weight;
  int32_t asked_weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
  // Bold is synthesised only when semibold or more is asked of a lighter file. Its stroke is
  // ppem_y / 24 rounded, at least 1: 36 pixels gives (72 + 24) / 48 = 2.
  data->embolden = asked_weight >= FW_SEMIBOLD && weight < FW_SEMIBOLD;
  if (data->embolden) {
    data->bold_pixels = std::max<int32_t>(1, static_cast<int32_t>(MulDivRound(data->ppem_y, 1, 24)));
  }
  bool italic_file = file_italic || (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  // Slant is synthesised only when italic is asked and neither fontconfig nor the face's style
  // flags call the file italic.
  data->oblique = font.lfItalic != 0 && !italic_file;
  // Reports the asked weight when bold is synthesised, and the file's weight otherwise. It is set
  // before ComputeMetrics, which runs after every field above is in place.
  data->metrics.tmWeight = data->embolden ? asked_weight : weight;
  data->ComputeMetrics();
  return data;
}

// Asks fontconfig for the best scalable font for `font` and realises it;
// `found` receives the choice.
std::unique_ptr<FontFaceData> SearchFont(const std::shared_ptr<FontEngineLibrary>& library, const LOGFONTW& font,
                                         FontMatch& found) {
  if (!FcInit()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  std::string name = FaceNameUtf8(font);
  if (!name.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  }
  // The asked name goes in first and the generic family second, so fontconfig prefers the name and
  // falls back to serif, monospace or sans-serif, chosen from the family and pitch bits.
  uint8_t pitch = font.lfPitchAndFamily & 0x03;
  uint8_t family = font.lfPitchAndFamily & 0xF0;
  const char* generic = family == FF_ROMAN                           ? "serif"
                        : (family == FF_MODERN || pitch == FIXED_PITCH) ? "monospace"
                                                                      : "sans-serif";
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  int32_t weight = font.lfWeight <= 0 ? FW_NORMAL : std::min<int32_t>(font.lfWeight, 1000);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (const char* lang = CharsetLanguage(font.lfCharSet)) {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  }
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  std::unique_ptr<FontFaceData> data;
  FcResult result = FcResultNoMatch;
  // Candidates are sorted best first. The loop stops at the first one that is scalable, has a file
  // and is accepted by Realise.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  if (sorted != nullptr) {
    for (int i = 0; i < sorted->nfont && !data; ++i) {
      FcPattern* candidate = sorted->fonts[i];
      FcBool scalable = FcFalse;
      FcChar8* file = nullptr;
      if (FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
      if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
      FontMatch m;
      // Strings read from the candidate belong to the font set, so they are copied into the match
      // before FcFontSetDestroy runs.
      m.path = reinterpret_cast<const char*>(file);
      int index = 0;
      FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
      m.index = index;
      FcChar8* family_name = nullptr;
      if (FcPatternGetString(candidate, FC_FAMILY, 0, &family_name) == FcResultMatch && family_name != nullptr) {
        m.family = reinterpret_cast<const char*>(family_name);
      }
      int fc_weight = FC_WEIGHT_REGULAR;
      FcPatternGetInteger(candidate, FC_WEIGHT, 0, &fc_weight);
      m.weight = FcWeightToOpenType(fc_weight);
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(candidate, FC_SLANT, 0, &slant);
      m.italic = slant != FC_SLANT_ROMAN;
      data = Realise(library, m.path, m.index, m.family, m.weight, m.italic, font);
      if (data) found = std::move(m);
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  return data;
}

}  // namespace

// fontconfig 2.14 loses a few hundred bytes while it parses its
// configuration files, once per process. That is not ours to free; tell the
// leak checker of sanitised builds so that it does not fail every program
// that finds a font.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVIN_FONT_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVIN_FONT_LSAN 1
#endif
#endif
#ifdef QUORVIN_FONT_LSAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

// FontFaceData holds this object through a shared pointer, so the FreeType library is released
// only after the engine and every realised face have let go of it.
FontEngineLibrary::~FontEngineLibrary() {
  if (library != nullptr) FT_Done_FreeType(library);
}

FontEngine::FontEngine() : library_(std::make_shared<FontEngineLibrary>()) {
  FT_Init_FreeType(&library_->library);
}

FontEngine::~FontEngine() = default;

FontEngine& FontEngine::Shared() {
  static FontEngine engine;
  return engine;
}

std::shared_ptr<FontFace> FontEngine::OpenFontFile(const std::string& path, int32_t index, const LOGFONTW& font) {
  if (library_->library == nullptr) return nullptr;
  // Not cached. The file's style is passed as normal and upright, so synthetic bold and slant
  // depend only on its OS/2 weight and style flags.
  auto data = Realise(library_, path, index, std::string(), FW_NORMAL, false, font);
  if (!data) return nullptr;
  return std::make_shared<FontFace>(std::move(data));
}

void FontEngine::ForgetMatches() {
  // Faces already handed out stay alive through their own shared pointers; only the engine's
  // lookups and its hold on recent faces are dropped.
  library_->faces.clear();
  library_->matches.clear();
  recent_.clear();
}

std::shared_ptr<FontFace> FontEngine::MatchFont(const LOGFONTW& font) {
  if (library_->library == nullptr) return nullptr;
  std::string key = LogFontKey(font);
  auto cached = library_->faces.find(key);
  // The face map holds weak pointers, so an entry is usable only while something still owns the
  // face; a dead entry is erased and the face is realised again.
  if (cached != library_->faces.end()) {
    if (auto face = cached->second.lock()) return face;
    library_->faces.erase(cached);
  }

  std::unique_ptr<FontFaceData> data;
  const std::string match_key = MatchKey(font);
  auto known = library_->matches.find(match_key);
  if (known != library_->matches.end()) {
    const FontMatch& m = known->second;
    data = Realise(library_, m.path, m.index, m.family, m.weight, m.italic, font);
    if (!data) library_->matches.erase(known);  // the file went away: ask again
  }
  // With no remembered choice, or one whose file no longer realises, fontconfig is asked, and its
  // answer is remembered for later fonts with the same match key.
  if (!data) {
    FontMatch found;
    data = SearchFont(library_, font, found);
    if (!data) return nullptr;
    library_->matches[match_key] = found;
  }

  auto face = std::make_shared<FontFace>(std::move(data));
  // Once the map reaches 256 entries, only expired ones are removed, so live faces are never
  // dropped from it.
  if (library_->faces.size() >= kFaceMapPrune) {
    std::erase_if(library_->faces, [](const auto& entry) { return entry.second.expired(); });
  }
  library_->faces[key] = face;
  // recent_ holds strong references to the 16 most recently realised faces, so a face its callers
  // release for a moment can still be found in the map; the oldest is dropped first.
  recent_.push_front(face);
  if (recent_.size() > kRecentFaces) recent_.pop_back();
  return face;
}
