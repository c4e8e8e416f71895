#pragma once
// Fonts outside the system's font folders made known to this process, and
// the user's own font folder that other programs read.
//
// fontconfig stands in for the system's font resources: a file added here
// (`AddApplicationFont`) is matched by this process's text calls at once and
// seen by no other program; a file copied into the user's font folder and
// rescanned there (`RescanFontFolder`) is seen by every program that starts
// afterwards. Everything runs on the user-interface thread.

#include <cstdint>
#include <string>
#include <vector>

// The user's font folder: $XDG_DATA_HOME/fonts/, else
// $HOME/.local/share/fonts/ (ending in '/'); empty without either variable.
std::string UserFontFolder();

// Adds the font file to this process's fonts; false when fontconfig refuses
// it (not a font it reads). Adding a file already added changes nothing.
bool AddApplicationFont(const std::string& path);
// Takes the file out of this process's fonts again (the other added files
// stay). Nothing happens for a file that was not added.
void RemoveApplicationFont(const std::string& path);
// The files added and not yet removed, in the order they were added.
std::vector<std::string> ApplicationFonts();

// Scans the folder again and writes its cache, so that programs started
// later find its fonts without a scan of their own.
void RescanFontFolder(const std::string& folder);

// The family and style fontconfig reads from a font file (its first face);
// false when it reads none.
bool QueryFontFileNames(const std::string& path, std::string* family, std::string* style);

// A file that holds a font of that family and style among the fonts this
// process knows (the system's, the user's and the added ones), leaving out
// the file `except` (compared as given); empty when there is none.
std::string FindFontFile(const std::string& family, const std::string& style, const std::string& except = {});

// A font family fontconfig knows, as the installed-font lists show it: the
// first family name of its faces, the kind of its files (kFontTypeTrueType
// for TrueType outlines, kFontTypeOpenType for CFF ones, kFontTypeDevice for
// any other) and whether a face of it is monospaced (FC_MONO). Only
// families whose faces cover the letter 'A' are listed.
struct INSTALLED_FAMILY {
  std::string name;
  uint32_t fontType = 0;
  bool monospaced = false;
};
constexpr uint32_t kFontTypeDevice = 0x2;
constexpr uint32_t kFontTypeTrueType = 0x4;
constexpr uint32_t kFontTypeOpenType = 0x8;
// Every such family once, in fontconfig's order.
std::vector<INSTALLED_FAMILY> InstalledFontFamilies();

// A font file fontconfig knows, once per file: its path, the family and
// style of its first face, and fontconfig's name of its format
// ("TrueType", "CFF", "Type 1", ...).
struct INSTALLED_FILE {
  std::string path;
  std::string family;
  std::string style;
  std::string format;
};
// Every font file of the fonts this process knows, in fontconfig's order.
std::vector<INSTALLED_FILE> InstalledFontFiles();

// The folders fontconfig searches for fonts, each ending in '/', in its
// order (those that exist only).
std::vector<std::string> FontFolders();
