// The program's options record: every setting of the program with its
// default and its persistence in the section "Options" of the application
// profile. One live record serves the whole program (GlobalOptions); the
// Options dialog keeps a second one as its backup. Every stored option is a
// field named after its key (model/options/option_list.h lists them with
// their kinds and defaults).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OptionsProfile;

// The panel states of the metrics window for one of its four modes.
struct METRICS_PANEL_STATE {
  int32_t BottomBar;
  int32_t ShowTable;
  int32_t ShowBar;
  int32_t BarExpanded;
};

class OPTIONS {
 public:
  // The stored fields.
#define QV_INT(n, d) int32_t n;
#define QV_COLOR(n, d) int32_t n;
#define QV_INT16(n, d) int16_t n;
#define QV_UINT16(n, d) uint16_t n;
#define QV_UINT8(n, d) uint8_t n;
#define QV_REAL_X10000(n, d) double n;
#define QV_REAL_X1000(n, d) double n;
#define QV_REAL_TEXT(n, d) double n;
#define QV_TEXT(n, size, d, flags) char n[size];
#define QV_FOLDER(n, d) char n[2048];
#define QV_CUSTOM_DICT(n) std::optional<std::string> n;  // none, or an owned text
#define QV_METRICS_PANELS(n) METRICS_PANEL_STATE n[4];
#include "model/options/option_list.h"

  // Fields that are never stored (set by Init).
  int32_t TracingAvailable;
  int32_t ATMAvailable;
  int32_t SigningAvailable;
  int32_t Windows4OrLater;
  int32_t ToolbarsInMainFrame;
  int32_t FlipReversesContours;
  int32_t HGuideSlant;
  int32_t VGuideSlant;
  int32_t PropertyPanelKeepPage;
  int32_t VudoVudezTolerance;
  // The sub-tools are chosen in a panel: the glyph window's Edit Tools and
  // Paint bars stay hidden and its frame turns their commands into tools.
  int32_t subToolsInPanel;
  int32_t TTEKeepSymbolCodes;
  char FontSmallestName[80];
  int32_t FontSmallestSize;
  // The signing password lives only in memory, for the session: it is never
  // written to the profile or an options file, and is not among the keys
  // that scripts can reach. The signing step asks for it when it is empty.
  char DSIG_Password[2048];

  OPTIONS();  // every field at its default
  ~OPTIONS();
  OPTIONS(const OPTIONS& other);
  OPTIONS& operator=(const OPTIONS& other);

  // Every field to its default (the signing password emptied).
  void Init();
  // Copies every field; an empty CustomDict becomes none.
  OPTIONS& Assign(const OPTIONS& other);
  // Reads every stored option (a missing key leaves its field as it is) and
  // writes every stored option, through the given profile or the one
  // installed with SetOptionsProfile (nothing happens without one).
  void Load();
  void Save();
  void Load(OptionsProfile& profile);
  void Save(OptionsProfile& profile);

  // The key table, for scripting and tests: one entry per stored key.
  enum class Kind : uint8_t { Int32, Color, Int16, UInt16, UInt8, RealX10000, RealX1000, RealText, Text, CustomDict };
  enum Flags : uint8_t {
    kKeptWhenEmpty = 1,        // a stored empty text leaves the field as it is
    kEmptiedWhenEmpty = 2,     // a stored empty text empties the field
    kWrittenWhenNotEmpty = 4,  // an empty text is not written
    kKeptOnImport = 8,         // an imported options file never sets it
    kFolder = 16,              // a folder path: ends in '/' after loading
  };
  struct Key {
    const char* name;
    Kind kind;
    uint8_t flags;
    void* (*field)(OPTIONS&);  // the field in a record
    uint32_t size;  // text buffer size, terminator included (texts only)
    int64_t intDefault;
    double realDefault;
    const char* textDefault;  // null for folders (computed at Init)
  };
  static const std::vector<Key>& Keys();
  static const Key* FindKey(std::string_view name);
  // Whether an imported options file must leave this key alone (the paths of
  // programs, templates, signing files and data folders).
  static bool IsKeptOnImport(std::string_view name);
};

// The one live record of the program.
OPTIONS& GlobalOptions();
