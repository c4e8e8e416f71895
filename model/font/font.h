// The in-memory font: the glyph list, the font-wide records, the encoding,
// classes, stored binary tables, the OpenType layout data, the font window's
// cell map with its lookup tables, and the notifications about its glyph list.
//
// Every member marked owned is deleted by the font; members that may be null
// say so, and every user tests them. Operations on the font beyond this
// record (lookup by name, renumbering, cell maps, placement) live beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/containers/owned_array.h"
#include "model/font/font_info.h"
#include "model/font/mm_design_space.h"
#include "model/font/ps_hinting.h"
#include "model/font/tt_info.h"
#include "model/hints/zone.h"
#include "model/geometry/point.h"
#include "model/geometry/weights.h"

class CONTOUR;
class ENCODING;
struct GLYPH_SLOTS;
class GLYPH;
class GLYPH_GUIDES;
class HINTING_PARAMS;
class OT_DATA;
class UNDO_BUFFER;
class VIEWPORT;
struct TT_CUSTOM_TABLE;
struct CLASS_KERNING_FLAGS;
struct CLASS_METRICS_FLAGS;
struct READ_ERROR;

// Told the glyph names that class texts use but the font lacks; answers 1
// to create them, 6 to drop them from the classes, anything else to leave
// the texts as they are.
using MISSING_GLYPHS_CALLBACK = std::function<int32_t(const std::vector<std::string>& names)>;

// The values of the OpenType PCLT table.
struct PCLT_INFO {
  uint32_t font_number;
  uint16_t pitch;
  uint16_t x_height;
  uint16_t style;
  uint16_t type_family;
  uint16_t cap_height;
  uint16_t symbol_set;
  char typeface[16];
  char character_complement[8];
  char file_name[6];
  int8_t stroke_weight;
  int8_t width_type;
  uint8_t serif_style;
  // 1 when the font has a PCLT table (the import sets it, 0 without one);
  // native files carry it as their own record, kept as read.
  uint16_t present;
};

// What the font needs of the application's encoding list, which is read from
// the data files above the model; that layer installs this service. Without
// it the list counts as empty: only the built-in StandardEncoding (id 2) is
// known.
struct FONT_ENCODING_SERVICES {
  // Fills the target from the application's encoding with this id; when
  // there is none, a non-zero withFiller resets it to filler names. 1 when
  // the id was found.
  int32_t (*fill_by_id)(ENCODING* target, int32_t id, int32_t withFiller);
};
void SetFontEncodingServices(const FONT_ENCODING_SERVICES* services);

// With an id other than 0, fills the encoding from the application's list,
// falling back to encoding 1 with filler names; with id 0 the encoding
// becomes a copy of the saved one, when there is one. A null encoding is
// left alone.
void FillEncoding(int32_t id, ENCODING* encoding, ENCODING* saved);

// The observer's events and their values.
enum : int32_t {
  FONT_EVENT_COMPONENT_USER = 0,  // value: index of a glyph using a replaced glyph
  FONT_EVENT_REMOVED = 1,         // value: index of the glyph being removed
  FONT_EVENT_MOVED = 2,           // value: address of int32_t[2] {old, new}
  FONT_EVENT_RENUMBERED = 3,      // value: address of a GLYPH_RENUMBERING
};

// A renumbering of the glyph list: the new index by old index (negative:
// removed) for `count` old indexes. An index past the table counts as
// removed. QVGLYPH_REMAP carries its address.
struct GLYPH_RENUMBERING {
  const int32_t* table;
  int32_t count;
};

class FONT;

// A glyph to put into a font-window cell (FONT::PlaceGlyph). Flags: 0x08
// replace the cell's glyph, 0x10 add by name and values instead, 0x80 keep
// free Unicode values and derive none from the name.
struct PLACE_REQUEST {
  int32_t cell;
  GLYPH* glyph;    // handed to the font
  uint16_t flags;
  int32_t target;  // -1: a new glyph; else the index of the glyph being placed
};

// The position of the member in the class text (apostrophes split names,
// so "A'" matches "A"), or null; the class name goes to className.
const char* FindClassMember(const char* name, const char* text, char* className, int32_t capacity);

// Glyph-name sort order: null first, then shorter names, then bytes.
int32_t CompareGlyphNames(const char* a, const char* b);

// What a recipe held that glyph generation had to limit: a string-table
// reason (0: nothing) and the byte of the recipe where it begins.
struct RECIPE_PROBLEM {
  uint32_t reason = 0;
  int32_t at = -1;
};
// The limits of a recipe's numbers: shifts end in 16-bit component data, a
// scale is at most this many percent.
inline constexpr int32_t kRecipeMaxScalePercent = 10000;
inline constexpr uint32_t kRecipeShiftOutOfRange = 64850;
inline constexpr uint32_t kRecipeScaleOutOfRange = 64851;
// The problem in words for the user, naming the entry: the reason's text
// with the entry and the character's place (1 for the first).
std::string RecipeProblemText(const char* entry, const RECIPE_PROBLEM& problem);

using FONT_OBSERVER = void (*)(int32_t event, FONT* font, intptr_t value);
using FONT_MODIFIED_CALLBACK = void (*)(FONT* font);

// A Unicode value above 0xFFFF and the glyph that carries it.
struct UNICODE_PAIR {
  int32_t glyph;
  int32_t unicode;
};

class FONT {
 public:
  FONT_INFO info;
  TT_INFO ttinfo;
  PCLT_INFO pclt;
  OT_DATA* layout;                          // owned, null when none
  EXARRAY<char*> classes;                   // owned texts "name: members"
  EXARRAY<TT_CUSTOM_TABLE*> truetypetables; // owned
  EXARRAY<int32_t> collection;              // glyph indexes the user listed
  PS_HINTING_SET hinting_sets;
  MM_DESIGN_SPACE* design_space;            // owned, always present
  EXARRAY<GLYPH*>* glyphs;                  // owned list of owned glyphs; entries may be null
  ENCODING* encoding;                       // owned, null when built without one
  ENCODING* saved_encoding;                 // owned, the font's own encoding; null when none
  HINTING_PARAMS* hinting_params;           // owned, null: the program options apply
  uint16_t export_flags;
  // Font window cell mode: 1 names (encoding order), 2 Unicode range,
  // 3 code page, 4 glyph index.
  int32_t mode;
  uint16_t preview_key;
  OWNED_ARRAY<int32_t> glyph_cells;         // per glyph its highest cell, -1 none
  mutable int32_t glyph_cells_valid;        // cleared with the name index
  mutable OWNED_ARRAY<int32_t> name_index;  // glyph indexes ordered by name; a lookup cache
  int32_t use_name_index;
  const int32_t* codepage_table;            // borrowed, 256 Unicode values
  GLYPH_GUIDES* guides;                     // null when none
  int32_t measurement;
  int32_t encoding_id;
  int32_t fixed_cells;
  uint32_t range_first;
  uint32_t range_last;
  EXARRAY<PRIMARY_INSTANCE> instances;
  char* default_character;                  // owned
  CONTOUR* global_mask;                     // owned, null when none
  struct AXIS_RECORD {
    uint8_t bytes[18];                      // bytes[0] is the axis index
  };
  EXARRAY<AXIS_RECORD> axis_records;
  int32_t last_cell;
  int32_t cells_valid;
  // A selector entry for the font window to show first (the TrueType import
  // leaves a code-page index there); -1 none. The window reads it once and
  // resets it.
  int32_t saved_selector;
  EXARRAY<int32_t>* cells;                  // owned, always present, default item -1
  UNDO_BUFFER* undo;                        // the undo buffer, owned; made and freed with the font
  char* file_name;                          // owned
  WEIGHTVECTOR saved_weight_vector;
  OWNED_ARRAY<int32_t> remap;               // old index -> current, -1 removed
  char glyph_name_pattern[16];
  OWNED_ARRAY<uint8_t> class_metrics_flags; // encoded per-class metrics flags
  OWNED_ARRAY<uint8_t> class_flags;         // encoded per-class kerning flags
  FONT_OBSERVER observer;
  FONT_MODIFIED_CALLBACK modified_callback;
  OWNED_ARRAY<uint16_t> unicode_table;      // 65536 entries or none; 0xffff: no glyph
  EXARRAY<UNICODE_PAIR> unicode_pairs;      // values above 0xFFFF, ordered by value
  OWNED_ARRAY<uint8_t> customdata;          // the scripts' custom data
  char* note;                               // owned
  char* customdict;                         // owned
  char current_class[64];
  char current_feature[64];
  int32_t pending_upm;
  int32_t modified;
  int32_t kerning_modified;

  // A non-zero argument gives the font an encoding showing the application's
  // encoding 1.
  explicit FONT(int32_t createEncoding = 1);
  FONT(const FONT&) = delete;
  FONT& operator=(const FONT&) = delete;
  virtual ~FONT();

  // Each tells the observer, when set, with its event.
  virtual void NotifyGlyphRemoved(int32_t index);
  virtual void NotifyGlyphsRenumbered(const int32_t* table, int32_t count);
  virtual void NotifyGlyphMoved(int32_t from, int32_t to);

  // Stores the modified state; calls the modified callback when the value
  // changes.
  void SetModified(int32_t value);
  void ClearGlyphsModified();
  // Drops the name index and marks the glyph cells invalid.
  void InvalidateNameIndex() const;

  // ---- Copy and comparison of the font-wide data (font_copy.cpp) ----
  // Makes the font-wide data an equal copy of the source's: information
  // records, TrueType data, hinting values of every master, design space,
  // instances, encodings, classes, stored tables, own parameters, guides,
  // global mask, note and custom data; with withGlyphs also the glyphs and
  // their maps and (the glyphs being others) the undo history goes.
  // pending_upm becomes -1 and the font ends modified. A null source or the font itself changes nothing.
  void CopyFrom(const FONT* source, int32_t withGlyphs);
  // 1 when every font-wide value CopyFrom copies (without glyphs) is equal
  // in both fonts, else 0. Glyphs, cell and Unicode maps, the layout data
  // and the window state are not compared.
  int32_t SameFontData(const FONT& other) const;
  // Drops the TrueType programs, rescales the TrueType metrics to upm and
  // makes every glyph with a TrueType program compile it again; the font
  // ends modified.
  void ClearTrueTypeHinting();

  // ---- Lookup, removal and renumbering (font_glyphs.cpp) ----
  // 1 when a glyph has the name; index gets it (-1 when none). A null name
  // answers 0 and leaves index alone. With allowIndex and use_name_index the
  // sorted name index is used (built when absent), else the list is scanned.
  int32_t FindGlyph(const char* name, int32_t* index, int32_t allowIndex = 1) const;
  void BuildNameIndex() const;
  // Renames all but one of each group of glyphs sharing a name; 1 when any.
  int32_t RenameDuplicates();
  int32_t FindGlyphByUnicode(int32_t value) const;
  int32_t FindUnicode(int32_t value, int32_t* index) const;
  void ClearAllUnicodes();
  // Removes glyphs first to last (inside the list, first <= last) with every
  // reference to them; the cell and Unicode maps are the caller's.
  void DeleteGlyphs(int32_t first, int32_t last);
  void CollectionDeleteRange(int32_t first, int32_t last);
  void CollectionRemap(const int32_t* table, int32_t tableCount);
  void StartRemap();
  void EndRemap();
  void ResetRemap();
  int32_t RemapIndex(int32_t oldIndex) const;
  void RemapRemove(int32_t oldIndex);
  // Flag 4: the cell's glyph is an old index, translated through remap;
  // 0x80: the cell map is left alone.
  void DeleteCellGlyph(int32_t cell, int32_t flags);
  GLYPH* GetGlyph(int32_t index) const {
    return index >= 0 && index < GlyphCount() ? glyphs->data[index] : nullptr;
  }

  // ---- Sample text to glyphs (font_text.cpp) ----
  // The glyph indexes of an 8-bit (Windows-1252) text, at most capacity,
  // and their number (0 for no text or no font). A character stands for the
  // glyph its Unicode value maps to; "/name" (ended by a space, tab, line
  // end, slash or backslash; one space is consumed) for the named glyph,
  // "//" for the slash's glyph; a backslash, an optional u and hexadecimal
  // digits for the glyph of that value, two backslashes for the backslash's. What gives no glyph is
  // skipped. offsets, when given, receives each glyph's byte offset in the
  // text. current is not used by the 8-bit form.
  static int32_t TextToGlyphs(int32_t* out, int32_t capacity, const char* text, const FONT* font,
                              int32_t* offsets, int32_t current);

  // ---- Generated names and new glyphs (font_names.cpp) ----
  // Buffers hold at least 64 bytes.
  void MakeGlyphName(int32_t number, char* name, int32_t hex) const;
  int32_t MakeUniqueName(int32_t number, char* name, int32_t hex) const;
  void MakeSuffixedName(const char* base, char* name) const;
  // Gives each listed glyph its name with the first free numeric suffix, as
  // MakeSuffixedName would one by one, in time linear in the font.
  void RenameWithSuffixes(const int32_t* indices, int32_t n);
  int32_t NewGlyph(const char* name, const int32_t* widths);
  int32_t NewGlyph(const char* name);

  // ---- Cell maps (font_cells.cpp) ----
  void UpdateCells();
  int32_t MapEncoding();
  // The same map using the slots learnt of the glyphs before, while the
  // encoding still holds the names they were found in; only the glyphs
  // they leave open are visited.
  int32_t MapEncoding(const GLYPH_SLOTS& learnt);
  void MapUnicodeCells(uint32_t first, uint32_t last, const int32_t* table);
  void MapIndexCells();
  uint32_t CellToCode(int32_t cell) const;
  int32_t CodeToCell(uint32_t value) const;
  void BuildGlyphCells();
  void InvalidateGlyphCells();
  int32_t DetachCellUnicode(int32_t cell);
  void ClearCell(int32_t cell);
  void RemoveGlyphFromCells(int32_t glyph);
  void SetUnicodeMapEntry(int32_t code, int32_t glyph);
  void RemoveGlyphFromUnicodeMap(int32_t glyph);

  // ---- Cell lookups and glyph order (font_order.cpp) ----
  GLYPH* GetCellGlyph(int32_t cell) const;
  int32_t GlyphToCell(int32_t glyph) const;
  // Caption text of a cell; may point into a buffer the next call reuses.
  const char* GetCellName(int32_t cell) const;
  GLYPH* GetGlyphByName(const char* name) const;
  int32_t FindSlotGlyph(int32_t slot, const ENCODING* slots) const;
  // order[i] is the old index of the new glyph i. Anything but a permutation
  // of every index is refused (0) and changes nothing.
  int32_t ReorderGlyphs(const int32_t* order, int32_t count);
  // The one path of a new glyph order (sorting, orders from elsewhere):
  // order[i] is the old index of the new glyph i; anything but a
  // permutation of every index is refused (0) and changes nothing. Kerning,
  // components, the undo records, the collection and the cell and Unicode
  // maps follow (ReorderGlyphs); the font ends modified and its observer is
  // told the renumbering (new index by old), which the open windows follow.
  // Class and feature texts name glyphs and need nothing.
  int32_t SortGlyphs(const int32_t* order, int32_t count);
  // The orders of the sort commands, as SortGlyphs takes them. Strict: ties
  // keep the old order. By name: ".notdef", the named glyphs by bytes, the
  // unnamed ones. By Unicode value: ".notdef", the glyphs by first value,
  // those without one, empty entries. By the cells: ".notdef", each cell's
  // glyph (glyph 0 only as ".notdef") once, first cell first, then the
  // glyphs no cell shows in old order, glyph 0 last; empty without a cell
  // map.
  std::vector<int32_t> NameOrder() const;
  std::vector<int32_t> UnicodeOrder() const;
  std::vector<int32_t> CellOrder() const;
  // Both refuse (0) an index outside the list.
  int32_t SwapGlyphs(int32_t a, int32_t b);
  int32_t MoveGlyph(int32_t from, int32_t to);
  int32_t CheckNameUnicodes();
  void FreeCellPreviews();

  // ---- Glyph text and character codes (font_glyph_text.cpp) ----
  // The glyph before or after, wrapping at both ends; -1 in an empty font.
  int32_t PreviousGlyph(int32_t glyph) const;
  int32_t NextGlyph(int32_t glyph) const;
  // The glyph a typed character code stands for in the cell mode, or -1.
  // Codes below 256 are Windows-1252 bytes (0xF000 + code in a symbol
  // font); in modes 1 and 4 a value without a glyph falls back to the name
  // the name table gives it.
  int32_t GlyphForCode(int32_t code) const;
  // The code of a glyph: its first Unicode value, else its cell (modes 1
  // and 3) or its name's value (mode 4); -1 when none.
  int32_t GlyphCode(int32_t glyph) const;
  // The glyphs of a sample text, at most `most`: plain characters, "/name",
  // "/#hex", "/decimal code", "//", "\hex" or "\uhex", "\\", and "@" for
  // the placeholder (when placeholder >= 0; "@@" for the character). Each
  // notation without a glyph is skipped. positions (most + 1 items) gets
  // where each glyph's notation began and then the text length. The wide
  // form with flags 1 gives -2 for "\n" (a line break).
  int32_t ParseGlyphText(const char* text, int32_t* target, int32_t most, int32_t* positions,
                         int32_t placeholder) const;
  int32_t ParseGlyphTextW(const char16_t* text, int32_t* target, int32_t most, int32_t* positions,
                          int32_t placeholder, int32_t flags) const;
  // The order of glyph lists by the option GlyphNameSortMode: 0 names, 1
  // cells, 2 Unicode values (ChartSorting puts glyphs with a value first).
  int32_t CompareGlyphs(int32_t a, const GLYPH* glyphA, int32_t b, const GLYPH* glyphB);

  // ---- Adding and placing glyphs (font_add.cpp) ----
  // Both take ownership of the glyph. At most 65,535 glyphs: one more is
  // refused (-1) and freed.
  int32_t AddGlyph(GLYPH* glyph, int32_t flags);
  int32_t PlaceGlyph(PLACE_REQUEST* request);
  void AssignUnicodesFromName(GLYPH* glyph);
  void AssignNameFromUnicodes(GLYPH* glyph, int32_t number);

  // ---- Glyphs from recipes (font_generate.cpp) ----
  // A new glyph (the caller's) built from a recipe: "A+grave=Agrave",
  // "f_f_l=ffl", "a.sc", or a name the alias table has a recipe for. Flags:
  // 1 ligature parts as components (else their outlines), 2 a recipe of the
  // alias table before a copy of an existing glyph. Null for no recipe, a
  // failed copy, or the glyph's own name without flag 2. A shift or scale
  // beyond its limits is cut to the limit and, when problem is given,
  // reported there (the first one).
  GLYPH* GenerateGlyph(const char* recipe, const char* name, int32_t rightToLeft, int32_t flags,
                       const char* anchorName, RECIPE_PROBLEM* problem = nullptr);
  // The alias table's recipe for the name: of its recipes the first whose
  // parts all exist, else the first; at most size - 1 characters copied.
  int32_t FindAliasRecipe(const char* name, char* out, int32_t size) const;
  // 1 when every token of the recipe (split at "+_^~<>| \t") names a glyph.
  int32_t AliasPartsExist(const char* recipe) const;
  // The target becomes a copy of the glyph at index under the name, with the
  // name's Unicode values; 0 when there is no glyph there.
  int32_t CopyGlyphAs(GLYPH* target, const char* name, int32_t index);
  // The accent's anchor of the name (which begins with "_") and the base's
  // anchor of the name without "_": per master the base point minus the
  // accent point, in 16 bits. 0 when the pair is missing.
  int32_t AnchorShift(const GLYPH* base, const GLYPH* accent, const char* anchorName, SHORTPOINT* shifts,
                      int32_t masters) const;
  // The first other glyph (not skip) whose outline equals the glyph's, or -1;
  // offsets, when given, gets per master the glyph's first point minus the
  // found glyph's.
  int32_t FindSameOutline(const GLYPH* glyph, int32_t skip, SHORTPOINT* offsets) const;

  // ---- Names from Unicode values and back (font_unicode_names.cpp) ----
  // selection: bit (i % 32) of word (i / 32) per glyph; null: all glyphs.
  // GenerateNames flag 4 keeps existing names as the fallback;
  // GenerateUnicode flag 1 keeps existing values, 2 gives private-use values
  // to glyphs left without any. The caller rebuilds the cell map.
  void GenerateNames(int32_t flags, const uint32_t* selection);
  void GenerateUnicode(int32_t flags, const uint32_t* selection);

  // ---- Instances (font_instance.cpp) ----
  // The weight word of the instance at weights: "Normal" without a weight
  // text; for "all" (any case) "Bold" when the hinting values' bold test
  // holds at the weights, else "Normal"; else the weight text.
  const char* InstanceWeightName(const WEIGHTVECTOR& weights) const;
  // Makes in the empty slot a new one-master font (without an encoding of
  // its own making) that is this font at the weights: its texts, encodings,
  // layout texts, export parameters, TrueType data, the hinting values and
  // guides blended, and with withGlyphs its cells, classes, stored tables
  // and every glyph blended (GLYPH::ConstructFromMaster). With a name (even
  // empty) the instance is named after it and the design position; without
  // one it keeps this font's names and takes the instance's weight word.
  // 0, making nothing, for no slot or a slot that holds a font.
  int32_t GenerateInstance(FONT** slot, const WEIGHTVECTOR& weights, int32_t withGlyphs, const char* name) const;

  // ---- Glyph classes (font_classes.cpp) ----
  static void GetClassName(char* out, int32_t capacity, const char* text);
  int32_t FindClass(const char* name) const;
  static int32_t GetClassKeyGlyph(char* out, int32_t capacity, const char* text);
  // The key glyph's position in the list (kerning and metrics classes), or -1.
  int32_t GetClassMembers(EXARRAY<int32_t>* out, const char* text) const;
  int32_t ParseClassMembers(EXARRAY<int32_t>* out, const char* members) const;
  int32_t FindClassByMembers(const char* members, int32_t kerningOnly, int32_t metricsOnly) const;
  void FindGlyphClasses(EXARRAY<int32_t>* keys, int32_t glyph, EXARRAY<int32_t>* members, char kind) const;
  // Every glyph's list of the kerning and metrics classes whose key it is.
  void UpdateGlyphClasses();
  // The second half of UpdateGlyphClasses, for a caller that has already
  // emptied every glyph's list on its own walk over the glyphs (a caller
  // that walks them anyway can find the key glyphs on it: class_keys.h).
  void AssignGlyphClasses();
  // The OpenType class definitions, one "@name=[members];" line each.
  int32_t WriteFeatureClasses(std::string& out) const;
  // Flag 0x1000: the source's classes and class flag blocks replace the
  // font's. Otherwise the source's classes of the kinds in flags (1 plain,
  // 2 kerning "_", 4 metrics ".") replace the font's of those kinds, with
  // their flags; member names the font lacks go to the callback.
  void CopyClasses(const FONT* source, int32_t flags, const MISSING_GLYPHS_CALLBACK& missing = nullptr);
  // The per-class flags decoded from and encoded into the flag blocks
  // (font_class_flags.cpp), one record per class.
  void GetClassFlags(EXARRAY<CLASS_KERNING_FLAGS>* records) const;
  void SetClassFlags(const EXARRAY<CLASS_KERNING_FLAGS>& records);
  void GetClassMetricsFlags(EXARRAY<CLASS_METRICS_FLAGS>* records) const;
  void SetClassMetricsFlags(const EXARRAY<CLASS_METRICS_FLAGS>& records);
  // Class files, assistance files and class lists (font_class_files.cpp).
  // The text of a class file of every class with a colon, with their flags;
  // CR LF line ends. Returns 0.
  int32_t WriteClassFile(std::string* out) const;
  // Reads the length bytes of text (to its first zero byte, if any): a class
  // file, a kerning or metrics assistance file, or a class list, told apart
  // by the first line. The file is parsed whole before the font changes, so
  // a failure changes nothing: -1 with error (when given) naming the line.
  // Missing member names go to missing (1 creates them, 6 drops them from
  // the classes read). Classes of a name the font has are replaced in place.
  int32_t ReadClassFile(int32_t length, const char* text, const MISSING_GLYPHS_CALLBACK& missing = nullptr,
                        READ_ERROR* error = nullptr);
  // Lines "name: members" from the first on, up to the first line without a
  // colon; a name the font has replaces that class's text. Returns 0.
  int32_t ReadClassList(const char* text);
  // The older line formats of the class flags; -1 (nothing changed) when the
  // first line is not the format's header, else 0.
  int32_t ReadKerningAssistance(int32_t length, const char* text);
  int32_t ReadMetricsAssistance(int32_t length, const char* text);
  // Makes a glyph for each name (with the Unicode values the name gives),
  // marked 245 (the marks of earlier such glyphs cleared); the font ends
  // modified.
  void CreateMissingClassGlyphs(const std::vector<std::string>& names);

  // ---- Moving, deleting, renaming and re-encoding in cells (font_cell_edit.cpp) ----
  // Flags: 0x01 take the target's name, 0x02 remove the source cell, 0x08
  // replace, 0x20 keep the own Unicode value, 0x40 rename encoding slots.
  int32_t MoveCellGlyph(int32_t from, int32_t to, int32_t flags);
  // selection: bit (cell % 32) of word (cell / 32); null selects all. The
  // caller rebuilds the cell map.
  void DeleteCellGlyphs(int32_t first, int32_t last, const uint32_t* selection);
  int32_t RenameGlyph(int32_t index, const char* name, int32_t count, const int32_t* unicodes,
                      int32_t flags);
  // names: one per fixed cell. unicodes: 256 values.
  int32_t ApplyNameList(const char* const* names, int32_t swap);
  int32_t ApplyCodePage(const int32_t* unicodes, int32_t flags);
  int32_t UpdateNameIndexForRename(int32_t index, const char* newName);

  // Glyph index shown in a cell, or -1.
  int32_t CellToGlyph(int32_t cell) const;
  // Glyph carrying a Unicode value (or named by a 0xffff0000-based cell
  // value), or -1.
  int32_t UnicodeToGlyph(uint32_t value) const;
  // 1 when the cells follow Unicode: by Unicode ranges or by code pages.
  int32_t IsUnicodeMode() const { return mode == 2 || mode == 3 ? 1 : 0; }
  // The full name when set, else the font name (may be null).
  const char* GetFontName() const;
  // Index of the first stored table whose tag is the text padded with blanks
  // to four characters, or -1.
  int32_t FindTrueTypeTable(const char* tag) const;
  // With onlyCheck, 1 when a stored GDEF, GSUB or GPOS table exists; else
  // deletes each of them and answers 1 when any was deleted.
  int32_t DropLayoutTables(int32_t onlyCheck);
  // 1 when it switched to the encoding id, 0 when that id is already shown.
  // The caller rebuilds the cell map.
  int32_t SelectEncoding(int32_t id);
  // StandardEncoding, SymbolEncoding and ISOLatin1Encoding (any case) select
  // the encodings 1, 7 and 3; the id is set to 1 first.
  void SelectEncodingByName(const char* name);
  int32_t GlyphCount() const { return glyphs != nullptr ? glyphs->count : 0; }

  // ---- Axes and masters (font_axes.cpp) ----
  // 0 at 16 masters; else every glyph, the guides and the hinting records
  // double their masters for the new axis and the undo history goes.
  int32_t DefineAxis(const char* name);
  // Cuts the font at position 0 to 1 along the axis. 0, changing nothing,
  // for an axis the font does not have.
  int32_t DeleteAxis(int32_t axis, double position);
  // order[i] is the old master that becomes master i. 0, changing nothing,
  // when order is not a permutation of the font's masters.
  int32_t ReorderMasters(const int32_t* order);

  // ---- Per-master metrics and alignment values (font_metrics.cpp) ----
  void MasterRange(int32_t master, int32_t& first, int32_t& last) const;
  void UpdateMasterBounds(int32_t master, int32_t vertical, int32_t per1000);
  void UpdateMasterWidths(int32_t master);
  int32_t GetVerticalMetric(const VIEWPORT* view, int32_t kind) const;
  int32_t HitVerticalMetric(const VIEWPORT* view, SHORTPOINT point) const;
  int32_t GetZoneEdge(const VIEWPORT* view, int32_t index) const;
  int32_t HitZoneEdge(const VIEWPORT* view, int32_t tolerance, SHORTPOINT point) const;
  int32_t SameAlignmentValues(const FONT* other) const;

  // ---- PANOSE (font_panose.cpp) ----
  void ComputePanose();
  int32_t IsMonospaced() const;

  // ---- Zones and kerning (font_kerning.cpp) ----
  // zones has room for 12.
  void GetMasterZones(ZONE* zones, int32_t& count, int32_t master) const;
  int32_t HasKerning() const;
  int32_t CountKerningPairs(int32_t master) const;
  int32_t CountKerningWith(int32_t glyph) const;
  // The number of glyphs that had a value cleared.
  int32_t ClearSmallKerning(int32_t threshold, int32_t master);
  void ClearAllKerning();
  void ClearMasterKerning(int32_t master);
  void KeepLargestKerning(int32_t count, int32_t master);
  int32_t AverageWidth(int32_t master, int32_t allCells) const;

  // ---- Standard stems (font_stems.cpp) ----
  void ComputeStandardStems(int32_t master, int32_t most_h, int32_t most_v, int32_t autohint);

  // ---- Metrics and zones from reference glyphs (font_reference_metrics.cpp) ----
  // flags: 1 ascender, 2 descender, 4 x-height, 8 caps height.
  void MeasureVerticalMetrics(int32_t master, int32_t flags);
  void MeasureZones();
  // Rebuilds the TrueType alignment zones and their labels from master 0's
  // blue values: the baseline pair is the bottom zone "b: 0", the further
  // pairs the top zones "t: n", the other blues the bottom zones "b: n".
  void LabelZones();
  GLYPH* FindGlyphByNameOrUnicode(const char* name, int32_t unicode) const;

  // ---- Before generation (font_prepare.cpp) ----
  // Puts the font into the shape the output formats expect: a PostScript
  // name of printable ASCII only; a null and a carriage-return glyph made
  // when missing; flags 0x01 zones measured when the font has none, 0x08 a
  // space glyph made when missing, 0x10 each master's average and largest
  // width, 0x20 each master's box, 0x40 null, carriage return and space
  // moved to indexes 1, 2 and 3, 0x80 .notdef left alone (else made and
  // moved to index 0). Generators run it on their copy of the font.
  void PrepareForGeneration(int32_t flags);
  // 1 when the font holds a prep, fpgm or cvt block, or one of the glyphs
  // (list: a count, then the indexes; null: every glyph) has a TrueType
  // hinting program with at least one command.
  int32_t HasTrueTypeHinting(const int32_t* list = nullptr) const;

 private:
  void RenumberReferences(const int32_t* inverse, int32_t n);
  void AppendCell(int32_t value);
  void ShowCode(int32_t value);
  void DropGlyphCodes(int32_t index);
  void NameFromCodes(GLYPH* glyph);
  int32_t AppendGlyph(GLYPH* glyph);
  int32_t PlaceInNamesMode(PLACE_REQUEST* request);
  // Renames a glyph of the list, keeping the sorted name index when there is one.
  void SetGlyphName(int32_t index, const char* name);
  void InsertIntoNameIndex(int32_t index);
  int32_t NameIndexPlace(const char* name, int32_t count) const;
  void NameIfUnnamed(GLYPH* glyph, int32_t cell);
  void RemoveCellsOf(int32_t glyph, int32_t except);
  int32_t PlaceInUnicodeMode(PLACE_REQUEST* request);
  int32_t PlaceInIndexMode(PLACE_REQUEST* request);
  void DeleteKeepingCells(int32_t glyph, std::initializer_list<int32_t*> follow);
  void SetSlotName(int32_t slot, const char* name);
  int32_t MoveUnicodeCell(int32_t from, int32_t to, int32_t flags);
  void MergeClasses(const FONT* source, int32_t kinds, const MISSING_GLYPHS_CALLBACK& missing);
  // Glyph-index mode keeps the Unicode map beside its cells, so that an
  // addition need not search every glyph: the map names a glyph carrying
  // each value. Rebuilt where glyphs go or values change.
  bool KeepsIndexModeMap() const { return mode == 4 && cells_valid && !unicode_table.empty(); }
  void BuildIndexModeMap();
};
