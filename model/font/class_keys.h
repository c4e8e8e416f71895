// CLASS_KEYS: finding the key glyphs of a font's kerning and metrics
// classes on a walk over the glyphs, for FONT::AssignGlyphClasses and
// UpdateGlyphClasses and for a caller that visits every glyph anyway (a
// read's repairs), so that a large font's glyphs are not visited once more
// for their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/text/name_slots.h"

class FONT;
class GLYPH;

class CLASS_KEYS {
 public:
  // Takes the font's class keys. Their glyphs are looked up by Assign
  // through the font's name index when it is built or turned off; else
  // through the glyphs given to Note.
  explicit CLASS_KEYS(FONT& font);
  // Whether Assign needs every glyph of the font passed to Note first.
  bool WantsGlyphs() const { return !slots_.Empty(); }
  // Tells of glyph `index`, which the font will still hold at Assign. A
  // glyph may be told of more than once, in any order.
  void Note(int32_t index, const GLYPH* glyph) {
    if (!slots_.Empty()) NoteName(index, glyph);
  }
  // Appends each class to its key glyph's class list, in class order.
  void Assign();

 private:
  void NoteName(int32_t index, const GLYPH* glyph);

  struct KEY {
    int32_t klass;
    size_t at;     // in names_
    int32_t first; // the first place in keys_ of the same name
  };
  FONT& font_;
  std::vector<KEY> keys_;
  std::string names_;
  NAME_SLOTS slots_;            // key name -> first place in keys_
  std::vector<int32_t> found_;  // per place: the glyph, -1 none, -2 several
};
