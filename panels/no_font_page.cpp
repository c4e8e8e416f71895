/*
 * Fills the no-font page's scripting line from the string table and handles its two buttons. One
 * button posts the file-open command to the main window; the other hands the string table's
 * maker-address text to the shell.
 */
#include "panels/no_font_page.h"

#include <string>

#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/controls.h"
#include "platform/host/shell.h"

namespace {

constexpr UINT kFileOpenCommand = 57601;
constexpr uint32_t kStringScriptingMissing = 56764;
constexpr uint32_t kStringMakerAddress = 65153;

}  // namespace

BEGIN_MESSAGE_MAP(CPropNone, CParentProperty)
  ON_BN_CLICKED(kNoFontOpen, OnOpenFont)
  ON_BN_CLICKED(kNoFontWeb, OnWebPage)
END_MESSAGE_MAP()

void CPropNone::Load(CEditFrame*, int32_t, int32_t) {
  // Before the page's window exists there are no controls to fill, so the call does nothing.
  if (!IsCreated()) return;
  // The program has no scripting runtime to load.
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kNoFontScripting),
                  std::string(GetStringText(kStringScriptingMissing)).c_str());
}

void CPropNone::OnOpenFont() {
  // Posted rather than sent, so the open command runs after this click has been handled; nothing
  // happens without a main window.
  if (HWND main = GetMainWindow()) ::PostMessage(main, WM_COMMAND, kFileOpenCommand, 0);
}

void CPropNone::OnWebPage() { ShellOpen(std::string(GetStringText(kStringMakerAddress))); }
