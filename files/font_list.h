// The list of open fonts: it owns every open FONT, keeps which one is
// current, keeps at most 2048 of them in memory (the one loaded longest ago
// is parked in a native file of the list's own and read back when asked
// for), autosaves modified fonts on a timer and records each autosave file in
// the profile section "Autosave", so that the next start can recover it.
//
// Parking files live in a private folder of the list (mode 0700, made on the
// first unload), never at the entry's path: that may be the user's file in
// another format or with unsaved edits. Autosave files live in "Autosave/"
// under the option ApplicationPathUser (mode 0700); every file the list
// writes is mode 0600, reserved by an exclusive create and written through
// SaveFileSafely. A failed write keeps the font in memory and the previous
// autosave on disk.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/base/read_error.h"

class FONT;
class FONT_LIST;
class Profile;

// One open font.
class FONT_LIST_ENTRY {
 public:
  static constexpr uint16_t kLoaded = 1;

  uint32_t stamp = 0;         // seconds (tick / 1000) of the last autosave, creation or save
  uint16_t flags = 0;         // kLoaded: the font is in memory
  std::string path;           // the file the font was opened from; empty: none
  std::string autosave_file;  // folder, autosave_name and ".save.vfb"; empty: none
  std::string autosave_name;  // also the profile value's name; empty: none
  std::string display_name;   // full name, else font name, else "No-Name"
  std::unique_ptr<FONT> font; // null while unloaded

  // Where the font is parked while unloaded, and what the parking file
  // cannot hold: the font's file name and modified flag.
  std::string parking_file;
  std::string parked_file_name;
  int32_t parked_modified = 0;

  // The entry of a list: takes the font (may be null).
  FONT_LIST_ENTRY(FONT_LIST* list, FONT* font, const char* path);
  // Deletes the font, the autosave file with its profile value and the
  // parking file.
  ~FONT_LIST_ENTRY();
  FONT_LIST_ENTRY(const FONT_LIST_ENTRY&) = delete;
  FONT_LIST_ENTRY& operator=(const FONT_LIST_ENTRY&) = delete;

  bool IsLoaded() const { return (flags & kLoaded) != 0; }

  // Parks the font in its parking file and frees it. 1 when it did; 0 when
  // the font is not loaded or could not be written (it then stays loaded).
  int32_t Unload();
  // Reads the font back from its parking file. 0 when it is loaded already
  // or was never parked; 1 otherwise, also when reading failed (the font
  // then stays null and the parking file is kept for the next try).
  int32_t Reload();
  // Reserves a fresh autosave name for a font from source (a path or null);
  // the names stay empty when no file can be reserved.
  void MakeAutosaveName(const char* source);
  // Writes the font to its autosave file and records it in the profile. 0
  // when there is no font or nothing was written (the previous autosave
  // stays), 1 when written.
  int32_t Autosave();
  // While unloaded: the parking file copied as the autosave. 0 or 1 as
  // Autosave.
  int32_t AutosaveParked();
  // Deletes the autosave file and removes its profile value.
  void DropAutosave();

 private:
  int32_t RecordAutosave();
  FONT_LIST* list_;
  // The view state the native file does not keep.
  void (*parked_callback_)(FONT*) = nullptr;
  int32_t parked_mode_ = 1;
  uint32_t parked_range_first_ = 0;
  uint32_t parked_range_last_ = 0;
  const int32_t* parked_codepage_ = nullptr;
};

// What RecoverAutosaves did.
struct AUTOSAVE_RECOVERY {
  int32_t reopened = 0;
  int32_t dropped = 0;                // values naming no autosave file of ours
  std::vector<std::string> failed;    // files that could not be reopened (kept)
};

class FONT_LIST {
 public:
  static constexpr int32_t kMaxLoaded = 2048;
  static constexpr const char* kAutosaveSection = "Autosave";

  int32_t current = -1;
  int32_t interactive = 1;
  int32_t batch_active = -1;
  std::vector<std::unique_ptr<FONT_LIST_ENTRY>> entries;
  // The loaded entries, most recently loaded first. Normally at most
  // kMaxLoaded; more only while a font that could not be parked stays.
  std::vector<int32_t> mru;

  FONT_LIST();
  ~FONT_LIST();
  FONT_LIST(const FONT_LIST&) = delete;
  FONT_LIST& operator=(const FONT_LIST&) = delete;

  // The profile that records autosave files, and the key of its section
  // (the application's key and "\\Autosave"); without one nothing is
  // recorded and recovery finds nothing.
  void SetProfile(Profile* profile, std::string sectionKey);
  Profile* GetProfile() const { return profile_; }
  const std::string& SectionKey() const { return section_; }
  // The millisecond tick counter (GetTickCount unless set; tests set it).
  void SetClock(uint32_t (*tick)());
  uint32_t Now() const;  // whole seconds of the tick counter
  // "Autosave/" under ApplicationPathUser, absolute, ending in '/'.
  static std::string AutosaveFolder();
  // The list's private parking folder, made on first use (empty when it
  // cannot be made).
  const std::string& ParkingFolder();
  // Whether a window shows the font. A shown font is never parked: its
  // windows hold it. The application installs the test; without one any
  // font may be parked.
  void SetShownTest(std::function<bool(const FONT*)> shown) { shown_ = std::move(shown); }
  bool IsShown(const FONT* font) const { return shown_ && shown_(font); }

  // Destroys every entry (with fonts, autosave files, profile values and
  // parking files).
  void Clear();
  int32_t Count() const { return int32_t(entries.size()); }

  // The entry's font, reloaded first when unloaded (evicting the oldest
  // loaded font when kMaxLoaded are loaded; the reloaded one becomes
  // current). Null for a bad index or a font that cannot be read back.
  FONT* GetFont(int32_t index);
  FONT* GetCurrentFont() { return GetFont(current); }
  // The index of a loaded entry holding the font; -1 when none. Unloaded
  // entries are not reloaded to look.
  int32_t FindFont(const FONT* font) const;
  // The first entry whose path equals path exactly; -1 for none or null.
  int32_t FindPath(const char* path) const;
  // 1 and the path (cut to size - 1 bytes) in buffer; 0 for a bad index, no
  // buffer or no path.
  int32_t GetPath(int32_t index, char* buffer, int32_t size) const;

  // Takes the font (null path for untitled fonts); it becomes current.
  // Answers its index.
  int32_t Add(FONT* font, const char* path);
  // index must be valid.
  void Remove(int32_t index);
  void SetActive(int32_t index);

  void Touch(int32_t index);
  void UnloadEntry(int32_t index);
  void ResetAutosave(int32_t index);
  void AutosaveTick();

  // Reopens every autosave file recorded in the profile through open (which
  // answers >= 0 when the font was opened); a reopened file and its value
  // are removed, one that failed keeps both. Values that do not name a
  // "*.save.vfb" file directly in the autosave folder (or name a link) are
  // removed and their files left alone.
  AUTOSAVE_RECOVERY RecoverAutosaves(const std::function<int32_t(const char* path)>& open);
  // The autosave copies the profile records, as (value name, file) pairs;
  // values that name no "*.save.vfb" file directly in the autosave folder
  // (or name a link) are removed first, their files left alone.
  std::vector<std::pair<std::string, std::string>> AutosaveCopies();

  // Marks the entry saved: a new time stamp, its autosave file and value
  // gone, and its path taken from the font's file name.
  void OnSaved(int32_t index);

  // ---- Opening fonts by format (font_open.cpp) ----
  // The format code of the path's extension (ignoring case), -1 for none.
  static int32_t FormatFromExtension(const char* path);
  // Reads the file into a new font without entering it into the list; null
  // with *code < 0 on failure (0 success, -1 no format, -10 cannot open,
  // -11 damaged native file, -14 damaged TrueType or OpenType file, -16
  // CID, -17 collection (the file is not read), -32 a format this program
  // does not read yet, -64 handed on). *reason says why a read failed. No glyph of the font answered is modified.
  FONT* OpenFile(const char* path, int32_t* code, READ_ERROR* reason = nullptr);
  // Opens the file unless an entry already holds it (the entries' recorded
  // paths compared as canonical paths: -64 with *index that entry). A new
  // font is unmodified, has the path as its file name and is appended and
  // made current. Answers OpenFile's code.
  int32_t OpenPath(const char* path, int32_t* index, READ_ERROR* reason = nullptr);
  // The entry holding the file at path (canonical comparison), -1 for none.
  int32_t FindOpenPath(const char* path) const;
  // A TrueType or OpenType font (codes 3 and 6) held in memory, read as a
  // file would be but without the private table; null with *code -10 (no
  // bytes) or -14 (*reason says why). Other codes answer null and leave
  // *code as it was (Type 1 bytes cannot be read yet).
  FONT* OpenFromMemory(int32_t format, const uint8_t* data, int32_t length, int32_t* code,
                       READ_ERROR* reason = nullptr);
  // The text naming a format that has no reader yet (code -32), 0 for a
  // format that has one.
  static uint32_t NoReaderTextId(int32_t format);
  // Set by OpenFile: the font came from the native data a font file
  // carried in its private table, not from the file's visible tables.
  bool openedFromStoredData = false;
  // Set by OpenFile and OpenFromMemory: the glyphs a Type 1 font was opened
  // without, their outlines being damaged (the user is told).
  std::vector<std::string> droppedGlyphs;
  // Set by OpenFile and OpenFromMemory: where a layout table of a TrueType
  // or OpenType font failed (table and byte). The font opened with the
  // layout data read before the fault; the user is told.
  READ_ERROR layoutFault;

 private:
  std::function<bool(const FONT*)> shown_;
  friend class FONT_LIST_ENTRY;
  // Unloads loaded entries from the oldest end until fewer than kMaxLoaded
  // stay (or none can be unloaded).
  void MakeRoom();

  Profile* profile_ = nullptr;
  std::string section_;
  uint32_t (*tick_)() = nullptr;
  std::string parking_;
  bool inTick_ = false;
  bool tickRecorded_ = false;
};

// The font name of a font file for the file lists: native files (.vfb,
// .bak, .vfa), Type 1 (.pfb, .pfa, .ps, .cid) and TrueType or OpenType
// (.ttf, .otf, .tte); other formats give none. 1 with the name in buffer
// (cut to size - 1 bytes), 0 with an empty buffer when nothing was read.
int32_t ReadFontFileInfo(const char* path, char* buffer, int32_t size);
