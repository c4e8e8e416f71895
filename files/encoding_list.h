// ENCODING_LIST: the headers of every encoding file (.enc) in the "encoding"
// folders of the data folders (and one level of sub-folders), sorted for the
// menus. A file with the same name (ignoring case) and id as one found
// earlier replaces it, so scanning the program folders first and the user
// folders last lets the user's files win.
#pragma once
#include <cstdint>

#include "model/containers/exarray.h"
#include "model/data/encoding.h"

class ENCODING_LIST {
 public:
  EXARRAY<ENCODING_FILE> items;
  ENCODING_LIST() = default;
  ~ENCODING_LIST();
  ENCODING_LIST(const ENCODING_LIST&) = delete;
  ENCODING_LIST& operator=(const ENCODING_LIST&) = delete;

  void Clear();
  // 0 when folder (ending in '/') has no "encoding" sub-folder; else 1 after
  // adding its files and sorting.
  int32_t Scan(const char* folder);
  int32_t AddFile(const char* path);
  int32_t Find(const ENCODING_FILE* item, int32_t id) const;
  int32_t FindMatching(const ENCODING* encoding) const;
  void Sort();
  // Empties the list and scans ApplicationPathPC, SharedPathPC,
  // ApplicationPathUser, SharedPathUser in that order.
  void ScanDataFolders();
};

ENCODING_LIST& EncodingList();

// 1 when filled: id 2 is the built-in StandardEncoding; another id loads the
// first listed file of that id. None: with fill the encoding is reset to 256
// filler names; 0.
int32_t FillEncodingById(ENCODING* encoding, int32_t id, int32_t fill);

// Gives every FONT the application's encoding list (FillEncodingById) for
// FONT::SelectEncoding and FillEncoding. Start-up calls it once, before the
// first font is made.
void InstallFontEncodingServices();
