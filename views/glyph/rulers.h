// The glyph window's rulers: HRULER above the canvas, VRULER on its left and
// LEFTTOP where they meet. They show the canvas's font-unit scale with
// numbered ticks, the band of the glyph's advance and marks at the origin
// and the advances. A right press opens the rulers' context menu; while a
// ruler is pressed (a guide or hint drag started on it) it paints inverted.
#pragma once

#include <cstdint>

#include "platform/host/wnd.h"

struct SCALEMAP;
class GLYPH;

inline constexpr UINT kRulersMenu = 421;
inline constexpr UINT kHorizontalRulerId = 138;
inline constexpr UINT kVerticalRulerId = 139;
inline constexpr UINT kRulerCornerId = 140;
inline constexpr UINT kHorizontalRulerCursor = 229;
inline constexpr UINT kVerticalRulerCursor = 238;
inline constexpr UINT kRulerCornerCursor = 231;

// What a ruler shows: the canvas's mapping (null: none), the glyph (null:
// none) and the current master (-1 when masters are blended; the rulers
// then take master 0).
struct RULER_VIEW {
  const SCALEMAP* map = nullptr;
  const GLYPH* glyph = nullptr;
  int32_t master = -1;
};

// Painting into a device context over the client rectangle; the rulers'
// windows call these from WM_PAINT.
void PaintHorizontalRuler(HDC dc, const RECT& client, const RULER_VIEW& view, int32_t pressed);
void PaintVerticalRuler(HDC dc, const RECT& client, const RULER_VIEW& view, int32_t pressed);
void PaintRulerCorner(HDC dc, const RECT& client, int32_t pressed);

// Where the rulers find their view: the frame that owns them installs it.
class RULER_SOURCE {
 public:
  virtual ~RULER_SOURCE() = default;
  virtual RULER_VIEW GetRulerView() const = 0;
};

// The three windows differ only in their painting and cursor.
class CRulerWnd : public CWnd {
 public:
  int32_t m_pressed = 0;

  void SetSource(const RULER_SOURCE* source) { source_ = source; }
  // Creates the ruler as a child of the frame; its cursor is the ruler's.
  BOOL Create(CWnd* frame, const RECT& rect, UINT id);

 protected:
  virtual void PaintRuler(HDC dc, const RECT& client) = 0;
  virtual UINT CursorResource() const = 0;
  // 1 the top ruler, 2 the left ruler, 3 the corner box.
  virtual int32_t Place() const = 0;
  RULER_VIEW View() const;
  void OnPaint();
  // With a glyph shown: pressed, and the frame starts a guide or hint drag.
  void OnLButtonDown(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  DECLARE_MESSAGE_MAP()

 private:
  const RULER_SOURCE* source_ = nullptr;
};

class HRULER : public CRulerWnd {
 protected:
  void PaintRuler(HDC dc, const RECT& client) override;
  UINT CursorResource() const override { return kHorizontalRulerCursor; }
  int32_t Place() const override { return 1; }
};

class VRULER : public CRulerWnd {
 protected:
  void PaintRuler(HDC dc, const RECT& client) override;
  UINT CursorResource() const override { return kVerticalRulerCursor; }
  int32_t Place() const override { return 2; }
};

class LEFTTOP : public CRulerWnd {
 protected:
  void PaintRuler(HDC dc, const RECT& client) override;
  UINT CursorResource() const override { return kRulerCornerCursor; }
  int32_t Place() const override { return 3; }
};
