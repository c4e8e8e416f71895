// Custom drawing of list and tree views: before the view paints, and, when
// asked, before each item, the parent (or the view itself, through
// OnChildNotify) hears WM_NOTIFY NM_CUSTOMDRAW with a device context it
// may draw into and the colours it may change. CDRF_SKIPDEFAULT keeps
// what it drew in place of the view's own drawing.
#pragma once
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"

constexpr int32_t NM_CUSTOMDRAW = -12;

constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;

constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;

constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_FOCUS = 0x0010;

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC hdc = nullptr;
  RECT rc;                  // the view's client area, or the item's whole row
  uintptr_t dwItemSpec = 0; // the item (a tree's HTREEITEM, a list's row)
  UINT uItemState = 0;      // CDIS_ flags
  uintptr_t lItemlParam = 0;
};

// The colours a handler may change for an item (CLR_DEFAULT: the view's).
struct NMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = CLR_DEFAULT;
  COLORREF clrTextBk = CLR_DEFAULT;
  int32_t iLevel = 0;
};
