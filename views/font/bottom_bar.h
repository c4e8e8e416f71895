// CFontBottomDlg: the bottom form of the font window's header panel, a
// one-line child dialog along the frame's bottom edge, shown instead of the
// frame's toolbar while the option FontExpanded is set. It offers the cell
// size, the caption, the view mode, the mode's selector and the code-page
// part, and shows the window's status line. It keeps no view state: every
// choice goes to its owner frame (FCHART) or to the frame's chart. Its
// controls keep the places of the bar's layout (in dialog units, 3/2 pixel
// each across); the status text stretches to the right edge.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/controls.h"
#include "platform/host/menu.h"
#include "ui/qv_buttons.h"

class FCHART;

// The bar's controls and commands.
constexpr UINT kBottomBarId = 665;
constexpr int32_t ID_BOTTOM_DECREASE = 2154;
constexpr int32_t ID_BOTTOM_INCREASE = 2157;
constexpr int32_t ID_BOTTOM_SIZE = 2158;
constexpr int32_t ID_BOTTOM_SELECTOR = 600;
constexpr int32_t ID_BOTTOM_MODE = 2156;
constexpr int32_t ID_BOTTOM_STATUS = 2155;
constexpr int32_t ID_BOTTOM_CAPTION = 2153;
constexpr int32_t ID_BOTTOM_PART = 1917;
constexpr UINT ID_FW_CAPTION_NONE = 33682;
constexpr UINT ID_FW_MODE_FIRST = 33690;  // FWModeNames ... FWModeIndex: 33690-33693

// The caption type of a bottom-bar caption command, or -1.
int32_t CaptionTypeOfCommand(UINT id);
// The size index of a FWCell command, or -1.
int32_t SizeIndexOfCommand(UINT id);

class CFontBottomDlg : public CWnd {
 public:
  explicit CFontBottomDlg(FCHART* owner);
  ~CFontBottomDlg() override;

  // Loads the bar's menus; its window waits for CreateBar. What the owner
  // shows meanwhile is kept and goes to the controls when they are made.
  void Prepare();
  // Makes the bar and its controls as a child of the owner (hidden until
  // the owner shows it); 1 at once when they exist.
  BOOL CreateBar();
  int32_t BarHeight() const;

  void ShowMode(int32_t k);
  void SetCellSize(int32_t k);
  void ShowCaption(int32_t type);
  void ShowPartSelector(bool show);
  void SelectCaption(int32_t type);
  void SelectMode(int32_t k);
  // The texts the owner sets.
  void SetStatusText(const std::string& text);
  void SetSelectorText(const std::string& text);
  std::string GetSelectorText() const;
  std::string GetCaptionText() const;
  std::string GetModeText() const;
  std::string GetStatusText() const;
  // The owner's rebuilt selector menu (the bar keeps it).
  void SetSelectorMenu(std::unique_ptr<CMenu> menu);
  CMenu* GetSelectorMenu() const { return selector_menu_.get(); }
  CMenu& CaptionMenu() { return caption_menu_; }
  CMenu& ModeMenu() { return mode_menu_; }
  CMenu& SizeMenu() { return size_menu_; }
  CComboBox& PartCombo() { return part_combo_; }
  bool PartShown() const { return part_shown_; }
  void SelectPart(int32_t item);
  void EnableSelector(bool on);
  // Runs a command of the bar (the menus' and the buttons'); false when it is not one.
  bool RunCommand(UINT id);

 protected:
  BOOL OnInitDialog();
  void LayoutControls();
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  // The pop-up of a loaded menu resource (its first sub-menu).
  CMenu* Popup(CMenu& menu) const { return menu.GetSubMenu(0); }
  FCHART* owner_;
  CMenu caption_menu_;
  CMenu mode_menu_;
  std::unique_ptr<CMenu> selector_menu_;
  CMenu size_menu_;
  CComboBox part_combo_;
  CQVButton decrease_;
  CQVButton increase_;
  CQVMenuButton size_button_;
  CQVMenuButton selector_button_;
  CQVMenuButton mode_button_;
  CStatic status_;
  CQVMenuButton caption_button_;
  std::string status_text_;
  // The controls' texts as last set, for controls made later; empty
  // optionals leave a control's first text.
  std::optional<std::string> mode_text_;
  std::optional<std::string> caption_text_;
  std::optional<std::string> selector_text_;
  bool status_set_ = false;
  bool selector_enabled_ = true;
  bool part_shown_ = false;
  int32_t shown_size_ = -1;
};
