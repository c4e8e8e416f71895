// The font window's frame: creation, layout, the header panel, attaching a
// font, the title, the status texts and the internal messages.
#include "views/font/font_frame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/codepage_list.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/dragdrop.h"
#include "platform/host/system_metrics.h"
#include "render/view_resources.h"
#include "views/font/bottom_bar.h"
#include "views/font/cell_drops.h"
#include "views/font/font_chart.h"

namespace {

// Counter behind NextUntitledNumber, which returns the value and then adds one, so the first call
// gives 0. UpdateTitle appends the number only when it is above 0: the first nameless font shows
// no number, the second shows " 1".
int32_t gUntitled = 0;

constexpr UINT kStringFontWindow = 56519;
constexpr UINT kStringExpandTip = 56283;
constexpr UINT kStringStatusPane = 56129;
constexpr UINT kStringStatusLine = 56128;
constexpr UINT kStringFont = 59292;
constexpr UINT kStringUntitled = 59299;
constexpr UINT kImageBottomShown = 649;
constexpr UINT kImageBottomHidden = 650;
constexpr UINT kPlaceholder = 32944;
constexpr int32_t kChartPaneId = 59648;
constexpr int32_t kPenButtonHighlight = 25;
constexpr int32_t kPenButtonShadow = 24;

// Caption combo item k stands for caption type k - 1, because SetCaption selects item type + 1;
// item 0 is the "None" entry.
const char* const kCaptionItems[13] = {"None", "Name", "Unicode", "Index", "Key",  "Width", "Left SB",
                                       "Right SB", "Decimal", "Hex", "Octal", "ANSI", "Macro"};

// "%d" of a 32-bit value, as the string table's formats want it.
std::string Number(int64_t value) {
  // 24 bytes hold any 64-bit value in decimal: at most 19 digits, a sign and the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  return text;
}

// The "%s" arguments in order; "%d" taken as "%s" with the number's text.
std::string FormatWith(UINT id, std::initializer_list<std::string> args) {
  // Each "%s" or "%d" takes the next argument in order, and a placeholder with no argument left
  // adds nothing. "%%" gives one '%', and any other '%' is copied as is. Example: "%s of %d" with
  // {"3", "10"} gives "3 of 10".
  std::string format(GetStringText(id));
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // The i + 1 test keeps a lone '%' at the end of the format from reading past it; such a '%' is
    // copied.
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
      if (next != args.end()) out += *next++;
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// The Unicode values of a glyph as the status line shows them.
std::string UnicodeText(const GLYPH* glyph) {
  if (glyph == nullptr) return "---";
  // With unicodeList set, the unicode field holds the count of values. Otherwise it is the single
  // value itself, which counts as one value unless it is 0.
  const int32_t count = glyph->unicodeList ? glyph->unicode : glyph->unicode != 0 ? 1 : 0;
  // No values, or a first value of 0xFFFF, shows "...." instead of numbers.
  if (count <= 0 || glyph->GetUnicode(0) == 0xFFFF) return "....";
  std::string text;
  // At most two values are written. Three values 0x41, 0xC0 and 0x100 give "0041, 00C0, ...".
  for (int32_t i = 0; i < std::min(count, 2); ++i) {
    char value[16];
    // "%.4X" pads to at least four hex digits: 0x41 gives "0041", while 0x1F600 stays "1F600".
    std::snprintf(value, sizeof value, "%.4X", unsigned(glyph->GetUnicode(i)));
    if (i > 0) text += ", ";
    text += value;
  }
  if (count > 2) text += ", ...";
  return text;
}

// A path made absolute, split as the file system library splits it: its
// folder part, that folder's own name and the file's name. A plain absolute
// path (no doubled or trailing slash) is split by hand, as it splits alike.
struct TitlePath {
  std::string folder;
  std::string lastFolder;
  std::string file;
};

// Trace for "/home/a/f.ttf": slash is 7, file is "f.ttf", folder is "/home/a", before is 5, and
// lastFolder is "a". For "/f.ttf" the slash is at 0, so folder is "/" and lastFolder stays empty.
TitlePath SplitTitlePath(const char* fileName) {
  const std::string_view name(fileName);
  if (name.size() > 1 && name.front() == '/' && name.back() != '/' && name.find("//") == std::string_view::npos) {
    const size_t slash = name.rfind('/');
    TitlePath parts;
    parts.file = name.substr(slash + 1);
    if (slash == 0) {
      parts.folder = "/";
    } else {
      parts.folder = name.substr(0, slash);
      const size_t before = name.rfind('/', slash - 1);
      parts.lastFolder = name.substr(before + 1, slash - before - 1);
    }
    return parts;
  }
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(fileName), error);
  // When std::filesystem::absolute reports an error, the name is split as given rather than
  // failing.
  if (error) path = std::filesystem::path(fileName);
  return {path.parent_path().string(), path.parent_path().filename().string(), path.filename().string()};
}

}  // namespace

int32_t NextUntitledNumber() { return gUntitled++; }
void ResetUntitledNumbers() { gUntitled = 0; }

BEGIN_MESSAGE_MAP(FCHART, CQVMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_CLOSE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

FCHART::FCHART() : document(std::make_unique<CFontDocument>()), self(this) {}

// self is also cleared in OnDestroy. Clearing it here covers an object whose window never reached
// OnDestroy.
FCHART::~FCHART() { self = nullptr; }

// The window deletes its own object, so the frame must come from new and nothing may use the
// pointer after the window is gone.
void FCHART::PostNcDestroy() { delete this; }

BOOL FCHART::Create(const char* caption, CMDIFrameWnd* frame) {
  // Each bar added (and the window's first size) would lay the whole window
  // out again: it is laid out once, when made.
  layout_held_ = true;
  // While layout_held_ is set, each RecalcLayout that creation triggers returns the cached
  // free_rect_ without moving anything.
  const BOOL made =
      CQVMDIChildWnd::Create(caption != nullptr ? caption : std::string(GetStringText(kStringFont)).c_str(), frame);
  // The caption strip comes first; the toolbar follows it again, so that it
  // lies inside the frame below the caption.
  if (made && toolbar.IsCreated()) {
    RemoveControlBar(&toolbar);
    AddControlBar(&toolbar);
  }
  // The hold is lifted before the failure check, so a failed window does not keep RecalcLayout
  // disabled.
  layout_held_ = false;
  if (!made) return 0;
  // One full layout happens here, with the toolbar already in its final place after the caption
  // strip.
  RecalcLayout();
  return 1;
}

LRESULT FCHART::ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  // A missing main window and a real reply of 0 look the same to callers. For example, OnSetFont
  // then gets no font.
  return main != nullptr ? ::SendMessage(main, message, wparam, lparam) : 0;
}

// Null before OnCreate has made the chart, when it failed to, or while no font is attached.
FONT* FCHART::GetFont() const { return chart != nullptr ? chart->font : nullptr; }

// ---- Creation ----

int32_t FCHART::OnCreate(CREATESTRUCT* create) {
  if (CQVMDIChildWnd::OnCreate(create) == -1) return -1;
  const RECT none{0, 0, 0, 0};
  // The chart starts with an empty rectangle; LayoutChildren gives it its place.
  chart_owner_ = std::make_unique<CFontChart>();
  if (!chart_owner_->Create("", WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, none, this, kChartPaneId)) {
    // On failure chart stays null, and OnCreate's -1 stops window creation.
    chart_owner_.reset();
    return -1;
  }
  chart = chart_owner_.get();
  // The chart hands drag-and-drop messages to this lambda. WM_DROPFILES goes to DropFilesOnChart,
  // QVDRAG_QUERY to OnChartDragQuery, and any other message to OnChartDrop.
  chart->drop_handler = [this](UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == WM_DROPFILES) return DropFilesOnChart(this, reinterpret_cast<HDROP>(wparam));
    return message == QVDRAG_QUERY ? OnChartDragQuery(wparam, lparam) : OnChartDrop(wparam);
  };
  bottom_bar_shown = GlobalOptions().FontExpanded != 0 ? 1 : 0;
  scroll_bar.CreateControl(DIK_VSCROLL, 0, "", 0, this);
  chart->SetScrollBar(&scroll_bar);
  DragAcceptFiles(chart->GetSafeHwnd(), TRUE);
  // Selector entry k in code-page mode stands for code page codepage_list[k]. Only indexes whose
  // GetCodePage is non-null are kept, up to the array's 256 slots.
  codepage_count = 0;
  for (int32_t i = 0; i < GetCodePageCount() && codepage_count < 256; ++i)
    if (GetCodePage(i) != nullptr) codepage_list[codepage_count++] = i;
  expand_button.CreateControl(DIK_PUSH, ID_FONT_EXPAND, "", 0, this);
  expand_button.SetImage(bottom_bar_shown ? kImageBottomShown : kImageBottomHidden);
  expand_button.SetTooltipId(kStringExpandTip);
  // The bar object always exists, so callers need not test for it. Its window is made now only
  // when the bar is shown, and a failure to make it fails the whole window.
  bottom_bar = std::make_unique<CFontBottomDlg>(this);
  bottom_bar->Prepare();
  // A hidden bar gets its window when it is first shown.
  if (bottom_bar_shown) {
    if (!MakeBottomBarWindow()) return -1;
    bottom_bar->ShowWindow(SW_SHOWNOACTIVATE);
  }
  if (!toolbar.Create(this, ID_FONT_TOOLBAR, CBRS_ALIGN_TOP) || !toolbar.LoadById(kFontToolbarResource)) return -1;
  toolbar.m_showInList = 0;
  toolbar.m_relayoutAfterMove = 1;
  toolbar.SetWindowText(std::string(GetStringText(kStringFontWindow)).c_str());
  // toolbar_docked becomes 1 only when the toolbar starts visible. SwitchHeaderPanel sets it later
  // when the toolbar first shows.
  toolbar_docked = 0;
  CreateToolbarControls();
  EnableDocking(CBRS_ALIGN_ANY);
  if (bottom_bar_shown) {
    toolbar.ShowWindow(SW_HIDE);
  } else {
    toolbar.ShowWindow(SW_SHOWNOACTIVATE);
    toolbar_docked = 1;
  }
  // SetCaption does nothing when the chart's caption_mode already equals the type.
  SetCaption(CAPTION_NAME);
  chart->ApplyChartStyle();
  RecalcLayout();
  return 0;
}

void FCHART::CreateToolbarControls() {
  // Positions 2 to 6: picture, caption combo, picture, selector combo, part combo.
  struct Place {
    bool combo;
    UINT id;
    int32_t width;
    int32_t icon;
  };
  const Place places[5] = {{false, 0, 0, 307},
                           {true, ID_FONT_CAPTION_COMBO, 75, 0},
                           {false, 0, 0, 305},
                           {true, ID_FONT_SELECTOR_COMBO, 250, 0},
                           {true, ID_FONT_PART_COMBO, 50, 0}};
  for (const Place& place : places) {
    // Each replacement gives the button another id (a combo id, or 0 for a picture). The next
    // lookup therefore finds the next placeholder, and the loop stops early when the placeholders
    // run out.
    const int32_t at = toolbar.CommandToIndex(kPlaceholder);
    if (at < 0) break;
    if (place.combo) {
      CQVToolbarComboBoxButton combo(place.id, -1, CBS_DROPDOWNLIST, place.width);
      *toolbar.GetButtonForChange(at) = combo.MakeButton();
    } else {
      CToolBar::Button icon = CQVToolBarPictureControl::MakeIcon(place.icon, 32, 32);
      // Id 0 keeps the picture from matching kPlaceholder or any command.
      icon.id = 0;
      *toolbar.GetButtonForChange(at) = icon;
    }
  }
  const int32_t caption = toolbar.CommandToIndex(ID_FONT_CAPTION_COMBO);
  // The caption combo gets all 13 entries of kCaptionItems, in order.
  if (caption >= 0) toolbar.SetComboItems(caption, std::vector<std::string>(kCaptionItems, kCaptionItems + 13));
  part_shown_ = true;
  toolbar.AdjustLayout();
}

CQVToolbarComboBoxButton* FCHART::GetCaptionCombo() {
  // The combo getters look at fixed positions 3, 5 and 6, the places CreateToolbarControls fills.
  // They check the id there, so they return null when fewer placeholders were replaced.
  const CToolBar::Button* b = toolbar.GetButtonAt(3);
  return b != nullptr && b->id == ID_FONT_CAPTION_COMBO ? GetComboButton(toolbar, 3) : nullptr;
}

CQVToolbarComboBoxButton* FCHART::GetSelectorCombo() {
  const CToolBar::Button* b = toolbar.GetButtonAt(5);
  return b != nullptr && b->id == ID_FONT_SELECTOR_COMBO ? GetComboButton(toolbar, 5) : nullptr;
}

CQVToolbarComboBoxButton* FCHART::GetPartCombo() {
  const CToolBar::Button* b = toolbar.GetButtonAt(6);
  return b != nullptr && b->id == ID_FONT_PART_COMBO ? GetComboButton(toolbar, 6) : nullptr;
}

int32_t FCHART::ComboSelection(UINT id) const {
  // These helpers find the box by command id instead of position. A missing box gives -1, a count
  // of 0, or no change.
  const int32_t at = toolbar.CommandToIndex(id);
  return at >= 0 ? toolbar.GetComboSelection(at) : -1;
}

int32_t FCHART::ComboCount(UINT id) const {
  const int32_t at = toolbar.CommandToIndex(id);
  const CToolBar::Button* b = at >= 0 ? toolbar.GetButton(at) : nullptr;
  return b != nullptr ? int32_t(b->comboItems.size()) : 0;
}

void FCHART::SelectInCombo(UINT id, int32_t item) {
  const int32_t at = toolbar.CommandToIndex(id);
  if (at >= 0) toolbar.SetComboSelection(at, item);
}

CFontBottomDlg* FCHART::GetBottomBar() {
  // Makes the bar's window (hidden) on first use, so callers can reach its controls even while it
  // has never been shown.
  if (bottom_bar != nullptr) MakeBottomBarWindow();
  return bottom_bar.get();
}

bool FCHART::MakeBottomBarWindow() {
  if (bottom_bar == nullptr) return false;
  if (bottom_bar->IsCreated()) return true;
  if (!bottom_bar->CreateBar()) return false;
  bottom_bar->ShowWindow(SW_HIDE);
  // ApplyLock skips windows that do not exist yet, so a bar made during a lock is disabled here to
  // match the rest of the window.
  if (ui_locked != 0) ::EnableWindow(bottom_bar->GetSafeHwnd(), false);
  return true;
}

// ---- Destruction ----

void FCHART::OnDestroy() {
  // The toolbar leaves the frame's pane list before the base class destroys the frame.
  if (toolbar.IsCreated()) RemovePane(this, &toolbar);
  // Only the bar's window goes here; the object stays until the frame itself is deleted.
  if (bottom_bar != nullptr && bottom_bar->IsCreated()) bottom_bar->DestroyWindow();
  self = nullptr;
  CQVMDIChildWnd::OnDestroy();
}

// ---- Layout ----

// The frame's own size handling lays the window out (once for each size).
RECT FCHART::RecalcLayout() {
  // Returns the last free rectangle, unchanged, while creation holds the layout.
  if (layout_held_) return free_rect_;
  free_rect_ = CQVMDIChildWnd::RecalcLayout();
  LayoutChildren();
  return free_rect_;
}

void FCHART::LayoutChildren() {
  // Nothing moves while the window is minimised or before the chart's window exists.
  if (chart == nullptr || !chart->IsCreated() || IsIconic(GetSafeHwnd())) return;
  // What the bars (and the caption strip) leave.
  const RECT r = free_rect_;
  const int32_t w = GetSystemMetrics(SM_CXHSCROLL), h = GetSystemMetrics(SM_CYVSCROLL);
  // Layout trace: free rect (0,0,400,300), scroll metrics of 16, bar height 60. The bar gets
  // (0,240,400,60), the button (384,0,16,16), the scroll bar (384,16,16,224), and the chart
  // (0,0,384,240).
  int32_t limit = r.bottom;
  if (bottom_bar_shown && bottom_bar != nullptr && bottom_bar->IsCreated()) {
    const int32_t height = bottom_bar->BarHeight();
    bottom_bar->MoveWindow(r.left, r.bottom - height, r.right - r.left, height, 1);
    limit = r.bottom - height;
  }
  if (expand_button.IsCreated()) expand_button.MoveWindow(r.right - w, r.top, w, h, 1);
  // The std::max calls keep widths and heights from going negative when the window is smaller than
  // its bars.
  if (scroll_bar.IsCreated()) scroll_bar.MoveWindow(r.right - w, r.top + h, w, std::max(limit - r.top - h, 0), 1);
  chart->MoveWindow(r.left, r.top, std::max(r.right - w - r.left, 0), std::max(limit - r.top, 0), 1);
}

void FCHART::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  // Only a maximised frame gets the two-line edge along the bottom and right of the free
  // rectangle; the second line lies one pixel inside the first.
  if (IsZoomed(GetSafeHwnd()) && dc != nullptr) {
    const RECT r = free_rect_;
    if (VIEW_RESOURCES* resources = ViewResources()) {
      HGDIOBJ old = SelectObject(dc, resources->Pen(kPenButtonHighlight));
      MoveToEx(dc, r.left, r.bottom - 1, nullptr);
      LineTo(dc, r.right - 1, r.bottom - 1);
      LineTo(dc, r.right - 1, r.top - 1);
      SelectObject(dc, resources->Pen(kPenButtonShadow));
      MoveToEx(dc, r.left, r.bottom - 2, nullptr);
      LineTo(dc, r.right - 2, r.bottom - 2);
      LineTo(dc, r.right - 2, r.top - 2);
      // Restores the DC's previous pen before EndPaint.
      SelectObject(dc, old);
    }
  }
  ::EndPaint(GetSafeHwnd(), &ps);
}

// ---- Header panel ----

void FCHART::SwitchHeaderPanel() {
  bottom_bar_shown = bottom_bar_shown ? 0 : 1;
  // The choice is stored in the global options, which OnCreate reads, so new font windows open
  // with the same panel.
  GlobalOptions().FontExpanded = bottom_bar_shown;
  if (!bottom_bar_shown && !toolbar_docked) toolbar_docked = 1;
  if (bottom_bar_shown) MakeBottomBarWindow();
  if (bottom_bar != nullptr && bottom_bar->IsCreated()) bottom_bar->ShowWindow(bottom_bar_shown ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (toolbar.IsCreated()) toolbar.ShowWindow(bottom_bar_shown ? SW_HIDE : SW_SHOWNOACTIVATE);
  if (expand_button.IsCreated()) {
    expand_button.SetImage(bottom_bar_shown ? kImageBottomShown : kImageBottomHidden);
    expand_button.Invalidate(1);
  }
  // The chosen code-page part goes to the form now visible.
  if (bottom_bar_shown) {
    // Only one of the two forms is visible at a time, so part_selection is pushed to the one that
    // now shows.
    if (bottom_bar != nullptr) bottom_bar->SelectPart(part_selection);
  } else {
    SelectInCombo(ID_FONT_PART_COMBO, part_selection);
  }
  // The bar's height changes what the chart gets, so the window is laid out again.
  RecalcLayout();
}

void FCHART::SetCaption(int32_t type) {
  if (chart == nullptr || type == chart->caption_mode) return;
  chart->caption_mode = type;
  // Combo item type + 1 (item 0 is "None").
  SelectInCombo(ID_FONT_CAPTION_COMBO, type + 1);
  if (bottom_bar != nullptr) bottom_bar->ShowCaption(type);
  if (chart->IsCreated()) chart->Invalidate(1);
}

void FCHART::SetCaptionsShown(bool on) {
  if (chart == nullptr) return;
  chart->show_captions = on ? 1 : 0;
  // The chart's fonts are set up before its layout is recalculated.
  chart->SetupFonts();
  chart->RecalcLayout();
}

void FCHART::ApplyLock() {
  const BOOL enable = ui_locked == 0;
  // The scroll bar is not in this list, so a lock leaves it enabled.
  for (CWnd* w : {static_cast<CWnd*>(chart), static_cast<CWnd*>(bottom_bar.get()), static_cast<CWnd*>(&toolbar),
                  static_cast<CWnd*>(&expand_button)})
    if (w != nullptr && w->IsCreated()) ::EnableWindow(w->GetSafeHwnd(), enable != 0);
}

// ---- Title and status ----

void FCHART::UpdateTitle() {
  std::string window(GetStringText(kStringFont));
  std::string doc;
  FONT* font = GetFont();
  if (font != nullptr) {
    window += " - ";
    // The name is the first non-empty one of full_name and font_name. With neither, the untitled
    // text is used, plus the number when above 0.
    const char* name = font->info.full_name != nullptr && font->info.full_name[0] != 0 ? font->info.full_name
                       : font->info.font_name != nullptr && font->info.font_name[0] != 0 ? font->info.font_name
                                                                                         : nullptr;
    std::string shown = name != nullptr ? std::string(name) : std::string(GetStringText(kStringUntitled));
    if (name == nullptr && untitled_number > 0) shown += " " + Number(untitled_number);
    window += shown;
    doc += shown;
    if (font->file_name != nullptr && font->file_name[0] != 0) {
      // The whole path, made absolute; a long folder part is shortened to
      // its last folder. The path's UTF-8 becomes screen text here, so that
      // lengths count characters.
      const TitlePath path = SplitTitlePath(font->file_name);
      std::string part;
      // A folder whose screen text plus one character fits in 20 shows the file name whole:
      // "/home/a/f.ttf" gives " [/home/a/f.ttf]". A longer folder shows only its last folder and
      // the file, as in " [/.../x/f.ttf]".
      if (PathToScreenText(path.folder).size() + 1 <= 20) {
        part = " [" + PathToScreenText(font->file_name) + "]";
      } else {
        part = " [/.../" + PathToScreenText(path.lastFolder) + "/" + PathToScreenText(path.file) + "]";
      }
      window += part;
      doc += part;
    }
    // A modified font gets "*" in both titles.
    if (font->modified) {
      window += "*";
      doc += "*";
    }
  }
  SetWindowText(window.c_str());
  // The document title is the window title without the leading font-window text and " - ".
  document->SetTitle(doc);
}

std::string FCHART::StatusLineText() const {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return std::string();
  // glyph is null when there is no current cell or when that cell has no glyph; both cases show
  // "---".
  const GLYPH* glyph = chart->current_cell >= 0 ? chart->CellGlyph(chart->current_cell) : nullptr;
  const std::string name = glyph != nullptr && glyph->name != nullptr ? std::string(glyph->name) : "---";
  // Arguments in the format's order: glyph name, Unicode text, selected glyph count, glyph count.
  return FormatWith(kStringStatusLine,
                    {name, UnicodeText(glyph), Number(chart->CountSelectedGlyphs()), Number(font->GlyphCount())});
}

std::string FCHART::StatusPaneText() const {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return std::string();
  return FormatWith(kStringStatusPane, {Number(chart->CountSelectedGlyphs()), Number(font->GlyphCount())});
}

// ---- Attaching a font ----

LRESULT FCHART::OnSetFont(WPARAM wparam, LPARAM lparam) {
  // The index is kept only when the main window returned a font for it; otherwise the frame
  // belongs to no font.
  font_index = -1;
  auto* font = reinterpret_cast<FONT*>(ToMain(QVFONT_GET, wparam, 0));
  // The window shows the font it was given, whatever font is current.
  if (font != nullptr) font_index = int32_t(wparam);
  if (chart == nullptr) return 0;
  chart->notify_param = reinterpret_cast<LPARAM>(font);
  // Refreshed once at the end, when the selector has mapped the cells.
  chart->AttachFont(font);
  // Each nameless font attached uses up one untitled number.
  if (font != nullptr && font->GetFontName() == nullptr) untitled_number = NextUntitledNumber();
  BuildSelector();
  // The slots were just cleared, so the else branch below always takes entry 0.
  for (int32_t& slot : mode_selector) slot = 0;
  if (font != nullptr && font->IsUnicodeMode()) {
    int32_t entry = 0;
    // A selector the font was read with is taken once.
    if (font->saved_selector >= 0) {
      if (font->mode == kModeRanges) {
        const int32_t ranges = UnicodeRanges().count;
        // The saved entry is clamped to the last range: a saved 50 with 40 ranges gives entry 39.
        // The cells are then mapped over that range's first to last code points.
        entry = ranges > 0 ? std::min(font->saved_selector, ranges - 1) : 0;
        mode_selector[1] = entry;
        if (ranges > 0) {
          const UNICODE_RANGE& range = UnicodeRanges().data[entry];
          font->MapUnicodeCells(uint32_t(range.first), uint32_t(range.last), nullptr);
        }
      } else {
        // entry becomes the last k whose code page equals the saved one, or 0 when none does.
        for (int32_t k = 0; k < codepage_count; ++k)
          if (codepage_list[k] == font->saved_selector) entry = k;
        mode_selector[2] = entry;
        const int32_t* table = codepage_count > 0 ? GetCodePageTable(codepage_list[entry], 0) : nullptr;
        if (table != nullptr) font->MapUnicodeCells(0, 255, table + 1);
      }
      // Reset so that a later attach of this font does not apply the saved selector again.
      font->saved_selector = -1;
    } else {
      entry = font->mode == kModeRanges ? mode_selector[1] : mode_selector[2];
    }
    ShowSelectorItem(entry);
    FillPartSelector(entry);
    if (GlobalOptions().ChartAutoUnicode) {
      // The mode state is saved before the caption becomes Unicode, so the slot keeps the caption
      // it had.
      SaveModeState();
      SetCaption(CAPTION_UNICODE);
    }
  }
  if (font != nullptr && font->mode == kModeNames) ShowSelectorItem(NamesSelectorEntry(font));
  UpdateTitle();
  // lparam kSetFontJustRead: the font was read from its file this moment.
  chart->RefreshAll(lparam != kSetFontJustRead);
  return 0;
}

LRESULT FCHART::OnFontChanged(WPARAM wparam, LPARAM lparam) {
  if (chart == nullptr) return 0;
  // These three checks compare the whole lparam, so a value that combines bits with other bits set
  // falls through to the checks below.
  if (lparam == 256) {
    chart->Invalidate(1);
    return 0;
  }
  if (lparam == 32) {
    if (GlobalOptions().ChartStyle & 0x80) chart->Invalidate(1);
    return 0;
  }
  if (lparam == 8) return 0;
  // -1 covers every font. A change to another font's index only updates the title.
  if (int32_t(wparam) == -1 || int32_t(wparam) == font_index) {
    FONT* font = GetFont();
    const bool justRead = (lparam & kFontChangedJustRead) != 0;
    // Bit 2 of lparam has the cells mapped again, the cell count reset and the mode synchronised.
    if ((lparam & 2) != 0 && font != nullptr) {
      // A font just read in the names mode has its cells mapped by the read;
      // mapping them again would give the same cells.
      if (!justRead || font->mode != kModeNames || !font->cells_valid) font->UpdateCells();
      chart->SetCellCount(font->last_cell + 1, false, true);
      SyncMode();
    }
    chart->RefreshAll(!justRead);
  }
  UpdateTitle();
  return 0;
}

LRESULT FCHART::OnFontReplaced(WPARAM wparam, LPARAM lparam) {
  // The sender frees the old font after this: the chart lets go of it.
  if (chart == nullptr || chart->font == nullptr || chart->font != reinterpret_cast<FONT*>(wparam)) return 0;
  auto* font = reinterpret_cast<FONT*>(lparam);
  chart->notify_param = reinterpret_cast<LPARAM>(font);
  chart->AttachFont(font);
  // false leaves the glyphs' cell rectangles as they are.
  chart->RefreshAll(false);
  return 0;
}

LRESULT FCHART::OnFontClose(WPARAM wparam, LPARAM) {
  const int32_t index = int32_t(wparam);
  // Closing a lower-indexed font shifts this window's index down by one: at 3, closing 1 gives 2.
  // Closing a higher index leaves it unchanged.
  if (index != -1 && index != font_index) {
    if (font_index >= 0 && index < font_index) --font_index;
    return 0;
  }
  font_index = -1;
  if (chart != nullptr) {
    chart->notify_param = 0;
    chart->SetFont(nullptr);
  }
  // Reply 1 tells the sender that this window's font was the one closed.
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
  return 1;
}

LRESULT FCHART::OnSelectionChanged(WPARAM wparam, LPARAM lparam) {
  // Acts only for wparam 1 from the font shown, and only while the bottom bar is visible.
  if (wparam != 1 || !bottom_bar_shown || bottom_bar == nullptr || lparam == 0 ||
      reinterpret_cast<FONT*>(lparam) != GetFont())
    return 0;
  bottom_bar->SetStatusText(StatusLineText());
  return 0;
}

// ---- Messages ----

LRESULT FCHART::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case QVFRAME_LOCKUI:
      // wparam is the new lock state; ApplyLock enables or disables the child windows to match it.
      ui_locked = int32_t(wparam);
      ApplyLock();
      return 0;
    case QVWORKSPACE_LOADED:
    case QVWORKSPACE_SAVE:
      return 0;
    case QVGLYPHS_SELCHANGED: return OnSelectionChanged(wparam, lparam);
    case QVFRAME_SETSTATE:
      if (wparam == kFontStateImported && GetFont() != nullptr && GetFont()->mode == kModeNames) ShowSelectorItem(0);
      return 0;
    case QVFRAME_NOTIFY:
      if (wparam == kFontNotifyFocusChart && chart != nullptr && chart->IsCreated()) chart->SetFocus();
      return 0;
    case QVFRAME_QUERY:
      if (wparam == kFontQueryDropFromOther) return chart != nullptr ? chart->drop_from_other_font : 0;
      if (wparam == kFontQuerySelector) {
        FONT* font = GetFont();
        const int32_t n = ComboSelection(ID_FONT_SELECTOR_COMBO);
        // -1 when the query names another font's index, when no font is attached, or when the
        // selector has no selection.
        if (int32_t(lparam) != font_index || font == nullptr || n < 0) return -1;
        // Code-page mode returns the code page index from codepage_list, ranges mode the combo
        // item itself, and every other mode the font's encoding id.
        if (font->mode == kModePages) return n < codepage_count ? codepage_list[n] : -1;
        if (font->mode == kModeRanges) return n;
        return font->encoding_id;
      }
      return 0;
    case QVGLYPH_EDIT: return OnGlyphEdit(wparam, lparam);
    case QVWINDOW_GETKIND: return QVKIND_FONTWINDOW;
    // wparam 0 asks for the font's index; any other value asks for the FONT pointer.
    case QVWINDOW_GETFONT: return wparam == 0 ? LRESULT(font_index) : reinterpret_cast<LRESULT>(GetFont());
    case QVWINDOW_GETGLYPH: {
      FONT* font = GetFont();
      if (font == nullptr || chart == nullptr || chart->current_cell < 0) return -1;
      // The glyph index of the current cell, from CellToGlyph.
      return font->CellToGlyph(chart->current_cell);
    }
    case QVWINDOW_GETMASTER: return current_master;
    case QVWINDOW_GETDESIGNVECTOR: return 0;
    case QVWINDOW_SETFONT: return OnSetFont(wparam, lparam);
    case QVWINDOW_SETGLYPH:
      // GetFont is non-null only when chart is, so chart needs no separate test here.
      if (int32_t(wparam) >= 0 && GetFont() != nullptr) chart->SelectOnly(GetFont()->GlyphToCell(int32_t(wparam)));
      return 0;
    case QVCHART_SETCELL:
      if (chart != nullptr) chart->SelectOnly(int32_t(wparam));
      return 0;
    case QVFONT_CLOSE: return OnFontClose(wparam, lparam);
    case QVFONT_CHANGED: return OnFontChanged(wparam, lparam);
    case QVFONT_REPLACED: return OnFontReplaced(wparam, lparam);
    case QVKEYBOARD_CHANGED:
      // No keyboard layouts exist yet: the chart is repainted.
      if (wparam == 1 && chart != nullptr) chart->Invalidate(1);
      return 0;
    case WM_MDIACTIVATE: {
      // The base class handles activation first. The main window then hears of this frame gaining
      // activation (0 with this frame), or of no window gaining it (1).
      const LRESULT result = CQVMDIChildWnd::WindowProc(message, wparam, lparam);
      const HWND gaining = reinterpret_cast<HWND>(lparam);
      if (gaining == GetSafeHwnd())
        ToMain(QVFRAME_ACTIVATE, 0, reinterpret_cast<LPARAM>(this));
      else if (gaining == nullptr)
        ToMain(QVFRAME_ACTIVATE, 1, 0);
      return result;
    }
    case WM_VSCROLL:
      // The frame is the scroll bar's parent, so its WM_VSCROLL arrives here and is passed to the
      // chart.
      if (chart != nullptr && chart->IsCreated()) return ::SendMessage(chart->GetSafeHwnd(), WM_VSCROLL, wparam, lparam);
      return 0;
    case QVGLYPH_CHANGED:
    case QVGLYPH_UPDATE:
    case QVGLYPH_BATCHITEM:
    case QVSTATUS_IDLEHINT:
      return OnGlyphNotification(message, wparam, lparam);
    default: return CQVMDIChildWnd::WindowProc(message, wparam, lparam);
  }
}

BOOL FCHART::OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) {
  // While the font is locked (a long operation runs with its progress
  // window) the window's own commands show disabled and do nothing.
  if (ui_locked != 0 && handlerInfo == nullptr && id != ID_FONT_STATUS_PANE) {
    CCmdUI probe;
    probe.m_nID = id;
    // Running UpdateCommand on a probe tests only whether the id is one of the frame's.
    if (UpdateCommand(&probe)) {
      if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
        static_cast<CCmdUI*>(extra)->Enable(0);
        static_cast<CCmdUI*>(extra)->SetCheck(probe.m_check);
      }
      return 1;
    }
  }
  if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
    if (UpdateCommand(static_cast<CCmdUI*>(extra))) return 1;
  } else if (handlerInfo == nullptr && RunCommand(id, code)) {
    return 1;
  } else if (handlerInfo != nullptr && code == CN_COMMAND) {
    CCmdUI probe;
    probe.m_nID = id;
    if (UpdateCommand(&probe)) {
      // For a handler query, the frame names itself as the target of any command its UpdateCommand
      // recognises.
      handlerInfo->target = this;
      return 1;
    }
  }
  // Anything the frame does not handle goes to the MDI child base class.
  return CQVMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}
