// The folder each kind of file dialog used last, kept across runs in the
// profile section "Directories" (one text value per purpose: "FontOpen",
// "FontSave", "MetricsOpen", ...), and the folder browser.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// A history of texts a box offers again, newest first, kept in the same
// section: the entries under the keys prefix + "0", prefix + "1", ... and
// the box's current text under the prefix itself.
struct TEXT_HISTORY {
  std::vector<std::string> entries;
  std::string current;
};
// Reads at most `limit` entries, stopping at the first missing or empty
// one. Without a profile: nothing.
TEXT_HISTORY GetTextHistory(const std::string& prefix, int32_t limit);
// Writes the first `limit` non-empty entries, removes the entries an
// earlier, longer history left after them, and writes the current text
// (removes it when empty).
void SetTextHistory(const std::string& prefix, const TEXT_HISTORY& history, int32_t limit);
// Adds a text on top of a history: spaces at its ends are dropped, an
// entry equal to it but for ASCII case gives way, and the history keeps at
// most `limit` entries. An empty text changes nothing.
void AddHistoryText(std::vector<std::string>& entries, std::string text, int32_t limit);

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
