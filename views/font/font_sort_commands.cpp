// The font window's sort commands: by name, by Unicode value and by the
// order of the cells shown, each applied through FONT::SortGlyphs after
// asking to drop the stored layout tables, which hold glyph indexes.
#include <string>
#include <vector>

#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "ui/msg_dialogs.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kTextLayoutTablesGo = 64852;
constexpr uint32_t kTextContinue = 64853;
constexpr uint32_t kTextYes = 61344;
constexpr uint32_t kTextNo = 61345;
// QVFONT_CHANGED's flags after a new glyph order: the cells are made again.
constexpr LPARAM kChangedOrder = 6;

}  // namespace

// Asks only when a stored layout table is there.
bool ConfirmDropLayoutTables(FONT* font) {
  if (font == nullptr || font->truetypetables.count == 0 || !font->DropLayoutTables(1)) return true;
  CMsgDlg dialog(CWnd::FromHandle(GetMainWindow()), IDD_MSG_PLAIN);
  dialog.m_text = std::string(GetStringText(kTextLayoutTablesGo));
  dialog.m_question = std::string(GetStringText(kTextContinue));
  dialog.m_okText = std::string(GetStringText(kTextYes));
  dialog.m_cancelText = std::string(GetStringText(kTextNo));
  if (dialog.DoModal() != IDOK) return false;
  font->DropLayoutTables(0);
  return true;
}

void FCHART::SortGlyphsBy(UINT command) {
  FONT* font = GetFont();
  if (font == nullptr) return;
  if (command == ID_FONT_SORT_BY_CELLS && (!font->cells_valid || font->mode == kModeIndex)) return;
  if (!ConfirmDropLayoutTables(font)) return;
  const std::vector<int32_t> order = command == ID_FONT_SORT_BY_NAME      ? font->NameOrder()
                                     : command == ID_FONT_SORT_BY_UNICODE ? font->UnicodeOrder()
                                                                          : font->CellOrder();
  if (order.empty() || !font->SortGlyphs(order.data(), int32_t(order.size()))) return;
  ToMain(QVFONT_CHANGED, WPARAM(font_index), kChangedOrder);
}
