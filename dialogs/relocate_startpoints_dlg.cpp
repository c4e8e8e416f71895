// The Relocate Startpoints dialog (see relocate_startpoints_dlg.h).
#include "dialogs/relocate_startpoints_dlg.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"
#include "render/canvas.h"

namespace {

// The child id of the created sample window, which is separate from kSample, the dialog control it
// is placed over.
constexpr int32_t kSampleId = 2001;
// Indexed by corner value: 0 top left, 1 top right, 2 bottom right, 3 bottom left. This matches
// corner and the four handlers, so kCorners[corner] is the button to check.
constexpr int32_t kCorners[4] = {CRelocateStartpointsDlg::kTopLeft, CRelocateStartpointsDlg::kTopRight,
                                 CRelocateStartpointsDlg::kBottomRight, CRelocateStartpointsDlg::kBottomLeft};

}  // namespace

// Starts at 2, bottom right. Because it is static, the last choice stays in effect between
// openings of the dialog.
int32_t CRelocateStartpointsDlg::corner = 2;

void CRelocateSampleWnd::DrawOverlay(CANVAS& canvas, const LONGRECT&) {
  if (glyph == nullptr) return;
  if (canvas.pixels) {
    canvas.StorePixels();
    canvas.FreePixels();
  }
  // The dots are placed at master 0.
  const int32_t m = 0;
  for (int32_t i = 0; i < glyph->nodeCount; i++) {
    const NODE* node = glyph->GetNode(i);
    // Only move nodes, where contours start, get a dot, and missing nodes are skipped.
    if (node == nullptr || !node->IsType(nMOVE)) continue;
    const SHORTPOINT p = node->Point(glyph->masterCount, 0, m);
    const int32_t x = viewport.ToScreenX(p.x), y = viewport.ToScreenY(p.y);
    // Each dot is a 7×7 square, x−3 up to but not including x+4, centred on the node.
    canvas.FillColor(RECT{x - 3, y - 3, x + 4, y + 4}, RGB(255, 0, 0));
  }
}

BEGIN_MESSAGE_MAP(CRelocateStartpointsDlg, CDialog)
  ON_BN_CLICKED(CRelocateStartpointsDlg::kTopLeft, CRelocateStartpointsDlg::OnTopLeft)
  ON_BN_CLICKED(CRelocateStartpointsDlg::kTopRight, CRelocateStartpointsDlg::OnTopRight)
  ON_BN_CLICKED(CRelocateStartpointsDlg::kBottomRight, CRelocateStartpointsDlg::OnBottomRight)
  ON_BN_CLICKED(CRelocateStartpointsDlg::kBottomLeft, CRelocateStartpointsDlg::OnBottomLeft)
END_MESSAGE_MAP()

CRelocateStartpointsDlg::CRelocateStartpointsDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CRelocateStartpointsDlg::~CRelocateStartpointsDlg() {
  // Members are destroyed in reverse order, sample_ before window_, so the window's pointer to the
  // sample is cleared here first.
  window_.SetGlyph(nullptr);
  if (window_.IsCreated()) window_.DestroyWindow();
}

BOOL CRelocateStartpointsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT none{0, 0, 0, 0};
  // The window is created with an empty rectangle and gets its place and size over the kSample
  // control only if creation succeeded.
  if (window_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kSampleId))
    PlaceWindowOver(kSample, window_, 120, 120);
  window_.filled = 0;
  window_.flatFrame = 1;
  window_.SetFont(font_);
  for (int32_t k = 0; k < 4; k++)
    if (auto* radio = Control<CButton>(kCorners[k])) radio->SetCheck(k == corner ? 1 : 0);
  Rebuild();
  window_.Paint();
  return TRUE;
}

void CRelocateStartpointsDlg::Rebuild() {
  // The window is detached before sample_ is reset so it never holds the freed copy.
  window_.SetGlyph(nullptr);
  sample_.reset();
  const GLYPH* g = font_ != nullptr ? font_->GetGlyph(glyph_) : nullptr;
  if (g != nullptr) {
    // The font's glyph is copied so the relocation changes only the sample. With no font or no
    // such glyph, the window gets no glyph.
    sample_ = std::make_unique<GLYPH>(g);
    sample_->RelocateStartPoints(0, corner, 1, 0);
  }
  window_.SetGlyph(sample_.get());
  window_.Redraw();
}

// The four buttons stand at the sample's corners, around it: each click
// checks its own and clears the other three.
void CRelocateStartpointsDlg::Choose(int32_t k) {
  // The shared corner changes at once, and nothing restores it if the dialog is later cancelled.
  corner = k;
  for (int32_t i = 0; i < 4; i++)
    if (auto* radio = Control<CButton>(kCorners[i])) radio->SetCheck(i == k ? 1 : 0);
  Rebuild();
}

void CRelocateStartpointsDlg::OnTopLeft() { Choose(0); }
void CRelocateStartpointsDlg::OnTopRight() { Choose(1); }
void CRelocateStartpointsDlg::OnBottomRight() { Choose(2); }
void CRelocateStartpointsDlg::OnBottomLeft() { Choose(3); }

// Only closes with IDOK, because the choice is already stored in corner.
void CRelocateStartpointsDlg::OnOK() { EndDialog(IDOK); }
