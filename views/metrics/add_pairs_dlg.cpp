/*
 * Provides a dialog that collects kerning pairs, either typed or read from a text file, plus a
 * strip that previews them. Each text change or loaded list runs Parse, which reads the edit
 * control into text, rebuilds pairs with ParsePairText against font, and repaints the preview. The
 * preview reads its owner's font and pairs while painting and writes extent, the width its content
 * runs past the visible area. Parse does nothing until font is set.
 */
#include "views/metrics/add_pairs_dlg.h"

#include <algorithm>
#include <cmath>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/cursors.h"
#include "platform/host/ddx.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "ui/last_folders.h"
#include "ui/res_string.h"

namespace {

constexpr UINT kOpenImage = 481;
constexpr UINT kOpenTooltip = 63903;  // "Open pair list"
constexpr UINT kPairListFilter = 63904;
constexpr const char* kFolderKey = "GeneratePairs";
constexpr uint32_t kOutlineLayer = 0x100;

// Rounds exact halves down. Examples: 2.5 gives 2, -2.5 gives -3, and 2.6 gives 3.
int32_t RoundHalfDown(double v) { return int32_t(std::ceil(v - 0.5)); }

// The client area inside the frame.
RECT Inner(const RECT& client) { return RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}; }

}  // namespace

// ---- CKerningPairsPreview ----

BEGIN_MESSAGE_MAP(CKerningPairsPreview, CDragStrip)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CKerningPairsPreview::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    // The canvas is scoped so that its buffer is finished before EndPaint.
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    canvas.BeginBuffer();
    RECT client;
    GetClientRect(&client);
    const RECT inner = Inner(client);
    canvas.FillWhite(inner);
    FONT* font = owner_ != nullptr ? owner_->font : nullptr;
    std::vector<int32_t> separators;
    if (font != nullptr && !owner_->pairs.empty()) {
      WEIGHTVECTOR weights;
      weights.Copy(&font->info.weight_vector);
      SCALEMAP map;
      VIEWPORT view(-1, &weights, kOutlineLayer, &map, 0, 0);
      // The slant angle in degrees becomes a tangent for the glyph fill.
      const double slant = std::tan(font->info.slant_angle * M_PI / 180.0);
      RECT area = inner;
      area.top += 10;
      // An em of 0 falls back to 1000.
      const int32_t em = font->info.upm != 0 ? font->info.upm : 1000;
      bool fitted = false;
      int32_t x = 0;
      auto draw = [&](GLYPH* g) {
        map.originX = x;
        GLYPH_RASTERIZER ref(g);
        PaintGlyphAntialiased(ref, view, canvas, 0, font->glyphs, slant, 100);
      };
      for (const ADDED_PAIR& p : owner_->pairs) {
        GLYPH* left = font->GetGlyph(p.left);
        GLYPH* right = font->GetGlyph(p.right);
        if (left == nullptr || right == nullptr) continue;
        // The map is fitted once, to the first pair whose two glyphs both exist. Every later pair
        // is drawn at that scale. Drawing starts 6 pixels after scroll.
        if (!fitted) {
          left->FitToRect(&view, map, 100.0, LONGRECT(area.left, area.top, area.right, area.bottom), font->glyphs, 0, em);
          fitted = true;
          x = scroll + 6;
        }
        SHORTPOINT advance;
        draw(left);
        // The pen advances by the left glyph's advance plus the pair value, scaled to pixels.
        // Example: an advance of 500, a value of -40 and scaleX 0.1 move x by 46.
        x += RoundHalfDown((left->GetAdvance(advance, -1, &weights).x + p.value) * map.scaleX);
        draw(right);
        // A 10-pixel gap follows the right glyph, the separator goes there, and another 10 pixels
        // follow before the next pair.
        x += RoundHalfDown(right->GetAdvance(advance, -1, &weights).x * map.scaleX + 10);
        separators.push_back(x);
        x += 10;
      }
      // The content width minus the inner width, which is negative or zero when every pair fits.
      extent = (x - scroll) + inner.left - inner.right;
    }
    if (canvas.pixels) {
      // The pixels are stored first so that the separators invert the drawn glyphs.
      canvas.StorePixels();
      canvas.FreePixels();
    }
    // Every separator but the last, inverting what lies under it.
    for (size_t i = 0; i + 1 < separators.size(); i++) {
      const RECT line{separators[i], inner.top + 13, separators[i] + 1, inner.bottom - 3};
      canvas.InvertRect(line);
    }
    canvas.Frame3DDownFlat(client);
    canvas.EndBuffer();
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// ---- CAddPairs ----

BEGIN_MESSAGE_MAP(CAddPairs, CDialog)
  ON_EN_CHANGE(CAddPairs::kText, CAddPairs::OnTextChange)
  ON_BN_CLICKED(CAddPairs::kOpen, CAddPairs::OnOpen)
END_MESSAGE_MAP()

CAddPairs::CAddPairs(CWnd* parent) : CDialog(kTemplate, parent), preview_(this) { UseControl(kOpen, open_); }

void CAddPairs::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kText, text); }

BOOL CAddPairs::OnInitDialog() {
  CDialog::OnInitDialog();
  open_.SetImage(kOpenImage);
  open_.SetTooltipId(kOpenTooltip);
  RECT none{0, 0, 0, 0};
  // The preview is created empty and then placed over the placeholder control.
  if (preview_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, CKerningPairsPreview::kId))
    PlaceWindowOver(kPlaceholder, preview_, 120, 40);
  return TRUE;
}

void CAddPairs::Parse() {
  if (font == nullptr) return;
  pairs.clear();
  // Controls are read only once the dialog window exists. Before that, the text already held is
  // parsed.
  if (GetSafeHwnd() != nullptr) UpdateData(TRUE);
  pairs = ParsePairText(font, text);
  if (preview_.IsCreated()) preview_.Invalidate(TRUE);
}

void CAddPairs::OnTextChange() { Parse(); }

bool CAddPairs::LoadPairList(const std::string& path) {
  if (GetSafeHwnd() != nullptr) UpdateData(TRUE);
  // The file's contents replace text and are pushed back to the edit control. Parse runs even when
  // the read fails, and the result of the read is returned.
  const bool read = ReadPairListFile(path, &text);
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
  Parse();
  return read;
}

void CAddPairs::OnOpen() {
  const std::string filter = GetResString(kPairListFilter);
  CFileDialog dialog(1, "txt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter.c_str(), this);
  // The dialog starts in the folder last used for pair lists, and a chosen file updates that
  // folder.
  dialog.m_ofn.lpstrInitialDir = GetLastFolder(kFolderKey);
  if (dialog.DoModal() != IDOK) return;
  SetLastFolder(dialog.GetPathName(), kFolderKey);
  LoadPairList(dialog.GetPathName());
}
