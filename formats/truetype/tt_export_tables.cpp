// The table steps of TrueType generation: name records, header, metric and
// OS/2 values, embedded bitmaps, vertical metrics, VDMX, the cmap builder
// for custom records, the kern table, layout and custom tables, and the
// companion tables of CFF-outline fonts. The steps themselves are the
// functions of tt_export_steps.h; these hand them the exporter's state.
#include <algorithm>

#include "formats/truetype/tt_export_steps.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_name.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"

namespace {

TT_EXPORT_STATE StateOf(TT_EXPORTER& exporter, FONT* font) {
  TT_EXPORT_STATE state;
  state.font = font;
  state.flags = static_cast<uint32_t>(exporter.flags);
  state.scale = exporter.scale;
  state.glyphCount = exporter.glyphCount;
  state.order = exporter.order.empty() ? nullptr : exporter.order.data();
  state.reverse = exporter.reverse.empty() ? nullptr : exporter.reverse.data();
  state.reverseCount = static_cast<int32_t>(exporter.reverse.size());
  state.params = &exporter.parameters;
  state.glyphStatus = exporter.glyphStatus.size() >= static_cast<size_t>(std::max(0, exporter.glyphCount))
                          ? exporter.glyphStatus.data()
                          : nullptr;
  state.keepInstructions = exporter.keep;
  state.options = &exporter.Options();
  state.codePage = exporter.codePage;
  state.report = [&exporter](int32_t level, const std::string& text) { exporter.Report(level, text.c_str()); };
  state.progress = exporter.progress;
  return state;
}

}  // namespace

void TT_EXPORTER::BuildNames(FONT* source) {
  if (!source || !ttf) return;
  BuildNameRecords(*ttf, StateOf(*this, source));
  // The full name as the records say it, for the name-table message.
  const auto* names = dynamic_cast<const nameTABLE*>(ttf->GetTable(TT_KIND_name));
  const char* text = names ? names->FindTextById(4, 3) : nullptr;
  if (!text && names) text = names->FindTextById(4, 1);
  fullName = text ? text : ExportFullName(source->info, IsPreview());
}

void TT_EXPORTER::FillHeaderValues(FONT* source) {
  if (source && ttf) ::FillHeaderValues(*ttf, StateOf(*this, source));
}

void TT_EXPORTER::SetVendorId(FONT* source) {
  if (source && ttf) ::SetVendorId(*ttf, source->info);
}

void TT_EXPORTER::AddGlyphBitmaps(GLYPH* source, int32_t exportIndex) {
  if (source && ttf) AddExportBitmaps(*ttf, *source, exportIndex);
}

void TT_EXPORTER::FinishOS2(FONT* source) {
  if (source && ttf) ::FinishOS2(*ttf, StateOf(*this, source));
}

void TT_EXPORTER::BuildVerticalMetrics(FONT* source) {
  if (source && ttf) ::BuildVerticalMetrics(*ttf, StateOf(*this, source));
}

void TT_EXPORTER::BuildVDMX(FONT* source) {
  if (source && ttf) ::BuildVDMX(*ttf, StateOf(*this, source));
}

void TT_EXPORTER::BuildCmap(FONT* source, TTF* sfnt) {
  if (source && sfnt) BuildCustomCmap(*sfnt, StateOf(*this, source));
}

void TT_EXPORTER::BuildKern(FONT* source, TTF* sfnt) {
  if (source && sfnt) BuildKernTable(*sfnt, StateOf(*this, source));
}

void TT_EXPORTER::AddLayoutAndCustomTables(FONT* source) {
  if (source && ttf) ::AddLayoutAndCustomTables(*ttf, StateOf(*this, source));
}

void TT_EXPORTER::BuildCFFCompanionTables(TTF* sfnt, FONT* source, const TT_EXPORT_PROGRESS& callback,
                                          int32_t generationFlags, const int32_t* slots, const int32_t* list) {
  if (!sfnt || !source) return;
  // 1 to 3: flags, parameters and the default tables of the given
  // container.
  flags = generationFlags;
  font = source;
  ttf = sfnt;
  progress = callback;
  codePageSlots = slots;
  glyphList = list;
  if (source->hinting_params && (source->export_flags & 1))
    parameters = *source->hinting_params;
  else
    parameters.FromOptions(Options());
  for (int32_t kind : {TT_KIND_head, TT_KIND_OS2, TT_KIND_post, TT_KIND_maxp, TT_KIND_hhea, TT_KIND_cmap})
    if (!sfnt->GetTable(kind)) {
      auto made = CreateTable(kind, sfnt, 0, 0, 0);
      made->Reset();
      sfnt->SetTable(kind, std::move(made));
    }
  if (auto* hhea = sfnt->GetTable(TT_KIND_hhea)) hhea->Reset();
  auto* head = dynamic_cast<headTABLE*>(sfnt->GetTable(TT_KIND_head));

  // 4 to 6: glyph count, order and progress range.
  glyphCount = list ? std::max(0, list[0]) : source->GlyphCount();
  MakePreviewNotdef();
  ChooseCodePage();
  BuildSlotMap();
  BuildGlyphOrder();
  if (progress) {
    const int32_t extra =
        source->ttinfo.hstem_data.count == 0 && source->ttinfo.vstem_data.count == 0 && parameters.TTEAutohint
            ? source->GlyphCount()
            : 0;
    const int32_t range[2] = {0, glyphCount + extra};
    progress(TTE_PROGRESS_RANGE, reinterpret_cast<intptr_t>(range));
  }

  // 7: no hinting; the font's own units per em; zones from the first
  // master and stems generated into a font without them.
  hint = keep = visual = autohint = false;
  unitsPerEm = source->info.upm;
  scale = 1.0;
  if (head) {
    head->unitsPerEm = source->info.upm;
    head->state = TT_STATE_CHANGED;
  }
  PrepareZonesAndStems();

  // 8: the sizes of the imported 'hdmx' when there are any, else the
  // device-metrics sizes (the rule for kept instructions); empty glyph
  // records.
  keep = true;
  MakeDeviceMetricsTables();
  keep = false;
  if (auto* glyf = dynamic_cast<glyfTABLE*>(sfnt->GetTable(TT_KIND_glyf))) glyf->SetGlyphCount(glyphCount);
  glyphStatus.assign(static_cast<size_t>(std::max(0, glyphCount)), TTE_GLYPH_PLAIN);

  // 10: the preview's spacer.
  if (IsPreview()) AppendSpacer();

  // 11 to 13, unless the stream was in error.
  if (status == TTE_STATUS_OK) {
    for (int32_t i = 0; i < glyphCount; ++i)
      if (TTGLYPH* record = sfnt->GetGlyph(i)) {
        record->CalcBounds();
        record->leftSideBearing = record->xMin;
      }
    if (flags & TTE_COPY_HDMX) CopyCompositeDeviceWidths();
    SetLargestDeviceWidths();
    SetVendorId(source);
    if (auto* maxp = dynamic_cast<maxpTABLE*>(sfnt->GetTable(TT_KIND_maxp))) maxp->UpdateFromGlyphs();
    if (auto* hhea = dynamic_cast<hheaTABLE*>(sfnt->GetTable(TT_KIND_hhea))) hhea->UpdateFromGlyphs();
    BuildNames(source);
    FillHeaderValues(source);
    FinishDeviceMetrics();
    BuildCharacterMap();
    FinishOS2(source);
    BuildVerticalMetrics(source);
    CopyCustomTables(*sfnt, *source, false, false, false);
    if (head) head->UpdateFromGlyphs();
    WriteContainer();
  }
  // 14.
  if (stream) stream->Close();
  previewNotdef.reset();
}
