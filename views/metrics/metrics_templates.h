// Metrics templates: lines of sample text the metrics window puts a glyph
// or a pair into ("@" marks the place), so that it is seen among the
// glyphs it is spaced against. Each template belongs to a template class
// named by the font's glyph class names and the categories "#uppercase",
// "#lowercase", "#figures", "#smallcaps" and "#default". The one set of
// the program is read at start-up from "Metrics.txt" (or the option
// MetricsTemplateFileName) in the data folder; a missing or foreign file
// leaves it empty. The reader uses only the model: the fuzz target
// fuzz/metrics_templates.cpp compiles it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FONT;

class METRICS_TEMPLATE_CLASS {
 public:
  std::vector<std::string> names;  // in file order, each once
  std::string pattern;
  bool hasPattern = false;

  bool Contains(const std::string& name) const;
  // The pattern with each "@" replaced by "/name".
  void GlyphText(std::string* out, const std::string& name) const;
};

class METRICS_TEMPLATES {
 public:
  static constexpr const char* kHeader = "%%QUORVIN METRICS TEMPLATE";
  // The longest name a line gives (longer words are cut).
  static constexpr size_t kMaxName = 254;

  std::vector<std::unique_ptr<METRICS_TEMPLATE_CLASS>> classes;

  // Reads a template file's bytes (any line ends); false, the set empty,
  // for an empty text or one whose first line lacks the header.
  bool Read(const char* data, size_t size);
  void Clear() { classes.clear(); }
  // 1 "%%CLASS_BEGIN", 0 "%%CLASS_END", 2 "%%TEMPLATE", 3 "%%END", -1 any
  // other line (compared whole, case ignored).
  static int32_t Keyword(const std::string& line);
  int32_t FindClass(const std::string& name) const;
  // The template class of a glyph: a class of the font it belongs to, else
  // its category (the first that applies: small capital, uppercase,
  // lowercase, digit), else "#default"; -1 none.
  int32_t ChooseClass(const FONT& font, int32_t glyph) const;
  // The text of one glyph or of a pair, appended to out; false when there
  // is none.
  bool GlyphText(std::string* out, const FONT& font, int32_t glyph) const;
  bool PairText(std::string* out, const FONT& font, int32_t left, int32_t right) const;
};

// The program's set.
METRICS_TEMPLATES& MetricsTemplates();
// Reads the set from "<folder>/data/<name>" of the user's folder, else of
// the program's; a name longer than 511 bytes is cut. False when no file
// could be read.
bool LoadMetricsTemplate(const std::string& userFolder, const std::string& programFolder, std::string name);
