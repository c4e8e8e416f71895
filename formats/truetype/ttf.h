// One sfnt font in memory: the offset table, the table directory and one
// table object per entry, with a map from table kind to table. Reads a font
// table by table from a TTF_FILE and writes the whole font with directory,
// table order, padding and checksums.
#pragma once
#include <cstdint>
#include <functional>

#include "formats/truetype/tt_kinds.h"
#include "formats/truetype/tt_object.h"

class TTGLYPH;

// Glyph bodies are read on demand.
constexpr uint32_t TTF_LAZY_GLYPHS = 4;

// The values of a glyph added with TTF::AddGlyph.
struct TT_GLYPH_VALUES {
  int32_t kind = 0;  // 0 empty, 1 simple, 2 composite
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

class TTF : public TTStreamed {
public:
  // (what, a, b): what 2 announces a run of b - a steps, what 1 reports a
  // step; a non-zero answer cancels the writing.
  using ProgressCallback = std::function<int32_t(int32_t what, int32_t a, int32_t b)>;

  explicit TTF(uint32_t options = 0);
  ~TTF() override;
  const char* GetTypeName() const override { return "type_TTF"; }

  void Reset() override;
  int32_t Parse() override;
  int32_t Serialize() override;

  void SetFontOffset(int32_t value) { fontOffset = value; }
  int32_t ReadDirectory(TTF_FILE* file, int32_t cidMode);
  int32_t ReadInfoTables(TTF_FILE* file);
  int32_t ReadNameTable(TTF_FILE* file);
  int32_t ReadBitmapTables(TTF_FILE* file);
  int32_t CheckDirectory(int32_t cidMode);
  void ParseChild(int32_t position);
  void ParseTable(int32_t kind);

  TTF_TABLE* GetTable(int32_t kind) const;
  TTF_TABLE* GetLTSH() const { return GetTable(TT_KIND_LTSH); }
  TTF_TABLE* GetPCLT() const { return GetTable(TT_KIND_PCLT); }
  TTF_TABLE* GetVDMX() const { return GetTable(TT_KIND_VDMX); }
  TTF_TABLE* GetGasp() const { return GetTable(TT_KIND_gasp); }
  TTF_TABLE* GetHead() const { return GetTable(TT_KIND_head); }
  TTF_TABLE* GetVhea() const { return GetTable(TT_KIND_vhea); }
  TTF_TABLE* GetVmtx() const { return GetTable(TT_KIND_vmtx); }
  void SetTable(int32_t kind, std::unique_ptr<TTF_TABLE> table);
  void RemoveTable(int32_t kind);
  // Deletes the first table of that tag, mapped to a kind or not; false
  // when there is none.
  bool RemoveTableByTag(const char tag[4]);
  // Appends a table of that tag holding a copy of the bytes, kept raw and
  // written as it is; the table.
  TTF_TABLE* AddRawTable(const char tag[4], const uint8_t* bytes, int32_t size);

  int32_t GetGlyphCount() const;
  // The larger of the glyf table's and the maxp table's glyph counts.
  int32_t GetMaxGlyphCount() const;
  TTGLYPH* GetGlyph(int32_t index) const;
  // Writes the payload of the private native-file table to path; 1 when
  // written, else 0 (and no file is left behind).
  int32_t ExtractSourceTable(TTF_FILE* file, const char* path);
  // The payload of the private native-file table into memory; 1 when the
  // font has one and all of it lies in the file, else 0 (payload empty).
  int32_t ReadSourceTable(TTF_FILE* file, std::vector<uint8_t>& payload);
  TTGLYPH* AddGlyph(const char* name, const TT_GLYPH_VALUES& values);
  void RemoveGlyphs(int32_t first, int32_t end);
  void AppendNameSuffix(const char* suffix);

  const std::vector<int32_t>& GetRawTables() const { return rawTables; }
  // Keeps the font's first failure (each table keeps its own too).
  void NoteReadFailure(const READ_ERROR& failure) override;
  // True when the directory was read: the stream is an sfnt.
  bool DirectoryRead() const { return state == TT_STATE_READ; }
  uint32_t GetOptions() const { return options; }

  ProgressCallback progress;
  int32_t fontOffset = 0;
  uint32_t options = 0;
  uint32_t version = 0x00010000;
  uint16_t searchRange = 0, entrySelector = 0, rangeShift = 0;
  bool directoryChecked = false;
  // The first failure of the read: the directory's (part file: not an
  // sfnt, or cut inside the directory) or the first table's.
  READ_ERROR readError;

private:
  void Map(int32_t kind, std::unique_ptr<TTF_TABLE> table);
  int32_t kindMap[TT_KIND_COUNT] = {};
  std::vector<int32_t> rawTables;
};

// A new table object for a kind read from a directory entry: the kind's own
// class, or a raw table with the kind's tag.
std::unique_ptr<TTF_TABLE> CreateTable(int32_t kind, TTF* font, int32_t length, uint32_t checksum, int32_t offset);
