/*
 * Converts the paint brush options to the dialog's fields and back, and runs the dialog on them.
 * PaintFieldsFromOptions fills the fields, DoDataExchange moves them to and from the controls, and
 * StorePaintFields writes them into the record only when the dialog ends with OK.
 */
#include "ui/paint_options_dlg.h"

#include <cmath>

#include "model/options/options.h"
#include "platform/host/ddx.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Example: 2.5 gives ceil(2.0) = 2, 2.6 gives 3, and -2.5 gives -3.
int32_t RoundHalfUpPaint(double x) { return int32_t(std::ceil(x - 0.5)); }

PAINT_OPTION_FIELDS PaintFieldsFromOptions(const OPTIONS& o) {
  PAINT_OPTION_FIELDS f;
  f.width = o.PaintBrushWidth;
  f.roundness = RoundHalfUpPaint(o.PaintBrushRoundness / 10.0);
  // atan2 takes x first, so the angle is measured from the y axis: vector (1, 0) gives 90 degrees,
  // and StorePaintFields' sine for x and cosine for y restore it.
  f.angle = RoundHalfUpPaint(std::atan2(o.PaintBrushVectorX, o.PaintBrushVectorY) * 180.0 / kPi);
  f.cap = o.PaintBrushCap;
  f.join = o.PaintBrushJoin - 1;
  f.polygon = o.PaintTracePolygon ? 1 : 0;
  f.autoTransform = o.PaintAutoTransform;
  f.autoView = o.PaintAutoView;
  f.body = o.PaintBrushBody;
  return f;
}

void StorePaintFields(const PAINT_OPTION_FIELDS& f, OPTIONS& o) {
  o.PaintBrushWidth = f.width;
  o.PaintBrushRoundness = f.roundness * 10;
  const double a = f.angle * kPi / 180.0;
  o.PaintBrushVectorX = std::sin(a);
  o.PaintBrushVectorY = std::cos(a);
  o.PaintBrushCap = f.cap;
  o.PaintBrushJoin = f.join + 1;
  o.PaintTracePolygon = f.polygon;
  o.PaintAutoTransform = f.autoTransform;
  o.PaintAutoView = f.autoView;
  o.PaintBrushBody = f.body;
}

void CPaintOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1001, m_fields.width);
  DDX_Text(dx, 1004, m_fields.roundness);
  DDX_Text(dx, 1002, m_fields.angle);
  DDX_Radio(dx, 1144, m_fields.cap);
  DDX_Radio(dx, 1148, m_fields.join);
  DDX_Radio(dx, 1139, m_fields.polygon);
  DDX_Check(dx, 1015, m_fields.autoTransform);
  DDX_Check(dx, 1016, m_fields.autoView);
  DDX_CBIndex(dx, 1993, m_fields.body);
}

intptr_t RunPaintOptions(CWnd* parent, OPTIONS& options) {
  CPaintOptions dialog(parent);
  dialog.m_fields = PaintFieldsFromOptions(options);
  const intptr_t result = dialog.DoModal();
  // Cancel leaves the options untouched.
  if (result == IDOK) StorePaintFields(dialog.m_fields, options);
  return result;
}
