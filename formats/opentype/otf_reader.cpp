// OTF_FONT::Read: a TrueType or OpenType font file into the font model.
// The directory, the outlines (CFF through the installed CFF reader, else
// the TrueType importer), a CFF font's vertical metrics, and the variation
// tables, and with layout data given GDEF's classes, GPOS and GSUB; the AAT
// tables stay binary tables kept by the importer (TTIReadBinaryOT,
// TTIStoreTables).
#include <algorithm>
#include <cstring>

#include "formats/opentype/otf_font.h"
#include "formats/opentype/otf_reader.h"
#include "formats/opentype/otf_variations.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"

namespace {

CFF_OUTLINES_FACTORY g_cffFactory = nullptr;

}  // namespace

void SetCffOutlinesFactory(CFF_OUTLINES_FACTORY factory) { g_cffFactory = factory; }

std::unique_ptr<CFF_OUTLINES> MakeCffOutlines() {
  return g_cffFactory != nullptr ? g_cffFactory() : MakeCffReaderOutlines();
}

void DropKerningToMissingGlyphs(FONT* font) {
  if (font == nullptr) return;
  const int32_t n = font->GlyphCount();
  for (int32_t i = 0; i < n; ++i) {
    GLYPH* glyph = font->GetGlyph(i);
    if (glyph == nullptr || glyph->kernPairs.count == 0) continue;
    const int32_t k = glyph->kernValues ? std::max(glyph->kernValues->multiplicity, 1) : 1;
    const int32_t pairs = glyph->kernPairs.count;
    int32_t kept = 0;
    for (int32_t p = 0; p < pairs; ++p) {
      if (font->GetGlyph(glyph->kernPairs.data[p]) == nullptr) continue;
      if (kept != p) {
        glyph->kernPairs.data[kept] = glyph->kernPairs.data[p];
        if (glyph->kernValues && p < glyph->kernValues->count)
          std::memmove(glyph->kernValues->data + int64_t(kept) * k, glyph->kernValues->data + int64_t(p) * k,
                       sizeof(int16_t) * size_t(k));
      }
      ++kept;
    }
    if (kept == pairs) continue;
    glyph->kernPairs.Delete(kept, pairs - kept);
    if (glyph->kernValues && glyph->kernValues->count > kept)
      glyph->kernValues->Delete(kept, glyph->kernValues->count - kept);
  }
}

std::vector<uint8_t> OTF_FONT::LoadTable(const OTF_TABLE& table) {
  std::vector<uint8_t> bytes(table.length);
  const bool read = source->Seek(int32_t(table.offset), kTtfSeekSet) == int32_t(table.offset) &&
                    (table.length == 0 || source->Read(bytes.data(), int32_t(table.length)) == int32_t(table.length));
  if (!read) {
    fault_.Set(kReadErrorCut, kReadPartTable, int32_t(table.TagValue()), table.offset, -1, kReasonOtPastEnd);
    throw OT_EXCEPTION{kOtErrPastEnd};
  }
  return bytes;
}

void OTF_FONT::ReadVerticalMetrics(FONT* font) {
  const OTF_TABLE* vhea = FindTable("vhea");
  const OTF_TABLE* vmtx = FindTable("vmtx");
  if (vhea == nullptr || vmtx == nullptr) return;
  std::vector<uint8_t> header = LoadTable(*vhea);
  OT_BUFFER b;
  try {
    ReadVerticalMetricsFrom(font, b, header, *vhea, *vmtx);
  } catch (const OT_EXCEPTION&) {
    if (b.Fault().IsSet()) fault_ = b.Fault();
    throw;
  }
}

void OTF_FONT::ReadVerticalMetricsFrom(FONT* font, OT_BUFFER& b, std::vector<uint8_t>& header, const OTF_TABLE& vhea_,
                                       const OTF_TABLE& vmtx_) {
  const OTF_TABLE* vhea = &vhea_;
  const OTF_TABLE* vmtx = &vmtx_;
  b.SetData(header.data(), uint32_t(header.size()), vhea->TagValue(), vhea->offset);
  const uint16_t longMetrics = b.ReadUShort(34);
  std::vector<uint8_t> metrics = LoadTable(*vmtx);
  b.SetData(metrics.data(), uint32_t(metrics.size()), vmtx->TagValue(), vmtx->offset);
  // A short vmtx ends the walk: the glyphs after it keep their values.
  int32_t advanceHeight = 0;
  uint32_t valuesRead = 0;
  for (int32_t i = 0; i < font->GlyphCount() && valuesRead * 2 < vmtx->length; ++i) {
    if (i < longMetrics) {
      advanceHeight = b.ReadUShort();
      ++valuesRead;
    }
    if (valuesRead * 2 >= vmtx->length) break;
    const int32_t topSideBearing = int16_t(b.ReadUShort());
    ++valuesRead;
    GLYPH* glyph = font->GetGlyph(i);
    if (glyph == nullptr) continue;
    const bool drawn = glyph->nodeCount > 0 || (glyph->components && glyph->components->count > 0);
    if (!drawn) continue;
    if (advanceHeight == 0) {
      glyph->advance[0].y = 0;
      glyph->vsb[0] = 0;
      continue;
    }
    SHORTRECT box{};
    glyph->GetBoundingBox(0, box, font->glyphs, 0.0, 0);
    const int32_t yMax = box.bottom;  // the box's larger y
    glyph->advance[0].y = int16_t(std::clamp(topSideBearing + yMax, -32768, 32767));
    glyph->vsb[0] = int16_t(std::clamp(topSideBearing + yMax - advanceHeight, -32768, 32767));
  }
}

int32_t OTF_FONT::Read(TTF_FILE* stream, FONT* font, const TT_IMPORT_PROGRESS& progress, int32_t reserved,
                       uint32_t flags, READ_ERROR* reason) {
  // Nothing thrown inside the reader leaves it: a failure is a code with
  // the fault (table and byte) beside it.
  int32_t result = 0;
  fault_ = READ_ERROR();
  try {
    source = stream;
    result = ReadFont(font, progress, reserved, flags);
  } catch (const OT_EXCEPTION&) {
    result = -1;
  } catch (...) {
    result = -1;
  }
  if (result != 0 && !fault_.IsSet()) fault_.Set(kReadErrorBadData, kReadPartFile, -1, 0);
  if (reason != nullptr) *reason = fault_;
  return result;
}

int32_t OTF_FONT::ReadFont(FONT* font, const TT_IMPORT_PROGRESS& progress, int32_t reserved, uint32_t flags) {
  if (font == nullptr) return -1;
  try {
    ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    return -(e.code + 1);
  }
  std::unique_ptr<CFF_OUTLINES> cff = MakeCffOutlines();
  // The TrueType road's importer stays until the variations have taken the
  // file's points from it.
  std::unique_ptr<TT_IMPORTER> importer;
  const OTF_TABLE* fvar = FindTable("fvar");
  // A reader's own fault (table, byte, reason) stands before the general one.
  auto cffFault = [&](const OTF_TABLE* table) {
    if (const READ_ERROR* found = cff ? cff->Fault() : nullptr; found != nullptr && found->IsSet())
      fault_ = *found;
    else
      fault_.Set(kReadErrorBadData, kReadPartTable, int32_t(table->TagValue()), table->offset, -1, kReasonCffFailed);
  };
  // A TrueType font whose outlines are converted or scaled takes no
  // variations, so neither the axes nor the instances of its 'fvar'.
  const bool takesAxes = FindTable("CFF ") != nullptr || (flags & 0x0E) == 0;
  if (fvar != nullptr && cff && takesAxes && cff->ReadFvar(source, fvar->offset, fvar->length, font) != 0) {
    cffFault(fvar);
    return -1;
  }
  if (const OTF_TABLE* outlines = FindTable("CFF ")) {
    const int32_t read = cff ? cff->Read(source, outlines->offset, outlines->length, font, progress, reserved) : -1;
    if (read == 2) return 2;  // stopped by the progress callback: no font
    if (read != 0) {
      cffFault(outlines);
      return -1;
    }
    if (const OTF_TABLE* mmfx = FindTable("MMFX"); mmfx != nullptr && cff->ReadMMFX(source, mmfx->offset, mmfx->length, font) != 0) {
      fault_.Set(kReadErrorBadData, kReadPartTable, int32_t(mmfx->TagValue()), mmfx->offset, -1, kReasonCffFailed);
      return -1;
    }
    {
      // The other tables add to the glyphs the CFF reader made.
      TT_IMPORTER importer(source);
      importer.SetFontOffset(int32_t(start_offset));
      if (importer.GetError() == 0) {
        FONT* target = font;
        importer.ImportFont(&target, nullptr, (flags & (TTI_STORE_TABLES | TTI_READ_BINARY_OT)) | TTI_CFF);
      }
    }
    font->MapEncoding();
    font->ttinfo.UnifyStemPpms();
    ReadVerticalMetrics(font);
  } else {
    if (FindTable("glyf") == nullptr && FindTable("CFF2") != nullptr) {
      const OTF_TABLE* cff2 = FindTable("CFF2");
      fault_.Set(kReadErrorBadData, kReadPartTable, int32_t(cff2->TagValue()), -1, -1, kReasonCff2);
      return -1;
    }
    importer = std::make_unique<TT_IMPORTER>(source);
    importer->SetFontOffset(int32_t(start_offset));
    if (importer->GetError() != 0) {
      fault_ = importer->GetReadError();
      return 1;
    }
    FONT* target = font;
    READ_ERROR why;
    const int32_t imported = importer->ImportFont(&target, progress, flags, &why);
    if (imported != 0) {
      fault_ = why;
      return imported;
    }
  }
  // Kerning pairs to glyphs the font does not have go here, for every road
  // into the reader (a file, or bytes in memory).
  DropKerningToMissingGlyphs(font);

  std::vector<int32_t> masterMap;
  if ((flags & 0x0E) == 0 && fvar != nullptr) {
    masterMap = ReadVariations(*this, font, importer ? importer->GetTTF() : nullptr, fault_);
  }
  // With layout data given and layout reading on, GDEF's glyph classes and
  // GPOS and GSUB come into the layout data, then the kern feature, 'morx'
  // or 'mort' and 'kern' into the layout data and the font's kerning, and
  // last the feature texts, classes and prefix text are made from them.
  if (layout != nullptr && (flags & TTI_READ_BINARY_OT) != 0) {
    ReadLayout(font);
    ReadAATLayout(font, masterMap);
    MakeFeatureTexts(font);
  }
  if (layout != nullptr) layout->classes.Delete(0, layout->classes.count);
  return 0;
}
