// The TrueType generation driver: the exporter object, the order of the
// steps, the glyph step, progress, cancellation and failures, and the
// output messages.
#include "formats/truetype/tt_exporter.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tt_font_program.h"
#include "model/hinting/tth_interpreter.h"
#include "model/outline/contour_orientation.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"

namespace {

// A memory stream starts with room for a small font.
constexpr int32_t kInitialBuffer = 1 << 20;

// Deepest nesting of components followed when a glyph is decomposed.
constexpr int32_t kMaxDecomposeDepth = 16;

// The components of a composite with the components of its components
// (their transforms composed) appended in order, so that decomposing the
// list draws every nested outline.
void FlattenComponents(const SEACDATA& component, const GLYPH_LIST* glyphs, int32_t depth,
                       std::vector<SEACDATA>& out) {
  if (glyphs == nullptr || component.glyphIndex < 0 || component.glyphIndex >= glyphs->count) return;
  const GLYPH* referenced = glyphs->data[component.glyphIndex];
  if (referenced == nullptr) return;
  out.push_back(component);
  if (referenced->components == nullptr || depth >= kMaxDecomposeDepth) return;
  for (int32_t k = 0; k < referenced->components->count; k++) {
    const SEACDATA& inner = referenced->components->data[k];
    SEACDATA composed = inner;
    for (int32_t m = 0; m < SEACDATA::kMasters; m++) {
      composed.scale[m].x = component.scale[m].x * inner.scale[m].x;
      composed.scale[m].y = component.scale[m].y * inner.scale[m].y;
      composed.shift[m].x =
          int16_t(component.shift[m].x + std::lround(component.scale[m].x * inner.shift[m].x));
      composed.shift[m].y =
          int16_t(component.shift[m].y + std::lround(component.scale[m].y * inner.shift[m].y));
    }
    FlattenComponents(composed, glyphs, depth + 1, out);
  }
}

}  // namespace

TT_EXPORTER::TT_EXPORTER(TTF_FILE* file) : stream(file) {
  if (stream == nullptr || stream->GetError() < 0) status = TTE_STATUS_STREAM;
}

TT_EXPORTER::TT_EXPORTER(const char* path) {
  // The font is made in memory and replaces the target only when all of
  // it was made: a cancel or failure leaves the file as it was.
  ownedStream = std::make_unique<TTF_FILE_RAM>(kInitialBuffer);
  stream = ownedStream.get();
  ownsStream = 1;
  targetPath = path != nullptr ? path : "";
  if (targetPath.empty() || stream->GetError() < 0) status = TTE_STATUS_STREAM;
}

TT_EXPORTER::~TT_EXPORTER() = default;

const OPTIONS& TT_EXPORTER::Options() const { return options != nullptr ? *options : GlobalOptions(); }

void TT_EXPORTER::Report(int32_t level, const char* text) {
  if (text == nullptr) return;
  static const char* const kPrefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  std::string line = level >= 0 && level <= 3 ? kPrefixes[level] : "";
  line += text;
  messages.push_back(std::move(line));
  ReportCompilerMessage(this, level, text);
}

void TT_EXPORTER::ReportCompilerMessage(void*, int32_t level, const char* text) {
  if (text == nullptr) return;
  static const char* const kPrefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  std::string line = level >= 0 && level <= 3 ? kPrefixes[level] : "";
  line += text;
  line += '\n';
  SendMessage(GetMainWindow(), QVOUTPUT_WRITE, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void* TT_EXPORTER::CompilerMemoryCallback(void*, void* block, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

int32_t TT_EXPORTER::GenerateTrueType(FONT* source, const TT_EXPORT_PROGRESS& report, int32_t flagWord,
                                      const int32_t* slots, const int32_t* list) {
  if (status != TTE_STATUS_OK) return status;
  if (source == nullptr || source->glyphs == nullptr) {
    status = TTE_STATUS_CANCELLED;
    if (stream != nullptr) stream->Close();
    return status;
  }
  // 1. Flags and an empty container.
  font = source;
  progress = report;
  flags = flagWord;
  codePageSlots = (flagWord & TTE_CODEPAGE_FONT) != 0 ? slots : nullptr;
  glyphList = list;
  auto container = std::make_unique<TTF>();
  ttf = container.get();

  // 2. The export parameters: the font's own when it asks for them.
  if (font->hinting_params != nullptr && (font->export_flags & 1) != 0)
    parameters = *font->hinting_params;
  else
    parameters.FromOptions(Options());

  // 3. The default tables; head's units per em from the font's record.
  if (auto* hhea = dynamic_cast<hheaTABLE*>(ttf->GetTable(TT_KIND_hhea))) hhea->Reset();
  auto* head = dynamic_cast<headTABLE*>(ttf->GetHead());
  if (head != nullptr)
    head->unitsPerEm = font->ttinfo.head_units_per_em != 0 ? font->ttinfo.head_units_per_em : font->info.upm;

  // 4. - 5. The preview .notdef, code page, slots, leading glyphs, order.
  MakePreviewNotdef();
  ChooseCodePage();
  BuildSlotMap();
  BuildGlyphOrder();

  // 6. Progress range: the glyphs, and the autohinting pass when stems
  // are made with it.
  progressExtra = 0;
  if (progress) {
    if (font->ttinfo.hstem_data.count == 0 && font->ttinfo.vstem_data.count == 0 && parameters.TTEAutohint != 0)
      progressExtra = font->GlyphCount();
    int32_t range[2] = {0, glyphCount + progressExtra};
    progress(TTE_PROGRESS_RANGE, reinterpret_cast<intptr_t>(range));
  }

  // 7. Hinting modes, output em, zones, stems and the font programs.
  DecideHinting();
  PrepareZonesAndStems();
  BuildFontPrograms();

  // 8. Device metrics; the glyph table sized to the glyphs.
  MakeDeviceMetricsTables();
  auto* glyf = dynamic_cast<glyfTABLE*>(ttf->GetTable(TT_KIND_glyf));
  if (glyf != nullptr) glyf->SetGlyphCount(glyphCount);
  glyphStatus.assign(size_t(glyphCount), TTE_GLYPH_PLAIN);

  // 9. The glyphs.
  for (int32_t i = 0; i < glyphCount && status == TTE_STATUS_OK; i++) GlyphStep(i);

  // 10. The preview font's spacer.
  if (IsPreview()) AppendSpacer();

  // 11. Boxes, side bearings, composite device widths, bitmaps.
  if (status == TTE_STATUS_OK) {
    for (int32_t i = 0; i < glyphCount; i++) {
      TTGLYPH* record = ttf->GetGlyph(i);
      if (record == nullptr) continue;
      record->CalcBounds();
      record->leftSideBearing = record->xMin;
      if ((flags & TTE_BITMAPS) != 0 && !IsPreview()) AddGlyphBitmaps(SourceGlyph(i), i);
    }
    if ((flags & TTE_COPY_HDMX) != 0) CopyCompositeDeviceWidths();
  }

  // 12. Largest device widths; the vendor.
  SetLargestDeviceWidths();
  SetVendorId(font);

  // 13. The font-wide tables, then the file.
  if (status == TTE_STATUS_OK) {
    if (auto* maxp = dynamic_cast<maxpTABLE*>(ttf->GetTable(TT_KIND_maxp))) {
      maxp->UpdateFromGlyphs();
      maxp->numGlyphs = uint16_t(ttf->GetGlyphCount());
    }
    if (auto* hhea = dynamic_cast<hheaTABLE*>(ttf->GetTable(TT_KIND_hhea))) hhea->UpdateFromGlyphs();
    BuildNames(font);
    if ((flags & TTE_KERN_TABLE) != 0 && !IsPreview()) BuildKern(font, ttf);
    FillHeaderValues(font);
    FinishDeviceMetrics();
    BuildCharacterMap();
    FinishOS2(font);
    BuildVerticalMetrics(font);
    if ((font->ttinfo.head_flags & (1u << 17)) != 0 && (flags & TTE_EXTERNAL_CACHE) == 0) BuildVDMX(font);
    AddLayoutAndCustomTables(font);
    if (head != nullptr) head->UpdateFromGlyphs();
    WriteContainer();
  }

  // 14. Close the stream; free the working data.
  if (stream != nullptr) stream->Close();
  interpreter.reset();
  builder.reset();
  hintingInfo.reset();
  previewNotdef.reset();
  slotMap.clear();
  slotMap.shrink_to_fit();
  walkBuffer.clear();
  walkBuffer.shrink_to_fit();
  ttf = nullptr;
  container.reset();
  return status;
}

void TT_EXPORTER::GlyphStep(int32_t i) {
  GLYPH* source = SourceGlyph(i);
  TTGLYPH* record = ttf->GetGlyph(i);
  if (source != nullptr && record != nullptr) {
    // A copy of the glyph's own outline (a glyph showing its mask keeps
    // its outline there), which the steps below may change freely.
    auto copy = std::make_unique<GLYPH>(source);
    if (copy->maskEditing) copy->SwapWithMask(0);

    // Components with an outline of their own, of glyphs not exported, or
    // scaled past what 2.14 holds are drawn into the outline.
    if (copy->components != nullptr && copy->components->count > 0) {
      bool decompose = copy->nodeCount > 0;
      for (int32_t k = 0; k < copy->components->count && !decompose; k++) {
        const SEACDATA& c = copy->components->data[k];
        if (c.glyphIndex < 0 || size_t(c.glyphIndex) >= reverse.size() || reverse[size_t(c.glyphIndex)] < 0 ||
            !TteFits214(c.scale[0].x) || !TteFits214(c.scale[0].y))
          decompose = true;
      }
      if (decompose) {
        std::vector<SEACDATA> flat;
        for (int32_t k = 0; k < copy->components->count; k++)
          FlattenComponents(copy->components->data[k], font->glyphs, 0, flat);
        copy->components->RemoveAll();
        if (!flat.empty()) copy->components->Append(flat.data(), int32_t(flat.size()));
        copy->Decompose(font->glyphs, 7);
        copy->components.reset();
      }
    }

    // Slant about the origin: x + y tan(a).
    if ((flags & TTE_SLANT) != 0 && font->info.slant_angle != 0) {
      const double t = std::tan(font->info.slant_angle * M_PI / 180.0);
      const int32_t m = copy->masterCount;
      NODE* node = copy->nodeCount > 0 ? copy->GetNode(0) : nullptr;
      for (int32_t n = 0; node != nullptr && n < copy->nodeCount; n++, node = node->Next(m))
        for (int32_t j = 0; j < node->PointCount(); j++)
          for (int32_t k = 0; k < m; k++) {
            SHORTPOINT& p = node->Point(m, j, k);
            p.x = int16_t(std::trunc(p.x + p.y * t));
          }
      if (copy->components != nullptr)
        for (int32_t k = 0; k < copy->components->count; k++)
          for (SHORTPOINT& shift : copy->components->data[k].shift)
            shift.x = int16_t(std::trunc(shift.x + shift.y * t));
    }

    if (!(hint && keep)) copy->ttData.reset();
    const bool storedInstructions = copy->ttData != nullptr && copy->ttData->instructionCount >= 1;
    if (!storedInstructions && copy->HasCurveNodes()) copy->ConvertToSplines();
    if (copy->nodeCount >= 1 && !copy->Present(0x1000) && !storedInstructions &&
        !copy->IsTopmostContourClockwise(0))
      CorrectContourDirections(copy.get(), 1);

    record->index = uint16_t(i);
    if ((flags & TTE_SKIP_MARKED) != 0 && copy->HasMarkedContour()) copy->FreeCaches();
    ConvertGlyph(copy.get(), font, record);
    HintGlyph(i, copy.get(), source);
  } else if (record != nullptr) {
    record->index = uint16_t(i);
    storedUsed = false;
    HintGlyph(i, nullptr, nullptr);
  }
  if (i % 5 == 0 && progress && progress(TTE_PROGRESS_POSITION, i + progressExtra) != 0)
    status = TTE_STATUS_CANCELLED;
}

void TT_EXPORTER::WriteContainer() {
  bool tooLarge = false;
  try {
    if (ttf->Write(stream) != TT_ERR_NONE || stream->GetError() < 0) status = TTE_STATUS_CANCELLED;
  } catch (...) {
    // The name table's strings pass the 16-bit offsets (the one table
    // writer that throws).
    tooLarge = true;
    status = TTE_STATUS_CANCELLED;
  }
  if (tooLarge) {
    Report(3, FormatString(kTteStringNameTooLarge, {fullName}).c_str());
    return;
  }
  if (status != TTE_STATUS_OK || targetPath.empty()) return;
  auto* memory = dynamic_cast<TTF_FILE_RAM*>(stream);
  if (memory == nullptr) return;
  saveResult = SaveFileSafely(
      targetPath.c_str(),
      std::string_view(reinterpret_cast<const char*>(memory->GetData()), size_t(memory->Length())));
  if (saveResult < 0) {
    status = TTE_STATUS_CANCELLED;
    Report(2, FormatString(kTteStringNotWritten, {targetPath}).c_str());
  }
}
