// The name records of a generated font: a Macintosh set built from the
// font's naming fields, its Windows copy, and the font's own records.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_name.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "platform/core/text.h"

// A font counts as a symbol font only when it exists and its ms_charset is 2. The Windows name
// records then get encoding 0 instead of 1 (outside the preview).
bool TT_EXPORT_STATE::Symbol() const { return font && font->info.ms_charset == 2; }

int32_t TT_EXPORT_STATE::FontGlyph(int32_t exportIndex) const {
  // This checks against glyphCount before reading order, so order must hold at least glyphCount
  // entries. With no order, export index 5 maps to font glyph 5.
  if (exportIndex < 0 || exportIndex >= glyphCount) return -1;
  return order ? order[exportIndex] : exportIndex;
}

int32_t TT_EXPORT_STATE::ExportIndex(int32_t fontGlyph) const {
  if (fontGlyph < 0) return -1;
  // With no reverse table, the identity holds only below glyphCount. With one, the bound is
  // reverseCount, and the stored entry may itself be -1 for a glyph that is not exported.
  if (!reverse) return fontGlyph < glyphCount ? fontGlyph : -1;
  return fontGlyph < reverseCount ? reverse[fontGlyph] : -1;
}

// This falls back to the global options when the state carries none, so callers always get a
// reference.
const OPTIONS& TT_EXPORT_STATE::Options() const { return options ? *options : GlobalOptions(); }

const GLYPH* TT_EXPORT_STATE::ExportGlyph(int32_t exportIndex) const {
  // An out-of-range index becomes -1 through FontGlyph and is passed to GetGlyph as it is.
  return font ? font->GetGlyph(FontGlyph(exportIndex)) : nullptr;
}

// An existing table is kept only when fits accepts it; otherwise it is removed and a fresh one is
// made and reset before the check. When even the fresh table fails, null comes back and the
// container holds no table of the kind.
TTF_TABLE* EnsureExportTableOf(TTF& ttf, int32_t kind, bool (*fits)(const TTF_TABLE*)) {
  TTF_TABLE* table = ttf.GetTable(kind);
  if (table && fits(table)) return table;
  if (table) ttf.RemoveTable(kind);
  auto made = CreateTable(kind, &ttf, 0, 0, 0);
  made->Reset();
  if (!fits(made.get())) return nullptr;
  ttf.SetTable(kind, std::move(made));
  // The table is looked up again because made was moved into the container.
  return ttf.GetTable(kind);
}

int32_t ScaleHalfUp(double value, double factor) {
  // Example: 1.3 with factor 2 gives ceil(2.1) = 3. The clamp keeps huge products inside int32
  // before the conversion.
  const double v = std::ceil(value * factor - 0.5);
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

namespace {

// A text counts as set only when it is non-null and non-empty.
bool Set(const char* text) { return text && *text; }

std::string Cut(std::string text) {
  // This truncates by bytes, so a 5000-byte text keeps its first 4095.
  if (text.size() > kTtNameTextMost) text.resize(kTtNameTextMost);
  return text;
}

// The bytes a PostScript name may hold.
void AppendPostScriptBytes(std::string& out, const char* text) {
  static const char kLeftOut[] = "_{}[]()`'\"?/\\";
  for (const char* p = text; p && *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Only bytes 33 to 127 that are not in kLeftOut survive. Spaces, control bytes and bytes of
    // 128 and above are dropped, so "My Font" gives "MyFont".
    if (c > 32 && c < 128 && !std::strchr(kLeftOut, c)) out.push_back(static_cast<char>(c));
  }
}

}  // namespace

std::string ExportFamilyName(const FONT_INFO& info) {
  if (Set(info.family_name)) return Cut(info.family_name);
  if (Set(info.pref_family_name)) return Cut(info.pref_family_name);
  return "Untitled";
}

std::string ExportStyleName(const FONT_INFO& info) {
  if (Set(info.style_name)) return Cut(info.style_name);
  if (Set(info.pref_style_name)) return Cut(info.pref_style_name);
  return "Regular";
}

std::string ExportFullName(const FONT_INFO& info, bool preview) {
  if (!preview && Set(info.full_name)) return Cut(info.full_name);
  // The preferred family and style win over the plain ones. A preferred family "Sans" with
  // style_name "Bold" and no preferred style gives "Sans Bold". The preview always rebuilds the
  // name and ignores full_name.
  const std::string family = Set(info.pref_family_name) ? Cut(info.pref_family_name) : ExportFamilyName(info);
  const std::string style = Set(info.pref_style_name) ? Cut(info.pref_style_name) : ExportStyleName(info);
  return Cut(family + " " + style);
}

std::string MakePostScriptName(const FONT_INFO& info) {
  std::string out;
  // If every byte of font_name is filtered out, the result is empty and BuildNameRecords writes no
  // record 6.
  if (Set(info.font_name)) {
    AppendPostScriptBytes(out, info.font_name);
  } else {
    AppendPostScriptBytes(out, ExportFamilyName(info).c_str());
    const std::string style = ExportStyleName(info);
    // The comparison ignores case: family "Open Sans" with style "Bold Italic" gives
    // "OpenSans-BoldItalic", and style "regular" adds no suffix.
    if (strcasecmp(style.c_str(), "Regular") != 0) {
      out.push_back('-');
      AppendPostScriptBytes(out, style.c_str());
    }
  }
  return Cut(out);
}

std::string BuildUniqueID(const FONT_INFO& info) {
  if (Set(info.tt_u_id)) return Cut(info.tt_u_id);
  std::string out;
  // Spaces and control bytes are removed from source, so "My Foundry" with full name "Sans Bold"
  // and year 0 gives "MyFoundry: Sans Bold: ".
  for (const char* p = info.source; p && *p; ++p)
    if (static_cast<unsigned char>(*p) > 32) out.push_back(*p);
  // strnlen bounds the read by the array, so a vendor that fills all of its bytes needs no
  // terminator.
  if (out.empty()) out.append(info.vendor, strnlen(info.vendor, sizeof(info.vendor)));
  out += ": ";
  if (Set(info.full_name)) {
    out += info.full_name;
    out += ": ";
  } else if (Set(info.font_name)) {
    out += info.font_name;
    out += ": ";
  }
  if (info.year != 0) out += std::to_string(info.year);
  return Cut(out);
}

std::string ExportVersionText(const FONT_INFO& info) {
  if (Set(info.tt_version)) return Cut(info.tt_version);
  if (Set(info.version)) return Cut(std::string("Version ") + info.version);
  return {};
}

void BuildNameRecords(TTF& ttf, const TT_EXPORT_STATE& state) {
  if (!state.font) return;
  auto* names = EnsureExportTable<nameTABLE>(ttf, TT_KIND_name);
  if (!names) return;
  names->state = TT_STATE_CHANGED;
  const FONT& font = *state.font;
  const FONT_INFO& info = font.info;
  const bool preview = state.Preview();
  const int32_t fontNames =
      state.params ? state.params->TTEFontNames : state.Options().TTEFontNames;
  const std::string family = ExportFamilyName(info);
  const std::string style = ExportStyleName(info);
  // When the plain family and style equal the preferred ones, records 16 and 17 would repeat 1 and
  // 2, so they are left out. The Mac swap below is also skipped.
  const bool same = Set(info.pref_family_name) && family == info.pref_family_name && Set(info.pref_style_name) &&
                    style == info.pref_style_name;
  // The model's texts are Windows-1252: the record gets them as UTF-16, so
  // that the Macintosh record is stored as Mac Roman and the Windows one as
  // UTF-16 of the same characters.
  auto add = [&](int16_t platform, uint16_t encoding, uint16_t language, uint16_t id, const std::string& text) {
    const std::u16string wide = Cp1252ToUtf16(text);
    names->AddRecord(TTNameRecord(platform, encoding, language, id, wide.c_str()));
  };
  auto mac = [&](uint16_t id, const char* text, bool inPreview) {
    // In the preview, only texts flagged inPreview are written. An empty text is never written.
    if ((preview && !inPreview) || !Set(text)) return;
    add(1, 0, 0, id, Cut(text));
  };
  if (preview || fontNames != 2) {
    mac(0, info.copyright, false);
    mac(1, family.c_str(), true);
    mac(2, style.c_str(), true);
    mac(4, ExportFullName(info, preview).c_str(), true);
    mac(5, ExportVersionText(info).c_str(), true);
    mac(6, MakePostScriptName(info).c_str(), true);
    mac(3, BuildUniqueID(info).c_str(), true);
    mac(7, info.trademark, false);
    mac(8, info.source, false);
    mac(9, info.designer, false);
    mac(10, info.notice, false);
    mac(11, info.vendor_url, false);
    mac(12, info.designer_url, false);
    mac(13, info.license, false);
    mac(14, info.license_url, false);
    if (!same) {
      mac(16, info.pref_family_name, false);
      mac(17, info.pref_style_name, false);
    }
    mac(18, info.mac_compatible, false);
    mac(19, info.sample_text, false);

    // The cmap builder makes the same choice: symbol fonts outside the preview get encoding 0.
    const uint16_t windowsEncoding = state.Symbol() && !preview ? 0 : 1;
    std::vector<std::pair<uint16_t, std::u16string>> copies;
    // Copies are gathered first so that the loop does not walk the records it adds. Every
    // Macintosh Roman record except 18 gets a Windows twin, including any the table already held.
    for (int32_t i = 0; i < names->GetChildCount(); ++i) {
      const TTNameRecord* r = names->GetRecord(i);
      if (r->platformID != 1 || r->encodingID != 0 || r->nameID == 18) continue;
      // A record without wide text is copied as an empty text.
      copies.emplace_back(r->nameID, r->GetWideText() ? r->GetWideText() : u"");
    }
    for (const auto& [id, text] : copies)
      names->AddRecord(TTNameRecord(3, windowsEncoding, 1033, id, text.c_str()));

    // This runs after the copy loop, so the Windows records 1 and 2 keep the plain family and
    // style while the Macintosh set also gets the preferred ones.
    if (state.Options().TTESmartMacNames && !same && !preview) {
      if (Set(info.pref_family_name)) add(1, 0, 0, 1, Cut(info.pref_family_name));
      if (Set(info.pref_style_name)) add(1, 0, 0, 2, Cut(info.pref_style_name));
    }
  }
  if (!preview && fontNames != 1) {
    for (int32_t i = 0; i < font.ttinfo.fontnames.count; ++i) {
      const NAME_RECORD* own = font.ttinfo.fontnames.data[i];
      // The font's stored records follow the generated ones as they are. Null entries and entries
      // without text are skipped.
      if (!own || !own->name) continue;
      names->AddRecord(TTNameRecord(static_cast<int16_t>(own->pid), own->eid, own->lid, own->nid, own->name));
    }
  }
}
