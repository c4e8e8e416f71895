// The envelope's page and its picture list.
#include "actions/pages/envelope_page.h"

#include <string>

#include "actions/core/param_text.h"
#include "platform/core/string_table.h"
#include "platform/host/ddx.h"
#include "platform/host/resources.h"
#include "ui/expr_ddx.h"

namespace {
// Resource ids: the bitmap holding all the pictures and a format string with one integer field.
constexpr uint32_t kPicturesBitmap = 311;
constexpr uint32_t kEntryNameString = 56681;  // "envelope %d"
constexpr int32_t kPictureColumns = 4;
}  // namespace

// The bitmap is loaded once for each list and released through DeleteObject when the list is
// destroyed.
CEffectList::CEffectList() : pictures_(LoadBitmap(kPicturesBitmap)) {}

// Every entry has the same size. With the column width and item height set in
// CTR_Warp::OnInitDialog, the list shows a grid of 40-pixel cells.
void CEffectList::MeasureItem(MEASUREITEMSTRUCT* item) {
  item->itemWidth = kPictureSize;
  item->itemHeight = kPictureSize;
}

void CEffectList::DrawItem(DRAWITEMSTRUCT* item) {
  // An itemID of -1 (an empty list drawing its focus) returns before anything is drawn.
  if (item == nullptr || item->hDC == nullptr || int32_t(item->itemID) < 0) return;
  const int32_t i = int32_t(item->itemID);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const RECT& r = item->rcItem;
  SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // WHITENESS paints the whole cell white whatever the selection. The colours set above only
  // affect how the monochrome blit maps black and white.
  PatBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, WHITENESS);
  if (pictures_ != nullptr) {
    // The picture's black pixels take the text colour, its white ones the
    // background colour.
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(memory, pictures_.get());
    // Entry 5, for example, is column 5 % 4 = 1 and row 5 / 4 = 1, so its picture is copied from
    // source (40, 40).
    BitBlt(item->hDC, r.left, r.top, kPictureSize, kPictureSize, memory, (i % kPictureColumns) * kPictureSize,
           (i / kPictureColumns) * kPictureSize, SRCCOPY);
    // The old object is restored before DeleteDC, so the bitmap is not left selected into a
    // deleted DC.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  // The focus rectangle is drawn last, on top of the picture.
  if ((item->itemState & ODS_FOCUS) != 0) DrawFocusRect(item->hDC, &r);
}

void CTR_Warp::DoDataExchange(CDataExchange* dx) {
  DDX_ExprInt(dx, 1500, values.force);
  DDX_Check(dx, 1499, values.randomize);
  DDX_LBIndex(dx, 1518, values.effect);
}

BOOL CTR_Warp::OnInitDialog() {
  // The list is filled before the members reach the controls, so that the
  // stored shape can be selected.
  for (int32_t k = 0; k < kEnvelopeShapeCount; k++)
    list_.AddString(FormatFields(GetStringText(kEntryNameString), {k}).c_str());
  list_.SetColumnWidth(CEffectList::kPictureSize);
  list_.SetItemHeight(CEffectList::kPictureSize);
  // An out-of-range stored shape, such as 8 or -1, becomes 0. This runs before the base's data
  // exchange, so DDX_LBIndex always has a valid row to select.
  if (values.effect < 0 || values.effect >= kEnvelopeShapeCount) values.effect = 0;
  CDialog::OnInitDialog();
  return 1;
}

void CTR_Warp::OnOK() {
  // A non-modal window is the action's page and is handled like any page. The modal one is the
  // envelope tool's dialog.
  if (!IsModal()) {
    CTR_Core::OnOK();
    return;
  }
  // If UpdateData(1) fails on a bad entry, the dialog stays open.
  if (UpdateData(1)) EndDialog(IDOK);
}

void CTR_Warp::OnCancel() {
  if (!IsModal()) {
    CTR_Core::OnCancel();
    return;
  }
  EndDialog(IDCANCEL);
}
