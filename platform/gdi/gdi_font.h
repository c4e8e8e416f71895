#pragma once
// The font object behind an HFONT: the logical font as asked and the face
// the font engine realised for it (found on first use and kept).

#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_object.h"

#include <memory>

namespace gdi {

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW lf;
  // The realised face; null when no font at all could be opened.
  std::shared_ptr<FontFace> Face();

 private:
  std::shared_ptr<FontFace> face_;
  bool tried_ = false;
};

}  // namespace gdi
