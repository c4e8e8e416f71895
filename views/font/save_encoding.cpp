// Save Encoding: the order of the font's cells written as an encoding file
// of the user's encoding folder. In names mode the encoding the font is
// shown through becomes a new user encoding; in glyph-index mode the glyph
// order is written as an encoding and nothing more.
#include <algorithm>
#include <memory>
#include <string>

#include "files/encoding_list.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/message_box.h"
#include "ui/save_encoding_dlg.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kTextEncodingFilter = 64620;
constexpr uint32_t kTextEncodingNameEmpty = 64621;
constexpr uint32_t kTextEncodingNotWritten = 64622;

// The standard encodings, which a user encoding never replaces.
bool IsStandardEncodingId(int32_t id) { return id == 1 || id == 2 || id == 3 || id == 4 || id == 8; }

}  // namespace

bool FCHART::CanSaveEncoding() const {
  FONT* font = GetFont();
  if (font == nullptr) return false;
  return font->mode == kModeIndex || (font->mode == kModeNames && !IsStandardEncodingId(font->encoding_id));
}

int32_t NextUserEncodingId() {
  int32_t top = 0;
  const ENCODING_LIST& list = EncodingList();
  for (int32_t i = 0; i < list.items.count; ++i) top = std::max(top, list.items.data[i].id);
  return top + 1;
}

void FCHART::SaveEncoding() {
  FONT* font = GetFont();
  if (font == nullptr || !CanSaveEncoding()) return;
  const int32_t id = NextUserEncodingId();
  const std::string number = std::to_string(id);
  const std::string filter(GetStringText(kTextEncodingFilter));
  std::string name = std::string(font->info.font_name != nullptr ? font->info.font_name : "") + " #" + number;
  std::string path;
  // An empty name is refused and the dialog shown again.
  for (;;) {
    CSaveEncodingDialog dialog(("user" + number).c_str(), filter.c_str(), this);
    dialog.m_ofn.lpstrInitialDir = std::string(GlobalOptions().SharedPathUser) + "encoding/";
    dialog.m_name = name;
    if (dialog.DoModal() != IDOK) return;
    name = dialog.m_name;
    path = dialog.GetPathName();
    if (!name.empty()) break;
    AfxMessageBox(kTextEncodingNameEmpty, MB_OK | MB_ICONSTOP);
  }
  bool written = false;
  if (font->mode == kModeIndex) {
    ENCODING order;
    order.Reset();
    for (int32_t g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* glyph = font->GetGlyph(g);
      const std::string slot = glyph != nullptr && glyph->name != nullptr && glyph->name[0] != 0
                                   ? std::string(glyph->name).substr(0, 254)
                                   : "_" + std::to_string(g);
      order.SetName(g, slot.c_str());
    }
    written = order.Save(path.c_str(), name.c_str(), id) != 0;
  } else if (font->encoding != nullptr) {
    written = font->encoding->Save(path.c_str(), name.c_str(), id) != 0;
    // Known to the program only once its file is there.
    if (written && EncodingList().AddFile(path.c_str())) BuildSelector();
  }
  if (!written) AfxMessageBox(FormatString(kTextEncodingNotWritten, {path}).c_str(), MB_OK | MB_ICONSTOP);
  SetFocus();
}
