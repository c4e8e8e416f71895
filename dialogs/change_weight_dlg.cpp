// The Change Weight and Clean Up Paths dialogs (see change_weight_dlg.h).
#include "dialogs/change_weight_dlg.h"

#include "dialogs/dialog_items.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "outline/fitting/simplify_path.h"
#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "ui/expr_ddx.h"

namespace {

// The control id the sample window is created with, kept apart from kSample, which is only the
// placeholder the window is laid over.
constexpr int32_t kSampleId = 2001;

}  // namespace

// ---- The shared part ----

CGlyphPreviewDlg::CGlyphPreviewDlg(UINT templateId, CWnd* parent, std::unique_ptr<CSampleWnd> window)
    : CDialog(templateId, parent), window_(std::move(window)) {}

// Detaches the sample from its glyph before any member goes: preview_, whose glyph ShowPreview
// handed to the sample, is declared after window_ and so is destroyed before it.
CGlyphPreviewDlg::~CGlyphPreviewDlg() {
  window_->SetGlyph(nullptr);
  if (window_->IsCreated()) window_->DestroyWindow();
}

// Created with an empty rectangle, then moved by PlaceWindowOver over the kSample placeholder. The
// display flags and the font are set whether or not creation succeeded. The font is read from
// font_ at this point, so SetFont must come before the dialog opens.
void CGlyphPreviewDlg::CreateSample() {
  RECT none{0, 0, 0, 0};
  if (window_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kSampleId))
    PlaceWindowOver(kSample, *window_, 160, 160);
  window_->filled = 0;
  window_->slantWithItalicAngle = 0;
  window_->flatFrame = 1;
  window_->SetFont(font_);
}

// Null without a font; otherwise whatever the font's GetGlyph answers for glyph_, which stays -1
// until SetGlyph is called.
const GLYPH* CGlyphPreviewDlg::SourceGlyph() const { return font_ != nullptr ? font_->GetGlyph(glyph_) : nullptr; }

// The sample lets go of the old preview before preview_ is replaced, so it never holds the glyph
// being freed. A null preview leaves the sample empty.
void CGlyphPreviewDlg::ShowPreview(std::unique_ptr<GLYPH> preview) {
  window_->SetGlyph(nullptr);
  preview_ = std::move(preview);
  window_->SetGlyph(preview_.get());
  window_->Redraw();
}

// ---- Change Weight ----

CHANGE_WEIGHT_SETTINGS CChangeWeightDlg::settings;

// The mask is copied into a whole GLYPH because the rasterizer is built on a GLYPH. The view
// reuses the sample's master index, weights and scale map, so the before outline lines up with the
// changed glyph it is painted over in RGB(128, 128, 255).
void CWeightSampleWnd::DrawOverlay(CANVAS& canvas, const LONGRECT&) {
  if (glyph == nullptr || glyph->mask == nullptr) return;
  GLYPH before(glyph->mask->masterCount);
  before.Copy(glyph->mask.get());
  GLYPH_RASTERIZER ref(&before);
  VIEWPORT view(viewport.masterIndex, viewport.weights, 0x100u, viewport.scaleMap, 0, 0);
  PaintGlyphAntialiased(ref, view, canvas, RGB(128, 128, 255), nullptr, 0.0, 50);
}

// All four check boxes and every edit of the amount lead to the same handler, which recomputes the
// whole preview.
BEGIN_MESSAGE_MAP(CChangeWeightDlg, CDialog)
  ON_BN_CLICKED(CChangeWeightDlg::kCorrect, CChangeWeightDlg::OnOptionChanged)
  ON_BN_CLICKED(CChangeWeightDlg::kSmart, CChangeWeightDlg::OnOptionChanged)
  ON_BN_CLICKED(CChangeWeightDlg::kKeepWidth, CChangeWeightDlg::OnOptionChanged)
  ON_BN_CLICKED(CChangeWeightDlg::kKeepHeight, CChangeWeightDlg::OnOptionChanged)
  ON_EN_CHANGE(CChangeWeightDlg::kAmount, CChangeWeightDlg::OnOptionChanged)
END_MESSAGE_MAP()

CChangeWeightDlg::CChangeWeightDlg(CWnd* parent)
    : CGlyphPreviewDlg(kTemplate, parent, std::make_unique<CWeightSampleWnd>()) {}

// Writes straight into the static settings, so the values carry over to the next dialog of this
// kind.
void CChangeWeightDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_ExprInt(dx, kAmount, settings.amount);
  DDX_Check(dx, kCorrect, settings.correctDirection);
  DDX_Check(dx, kKeepHeight, settings.keepHeight);
  DDX_Check(dx, kKeepWidth, settings.keepWidth);
  DDX_Check(dx, kSmart, settings.smartScaling);
}

BOOL CChangeWeightDlg::OnInitDialog() {
  // Filling the amount (the base fills the controls) reports a change
  // before the boxes are set: it must not read them back.
  filling_ = true;
  CDialog::OnInitDialog();
  CreateSample();
  filling_ = false;
  // filling_ is cleared first, so the preview is built from the settings as the controls were
  // filled.
  UpdatePreview();
  // Painted at once only when UpdatePreview produced a glyph.
  if (preview_) window_->Paint();
  return TRUE;
}

// Skips the change raised while OnInitDialog fills the amount. Otherwise it reads every control
// back into settings before recomputing.
void CChangeWeightDlg::OnOptionChanged() {
  if (filling_) return;
  UpdateData(TRUE);
  UpdatePreview();
}

// With no source glyph, or an amount of 0, the preview stays null and the sample is cleared.
// Otherwise the weight change runs on the source glyph.
void CChangeWeightDlg::UpdatePreview() {
  std::unique_ptr<GLYPH> preview;
  const GLYPH* g = SourceGlyph();
  if (g != nullptr && settings.amount != 0) {
    CHANGE_WEIGHT_RESULT r = ChangeGlyphWeight(g, font_, settings, 0);
    // An outline that could not be fitted is still shown.
    preview = r.glyph ? std::move(r.glyph) : std::move(r.unfitted);
    if (preview) {
      // The mask gets the preview's master count, then master 0 of the source glyph, which is what
      // CWeightSampleWnd shades as the before outline.
      preview->mask = std::make_unique<CONTOUR>(preview->masterCount);
      preview->mask->CopyFromMaster(g, 0);
    }
  }
  ShowPreview(std::move(preview));
}

// ---- Clean Up Paths ----

CLEAN_UP_SETTINGS CCleanUpDlg::settings;

BEGIN_MESSAGE_MAP(CCleanUpDlg, CDialog)
  ON_WM_HSCROLL()
  ON_BN_CLICKED(CCleanUpDlg::kExtremes, CCleanUpDlg::OnInsertExtremes)
  ON_BN_CLICKED(CCleanUpDlg::kSimplify, CCleanUpDlg::OnSimplify)
END_MESSAGE_MAP()

CCleanUpDlg::CCleanUpDlg(CWnd* parent) : CGlyphPreviewDlg(kTemplate, parent, std::make_unique<CSampleWnd>()) {}

void CCleanUpDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, kExtremes, settings.insertExtremes);
  DDX_Check(dx, kSimplify, settings.simplify);
  DDX_Slider(dx, kPrecision, settings.precision);
  if (settings.precision < 1) settings.precision = 1;
  if (settings.precision > 5) settings.precision = 5;
}

BOOL CCleanUpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CreateSample();
  window_->viewport.layers |= 0x1;
  if (auto* slider = Control<CSliderCtrl>(kPrecision)) slider->SetRange(1, 5);
  EnableSimplifyControls();
  UpdateData(FALSE);
  UpdatePreview();
  if (preview_) window_->Paint();
  return TRUE;
}

void CCleanUpDlg::EnableSimplifyControls() {
  const bool on = settings.simplify != 0;
  EnableDialogItem(*this, kLess, on);
  EnableDialogItem(*this, kMore, on);
  EnableDialogItem(*this, kPrecision, on);
}

void CCleanUpDlg::OnHScroll(UINT, UINT, CWnd*) {
  UpdateData(TRUE);
  UpdateData(FALSE);
  UpdatePreview();
}

void CCleanUpDlg::OnInsertExtremes() {
  UpdateData(TRUE);
  UpdatePreview();
}

void CCleanUpDlg::OnSimplify() {
  UpdateData(TRUE);
  EnableSimplifyControls();
  UpdatePreview();
}

void CCleanUpDlg::UpdatePreview() {
  std::unique_ptr<GLYPH> preview;
  if (const GLYPH* g = SourceGlyph()) {
    preview = std::make_unique<GLYPH>(g);
    if (preview->HasSplineNodes()) preview->ConvertToCurves();
    const int32_t upm = font_->info.upm > 0 ? font_->info.upm : 1000;
    std::unique_ptr<CONTOUR> c = SimplifyPath(*preview, settings.simplify != 0, settings.insertExtremes != 0,
                                              settings.precision, upm, 0);
    if (c) preview->CopyFromMaster(c.get(), 0);
  }
  ShowPreview(std::move(preview));
}
