// A peer that lives in a Python script: its glyphs come from one run of
// the script ("SCRIPT glyphs FONT", node lines as tests/support/
// outline_text.h reads them), and its timed work from a second run kept
// going for the whole benchmark ("SCRIPT serve FONT"), which answers each
// request line with one line of numbers. The peer loads its font once, so
// that its rounds can alternate with ours.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/outline/contour.h"
#include "tests/support/outline_text.h"

namespace bench {

// Every glyph the script lists, as one-master outlines in its order.
inline std::vector<std::unique_ptr<CONTOUR>> ScriptGlyphs(const std::string& python, const std::string& script,
                                                          const std::string& font) {
  std::vector<std::unique_ptr<CONTOUR>> glyphs;
  const std::string command = python + " " + script + " glyphs " + font + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return glyphs;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  std::istringstream in(text);
  ForEachOutlineTextGlyph(in, [&](const std::string&, const std::vector<std::string>& lines) {
    auto g = std::make_unique<CONTOUR>(1);
    for (const std::string& l : lines) AddOutlineTextNode(*g, l);
    glyphs.push_back(std::move(g));
  });
  return glyphs;
}

// The script's serving run (by default "SCRIPT serve FONT"), which times
// its own work.
class ScriptPeer {
 public:
  ScriptPeer(const std::string& python, const std::string& script, const std::string& font)
      : ScriptPeer(python, std::vector<std::string>{script, "serve", font}) {}
  // The script and its arguments given whole.
  ScriptPeer(const std::string& python, const std::vector<std::string>& arguments) {
    int in[2], out[2];
    if (::pipe(in) != 0) return;
    if (::pipe(out) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      // Its warnings would bury the figures.
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, 2);
      ::close(in[1]);
      ::close(out[0]);
      std::vector<char*> argv{const_cast<char*>(python.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(python.c_str(), argv.data());
      ::_exit(1);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }
  ~ScriptPeer() {
    if (to_ != nullptr) std::fclose(to_);
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  ScriptPeer(const ScriptPeer&) = delete;
  ScriptPeer& operator=(const ScriptPeer&) = delete;

  // The request's reply as numbers; empty when the peer fails.
  std::vector<double> Ask(const std::string& request) {
    std::vector<double> values;
    if (to_ == nullptr || from_ == nullptr) return values;
    std::fputs(request.c_str(), to_);
    std::fputc('\n', to_);
    std::fflush(to_);
    char line[256];
    if (std::fgets(line, sizeof line, from_) == nullptr) return values;
    std::istringstream fields(line);
    double v;
    while (fields >> v) values.push_back(v);
    return values;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

}  // namespace bench
