// TT_IMPORTER: a TrueType font file (or one font of a collection at an
// offset, or font bytes in memory) into the font model. It reads the file
// through the sfnt classes and converts what it finds: glyph outlines and
// components, names, metrics, Unicode values and encoding slots, kerning,
// the TrueType data and hinting tables when kept, binary-kept tables and
// the embedded bitmaps. It never writes a font file.
//
// Files: tt_import.cpp (the importer, the order of the steps, glyph names,
// the steps after the glyph loop), tt_import_glyph.cpp (one glyph),
// tt_import_info.cpp (names, font-wide values, kept tables, kerning, the
// name readers), tt_import_cmap.cpp (the character map).
//
// A table that failed to read counts as missing for every step, unless the
// import needs it (head and maxp, and loca and glyf in a font with glyf
// outlines): then the import fails with that table's reason. A file that is
// not an sfnt fails with its reason too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/ttf.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/read_error.h"
#include "model/geometry/point.h"
#include "model/glyph/tt_point.h"

class CODEPAGE;
class FONT;
class GLYPH;
class OPTIONS;
class TTGLYPH;
class TTcmapSubtable;
class cmapTABLE;
class nameTABLE;

// Import option bits.
constexpr uint32_t TTI_KEEP_HINTS = 0x01;      // TrueType data, programs and device tables
constexpr uint32_t TTI_CONVERT = 0x02;         // quadratic contours become cubic curves
constexpr uint32_t TTI_REVERSE = 0x04;         // contour direction reversed
constexpr uint32_t TTI_SCALE_1000 = 0x08;      // the font gets 1000 units per em
constexpr uint32_t TTI_DECOMPOSE = 0x10;       // composites become outlines
constexpr uint32_t TTI_AUTOHINT = 0x20;        // every glyph autohinted afterwards
constexpr uint32_t TTI_READ_BITMAPS = 0x40;    // embedded bitmaps into the glyphs
constexpr uint32_t TTI_STORE_TABLES = 0x80;    // every table but DSIG and CFF kept binary
constexpr uint32_t TTI_EUDC = 0x100;           // end-user-defined characters: empty glyphs dropped
constexpr uint32_t TTI_READ_BINARY_OT = 0x200; // GDEF, GPOS and GSUB kept binary
constexpr uint32_t TTI_CFF = 0x400;            // the font holds its glyphs (CFF outlines): the rest is added
constexpr uint32_t TTI_STORE_BINARY_OT = 0x800;// passed through (not tested here)

// The option bits the open path takes from the options record ("TTI" keys);
// eudc for a file of end-user-defined characters.
uint32_t TrueTypeImportOptions(const OPTIONS& options, bool eudc);

// The autohinting engine the import runs with option TTI_AUTOHINT. flags
// 0x0C, plus 1 for the external engine ("AutohintingEngine" 1).
class TT_AUTOHINTER {
 public:
  virtual ~TT_AUTOHINTER() = default;
  // Hints one master of the glyph at the font's em.
  virtual void Run(int32_t master, GLYPH* glyph, int32_t em) = 0;
};
// Makes the engine for a font; null asks for the built-in one. The layer
// that carries the external engine installs it; without one every request
// runs the built-in engine (GLYPH::Autohint over the font's zones).
using TT_AUTOHINTER_FACTORY = std::unique_ptr<TT_AUTOHINTER> (*)(FONT* font, int32_t flags);
void SetTrueTypeAutohinterFactory(TT_AUTOHINTER_FACTORY factory);
std::unique_ptr<TT_AUTOHINTER> MakeTrueTypeAutohinter(FONT* font, int32_t flags);

// (code, value): code 2 announces a range (value points to int32_t[2]
// {0, end}), code 1 reports a position; non-zero cancels.
using TT_IMPORT_PROGRESS = std::function<int32_t(int32_t code, intptr_t value)>;

class TT_IMPORTER {
 public:
  // Files shorter than this are read into memory whole.
  static constexpr int32_t kInMemoryLimit = 0x40000;
  // An em outside 16 .. 16384 counts as a font without head.
  static constexpr int32_t kMinEm = 16;
  static constexpr int32_t kMaxEm = 16384;

  // Over the caller's stream (not owned), sought to 0.
  explicit TT_IMPORTER(TTF_FILE* stream);
  // Opens the path for reading (the whole path, however long).
  explicit TT_IMPORTER(const char* path);
  ~TT_IMPORTER();
  TT_IMPORTER(const TT_IMPORTER&) = delete;
  TT_IMPORTER& operator=(const TT_IMPORTER&) = delete;

  // 0 on success, 1 on failure. *font null: a new one-master font is made
  // and handed back (deleted again on failure). reason, when given,
  // receives why a failed import failed, or after a success the first
  // table that failed and was left out (none when every table read).
  int32_t ImportFont(FONT** font, const TT_IMPORT_PROGRESS& progress, uint32_t options,
                     READ_ERROR* reason = nullptr);
  // The display name for the open dialog's list; 1 when found.
  int32_t ReadNames(char* destination, int32_t capacity);
  int32_t ReadCopyright(char* destination, int32_t capacity);
  // Another font's embedded bitmaps into font, matched by Unicode value;
  // with replace a glyph that receives one loses those it had. 1 when the
  // file had bitmaps and a character map.
  int32_t ImportBitmaps(FONT* font, int32_t replace);
  // A new one-master glyph from glyph `index` of the file.
  GLYPH* ImportGlyph(FONT* font, int32_t index, uint32_t options);

  // The offset of the font's offset table inside a collection.
  void SetFontOffset(int32_t offset) { fontOffset = offset; }
  int32_t GetError() const { return error; }
  // Why the last import failed (or its first left-out table, see ImportFont).
  const READ_ERROR& GetReadError() const { return readError; }
  double GetScale() const { return scale; }
  const std::string& GetPath() const { return path; }
  // True when the file was read into memory whole.
  bool ReadIntoMemory() const { return inMemory; }
  TTF* GetTTF() const { return ttf.get(); }

 private:
  bool ReadFont();
  int32_t Import(FONT** font, const TT_IMPORT_PROGRESS& progress, uint32_t options);
  // False, with the reason kept, when a table the import needs is missing
  // or failed to read.
  bool RequiredTablesRead();
  bool RequireTable(int32_t kind, const char* tag);
  void NameGlyph(FONT* font, GLYPH* glyph, int32_t index);
  // path: the glyphs being converted; needPoints: a component of a
  // composite whose parent matches points against the placed points this
  // one leaves in pointList.
  GLYPH* ConvertGlyph(FONT* font, int32_t index, uint32_t options, std::vector<TTpoint>* pointList,
                      std::vector<uint16_t>& path, bool needPoints);
  // False when the composite must be decomposed instead.
  bool ImportComponents(FONT* font, TTGLYPH* source, GLYPH* glyph, uint32_t options,
                        std::vector<TTpoint>* pointList, std::vector<uint16_t>& path, bool needPoints);
  void BuildOutline(TTGLYPH* source, GLYPH* glyph, uint32_t options);
  int32_t ImportTTData(GLYPH* glyph, TTGLYPH* source);
  void ImportHdmxWidths(FONT* font);
  // Font-wide data (tt_import_info.cpp).
  void ImportNameRecords(FONT* font);
  void ImportNames(FONT* font);
  void ImportPost(FONT* font);
  void ImportTrueTypeTables(FONT* font);
  void ImportKeptTables(FONT* font, uint32_t options);
  void ImportHeadValues(FONT* font);
  void ImportPclt(FONT* font);
  void ImportMetrics(FONT* font);
  void ImportKerning(FONT* font);
  // The character map (tt_import_cmap.cpp).
  void ImportCharacterMap(FONT* font);
  TTcmapSubtable* MakeUnicodeSubtable(cmapTABLE* cmap, TTcmapSubtable* source, int32_t index);
  // The table of a kind when it read without error, else null.
  TTF_TABLE* Table(int32_t kind) const;

  TTF_FILE* stream = nullptr;
  std::unique_ptr<TTF_FILE> ownedStream;
  int32_t error = 0;
  READ_ERROR readError;
  std::unique_ptr<TTF> ttf;
  std::string path;
  double scale = 1.0;
  int32_t fontOffset = 0;
  bool inMemory = false;
  // The OS/2 default character (0 none) and whether the font is a symbol
  // font, for the character map step.
  int32_t defaultChar = 0;
  bool symbolFont = false;
  bool macRoman = false;
  // Reused from glyph to glyph, sized by each glyph's counts.
  std::vector<TTpoint> pointBuffer;
  std::vector<uint16_t> endBuffer;
  std::vector<TTpoint> scratch;
  // The nodes of an outline read point for point.
  std::vector<uint16_t> nodeHeaders;
  std::vector<SHORTPOINT> nodePoints;
  int32_t visits = 0;  // component visits of the glyph in hand
};

// Text helpers shared by the name table and the layout writer.
// Keeps the characters above 32 (bytes 0x80 and above are dropped); strict
// also drops 127 and " ' [ ] ( ) { } _ < > / % and backslash.
void FilterText(char* text, int32_t strict);
// count units with their two bytes swapped; zero units after the source's
// first zero unit.
void WideToBigEndian(char16_t* destination, const char16_t* source, int32_t count);
void BigEndianToWide(char16_t* destination, const char16_t* source, int32_t count);
