/*
 * Runs the options dialog of the class generator. The constructor copies the program-wide
 * Settings() into values, the data exchange moves values to and from the controls, and OK copies
 * them back only when at least one kind of class is checked. The sample window made in
 * OnInitDialog shows the glyph named in the edit under a grey band, whose edges Band takes from
 * the font's interpolated hinting values for the two band combos. Each handler first re-reads the
 * controls, then recomputes the band or re-enables the options.
 */
#include "views/metrics/auto_classes_dlg.h"

#include "model/font/font.h"
#include "model/font/ps_hinting.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "render/canvas.h"

void CGenClassSample::DrawOverlay(CANVAS& canvas, const LONGRECT& client) {
  // ToScreenY turns the font-unit edges into screen rows; min and max put them in order, since a
  // higher font y may map to a smaller row.
  const int32_t top = viewport.ToScreenY(bandTop), bottom = viewport.ToScreenY(bandBottom);
  const RECT band{int32_t(client.left), std::min(top, bottom), int32_t(client.right), std::max(top, bottom)};
  // Not-exclusive-or: the glyph stays visible through the grey band.
  const int32_t old = canvas.SetROP2(R2_NOTXORPEN);
  // The brush is made for this one fill and deleted at once; the old mix mode is put back so later
  // drawing on the canvas is not inverted.
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  canvas.FillRect(band, grey);
  DeleteObject(grey);
  canvas.SetROP2(old);
}

BEGIN_MESSAGE_MAP(CAutoKerningClassesDlg, CDialog)
  ON_CBN_SELCHANGE(CAutoKerningClassesDlg::kBottom, CAutoKerningClassesDlg::OnBandChange)
  ON_CBN_SELCHANGE(CAutoKerningClassesDlg::kTop, CAutoKerningClassesDlg::OnBandChange)
  ON_BN_CLICKED(CAutoKerningClassesDlg::kKerning, CAutoKerningClassesDlg::OnKinds)
  ON_BN_CLICKED(CAutoKerningClassesDlg::kMetrics, CAutoKerningClassesDlg::OnKinds)
  ON_EN_CHANGE(CAutoKerningClassesDlg::kSampleName, CAutoKerningClassesDlg::OnSampleName)
END_MESSAGE_MAP()

CAutoKerningClassesDlg::SETTINGS& CAutoKerningClassesDlg::Settings() {
  // A function-local static, made on the first call, so every dialog of the run shares the same
  // record.
  static SETTINGS settings;
  return settings;
}

// values is the dialog's own copy, so Cancel leaves Settings() as it was.
CAutoKerningClassesDlg::CAutoKerningClassesDlg(CWnd* parent) : CDialog(kTemplate, parent), values(Settings()) {
  UseControl(kSampleName, name_);
}

void CAutoKerningClassesDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kBottom, values.bottom);
  DDX_CBIndex(dx, kTop, values.top);
  DDX_Check(dx, kAdjust, values.adjust);
  DDX_Text(dx, kSampleName, values.sampleName);
  DDX_Check(dx, kMetrics, values.metrics);
  DDX_Check(dx, kKerning, values.kerning);
  DDX_Check(dx, kCompress, values.compress);
  DDX_Check(dx, kSeparateScripts, values.separateScripts);
  DDX_Check(dx, kBothSides, values.bothSides);
  DDX_Check(dx, kSameWidth, values.sameWidth);
}

void CAutoKerningClassesDlg::Band(const FONT& font, int32_t top, int32_t bottom, int32_t* bandTop,
                                  int32_t* bandBottom) {
  PS_HINTING h;
  // Example: top 2 and bottom 0 give bandTop = h.x_height and bandBottom = 0; a top of 0 or any
  // value other than 1 and 2 gives the cap height.
  font.hinting_sets.Interpolate(h, font.info.weight_vector);
  *bandTop = top == 1 ? h.ascender : top == 2 ? h.x_height : h.cap_height;
  *bandBottom = bottom == 1 ? h.descender : 0;
}

BOOL CAutoKerningClassesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT none{0, 0, 0, 0};
  // The window is made with an empty rect and then moved over the frame control; if it cannot be
  // made, UpdateBand still computes the band but skips the paint.
  if (sample_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kSample)) {
    PlaceWindowOver(kSampleFrame, sample_, 120, 120);
    sample_.SetFont(font);
    sample_.SetGlyph(font != nullptr ? font->GetGlyphByName(values.sampleName.c_str()) : nullptr);
  }
  // Run after the base initialisation, so enabling and band follow the values the exchange has put
  // into the controls.
  EnableOptions();
  UpdateBand();
  return TRUE;
}

void CAutoKerningClassesDlg::EnableOptions() {
  // The four conditions apply only to kerning classes; OK needs kerning or metrics checked.
  for (int32_t id : {int32_t(kCompress), int32_t(kSeparateScripts), int32_t(kBothSides), int32_t(kSameWidth)})
    if (CWnd* c = GetDlgItem(id)) ::EnableWindow(c->GetSafeHwnd(), values.kerning != 0);
  if (CWnd* ok = GetDlgItem(IDOK)) ::EnableWindow(ok->GetSafeHwnd(), values.kerning != 0 || values.metrics != 0);
}

void CAutoKerningClassesDlg::UpdateBand() {
  // With no font the band keeps its earlier edges, 700 and 0 by default.
  if (font != nullptr) Band(*font, values.top, values.bottom, &sample_.bandTop, &sample_.bandBottom);
  if (sample_.IsCreated()) sample_.Paint();
}

void CAutoKerningClassesDlg::OnBandChange() {
  UpdateData(TRUE);
  UpdateBand();
}

void CAutoKerningClassesDlg::OnKinds() {
  UpdateData(TRUE);
  EnableOptions();
}

void CAutoKerningClassesDlg::OnSampleName() {
  // Only the name is read: the edit reports its first text while the
  // other controls are still being filled.
  if (CWnd* field = GetDlgItem(kSampleName)) values.sampleName = field->GetWindowText();
  sample_.SetGlyph(font != nullptr ? font->GetGlyphByName(values.sampleName.c_str()) : nullptr);
  if (sample_.IsCreated()) sample_.Paint();
}

void CAutoKerningClassesDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Repeats the rule of EnableOptions: with neither kind checked the dialog stays open and
  // Settings() is not touched.
  if (values.kerning == 0 && values.metrics == 0) return;
  Settings() = values;
  EndDialog(IDOK);
}
