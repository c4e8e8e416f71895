// The open fonts for the choosing dialogs (see open_fonts.h).
#include "ui/open_fonts.h"

#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kStringProblem = 20006;
constexpr WPARAM kQueryFontCount = 7;

}  // namespace

FONT* OpenFontAt(int32_t index) {
  const HWND main = GetMainWindow();
  // The main window answers QVFONT_GET with the FONT pointer as the message result; without a main
  // window the answer is null.
  return main != nullptr ? reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(index), 0)) : nullptr;
}

std::string FontListName(const FONT* f) {
  if (f != nullptr)
    for (const char* name : {f->info.font_name, f->info.full_name, f->info.family_name})
      if (name != nullptr && name[0] != 0) return name;
  return GetResString(kStringProblem);
}

int32_t OpenFontCount() {
  const HWND main = GetMainWindow();
  return main != nullptr ? int32_t(::SendMessage(main, QVFRAME_QUERY, kQueryFontCount, 0)) : 0;
}

int32_t CurrentFontIndex() {
  const HWND main = GetMainWindow();
  return main != nullptr ? int32_t(::SendMessage(main, QVFONT_GETCURRENTINDEX, 0, 0)) : -1;
}

void ListOpenFonts(CListBox* list, const FONT* except, const std::function<bool(const FONT&)>& accept) {
  const int32_t count = OpenFontCount();
  // A null list makes the loop run zero times, so nothing is asked of the main window per font.
  for (int32_t i = 0; list != nullptr && i < count; i++) {
    const FONT* f = OpenFontAt(i);
    // A null font is never skipped: it gets a row with the problem text, so every index still has
    // its row.
    if (f != nullptr && (f == except || (accept && !accept(*f)))) continue;
    const int32_t row = list->AddString(FontListName(f).c_str());
    // The row data is the font's index in the main window, not the row number, since skipped fonts
    // make the two differ.
    if (row >= 0) list->SetItemData(row, uintptr_t(i));
  }
}
