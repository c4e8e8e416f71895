// The contour strokers and the anti-aliased contour painter.
//
// Both strokers walk the node stream once. A run of quadratic spline points
// keeps its last unpaired point pending; two consecutive spline points imply
// the on-curve point halfway between them, and the run is closed by the next
// line, the next move or the end of the outline.
#include "render/contour_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/geometry/rect.h"
#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "render/view_flags.h"
#include "render/view_resources.h"

namespace {

// Outlines of at least this many nodes are worth walking ahead.
constexpr int32_t kWalkAheadNodes = 32;

// What the curves of a stroke depend on: the outline's nodes and the
// mapping to the screen, hashed.
uint64_t StrokeKey(const VIEWPORT& view, const CONTOUR& outline) {
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&h](uint64_t v) {
    h = (h ^ v) * 0x100000001B3ull;
    h ^= h >> 31;
  };
  mix(uint64_t(outline.nodeCount));
  mix(uint64_t(outline.masterCount));
  for (uint32_t i = 0; outline.data && i < outline.used; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, outline.data + i, std::min<uint32_t>(8, outline.used - i));
    mix(word);
  }
  if (const SCALEMAP* m = view.scaleMap) {
    uint64_t sx, sy;
    std::memcpy(&sx, &m->scaleX, 8);
    std::memcpy(&sy, &m->scaleY, 8);
    mix(uint64_t(uint32_t(m->originX)) | uint64_t(uint32_t(m->originY)) << 32);
    mix(sx);
    mix(sy);
  }
  return h;
}

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

LPOINT Screen(const VIEWPORT& view, const SHORTPOINT& p) { return view.ToScreenLong(LPOINT(p.x, p.y)); }

// The pieces of one walk that differ between GDI pens and blended colours.
struct Stroke {
  bool blended;
  HPEN openPen, selectedPen, closedPen;
  COLORREF normal, selectedColor, openColor;
  HPEN pen = nullptr;       // the current pen (GDI)
  COLORREF color = 0;       // the current colour (blended)
};

struct Walk {
  const VIEWPORT& view;
  CANVAS& canvas;
  const CONTOUR& outline;
  Stroke& s;
  uint32_t flags;
  bool component;
  bool selection;
  uint16_t moveHeader = 0;
  uint16_t prevHeader = 0;
  bool pending = false;
  LPOINT pendingPoint;
  bool penChosen = false;  // chosenPen is the pen the walk last selected
  HPEN chosenPen = nullptr;
  // The kinds of the walk's pens (PenIsCosmetic), found once for the walk;
  // -1 for a pen not yet asked.
  HPEN kindPens[3] = {};
  int32_t kinds[3] = {-1, -1, -1};

  Walk(const VIEWPORT& v, CANVAS& c, const CONTOUR& o, Stroke& st)
      : view(v), canvas(c), outline(o), s(st), flags(v.layers), component((v.layers & VF_COMPONENT) != 0),
        selection((v.layers & VF_SELECTION) != 0) {}

  bool PrevSelected() const { return (prevHeader & nSELECTED) != 0; }

  // Chooses the selected or the current pen/colour for the next segment.
  // The pen is selected again only when it changes: a selection looks the
  // handle up, and most segments keep the pen of the one before.
  void Use(bool selected) {
    if (s.blended) return;
    HPEN want = selected ? s.selectedPen : s.pen;
    if (penChosen && want == chosenPen) return;
    canvas.SelectPen(want);
    chosenPen = want;
    penChosen = true;
  }
  COLORREF Color(bool selected) const { return selected ? s.selectedColor : s.color; }

  // The kind of the pen the walk selected last, for the curve calls: the DC
  // holds that pen until the walk selects another (or -1: let them ask).
  int32_t ChosenPenKind() {
    if (!penChosen || chosenPen == nullptr) return -1;
    for (int32_t k = 0; k < 3; k++) {
      if (kinds[k] >= 0 && kindPens[k] == chosenPen) return kinds[k];
      if (kinds[k] < 0) {
        kindPens[k] = chosenPen;
        kinds[k] = PenIsCosmetic(chosenPen);
        return kinds[k];
      }
    }
    return -1;
  }

  void Cross(const LPOINT& p) {
    if (s.blended) {
      int32_t keep = canvas.thickPlotting;
      canvas.thickPlotting = 0;
      canvas.DrawBlendedLine(p.x - 5, p.y - 5, p.x + 4, p.y + 4, 0x808080, 100);
      canvas.DrawBlendedLine(p.x - 5, p.y + 4, p.x + 4, p.y - 5, 0x808080, 100);
      canvas.thickPlotting = keep;
    } else {
      canvas.DrawBlendedLineOnDC(p.x - 4, p.y - 4, p.x + 4, p.y + 4, 0x808080, 100);
      canvas.DrawBlendedLineOnDC(p.x - 4, p.y + 4, p.x + 4, p.y - 4, 0x808080, 100);
    }
  }

  // The stub and arrow beside the start of the contour whose move node is i.
  void ClosepathMark(int32_t i, const LPOINT& start) {
    int32_t end = outline.GetContourEnd(i);
    LONGRECT box;
    for (int32_t k = s.blended ? i : i + 1; k <= end; k++) {
      const NODE* node = outline.GetNode(k);
      if (!node) break;
      int32_t points = s.blended ? node->PointCount() : std::min(node->PointCount(), 1);
      for (int32_t j = 0; j < points; j++) box.Extend(Screen(view, node->Points()[j]));
    }
    if (box.IsEmpty() || int64_t(box.right) - box.left <= 32 || int64_t(box.bottom) - box.top <= 32) return;
    const NODE* next = outline.GetNode(i + 1);
    if (!next) return;
    LPOINT target = Screen(view, next->Points()[next->IsType(nCURVE) ? 1 : 0]);
    DPOINT u = (target - start).UnitVector();
    LPOINT a(start.x - RoundToInt(2 * u.y), start.y + RoundToInt(2 * u.x));
    LPOINT b(start.x - RoundToInt(5 * u.y), start.y + RoundToInt(5 * u.x));
    LPOINT tip(b.x + RoundToInt(8 * u.x), b.y + RoundToInt(8 * u.y));
    COLORREF color = GlobalOptions().ColorClosepath & 0xFFFFFF;
    if (s.blended) {
      int32_t keep = canvas.thickPlotting;
      canvas.thickPlotting = 0;
      canvas.DrawBlendedLine(a.x, a.y, b.x, b.y, color, 100);
      canvas.MoveTo(b.x, b.y);
      canvas.ArrowToPixels(tip, 5, color);
      canvas.thickPlotting = keep;
    } else {
      canvas.DrawBlendedLineOnDC(a.x, a.y, b.x, b.y, color, 100);
      canvas.MoveTo(b.x, b.y);
      canvas.ArrowToBlended(tip, 5, color);
    }
  }

  // Closes the contour before a move node (or at the end of the outline);
  // `move` is the new move node's screen point when there is one.
  void CloseContour(const LPOINT& before, const LPOINT* move, uint16_t header) {
    bool selected = selection && PrevSelected() && (pending || (moveHeader & nSELECTED));
    Use(selected);
    COLORREF color = Color(selected);
    LPOINT previousEnd = canvas.current;
    bool direction = (flags & VF_DIRECTION) != 0;
    if (pending) {
      if (s.blended) {
        canvas.DrawSplineBlended(canvas.current, pendingPoint, canvas.contourStart, color, 16);
      } else {
        canvas.SplineTo(pendingPoint, canvas.contourStart, ChosenPenKind());
      }
      if (direction) {
        canvas.MoveTo(before.x, before.y);
        if (s.blended)
          canvas.MarkSplineDirectionBlended(pendingPoint, canvas.contourStart, 8, 1, color);
        else
          canvas.MarkSplineDirection(pendingPoint, canvas.contourStart, 8, 1);
      }
    } else if (s.blended && (moveHeader & nOPEN)) {
      if (move) canvas.PlotSubpixel(int64_t(move->x) * 16, int64_t(move->y) * 16, 255, s.color, 16);
    } else if (!(moveHeader & nOPEN)) {
      if (!component) {
        if (s.blended) {
          canvas.CloseContour(direction, 0, -1, s.color);
        } else {
          canvas.CloseContourArrow(direction, 0, -1, canvas.selectedPen);
          penChosen = false;
        }
      } else if (canvas.segmentCount > 1) {
        if (s.blended)
          canvas.DrawBlendedLine(canvas.current.x, canvas.current.y, canvas.contourStart.x,
                                 canvas.contourStart.y, s.color, 100);
        else
          canvas.LineTo(canvas.contourStart.x, canvas.contourStart.y);
      }
    }
    if (flags & VF_OPEN_ENDS) {
      if (move && (header & nOPEN)) Cross(*move);
      if (moveHeader & nOPEN) Cross(previousEnd);
    }
    pending = false;
  }

  // A contour whose points all lie well away from both the DC's clip and
  // the pixel buffer draws nothing (its segments and its closing lie in
  // the hull of its points): the walk steps over it, leaving the state its
  // segments would have left: the pending spline point, the last header
  // and the current point. Only without the marks drawn beside a contour.
  bool cullContours = (flags & (VF_DIRECTION | VF_OPEN_ENDS | VF_CLOSEPATH)) == 0 && MappingStaysInRange();

  // Whether no design point maps near the 32-bit wrap of the screen sum,
  // where the mapping would stop being monotonic.
  bool MappingStaysInRange() const {
    const SCALEMAP* m = view.scaleMap;
    if (m == nullptr) return true;
    constexpr double kRange = 1 << 30;
    return std::fabs(m->scaleX) * 32768.0 + std::fabs(double(m->originX)) < kRange &&
           std::fabs(m->scaleY) * 32768.0 + std::fabs(double(m->originY)) < kRange;
  }

  bool BoxShows(const LONGRECT& box) const {
    constexpr int64_t kMargin = 16;
    const int64_t left = int64_t(box.left) - kMargin, top = int64_t(box.top) - kMargin;
    const int64_t right = int64_t(box.right) + kMargin + 1, bottom = int64_t(box.bottom) + kMargin + 1;
    if (left < INT32_MIN || top < INT32_MIN || right > INT32_MAX || bottom > INT32_MAX) return true;
    RECT r{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    if (canvas.RectShows(r)) return true;
    // While the curves are listed ahead the pixels are set aside.
    if (!canvas.pixels && !canvas.walkList) return false;
    return left < int64_t(canvas.originX) + canvas.bufferWidth && right > canvas.originX &&
           top < int64_t(canvas.originY) + canvas.bufferHeight && bottom > canvas.originY;
  }

  // Called at the move node i: moves i and node to the contour's last node
  // when the contour cannot show.
  void SkipHiddenContour(int32_t& i, const NODE*& node) {
    const int32_t masters = outline.masterCount;
    int32_t lowX = INT32_MAX, lowY = INT32_MAX, highX = INT32_MIN, highY = INT32_MIN;
    int32_t last = i;
    const NODE* lastNode = node;
    bool willPend = false;
    const NODE* lastOff = nullptr;
    for (const NODE* n = node; last + 1 < outline.nodeCount;) {
      const NODE* next = n->Next(masters);
      if (next == nullptr || next->IsType(nMOVE)) break;
      n = next;
      last++;
      lastNode = n;
      if (n->IsType(nOFF)) {
        willPend = true;
        lastOff = n;
      } else if (n->IsType(nLINE) || n->IsType(nCURVE)) {
        willPend = false;
      }
    }
    if (last == i) return;
    for (const NODE* n = node;; n = n->Next(masters)) {
      const SHORTPOINT* pts = n->Points();
      for (int32_t j = 0; j < n->PointCount(); j++) {
        lowX = std::min<int32_t>(lowX, pts[j].x), highX = std::max<int32_t>(highX, pts[j].x);
        lowY = std::min<int32_t>(lowY, pts[j].y), highY = std::max<int32_t>(highY, pts[j].y);
      }
      if (n == lastNode) break;
    }
    // The mapping is monotonic on each axis: the corners bound the points.
    const LPOINT a = view.ToScreenLong(LPOINT(lowX, lowY)), b = view.ToScreenLong(LPOINT(highX, highY));
    const LONGRECT box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    if (BoxShows(box)) return;
    const LPOINT end = Screen(view, lastNode->Points()[0]);
    pending = willPend;
    if (lastOff != nullptr) pendingPoint = Screen(view, lastOff->Points()[0]);
    canvas.segmentCount += last - i;
    canvas.MoveTo(end.x, end.y);
    i = last;
    node = lastNode;
  }

  void Run() {
    canvas.SetPathStart(0, 0);
    s.pen = s.openPen;
    s.color = s.normal;
    const NODE* node = outline.GetNode(0);
    for (int32_t i = 0; i < outline.nodeCount && node; i++, node = node->Next(outline.masterCount)) {
      LPOINT before = canvas.current;
      const SHORTPOINT* pts = node->Points();
      LPOINT p = Screen(view, pts[0]);
      bool nodeSelected = (node->header & nSELECTED) != 0;
      switch (node->Type()) {
        case nLINE: {
          bool sel = selection && PrevSelected() && (pending || nodeSelected);
          Use(sel);
          if (s.blended) {
            if (pending)
              canvas.DrawSplineBlended(canvas.current, pendingPoint, p, Color(sel), 16);
            else
              canvas.DrawBlendedLine(canvas.current.x, canvas.current.y, p.x, p.y, Color(sel), 100);
          } else if (pending) {
            canvas.SplineTo(pendingPoint, p, ChosenPenKind());
          } else {
            canvas.LineTo(p.x, p.y);
          }
          pending = false;
          break;
        }
        case nMOVE: {
          CloseContour(before, &p, node->header);
          if ((flags & VF_CLOSEPATH) && !component) {
            const NODE* next = i + 1 < outline.nodeCount ? node->Next(outline.masterCount) : nullptr;
            if (next && !next->IsType(nMOVE)) ClosepathMark(i, p);
          }
          canvas.SetPathStart(p.x, p.y);
          canvas.MoveTo(p.x, p.y);
          moveHeader = node->header;
          s.pen = (node->header & nOPEN) ? s.openPen : s.closedPen;
          s.color = (GlobalOptions().EditNotFillOpen && (node->header & nOPEN)) ? s.openColor : s.normal;
          if (cullContours) SkipHiddenContour(i, node);
          break;
        }
        case nCURVE: {
          bool sel = selection && nodeSelected && PrevSelected();
          Use(sel);
          LPOINT c1 = Screen(view, pts[1]), c2 = Screen(view, pts[2]);
          if (s.blended)
            canvas.DrawCurveBlended(canvas.current, c1, c2, p, Color(sel), 16);
          else
            canvas.CurveTo(c1, c2, p, ChosenPenKind());
          pending = false;
          break;
        }
        case nOFF: {
          bool sel = selection && (pending ? PrevSelected() : (nodeSelected && PrevSelected()));
          Use(sel);
          if (pending) {
            LPOINT m(RoundToInt((double(pendingPoint.x) + p.x) * 0.5), RoundToInt((double(pendingPoint.y) + p.y) * 0.5));
            if (s.blended)
              canvas.DrawSplineBlended(canvas.current, pendingPoint, m, Color(sel), 16);
            else
              canvas.SplineTo(pendingPoint, m, ChosenPenKind());
          }
          pending = true;
          pendingPoint = p;
          break;
        }
        default:
          break;
      }
      prevHeader = node->header;
    }
    CloseContour(canvas.current, nullptr, 0);
  }
};

}  // namespace

std::unique_ptr<CONTOUR> MakeWorkingCopy(const CONTOUR& outline, const VIEWPORT& view, double slant) {
  auto copy = std::make_unique<CONTOUR>(1);
  int32_t m = outline.masterCount > 0 ? outline.masterCount : 1;
  int64_t bytes = (int64_t(outline.used) - 2 * int64_t(outline.nodeCount)) / m + 2 * int64_t(outline.nodeCount);
  if (bytes > 0 && bytes < INT32_MAX) copy->ReserveBytes(static_cast<int32_t>(bytes));
  NODE_BUFFER buffer;
  SHORTPOINT points[NODE_MAX_POINTS];
  const NODE* node = outline.GetNode(0);
  for (int32_t i = 0; i < outline.nodeCount && node; i++, node = node->Next(outline.masterCount)) {
    int32_t master = view.masterIndex;
    node->GetPoints(points, m, master < 0 ? -1 : master, master < 0 ? view.weights : nullptr);
    for (int32_t j = 0; j < node->PointCount(); j++)
      if (slant != 0) points[j].x = Clamp16(int64_t(points[j].x) + RoundToInt(slant * points[j].y));
    buffer->Set(1, node->header, points);
    copy->AddNode(buffer.Node());
  }
  return copy;
}

double ViewMasterWeight(const VIEWPORT& view) {
  if (!view.weights) return 1.0;
  int32_t m = view.masterIndex;
  if (m >= 0 && m < view.weights->count) return view.weights->x[m];
  return view.weights->x[0];
}

COLORREF PenColor(HPEN pen) {
  if (!pen) return 0;
  LOGPEN lp;
  if (GetObject(pen, sizeof lp, &lp) == 0) return 0;
  return lp.lopnColor & 0xFFFFFF;
}

void StrokeContourPen(const VIEWPORT& view, CANVAS& canvas, const CONTOUR& outline, HPEN openPen,
                      HPEN selectedPen, HPEN closedPen) {
  Stroke s{false, openPen, selectedPen, closedPen, 0, 0, 0};
  KNOWN_CLIP clip(canvas);
  Walk(view, canvas, outline, s).Run();
}

int32_t StrokeContourBlended(const VIEWPORT& view, CANVAS& canvas, const CONTOUR& outline, COLORREF normal,
                             COLORREF selected, COLORREF open) {
  int32_t thick = canvas.thickPlotting;
  Stroke s{true, nullptr, nullptr, nullptr, normal & 0xFFFFFF, selected & 0xFFFFFF, open & 0xFFFFFF};
  KNOWN_CLIP clip(canvas);
  // Outlines of many nodes over a large buffer have their curves walked
  // ahead on the band threads.
  if (canvas.noting && outline.nodeCount >= kWalkAheadNodes) {
    WalkCurvesAhead(canvas, StrokeKey(view, outline), [&] {
      Stroke run = s;
      Walk(view, canvas, outline, run).Run();
    });
  } else {
    Walk(view, canvas, outline, s).Run();
  }
  canvas.thickPlotting = thick;
  return thick;
}

namespace {

// The one-master working copies of the last outline painted, a master
// each: a repaint paints the same outline master after master, and an
// outline the same to the byte (with the same slant) has the same copies.
// Per thread, as the painters are.
struct KEPT_COPIES {
  static constexpr int32_t kMasters = 16;
  std::vector<uint8_t> source;  // the outline's node block
  int32_t nodeCount = -1;
  int32_t masterCount = 0;
  uint64_t slant = 0;  // the slant's bits
  std::unique_ptr<CONTOUR> copies[kMasters];
};

// MakeWorkingCopy's copy of one master, kept; a blend is made anew into
// `made`.
const CONTOUR& WorkingCopy(const CONTOUR& outline, const VIEWPORT& view, double slant,
                           std::unique_ptr<CONTOUR>& made) {
  const int32_t master = view.masterIndex;
  if (master < 0 || master >= KEPT_COPIES::kMasters || outline.data == nullptr) {
    made = MakeWorkingCopy(outline, view, slant);
    return *made;
  }
  thread_local KEPT_COPIES kept;
  uint64_t bits;
  std::memcpy(&bits, &slant, sizeof bits);
  if (kept.nodeCount != outline.nodeCount || kept.masterCount != outline.masterCount || kept.slant != bits ||
      kept.source.size() != outline.used || std::memcmp(kept.source.data(), outline.data, outline.used) != 0) {
    kept.source.assign(outline.data, outline.data + outline.used);
    kept.nodeCount = outline.nodeCount;
    kept.masterCount = outline.masterCount;
    kept.slant = bits;
    for (std::unique_ptr<CONTOUR>& copy : kept.copies) copy.reset();
  }
  std::unique_ptr<CONTOUR>& copy = kept.copies[master];
  if (!copy) copy = MakeWorkingCopy(outline, view, slant);
  return *copy;
}

}  // namespace

void PaintGlyphContours(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, HPEN pen,
                        const EXARRAY<GLYPH*>* glyphs, double slant) {
  GLYPH* glyph = ref.glyph;
  if (!glyph) return;
  if (glyph->components && glyph->components->count > 0 && glyphs && !(view.layers & VF_NO_COMPONENTS)) {
    VIEWPORT componentView = view;
    componentView.layers = VF_COMPONENT | (view.layers & VF_OPEN_ENDS);
    VIEW_RESOURCES* res = ViewResources();
    HPEN componentPen = pen ? pen : (res ? res->Pen(12) : nullptr);
    for (int32_t i = 0; i < glyph->components->count; i++) {
      std::unique_ptr<GLYPH> made(glyph->components->At(i)->MakeGlyph(glyphs));
      if (!made) continue;
      PaintGlyphContours(GLYPH_RASTERIZER(made.get()), componentView, canvas, componentPen, nullptr, slant);
    }
  }
  std::unique_ptr<CONTOUR> made;
  const CONTOUR& copy = WorkingCopy(*glyph, view, slant, made);
  COLORREF normal = GlobalOptions().ColorOutline & 0xFFFFFF, open = normal;
  if (pen) {
    normal = open = PenColor(pen);
  } else if ((view.layers & VF_PREVIEW) && !glyph->maskEditing) {
    if (!view.weights || ViewMasterWeight(view) == 1.0) normal = 0x808080;
  }
  if (!canvas.pixels) canvas.LoadPixels();
  StrokeContourBlended(view, canvas, copy, normal, 0x0000FF, open);
}
