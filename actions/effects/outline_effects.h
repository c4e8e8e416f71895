// The outline effects: short-lived objects that rebuild one glyph's
// outline in one Apply (3D rotation, shadow, college, gradient stripes,
// added nodes). Except the 3D rotation and the added nodes, which keep each
// master's geometry, an effect works on one master and leaves that design
// in every master.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/iterators/contour_iterator.h"

class FONT;
class GLYPH;
class CONTOUR;

class EFFECT_BASE {
 public:
  virtual ~EFFECT_BASE() = default;
  // master < 0: every master for the 3D rotation, master 0 for the rest.
  virtual void Apply(GLYPH* glyph, FONT* font, int32_t master) = 0;
};

class EFFECT_3DROTATE : public EFFECT_BASE {
 public:
  SHORTPOINT centre{0, 0};
  double focus = 1000.0;
  double angleY = 0.0;
  double angleZ = 0.0;
  void Apply(GLYPH* glyph, FONT* font, int32_t master) override;
  // The projection of (dx, dy) about the centre; false for a point at or
  // behind the eye (focus + depth not above 0), which keeps its place.
  bool Project(double dx, double dy, double& x, double& y) const;
};

class EFFECT_SHADOW : public EFFECT_BASE {
 public:
  int32_t outline_width = 20;
  SHORTPOINT p_shift{100, 100};
  void Apply(GLYPH* glyph, FONT* font, int32_t master) override;
};

class EFFECT_COLLEGE : public EFFECT_BASE {
 public:
  int32_t outline_width = 20;
  int32_t distance_to_outline = 10;
  void Apply(GLYPH* glyph, FONT* font, int32_t master) override;
};

class EFFECT_GRADIENT : public EFFECT_BASE {
 public:
  int32_t outline_width = 10;
  int32_t direction = 0;
  int32_t start;
  int32_t finish;
  int32_t stripes = 40;
  EFFECT_GRADIENT();
  void Apply(GLYPH* glyph, FONT* font, int32_t master) override;
  // Stripe i's lower and upper edges in font units.
  void Stripe(int32_t i, int32_t& y0, int32_t& y1) const;
};

// The extrusion: the glyph's outline stroke swept along the shift, one
// side face per segment, merged with a thin outline of the stroke.
class EFFECT_3D : public EFFECT_BASE {
 public:
  int32_t outline_width = 20;  // the stroke is built with this less 3
  SHORTPOINT p_shift{100, 100};
  void Apply(GLYPH* glyph, FONT* font, int32_t master) override;
};

// Writes the side face of every segment it walks into the target: the
// segment, its copy moved by the shift and the two joining lines, turned
// so that every face has a non-negative signed area. Curves are first cut
// where their tangent is parallel to the shift.
class EFFECT_3D_ITERATOR : public CONTOUR_ITERATOR {
 public:
  using IPOINT = __POINT<int32_t, int32_t>;
  CONTOUR_ITERATOR* target;
  IPOINT current{0, 0};
  IPOINT start_point{0, 0};
  IPOINT shift;
  __POINT<double, double> shift_direction;

  EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* target, IPOINT shift);
  void Begin() override;
  void MoveTo(const IPOINT* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const IPOINT* point) override;
  void ClosePath() override;
  void End() override;

 private:
  void CurveFace(const CURVE& piece);
};

// Master m of the contour merged with itself in place (mode 2); the
// engine's code, 0 for success.
int32_t RemoveContourOverlaps(CONTOUR& contour, int32_t master);

class EFFECT_ADDNODES : public EFFECT_BASE {
 public:
  int32_t segment_length = 20;  // kept at 1 or more by Apply
  int32_t randomize = 0;
  int32_t to_lines = 0;
  void Apply(GLYPH* glyph, FONT* font, int32_t master) override;

 private:
  int32_t length_ = 20;
  void SplitLine(int32_t m, int32_t masters, const SHORTPOINT* prev, const SHORTPOINT* end, CONTOUR& out,
                 bool closing) const;
  double Jitter(double t, int32_t n) const;
};
