/*
 * Shows a fixed sample in one face. CFontSampleView builds a 36-pixel font from faceName on every
 * paint and writes four lines in it. CFontSampleDlg shows the title, asks the font engine which
 * file the name resolves to, and places the view over the sample control. OnInitDialog copies
 * faceName into the view, so it must be set before the dialog opens.
 */
#include "ui/font_sample_dlg.h"

#include <algorithm>

#include "platform/core/text.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int32_t kSampleHeight = 36;  // pixels of the em
constexpr const char* kLines[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                                  "0123456789 .,:;!?&@", "The quick brown fox jumps over the lazy dog."};

// A negative height requests a 36-pixel character height. The name is widened from Windows-1252
// and cut to LF_FACESIZE - 1 units, so the zeroed array keeps its terminator.
LOGFONTW SampleFont(const std::string& faceName) {
  LOGFONTW font{};
  font.lfHeight = -kSampleHeight;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  const std::u16string face = Cp1252ToUtf16(faceName);
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, font.lfFaceName);
  return font;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFontSampleView, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

LRESULT CFontSampleView::OnEraseBackground(WPARAM, LPARAM) { return 1; }

void CFontSampleView::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT client{};
  GetClientRect(&client);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &client, white);
  DeleteObject(white);
  const LOGFONTW logFont = SampleFont(faceName);
  HFONT font = CreateFontIndirectW(&logFont);
  HGDIOBJ before = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  int32_t y = 8;
  for (const char* line : kLines) {
    const std::u16string text = Cp1252ToUtf16(line);
    TextOutW(dc, 8, y, text.c_str(), int32_t(text.size()));
    // Lines step one and a half ems (54 pixels), so they start at 8, 62, 116 and 170.
    y += kSampleHeight * 3 / 2;
  }
  SelectObject(dc, before);
  DeleteObject(font);
  EndPaint(GetSafeHwnd(), &ps);
}

BOOL CFontSampleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* label = GetDlgItem(kTitle)) label->SetWindowText(title.c_str());
  // The face the system gives for the name: the test font's own file when
  // it is known to the process, else a substitute of another family.
  const LOGFONTW logFont = SampleFont(faceName);
  std::shared_ptr<FontFace> face = FontEngine::Shared().MatchFont(logFont);
  // The family must match the requested name exactly; a substitute leaves shownFile empty.
  shownFile = face != nullptr && face->FamilyName() == faceName ? face->FilePath() : std::string();
  if (CWnd* label = GetDlgItem(kFile)) label->SetWindowText(PathToScreenText(shownFile).c_str());
  view_.faceName = faceName;
  RECT none{0, 0, 0, 0};
  if (view_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, 0))
    PlaceWindowOver(kSample, view_, 640, kSampleHeight * 6 + 16);
  return 1;
}
