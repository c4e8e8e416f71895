// The Find Outline dialog and its searches.
#include "dialogs/find_outline_dlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "outline/contours/outline_fragments.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/message_box.h"
#include "platform/host/system_metrics.h"
#include "model/base/progress.h"
#include "ui/progress.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/glyph/edit_commands.h"

namespace {

constexpr uint32_t kTextDifferentContours = 65200;
constexpr uint32_t kTextSearching = 65201;
constexpr uint32_t kTooltipPaste = 56281;
constexpr uint32_t kTooltipTake = 56282;
constexpr uint32_t kTooltipSelect = 56275;
constexpr uint32_t kTooltipMark = 56280;
constexpr uint16_t kFoundMark = 245;
constexpr WPARAM kQueryFontWindow = 14;
constexpr int32_t kPatternSampleId = 2001;
constexpr int32_t kReplacementSampleId = 2002;
// Walks over fewer glyphs finish before a progress window would be seen.
constexpr int32_t kProgressFrom = 2000;

// Any byte above 96 counts as a letter here; SetPattern uses this to step over the non-letter
// characters that follow the first node's letter in a signature.
bool IsLetter(char c) { return uint8_t(c) > 96; }

// Each selected node lies in the contour of the first.
bool SelectionInOneContour(const GLYPH& g) {
  // Answers false when nothing is selected, since contour then stays -1; otherwise it compares the
  // CountContours value of every selected node with that of the first selected node.
  int32_t contour = -1;
  for (int32_t i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    if (n == nullptr || (n->header & nSELECTED) == 0) continue;
    const int32_t c = g.CountContours(i);
    if (contour < 0) contour = c;
    else if (c != contour) return false;
  }
  return contour >= 0;
}

int32_t FirstSelected(const GLYPH& g) {
  for (int32_t i = 0; i < g.nodeCount; ++i)
    if (const NODE* n = g.GetNode(i); n != nullptr && (n->header & nSELECTED) != 0) return i;
  return -1;
}

// A progress span over a walk of `total` glyphs, shown only for long walks;
// its KEEP_GOING pumps the queue and answers the Cancel button.
class WALK_PROGRESS {
 public:
  // Walks below kProgressFrom glyphs show no window, and the destructor then leaves the progress
  // state alone, so a begin is always paired with an end.
  explicit WALK_PROGRESS(int32_t total) : shown_(total >= kProgressFrom) {
    if (!shown_) return;
    if (ProgressWindow() == nullptr) ProgressCreate(CWnd::FromHandle(GetMainWindow()));
    ProgressBegin();
    ProgressSetTitleId(kTextSearching);
    ProgressSetTextId(kTextSearching);
    ProgressSetRange(0, total);
  }
  ~WALK_PROGRESS() {
    if (shown_) ProgressEnd();
  }
  WALK_PROGRESS(const WALK_PROGRESS&) = delete;
  WALK_PROGRESS& operator=(const WALK_PROGRESS&) = delete;

  OUTLINE_FINDER::KEEP_GOING Callback() {
    // Without a window the finder gets an empty callback and never checks for cancel; the returned
    // lambda ignores the total and stops the walk once Cancel was pressed.
    if (!shown_) return nullptr;
    return [](int32_t done, int32_t) {
      ProgressSetPos(done);
      ProgressPump();
      return ProgressIsCancelled() == 0;
    };
  }

 private:
  bool shown_;
};

}  // namespace

// ---- OUTLINE_FINDER ----

void OUTLINE_FINDER::SetPattern(const CONTOUR* pattern) {
  // Cleared first, so a rejected piece leaves the finder with no pattern rather than the previous
  // one.
  text_.clear();
  nodes_ = 0;
  if (pattern == nullptr || pattern->nodeCount < 2) return;
  const std::unique_ptr<char[]> signature = OutlineSignature(pattern, kGrid);
  if (signature == nullptr) return;
  // The first node's own place is left out: the piece may lie anywhere.
  const char* text = signature.get();
  // The kept text starts at the second node's letter: for a signature "aXbYc" it is "bYc", so the
  // match does not depend on where the first node lies.
  const char* second = text + 1;
  while (*second != 0 && !IsLetter(*second)) ++second;
  if (*second == 0) return;
  text_ = second;
  nodes_ = pattern->nodeCount;
}

// Returns 1 and selects the match, 0 when the glyph has no further match, and -1 without a
// pattern; with fromStart false the search resumes behind the glyph's current selection.
int32_t OUTLINE_FINDER::SearchGlyph(GLYPH* glyph, bool wrap, bool fromStart) const {
  if (glyph == nullptr) return 0;
  if (!HasPattern()) return -1;
  if (glyph->nodeCount == 0) return 0;
  const std::unique_ptr<char[]> signature = OutlineSignature(glyph, kGrid);
  if (signature == nullptr) return 0;
  const std::string_view text(signature.get());
  size_t start = 0;
  const int32_t first = fromStart ? -1 : FirstSelected(*glyph);
  if (first >= 0) {
    // Behind the current match: one character after its last node's letter.
    const int32_t at = SignaturePosition(signature.get(), first + nodes_ - 1);
    // A position that cannot be found puts start at the end, so only a wrap can find anything.
    start = at >= 0 ? size_t(at) + 1 : text.size();
  }
  size_t found = text.find(text_, std::min(start, text.size()));
  // Wrapping retries from the start only when the first search did not already begin there.
  if (found == std::string_view::npos && wrap && start > 0) found = text.find(text_);
  if (found == std::string_view::npos) return 0;
  // The match's second node; the pattern's first node matches the node before.
  const int32_t second = SignatureNodeCount(signature.get(), int32_t(found));
  if (second <= 0) return 0;
  glyph->DeselectAll();
  // Example: nodes_ = 4 and second = 7 select nodes 6 to 9; the bound keeps the run inside the
  // glyph.
  const int32_t last = std::min(second - 1 + nodes_, glyph->nodeCount);
  for (int32_t i = second - 1; i < last; ++i)
    if (NODE* n = glyph->GetNode(i)) n->header |= nSELECTED;
  return 1;
}

// Unlike SearchGlyph, this only tests for the piece anywhere in the outline and leaves the
// selection alone.
int32_t OUTLINE_FINDER::Contains(const GLYPH* glyph) const {
  if (glyph == nullptr || glyph->nodeCount == 0) return 0;
  if (!HasPattern()) return -1;
  const std::unique_ptr<char[]> signature = OutlineSignature(glyph, kGrid);
  return signature != nullptr && std::strstr(signature.get(), text_.c_str()) != nullptr ? 1 : 0;
}

int32_t OUTLINE_FINDER::FindInFollowing(FONT* font, int32_t current, const KEEP_GOING& keepGoing) const {
  if (font == nullptr || !HasPattern()) return -1;
  const int32_t count = font->GlyphCount();
  if (count <= 0) return -1;
  // With no valid current glyph every glyph is walked from 0; otherwise the others are walked
  // after it with wrap-around, so count = 10 and current = 8 give 9, 0, 1, …, 7.
  const bool none = current < 0 || current >= count;
  const int32_t total = none ? count : count - 1;
  for (int32_t k = 0; k < total; ++k) {
    // The callback is asked once every kReportEvery glyphs; a false answer stops the walk with
    // kCancelled.
    if (keepGoing && k % kReportEvery == 0 && !keepGoing(k, total)) return kCancelled;
    const int32_t index = none ? k : (current + 1 + k) % count;
    // Glyphs without the piece keep their selection.
    if (SearchGlyph(font->GetGlyph(index), false, true) == 1) return index;
  }
  return -1;
}

// ---- Pieces and replacement ----

bool TakeOutlinePiece(GLYPH& piece, const CONTOUR* source) {
  if (source == nullptr || source->nodeCount == 0) return false;
  std::unique_ptr<CONTOUR> run = ExtractSelectedRun(source);
  if (run == nullptr) return false;
  piece.InitFields(run->masterCount);
  piece.CONTOUR::Copy(run.get());
  SHORTRECT box;
  piece.GetBounds(&box, 0);
  // The piece's advance becomes its own width and its nodes shift so the left edge sits at 0: a
  // box from 120 to 300 gives advance 180 and a shift of -120.
  if (piece.advance != nullptr) piece.advance[0].x = int16_t(box.right - box.left);
  piece.OffsetNodes(-1, SHORTPOINT(int16_t(-box.left), 0), 0, -1);
  return true;
}

bool ReplaceOutlineSelection(FONT* font, int32_t index, const GLYPH* replacement) {
  GLYPH* glyph = font != nullptr ? font->GetGlyph(index) : nullptr;
  // A replacement needs at least two nodes and, like the glyph, the same master count.
  if (glyph == nullptr || replacement == nullptr || replacement->nodeCount < 2) return false;
  if (glyph->nodeCount == 0 || !glyph->HasSelection() || glyph->masterCount != replacement->masterCount)
    return false;
  // Refused before the undo point, so that undo finds no empty step.
  if (!SelectionInOneContour(*glyph)) {
    AfxMessageBox(kTextDifferentContours, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const HWND main = GetMainWindow();
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(index), 0);
  if (!InsertOutlineAtSelection(glyph, replacement)) return false;
  glyph->SetModified(1);
  ::SendMessage(main, QVGLYPH_UPDATE, WPARAM(index), reinterpret_cast<LPARAM>(font));
  return true;
}

// ---- CFindDialog ----

CFindDialog::CFindDialog(CWnd* parent)
    : CDialog(IDD_FIND_OUTLINE, parent), pattern_(std::make_unique<GLYPH>(1)), replacement_(std::make_unique<GLYPH>(1)) {
  // This order must match the tooltip order in OnInitDialog: take, paste, take, paste, select,
  // mark.
  const int32_t ids[6] = {IDC_FIND_OUTLINE_PATTERN_TAKE,     IDC_FIND_OUTLINE_PATTERN_PASTE,
                          IDC_FIND_OUTLINE_REPLACEMENT_TAKE, IDC_FIND_OUTLINE_REPLACEMENT_PASTE,
                          IDC_FIND_OUTLINE_SELECT,           IDC_FIND_OUTLINE_MARK};
  for (int32_t k = 0; k < 6; ++k) UseControl(ids[k], buttons_[k]);
  SetPlaceAtCursor(true);
}

CFindDialog::~CFindDialog() {
  // The sample windows get their glyph pointers cleared so they no longer refer to the pattern and
  // replacement glyphs this dialog owns.
  pattern_sample_.SetGlyph(nullptr);
  replacement_sample_.SetGlyph(nullptr);
  if (pattern_sample_.IsCreated()) pattern_sample_.DestroyWindow();
  if (replacement_sample_.IsCreated()) replacement_sample_.DestroyWindow();
}

int32_t CFindDialog::CurrentIndex() const {
  if (font_ == nullptr) return -1;
  // The main window names the current glyph; an index the font has no glyph for becomes -1.
  const auto index = int32_t(::SendMessage(GetMainWindow(), QVGLYPH_GETCURRENT, 0, 0));
  return font_->GetGlyph(index) != nullptr ? index : -1;
}

GLYPH* CFindDialog::CurrentGlyph() const { return font_ != nullptr ? font_->GetGlyph(CurrentIndex()) : nullptr; }

BOOL CFindDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const uint32_t tips[6] = {kTooltipTake, kTooltipPaste, kTooltipTake, kTooltipPaste, kTooltipSelect, kTooltipMark};
  for (int32_t k = 0; k < 6; ++k) buttons_[k].SetTooltipId(tips[k]);
  RECT none{0, 0, 0, 0};
  if (pattern_sample_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPatternSampleId))
    PlaceWindowOver(IDC_FIND_OUTLINE_PATTERN_SAMPLE, pattern_sample_, 120, 80);
  if (replacement_sample_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kReplacementSampleId))
    PlaceWindowOver(IDC_FIND_OUTLINE_REPLACEMENT_SAMPLE, replacement_sample_, 120, 80);
  pattern_sample_.SetFont(font_);
  replacement_sample_.SetFont(font_);
  // The dialog opens with the current glyph's selected run as the pattern when there is one.
  if (GLYPH* g = CurrentGlyph()) Take(*pattern_, pattern_sample_, g);
  UpdateButtons();
  return 1;
}

void CFindDialog::ReadControls() {
  if (auto* box = Control<CButton>(IDC_FIND_OUTLINE_LOCAL)) local_ = box->GetCheck() != 0;
}

void CFindDialog::UpdateButtons() {
  auto enable = [this](int32_t id, bool on) {
    if (CWnd* w = GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on);
  };
  const GLYPH* current = CurrentGlyph();
  const bool selection = current != nullptr && current->HasSelection();
  bool clip = false;
  if (font_ != nullptr) {
    const std::unique_ptr<CONTOUR> outline = ClipboardSelectionOutline(GetSafeHwnd());
    // Paste is offered only for a clipboard outline with as many masters as the font, the same
    // test both paste handlers apply.
    clip = outline != nullptr && outline->masterCount == FontMasters(font_);
  }
  // Find needs a pattern, and in local mode also a current glyph to search.
  enable(IDOK, finder_.HasPattern() && !(local_ && current == nullptr));
  enable(IDC_FIND_OUTLINE_PATTERN_TAKE, selection);
  enable(IDC_FIND_OUTLINE_REPLACEMENT_TAKE, selection);
  enable(IDC_FIND_OUTLINE_PATTERN_PASTE, clip);
  enable(IDC_FIND_OUTLINE_REPLACEMENT_PASTE, clip);
  enable(IDC_FIND_OUTLINE_REPLACE, replacement_->nodeCount > 0);
  enable(IDC_FIND_OUTLINE_REPLACE_FIND, replacement_->nodeCount > 0);
}

void CFindDialog::Take(GLYPH& piece, CSampleWnd& sample, const CONTOUR* source) {
  if (!TakeOutlinePiece(piece, source)) return;
  // Only the pattern feeds the finder; a taken replacement is just stored and shown.
  if (&piece == pattern_.get()) finder_.SetPattern(pattern_.get());
  sample.SetGlyph(&piece);
  sample.Paint();
}

void CFindDialog::OnPatternTake() {
  ReadControls();
  if (GLYPH* g = CurrentGlyph()) Take(*pattern_, pattern_sample_, g);
  UpdateButtons();
}

void CFindDialog::OnReplacementTake() {
  ReadControls();
  if (GLYPH* g = CurrentGlyph()) Take(*replacement_, replacement_sample_, g);
  UpdateButtons();
}

void CFindDialog::OnPatternPaste() {
  ReadControls();
  std::unique_ptr<CONTOUR> outline = ClipboardSelectionOutline(GetSafeHwnd());
  if (outline != nullptr && font_ != nullptr && outline->masterCount == FontMasters(font_))
    Take(*pattern_, pattern_sample_, outline.get());
  UpdateButtons();
}

void CFindDialog::OnReplacementPaste() {
  ReadControls();
  std::unique_ptr<CONTOUR> outline = ClipboardSelectionOutline(GetSafeHwnd());
  if (outline != nullptr && font_ != nullptr && outline->masterCount == FontMasters(font_))
    Take(*replacement_, replacement_sample_, outline.get());
  UpdateButtons();
}

void CFindDialog::OnOK() {
  ReadControls();
  if (finder_.HasPattern() && font_ != nullptr) {
    const int32_t current = CurrentIndex();
    const HWND main = GetMainWindow();
    const LPARAM fontParam = reinterpret_cast<LPARAM>(font_);
    // The current glyph is searched first, wrapping within it only in local mode.
    const int32_t here = finder_.SearchGlyph(font_->GetGlyph(current), local_);
    if (here == 1) {
      ::SendMessage(main, QVGLYPH_UPDATE, WPARAM(current), fontParam);
    } else if (here == 0 && !local_) {
      WALK_PROGRESS progress(font_->GlyphCount());
      const int32_t found = finder_.FindInFollowing(font_, current, progress.Callback());
      if (found >= 0) {
        ::SendMessage(main, QVGLYPH_UPDATE, WPARAM(found), fontParam);
        ::SendMessage(main, QVWINDOW_SETGLYPH, WPARAM(found), 0);
      }
    }
  }
  UpdateButtons();
}

void CFindDialog::OnReplace() {
  ReadControls();
  if (font_ != nullptr && replacement_->nodeCount > 0) ReplaceOutlineSelection(font_, CurrentIndex(), replacement_.get());
  UpdateButtons();
}

void CFindDialog::OnReplaceAndFind() {
  // Replacing first lets the search that follows run over the changed outline.
  OnReplace();
  OnOK();
}

// One flag per glyph, 1 when the outline contains the pattern; false means the walk was cancelled
// and the flags are incomplete, so both callers then change nothing.
bool CFindDialog::ContainingGlyphs(std::vector<uint8_t>& found) {
  const int32_t count = std::max(font_->GlyphCount(), 0);
  found.assign(size_t(count), 0);
  WALK_PROGRESS progress(count);
  const OUTLINE_FINDER::KEEP_GOING keepGoing = progress.Callback();
  for (int32_t g = 0; g < count; ++g) {
    if (keepGoing && g % OUTLINE_FINDER::kReportEvery == 0 && !keepGoing(g, count)) return false;
    found[size_t(g)] = finder_.Contains(font_->GetGlyph(g)) == 1 ? 1 : 0;
  }
  return true;
}

void CFindDialog::OnSelectGlyphs() {
  ReadControls();
  if (font_ == nullptr || !finder_.HasPattern()) return;
  // The main frame is asked for the font window; without a font chart nothing is selected.
  const HWND window = reinterpret_cast<HWND>(::SendMessage(GetMainWindow(), QVFRAME_QUERY, kQueryFontWindow, -1));
  auto* frame = window != nullptr ? dynamic_cast<FCHART*>(CWnd::FromHandle(window)) : nullptr;
  CFontChart* chart = frame != nullptr ? frame->GetChart() : nullptr;
  if (chart == nullptr) return;
  std::vector<uint8_t> found;
  if (!ContainingGlyphs(found)) return;
  // Holding Shift keeps the chart's existing selection instead of clearing it first.
  if ((GetKeyState(VK_SHIFT) & 0x8000) == 0) chart->ClearSelection();
  // The last cell that shows a glyph speaks for it.
  std::vector<int32_t> cellOf(found.size(), -1);
  // The later cell overwrites the earlier, so a glyph shown in several cells is set through its
  // last one only; glyphs without a cell are skipped below.
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    const int32_t g = font_->CellToGlyph(c);
    if (g >= 0 && g < int32_t(cellOf.size())) cellOf[size_t(g)] = c;
  }
  bool any = false;
  for (size_t g = 0; g < cellOf.size(); ++g) {
    if (cellOf[g] < 0) continue;
    // Each mapped cell is set from the glyph's flag, so cells of glyphs without the piece are set
    // unselected.
    chart->SetSelected(cellOf[g], found[g] != 0);
    any = any || found[g] != 0;
  }
  chart->RefreshAll(false);
  // The selection-change notice is sent only when at least one glyph matched.
  if (any) ::SendMessage(GetMainWindow(), QVGLYPHS_SELCHANGED, 1, 0);
  EndDialog(IDCANCEL);
}

void CFindDialog::OnMarkGlyphs() {
  ReadControls();
  if (font_ == nullptr || !finder_.HasPattern()) return;
  std::vector<uint8_t> found;
  if (!ContainingGlyphs(found)) return;
  bool any = false;
  for (size_t g = 0; g < found.size(); ++g) {
    if (found[g] == 0) continue;
    // Every glyph that contains the piece gets the mark value kFoundMark, and one update with
    // index -1 follows when any did.
    if (GLYPH* glyph = font_->GetGlyph(int32_t(g))) glyph->mark = kFoundMark;
    any = true;
  }
  if (any) ::SendMessage(GetMainWindow(), QVGLYPH_UPDATE, WPARAM(-1), reinterpret_cast<LPARAM>(font_));
  EndDialog(IDCANCEL);
}

LRESULT CFindDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The base handler runs first; the buttons are then refreshed on activation, and the IsCreated
  // test keeps UpdateButtons from running before the window exists.
  const LRESULT result = CDialog::WindowProc(message, wparam, lparam);
  // Back from another window the current glyph or the clipboard may differ.
  if (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE && IsCreated()) UpdateButtons();
  return result;
}

BEGIN_MESSAGE_MAP(CFindDialog, CDialog)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_PATTERN_TAKE, OnPatternTake)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_PATTERN_PASTE, OnPatternPaste)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_REPLACEMENT_TAKE, OnReplacementTake)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_REPLACEMENT_PASTE, OnReplacementPaste)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_REPLACE, OnReplace)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_REPLACE_FIND, OnReplaceAndFind)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_SELECT, OnSelectGlyphs)
  ON_BN_CLICKED(IDC_FIND_OUTLINE_MARK, OnMarkGlyphs)
END_MESSAGE_MAP()
