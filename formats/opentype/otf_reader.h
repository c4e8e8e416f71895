// The outline reader of CFF-flavoured OpenType fonts as OTF_FONT::Read uses
// it: one object per font, asked in turn for 'fvar' (axes and named
// instances), the 'CFF ' table (the glyphs) and 'MMFX'. The program's CFF
// reader (cff_outlines.cpp) is the one made unless a test installs another
// factory; a factory that makes none refuses 'CFF ' outlines with a reason.
#pragma once
#include <cstdint>
#include <memory>

#include "formats/truetype/tt_import.h"
#include "model/base/read_error.h"

class FONT;
class TTF_FILE;

class CFF_OUTLINES {
public:
  virtual ~CFF_OUTLINES() = default;
  // Each answers 0 or a negative code; positions are file positions.
  virtual int32_t ReadFvar(TTF_FILE* stream, uint32_t tableStart, uint32_t length, FONT* font) = 0;
  // 2 when the progress callback asked to stop.
  virtual int32_t Read(TTF_FILE* stream, uint32_t tableStart, uint32_t length, FONT* font,
                       const TT_IMPORT_PROGRESS& progress, int32_t reserved) = 0;
  virtual int32_t ReadMMFX(TTF_FILE* stream, uint32_t offset, uint32_t length, FONT* font) = 0;
  // What the last failing call found (table and byte), when it can say.
  virtual const READ_ERROR* Fault() const { return nullptr; }
};

using CFF_OUTLINES_FACTORY = std::unique_ptr<CFF_OUTLINES> (*)();
// Null puts back the program's own CFF reader.
void SetCffOutlinesFactory(CFF_OUTLINES_FACTORY factory);
// A new reader, or null when none is installed.
std::unique_ptr<CFF_OUTLINES> MakeCffOutlines();
// The program's own: CFF_READER behind the interface above (cff_outlines.cpp).
std::unique_ptr<CFF_OUTLINES> MakeCffReaderOutlines();

// Reasons of the OpenType reader (string-table texts).
constexpr uint32_t kReasonCff2 = 63804;
constexpr uint32_t kReasonCffFailed = 63805;
constexpr uint32_t kReasonVerticalMetrics = 63814;

// Drops the kerning pairs whose right glyph is not a glyph of the font
// (past the list or an empty slot).
void DropKerningToMissingGlyphs(FONT* font);
