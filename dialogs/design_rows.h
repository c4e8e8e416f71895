// The design position rows: one row per axis of a font (name, scroll bar,
// number field) over a font preview blended at the position chosen, and a
// white band behind the part of the bars that stands for the axes' own
// ranges. Generate Instance, Assign Mask and Assign Master share them;
// the preview's design vector is what they hand back.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/gdi.h"
#include "platform/host/dialog.h"
#include "ui/scroll_code.h"

// The message map entry for EN_CHANGE of the four row fields (1328 to
// 1335), calling the dialog's fn(id).
#define ON_ROW_FIELDS_CHANGE(fn)                                                                 \
  {WM_COMMAND, int32_t(EN_CHANGE), UINT(1328), UINT(1335), nullptr, QV_THUNK(self->fn(qvCall.id); \
                                                                             return 1;),          \
   false},

class CFontPreview;
class CScrollBar;
class FONT;

class CDesignRows {
 public:
  static constexpr int32_t kLabels[4] = {1337, 1338, 1339, 1340};
  static constexpr int32_t kBars[4] = {1327, 1330, 1332, 1334};
  static constexpr int32_t kFields[4] = {1328, 1331, 1333, 1335};
  static constexpr int32_t kBand = 1954;

  CDesignRows();
  ~CDesignRows();
  CDesignRows(const CDesignRows&) = delete;
  CDesignRows& operator=(const CDesignRows&) = delete;

  // Shows the rows of the font's axes (none without a font) and gives each
  // its name and ranges; the bars widen by half the axis's width on each
  // side when the option MMExtrapolation is on. Rows shown anew are
  // enabled when `enableNew`.
  void Build(CDialog& dialog, const FONT* font, bool enableNew);
  // The row whose bar or field this is, or -1.
  int32_t RowOfBar(HWND bar) const;
  int32_t RowOfField(int32_t id) const;
  // A scroll code on row k's bar: the new value (the same when nothing
  // moves).
  int32_t Scrolled(CDialog& dialog, int32_t row, UINT code) const;
  // A scroll code on one of the rows' bars: moves the bar and writes its
  // value into the row's field, `filling` set meanwhile so the field's
  // change is not taken as typing. The row moved, or -1 when none did.
  int32_t MoveBar(CDialog& dialog, CWnd* bar, UINT code, bool& filling) const;
  // Every row's bar and field at the position (fields "%.0f" or truncated).
  void Show(CDialog& dialog, const double position[4], bool truncate);
  // Reads the fields: integers; with `lenient` a text that gives no
  // number counts as 0, otherwise the exchange refuses it (answers false).
  bool Read(CDialog& dialog, bool lenient);
  // After a change of row k: colours, the preview's position, row k's bar.
  void Recompute(CDialog& dialog, CFontPreview* preview, int32_t row);
  // The brush of a field's background (yellow outside its axis's range),
  // or null for the usual one.
  HBRUSH FieldBrush(HWND field) const;
  void EnableRows(CDialog& dialog, bool on);

  int32_t rows = 0;
  int32_t start[4] = {0, 0, 0, 0}, end[4] = {0, 0, 0, 0};
  double values[4] = {0, 0, 0, 0};
  bool outside[4] = {false, false, false, false};
  bool bandShown = false;

 private:
  HWND fieldWindows_[4] = {nullptr, nullptr, nullptr, nullptr};
  HWND barWindows_[4] = {nullptr, nullptr, nullptr, nullptr};
  HBRUSH yellow_ = nullptr;
};
