// Layout and custom tables of a generated font: the feature code and
// kerning compiled into GSUB, GPOS and GDEF by the installed feature
// compiler, then the font's stored tables copied as they are, a stored
// layout table only when nothing was compiled for it and the glyph order
// was kept.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "formats/opentype/otf_font.h"
#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_feature_compiler.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/layout/kern_feature.h"
#include "model/layout/layout_keywords.h"
#include "model/layout/ot_data.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"

namespace {

constexpr uint32_t kNoCompiler = 64052;
constexpr uint32_t kCompilerAborted = 64056;

TT_FEATURE_COMPILER* installedCompiler = nullptr;

bool HasFirstMasterKerning(const FONT& font) {
  for (int32_t g = 0; g < font.GlyphCount(); ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (!glyph) continue;
    for (int32_t k = 0; k < glyph->kernPairs.count; ++k)
      if (glyph->GetKerningValue(k, 0, nullptr) != 0) return true;
  }
  return false;
}

// Replaces the font's stored table of the tag (or appends one) by the bytes.
void SetStoredTable(FONT& font, const char* tag, const std::string& bytes) {
  const int32_t at = font.FindTrueTypeTable(tag);
  TT_CUSTOM_TABLE* table = at >= 0 ? font.truetypetables.data[at] : nullptr;
  if (table == nullptr) {
    auto made = std::make_unique<TT_CUSTOM_TABLE>();
    made->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
                uint32_t(uint8_t(tag[3])) << 24;
    table = made.release();
    font.truetypetables.Append(&table, 1);
  }
  const int32_t extra = table->extra;
  table->SetData(bytes.data(), int32_t(bytes.size()));
  table->extra = extra;
}

}  // namespace

std::string CompiledLayoutVolt(FONT& font, const std::vector<uint8_t>& gsub, const std::vector<uint8_t>& gpos,
                               const int32_t* order, int32_t glyphCount) {
  OT_DATA data;
  // Export ids back to the font's glyphs, read from copies: the reader
  // never writes into the compiled bytes.
  data.keep_bytes = true;
  for (int32_t i = 0; order != nullptr && i < glyphCount && i <= 0xFFFF; i++)
    if (order[i] >= 0 && order[i] <= 0xFFFF) data.AddGlyphMapping(uint16_t(i), uint16_t(order[i]));
  const std::vector<uint8_t> gposCopy = gpos, gsubCopy = gsub;
  if (!gposCopy.empty() &&
      data.ReadTable(1, gposCopy.data(), uint32_t(gposCopy.size()), &font, 0x47504F53) != 0)
    return std::string();
  if (!gsubCopy.empty() &&
      data.ReadTable(2, gsubCopy.data(), uint32_t(gsubCopy.size()), &font, 0x47535542) != 0)
    return std::string();
  std::string text;
  text.reserve(4096);
  data.WriteVOLT(text, &font, &GetLayoutTagName);
  return text;
}

void SetTrueTypeFeatureCompiler(TT_FEATURE_COMPILER* compiler) { installedCompiler = compiler; }

TT_FEATURE_COMPILER* TrueTypeFeatureCompiler() { return installedCompiler; }

void AddLayoutAndCustomTables(TTF& ttf, const TT_EXPORT_STATE& state) {
  if (!state.font) return;
  FONT& font = *state.font;
  const OPTIONS& options = state.Options();
  const bool exportOT = options.TTEExportOT != 0;
  const bool writeGDEF = options.OTWriteGDEF != 0;
  bool gsubMade = !exportOT;
  bool gposMade = !exportOT;
  bool gdefMade = !(exportOT && writeGDEF);
  const bool dropStored = (state.flags & kTtStepKeepOrder) == 0;
  const int32_t writeKernFeature = state.params ? state.params->TTEWriteKernFeature : options.TTEWriteKernFeature;
  const int32_t exportVolt = state.params ? state.params->TTEExportVOLT : options.TTEExportVOLT;
  OT_DATA* layout = font.layout;
  const bool kerningWanted = writeKernFeature && HasFirstMasterKerning(font);
  const bool featuresWanted = layout && (state.flags & kTtStepCompileFeatures) &&
                              (layout->feature_texts.count > 0 || (layout->prefix_text && *layout->prefix_text));

  if (!state.Preview() && (kerningWanted || featuresWanted)) {
    TT_FEATURE_COMPILER* compiler = TrueTypeFeatureCompiler();
    if (layout && exportOT && writeGDEF && compiler) {
      const std::vector<uint8_t> gdef = compiler->BuildGDEF(font, state.order, state.glyphCount);
      if (!gdef.empty()) {
        ttf.AddRawTable("GDEF", gdef.data(), static_cast<int32_t>(gdef.size()));
        gdefMade = true;
      }
    }
    const bool moreThanMort =
        featuresWanted && (layout->FindFeatureInfo("MORT") < 0 || layout->feature_texts.count > 1 ||
                           (layout->prefix_text && *layout->prefix_text));
    if (exportOT && (kerningWanted || moreThanMort)) {
      // The kern feature made from the font's kerning joins the feature
      // code when the code has none of its own.
      const bool kernFeature = kerningWanted && (!featuresWanted || layout->FindFeatureInfo("kern") < 0);
      if (!compiler) {
        state.Report(0, std::string(GetStringText(kNoCompiler)));
      } else {
        // The feature text goes to the compiler in memory: no temporary
        // file is needed.
        std::string text;
        if (options.OTAddClasses) font.WriteFeatureClasses(text);
        if (moreThanMort) layout->WriteFeaturesWithTag(text, "MORT");
        if (kernFeature) WriteKernFeature(&font, text);
        try {
          TT_FEATURE_COMPILER::OUTPUT out;
          if (compiler->Compile(font, text, options.OTOldContextRule, state.order, state.glyphCount, state.report,
                                out)) {
            if (auto* os2 = dynamic_cast<OS2TABLE*>(ttf.GetTable(TT_KIND_OS2)))
              os2->usMaxContext = static_cast<uint16_t>(std::clamp(out.maxContext, 0, 0xFFFF));
            if (!out.gsub.empty()) {
              ttf.AddRawTable("GSUB", out.gsub.data(), static_cast<int32_t>(out.gsub.size()));
              gsubMade = true;
            }
            if (!out.gpos.empty()) {
              ttf.AddRawTable("GPOS", out.gpos.data(), static_cast<int32_t>(out.gpos.size()));
              if (out.gsub.empty()) {
                uint32_t length = 0;
                const std::unique_ptr<uint8_t[]> empty = MakeEmptyGSUB(length);
                ttf.AddRawTable("GSUB", empty.get(), static_cast<int32_t>(length));
              }
              gsubMade = gposMade = true;
            }
            // The VOLT text of what was compiled becomes the font's "TSIV",
            // which the copy below writes.
            if (exportVolt && (!out.gsub.empty() || !out.gpos.empty())) {
              const std::string volt = CompiledLayoutVolt(font, out.gsub, out.gpos, state.order, state.glyphCount);
              if (!volt.empty()) SetStoredTable(font, "TSIV", volt);
            }
          }
        } catch (int) {
          if (state.progress) state.progress(12, -10);
          state.Report(2, std::string(GetStringText(kCompilerAborted)));
        } catch (...) {
          state.Report(2, std::string(GetStringText(kCompilerAborted)));
        }
      }
    }
  }

  CopyCustomTables(ttf, font, !dropStored && !gsubMade, !dropStored && !gposMade, !dropStored && !gdefMade);
}

void CopyCustomTables(TTF& ttf, const FONT& font, bool gsub, bool gpos, bool gdef) {
  for (int32_t i = 0; i < font.truetypetables.count; ++i) {
    const TT_CUSTOM_TABLE* custom = font.truetypetables.data[i];
    if (!custom) continue;
    char tag[4];
    for (int32_t k = 0; k < 4; ++k) tag[k] = static_cast<char>((custom->tag >> (8 * k)) & 0xFF);
    if (std::memcmp(tag, "GSUB", 4) == 0 && !gsub) continue;
    if (std::memcmp(tag, "GDEF", 4) == 0 && !gdef) continue;
    if (std::memcmp(tag, "GPOS", 4) == 0 && !gpos) continue;
    ttf.RemoveTableByTag(tag);
    // A stored table, GPOS included, is copied byte for byte: with the
    // order kept its glyph ids still hold.
    ttf.AddRawTable(tag, custom->data, custom->data ? custom->size : 0);
  }
}
