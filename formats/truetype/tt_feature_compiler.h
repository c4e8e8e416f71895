// The feature compiler TrueType generation calls: feature-file text into
// binary GSUB and GPOS tables, and the GDEF table of the layout data's
// glyph classes. The layer that holds the compiler installs one; without
// it generation goes on without compiled tables and says so.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FONT;

class TT_FEATURE_COMPILER {
public:
  struct OUTPUT {
    std::vector<uint8_t> gsub;
    std::vector<uint8_t> gpos;
    int32_t maxContext = 0;  // the largest context of the compiled lookups
  };
  using REPORT = std::function<void(int32_t level, const std::string& text)>;

  virtual ~TT_FEATURE_COMPILER() = default;
  // Compiles the text for the font's glyphs in export order (order[i]: the
  // font glyph of export index i). False when it failed; the compiler
  // reports why. A fatal message of the compiler throws an int.
  virtual bool Compile(const FONT& font, const std::string& featureText, int32_t oldContextRule,
                       const int32_t* order, int32_t glyphCount, const REPORT& report, OUTPUT& out) = 0;
  // The GDEF table of the font's layout data in export glyph ids; empty
  // when it has nothing to say.
  virtual std::vector<uint8_t> BuildGDEF(const FONT& font, const int32_t* order, int32_t glyphCount) = 0;
};

// Installs the compiler (not owned; null removes it).
void SetTrueTypeFeatureCompiler(TT_FEATURE_COMPILER* compiler);
// The installed compiler, or null.
TT_FEATURE_COMPILER* TrueTypeFeatureCompiler();
