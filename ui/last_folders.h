// The folder each kind of file dialog used last, kept across runs in the
// profile section "Directories" (one text value per purpose: "FontOpen",
// "FontSave", "MetricsOpen", ...), and the folder browser.
#pragma once
#include <string>

#include "platform/host/wnd.h"

class Profile;

// The application installs its profile and its key below the profile's
// root ("Werkal 5") at start-up; null removes it. Without a profile no
// folder is remembered.
void SetLastFolderProfile(Profile* profile, std::string applicationKey);

// The folder remembered under `key`: a '/' path ending in '/', or the empty
// text when none was written.
std::string GetLastFolder(const std::string& key);
// Remembers the folder of `filePath` under `key`. A relative path is taken
// from the current folder; "." and ".." elements are resolved by name. A
// path without a folder part writes the empty text.
void SetLastFolder(const std::string& filePath, const std::string& key);

// The folder browser: a caption, a prompt, an optional root (the chosen
// folder must lie inside it) and a folder to start in.
class CDirDialog {
 public:
  CDirDialog() = default;
  virtual ~CDirDialog() = default;

  std::string m_caption;      // empty: the browser's own caption
  std::string m_path;         // the chosen folder after Browse
  std::string m_root;         // empty: the whole file system
  std::string m_startFolder;  // empty: none
  std::string m_prompt;       // empty: "Open"
  int32_t m_image = 0;
  int32_t m_statusText = 0;

  // True with the chosen folder in m_path. A root that does not exist
  // fails at once without showing anything. Each selection is checked while
  // the browser shows: OK is enabled only for a folder inside the root that
  // CheckSelection accepts, whose status text shows when m_statusText is
  // set.
  BOOL Browse(CWnd* owner = nullptr);

  // Whether the folder may be chosen; `status` is the browser's status line.
  virtual bool CheckSelection(const std::string& path, std::string* status);
};
