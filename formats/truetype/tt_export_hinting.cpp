// Hinting and device metrics of TrueType generation: where each glyph's
// instructions come from (kept, compiled from its visual program, or built
// from its hints and links after autohinting), the output units per em,
// the font program, pre-program and CVT, the 'maxp' hinting values, the
// per-size device widths ('hdmx'), the linear-scaling thresholds ('LTSH')
// and the instruction-related 'head' flags.
#include <algorithm>
#include <cmath>
#include <string>

#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/hinting/tt_assembler.h"
#include "model/hinting/tt_font_program.h"
#include "model/hinting/tth_interpreter.h"
#include "model/options/options.h"

namespace {

// The same rounding as in glyph conversion: ceil(v * factor - 0.5).
int32_t ScaleHalfUp(double value, double factor) { return int32_t(std::ceil(value * factor - 0.5)); }

// The table of a kind, made and reset when the container has none.
TTF_TABLE* EnsureTable(TTF* ttf, int32_t kind) {
  // The existing table is returned as it is; only a new one is reset.
  if (TTF_TABLE* table = ttf->GetTable(kind)) return table;
  auto made = CreateTable(kind, ttf, 0, 0, 0);
  made->Reset();
  TTF_TABLE* table = made.get();
  // The container takes ownership, and the raw pointer stays valid because the object itself does
  // not move.
  ttf->SetTable(kind, std::move(made));
  return table;
}

// Whether a glyph's stored instructions can be used: it has some, and its
// outline is still the one they were made for.
bool KeepsInstructions(const GLYPH* glyph) {
  // A checksum of 0 counts as not recorded, so such instructions are never kept.
  const GLYPH_TTDATA* data = glyph->ttData.get();
  return data != nullptr && data->instructionCount >= 1 && data->outlineChecksum != 0 &&
         data->outlineChecksum == glyph->TrueTypeOutlineChecksum();
}

}  // namespace

// Turns the export flags into the hint, keep, visual and autohint switches, then narrows each of
// them to whether any glyph needs it, and fixes the output units per em and the scale that glyph
// conversion and hinting multiply by. A preview implies both hinting and visual programs.
void TT_EXPORTER::DecideHinting() {
  hint = (flags & (TTE_PREVIEW | TTE_HINT)) != 0;
  keep = hint && (flags & TTE_KEEP) != 0;
  visual = hint && (flags & (TTE_PREVIEW | TTE_VISUAL)) != 0;
  autohint = hint && (flags & TTE_AUTOHINT) != 0;
  bool anyKept = false, anyVisual = false, anyAutohint = false;
  for (int32_t i = 0; i < glyphCount; i++) {
    const GLYPH* glyph = SourceGlyph(i);
    if (glyph == nullptr) continue;
    // A glyph counts as visual only when Present(0x1000) holds for it.
    const bool commands = visual && glyph->Present(0x1000);
    const bool kept = keep && KeepsInstructions(glyph);
    anyVisual |= commands;
    anyKept |= kept;
    // A glyph with an outline that neither a visual program nor kept instructions cover will need
    // autohinting.
    if (!commands && !kept && glyph->nodeCount >= 2) anyAutohint = true;
  }
  keep &= anyKept;
  autohint &= anyAutohint;
  visual &= anyVisual;
  // For example, with upm 1000 and a stored 2048 while keeping, unitsPerEm is 2048 and scale is
  // 2.048; without keeping, the scale is 1.
  const int32_t upm = font->info.upm != 0 ? font->info.upm : 1000;
  const int32_t stored = font->ttinfo.head_units_per_em != 0 ? font->ttinfo.head_units_per_em : upm;
  unitsPerEm = uint16_t(keep ? stored : upm);
  scale = double(unitsPerEm) / upm;
  if (auto* head = dynamic_cast<headTABLE*>(ttf->GetHead())) head->unitsPerEm = unitsPerEm;
}

void TT_EXPORTER::PrepareZonesAndStems() {
  // Always 30 slots, so the slots past the read count hold ZONE{0, 21}.
  zones.assign(30, ZONE{0, 21});
  ZONE read[30];
  int32_t count = 0;
  font->GetMasterZones(read, count, 0);
  // Zones are measured only when none exist and autohinting will use them, and are then read
  // again.
  if (count == 0 && hint && autohint) {
    font->MeasureZones();
    font->GetMasterZones(read, count, 0);
  }
  zoneCount = std::clamp(count, 0, 30);
  std::copy(read, read + zoneCount, zones.begin());
  // Standard stems are computed only when the font has neither horizontal nor vertical stems.
  if (font->ttinfo.hstem_data.count == 0 && font->ttinfo.vstem_data.count == 0)
    font->ComputeStandardStems(0, 6, 6, parameters.TTEAutohint != 0 ? 1 : 0);
}

// Takes one of three paths: with visual or autohinted glyphs, the builder makes the programs and
// CVT; when only keeping, the stored prep, fpgm and CVT are copied; otherwise nothing is made and
// the existing tables stay as they are. The 'maxp' hinting limits follow the same choice.
void TT_EXPORTER::BuildFontPrograms() {
  TT_INFO& info = font->ttinfo;
  auto* maxp = dynamic_cast<maxpTABLE*>(ttf->GetTable(TT_KIND_maxp));
  std::vector<uint8_t> prep, fpgm;
  std::vector<int16_t> cvt;
  auto setMaxp = [&](int32_t zonesValue, int32_t twilight, int32_t storage, int32_t functions, int32_t instructions,
                     int32_t stack) {
    if (maxp == nullptr) return;
    // Each limit is clamped into 0..65535; nothing is set when the font has no 'maxp' table.
    auto u16 = [](int32_t v) { return uint16_t(std::clamp(v, 0, 0xFFFF)); };
    maxp->maxZones = u16(zonesValue);
    maxp->maxTwilightPoints = u16(twilight);
    maxp->maxStorage = u16(storage);
    maxp->maxFunctionDefs = u16(functions);
    maxp->maxInstructionDefs = u16(instructions);
    maxp->maxStackElements = u16(stack);
  };
  if (hint && (visual || autohint)) {
    // Zones are labelled from the blue values only when there are none yet and autohinting needs
    // them.
    if (autohint && info.top_zones.count == 0 && info.bottom_zones.count == 0 &&
        (font->info.blue_values_num > 0 || font->info.other_blues_num > 0))
      font->LabelZones();
    interpreter = std::make_unique<TTH_INTERPRETER>();
    interpreter->SetFont(font);
    // The stems and zones of the font program in output units; glyph
    // programs run against the font's own (the interpreter keeps them).
    hintingInfo = std::make_unique<TT_INFO>();
    hintingInfo->Assign(info, TTINFO_HINTING);
    // For example, a stem width of 80 at scale 2.048 becomes ceil(163.84 - 0.5) = 164; a negative
    // stem width becomes 0.
    if (scale != 1.0) {
      for (EXARRAY<TT_STEM>* stems : {&hintingInfo->hstem_data, &hintingInfo->vstem_data})
        for (int32_t k = 0; k < stems->count; k++)
          stems->data[k].width = uint16_t(std::max(0, ScaleHalfUp(stems->data[k].width, scale)));
      for (EXARRAY<TT_ZONE>* list : {&hintingInfo->top_zones, &hintingInfo->bottom_zones})
        for (int32_t k = 0; k < list->count; k++) {
          list->data[k].position = int16_t(ScaleHalfUp(list->data[k].position, scale));
          list->data[k].width = int16_t(ScaleHalfUp(list->data[k].width, scale));
        }
    }
    builder = std::make_unique<TT_HINTING_BUILDER>(info.head_lowest_rec_ppem);
    // For example, 2048 units at a zoneppm of 16 give 128; a zoneppm of 0 gives 0 and avoids the
    // division.
    const int32_t zoneLimit = info.zoneppm != 0 ? unitsPerEm / info.zoneppm : 0;
    // The stored programs are merged only when keeping and at least one of them is present.
    const bool merge = keep && (info.prep_length > 0 || info.fpgm_length > 0 || info.cvt_length > 0);
    if (merge)
      builder->Setup(info.prep, info.prep_length, info.fpgm, info.fpgm_length, info.cvt, info.cvt_length, true,
                     info.max_function_defs & 0xFFFF, info.stem_snap_precision, zoneLimit, info.codeppm,
                     info.dropoutppm);
    else
      builder->Setup(nullptr, 0, nullptr, 0, nullptr, 0, false, 0, info.stem_snap_precision, zoneLimit,
                     info.codeppm, info.dropoutppm);
    builder->SetHintingData(*hintingInfo);
    builder->BuildFontTables();
    for (const std::string& warning : builder->warnings) Report(1, warning.c_str());
    if (builder->pre_program) prep = builder->pre_program->GetBytes();
    if (builder->font_program) fpgm = builder->font_program->GetBytes();
    if (builder->cvt) cvt = builder->cvt->values;
    // When keeping, the larger of the built and stored value is used for zones, storage and stack,
    // and twilight points and instruction definitions come from the stored font; otherwise those
    // two are 0.
    if (keep)
      setMaxp(std::max(builder->zones, info.max_zones), info.max_twilight_points,
              std::max(builder->storage, info.max_storage), builder->function_defs, info.max_instruction_defs,
              std::max(builder->stack_elements, info.max_stack_elements));
    else
      setMaxp(builder->zones, 0, builder->storage, builder->function_defs, 0, builder->stack_elements);
    interpreter->SetFont(font);
  } else if (keep) {
    if (info.prep != nullptr && info.prep_length > 0) prep.assign(info.prep, info.prep + info.prep_length);
    if (info.fpgm != nullptr && info.fpgm_length > 0) fpgm.assign(info.fpgm, info.fpgm + info.fpgm_length);
    // Bytes are paired low first and a trailing odd byte is ignored: 0x10 followed by 0xFF gives
    // 0xFF10, which is -240.
    if (info.cvt != nullptr && info.cvt_length > 1)
      for (int32_t k = 0; k + 1 < info.cvt_length; k += 2)
        cvt.push_back(int16_t(uint16_t(info.cvt[k] | info.cvt[k + 1] << 8)));  // stored low byte first
    setMaxp(info.max_zones, info.max_twilight_points, info.max_storage, info.max_function_defs,
            info.max_instruction_defs, info.max_stack_elements);
  }
  // Each table is made only when there is content for it; the CVT is capped at 0x7FFF values and
  // each program at 0xFFFF bytes.
  if (!cvt.empty())
    if (auto* table = dynamic_cast<cvtTABLE*>(EnsureTable(ttf, TT_KIND_cvt)))
      table->SetValues(cvt.data(), int32_t(std::min<size_t>(cvt.size(), 0x7FFF)));
  if (!prep.empty())
    if (auto* table = dynamic_cast<fpgmTABLE*>(EnsureTable(ttf, TT_KIND_prep)))
      table->SetProgram(prep.data(), int32_t(std::min<size_t>(prep.size(), 0xFFFF)));
  if (!fpgm.empty())
    if (auto* table = dynamic_cast<fpgmTABLE*>(EnsureTable(ttf, TT_KIND_fpgm)))
      table->SetProgram(fpgm.data(), int32_t(std::min<size_t>(fpgm.size(), 0xFFFF)));
}

// Picks the device sizes and resets the 'hdmx' and 'LTSH' tables, leaving one zeroed row of widths
// per size for HintGlyph to fill. With an external cache, no sizes are chosen.
void TT_EXPORTER::MakeDeviceMetricsTables() {
  const TT_INFO& info = font->ttinfo;
  hdmxSizes.clear();
  if ((flags & TTE_EXTERNAL_CACHE) == 0) {
    // The imported sizes; the user's sizes without kept instructions, or
    // when nothing was imported.
    std::vector<uint8_t> user;
    if (info.hdmx != nullptr) hdmxSizes.assign(info.hdmx, info.hdmx + info.hdmx_count);
    if (info.hdmx_fallback != nullptr) user.assign(info.hdmx_fallback, info.hdmx_fallback + info.hdmx_fallback_count);
    // Keeping with imported sizes {9, 10} and user sizes {12} uses {9, 10}; without keeping, or
    // when nothing was imported, {12} is used.
    if (!keep || (hdmxSizes.empty() && !user.empty())) hdmxSizes = user;
  }
  // At most 255 sizes are kept.
  hdmxSizeCount = uint8_t(std::min<size_t>(hdmxSizes.size(), 255));
  hdmxSizes.resize(hdmxSizeCount);
  auto* hdmx = dynamic_cast<hdmxTABLE*>(EnsureTable(ttf, TT_KIND_hdmx));
  if (hdmx != nullptr) {
    hdmx->Reset();
    for (uint8_t ppem : hdmxSizes) {
      HDMX_RECORD record;
      record.pixelSize = ppem;
      // A preview gets one width slot beyond the glyph count.
      record.widths.assign(size_t(glyphCount) + (IsPreview() ? 1 : 0), 0);
      hdmx->records.push_back(std::move(record));
    }
    hdmx->state = TT_STATE_CHANGED;
  }
  if (TTF_TABLE* ltsh = EnsureTable(ttf, TT_KIND_LTSH)) {
    ltsh->Reset();
    ltsh->state = TT_STATE_CHANGED;
  }
}

// Decides the source of one glyph's instructions and fills its device widths: kept instructions
// stay, and a simple outlined glyph with no instructions that no visual program covers is
// autohinted. Then the glyph's program is compiled and run at each device size to find where
// hinting changes its width.
void TT_EXPORTER::HintGlyph(int32_t i, GLYPH* copy, GLYPH* source) {
  TTGLYPH* record = ttf->GetGlyph(i);
  if (record == nullptr) return;
  uint8_t& state = glyphStatus[size_t(i)];
  if (hint && keep) {
    state = TTE_GLYPH_KEPT;
  } else {
    // Without keeping, any instructions from conversion are dropped, so the glyph can be compiled
    // below.
    record->instructions.clear();
    record->instructionLength = 0;
  }
  bool autohinted = false;
  if (copy != nullptr && hint && autohint && (!visual || source == nullptr || !source->Present(0x1000))) {
    if (record->kind == TT_GLYPH_SIMPLE && record->instructionLength == 0 && copy->nodeCount >= 2) {
      autohinted = true;
      if (!copy->Present(0x0306)) {
        if (copy->hints != nullptr) copy->hints->replaceTable.RemoveAll();
        copy->BuildIndex();
        HINTING_PARAMS thresholds;
        if (font->hinting_params != nullptr)
          thresholds = *font->hinting_params;
        else
          thresholds.FromOptions(Options());
        // At most 28 zones are passed, even though 30 are read.
        copy->Autohint(0, zones.data(), std::min(zoneCount, 28), font->glyphs, font->info.upm, thresholds);
      }
    }
  }
  GLYPH_TTDATA* stored = copy != nullptr ? copy->ttData.get() : nullptr;
  // Stored widths are dropped when their count no longer matches the imported size count, because
  // they would be indexed by the wrong sizes.
  if (stored != nullptr && stored->instructionCount >= 1 && stored->hdmxCount != font->ttinfo.hdmx_count) {
    delete[] stored->hdmx;
    stored->hdmx = nullptr;
    stored->hdmxCount = 0;
  }

  auto* hdmx = dynamic_cast<hdmxTABLE*>(ttf->GetTable(TT_KIND_hdmx));
  const int32_t sizes = hdmx != nullptr ? int32_t(std::min(hdmx->records.size(), hdmxSizes.size())) : 0;
  const int32_t advance = copy != nullptr ? ScaleHalfUp(copy->advance[0].x, scale) : 0;
  const int32_t em = unitsPerEm != 0 ? unitsPerEm : 1000;
  // Linear width rounded via 26.6: at ppem 12, advance 600 and em 1000, (12 * 600 * 64 + 500) /
  // 1000 = 461, and (461 + 32) / 64 = 7.
  auto linearWidth = [&](int32_t ppem) {
    const int64_t scaled = (int64_t(ppem) * advance * 64 + em / 2) / em;
    return int32_t((scaled + 32) / 64);
  };
  // The row grows when the glyph index lies past its end, and the width is clamped to 0..255.
  auto setWidth = [&](int32_t r, int32_t width) {
    HDMX_RECORD& row = hdmx->records[size_t(r)];
    if (size_t(i) >= row.widths.size()) row.widths.resize(size_t(i) + 1, 0);
    row.widths[size_t(i)] = uint8_t(std::clamp(width, 0, 255));
  };
  if (copy != nullptr) {
    // Stored widths are used only when keeping and the stored record described this glyph; a size
    // past the stored count falls back to the linear width.
    const bool storedWidths = keep && storedUsed && stored != nullptr && stored->hdmx != nullptr;
    for (int32_t r = sizes - 1; r >= 0; r--) {
      const int32_t linear = linearWidth(hdmxSizes[size_t(r)]);
      setWidth(r, storedWidths && r < stored->hdmxCount ? stored->hdmx[r] : linear);
    }
  }

  // Compiles only when there is no program yet, the glyph is not empty, and it was autohinted or
  // visual programs are on.
  if (copy != nullptr && hint && (autohinted || visual) && record->kind != TT_GLYPH_EMPTY &&
      record->instructionLength == 0 && interpreter != nullptr && builder != nullptr) {
    interpreter->SetGlyph(copy, font->glyphs);
    interpreter->SetPPM(48);
    if (autohinted) {
      interpreter->BuildFromLinks(parameters.TTHHintingOptions);
      interpreter->MergeDeltas();
      interpreter->SortProgram();
    } else {
      interpreter->LoadProgram(copy);
    }
    // Starts at 1; the first size met, walking the rows from last to first, whose hinted width
    // differs from the linear one sets it to that ppem plus 1, capped at 255. For example, sizes
    // {12, 16, 20} differing at 16 and 12 give 17.
    int32_t threshold = 1;
    const bool moves = interpreter->MovesPhantomPoints() != 0;
    for (int32_t r = sizes - 1; r >= 0; r--) {
      const int32_t ppem = hdmxSizes[size_t(r)];
      const int32_t linear = linearWidth(ppem);
      int32_t width = linear;
      if (moves) {
        interpreter->RunProgram(ppem, 0);
        const size_t n = interpreter->outline.size();
        if (n >= 2) {
          // 26.6 values rounded to pixels: 96 gives (96 + 32) >> 6 = 2. The width is the distance
          // between the last two outline points.
          auto pixels = [](int32_t v) { return (v + 32) >> 6; };
          width = pixels(interpreter->outline[n - 1].x) - pixels(interpreter->outline[n - 2].x);
        }
      }
      setWidth(r, width);
      if (width != linear && threshold == 1) threshold = std::min(ppem + 1, 255);
    }
    record->yPel = uint8_t(threshold);
    std::string error;
    const int32_t built = builder->BuildGlyphProgram(interpreter->commands, copy->name, &error);
    if (built == TT_GLYPH_PROGRAM_TOO_LONG && !error.empty()) Report(1, error.c_str());
    if (builder->glyph_program != nullptr) {
      const std::vector<uint8_t>& bytes = builder->glyph_program->GetBytes();
      // The program is capped at 0xFFFF bytes.
      const size_t length = std::min<size_t>(bytes.size(), 0xFFFF);
      record->instructions.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
      record->instructionLength = uint16_t(length);
    }
    state = record->instructionLength != 0 && interpreter->HasYCommands() ? TTE_GLYPH_COMPILED_Y
                                                                           : TTE_GLYPH_COMPILED;
    interpreter->DeleteCommands();
  }
  // Any glyph whose threshold is 2 or more, including a stored one taken at conversion, marks the
  // font as having altered advances.
  if (record->yPel >= 2) advanceAltered = true;
}

// A composite whose first component has the same advance takes that component's widths at every
// size, read at the component's export index.
void TT_EXPORTER::CopyCompositeDeviceWidths() {
  auto* hdmx = dynamic_cast<hdmxTABLE*>(ttf->GetTable(TT_KIND_hdmx));
  if (hdmx == nullptr) return;
  for (int32_t i = 0; i < glyphCount; i++) {
    const TTGLYPH* record = ttf->GetGlyph(i);
    const GLYPH* source = SourceGlyph(i);
    if (record == nullptr || source == nullptr || record->kind != TT_GLYPH_COMPOSITE || record->components.empty())
      continue;
    if (source->components == nullptr || source->components->count == 0) continue;
    const GLYPH* first = font->GetGlyph(source->components->data[0].glyphIndex);
    const int32_t e = record->components[0].glyphIndex;
    if (first == nullptr || first->advance[0].x != source->advance[0].x) continue;
    for (HDMX_RECORD& row : hdmx->records)
      if (size_t(e) < row.widths.size() && size_t(i) < row.widths.size()) row.widths[size_t(i)] = row.widths[size_t(e)];
  }
}

void TT_EXPORTER::SetLargestDeviceWidths() {
  auto* hdmx = dynamic_cast<hdmxTABLE*>(ttf->GetTable(TT_KIND_hdmx));
  if (hdmx == nullptr) return;
  // Each row's maxWidth becomes its largest width, or 0 for an empty row.
  for (HDMX_RECORD& row : hdmx->records)
    row.maxWidth = row.widths.empty() ? 0 : *std::max_element(row.widths.begin(), row.widths.end());
}

void TT_EXPORTER::FinishDeviceMetrics() {
  auto* head = dynamic_cast<headTABLE*>(ttf->GetHead());
  if (head == nullptr) return;
  // Bit 4 of the 'head' flags says that instructions may alter advance widths.
  if (advanceAltered)
    head->flags |= 0x10;
  else
    head->flags &= uint16_t(~0x10u);
  // Bits 0 and 3 are set when not keeping: baseline at y = 0 and ppem forced to an integer.
  if (!keep) head->flags |= 0x1 | 0x8;
  // 'hdmx' and 'LTSH' stay only when there are sizes and advances may be altered; in every other
  // case both tables are removed below.
  if (!hdmxSizes.empty() && (head->flags & 0x10) != 0) return;
  const TT_INFO& info = font->ttinfo;
  // With an external cache outside a preview, bit 4 is set when user sizes exist, even though the
  // tables are removed.
  if ((flags & TTE_EXTERNAL_CACHE) != 0 && !IsPreview() && info.hdmx_fallback_count > 0) head->flags |= 0x10;
  ttf->RemoveTable(TT_KIND_hdmx);
  ttf->RemoveTable(TT_KIND_LTSH);
}
