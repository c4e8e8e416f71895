// The desktop shell: opening a link or a document with the handler the
// desktop chose for it, and the user's folders of the XDG layout in place
// of the special folders of the program's origin.
#pragma once
#include <string>

// Opens a URL or a document (UTF-8 path) through xdg-open, given as the one
// argument of its argument vector: no shell ever sees the text. Answers
// whether the handler could be started. Refuses an empty target and one
// that begins with '-' (a handler would read it as an option).
bool ShellOpen(const std::string& target);

// The user's folders. Each answer is an absolute path ending in '/', or
// empty when the environment names none.
enum class ShellFolder {
  Home,       // $HOME
  Config,     // $XDG_CONFIG_HOME, else ~/.config
  Data,       // $XDG_DATA_HOME, else ~/.local/share
  Cache,      // $XDG_CACHE_HOME, else ~/.cache
  Documents,  // XDG_DOCUMENTS_DIR of the user-dirs file, else ~/Documents
  Desktop,    // XDG_DESKTOP_DIR, else ~/Desktop
  Fonts,      // the data folder's fonts/ (where the desktop finds the user's fonts)
  Temp,       // $TMPDIR, else /tmp
};
std::string GetShellFolder(ShellFolder folder);
