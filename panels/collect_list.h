// CCollectListCtrl: the glyphs of the current class in the classes panel,
// one row per member with its picture, Unicode values, advance width and
// side bearings. It takes glyph cells dragged from a font window and glyph rows
// dragged from a class list (its own included once another class or font
// is shown there), and offers its selected rows as a drag of
// DRAGKIND_CLASSGLYPHS. It never changes the font: it tells its parent what
// was dropped or deleted through QVFRAME_NOTIFY and the parent rebuilds the
// class text from the rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/image_list.h"
#include "platform/host/list_view.h"
#include "views/font/drag_wnd.h"

class FONT;

// The QVFRAME_NOTIFY sub-codes the list sends its parent.
constexpr WPARAM kNotifyAddGlyph = 10001;         // lparam: a glyph index to append
constexpr WPARAM kNotifyRemoveSelected = 10002;   // remove the selected rows
constexpr WPARAM kNotifyDropEnded = 10003;        // a drop is complete
constexpr WPARAM kNotifyDropBegins = 10004;       // lparam: the first dropped cell's glyph or -1
// Class glyphs dropped from a class list: lparam is that list, which still
// knows the font, the class and the glyphs the drag began with; the parent
// takes them out of that class (they move, the target's rows stay).
constexpr WPARAM kNotifyMoveFromSource = 10005;
// A row was double-clicked: lparam its glyph, to be opened.
constexpr WPARAM kNotifyOpenGlyph = 10006;

// A row's item data: the glyph index, and kRowKeyFlag on the class's key glyph.
constexpr uint64_t kRowKeyFlag = uint64_t(1) << 32;
inline int32_t RowGlyph(uintptr_t data) { return int32_t(uint32_t(uint64_t(data) & 0xFFFFFFFFu)); }
inline bool RowIsKey(uintptr_t data) { return (uint64_t(data) & kRowKeyFlag) != 0; }

class CCollectListCtrl : public CListCtrl {
 public:
  CCollectListCtrl();

  // The picture lists (16 and 32 pixels, picture 0 a blank grey square)
  // and the six columns; once, from the panel's initialisation.
  void InitColumns();
  // Appends a row for a glyph of the font (nothing for an index outside
  // it). Its picture is that of the same glyph among the first 64 rows, or
  // else rendered anew (the lists hold the pictures of the rows shown, no
  // more); with noPictures, or when rendering fails, picture 0.
  void AddGlyph(const FONT* font, int32_t glyph, int32_t key, int32_t noPictures);
  // The measurements and pictures of a glyph's rows (-1: every row), while
  // the list shows.
  void UpdateGlyph(const FONT* font, int32_t glyph);
  // A glyph's picture in a square of `size` pixels (key glyphs tinted), a
  // bitmap the caller deletes; null when it cannot be made.
  static HBITMAP RenderGlyphPicture(const FONT* font, int32_t glyph, int32_t key, int32_t size);
  // The picture of a row (0: the blank one).
  int32_t RowPicture(int32_t row) const;
  CImageList& SmallPictures() { return small_; }
  CImageList& LargePictures() { return large_; }
  // Sorts the rows by a column (0 name, 1 Unicode, 2 width, 3 left and 4
  // right bearing, 5 type), remembered for the run of the program.
  void SortByColumn(const FONT* font, int32_t column);
  static int32_t SortColumn();

  int32_t FirstSelectedGlyph() const;
  int32_t SelectedGlyph(int32_t n) const;
  int32_t SelectedCount() const;
  int32_t RowGlyphAt(int32_t row) const { return RowGlyph(GetItemData(row)); }
  void Clear();

  // The class shown (set by the panel) and what a drag began with.
  int32_t shown_font = -1;
  int32_t shown_class = -1;
  int32_t drag_font = -1;
  int32_t drag_class = -1;
  const std::vector<int32_t>& DraggedGlyphs() const { return dragged_; }

  // The protocol drag of the selected rows: the panel calls BeginDrag at
  // the list's begin-drag notice after recording the font and class.
  void BeginDrag(POINT point);
  void DragMove(POINT point);
  LRESULT EndDrag(POINT point, bool cancelled);
  bool IsDragging() const { return drag_.dragging != 0; }

  // The text of column 1: each Unicode value "%.4X", joined by spaces;
  // "xxxx" without any.
  static std::string UnicodeText(const FONT* font, int32_t glyph);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  LRESULT OnDrop(WPARAM kind);
  void Notify(WPARAM code, LPARAM argument);
  void SetMeasureColumns(const FONT* font, int32_t row, int32_t glyph);
  // Renders both pictures onto the ends of the lists; the picture index,
  // -1 on failure.
  int32_t AppendPictures(const FONT* font, int32_t glyph, int32_t key);
  // Every picture but the blank one goes.
  void DropPictures();
  void SetRowPicture(int32_t row, int32_t picture);

  CImageList small_;
  CImageList large_;

  int32_t added_ = 0;
  int32_t first_dragged_ = -1;
  HWND drop_source_ = nullptr;
  std::vector<int32_t> dragged_;
  // The protocol drag, through the steps every drag source shares.
  DragSourceState drag_;
};
