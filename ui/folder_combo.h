// CFolderComboBox: the combo box of the font search that offers groups of
// folders to search: the user's document folders, the system's folders
// (the program path, the desktop, the font folders), the mounted file
// systems in place of drives, and a Browse entry. Each entry stands for
// one or more folders, separated by ';'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/controls.h"

// One entry: its text, picture, level (1 a group or Browse, 2 inside a
// group) and the folders it stands for.
struct FOLDER_ENTRY {
  std::string text;
  int32_t image = 0;
  int32_t level = 1;
  std::string paths;
};

// A mounted file system standing in for a drive.
struct FOLDER_DRIVE {
  std::string root;  // ends in '/'
  int32_t type = 4;  // picture: 5 removable, 4 fixed, 7 network, 6 optical
};

// What the entries are made from; an empty folder is left out.
struct FOLDER_SOURCES {
  std::string documents;
  std::string favorites;
  bool hasPath = false;
  std::string path;  // the PATH variable's value, ':'-separated
  std::string desktop;
  std::vector<std::string> fontFolders;
  std::vector<FOLDER_DRIVE> drives;
};

// This session's: the XDG documents and desktop folders (no favourites
// folder exists), PATH, fontconfig's font folders and the mounted file
// systems of /proc/self/mounts on devices (pseudo file systems left out).
FOLDER_SOURCES SystemFolderSources();
// The entries in order: "Document Folders" with its folders, "System
// Folders" with "System Path" (only with a PATH), "Desktop" and "Fonts",
// "My Computer" with "Local Hard Drives" and each drive, then "Browse...".
// A group stands for all its entries' folders; "Local Hard Drives" for the
// fixed drives only.
std::vector<FOLDER_ENTRY> MakeFolderEntries(const FOLDER_SOURCES& sources);

class CFolderComboBox : public CComboBox {
 public:
  // Adds the entries once (a second call adds nothing) and makes entry 0
  // current.
  void Fill(const FOLDER_SOURCES& sources);
  void Fill() { Fill(SystemFolderSources()); }
  // The folders of the current entry, or empty when none is current.
  std::string GetSelectedPaths() const;
  const FOLDER_ENTRY* Entry(int32_t index) const;
  int32_t browseIndex = -1;

 private:
  bool filled_ = false;
  std::vector<FOLDER_ENTRY> entries_;  // by the item data
};
