// The glyph page of the property panel: the current glyph's name, Unicode
// values, OpenType glyph class (with the number of ligature components)
// and note, and statistics of its outline on the master shown. The Apply
// button (and Enter) writes name, values, class and note; a switch to
// another element writes only class and note. Each is one undo step
// holding every glyph it changed (a glyph that loses its name or a value
// to this one included), and none when nothing changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "panels/property_panel.h"

class CEditWnd;

constexpr UINT kGlyphPageTemplate = 27290;
constexpr int32_t kGlyphFont = 1155;
constexpr int32_t kGlyphName = 1156;
constexpr int32_t kGlyphUnicodes = 1157;
constexpr int32_t kGlyphAutoName = 1014;
constexpr int32_t kGlyphAutoUnicode = 1012;
constexpr int32_t kGlyphReplace = 1753;
constexpr int32_t kGlyphClass = 1796;
constexpr int32_t kGlyphComponents = 1797;
constexpr int32_t kGlyphComponentsSpin = 1795;
constexpr int32_t kGlyphNodes = 1973;
constexpr int32_t kGlyphContours = 1975;
constexpr int32_t kGlyphComponentCount = 1976;
constexpr int32_t kGlyphLsb = 1980;
constexpr int32_t kGlyphRsb = 1981;
constexpr int32_t kGlyphAdvance = 1982;
constexpr int32_t kGlyphLowCorner = 1983;
constexpr int32_t kGlyphHighCorner = 1985;
constexpr int32_t kGlyphLineLsb = 1984;
constexpr int32_t kGlyphLineRsb = 1986;
constexpr int32_t kGlyphLineWidth = 1987;
constexpr int32_t kGlyphNote = 1799;
constexpr int32_t kGlyphApply = 1011;

// The Unicode field's values: of its first 512 characters, the tokens
// apart by blanks, commas and semicolons read as hexadecimal numbers
// (tokens that are none, or no code point, skipped), repeats dropped, at
// most 64.
std::vector<int32_t> ParseUnicodeField(const std::string& text);

class CGlyphProp : public CParentProperty {
 public:
  CGlyphProp() : CParentProperty(kGlyphPageTemplate) {}

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  // Class and note of the glyph shown.
  void Apply(CEditFrame* frame, int32_t direction) override;
  // The Apply button, then the focus back to the glyph canvas.
  void Commit() override;

  FONT* font = nullptr;
  int32_t glyph_index = -1;
  int32_t glyph_class = 0;  // 0 unassigned .. 4 component
  // Class, component count and note as last filled or written: a switch
  // to another element writes only what was changed since (a page
  // refilled after an undo writes nothing back).
  struct FIELDS {
    int32_t glyph_class = 0;
    std::string components, note;
    bool operator==(const FIELDS&) const = default;
  };
  FIELDS Capture() const;
  FIELDS settled;
  // Lasts for the run: another glyph's name or values may be taken.
  static bool replace_existing;

 protected:
  BOOL OnInitDialog() override;
  void OnApplyButton();
  void OnAutoName();
  void OnAutoUnicode();
  void OnClassChange();
  void Validate();
  DECLARE_MESSAGE_MAP()

 private:
  GLYPH* Current() const;
  // Writes class and note (and, with rename, name and values) as one
  // undo step; nothing when they agree with the glyph.
  void Write(bool rename);
  // What the fields ask of the glyph's class record: its class and the
  // number of carets (-1: keep the carets).
  int32_t TypedCaretCount() const;
};
