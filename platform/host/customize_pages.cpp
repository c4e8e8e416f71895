/*
 * Keeps one process-wide CUSTOMIZE_OPTIONS, applies its menu animation to Qt's effect switches,
 * and stores it in a profile as a versioned binary value. Two dialog pages edit it. Each page
 * handler copies the current options, changes one field and passes the whole copy to
 * SetCustomizeOptions, so every change also goes through the Qt effect settings. The Menu page
 * also puts menus back through the frame and the context menu manager, finding a manager's menu
 * name by its combo row.
 */
#include "platform/host/customize_pages.h"

#include <QApplication>

#include "platform/core/profile.h"
#include "platform/host/controls.h"
#include "platform/host/frame.h"
#include "platform/host/menu.h"
#include "platform/host/stored_fields.h"

namespace {

// Written first by FormatCustomizeOptions; ParseCustomizeOptions rejects any other version.
constexpr uint32_t kOptionsVersion = 1;
constexpr const char* kOptionsValue = "CustomizeOptions";

CUSTOMIZE_OPTIONS& Options() {
  static CUSTOMIZE_OPTIONS options;
  return options;
}

}  // namespace

const CUSTOMIZE_OPTIONS& GetCustomizeOptions() { return Options(); }

void SetCustomizeOptions(const CUSTOMIZE_OPTIONS& options) {
  Options() = options;
  // UI_General is turned on when an animation is chosen but left as it was for NONE; NONE turns
  // both menu effects off.
  const uint32_t a = options.menuAnimation;
  // Qt runs a menu effect only while its effects in general are on.
  if (a != MENU_ANIMATION_NONE) QApplication::setEffectEnabled(Qt::UI_General, true);
  // Unfold and slide both map to Qt's animate effect, and fade maps to the fade effect.
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, a == MENU_ANIMATION_UNFOLD || a == MENU_ANIMATION_SLIDE);
  QApplication::setEffectEnabled(Qt::UI_FadeMenu, a == MENU_ANIMATION_FADE);
}

// Five 32-bit values in a fixed order, with each bool written as 0 or 1.
std::string FormatCustomizeOptions(const CUSTOMIZE_OPTIONS& o) {
  std::string bytes;
  PutU32(bytes, kOptionsVersion);
  PutU32(bytes, o.showTips ? 1 : 0);
  PutU32(bytes, o.showTipKeys ? 1 : 0);
  PutU32(bytes, o.menuAnimation);
  PutU32(bytes, o.menuShadows ? 1 : 0);
  return bytes;
}

bool ParseCustomizeOptions(const std::string& bytes, CUSTOMIZE_OPTIONS* options) {
  size_t at = 0;
  uint32_t version = 0, tips = 0, keys = 0, animation = 0, shadows = 0;
  // Fails on short data, a wrong version, trailing bytes, or a value out of range (a bool above 1,
  // an animation past FADE). *options is written only after every check passes.
  if (!GetU32(bytes, at, &version) || version != kOptionsVersion || !GetU32(bytes, at, &tips) ||
      !GetU32(bytes, at, &keys) || !GetU32(bytes, at, &animation) || !GetU32(bytes, at, &shadows) ||
      at != bytes.size() || tips > 1 || keys > 1 || animation > MENU_ANIMATION_FADE || shadows > 1)
    return false;
  options->showTips = tips == 1;
  options->showTipKeys = keys == 1;
  options->menuAnimation = animation;
  options->menuShadows = shadows == 1;
  return true;
}

void SaveCustomizeOptions(Profile& profile, const char* section) {
  profile.WriteBinary(section, kOptionsValue, FormatCustomizeOptions(Options()));
}

bool LoadCustomizeOptions(const Profile& profile, const char* section) {
  std::string bytes;
  CUSTOMIZE_OPTIONS o;
  // Parses into a local, so a missing or bad value leaves the current options and Qt effects
  // unchanged.
  if (!profile.ReadBinary(section, kOptionsValue, bytes) || !ParseCustomizeOptions(bytes, &o)) return false;
  SetCustomizeOptions(o);
  return true;
}

// The Menu page ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuCustomizePage, CDialog)
  ON_BN_CLICKED(IDC_MENU_FRAME_RESET, OnResetFrameMenu)
  ON_BN_CLICKED(IDC_MENU_CONTEXT_RESET, OnResetContextMenu)
  ON_CBN_SELCHANGE(IDC_MENU_ANIMATION, OnAnimation)
  ON_BN_CLICKED(IDC_MENU_SHADOWS, OnShadows)
END_MESSAGE_MAP()

CMenuCustomizePage::CMenuCustomizePage(CFrameWnd* frame, CContextMenuManager* contextMenus, uint32_t flags)
    : CDialog(IDD_MENU_CUSTOMIZE, frame), frame_(frame), contextMenus_(contextMenus), flags_(flags) {}

BOOL CMenuCustomizePage::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* frameMenus = Control<CComboBox>(IDC_MENU_FRAME_MENUS);
  // The frame combo gets its one row only when the frame has a menu resource; otherwise its reset
  // button is disabled.
  if (frame_ && frame_->GetMenuResource()) {
    frameMenus->AddString("Default menu");
    frameMenus->SetCurSel(0);
  } else {
    ::EnableWindow(GetDlgItem(IDC_MENU_FRAME_RESET)->GetSafeHwnd(), false);
  }
  auto* contextMenus = Control<CComboBox>(IDC_MENU_CONTEXT_MENUS);
  // Rows follow GetMenuNames order, which OnResetContextMenu relies on to find a name by row.
  if (contextMenus_)
    for (const std::string& name : contextMenus_->GetMenuNames()) contextMenus->AddString(name.c_str());
  // With no context menus the reset button is disabled and the combo has no selection.
  if (contextMenus->GetCount() > 0) contextMenus->SetCurSel(0);
  else ::EnableWindow(GetDlgItem(IDC_MENU_CONTEXT_RESET)->GetSafeHwnd(), false);
  const CUSTOMIZE_OPTIONS& o = GetCustomizeOptions();
  // The animation value is used directly as the combo row, and OnAnimation maps rows back to
  // values the same way.
  Control<CComboBox>(IDC_MENU_ANIMATION)->SetCurSel(int32_t(o.menuAnimation));
  Control<CButton>(IDC_MENU_SHADOWS)->SetCheck(o.menuShadows ? 1 : 0);
  // Only what the dialog's maker offers shows.
  if (!(flags_ & AFX_CUSTOMIZE_MENU_ANIMATIONS)) GetDlgItem(IDC_MENU_ANIMATION)->ShowWindow(SW_HIDE);
  if (!(flags_ & AFX_CUSTOMIZE_MENU_SHADOWS)) GetDlgItem(IDC_MENU_SHADOWS)->ShowWindow(SW_HIDE);
  return 1;
}

void CMenuCustomizePage::OnResetFrameMenu() {
  // Only row 0, the single row OnInitDialog may add, resets the frame menu.
  if (frame_ && Control<CComboBox>(IDC_MENU_FRAME_MENUS)->GetCurSel() == 0) frame_->ResetMenu();
}

void CMenuCustomizePage::OnResetContextMenu() {
  auto* list = Control<CComboBox>(IDC_MENU_CONTEXT_MENUS);
  const int32_t row = list->GetCurSel();
  // A row of -1 (no selection) or a missing manager resets nothing.
  if (!contextMenus_ || row < 0) return;
  // Names are fetched again and the row is bounds-checked, so a row past the current list resets
  // nothing.
  const std::vector<std::string> names = contextMenus_->GetMenuNames();
  if (size_t(row) < names.size()) contextMenus_->ResetMenu(names[size_t(row)].c_str());
}

void CMenuCustomizePage::OnAnimation() {
  const int32_t row = Control<CComboBox>(IDC_MENU_ANIMATION)->GetCurSel();
  // Rows past FADE are ignored, as is -1, the value when nothing is selected.
  if (row < 0 || row > int32_t(MENU_ANIMATION_FADE)) return;
  CUSTOMIZE_OPTIONS o = GetCustomizeOptions();
  o.menuAnimation = uint32_t(row);
  SetCustomizeOptions(o);
}

void CMenuCustomizePage::OnShadows() {
  CUSTOMIZE_OPTIONS o = GetCustomizeOptions();
  o.menuShadows = Control<CButton>(IDC_MENU_SHADOWS)->GetCheck() != 0;
  SetCustomizeOptions(o);
}

// The Options page -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(COptionsCustomizePage, CDialog)
  ON_BN_CLICKED(IDC_OPTIONS_TIPS, OnTips)
  ON_BN_CLICKED(IDC_OPTIONS_TIP_KEYS, OnTipKeys)
END_MESSAGE_MAP()

COptionsCustomizePage::COptionsCustomizePage(CWnd* parent) : CDialog(IDD_OPTIONS_CUSTOMIZE, parent) {}

// The tip-keys box can be changed only while tips are on.
BOOL COptionsCustomizePage::OnInitDialog() {
  CDialog::OnInitDialog();
  const CUSTOMIZE_OPTIONS& o = GetCustomizeOptions();
  Control<CButton>(IDC_OPTIONS_TIPS)->SetCheck(o.showTips ? 1 : 0);
  Control<CButton>(IDC_OPTIONS_TIP_KEYS)->SetCheck(o.showTipKeys ? 1 : 0);
  ::EnableWindow(GetDlgItem(IDC_OPTIONS_TIP_KEYS)->GetSafeHwnd(), o.showTips);
  return 1;
}

// The tip-keys box is enabled and disabled along with tips, and its check state is kept either
// way.
void COptionsCustomizePage::OnTips() {
  CUSTOMIZE_OPTIONS o = GetCustomizeOptions();
  o.showTips = Control<CButton>(IDC_OPTIONS_TIPS)->GetCheck() != 0;
  SetCustomizeOptions(o);
  ::EnableWindow(GetDlgItem(IDC_OPTIONS_TIP_KEYS)->GetSafeHwnd(), o.showTips);
}

void COptionsCustomizePage::OnTipKeys() {
  CUSTOMIZE_OPTIONS o = GetCustomizeOptions();
  o.showTipKeys = Control<CButton>(IDC_OPTIONS_TIP_KEYS)->GetCheck() != 0;
  SetCustomizeOptions(o);
}
