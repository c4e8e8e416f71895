// The font window's bottom bar.
#include "views/font/bottom_bar.h"

#include <algorithm>

#include "model/font/font.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/dialog_template.h"
#include "render/view_resources.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

constexpr UINT kCaptionMenu = 653;
constexpr UINT kSizeMenu = 654;
constexpr UINT kModeMenu = 655;
constexpr UINT kStringModeNames = 56787;  // ... 56790 for the index mode
constexpr UINT kImageDecrease = 666;
constexpr UINT kImageIncrease = 667;
constexpr int32_t kBarHeightPixels = 22;
constexpr int32_t kCbnSelEndOk = 9;

// Size commands in menu position order: SizeIndexOfCommand answers the position, which SetCellSize
// uses as the size 0 to 6.
constexpr UINT kSizeCommands[7] = {33683, 33685, 33684, 33686, 33687, 33688, 33689};
constexpr UINT kCaptionCommands[12] = {33673, 33674, 33675, 34066, 33676, 33756,
                                       33757, 33677, 33678, 33679, 33680, 33681};

// Drops every '&' and keeps at most 254 characters: "&Names" becomes "Names".
std::string WithoutAmpersands(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text.substr(0, 254);
}

}  // namespace

// The caption type is the command's index in kCaptionCommands, or -1 when it is not there.
int32_t CaptionTypeOfCommand(UINT id) {
  for (int32_t t = 0; t < 12; ++t)
    if (kCaptionCommands[t] == id) return t;
  return -1;
}

int32_t SizeIndexOfCommand(UINT id) {
  for (int32_t k = 0; k < 7; ++k)
    if (kSizeCommands[k] == id) return k;
  return -1;
}

CFontBottomDlg::CFontBottomDlg(FCHART* owner) : owner_(owner) {}

CFontBottomDlg::~CFontBottomDlg() = default;

namespace {

// The controls left to right: x and width in dialog units.
struct BAR_PLACE {
  int32_t id;
  int32_t x;
  int32_t width;
};
// The widths listed for the selector and the status are replaced in LayoutControls.
constexpr BAR_PLACE kPlaces[8] = {{ID_BOTTOM_SIZE, 0, 38},      {ID_BOTTOM_DECREASE, 38, 12}, {ID_BOTTOM_INCREASE, 50, 12},
                                  {ID_BOTTOM_CAPTION, 62, 44},  {ID_BOTTOM_MODE, 106, 64},    {ID_BOTTOM_SELECTOR, 170, 128},
                                  {ID_BOTTOM_PART, 273, 25},    {ID_BOTTOM_STATUS, 300, 210}};
// Converts dialog units to pixels at 3/2, rounding down: 38 gives 57, 25 gives 37 and 517 gives
// 775.
int32_t Pixels(int32_t units) { return units * 3 / 2; }

}  // namespace

// The buttons take these menus in OnInitDialog. ShowMode run here, before the button exists, only
// keeps the mode text for it.
void CFontBottomDlg::Prepare() {
  size_menu_.LoadMenu(kSizeMenu);
  mode_menu_.LoadMenu(kModeMenu);
  caption_menu_.LoadMenu(kCaptionMenu);
  FONT* font = owner_ != nullptr ? owner_->GetFont() : nullptr;
  // The mode index is font->mode - 1, both here and in SelectMode.
  if (font != nullptr) ShowMode(font->mode - 1);
}

BOOL CFontBottomDlg::CreateBar() {
  // A second call keeps the existing bar and reports success.
  if (IsCreated()) return 1;
  if (!CWnd::Create(nullptr, "", WS_CHILD, RECT{0, 0, Pixels(517), kBarHeightPixels}, owner_, kBottomBarId)) return 0;
  // The && chain stops at the first control that fails, and CreateBar answers 0.
  bool made = size_button_.CreateControl(DIK_PUSH, ID_BOTTOM_SIZE, "Size", 0, this) &&
              decrease_.CreateControl(DIK_PUSH, ID_BOTTOM_DECREASE, "", 0, this) &&
              increase_.CreateControl(DIK_PUSH, ID_BOTTOM_INCREASE, "", 0, this) &&
              caption_button_.CreateControl(DIK_PUSH, ID_BOTTOM_CAPTION, "Caption", 0, this) &&
              mode_button_.CreateControl(DIK_PUSH, ID_BOTTOM_MODE, "Name", 0, this) &&
              selector_button_.CreateControl(DIK_PUSH, ID_BOTTOM_SELECTOR, "", 0, this) &&
              part_combo_.CreateControl(DIK_DROPLIST, ID_BOTTOM_PART, "", 0, this) &&
              status_.CreateControl(DIK_STATIC, ID_BOTTOM_STATUS, "Static", 0, this);
  if (!made) return 0;
  // The bar is created as a plain child window, so the control setup in OnInitDialog and the first
  // layout are called here directly.
  OnInitDialog();
  LayoutControls();
  return 1;
}

void CFontBottomDlg::LayoutControls() {
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  const int32_t height = client.bottom - client.top;
  for (const BAR_PLACE& place : kPlaces) {
    CWnd* control = GetDlgItem(place.id);
    // Controls that do not exist yet are skipped.
    if (control == nullptr || !control->IsCreated()) continue;
    int32_t x = Pixels(place.x), width = Pixels(place.width), h = height;
    if (place.id == ID_BOTTOM_PART) h = height - 1;
    // The status stretches from its x to the client's right edge, with a width never below zero.
    if (place.id == ID_BOTTOM_STATUS) width = std::max(client.right - x, 0);
    // The selector starts at 255 and ends at the part box's x, 409, for a width of 154. With the
    // part box hidden it reaches 37 pixels further, a width of 191.
    if (place.id == ID_BOTTOM_SELECTOR) width = Pixels(273) + (part_shown_ ? 0 : Pixels(25)) - x;
    control->MoveWindow(x, 0, width, h, 1);
  }
}

LRESULT CFontBottomDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SIZE) {
    // The base handles the resize first, so LayoutControls reads the new client rectangle.
    const LRESULT result = CWnd::WindowProc(message, wparam, lparam);
    LayoutControls();
    return result;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}

int32_t CFontBottomDlg::BarHeight() const { return kBarHeightPixels; }

BOOL CFontBottomDlg::OnInitDialog() {
  if (VIEW_RESOURCES* resources = ViewResources())
    for (CHostControl* b : {static_cast<CHostControl*>(&size_button_), static_cast<CHostControl*>(&selector_button_),
                          static_cast<CHostControl*>(&mode_button_), static_cast<CHostControl*>(&caption_button_)})
      b->SetFaceFont(resources->Font(4));
  decrease_.SetImage(kImageDecrease);
  decrease_.SetTooltipId(56288);
  increase_.SetImage(kImageIncrease);
  increase_.SetTooltipId(56287);
  size_button_.SetTooltipId(56286);
  selector_button_.SetTooltipId(56285);
  mode_button_.SetTooltipId(56284);
  caption_button_.SetTooltipId(56289);
  // Each menu button holds the popup it drops down; the selector's comes from SetSelectorMenu and
  // may be null.
  size_button_.m_hMenu = Popup(size_menu_);
  mode_button_.m_hMenu = Popup(mode_menu_);
  caption_button_.m_hMenu = Popup(caption_menu_);
  selector_button_.m_hMenu = selector_menu_.get();
  // What the owner set before the controls were made.
  if (mode_text_) mode_button_.SetWindowText(mode_text_->c_str());
  if (caption_text_) caption_button_.SetWindowText(caption_text_->c_str());
  if (selector_text_) selector_button_.SetWindowText(selector_text_->c_str());
  if (status_set_) status_.SetWindowText(status_text_.c_str());
  if (!selector_enabled_) ::EnableWindow(selector_button_.GetSafeHwnd(), false);
  // The part combo's visibility follows part_shown_, which ShowPartSelector may have set before
  // the controls existed.
  part_combo_.ShowWindow(part_shown_ ? SW_SHOWNOACTIVATE : SW_HIDE);
  return 1;
}

// ---- What the owner shows ----

void CFontBottomDlg::ShowMode(int32_t k) {
  CMenu* menu = Popup(mode_menu_);
  // Every mode item is unchecked first, even when k is out of range and nothing gets checked
  // afterwards.
  if (menu != nullptr)
    for (int32_t i = 0; i < menu->GetMenuItemCount(); ++i) menu->CheckMenuItem(UINT(i), MF_BYPOSITION | MF_UNCHECKED);
  if (k < 0 || k > 3) return;
  // The mode names are consecutive strings: k from 0 to 3 reads kStringModeNames to
  // kStringModeNames + 3.
  mode_text_ = std::string(GetStringText(kStringModeNames + UINT(k)));
  if (mode_button_.IsCreated()) mode_button_.SetWindowText(mode_text_->c_str());
  if (menu != nullptr) menu->CheckMenuItem(UINT(k), MF_BYPOSITION | MF_CHECKED);
}

void CFontBottomDlg::SetCellSize(int32_t k) {
  CFontChart* chart = owner_ != nullptr ? owner_->GetChart() : nullptr;
  if (chart == nullptr || k < 0 || k > 6) return;
  CMenu* menu = Popup(size_menu_);
  // The chart is resized and the old item unchecked only on a real change; the new item is checked
  // and shown_size_ is set either way.
  if (k != chart->sample_size) {
    if (menu != nullptr && chart->sample_size >= 0)
      menu->CheckMenuItem(UINT(chart->sample_size), MF_BYPOSITION | MF_UNCHECKED);
    chart->SetSampleSize(k);
  }
  if (menu != nullptr) menu->CheckMenuItem(UINT(k), MF_BYPOSITION | MF_CHECKED);
  shown_size_ = k;
}

void CFontBottomDlg::ShowCaption(int32_t type) {
  CMenu* menu = Popup(caption_menu_);
  if (menu == nullptr) return;
  for (int32_t i = 0; i < menu->GetMenuItemCount(); ++i) menu->CheckMenuItem(UINT(i), MF_BYPOSITION | MF_UNCHECKED);
  // Menu position is type + 2: type 0 is position 2, and ShowCaption(-2) marks position 0.
  const int32_t position = type + 2;
  // An out-of-range position leaves the whole menu unchecked and the button text unchanged.
  if (position < 0 || position >= menu->GetMenuItemCount()) return;
  caption_text_ = WithoutAmpersands(menu->GetMenuString(UINT(position), MF_BYPOSITION));
  if (caption_button_.IsCreated()) caption_button_.SetWindowText(caption_text_->c_str());
  menu->CheckMenuItem(UINT(position), MF_BYPOSITION | MF_CHECKED);
}

void CFontBottomDlg::ShowPartSelector(bool show) {
  part_shown_ = show;
  // Before the bar exists only the flag is kept, and OnInitDialog applies it.
  if (!IsCreated()) return;
  // The selector keeps its left edge and reaches to the part box or over it.
  part_combo_.ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  LayoutControls();
}

void CFontBottomDlg::SetStatusText(const std::string& text) {
  status_text_ = text;
  status_set_ = true;
  if (status_.IsCreated()) status_.SetWindowText(text.c_str());
}

// Answers the stored text, so it works before the status control exists. The three getters below
// answer empty until their buttons exist.
std::string CFontBottomDlg::GetStatusText() const { return status_text_; }

void CFontBottomDlg::SetSelectorText(const std::string& text) {
  selector_text_ = text;
  if (selector_button_.IsCreated()) selector_button_.SetWindowText(text.c_str());
}

std::string CFontBottomDlg::GetSelectorText() const {
  return selector_button_.IsCreated() ? selector_button_.GetWindowText() : std::string();
}

std::string CFontBottomDlg::GetCaptionText() const {
  return caption_button_.IsCreated() ? caption_button_.GetWindowText() : std::string();
}

std::string CFontBottomDlg::GetModeText() const {
  return mode_button_.IsCreated() ? mode_button_.GetWindowText() : std::string();
}

void CFontBottomDlg::SetSelectorMenu(std::unique_ptr<CMenu> menu) {
  selector_menu_ = std::move(menu);
  // Replacing the menu frees the previous one, and the button is pointed at the new one right
  // after.
  selector_button_.m_hMenu = selector_menu_.get();
}

void CFontBottomDlg::SelectPart(int32_t item) {
  if (part_combo_.IsCreated()) part_combo_.SetCurSel(item);
}

void CFontBottomDlg::EnableSelector(bool on) {
  // Kept so OnInitDialog can disable the button if it is created later.
  selector_enabled_ = on;
  if (selector_button_.IsCreated()) ::EnableWindow(selector_button_.GetSafeHwnd(), on);
}

// ---- Choices ----

void CFontBottomDlg::SelectCaption(int32_t type) {
  CFontChart* chart = owner_ != nullptr ? owner_->GetChart() : nullptr;
  if (chart == nullptr) return;
  // Picking a caption type first turns captions on if they were off.
  if (!chart->show_captions) owner_->SetCaptionsShown(true);
  if (type != chart->caption_mode) {
    owner_->SetCaption(type);
    // The chart takes focus only when the type really changed.
    if (chart->IsCreated()) chart->SetFocus();
  }
}

void CFontBottomDlg::SelectMode(int32_t k) {
  FONT* font = owner_ != nullptr ? owner_->GetFont() : nullptr;
  // Choosing the mode already shown does nothing; with no font, any k from 0 to 3 goes ahead.
  if (k == (font != nullptr ? font->mode - 1 : -1)) return;
  switch (k) {
    case 0: owner_->SetNamesMode(); break;
    case 1: owner_->SetRangesMode(); break;
    case 2: owner_->SetCodepagesMode(); break;
    case 3: owner_->SetIndexMode(); break;
    default: return;
  }
  ShowMode(k);
}

bool CFontBottomDlg::RunCommand(UINT id) {
  CFontChart* chart = owner_ != nullptr ? owner_->GetChart() : nullptr;
  // Every command answers false while the owner, its self pointer or the chart is missing, so
  // OnCommand passes it to the base.
  if (owner_ == nullptr || owner_->self == nullptr || chart == nullptr) return false;
  if (const int32_t k = SizeIndexOfCommand(id); k >= 0) {
    SetCellSize(k);
    return true;
  }
  if (id == UINT(ID_BOTTOM_INCREASE)) {
    // At the largest size, 6, increase changes nothing but still counts as handled; decrease stops
    // at 0 the same way.
    if (chart->sample_size < 6) SetCellSize(chart->sample_size + 1);
    return true;
  }
  if (id == UINT(ID_BOTTOM_DECREASE)) {
    if (chart->sample_size > 0) SetCellSize(chart->sample_size - 1);
    return true;
  }
  // No caption turns captions off, sets the owner's caption combo to item 0 and marks menu
  // position 0.
  if (id == ID_FW_CAPTION_NONE) {
    owner_->SetCaptionsShown(false);
    owner_->SelectInCombo(ID_FONT_CAPTION_COMBO, 0);
    ShowCaption(-2);
    return true;
  }
  if (const int32_t type = CaptionTypeOfCommand(id); type >= 0) {
    SelectCaption(type);
    return true;
  }
  // Four consecutive mode commands map to mode indexes 0 to 3.
  if (id >= ID_FW_MODE_FIRST && id <= ID_FW_MODE_FIRST + 3) {
    SelectMode(int32_t(id - ID_FW_MODE_FIRST));
    return true;
  }
  return false;
}

BOOL CFontBottomDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const int32_t code = HIWORD(wparam);
  if (id == UINT(ID_BOTTOM_SIZE) || id == UINT(ID_BOTTOM_MODE) || id == UINT(ID_BOTTOM_CAPTION)) {
    CQVMenuButton& button = id == UINT(ID_BOTTOM_SIZE) ? size_button_ : id == UINT(ID_BOTTOM_MODE) ? mode_button_ : caption_button_;
    // The button's chosen menu command is posted back to this bar, so it returns later through
    // OnCommand into RunCommand. When nothing was chosen, nothing is posted.
    if (button.m_nMenuResult != 0) PostMessage(WM_COMMAND, button.m_nMenuResult, 0);
    return 1;
  }
  if (id == UINT(ID_BOTTOM_SELECTOR)) {
    // Selector commands are posted to the owner window instead of to the bar.
    if (selector_button_.m_nMenuResult != 0 && owner_ != nullptr)
      owner_->PostMessage(WM_COMMAND, selector_button_.m_nMenuResult, 0);
    return 1;
  }
  if (id == UINT(ID_BOTTOM_PART)) {
    // Only the end-of-choice notice applies the part; other notices from the combo are swallowed.
    if (code == kCbnSelEndOk && owner_ != nullptr) owner_->ApplyPartSelection();
    return 1;
  }
  if (RunCommand(id)) return 1;
  // Commands the bar does not know go to the base handler.
  return CWnd::OnCommand(wparam, lparam);
}
