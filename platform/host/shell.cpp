/*
 * Works out the user's folders from the environment and the user-dirs file, each as an absolute
 * path ending in '/', and opens targets through xdg-open. Relative values of the variables are
 * ignored, and each folder falls back to a path under $HOME, or to empty when $HOME is unset or
 * not absolute.
 */
#include "platform/host/shell.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <fstream>

namespace {

std::string WithSlash(std::string path) {
  // An empty path stays empty, so a missing folder is never turned into "/".
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// An environment variable that holds an absolute path, else empty.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string Home() { return AbsoluteEnv("HOME"); }

std::string Under(const char* variable, const char* fallback) {
  std::string value = AbsoluteEnv(variable);
  if (!value.empty()) return WithSlash(value);
  std::string home = Home();
  // With $HOME "/home/u" and no XDG_CONFIG_HOME, ".config" gives "/home/u/.config/".
  return home.empty() ? std::string() : WithSlash(home + "/" + fallback);
}

// A directory named in the user-dirs file: XDG_DOCUMENTS_DIR="$HOME/Docs".
// Only "$HOME/..." and absolute values count, as the desktop reads them.
std::string UserDir(const char* key, const char* fallback) {
  std::string home = Home();
  std::string config = Under("XDG_CONFIG_HOME", ".config");
  if (!config.empty()) {
    std::ifstream in(config + "user-dirs.dirs");
    std::string line;
    std::string prefix = std::string(key) + "=\"";
    while (std::getline(in, line)) {
      // Only lines of the form KEY="value" are read; a line that is just KEY=" is skipped, and an
      // empty value matches neither form below, so the search goes on.
      if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
      std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
      // substr(5) keeps the slash: "$HOME/Docs" with $HOME "/home/u" gives "/home/u/Docs/".
      if (value.compare(0, 6, "$HOME/") == 0 && !home.empty()) return WithSlash(home + value.substr(5));
      if (!value.empty() && value[0] == '/') return WithSlash(value);
    }
  }
  return home.empty() ? std::string() : WithSlash(home + "/" + fallback);
}

}  // namespace

bool ShellOpen(const std::string& target) {
  if (target.empty() || target[0] == '-') return false;
  return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(target)});
}

std::string GetShellFolder(ShellFolder folder) {
  switch (folder) {
    case ShellFolder::Home: return Home().empty() ? std::string() : WithSlash(Home());
    case ShellFolder::Config: return Under("XDG_CONFIG_HOME", ".config");
    case ShellFolder::Data: return Under("XDG_DATA_HOME", ".local/share");
    case ShellFolder::Cache: return Under("XDG_CACHE_HOME", ".cache");
    case ShellFolder::Documents: return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case ShellFolder::Desktop: return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case ShellFolder::Fonts: {
      std::string data = Under("XDG_DATA_HOME", ".local/share");
      return data.empty() ? data : data + "fonts/";
    }
    case ShellFolder::Temp: {
      std::string tmp = AbsoluteEnv("TMPDIR");
      // A $TMPDIR that is unset or relative gives "/tmp/".
      return WithSlash(tmp.empty() ? std::string("/tmp") : tmp);
    }
  }
  return {};
}
