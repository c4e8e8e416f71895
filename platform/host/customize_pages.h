// The customise dialog's Menu and Options pages and the choices they keep:
// tooltips on toolbar buttons (with their keys or without), menu
// animations and shadows; the frame's menu and the context menus put back
// as their resources hold them. The choices go to the profile with the
// rest of the bars' state.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"

class CContextMenuManager;
class CFrameWnd;
class Profile;

// What a customise dialog offers, as its maker asks (flags).
constexpr uint32_t AFX_CUSTOMIZE_MENU_SHADOWS = 0x0001;
constexpr uint32_t AFX_CUSTOMIZE_TEXT_LABELS = 0x0002;
constexpr uint32_t AFX_CUSTOMIZE_MENU_ANIMATIONS = 0x0004;
constexpr uint32_t AFX_CUSTOMIZE_NOHELP = 0x0008;
constexpr uint32_t AFX_CUSTOMIZE_NO_LARGE_ICONS = 0x0080;

constexpr UINT IDD_MENU_CUSTOMIZE = 28692;
constexpr UINT IDD_OPTIONS_CUSTOMIZE = 28693;
constexpr int32_t IDC_CUSTOMIZE_MENU = 112;     // the customise dialog's buttons
constexpr int32_t IDC_CUSTOMIZE_OPTIONS = 113;
constexpr int32_t IDC_MENU_FRAME_MENUS = 301;
constexpr int32_t IDC_MENU_FRAME_RESET = 302;
constexpr int32_t IDC_MENU_CONTEXT_MENUS = 303;
constexpr int32_t IDC_MENU_CONTEXT_RESET = 304;
constexpr int32_t IDC_MENU_ANIMATION = 305;
constexpr int32_t IDC_MENU_SHADOWS = 306;
constexpr int32_t IDC_OPTIONS_TIPS = 401;
constexpr int32_t IDC_OPTIONS_TIP_KEYS = 402;

enum MENU_ANIMATION : uint32_t { MENU_ANIMATION_NONE, MENU_ANIMATION_UNFOLD, MENU_ANIMATION_SLIDE, MENU_ANIMATION_FADE };

struct CUSTOMIZE_OPTIONS {
  bool showTips = true;       // tooltips on toolbar buttons
  bool showTipKeys = true;    // a command's first key after its tooltip
  uint32_t menuAnimation = MENU_ANIMATION_NONE;
  bool menuShadows = true;    // kept; the desktop draws the menus' shadows
};
const CUSTOMIZE_OPTIONS& GetCustomizeOptions();
// Sets the choices; the menu animation takes effect on the next menu.
void SetCustomizeOptions(const CUSTOMIZE_OPTIONS& options);
// The choices in the profile (`section`, value "CustomizeOptions"):
// version 1, then tips, tip keys, animation and shadows, 32-bit
// little-endian each; loading reads all of it or nothing (false).
std::string FormatCustomizeOptions(const CUSTOMIZE_OPTIONS& options);
bool ParseCustomizeOptions(const std::string& bytes, CUSTOMIZE_OPTIONS* options);
void SaveCustomizeOptions(Profile& profile, const char* section = "Settings");
bool LoadCustomizeOptions(const Profile& profile, const char* section = "Settings");

// The Menu page: the frame's menu put back as its resource holds it (the
// frame then hears OnMenuReset), a context menu of the manager put back,
// and, where the flags offer them, the menu animation and shadows.
class CMenuCustomizePage : public CDialog {
 public:
  CMenuCustomizePage(CFrameWnd* frame, CContextMenuManager* contextMenus, uint32_t flags);

 protected:
  BOOL OnInitDialog() override;
  void OnResetFrameMenu();
  void OnResetContextMenu();
  void OnAnimation();
  void OnShadows();
  DECLARE_MESSAGE_MAP()

 private:
  CFrameWnd* frame_;
  CContextMenuManager* contextMenus_;
  uint32_t flags_;
};

// The Options page: tooltips on toolbar buttons, and their keys.
class COptionsCustomizePage : public CDialog {
 public:
  explicit COptionsCustomizePage(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void OnTips();
  void OnTipKeys();
  DECLARE_MESSAGE_MAP()
};
