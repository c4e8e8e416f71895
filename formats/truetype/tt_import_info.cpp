// The font-wide data of an import: name records and names, post, head,
// hhea, OS/2 and PCLT values, the hinting tables, the tables kept binary,
// kerning, and the name readers that work without importing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_import.h"
#include "formats/truetype/tt_kern.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_name.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/tt_post.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/style_words.h"
#include "model/font/tt_custom_table.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/text.h"

namespace {

// The languages tried, in order; the trailing 0 is matched as a language ID like the others.
const uint16_t kLanguages[] = {1033, 2057, 3081, 4105, 5129, 0};

// A record's text as UTF-16: its own for platforms 0 and 3, the Mac Roman
// bytes decoded for the others.
std::u16string WideOf(const TTNameRecord* r) {
  // Platforms 0 and 3 carry their own wide text; any other record falls back to decoding its
  // bytes.
  if (r->GetWideText() != nullptr) return std::u16string(r->GetWideText());
  return MacRomanToUtf16(r->GetText());
}

// The first record of the platform, name ID and language (negative: any);
// its text in Windows-1252, the model's strings.
bool FindName(const nameTABLE* name, int32_t platform, int32_t language, int32_t id, std::string* out) {
  if (name == nullptr) return false;
  // With a null out, the call only tests whether such a record exists.
  for (int32_t i = 0; i < name->GetChildCount(); ++i) {
    const TTNameRecord* r = name->GetRecord(i);
    if (r->platformID != platform || r->nameID != id || (language >= 0 && r->languageID != language)) continue;
    if (out != nullptr) *out = Utf16ToCp1252(WideOf(r));
    return true;
  }
  return false;
}

// A name record's text as it stands: StrAssign would drop its trailing
// line ends, which copyright and licence texts may end with.
void SetField(char*& field, const std::string* text) {
  // The old text is freed first, so a missing or empty record leaves the field null rather than
  // stale.
  StrFree(&field);
  if (text == nullptr || text->empty()) return;
  field = new char[text->size() + 1];
  std::memcpy(field, text->c_str(), text->size() + 1);
}

void CopyCut(char* destination, int32_t capacity, const std::string& text) {
  if (destination == nullptr || capacity <= 0) return;
  // The text is cut to capacity - 1 bytes so the terminator fits; with capacity 8, "Regular Bold"
  // becomes "Regular".
  const size_t n = std::min(text.size(), size_t(capacity - 1));
  std::memcpy(destination, text.data(), n);
  destination[n] = 0;
}

// The calendar year (UTC) of seconds since 1970.
int32_t YearOf(int64_t seconds) {
  // Rounds toward minus infinity, so -1 second falls on day -1.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  // The day count is shifted to a calendar whose years start in March, then split into 400-year
  // eras of 146097 days. Tracing 0 seconds: days = 719468, era 4, doe 135080, yoe 369, doy 306, mp
  // 10, month 1, year 369 + 1600 + 1 = 1970.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the previous March-based year, so they add one.
  return int32_t(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The display name of platform 3 then 1 over the language list.
bool DisplayName(const nameTABLE* name, std::string* out) {
  // For each platform and language, the full name (ID 4) wins. Otherwise the family (ID 1) is
  // used, with the style (ID 2) after a space, so "Sans" and "Bold" give "Sans Bold".
  for (int32_t platform : {3, 1}) {
    for (uint16_t language : kLanguages) {
      std::string full, family, style;
      if (FindName(name, platform, language, 4, &full) && !full.empty()) {
        *out = full;
        return true;
      }
      if (FindName(name, platform, language, 1, &family) && !family.empty()) {
        *out = family;
        if (FindName(name, platform, language, 2, &style) && !style.empty()) *out += " " + style;
        return true;
      }
    }
  }
  return false;
}

// Reads the information tables of the font at `offset` (outlines left
// unread) and hands its name table to `use`; 0 without a sound name table.
template <typename USE>
int32_t WithNameTable(TTF_FILE* stream, int32_t offset, USE use) {
  // Only the information tables are read, into a TTF that lives for this call, so the name table
  // pointer must not outlive use. A read error or a name table with an error gives 0; otherwise
  // the result is whatever use returns.
  TTF info(TTF_LAZY_GLYPHS);
  info.SetFontOffset(offset);
  if (info.ReadInfoTables(stream) != TT_ERR_NONE) return 0;
  const auto* name = dynamic_cast<const nameTABLE*>(info.GetTable(TT_KIND_name));
  if (name == nullptr || name->error != TT_ERR_NONE) return 0;
  return use(name);
}

}  // namespace

void TT_IMPORTER::ImportNameRecords(FONT* font) {
  auto* name = dynamic_cast<nameTABLE*>(Table(TT_KIND_name));
  // Mode 1 keeps no records. Mode 0 skips the English-language Windows and Mac records of IDs
  // 0..18 listed below. Any other mode keeps every record with text.
  const int32_t mode = GlobalOptions().TTIFontNames;
  if (name == nullptr || mode == 1) return;
  for (int32_t i = 0; i < name->GetChildCount(); ++i) {
    const TTNameRecord* r = name->GetRecord(i);
    const std::u16string text = WideOf(r);
    if (text.empty()) continue;
    if (mode == 0) {
      const bool windows = r->platformID == 3 && r->encodingID <= 1 && r->nameID <= 18 && r->languageID == 1033;
      const bool mac = r->platformID == 1 && r->encodingID == 0 && r->nameID <= 18 && r->languageID == 0;
      if (windows || mac) continue;
    }
    auto record = std::make_unique<NAME_RECORD>();
    record->nid = r->nameID;
    record->pid = uint16_t(r->platformID);
    record->eid = r->encodingID;
    record->lid = r->languageID;
    // The copy includes the terminator, and the font's name list owns the record from Adopt on.
    record->name = new char16_t[text.size() + 1];
    std::memcpy(record->name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    font->ttinfo.fontnames.Adopt(std::move(record));
  }
}

// The family name (ID 1) picks the platform and language: Windows over kLanguages, then Mac over
// kLanguages, then either platform in any language. With language -1, every later lookup also
// takes any language.
void TT_IMPORTER::ImportNames(FONT* font) {
  auto* name = dynamic_cast<nameTABLE*>(Table(TT_KIND_name));
  FONT_INFO& info = font->info;
  int32_t platform = -1, language = -1;
  for (uint16_t l : kLanguages)
    if (platform < 0 && FindName(name, 3, l, 1, nullptr)) platform = 3, language = l;
  if (platform < 0)
    for (uint16_t l : kLanguages)
      if (platform < 0 && FindName(name, 1, l, 1, nullptr)) platform = 1, language = l;
  if (platform < 0) {
    if (FindName(name, 3, -1, 1, nullptr))
      platform = 3;
    else if (FindName(name, 1, -1, 1, nullptr))
      platform = 1;
  }
  if (platform >= 0) {
    // A missing record clears the field, so values from before the import do not survive.
    auto look = [&](int32_t id, char*& field) {
      std::string text;
      const bool found = FindName(name, platform, language, id, &text);
      SetField(field, found ? &text : nullptr);
    };
    look(1, info.family_name);
    look(2, info.style_name);
    look(0, info.copyright);
    info.ParseCopyright();
    look(3, info.tt_u_id);
    std::string full;
    // A Mac full name in any language takes precedence over the chosen platform's.
    if (FindName(name, 1, -1, 4, &full) && !full.empty())
      SetField(info.full_name, &full);
    else
      look(4, info.full_name);
    look(5, info.tt_version);
    std::string fontName;
    if (FindName(name, platform, language, 6, &fontName) || FindName(name, 1, -1, 6, &fontName)) {
      SetField(info.font_name, &fontName);
    } else {
      // With no ID 6 record, the name is built as family-style with every byte up to 32 removed:
      // "Open Sans" and "Bold Italic" give "OpenSans-BoldItalic". The family is cut to 254 bytes
      // before the style is added, and the result is cut again.
      std::string built = info.family_name ? info.family_name : "";
      if (built.size() > 254) built.resize(254);
      if (info.style_name != nullptr) built += std::string("-") + info.style_name;
      built.erase(std::remove_if(built.begin(), built.end(), [](char c) { return uint8_t(c) <= 32; }), built.end());
      if (built.size() > 254) built.resize(254);
      SetField(info.font_name, &built);
    }
    look(7, info.trademark);
    look(8, info.source);
    look(9, info.designer);
    look(10, info.notice);
    look(11, info.vendor_url);
    look(12, info.designer_url);
    look(13, info.license);
    look(14, info.license_url);
    look(16, info.pref_family_name);
    look(17, info.pref_style_name);
    std::string mac;
    // ID 18 is read only from Mac records, in any language, and fills both fields. When it is
    // absent both are cleared, and apple_name falls back to the family below.
    const bool hasMac = FindName(name, 1, -1, 18, &mac);
    SetField(info.mac_compatible, hasMac ? &mac : nullptr);
    SetField(info.apple_name, hasMac ? &mac : nullptr);
    look(19, info.sample_text);
  } else {
    // With no family record on either platform, only these two names are set; the other fields
    // keep what they had.
    StrAssign(&info.family_name, "UntitledTrueType");
    StrAssign(&info.font_name, "UntitledTrueType");
  }
  StrAssign(&info.menu_name, info.family_name);
  if (info.apple_name == nullptr) StrAssign(&info.apple_name, info.family_name);
}

void TT_IMPORTER::ImportPost(FONT* font) {
  auto* post = dynamic_cast<postTABLE*>(Table(TT_KIND_post));
  if (post == nullptr) return;
  // Thickness is scaled and clamped to 16 bits first, because the position uses it. With scale 1,
  // position -100 and thickness 50, the stored position is -100 - 25 = -125.
  const int32_t thickness = RoundToInt(post->underlineThickness * scale);
  font->info.underline_thickness = int16_t(std::clamp(thickness, -32768, 32767));
  const int32_t position = RoundToInt(post->underlinePosition * scale) - font->info.underline_thickness / 2;
  font->info.underline_position = int16_t(std::clamp(position, -32768, 32767));
  // italicAngle is 16.16 fixed, so -819200 becomes -12.5.
  font->info.italic_angle = post->italicAngle / 65536.0;
}

void TT_IMPORTER::ImportTrueTypeTables(FONT* font) {
  TT_INFO& tt = font->ttinfo;
  if (auto* cvt = dynamic_cast<cvtTABLE*>(Table(TT_KIND_cvt))) {
    // The block holds the values little-endian, as the native file and the
    // generator read it, whatever the host.
    const int32_t count = cvt->rawSize;
    // Each value is written low byte first, so -2 is stored as FE FF; cvt_length counts bytes,
    // twice the value count.
    delete[] tt.cvt;
    tt.cvt = nullptr;
    tt.cvt_length = 0;
    if (count > 0) {
      tt.cvt = new uint8_t[size_t(count) * 2];
      for (int32_t i = 0; i < count; ++i) {
        const uint16_t v = uint16_t(cvt->GetValue(i));
        tt.cvt[2 * i] = uint8_t(v & 0xFF);
        tt.cvt[2 * i + 1] = uint8_t(v >> 8);
      }
      tt.cvt_length = count * 2;
    }
  }
  // A missing table leaves the kept block as it was. A present one replaces it with min(rawSize,
  // raw.size()) bytes, or with nothing when that is 0.
  auto program = [](TTF_TABLE* table, uint8_t*& block, int32_t& length) {
    if (table == nullptr) return;
    delete[] block;
    block = nullptr;
    length = 0;
    const int32_t n = std::min<int32_t>(table->rawSize, int32_t(table->raw.size()));
    if (n <= 0) return;
    block = new uint8_t[size_t(n)];
    std::memcpy(block, table->raw.data(), size_t(n));
    length = n;
  };
  program(Table(TT_KIND_fpgm), tt.fpgm, tt.fpgm_length);
  program(Table(TT_KIND_prep), tt.prep, tt.prep_length);
  if (auto* maxp = dynamic_cast<maxpTABLE*>(Table(TT_KIND_maxp))) {
    tt.max_zones = maxp->maxZones;
    tt.max_twilight_points = maxp->maxTwilightPoints;
    tt.max_storage = maxp->maxStorage;
    tt.max_function_defs = maxp->maxFunctionDefs;
    tt.max_instruction_defs = maxp->maxInstructionDefs;
    tt.max_stack_elements = maxp->maxStackElements;
  }
  if (auto* gasp = dynamic_cast<gaspTABLE*>(Table(TT_KIND_gasp))) {
    delete[] tt.gasp;
    tt.gasp = nullptr;
    tt.gasp_count = 0;
    const int32_t n = int32_t(gasp->ranges.size());
    // The old ranges are cleared first, so a table with no ranges or more than 100 leaves none
    // kept.
    if (n > 0 && n <= 100) {
      tt.gasp = new TT_GASP[size_t(n)];
      for (int32_t i = 0; i < n; ++i) tt.gasp[i] = {gasp->ranges[size_t(i)].rangeMaxPPEM, gasp->ranges[size_t(i)].rangeGaspBehavior};
      tt.gasp_count = n;
    }
  }
  if (auto* vdmx = dynamic_cast<vdmxTABLE*>(Table(TT_KIND_VDMX))) {
    // Only the first 1:1:1 ratio is used. A group index outside the table stops the search and
    // leaves the old values in place.
    for (const VDMX_RATIO& ratio : vdmx->ratios) {
      if (ratio.xRatio != 1 || ratio.yStartRatio != 1 || ratio.yEndRatio != 1) continue;
      if (ratio.group < 0 || size_t(ratio.group) >= vdmx->groups.size()) break;
      const VDMX_GROUP& group = vdmx->groups[size_t(ratio.group)];
      delete[] tt.vdmx;
      tt.vdmx = nullptr;
      tt.vdmx_count = 0;
      const int32_t n = int32_t(group.entries.size());
      if (n > 0) {
        tt.vdmx = new TT_VDMX[size_t(n)];
        for (int32_t i = 0; i < n; ++i) {
          const VDMX_ENTRY& e = group.entries[size_t(i)];
          tt.vdmx[i] = {int16_t(e.yPelHeight), e.yMax, e.yMin};
        }
        tt.vdmx_count = n;
      }
      break;
    }
  }
  auto* head = dynamic_cast<headTABLE*>(Table(TT_KIND_head));
  if (head != nullptr) {
    // The head flags are ORed into what is already there. The three bit changes below happen
    // whether or not head is present.
    tt.head_flags |= head->flags;
    tt.head_lowest_rec_ppem = head->lowestRecPPEM;
    tt.head_font_direction_hint = head->fontDirectionHint;
  }
  tt.head_flags |= 1u << 16;
  tt.head_flags &= ~(1u << 18);
  if (Table(TT_KIND_vhea) != nullptr) tt.head_flags |= 1u << 20;
  auto* hdmx = dynamic_cast<hdmxTABLE*>(Table(TT_KIND_hdmx));
  const int32_t records = hdmx ? int32_t(hdmx->records.size()) : 0;
  // records is 0 both without a table and with an empty one; with head present, that clears bit 4.
  if (records > 0 && records <= 255) {
    // The size list's count is 8-bit: a table of more records keeps none.
    delete[] tt.hdmx;
    delete[] tt.hdmx_fallback;
    tt.hdmx = new uint8_t[size_t(records)];
    tt.hdmx_fallback = new uint8_t[size_t(records)];
    for (int32_t i = 0; i < records; ++i) tt.hdmx[i] = tt.hdmx_fallback[i] = hdmx->records[size_t(i)].pixelSize;
    tt.hdmx_count = tt.hdmx_fallback_count = uint8_t(records);
  } else if (records > 255) {
    // Only the main list is dropped; hdmx_fallback keeps its earlier sizes.
    delete[] tt.hdmx;
    tt.hdmx = nullptr;
    tt.hdmx_count = 0;
  } else if (records == 0 && head != nullptr) {
    tt.head_flags &= ~(1u << 4);
  }
}

void TT_IMPORTER::ImportKeptTables(FONT* font, uint32_t options) {
  const OPTIONS& o = GlobalOptions();
  // mort is converted only when all three options are on; otherwise it is kept binary like the
  // other layout tables.
  const bool convertMort = o.TTIReadBinaryOT && o.TTIReadOT && o.OTReadMort;
  const int64_t streamLength = stream->Length();
  for (int32_t i = 0; i < ttf->GetChildCount(); ++i) {
    auto* table = dynamic_cast<TTF_TABLE*>(ttf->GetChild(i));
    if (table == nullptr) continue;
    const std::string tag(table->tag, 4);
    if (tag == "DSIG" || tag == "CFF ") continue;
    // The layout tables, and the morph table unless it is converted.
    const bool layout = tag == "GDEF" || tag == "GPOS" || tag == "GSUB" || tag == "mort";
    // Without TTI_STORE_TABLES, only GDEF, GPOS, GSUB and mort are kept.
    if (!(options & TTI_STORE_TABLES) && !layout) continue;
    if (tag == "mort" && convertMort) continue;
    // The stated extent must lie inside the file; a short table is not kept.
    const int64_t offset = table->offsetRead, length = table->lengthRead;
    if (offset < 0 || length <= 0 || offset + length > streamLength) continue;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // A failed seek or a short read skips the table instead of keeping partial bytes.
    if (stream->Seek(int32_t(offset), kTtfSeekSet) != offset ||
        stream->Read(bytes.data(), int32_t(length)) != int32_t(length))
      continue;
    auto kept = std::make_unique<TT_CUSTOM_TABLE>();
    // The first tag character goes in the low byte: "GSUB" packs as 'G' | 'S' << 8 | 'U' << 16 |
    // 'B' << 24.
    kept->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
                uint32_t(uint8_t(tag[3])) << 24;
    kept->SetData(bytes.data(), int32_t(length));
    // Ownership passes to the font's table list through the raw pointer.
    TT_CUSTOM_TABLE* raw = kept.release();
    font->truetypetables.Append(&raw, 1);
  }
}

void TT_IMPORTER::ImportHeadValues(FONT* font) {
  auto* head = dynamic_cast<headTABLE*>(Table(TT_KIND_head));
  if (head == nullptr) return;
  // A zero creation date leaves the year unchanged.
  if (head->created != 0) font->info.year = uint16_t(YearOf(headTABLE::DateToTime(head->created)));
  font->info.version_major = uint16_t(head->fontRevision >> 16);
  // The 16-bit fraction is mapped to 0..1000 and trailing zeros are stripped, at most three and
  // never from 0. Revision 0x00018000 gives major 1, then 32768 / 65.535 = 500, then 50, then 5,
  // so minor is 5.
  int32_t minor = RoundToInt(double(head->fontRevision & 0xFFFF) / 65.535);
  for (int32_t k = 0; k < 3 && minor % 10 == 0 && minor != 0; ++k) minor /= 10;
  font->info.version_minor = uint16_t(minor);
}

void TT_IMPORTER::ImportPclt(FONT* font) {
  auto* pclt = dynamic_cast<pcltTABLE*>(Table(TT_KIND_PCLT));
  PCLT_INFO& p = font->pclt;
  // present is rewritten on every call, so a font without PCLT is marked absent.
  p.present = pclt != nullptr ? 1 : 0;
  if (pclt == nullptr) return;
  p.font_number = pclt->fontNumber;
  p.pitch = pclt->pitch;
  p.x_height = pclt->xHeight;
  p.style = pclt->style;
  p.type_family = pclt->typeFamily;
  p.cap_height = pclt->capHeight;
  p.symbol_set = pclt->symbolSet;
  // The fixed-size fields are copied by the size of the font's fields, with no terminator added.
  std::memcpy(p.typeface, pclt->typeface, sizeof p.typeface);
  std::memcpy(p.character_complement, pclt->characterComplement, sizeof p.character_complement);
  std::memcpy(p.file_name, pclt->fileName, sizeof p.file_name);
  p.stroke_weight = pclt->strokeWeight;
  p.width_type = pclt->widthType;
  p.serif_style = pclt->serifStyle;
}

void TT_IMPORTER::ImportMetrics(FONT* font) {
  TT_INFO& tt = font->ttinfo;
  FONT_INFO& info = font->info;
  PS_HINTING& master = font->hinting_sets.masters[0];
  auto* hhea = dynamic_cast<hheaTABLE*>(Table(TT_KIND_hhea));
  auto* head = dynamic_cast<headTABLE*>(Table(TT_KIND_head));
  auto* os2 = dynamic_cast<OS2TABLE*>(Table(TT_KIND_OS2));
  if (hhea != nullptr) {
    tt.hhea_line_gap = hhea->lineGap;
    tt.hhea_ascender = hhea->ascender;
    tt.hhea_descender = hhea->descender;
  }
  // Without OS/2, the heights are marked -1, the typo values and the ascender and descender come
  // from hhea, and the win metrics from the head bounds. An italic bit with a zero angle gives
  // -12, so ImportPost must run first if its angle is to win.
  if (os2 == nullptr) {
    master.x_height = master.cap_height = -1;
    if (hhea != nullptr) {
      tt.os2_s_typo_line_gap = hhea->lineGap;
      tt.os2_s_typo_ascender = hhea->ascender;
      tt.os2_s_typo_descender = hhea->descender;
      master.ascender = RoundToInt(hhea->ascender * scale);
      master.descender = RoundToInt(hhea->descender * scale);
    }
    if (head != nullptr) {
      tt.os2_us_win_descent = uint16_t(-int32_t(head->yMin));
      tt.os2_us_win_ascent = uint16_t(head->yMax);
      if ((head->macStyle & 2) && info.italic_angle == 0) info.italic_angle = -12.0;
    }
    return;
  }
  tt.os2_us_weight_class = os2->usWeightClass;
  tt.os2_us_width_class = os2->usWidthClass;
  const uint16_t fsType = os2->fsType;
  // Only the highest of bits 8, 4 and 2 is kept, bits 0 and 1 are cleared, and the upper bits
  // stay: 0x000C becomes 0x0008.
  const uint16_t embedding = (fsType & 8) ? 8 : (fsType & 4) ? 4 : (fsType & 2) ? 2 : 0;
  tt.os2_fs_type = (fsType & 0xFFF0) | embedding;
  info.font_style = os2->fsSelection;
  master.ascender = RoundToInt(os2->sTypoAscender * scale);
  master.descender = RoundToInt(os2->sTypoDescender * scale);
  info.weight_code = os2->usWeightClass;
  std::string weight = WeightCodeToName(os2->usWeightClass);
  // Names longer than two characters are recased with a capital first letter and the rest lower
  // case, so "extra-BOLD" becomes "Extra-bold".
  if (weight.size() > 2) {
    for (size_t i = 0; i < weight.size(); ++i) {
      const char c = weight[i];
      if (i == 0 && c >= 'a' && c <= 'z') weight[i] = char(c - 32);
      if (i > 0 && c >= 'A' && c <= 'Z') weight[i] = char(c + 32);
    }
  }
  StrAssign(&info.weight, weight.c_str());
  StrAssign(&info.width, WidthClassName(os2->usWidthClass));
  tt.os2_y_subscript_x_size = os2->ySubscriptXSize;
  tt.os2_y_subscript_y_size = os2->ySubscriptYSize;
  tt.os2_y_subscript_x_offset = os2->ySubscriptXOffset;
  tt.os2_y_subscript_y_offset = os2->ySubscriptYOffset;
  tt.os2_y_superscript_x_size = os2->ySuperscriptXSize;
  tt.os2_y_superscript_y_size = os2->ySuperscriptYSize;
  tt.os2_y_superscript_x_offset = os2->ySuperscriptXOffset;
  tt.os2_y_superscript_y_offset = os2->ySuperscriptYOffset;
  tt.os2_y_strikeout_size = os2->yStrikeoutSize;
  tt.os2_y_strikeout_position = os2->yStrikeoutPosition;
  tt.os2_s_family_class = os2->sFamilyClass;
  tt.os2_s_typo_ascender = os2->sTypoAscender;
  tt.os2_s_typo_descender = os2->sTypoDescender;
  tt.os2_s_typo_line_gap = os2->sTypoLineGap;
  tt.os2_fs_selection = os2->fsSelection;
  int64_t winAscent = os2->usWinAscent, winDescent = os2->usWinDescent;
  if (head != nullptr) {
    const int64_t u = head->unitsPerEm;
    // This folds a value that wrapped below zero back: with 2048 units, 65036 exceeds 53248 and
    // becomes 500. Values more than four ems from the head bounds are then replaced by those
    // bounds.
    if (winDescent > 65536 - 6 * u) winDescent = 65536 - winDescent;
    if (std::llabs(-winDescent - head->yMin) > 4 * u) winDescent = -int64_t(head->yMin);
    if (std::llabs(winAscent - head->yMax) > 4 * u) winAscent = head->yMax;
  }
  tt.os2_us_win_ascent = uint16_t(winAscent);
  tt.os2_us_win_descent = uint16_t(winDescent);
  tt.os2_x_avg_width = -int32_t(os2->xAvgCharWidth);
  std::memcpy(tt.os2_panose, os2->panose, 10);
  std::memcpy(info.panose, os2->panose, 10);
  const uint8_t kind = os2->panose[0];
  // Other PANOSE kinds leave is_fixed_pitch unchanged.
  if (kind == 2 || kind == 4) info.is_fixed_pitch = os2->panose[3] == 9 ? 1 : 0;
  if (kind == 3 || kind == 5) info.is_fixed_pitch = os2->panose[3] == 3 ? 1 : 0;
  tt.os2_ul_code_page_range1 = os2->ulCodePageRange[0];
  tt.os2_ul_code_page_range2 = os2->ulCodePageRange[1];
  std::memcpy(tt.os2_ul_unicode_range, os2->ulUnicodeRange, sizeof tt.os2_ul_unicode_range);
  if (os2->version < 2) {
    master.x_height = master.cap_height = -1;
  } else {
    master.x_height = RoundToInt(os2->sxHeight * scale);
    master.cap_height = RoundToInt(os2->sCapHeight * scale);
    // defaultChar is used by ImportCharacterMap, so this must run before it for default_character
    // to be set.
    if (os2->usDefaultChar != 0) defaultChar = os2->usDefaultChar;
  }
}

void TT_IMPORTER::ImportKerning(FONT* font) {
  auto* kern = dynamic_cast<kernTABLE*>(Table(TT_KIND_kern));
  if (kern == nullptr) return;
  const int32_t count = font->GlyphCount();
  const bool removeZero = GlobalOptions().RemoveZeroKerning != 0;
  // The pairs of every subtable in turn, each set as SetKerningPair sets
  // it (a later value replaces an earlier one in place, a 0 may remove it),
  // but gathered per left glyph and looked up by right glyph in a table
  // instead of a walk of the glyph's list per pair: fonts carry thousands
  // of pairs on a few left glyphs, in several subtables. A glyph with pairs
  // of its own, or of several masters, takes its pairs one by one.
  struct SETTING {
    int32_t left, right;
    int16_t value;
  };
  std::vector<SETTING> settings;
  // Counts are stored at left + 1, so the prefix sums below turn starts[g] into the first index of
  // glyph g's group.
  std::vector<int32_t> starts(size_t(count) + 1, 0);
  for (int32_t s = 0; s < kern->GetChildCount(); ++s) {
    const TTkernSubtable* sub = kern->GetSubtable(s);
    for (const TT_KERN_PAIR& pair : sub->pairs) {
      // Both glyphs must be in the font.
      if (pair.value == 0 || pair.left >= count || pair.right >= count) continue;
      GLYPH* left = font->glyphs->data[pair.left];
      if (left == nullptr) continue;
      const int32_t v = RoundToInt(pair.value * scale);
      if (left->masterCount != 1 || left->kernPairs.count > 0) {
        left->SetKerningPair(pair.right, v, 0, 1, nullptr);
      } else if (v != 22222) {
        settings.push_back({int32_t(pair.left), int32_t(pair.right), int16_t(std::clamp(v, -32768, 32767))});
        ++starts[size_t(pair.left) + 1];
      }
    }
  }
  if (settings.empty()) return;
  // Grouped by left glyph, each group in the order of the subtables.
  for (int32_t g = 0; g < count; ++g) starts[size_t(g) + 1] += starts[size_t(g)];
  std::vector<SETTING> grouped(settings.size());
  {
    std::vector<int32_t> next(starts.begin(), starts.end() - 1);
    // Each setting goes to the next free place of its left glyph, so subtable order is kept within
    // a group.
    for (const SETTING& setting : settings) grouped[size_t(next[size_t(setting.left)]++)] = setting;
  }
  struct PAIR {
    int32_t right;
    int16_t value;
    bool kept;
  };
  std::vector<PAIR> list;
  std::vector<int32_t> where(size_t(count), -1);  // a right glyph's place in list
  std::vector<int32_t> rights;
  std::vector<int16_t> values;
  for (int32_t g = 0; g < count; ++g) {
    const int32_t begin = starts[size_t(g)], end = starts[size_t(g) + 1];
    if (begin == end) continue;
    list.clear();
    for (int32_t k = begin; k < end; ++k) {
      const SETTING& setting = grouped[size_t(k)];
      int32_t& at = where[size_t(setting.right)];
      // The first setting of a right glyph adds an entry, unless it is a zero that is to be
      // removed. A later setting replaces the value in place, or, for a removable zero, drops the
      // entry and frees the right glyph, so a still later setting adds a fresh entry at the end.
      if (at < 0) {
        if (removeZero && setting.value == 0) continue;
        at = int32_t(list.size());
        list.push_back({setting.right, setting.value, true});
      } else if (setting.value != 0 || !removeZero) {
        list[size_t(at)].value = setting.value;
      } else {
        list[size_t(at)].kept = false;
        at = -1;
      }
    }
    rights.clear();
    values.clear();
    for (const PAIR& p : list) {
      where[size_t(p.right)] = -1;
      if (p.kept) {
        rights.push_back(p.right);
        values.push_back(p.value);
      }
    }
    // The left glyph is never null here: only pairs on existing left glyphs were gathered. Pairs
    // are appended in the order their right glyphs first appeared.
    font->glyphs->data[g]->AppendKerningPairs(rights.data(), values.data(), int32_t(rights.size()));
  }
}

int32_t TT_IMPORTER::ReadNames(char* destination, int32_t capacity) {
  // The destination is emptied first, so any failure leaves an empty string.
  if (destination != nullptr && capacity > 0) destination[0] = 0;
  if (error == 1 || stream == nullptr) return 0;
  return WithNameTable(stream, fontOffset, [&](const nameTABLE* name) {
    std::string text;
    if (!DisplayName(name, &text)) return 0;
    CopyCut(destination, capacity, text);
    return 1;
  });
}

int32_t TT_IMPORTER::ReadCopyright(char* destination, int32_t capacity) {
  if (destination != nullptr && capacity > 0) destination[0] = 0;
  if (error == 1 || stream == nullptr) return 0;
  return WithNameTable(stream, fontOffset, [&](const nameTABLE* name) {
    for (int32_t platform : {3, 1})
      for (uint16_t language : kLanguages) {
        std::string text;
        if (FindName(name, platform, language, 0, &text) && !text.empty()) {
          CopyCut(destination, capacity, text);
          return 1;
        }
      }
    return 0;
  });
}

// Works in place, because the output never grows: bytes up to 32 and from 0x80 on are dropped.
// strict also drops 127 and the listed punctuation, so "My Font (v2)" becomes "MyFontv2".
void FilterText(char* text, int32_t strict) {
  if (text == nullptr) return;
  char* out = text;
  for (const char* in = text; *in; ++in) {
    const uint8_t c = uint8_t(*in);
    if (c <= 32 || c >= 0x80) continue;
    if (strict && (c == 127 || std::strchr("\"'[](){}_<>/%\\", c) != nullptr)) continue;
    *out++ = char(c);
  }
  *out = 0;
}

// Swaps the bytes of each unit, so 0x0041 becomes 0x4100. After the first 0, the rest of the count
// units are written as 0 and the source is not read further.
void WideToBigEndian(char16_t* destination, const char16_t* source, int32_t count) {
  bool ended = false;
  for (int32_t i = 0; i < count; ++i) {
    const char16_t c = ended ? 0 : source[i];
    if (c == 0) ended = true;
    destination[i] = char16_t((c >> 8) | (c << 8));
  }
}

void BigEndianToWide(char16_t* destination, const char16_t* source, int32_t count) {
  // Swapping bytes undoes itself, so the same routine converts both ways.
  WideToBigEndian(destination, source, count);
}
