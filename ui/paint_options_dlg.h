// The "Paint Options" dialog (template 221): the paint tool's brush as the
// options record keeps it, shown in the units a person thinks in (the
// roundness in tenths, the brush vector as an angle in degrees) and stored
// back on OK.
#pragma once
#include <cstdint>

#include "platform/host/dialog.h"

class OPTIONS;

constexpr UINT kPaintOptionsTemplate = 221;

// The dialog's fields.
struct PAINT_OPTION_FIELDS {
  int32_t width = 0;
  int32_t roundness = 0;  // the option / 10, rounded as RoundHalfUpPaint
  int32_t angle = 0;      // degrees of atan2(vector x, vector y), rounded likewise
  int32_t cap = 0;        // radio 1144..1147
  int32_t join = 0;       // radio 1148..1150: the option less 1
  int32_t polygon = 0;    // 0 the contour polygon, 1 the brush trace
  int32_t autoTransform = 0;
  int32_t autoView = 0;
  int32_t body = 0;       // "Brush1" ... "Brush7"
};

// The dialog's rounding: ceil(x - 0.5) (so an exact half goes down).
int32_t RoundHalfUpPaint(double x);
PAINT_OPTION_FIELDS PaintFieldsFromOptions(const OPTIONS& options);
// OK: the fields back into the record (roundness x 10, the vector as the
// sine and cosine of the angle, the join plus 1).
void StorePaintFields(const PAINT_OPTION_FIELDS& fields, OPTIONS& options);

class CPaintOptions : public CDialog {
 public:
  explicit CPaintOptions(CWnd* parent = nullptr) : CDialog(kPaintOptionsTemplate, parent) {}
  PAINT_OPTION_FIELDS m_fields;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Shows the dialog on the live options; OK stores them. Answers the
// dialog's result.
intptr_t RunPaintOptions(CWnd* parent, OPTIONS& options);
