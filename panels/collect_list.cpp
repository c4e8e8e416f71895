/*
 * Shows the glyphs of one class as list rows: name, Unicode values, advance width, left and right
 * side bearings, plus an empty sixth column, with 16 and 32 pixel pictures kept in two image lists
 * whose index 0 is a blank square. Each row's item data holds the glyph index, with kRowKeyFlag
 * added for key glyphs. Rows of one glyph share a picture, and the pictures are rebuilt when
 * glyphs change. InitColumns must run before glyphs are added, because it creates the image lists.
 * Keys, double clicks, file drops and drops of glyphs or font cells reach the parent as
 * QVFRAME_NOTIFY codes.
 */
#include "panels/collect_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "model/font/font.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/dragdrop.h"
#include "platform/host/virtual_keys.h"
#include "render/glyph_rasterizer.h"
#include "views/font/rearrange_list.h"

namespace {

constexpr LRESULT kWantAllKeys = 0x0004;  // the answer to WM_GETDLGCODE that keeps every key
// String ids of the column titles; the two zeros mark the columns whose titles come from
// kArrowTitles instead.
constexpr uint32_t kColumnTitles[6] = {56014, 56196, 56197, 0, 0, 56198};
constexpr const char* kArrowTitles[6] = {nullptr, nullptr, nullptr, "<--", "-->", nullptr};
constexpr int32_t kColumnWidths[6] = {100, 50, 50, 40, 40, 50};

// The sort column, shared by every list for the run of the program.
int32_t gSortColumn = 0;

// valid stays false for a missing glyph; the other fields also stay 0 for a glyph whose bounding
// box is empty.
struct Measures {
  bool valid = false;
  int32_t width = 0, lsb = 0, rsb = 0, xmin = 0;
};

// Width is the first advance's x, or 0 without advances. The box starts inverted, so left <= right
// holds only once the outline added to it; then lsb and xmin are both its left edge and rsb is the
// width minus its right edge. Width 500 with a box from 40 to 460 gives lsb 40 and rsb 40.
Measures Measure(const FONT* font, int32_t glyph) {
  Measures m;
  GLYPH* g = font != nullptr ? font->GetGlyph(glyph) : nullptr;
  if (g == nullptr) return m;
  m.valid = true;
  m.width = g->advance != nullptr ? g->advance[0].x : 0;
  // A glyph whose mask is being edited is measured by its own outline (flag 1).
  SHORTRECT box{SHORTRECT::kEmptyMin, SHORTRECT::kEmptyMin, SHORTRECT::kEmptyMax, SHORTRECT::kEmptyMax};
  g->GetBoundingBox(0, box, font->glyphs, 0.0, 1);
  if (box.left <= box.right) {
    m.lsb = box.left;
    m.rsb = m.width - box.right;
    m.xmin = box.left;
  }
  return m;
}

// Rows searched for a glyph already pictured.
constexpr int32_t kPictureSearchRows = 64;

// A blank square of the list's grey as the list's picture 0.
bool AddBlankPicture(CImageList& list, int32_t size) {
  std::vector<uint32_t> pixels(size_t(size) * size_t(size), 0xF0F0F0u);
  HBITMAP blank = CreateBitmap(size, size, 1, 32, pixels.data());
  if (blank == nullptr) return false;
  // True only when the square became index 0, that is, when the list was empty.
  const bool ok = list.Add(blank, CLR_NONE) == 0;
  DeleteObject(blank);
  return ok;
}

int32_t CompareGlyphs(uintptr_t a, uintptr_t b, uintptr_t data) {
  const FONT* font = reinterpret_cast<const FONT*>(data);
  const int32_t ga = RowGlyph(a), gb = RowGlyph(b);
  const GLYPH* x = font->GetGlyph(ga);
  const GLYPH* y = font->GetGlyph(gb);
  // A missing glyph sorts after a present one: a null x with a present y gives 1, and two missing
  // glyphs compare equal.
  if (x == nullptr || y == nullptr) return (x == nullptr) - (y == nullptr);
  auto three = [](int64_t p, int64_t q) { return p < q ? -1 : (p > q ? 1 : 0); };
  switch (gSortColumn) {
    case 0: return std::strcmp(x->name != nullptr ? x->name : "", y->name != nullptr ? y->name : "");
    case 1: {
      // 0xFFFF: no value; such a glyph sorts after those with one.
      const int32_t ux = x->GetUnicode(0), uy = y->GetUnicode(0);
      // Comparing 0041 with 0xFFFF gives -1, so the glyph with a value comes first.
      if ((ux == 0xFFFF) != (uy == 0xFFFF)) return ux == 0xFFFF ? 1 : -1;
      return three(ux, uy);
    }
    case 2: return three(Measure(font, ga).width, Measure(font, gb).width);
    // Column 3 shows the left bearing but sorts by xmin, which Measure sets to the same left edge.
    case 3: return three(Measure(font, ga).xmin, Measure(font, gb).xmin);
    case 4: return three(Measure(font, ga).rsb, Measure(font, gb).rsb);
    default: return 0;  // no layout glyph classes are kept yet
  }
}

}  // namespace

CCollectListCtrl::CCollectListCtrl() = default;

QWidget* CCollectListCtrl::MakeFace(const DialogItemData& item) {
  QWidget* face = CListCtrl::MakeFace(item);
  // Registers the window for file drops, so WM_DROPFILES reaches WindowProc.
  DragAcceptFiles(GetSafeHwnd(), TRUE);
  return face;
}

void CCollectListCtrl::InitColumns() {
  // The image lists are created once, each with the blank picture 0 shown by rows without a
  // picture. Columns are added only while there are none, so calling again adds nothing twice.
  if (!small_.IsCreated() && small_.Create(16, 16, ILC_COLOR32, 0, 256)) AddBlankPicture(small_, 16);
  if (!large_.IsCreated() && large_.Create(32, 32, ILC_COLOR32, 0, 256)) AddBlankPicture(large_, 32);
  SetImageList(&small_, LVSIL_SMALL);
  SetImageList(&large_, LVSIL_NORMAL);
  if (GetColumnCount() > 0) return;
  for (int32_t c = 0; c < 6; ++c) {
    const std::string title = kArrowTitles[c] != nullptr ? kArrowTitles[c] : std::string(GetStringText(kColumnTitles[c]));
    InsertColumn(c, title.c_str(), kColumnWidths[c]);
  }
  SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

HBITMAP CCollectListCtrl::RenderGlyphPicture(const FONT* font, int32_t glyph, int32_t key, int32_t size) {
  GLYPH* g = font != nullptr ? font->GetGlyph(glyph) : nullptr;
  if (g == nullptr) return nullptr;
  // The caller owns the returned bitmap; the result is null for a missing glyph.
  return GLYPH_RASTERIZER(g).RenderIcon(font->glyphs, font->info.upm, key, size, nullptr);
}

int32_t CCollectListCtrl::AppendPictures(const FONT* font, int32_t glyph, int32_t key) {
  HBITMAP little = RenderGlyphPicture(font, glyph, key, 16);
  HBITMAP big = RenderGlyphPicture(font, glyph, key, 32);
  int32_t picture = -1;
  // Both sizes must land at the same index: the counts are compared first, and if the large list
  // returns a different index the small picture is taken back and -1 is reported. The bitmaps are
  // deleted here in every case.
  if (little != nullptr && big != nullptr && small_.GetImageCount() == large_.GetImageCount()) {
    picture = small_.Add(little, CLR_NONE);
    if (picture >= 0 && large_.Add(big, CLR_NONE) != picture) {
      small_.Remove(picture);
      picture = -1;
    }
  }
  if (little != nullptr) DeleteObject(little);
  if (big != nullptr) DeleteObject(big);
  return picture;
}

void CCollectListCtrl::DropPictures() {
  for (CImageList* list : {&small_, &large_})
    while (list->GetImageCount() > 1) list->Remove(list->GetImageCount() - 1);
}

int32_t CCollectListCtrl::RowPicture(int32_t row) const {
  LVITEM item;
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  // 0 when the item cannot be read or has no picture above the blank one.
  return GetItem(&item) && item.iImage > 0 ? item.iImage : 0;
}

void CCollectListCtrl::SetRowPicture(int32_t row, int32_t picture) {
  LVITEM item;
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iImage = picture;
  SetItem(&item);
}

void CCollectListCtrl::Clear() {
  DeleteAllItems();
  added_ = 0;
  DropPictures();
}

std::string CCollectListCtrl::UnicodeText(const FONT* font, int32_t glyph) {
  const GLYPH* g = font != nullptr ? font->GetGlyph(glyph) : nullptr;
  std::string out;
  if (g == nullptr) return out;
  // With unicodeList set, g->unicode is read as the count; otherwise a nonzero unicode counts as
  // one value.
  const int32_t count = g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t value = g->GetUnicode(k);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%.4X", unsigned(value));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  // Each value has at least four hex digits and they are space separated: 0x41 and 0xC0 give 0041
  // 00C0. No value gives xxxx.
  return out.empty() ? "xxxx" : out;
}

void CCollectListCtrl::SetMeasureColumns(const FONT* font, int32_t row, int32_t glyph) {
  const Measures m = Measure(font, glyph);
  if (!m.valid) {
    // A missing glyph clears the three measure cells instead of leaving old numbers.
    for (int32_t c = 2; c <= 4; ++c) SetItemText(row, c, "");
    return;
  }
  SetItemText(row, 2, std::to_string(m.width).c_str());
  SetItemText(row, 3, std::to_string(m.lsb).c_str());
  SetItemText(row, 4, std::to_string(m.rsb).c_str());
}

void CCollectListCtrl::AddGlyph(const FONT* font, int32_t glyph, int32_t key, int32_t noPictures) {
  const GLYPH* g = font != nullptr ? font->GetGlyph(glyph) : nullptr;
  if (g == nullptr) return;
  ++added_;
  int32_t picture = -1;
  const int32_t searched = std::min(kPictureSearchRows, GetItemCount());
  for (int32_t row = 0; row < searched && picture < 0; ++row)
    if (RowGlyphAt(row) == glyph) picture = RowPicture(row);
  // A glyph already pictured in the searched rows reuses that picture; with noPictures, or when
  // rendering fails, the row shows the blank picture 0.
  if (picture < 0 && !noPictures) picture = AppendPictures(font, glyph, key);
  const int32_t row = InsertItem(GetItemCount(), g->name != nullptr ? g->name : "", std::max(picture, 0));
  if (row < 0) return;
  SetItemText(row, 1, UnicodeText(font, glyph).c_str());
  SetMeasureColumns(font, row, glyph);
  SetItemText(row, 5, "");
  // The low 32 bits carry the glyph index, so glyph 7 as a key glyph stores 7 with kRowKeyFlag
  // added.
  SetItemData(row, uintptr_t(uint64_t(uint32_t(glyph)) | (key ? kRowKeyFlag : 0)));
}

void CCollectListCtrl::UpdateGlyph(const FONT* font, int32_t glyph) {
  if (!IsWindowVisible(GetSafeHwnd())) return;
  if (glyph < 0) {
    // Every picture anew, in row order; rows of one glyph share theirs.
    DropPictures();
    std::map<int32_t, int32_t> made;
    for (int32_t row = 0; row < GetItemCount(); ++row) {
      SetMeasureColumns(font, row, RowGlyphAt(row));
      if (RowPicture(row) <= 0) continue;
      const uintptr_t data = GetItemData(row);
      auto found = made.find(RowGlyph(data));
      const int32_t picture =
          found != made.end() ? found->second : AppendPictures(font, RowGlyph(data), RowIsKey(data) ? 1 : 0);
      made[RowGlyph(data)] = picture;
      SetRowPicture(row, std::max(picture, 0));
    }
    Invalidate();
    return;
  }
  // Only the first row of the glyph gets new measures; later rows of it share its picture index
  // and follow it in the loop below.
  int32_t first = 0;
  while (first < GetItemCount() && RowGlyphAt(first) != glyph) ++first;
  if (first == GetItemCount()) return;
  SetMeasureColumns(font, first, glyph);
  const int32_t old = RowPicture(first);
  if (old > 0) {
    // The glyph's picture goes to the end of the lists; the rows after its
    // old place move up with their pictures.
    small_.Remove(old);
    large_.Remove(old);
    const int32_t picture = AppendPictures(font, glyph, RowIsKey(GetItemData(first)) ? 1 : 0);
    for (int32_t row = 0; row < GetItemCount(); ++row) {
      const int32_t shown = RowPicture(row);
      if (shown == old)
        SetRowPicture(row, std::max(picture, 0));
      else if (shown > old)
        SetRowPicture(row, shown - 1);
    }
  }
  Invalidate();
}

void CCollectListCtrl::SortByColumn(const FONT* font, int32_t column) {
  if (font == nullptr) return;
  // Clamped to the six columns; the column stays in force for every list, and CompareGlyphs reads
  // it.
  gSortColumn = std::clamp(column, 0, 5);
  SortItems(&CompareGlyphs, reinterpret_cast<uintptr_t>(font));
}

int32_t CCollectListCtrl::SortColumn() { return gSortColumn; }

// Steps through selected rows in row order, with n 0 the first; fewer than n+1 selected rows give
// -1.
int32_t CCollectListCtrl::SelectedGlyph(int32_t n) const {
  int32_t row = -1;
  for (int32_t k = 0; k <= n; ++k) {
    row = GetNextItem(row, LVNI_SELECTED);
    if (row < 0) return -1;
  }
  return RowGlyphAt(row);
}

int32_t CCollectListCtrl::FirstSelectedGlyph() const { return SelectedGlyph(0); }

int32_t CCollectListCtrl::SelectedCount() const {
  int32_t n = 0;
  for (int32_t row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) ++n;
  return n;
}

void CCollectListCtrl::Notify(WPARAM code, LPARAM argument) {
  if (CWnd* parent = GetParent()) ::SendMessage(parent->GetSafeHwnd(), QVFRAME_NOTIFY, code, argument);
}

// ---- the drag of the selected rows ----

void CCollectListCtrl::BeginDrag(POINT) {
  // The glyphs of the selected rows are recorded now, so the drop can read them even if the list
  // changes; first_dragged_ is what EndDrag hands to the end of the drag.
  if (drag_.dragging) return;
  dragged_.clear();
  for (int32_t row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
    dragged_.push_back(RowGlyphAt(row));
  first_dragged_ = dragged_.empty() ? -1 : dragged_.front();
  drag_.Begin(*this, DRAGKIND_CLASSGLYPHS, [this](bool accepted) { drag_.SetCursorFor(accepted); }, [] {});
}

void CCollectListCtrl::DragMove(POINT point) {
  drag_.Move(*this, point, false, [] { return false; }, [this](bool accepted) { drag_.SetCursorFor(accepted); });
}

LRESULT CCollectListCtrl::EndDrag(POINT point, bool cancelled) {
  return drag_.End(*this, point, cancelled, true, [](POINT) {}, [this] { return first_dragged_; });
}

// ---- as a target ----

LRESULT CCollectListCtrl::OnDrop(WPARAM kind) {
  const LPARAM source = reinterpret_cast<LPARAM>(drop_source_);
  // drop_source_ is set by QVDRAG_END and cleared here, so a drop with no END before it does
  // nothing.
  if (drop_source_ == nullptr) return 0;
  drop_source_ = nullptr;
  if (int32_t(kind) == DRAGKIND_CLASSGLYPHS) {
    // The dragged glyphs move out of the class they were dragged from; the
    // rows selected here stay.
    auto* list = dynamic_cast<CCollectListCtrl*>(DragSourceWindow(source));
    // The parent is told first to move the glyphs out of the source list's class, and then each
    // dragged glyph is added.
    if (list != nullptr) Notify(kNotifyMoveFromSource, reinterpret_cast<LPARAM>(list));
    // The source answers DRAGINFO_GRABOFFSET with its dragged count and DRAGINFO_FIRST with the
    // glyph at each position.
    const LRESULT count = AskDragSource(source, DRAGINFO_GRABOFFSET, 0);
    for (LRESULT k = 0; k < count; ++k) {
      const LRESULT glyph = AskDragSource(source, DRAGINFO_FIRST, k);
      if (glyph >= 0) Notify(kNotifyAddGlyph, glyph);
    }
  } else if (int32_t(kind) == DRAGKIND_CELLS) {
    // Cells first to last of the source window are read; only selected cells become glyphs, taken
    // from the font that window reports, and there are none when no font is found.
    const LRESULT first = AskDragSource(source, DRAGINFO_FIRST, 0);
    const LRESULT last = AskDragSource(source, DRAGINFO_LAST, 0);
    CWnd* window = DragSourceWindow(source);
    const LRESULT fontIndex = window != nullptr ? ::SendMessage(window->GetSafeHwnd(), QVWINDOW_GETFONT, 0, 0) : -1;
    HWND main = GetMainWindow();
    const FONT* font =
        main != nullptr && fontIndex >= 0 ? reinterpret_cast<const FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(fontIndex), 0))
                                          : nullptr;
    std::vector<int32_t> glyphs;
    if (font != nullptr)
      for (LRESULT cell = first; cell >= 0 && cell <= last; ++cell)
        if (AskDragSource(source, DRAGINFO_ISSELECTED, cell) != 0) {
          const int32_t glyph = font->CellToGlyph(int32_t(cell));
          if (glyph >= 0) glyphs.push_back(glyph);
        }
    // DropBegins carries the first glyph, or -1 when there is none; DropEnded follows both kinds
    // of drop.
    Notify(kNotifyDropBegins, glyphs.empty() ? -1 : glyphs.front());
    for (int32_t glyph : glyphs) Notify(kNotifyAddGlyph, glyph);
  } else {
    return 0;
  }
  Notify(kNotifyDropEnded, 0);
  return 0;
}

LRESULT CCollectListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: return kWantAllKeys;
    case WM_KEYDOWN:
      // Back and Delete remove the selected rows through the parent, and the key goes no further.
      if (wparam == WPARAM(VK_BACK) || wparam == WPARAM(VK_DELETE)) {
        Notify(kNotifyRemoveSelected, 0);
        return 0;
      }
      break;
    case WM_TIMER:
      if (wparam == kDragTimerId) {
        drag_.Tick();
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (drag_.dragging) {
        DragMove(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (drag_.dragging) {
        EndDrag(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, false);
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK: {
      const int32_t row = HitTest(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      if (row >= 0) Notify(kNotifyOpenGlyph, RowGlyphAt(row));
      break;
    }
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      const std::string path = FirstDroppedPath(drop);
      // The path's text lives only during this call, so the parent must copy it before returning.
      if (!path.empty()) Notify(kNotifyFilesDropped, reinterpret_cast<LPARAM>(path.c_str()));
      DragFinish(drop);
      return 0;
    }
    case QVDRAG_QUERY:
      if (int32_t(wparam) == DRAGKIND_CELLS) return QVDRAG_ACCEPT;
      if (int32_t(wparam) == DRAGKIND_CLASSGLYPHS)
        return shown_font == drag_font && shown_class == drag_class ? 0 : QVDRAG_ACCEPT;
      return 0;
    case QVDRAG_ENTER:
    case QVDRAG_LEAVE:
    case QVDRAG_OVER: return 0;
    case QVDRAG_END:
      drop_source_ = reinterpret_cast<HWND>(lparam);
      return 0;
    case QVDRAG_INFO:
      if (wparam == DRAGINFO_FIRST)
        return lparam >= 0 && size_t(lparam) < dragged_.size() ? dragged_[size_t(lparam)] : -1;
      if (wparam == DRAGINFO_GRABOFFSET || wparam == DRAGINFO_COUNT) return LRESULT(dragged_.size());
      return 0;
    case QVDRAG_DROP: return OnDrop(wparam);
    // Answers drag_font to windows that ask a drag source for its font.
    case QVWINDOW_GETFONT: return drag_font;
    default: break;
  }
  return CListCtrl::WindowProc(message, wparam, lparam);
}
