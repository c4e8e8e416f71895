// PostScript hints on one master of a glyph, by one of two engines: the
// program's own autohinter (GLYPH::Autohint) or psautohint, run in a helper
// process (data/helpers/psautohint_bridge.py) that this side feeds with the
// font's zones and stems and each glyph's outline as bez texts, and whose
// hinted bez it reads back into hints and a replacement table.
//
// One helper serves one CAutoHint (one batch: a command on a glyph, a
// TrueType import, a font write): it is started at the first glyph and ends
// with the object. When the helper cannot be started, is missing
// psautohint, does not answer in time or answers what cannot be read, the
// own autohinter hints that glyph and the rest of the batch, and the output
// panel is told why once. A glyph psautohint refuses keeps its hints.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/base/read_error.h"

class FONT;
class GLYPH;

// Where the helper is and how long it may take; set once by the layer that
// finds the data files (files/autohint_bridge.h), read by every CAutoHint.
struct AUTOHINT_BRIDGE_SETTINGS {
  std::string python = "/usr/bin/python3";
  std::string script;         // empty: no helper, the own autohinter runs
  int32_t timeoutMs = 30000;  // for the helper's greeting and each answer
};
void SetAutohintBridgeSettings(const AUTOHINT_BRIDGE_SETTINGS& settings);
const AUTOHINT_BRIDGE_SETTINGS& AutohintBridgeSettings();

// ---- What passes to and from psautohint (pure functions, no process) ----

// The alignment zones and stems of one master, as psautohint takes them.
struct AUTOHINT_ZONES {
  std::vector<std::pair<int32_t, int32_t>> upper;  // (bottom, top)
  std::vector<std::pair<int32_t, int32_t>> lower;  // (bottom, top)
  std::vector<int32_t> stemSnapH;
  std::vector<int32_t> stemSnapV;
};
// The master's BlueValues and OtherBlues taken two at a time, and its first
// 12 StemSnapH and StemSnapV values (the font's counts).
AUTOHINT_ZONES AutohintZonesOf(const FONT* font, int32_t master);
// The font information text: "key value" lines.
std::string AutohintFontInfo(const AUTOHINT_ZONES& zones, int32_t unitsPerEm);

// One path element of a bez text: kind 0 move, 1 line, 2 curve (points
// c1, c2, end), 3 close.
struct BEZ_ELEMENT {
  uint8_t kind = 0;
  int32_t points[6] = {};
  bool operator==(const BEZ_ELEMENT&) const = default;
};
// The bez text of one master of a cubic outline, and its path elements.
std::string GlyphToBez(const GLYPH* glyph, int32_t master, std::vector<BEZ_ELEMENT>* path);

// A hinted bez text read back: its path and its hint sets, each in force
// from the node (a move, line or curve counted from 0) it starts at.
struct BEZ_STEM {
  int32_t position = 0;
  int32_t width = 0;
  bool vertical = false;
  bool operator==(const BEZ_STEM&) const = default;
};
struct BEZ_HINT_SET {
  int32_t node = 0;
  std::vector<BEZ_STEM> stems;
};
struct BEZ_ANSWER {
  std::vector<BEZ_ELEMENT> path;
  std::vector<BEZ_HINT_SET> sets;
};
// Reads a hinted bez text. False, with the reason (part record, the byte of
// the text, item the master given) when it holds what psautohint does not
// write or a value out of range; out is then unspecified.
bool ParseHintedBez(std::string_view text, int32_t master, BEZ_ANSWER& out, READ_ERROR* error);

// One record of the helper, after its length: a kind byte and its fields.
struct BRIDGE_RECORD {
  char kind = 0;
  std::vector<std::string> fields;
};
// The most bytes a record may hold.
constexpr uint32_t kBridgeRecordLimit = 16u << 20;
// Reads one record's body. False, with the reason, for a body that is cut
// short, holds more fields than bytes, or bytes after its last field.
bool ParseBridgeRecord(std::span<const uint8_t> body, BRIDGE_RECORD& out, READ_ERROR* error);
// A record with its length in front.
std::string MakeBridgeRecord(char kind, const std::vector<std::string_view>& fields);
// The record's length from its 4-byte head; false (with the reason) over
// the limit or under the least record.
bool ParseBridgeRecordLength(const uint8_t head[4], uint32_t& length, READ_ERROR* error);

// Puts the answers (one per master, in the glyph's master order) on the
// glyph: its hints become the answers' (or, with keepHints, are joined by
// those not there yet), with a replacement table from the answers' sets
// when useSets, else built from the hints where they overlap. The answer of
// the reference master must hold the path sent, the others its shape and
// its sets. Nothing changes, and false comes back with the reason (item the
// master), when they do not.
bool ApplyBezAnswers(GLYPH* glyph, const std::vector<BEZ_ANSWER>& answers,
                     const std::vector<BEZ_ELEMENT>& sentPath, int32_t reference, bool keepHints,
                     bool useSets, READ_ERROR* error);

class AUTOHINT_HELPER;

// psautohint on one glyph through a batch's helper: the font information
// of the zones and stems, the glyph's bez texts in, its hints out. flags: 1
// lets the library report (its reports go to the helper's error output), 2
// keeps the glyph's hints and adds the new ones.
class CAutoColor {
 public:
  // Results of Run besides 0 (hinted) and -1 (psautohint refused the
  // glyph, which keeps its hints): the helper is of no more use (why says
  // why) and the glyph is unchanged.
  static constexpr int32_t kHelperFailed = -2;

  CAutoColor(const AUTOHINT_ZONES& zones, int32_t unitsPerEm, int32_t flags, AUTOHINT_HELPER& helper);
  virtual ~CAutoColor() = default;

  // Hints master `master` of target from the outline of source (target
  // itself, or a cubic counter-clockwise copy of it; the replacement sets
  // are taken only when it is target).
  int32_t Run(int32_t master, const GLYPH* source, GLYPH* target);
  const std::string& Why() const { return why_; }

 private:
  std::string info_;
  int32_t flags_;
  AUTOHINT_HELPER& helper_;
  std::string why_;
};

// The autohinter of one batch: flags bits 0-1 choose the engine (0 own,
// 1 psautohint, 2 and 3 none), 0x10 makes no zones, 0x20 lets the library
// report; 0x4 and 0x8 are passed by the commands and change nothing.
class CAutoHint {
 public:
  CAutoHint(int32_t flags, FONT* font);
  virtual ~CAutoHint();
  CAutoHint(const CAutoHint&) = delete;
  CAutoHint& operator=(const CAutoHint&) = delete;

  // Loads the zones and stems of the master when it is not current.
  void SetMaster(int32_t master);
  // Hints the glyph in master (clamped to the glyph's masters; a negative
  // one keeps the current master). 0 on success, -1 on failure (the glyph
  // then keeps its outline and hints). The em and callback are not used.
  int32_t Run(int32_t master, GLYPH* glyph, int32_t unitsPerEm = 0, void* callback = nullptr);

  // Why the helper was given up, empty while it serves (for tests and the
  // output panel's text).
  const std::string& HelperFailure() const { return helperFailure_; }

 private:
  int32_t upm_;
  int32_t master_ = -1;
  int32_t flags_;
  FONT* font_;
  AUTOHINT_ZONES zones_;
  std::unique_ptr<AUTOHINT_HELPER> helper_;
  bool helperGivenUp_ = false;
  std::string helperFailure_;

  int32_t RunOwn(int32_t master, GLYPH* glyph);
  int32_t RunLibrary(int32_t master, GLYPH* glyph);
  void GiveUpHelper(std::string why);
};
